// Writing and reading style strings. Every read is bounded by the value it belongs to (an item's
// value, or the rest of an old-form string): a length, count or number that points past it or
// overflows is refused, so no reading strays into the next item or past the end.
#include "settings/styles_string.hpp"

#include <string_view>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/str_to_int.hpp"
#include "platform/string_table.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

// Defaults of the old forms' fields when the string leaves a number out.
constexpr std::uint32_t kOldDefaultOptionFlags = 67099632;  // 0x03FFDBF0
constexpr std::uint32_t kOldDefaultGutter = 34;
constexpr std::uint32_t kOldDefaultIndentStep = 1;
constexpr std::uint32_t kOldDefaultFontSize = 10;
constexpr std::uint32_t kOldDefaultTabStop = 4;
constexpr std::size_t kOldMaxWrapMarks = 20;
constexpr TColor kDefaultListForeground = 0;
constexpr TColor kDefaultListBackground = 16777215;
// Where reading starts: after "Tovrin", the version digit and one character not examined.
constexpr std::size_t kBodyStart = 8;

[[noreturn]] void Invalid() { throw EKiv(LoadStr(SInvalidStyleString)); }

bool IsDigit(Byte c) { return c >= '0' && c <= '9'; }
bool IsAlnum(Byte c) { return IsDigit(c) || (lower(c) >= 'a' && lower(c) <= 'z'); }

// A reading position inside [pos, end) of a string.
class TCursor {
 public:
  TCursor(const std::string& text, std::size_t pos, std::size_t end) : s_(text), pos_(pos), end_(end) {
    if (end_ > s_.size()) end_ = s_.size();
    if (pos_ > end_) pos_ = end_;
  }

  bool AtEnd() const { return pos_ >= end_; }
  std::size_t Position() const { return pos_; }
  std::size_t Left() const { return end_ - pos_; }
  bool At(char c) const { return !AtEnd() && s_[pos_] == c; }
  bool AtDigit() const { return !AtEnd() && IsDigit(Ch(s_, pos_)); }
  Byte Peek() const { return Ch(s_, pos_); }
  void Step() {
    if (!AtEnd()) ++pos_;
  }
  bool Take(char c) {
    if (!At(c)) return false;
    ++pos_;
    return true;
  }

