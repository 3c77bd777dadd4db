// Auto-replace key codes and the interim key conversions (fixed English key names, never
// localised, so a stored hot key always reads back to the stroke it was written from).
#include "settings/kiv_short_cut.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/char_case.hpp"
#include "platform/format.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {

// Key codes above one byte give 0, so 0x170 is refused whatever the modifiers. The modifiers are
// the ak bits, where ShortCut below uses the sc bits for strokes.
std::uint16_t TKiv_ShortCut(std::uint16_t key, TShiftState shift) {
  if ((key & 0xFF00) != 0) return 0;
  std::uint16_t code = key;
  if (shift & keys_interim::ssShift) code |= akShift;
  if (shift & keys_interim::ssCtrl) code |= akCtrl;
  if (shift & keys_interim::ssAlt) code |= akAlt;
  return code;
}

namespace keys_interim {
namespace {

// Each prefix includes its plus sign. That lets TextToShortCut tell the modifier in "Shift+A" from
// the key named "Shift".
constexpr const char* kShiftText = "Shift+";
constexpr const char* kCtrlText = "Ctrl+";
constexpr const char* kAltText = "Alt+";

struct NamedKey {
  Byte key;
  const char* name;
};

// Keys whose names are not simply their digit, letter or function-key number.
constexpr NamedKey kNamedKeys[] = {
    {VK_CANCEL, "Break"},
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_CLEAR, "Clear"},
    {VK_RETURN, "Enter"},
    {VK_SHIFT, "Shift"},
    {VK_CONTROL, "Ctrl"},
    {VK_MENU, "Alt"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "Caps Lock"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_SELECT, "Select"},
    {VK_PRINT, "Print"},
    {VK_EXECUTE, "Execute"},
    {VK_SNAPSHOT, "Print Screen"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_HELP, "Help"},
    {VK_LWIN, "Left Win"},
    {VK_RWIN, "Right Win"},
    {VK_APPS, "Application"},
    {0x5F, "Sleep"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SEPARATOR, "Separator"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num ."},
    {VK_DIVIDE, "Num /"},
    {VK_NUMLOCK, "Num Lock"},
    {VK_SCROLL, "Scroll Lock"},
    {VK_LSHIFT, "Left Shift"},
    {VK_RSHIFT, "Right Shift"},
    {VK_LCONTROL, "Left Ctrl"},
    {VK_RCONTROL, "Right Ctrl"},
    {VK_LMENU, "Left Alt"},
    {VK_RMENU, "Right Alt"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
    {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},
    {VK_OEM_7, "'"},
};

// Every key code 1..255 has a name, and no two names are equal ignoring case.
const std::array<std::string, 256>& KeyNames() {
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> n;
    // The order of these steps matters: every code first gets a hexadecimal fallback such as "Key
    // 0x07", and later steps overwrite it where a better name exists. Entry 0 stays empty, and
    // both text conversions leave it out.
    for (int k = 1; k < 256; ++k) n[k] = Format("Key 0x%02X", k);
    for (int k = 0; k <= 9; ++k) n[VK_0 + k] = std::string(1, static_cast<char>('0' + k));
    for (int k = 0; k < 26; ++k) n[VK_A + k] = std::string(1, static_cast<char>('A' + k));
    // The "Num " part keeps the keypad digits apart from the main ones, so "Num 5" and "5" read
    // back to different keys.
    for (int k = 0; k <= 9; ++k) n[VK_NUMPAD0 + k] = Format("Num %d", k);
    for (int k = VK_F1; k <= VK_F24; ++k) n[k] = Format("F%d", k - VK_F1 + 1);
    for (const auto& nk : kNamedKeys) n[nk.key] = nk.name;
    return n;
  }();
  return names;
}

// Matches without regard to case and moves pos only when the whole prefix is there. For "ctrl+A"
// at 0, "Ctrl+" moves pos to 5; a failed match leaves it where it was for the next attempt.
bool TakePrefix(const std::string& text, std::size_t& pos, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i)
    if (pos + i >= text.size() || lower(Ch(text, pos + i)) != lower(static_cast<Byte>(prefix[i])))
      return false;
  pos += i;
  return true;
}

// The key-name table of activation keys, sorted by name for a binary search.
struct KeyNameEntry {
  // Names must be in lower case, because KeyNameToVirtualKey lowers just the text it looks up.
  const char* name;
  Byte key;
};

// The order is by character and not by number, so "f10" to "f12" stand between "f1" and "f2".
// These names differ from those of KeyNames, which has "BkSp" where this table has "backspace".
constexpr KeyNameEntry kKeyNameTable[] = {
    {"backspace", VK_BACK},
    {"delete", VK_DELETE},
    {"down", VK_DOWN},
    {"end", VK_END},
    {"f1", 112},
    {"f10", 121},
    {"f11", 122},
    {"f12", 123},
    {"f2", 113},
    {"f3", 114},
    {"f4", 115},
    {"f5", 116},
    {"f6", 117},
    {"f7", 118},
    {"f8", 119},
    {"f9", 120},
    {"home", VK_HOME},
    {"insert", VK_INSERT},
    {"left", VK_LEFT},
    {"pagedown", VK_NEXT},
    {"pageup", VK_PRIOR},
    {"return", VK_RETURN},
    {"right", VK_RIGHT},
    {"space", VK_SPACE},
    {"tab", VK_TAB},
    {"up", VK_UP},
};

// A name that is the start of another sorts first: "f1" ends where "f10" has '0', and the
// terminator is the smaller value. The search and the compile-time check share this function, so
// they agree on the order.
constexpr bool NameLess(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// A row added out of order stops the build here, where otherwise the binary search could miss keys
// that are in the table.
static_assert(std::is_sorted(std::begin(kKeyNameTable), std::end(kKeyNameTable),
                             [](const KeyNameEntry& a, const KeyNameEntry& b) {
                               return NameLess(a.name, b.name);
                             }),
              "the key-name table must stay sorted");

}  // namespace

TStroke ShortCut(std::uint16_t key, TShiftState shift) {
  if (key > 0xFF) return 0;
  TStroke result = key;
  if (shift & ssShift) result |= scShift;
  if (shift & ssCtrl) result |= scCtrl;
  if (shift & ssAlt) result |= scAlt;
  return result;
}

std::string ShortCutToText(TStroke shortCut) {
  const Byte key = static_cast<Byte>(shortCut & 0xFF);
  // Modifiers without a key give empty text, not a dangling "Ctrl+".
  if (key == 0) return std::string();
  std::string result;
  if (shortCut & scShift) result += kShiftText;
  if (shortCut & scCtrl) result += kCtrlText;
  if (shortCut & scAlt) result += kAltText;
  return result + KeyNames()[key];
}

// Accepts the modifiers in any order, and a repeated one changes nothing. "Ctrl+Shift+F5" loses
// two prefixes, leaving "F5" to be looked up. "Shift+" leaves no name and gives 0.
TStroke TextToShortCut(const std::string& text) {
  TStroke modifiers = 0;
  std::size_t pos = 0;
  for (;;) {
    if (TakePrefix(text, pos, kShiftText))
      modifiers |= scShift;
    else if (TakePrefix(text, pos, kCtrlText))
      modifiers |= scCtrl;
    else if (TakePrefix(text, pos, kAltText))
      modifiers |= scAlt;
    else
      break;
  }
  const std::string name = text.substr(pos);
  if (name.empty()) return 0;
  const auto& names = KeyNames();
  // Names are unique ignoring case, so the first match is the only one. An unknown name gives 0
  // even when modifiers were found.
  for (int k = 1; k < 256; ++k)
    if (SameText(names[k], name)) return static_cast<TStroke>(modifiers | k);
  return 0;
}

Byte KeyNameToVirtualKey(const std::string& name) {
  const std::string key = LowerCase(name);
  const auto it = std::lower_bound(
      std::begin(kKeyNameTable), std::end(kKeyNameTable), key,
      [](const KeyNameEntry& e, const std::string& k) { return NameLess(e.name, k.c_str()); });
  // lower_bound returns the first name not less than the key, which need not be equal: "f13" lands
  // on "f2". The end test must come first, since a name beyond "up" has no entry to compare.
  if (it == std::end(kKeyNameTable) || key != it->name) return 0;
  return it->key;
}

// Gives the US layout key for a character, with 0x100 added when Shift is needed: 'a' gives 0x41
// and 'A' gives 0x141. Callers must test for -1 before masking, because its low byte would look
// like key 0xFF.
std::int16_t VkKeyScanUS(Byte ch) {
  constexpr std::int16_t kShifted = 0x100;
  struct PunctuationKey {
    Byte key;
    char plain;
    char shifted;
  };
  static constexpr PunctuationKey kPunctuation[] = {
      {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
  };
  // The position is the digit: '%' stands at 5, so it gives Shift with the 5 key, 0x135. The loop
  // stops at 9 and so leaves out the string's terminator, which would otherwise match character 0.
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";  // Shift with 0..9

  if (ch >= 'a' && ch <= 'z') return static_cast<std::int16_t>(VK_A + (ch - 'a'));
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::int16_t>(kShifted | (VK_A + (ch - 'A')));
  if (ch >= '0' && ch <= '9') return static_cast<std::int16_t>(VK_0 + (ch - '0'));
  for (int d = 0; d <= 9; ++d)
    if (ch == static_cast<Byte>(kShiftedDigits[d])) return static_cast<std::int16_t>(kShifted | (VK_0 + d));
  for (const auto& p : kPunctuation) {
    if (ch == static_cast<Byte>(p.plain)) return p.key;
    if (ch == static_cast<Byte>(p.shifted)) return static_cast<std::int16_t>(kShifted | p.key);
  }
  // Control characters are mapped only where a key of their own produces them; the rest, and
  // everything above '~', give -1.
  switch (ch) {
    case ' ': return VK_SPACE;
    case 8: return VK_BACK;
    case 9: return VK_TAB;
    case 13: return VK_RETURN;
    case 27: return VK_ESCAPE;
    default: return -1;
  }
}

}  // namespace keys_interim
}  // namespace kiv
