// Reading the IDE's colour elements in their two stored forms.
#include "language/set_to_delphi.hpp"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "language/kiv_parser.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/ini_file.hpp"
#include "platform/registry.hpp"

namespace kiv {

// The position is the stored index, so the order is data: TableColour looks a colour up by it
// directly. Red is the low byte of a TColor, so index 9 (0x0000FF) is red and 12 (0xFF0000) is
// blue.
const std::array<TColor, 16> kBasicColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Both apply functions rewrite colours and style in full, so a stored "Whitespace" replaces what
// "Plain text" just put in entry 0.
const std::array<TDelphiElement, 9> kDelphiElements = {{
    {"Comment", "Comment", 5},
    {"Identifier", "Identifier", 2},
    {"Number", "Number", 4},
    {"Plain_text", "Plain text", 0},
    {"Reserved_word", "Reserved word", 7},
    {"String", "String", 3},
    {"Symbol", "Symbol", 10},
    {"Whitespace", "Whitespace", 0},
    {"Marked_block", "Marked block", kSelectionElement},
}};

namespace {

// Serves twice: as the mask that cuts a value to 24 bits, and as white, the background used when
// none is stored.
constexpr TColor kMask24 = 0xFFFFFF;

// The old value form: "FG,BG,LETTERS,DEFFG,DEFBG", every part optional.
struct TOldValue {
  // Empty means the part was missing, which differs from a stored 0 (black): the caller then picks
  // its own fallback.
  std::optional<TColor> Foreground;
  std::optional<TColor> Background;
  TFontStyles Style = 0;
  bool DefaultForeground = false;
  bool DefaultBackground = false;
};

// The parts are read strictly left to right through the shared cursor `i`, so the calls cannot be
// reordered. "255,,BI,0,1" gives foreground 255, no background, bold and italic, and only the
// background default set.
TOldValue ReadOldValue(const std::string& text) {
  std::size_t i = 0;
  // An unsigned decimal and an optional ","; overlong numbers wrap (only 24 bits are kept).
  const auto number = [&]() -> std::optional<std::uint32_t> {
    std::optional<std::uint32_t> v;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Wrapping at 32 bits leaves the low 24 bits exact, so the later mask gives the same colour
      // as an unlimited number would.
      v = v.value_or(0) * 10u + static_cast<std::uint32_t>(text[i] - '0');
      ++i;
    }
    if (i < text.size() && text[i] == ',') ++i;
    return v;
  };
  TOldValue v;
  if (const auto fg = number()) v.Foreground = static_cast<TColor>(*fg) & kMask24;
  if (const auto bg = number()) v.Background = static_cast<TColor>(*bg) & kMask24;
  // A comma here means the letters part is empty; the cursor stays on it for the skip below.
  if (i < text.size() && text[i] != ',') {
    for (; i < text.size(); ++i) {
      const Byte c = lower(Ch(text, i));
      if (c == 'b')
        v.Style |= fbBold;
      else if (c == 'i')
        v.Style |= fbItalic;
      else if (c == 'u')
        v.Style |= fbUnderline;
      else
        break;
    }
  }
  // Steps over the comma that ended the letters, so that the next number starts on its first
  // digit.
  if (i < text.size()) ++i;
  // Only the value 1 sets a flag; a missing part counts as 0.
  v.DefaultForeground = number().value_or(0) == 1;
  v.DefaultBackground = number().value_or(0) == 1;
  return v;
}

using TPairs = std::vector<std::pair<std::string, std::string>>;

// Names match in any case and the first of several equal ones wins. The result points into
// `pairs`, so it holds only while that vector is unchanged.
const std::string* FindPair(const TPairs& pairs, const char* name) {
  for (const auto& [n, value] : pairs)
    if (SameText(n, name)) return &value;
  return nullptr;
}

void ApplyOldForm(TKiv_Settings& settings, const TPairs& pairs) {
  for (const TDelphiElement& element : kDelphiElements) {
    const std::string* text = FindPair(pairs, element.OldName);
    if (text == nullptr) continue;
    const TOldValue v = ReadOldValue(*text);
    // Must come before the cast to Byte below, which would turn the -1 marker into entry 255.
    // Selection colours that are missing keep their present value.
    if (element.FormatEntry == kSelectionElement) {
      settings.SelTextColor = v.Foreground.value_or(settings.SelTextColor);
      settings.SelTextBack = v.Background.value_or(settings.SelTextBack);
      continue;
    }
    const auto index = static_cast<Byte>(element.FormatEntry);
    // Starts from the present entry so that fields not set below survive.
    TFormatEntry e = settings.GetFormatEntry(index);
    e.Foreground = v.Foreground.value_or(0);
    e.Background = v.Background.value_or(kMask24);
    e.Style = v.Style;
    e.InUse = 1;
    e.DefaultForeground = e.DefaultBackground = e.ActiveSite = false;
    // A default flag beats the stored colour: "255,0,,1,0" ends with foreground 0, not 255.
    if (v.DefaultForeground) e.Foreground = 0;
    if (v.DefaultBackground) e.Background = kMask24;
    settings.SetFormatEntry(index, e);
  }
}

// A colour index value of version 4; none when it is missing, not an integer or out of range.
std::optional<TColor> TableColour(const TRegistry& reg, const char* name) {
  if (reg.GetDataType(name) != TRegDataType::rdInteger) return std::nullopt;
  const std::int32_t index = reg.ReadInteger(name);
  if (index < 0 || index > 15) return std::nullopt;
  return kBasicColors[static_cast<std::size_t>(index)] & kMask24;
}

// A flag text of version 4: true unless "False" (any case) or "0"; `fallback` when unreadable.
bool Flag(const TRegistry& reg, const char* name, bool fallback) {
  if (reg.GetDataType(name) != TRegDataType::rdString) return fallback;
  const std::string text = reg.ReadString(name);
  return !(SameText(text, "False") || text == "0");
}

void ApplyVersion4(TKiv_Settings& settings, TRegistry& reg, const std::string& base) {
  for (const TDelphiElement& element : kDelphiElements) {
    // The `continue` paths below leave a key open; it is closed here before the next element's
    // full path is opened, and after the loop for the last one.
    reg.CloseKey();
    if (!reg.OpenKey(base + "\\" + element.Name, false)) continue;
    // Without this value the whole element is skipped, its background and font flags included.
    if (!reg.ValueExists("Foreground Color")) continue;
    const std::optional<TColor> fg = TableColour(reg, "Foreground Color");
    const std::optional<TColor> bg = TableColour(reg, "Background Color");
    if (element.FormatEntry == kSelectionElement) {
      settings.SelTextColor = fg.value_or(settings.SelTextColor);
      settings.SelTextBack = bg.value_or(settings.SelTextBack);
      continue;
    }
    const auto index = static_cast<Byte>(element.FormatEntry);
    TFormatEntry e = settings.GetFormatEntry(index);
    e.Foreground = fg.value_or(0);
    e.Background = bg.value_or(kMask24);
    // A missing default flag counts as true, so a stored colour takes effect only where the flag
    // is explicitly "False" or "0". The font flags below fall back to false instead.
    if (Flag(reg, "Default Foreground", true)) e.Foreground = 0;
    if (Flag(reg, "Default Background", true)) e.Background = kMask24;
    e.Style = 0;
    if (Flag(reg, "Bold", false)) e.Style |= fbBold;
    if (Flag(reg, "Italic", false)) e.Style |= fbItalic;
    if (Flag(reg, "Underline", false)) e.Style |= fbUnderline;
    e.InUse = 1;
    e.DefaultForeground = e.DefaultBackground = e.ActiveSite = false;
    settings.SetFormatEntry(index, e);
  }
  reg.CloseKey();
}

std::string NotInstalled(char version) { return Format("Delphi %c.x is not installed", version); }

}  // namespace

