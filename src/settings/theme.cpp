// Reading, applying and writing themes.
#include "settings/theme.hpp"

#include <array>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/string_table.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

// In the order of the style numbers of languages/include/styles.kvi.
constexpr std::array<std::string_view, kStandardStyleCount> kStandardNames = {
    "Comment",  "String",   "Character", "Number", "Keyword", "Type",     "Preprocessor", "Operator",
    "Identifier", "Tag",    "Attribute", "Annotation", "Built-in", "Heading", "Emphasis", "Code",
    "Link",     "Variable", "Key",       "Section", "Entity",  "Strong",   "Escape"};

// A line of nothing but blanks gives an empty string: the first loop runs b up to e, and the
// second stops at once because e is not above b. Dropping '\r' lets files with CRLF line ends read
// the same.
std::string Trimmed(const std::string& line) {
  std::size_t b = 0;
  std::size_t e = line.size();
  while (b < e && (line[b] == ' ' || line[b] == '\t' || line[b] == '\r')) ++b;
  while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t' || line[e - 1] == '\r')) --e;
  return line.substr(b, e - b);
}

// TStylesString::Read stops quietly at an unknown key, so a bare "Tovrin6:" passes it with every
// field empty; this test is how FromText tells that case. A field added to TStylesString must be
// added here too.
bool CarriesAnything(const TStylesString& v) {
  for (const auto& e : v.Entries)
    if (e) return true;
  return v.OptionFlags || v.Gutter || v.GutterColor || v.WrapAtColumn || v.IndentStep || v.WrapOverrideMarks ||
         v.FontName || v.FontSize || v.SelTextColor || v.SelTextBack || v.TabStops || v.DefTabStop ||
         v.GutterColorDefault || v.MarginColorDefault || v.SelTextColorDefault || v.SelTextBackDefault ||
         v.FontCharSet || v.RightMargin || v.GutterFontName || v.GutterFontSize || v.GutterFontColor ||
         v.GutterFontCharSet || v.GutterFontStyle;
}

// The editable name of a style (the first entry naming it), or empty.
std::string EditableNameOf(const TKiv_Settings& settings, int style) {
  // Editable entries count from 1, and the first one with an empty name ends the list.
  for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
    const TEditableEntry e = settings.GetEditableEntry(i);
    if (e.Name.empty()) break;
    if (e.StyleIndex == style) return e.Name;
  }
  return std::string();
}

// The mask keeps only the three font styles a style list can carry, so other bits never reach a
// TStyleListEntry.
TStyleListEntry ListEntryOf(const TFormatEntry& e) {
  return TStyleListEntry{e.Foreground, e.Background, static_cast<TFontStyles>(e.Style & (fbBold | fbItalic | fbUnderline)),
                         e.DefaultForeground, e.DefaultBackground};
}

}  // namespace

std::string_view StandardStyleName(int n) {
  if (n < 1 || n > kStandardStyleCount) return std::string_view();
  return kStandardNames[static_cast<std::size_t>(n - 1)];
}

// An empty name matches nothing and gives 0, which ApplyTheme relies on for styles without an
// editable name.
int StandardStyleNumber(std::string_view name) {
  for (int n = 1; n <= kStandardStyleCount; ++n)
    if (SameText(std::string(name), std::string(kStandardNames[static_cast<std::size_t>(n - 1)]))) return n;
  return 0;
}

TTheme TTheme::FromText(const std::string& name, const std::string& text) {
  TTheme theme;
  theme.name_ = name;
  theme.text_ = text;
  bool titled = false;
  std::size_t pos = 0;
  // With `<=` the piece after the last '\n' is read too, whether or not the text ends with one;
  // pos then becomes size + 1 and ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;
    if (line.compare(0, 2, "//") == 0) {
      if (!titled) theme.title_ = Trimmed(line.substr(2));
      titled = true;
      continue;
    }
    // Lines are joined with nothing between them, so an item may be split anywhere except beside a
    // blank of its value, which the trimming would drop.
    theme.styles_ += line;
  }
  theme.values_ = TStylesString::Read(theme.styles_);
  if (!CarriesAnything(theme.values_)) throw EKiv(LoadStr(SInvalidStyleString));
  return theme;
}