  // Decimal digits as an unsigned number; none leaves `value` alone and answers false. More
  // than 32 bits raises.
  bool Unsigned(std::uint32_t& value) {
    if (!AtDigit()) return false;
    std::uint64_t v = 0;
    while (AtDigit()) {
      v = v * 10 + static_cast<std::uint64_t>(Peek() - '0');
      if (v > 0xFFFFFFFFull) Invalid();
      ++pos_;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
  }

  // The old forms' number field: an unsigned decimal (`fallback` when there is none), then an
  // optional ",".
  std::uint32_t Field(std::uint32_t fallback) {
    std::uint32_t v = fallback;
    Unsigned(v);
    Take(',');
    return v;
  }

  // A colour of the style list: digits, with an optional "-" so that the negative (system)
  // colours the writer puts there read back. `fallback` when there is none; then an optional ",".
  TColor Colour(TColor fallback) {
    TColor c = fallback;
    const bool negative = At('-') && pos_ + 1 < end_ && IsDigit(Ch(s_, pos_ + 1));
    if (negative) ++pos_;
    std::uint32_t v = 0;
    if (Unsigned(v)) {
      if (negative && v > 0x80000000u) Invalid();
      c = static_cast<TColor>(negative ? 0u - v : v);
    }
    Take(',');
    return c;
  }

  // The next `n` characters; fewer left raises.
  std::string Chars(std::uint32_t n) {
    if (n > Left()) Invalid();
    std::string out = s_.substr(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  const std::string& s_;
  std::size_t pos_;
  std::size_t end_;
};

// One entry of a style list into `entries`.
void ReadListEntry(TCursor& c, std::array<std::optional<TStyleListEntry>, TStylesString::kEntryCount>& entries) {
  std::uint32_t index = 255;
  c.Unsigned(index);
  if (index >= static_cast<std::uint32_t>(TStylesString::kEntryCount)) Invalid();
  c.Take(',');
  TStyleListEntry e;
  e.Foreground = c.Colour(kDefaultListForeground);
  e.Background = c.Colour(kDefaultListBackground);
  while (!c.AtEnd()) {
    const Byte ch = lower(c.Peek());
    if (ch == 'b') {
      e.Style |= fbBold;
    } else if (ch == 'i') {
      e.Style |= fbItalic;
    } else if (ch == 'u') {
      e.Style |= fbUnderline;
    } else if (ch == 'x') {
      e.DefaultBackground = true;
    } else if (ch == 'y') {
      e.DefaultForeground = true;
    } else {
      c.Take(';');
      break;
    }
    c.Step();
  }
  entries[index] = e;
}

// A whole style list. Its count says how many entries follow, except that with all 256 in use
// it says 255: every entry present is read, so none is lost; a count that names more entries
// than there are is refused.
void ReadStyleList(TCursor& c, std::array<std::optional<TStyleListEntry>, TStylesString::kEntryCount>& entries) {
  const std::uint32_t count = c.Field(0);
  // No writer counts more than the 256 entries there are.
  if (count > static_cast<std::uint32_t>(TStylesString::kEntryCount)) Invalid();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (c.AtEnd()) Invalid();
    const std::size_t at = c.Position();
    ReadListEntry(c, entries);
    // An entry of nothing at all is not one: the count names entries that are not there.
    if (c.Position() == at) Invalid();
  }
  while (c.AtDigit()) ReadListEntry(c, entries);
}

TFontStyles GutterStyleOf(const std::string& letters) {
  TFontStyles style = 0;
  for (char ch : letters) {
    if (ch == 'I') style |= fbItalic;
    if (ch == 'B') style |= fbBold;
    if (ch == 'U') style |= fbUnderline;
    if (ch == 'S') style |= fbStrikeout;
  }
  return style;
}

std::string GutterLetters(TFontStyles style) {
  std::string out;
  if (style & fbItalic) out += 'I';
  if (style & fbBold) out += 'B';
  if (style & fbUnderline) out += 'U';
  if (style & fbStrikeout) out += 'S';
  return out;
}

enum TItemKey : int {
  ikOPT, ikGWD, ikGCL, ikWRC, ikIDS, ikWRO, ikFON, ikFOS, ikSTC, ikSTB, ikTBC, ikTBD,
  ikEFF, ikGDF, ikMDF, ikSDF, ikBDF, ikFOC, ikRMG, ikLNN, ikLNS, ikLNC, ikLNT, ikLNE,
  ikCount
};

// The keys in the order they are written.
constexpr std::string_view kItemKeys[ikCount] = {
    "OPT", "GWD", "GCL", "WRC", "IDS", "WRO", "FON", "FOS", "STC", "STB", "TBC", "TBD",
    "EFF", "GDF", "MDF", "SDF", "BDF", "FOC", "RMG", "LNN", "LNS", "LNC", "LNT", "LNE"};

int FindKey(const std::string& key) {
  for (int i = 0; i < ikCount; ++i)
    if (kItemKeys[i] == key) return i;
  return -1;
}

std::string Num(std::int64_t v) { return Format("%lld", static_cast<long long>(v)); }

void ReadOldForm(const std::string& text, int version, TStylesString& out) {
  TCursor c(text, kBodyStart, text.size());
  const std::uint32_t options = c.Field(kOldDefaultOptionFlags);
  const auto gutter = static_cast<std::int32_t>(c.Field(kOldDefaultGutter));
  const auto wrapColumn = static_cast<std::int32_t>(c.Field(0));
  const auto indent = static_cast<std::int32_t>(c.Field(kOldDefaultIndentStep));
  std::string marks = c.Chars(c.Field(0));
  if (marks.size() > kOldMaxWrapMarks) marks.resize(kOldMaxWrapMarks);
  c.Step();
  TTabStops noStops;
  noStops.fill(-1);
  if (version == 1) {
    out.FontName = "Courier New";
    out.FontSize = 10;
    out.FontCharSet = 1;
    out.SelTextColor = clHighlightText;
    out.SelTextBack = clHighlight;
    out.TabStops = noStops;
    out.DefTabStop = 4;
  } else {
    out.FontName = c.Chars(c.Field(0));
    c.Step();
    out.FontSize = static_cast<std::int32_t>(c.Field(kOldDefaultFontSize));
    if (version == 2) {
      out.SelTextColor = clHighlightText;
      out.SelTextBack = clHighlight;
    } else {
      out.SelTextColor = static_cast<TColor>(c.Field(static_cast<std::uint32_t>(clHighlightText)));
      out.SelTextBack = static_cast<TColor>(c.Field(static_cast<std::uint32_t>(clHighlight)));
    }
    if (version == 4) {
      const std::string tabText = c.Chars(c.Field(0));
      c.Step();
      TTabStops stops;
      TextToTabColumns(tabText, stops);
      out.TabStops = stops;
      out.DefTabStop = static_cast<std::int32_t>(c.Field(kOldDefaultTabStop));
    } else {
      out.TabStops = noStops;
      out.DefTabStop = 4;
    }
  }
  ReadStyleList(c, out.Entries);
  out.OptionFlags = options;
  out.WrapOverrideMarks = marks;
  out.Gutter = gutter;
  out.IndentStep = indent;
  out.WrapAtColumn = wrapColumn;
}

void ApplyItem(int key, const std::string& text, std::size_t valueStart, std::size_t length, TStylesString& out) {
  const std::string value = text.substr(valueStart, length);
  const auto flag = [&]() { return value == "1"; };
  switch (key) {
    case ikOPT: out.OptionFlags = static_cast<std::uint32_t>(StrToInt(value)); break;
    case ikGWD: out.Gutter = StrToInt(value); break;
    case ikGCL: out.GutterColor = StrToInt(value); break;
    case ikWRC: out.WrapAtColumn = StrToInt(value); break;
    case ikIDS: out.IndentStep = StrToInt(value); break;
    case ikWRO: out.WrapOverrideMarks = value; break;
    case ikFON: out.FontName = value; break;
    case ikFOS: out.FontSize = StrToInt(value); break;
    case ikSTC: out.SelTextColor = StrToInt(value); break;
    case ikSTB: out.SelTextBack = StrToInt(value); break;
    case ikTBC: {
      TTabStops stops;
      TextToTabColumns(value, stops);
      out.TabStops = stops;
      break;
    }
    case ikTBD: out.DefTabStop = StrToInt(value); break;
    case ikEFF: {
      TCursor c(text, valueStart, valueStart + length);
      ReadStyleList(c, out.Entries);
      break;
    }
    case ikGDF: out.GutterColorDefault = flag(); break;
    case ikMDF: out.MarginColorDefault = flag(); break;
    case ikSDF: out.SelTextColorDefault = flag(); break;
    case ikBDF: out.SelTextBackDefault = flag(); break;
    case ikFOC: out.FontCharSet = static_cast<Byte>(StrToInt(value)); break;
    case ikRMG: out.RightMargin = StrToInt(value); break;
    case ikLNN: out.GutterFontName = value; break;
    case ikLNS: out.GutterFontSize = StrToInt(value); break;
    case ikLNC: out.GutterFontColor = StrToInt(value); break;
    case ikLNT: out.GutterFontCharSet = static_cast<Byte>(StrToInt(value)); break;
    case ikLNE: out.GutterFontStyle = GutterStyleOf(value); break;
    default: break;
  }
}

void ReadCurrentForm(const std::string& text, TStylesString& out) {
  TCursor c(text, kBodyStart, text.size());
  for (;;) {
    std::string key;
    while (!c.AtEnd() && IsAlnum(c.Peek())) {
      if (key.size() < 4) key += static_cast<char>(c.Peek());
      c.Step();
    }
    if (!c.Take('#')) return;
    std::uint32_t length = 0;
    c.Unsigned(length);
    if (!c.Take('#')) return;
    if (length > c.Left()) Invalid();
    const std::size_t valueStart = c.Position();
    c.Chars(length);
    const int k = FindKey(key);
    if (k < 0) return;  // "END" and every unknown key end the items
    ApplyItem(k, text, valueStart, length, out);
  }
}

}  // namespace

std::string TStylesString::StyleList(const TKiv_Settings& settings) {
  int count = 0;
  std::string entries;
  for (int i = 0; i < kEntryCount; ++i) {
    const TFormatEntry& e = settings.GetFormatEntry(static_cast<Byte>(i));
    if (e.InUse == 0) continue;
    ++count;
    entries += Num(i) + "," + Num(e.Foreground) + "," + Num(e.Background) + ",";
    if (e.DefaultBackground) entries += 'X';
    if (e.DefaultForeground) entries += 'Y';
    if (e.Style & fbBold) entries += 'B';
    if (e.Style & fbItalic) entries += 'I';
    if (e.Style & fbUnderline) entries += 'U';
    entries += ';';
  }
  // The count has room for 255: all 256 in use are written as 255, and readers take every entry
  // that follows.
  const int written = count > kMaxWrittenCount ? kMaxWrittenCount : count;
  return Num(written) + (written > 0 ? "," : "") + entries;
}

std::string TStylesString::Write(const TKiv_Settings& s) {
  const TKivFont& g = s.GutterFont();
  const std::string values[ikCount] = {
      Num(static_cast<std::int32_t>(s.OptionFlags)),
      Num(s.Gutter),
      Num(s.GutterColor),
      Num(s.WrapAtColumn),
      Num(s.IndentStep),
      s.WrapOverrideMarks,
      s.FontName,
      Num(s.FontSize),
      Num(s.SelTextColor),
      Num(s.SelTextBack),
      TabColumnsAsText(s.TabStops()),
      Num(s.GetDefTabStop()),
      StyleList(s),
      s.GutterColorDefault ? "1" : "0",
      s.MarginColorDefault ? "1" : "0",
      s.SelTextColorDefault ? "1" : "0",
      s.SelTextBackDefault ? "1" : "0",
      Num(s.FontCharSet),
      Num(s.RightMargin),
      g.Name(),
      Num(g.Size()),
      Num(g.Color()),
      Num(g.CharSet()),
      GutterLetters(g.Style()),
  };
  std::string out = std::string(kPrefix) + Num(kWrittenVersion) + ":";
  for (int i = 0; i < ikCount; ++i) {
    out += kItemKeys[i];
    out += "#" + Num(static_cast<std::int64_t>(values[i].size())) + "#" + values[i];
  }
  return out + "#END#";
}

TStylesString TStylesString::Read(const std::string& text) {
  if (text.compare(0, 6, kPrefix) != 0 || text.size() < 7 || text[6] < '1' || text[6] > '9') Invalid();
  TStylesString out;
  out.version_ = text[6] - '0';
  if (out.version_ <= 4)
    ReadOldForm(text, out.version_, out);
  else
    ReadCurrentForm(text, out);
  return out;
}

void TStylesString::ApplyTo(TKiv_Settings& s) const {
  if (OptionFlags) s.OptionFlags = *OptionFlags;
  if (Gutter) s.Gutter = *Gutter;
  if (GutterColor) s.GutterColor = *GutterColor;
  if (WrapAtColumn) s.WrapAtColumn = *WrapAtColumn;
  if (IndentStep) s.IndentStep = *IndentStep;
  if (WrapOverrideMarks) s.WrapOverrideMarks = *WrapOverrideMarks;
  if (FontName) s.FontName = *FontName;
  if (FontSize) s.FontSize = *FontSize;
  if (SelTextColor) s.SelTextColor = *SelTextColor;
  if (SelTextBack) s.SelTextBack = *SelTextBack;
  if (TabStops) s.SetTabStops(*TabStops);
  if (DefTabStop) s.SetDefTabStop(*DefTabStop);
  for (int i = 0; i < kEntryCount; ++i) {
    const auto& read = Entries[static_cast<std::size_t>(i)];
    if (!read) continue;
    TFormatEntry e = s.GetFormatEntry(static_cast<Byte>(i));
    e.Foreground = read->Foreground;
    e.Background = read->Background;
    e.Style = read->Style;
    e.DefaultForeground = read->DefaultForeground;
    e.DefaultBackground = read->DefaultBackground;
    e.InUse = 1;
    s.SetFormatEntry(static_cast<Byte>(i), e);
  }
  if (GutterColorDefault) s.GutterColorDefault = *GutterColorDefault;
  if (MarginColorDefault) s.MarginColorDefault = *MarginColorDefault;
  if (SelTextColorDefault) s.SelTextColorDefault = *SelTextColorDefault;
  if (SelTextBackDefault) s.SelTextBackDefault = *SelTextBackDefault;
  if (FontCharSet) s.FontCharSet = *FontCharSet;
  if (RightMargin) s.RightMargin = *RightMargin;
  if (GutterFontName || GutterFontSize || GutterFontColor || GutterFontCharSet || GutterFontStyle) {
    // One change of the gutter font, so that the sites repaint once.
    TKivFont font(s.GutterFont());
    if (GutterFontName) font.SetName(*GutterFontName);
    if (GutterFontSize) font.SetSize(*GutterFontSize);
    if (GutterFontColor) font.SetColor(*GutterFontColor);
    if (GutterFontCharSet) font.SetCharSet(*GutterFontCharSet);
    if (GutterFontStyle) font.SetStyle(*GutterFontStyle);
    s.SetGutterFont(font);
  }
}

}  // namespace kiv