// An empty WINDIR counts as unset, so `folder` has a last character for back() to read. The
// separator follows the folder's own style: "/tmp/win" gives "/tmp/win/delphi.ini", and one
// already at the end is not doubled.
std::string DefaultDelphiIniFile() {
  const char* windows = std::getenv("WINDIR");
  const std::string folder = windows != nullptr && windows[0] != '\0' ? windows : "C:\\Windows";
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + (folder.back() == separator ? "" : std::string(1, separator)) + "delphi.ini";
}

void SetToDelphi(TKivParser& parser, char version, const std::string& iniFile) {
  if (version < '1' || version > '4')
    throw EKiv(Format("SetToDelphi: Invalid version number (%c)", version));
  TKiv_Settings& settings = parser.Settings();
  // May be null: version 1 never uses it, and the registry branches test it before dereferencing.
  TRegistryStore* store = parser.RegistryStore();
  if (version == '1') {
    TPairs pairs;
    for (const TIniPair& p : TIniFile(iniFile).ReadSectionPairs("highlight")) pairs.emplace_back(p.Name, p.Value);
    ApplyOldForm(settings, pairs);
  } else if (version == '2' || version == '3') {
    const std::string key = Format("Software\\Borland\\Delphi\\%c.0\\Highlight", version);
    if (store == nullptr) throw EKiv(NotInstalled(version));
    TRegistry reg(*store);
    if (!reg.OpenKey(key, false)) throw EKiv(NotInstalled(version));
    TPairs pairs;
    // Values of other types are left out, so their elements count as missing and keep their
    // present format.
    for (const std::string& name : reg.GetValueNames())
      if (reg.GetDataType(name) == TRegDataType::rdString) pairs.emplace_back(name, reg.ReadString(name));
    ApplyOldForm(settings, pairs);
  } else {
    const std::string base = "Software\\Borland\\Delphi\\4.0\\Editor\\Highlight";
    if (store == nullptr) throw Exception(NotInstalled('4'));
    TRegistry reg(*store);
    // Only tests that the base key exists; ApplyVersion4 opens each subkey by its full path. Like
    // the other "not installed" checks, it throws before any setting has changed.
    if (!reg.KeyExists(base)) throw Exception(NotInstalled('4'));
    ApplyVersion4(settings, reg, base);
  }
  // Runs once after all the elements, even when none was found.
  settings.RefreshResources();
  parser.UpdateEditors();
}

}  // namespace kiv