void ApplyTheme(TKiv_Settings& settings, const TTheme& theme) {
  const TStylesString& t = theme.Values();
  // The theme's entries are numbered by standard style and the settings' by format entry, so the
  // copied list is emptied and refilled under the settings' own indexes.
  TStylesString v = t;
  v.Entries = {};
  const TStyleListEntry plain = t.Entries[0] ? *t.Entries[0] : ListEntryOf(settings.GetFormatEntry(0));
  v.Entries[0] = plain;

  // Marks the styles that a token value maps to or an editable entry names; these get colours even
  // when not yet in use.
  std::array<bool, TKiv_Settings::kStyleCount> drawn{};
  for (int token = 0; token < TKiv_Settings::kStyleCount; ++token)
    drawn[settings.GetMapEntry(static_cast<Byte>(token))] = true;
  for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
    const TEditableEntry e = settings.GetEditableEntry(i);
    if (e.Name.empty()) break;
    drawn[e.StyleIndex] = true;
  }
  for (int style = 1; style < TKiv_Settings::kStyleCount; ++style) {
    const TFormatEntry& current = settings.GetFormatEntry(static_cast<Byte>(style));
    // Applying an entry marks it in use, so styles nobody draws, names or uses are left out of the
    // list.
    if (!drawn[static_cast<std::size_t>(style)] && current.InUse == 0) continue;
    // For example, if style 40 is named "keyword", the number is 5 and the theme's entry 5 is
    // stored as entry 40.
    const int standard = StandardStyleNumber(EditableNameOf(settings, style));
    if (standard > 0 && t.Entries[static_cast<std::size_t>(standard)]) {
      v.Entries[static_cast<std::size_t>(style)] = t.Entries[static_cast<std::size_t>(standard)];
    } else {
      // Not one the theme knows: shown as plain text is readable on any background.
      TStyleListEntry follow = plain;
      follow.Style = ListEntryOf(current).Style;
      follow.DefaultForeground = true;
      follow.DefaultBackground = true;
      v.Entries[static_cast<std::size_t>(style)] = follow;
    }
  }
  // Settings are first written here, so everything above read their old contents. The margin
  // follows afterwards, so that it overrides any margin flag the theme carries.
  v.ApplyTo(settings);
  if (t.Entries[0]) {
    settings.MarginColor = plain.Background;
    settings.MarginColorDefault = false;
  }
}

std::string ThemeText(const TKiv_Settings& settings, const std::string& title) {
  auto num = [](std::int64_t n) { return Format("%lld", static_cast<long long>(n)); };
  auto item = [](const char* key, const std::string& value) {
    return std::string(key) + "#" + Format("%zu", value.size()) + "#" + value + "\n";
  };
  // The style list of the standard styles, numbered as they are.
  std::string list;
  int count = 0;
  // Counts as it appends, because the list's leading count is known only at the end. Each entry
  // starts on a new line for readability.
  const auto add = [&](int number, const TFormatEntry& e) {
    ++count;
    list += "\n" + num(number) + "," + num(e.Foreground) + "," + num(e.Background) + ",";
    if (e.DefaultBackground) list += 'X';
    if (e.DefaultForeground) list += 'Y';
    if (e.Style & fbBold) list += 'B';
    if (e.Style & fbItalic) list += 'I';
    if (e.Style & fbUnderline) list += 'U';
    list += ';';
  };
  add(0, settings.GetFormatEntry(0));
  for (int n = 1; n <= kStandardStyleCount; ++n) {
    for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
      const TEditableEntry e = settings.GetEditableEntry(i);
      if (e.Name.empty()) break;
      if (!SameText(e.Name, std::string(StandardStyleName(n)))) continue;
      if (settings.GetFormatEntry(e.StyleIndex).InUse != 0) add(n, settings.GetFormatEntry(e.StyleIndex));
      // Leaves after the first entry of that name, in use or not, so no standard number is written
      // twice.
      break;
    }
  }
  const std::string styleList = num(count) + "," + list;
  // The length counts the characters of the value, not the line breaks the file shows it with.
  std::string joined;
  // FromText joins the lines again before Read sees the length. With the single entry
  // "0,0,16777215,;" the value is "1,0,0,16777215,;", so 16 is written although the text shown has
  // 17 characters.
  for (char c : styleList)
    if (c != '\n') joined += c;
  // The title comes first because FromText takes the first comment as the title; it must be a
  // single line, or its remainder would be read as part of the style string.
  std::string out = "// " + title + "\nTovrin6:\n";
  out += item("GCL", num(settings.GutterColor));
  out += item("GDF", settings.GutterColorDefault ? "1" : "0");
  out += item("STC", num(settings.SelTextColor));
  out += item("STB", num(settings.SelTextBack));
  out += item("SDF", settings.SelTextColorDefault ? "1" : "0");
  out += item("BDF", settings.SelTextBackDefault ? "1" : "0");
  out += item("LNC", num(settings.GutterFont().Color()));
  out += "EFF#" + Format("%zu", joined.size()) + "#" + styleList + "\n#END#\n";
  return out;
}

}  // namespace kiv
