// The HTML5 page: its head and style sheet from the settings' style table, and the text as runs
// of <span class="..."> over the styled-run walk. Text is escaped through a table and copied in
// stretches, as in the other writers: on a large file this loop is most of the export's time.
#include "editor/html5_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/output_block.hpp"
#include "editor/styled_runs.hpp"
#include "editor/utf8_text.hpp"
#include "platform/char_case.hpp"
#include "platform/colors.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

constexpr TFontStyles kBold = 1;
constexpr TFontStyles kItalic = 2;
constexpr TFontStyles kUnderline = 4;
constexpr TFontStyles kStrikeOut = 8;

std::string CssColour(TColor colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  const TColor rgb = ColorToRGB(colour);
  std::string out = "#";
  for (const int v : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
  }
  return out;
}

// A class name from a style name: lower-case letters and digits, other runs of characters as one
// hyphen.
std::string ClassFromName(const std::string& name, int index) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<char>(lower(static_cast<Byte>(ch)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += c;
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out = "s" + std::to_string(index);
  return out;
}

// A font name inside a CSS string: a stored highlighter names the font, and nothing of it may end
// the string or the style block.
std::string CssFontName(const std::string& name) {
  std::string out;
  for (const char c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
        c == '_' || c == '.')
      out += c;
  return out;
}

int Digits(std::int64_t n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// What each byte below 0x80 becomes in the page; bytes from 0x80 on are read as characters.
constexpr void SetEscape(TByteEscape& e, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) e.Text[i] = text[i];
  e.Length = static_cast<Byte>(text.size());
}

constexpr TByteEscapes MakeHtmlEscapes() {
  TByteEscapes t{};
  for (int c = 0; c < 256; ++c) {
    TByteEscape& e = t.Entry[c];
    if (c >= 0x80) {
      e.Length = kLookAtByte;
    } else if (c < 0x20 || c == 0x7F) {
      // The control picture of the character, in UTF-8: U+2400 + c, U+2421 for DEL.
      const int picture = c == 0x7F ? 0x2421 : 0x2400 + c;
      const char text[] = {static_cast<char>(0xE0 | (picture >> 12)),
                           static_cast<char>(0x80 | ((picture >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (picture & 0x3F))};
      SetEscape(e, std::string_view(text, 3));
    } else {
      e.Text[0] = static_cast<char>(c);
      e.Length = 1;
    }
  }
  t.Entry['\t'].Text[0] = '\t';
  t.Entry['\t'].Length = 1;
  SetEscape(t.Entry['&'], "&amp;");
  SetEscape(t.Entry['<'], "&lt;");
  SetEscape(t.Entry['>'], "&gt;");
  return t;
}

constexpr TByteEscapes kHtmlEscapes = MakeHtmlEscapes();

// Text into the page: entities for the markup characters, control pictures for the control
// characters, UTF-8 as it is and other bytes as the characters they stand for.
class THtmlText {
 public:
  explicit THtmlText(TOutputBlock& out) : out_(out), reader_(*this) {}

  void Feed(const Byte* text, std::size_t count) {
    std::size_t i = reader_.Waiting() ? reader_.Settle(text, count) : 0;
    while (i < count) {
      i += PutThroughTable(out_, kHtmlEscapes, text + i, count - i);
      if (i == count) return;
      char32_t code = 0;
      const int n = DecodeUtf8(text + i, count - i, code);
      if (n > 0) {
        Character(text + i, n, code);
        i += static_cast<std::size_t>(n);
      } else if (n == 0) {
        Single(text[i]);
        ++i;
      } else {
        reader_.Wait(text + i, count - i);
        return;
      }
    }
  }
  void Flush() { reader_.Flush(); }

  // The reader's handler, for a character completed across two pieces of text.
  void Ascii(const Byte* p, std::size_t n) { Feed(p, n); }
  void Character(const Byte* p, int n, char32_t c) {
    // C1 controls and noncharacters are not allowed in an HTML text.
    if (c < 0xA0 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      PutCode(0xFFFD);
    } else {
      out_.Put(p, static_cast<std::size_t>(n));
    }
  }
  void Single(Byte b) { PutCode(SingleByteCharacter(b)); }

 private:
  void PutCode(char32_t c) {
    char* at = out_.Reserve(4);
    out_.Commit(at + EncodeUtf8(c, at));
  }

  TOutputBlock& out_;
  TUtf8Reader<THtmlText> reader_;
};

// A tag to copy with one fixed-size move.
struct TTag {
  char Text[95];
  Byte Length;
};

// The tag "<before><span class="NAME">", or "</span>" alone for no name.
TTag MakeTag(const char* before, const std::string& name) {
  TTag t{};
  const int n = name.empty()
                    ? std::snprintf(t.Text, sizeof t.Text, "%s</span>", before)
                    : std::snprintf(t.Text, sizeof t.Text, "%s<span class=\"%s\">", before, name.c_str());
  t.Length = static_cast<Byte>(std::clamp(n, 0, static_cast<int>(sizeof t.Text) - 1));
  return t;
}

// The runs of the text as spans of their style's class.
class THtml5Sink {
 public:
  THtml5Sink(TOutputBlock& out, const TKiv_Settings& settings, const std::array<std::string, 256>& classes,
             bool lineNumbers)
      : out_(out), text_(out), lineNumbers_(lineNumbers) {
    for (int v = 0; v < 256; ++v) {
      const Byte e = settings.GetMapEntry(static_cast<Byte>(v));
      tagOf_[static_cast<std::size_t>(v)] = classes[e].empty() ? -1 : e;
      if (classes[e].empty()) continue;
      fromPlain_[e] = MakeTag("", classes[e]);
      fromSpan_[e] = MakeTag("</span>", classes[e]);
    }
  }

  void Run(const Byte* text, std::size_t count, Byte value) {
    if (atLineStart_) StartLine();
    const int tag = tagOf_[value];
    if (tag != open_) {
      text_.Flush();
      if (tag < 0) {
        PutTag(kClose);
      } else {
        PutTag((open_ >= 0 ? fromSpan_ : fromPlain_)[static_cast<std::size_t>(tag)]);
      }
      open_ = tag;
    }
    text_.Feed(text, count);
  }
  void LineEnd() {
    if (atLineStart_) StartLine();
    text_.Flush();
    Close();
    out_.Put('\n');
    atLineStart_ = true;
  }
  void Finish() {
    text_.Flush();
    Close();
  }

 private:
  void PutTag(const TTag& tag) {
    char* at = out_.Reserve(sizeof(TTag));
    std::memcpy(at, &tag, sizeof(TTag));
    out_.Commit(at + tag.Length);
  }
  void StartLine() {
    atLineStart_ = false;
    if (lineNumbers_) out_.Put(std::string_view("<span class=\"ln\"></span>"));
  }
  void Close() {
    if (open_ >= 0) PutTag(kClose);
    open_ = -1;
  }

  const TTag kClose = MakeTag("", std::string());
  TOutputBlock& out_;
  THtmlText text_;
  bool lineNumbers_;
  bool atLineStart_ = true;
  int open_ = -1;
  std::array<TTag, 256> fromPlain_{};
  std::array<TTag, 256> fromSpan_{};
  std::array<int, 256> tagOf_{};
};

std::int64_t LineCount(const TExportRange& range) {
  std::int64_t lines = 1;
  CharIndex left = range.Count;
  std::int32_t from = range.StartOffset;
  for (const TLine* l = range.First; l != nullptr && left > 0; l = l->Next, from = 0) {
    const std::int32_t avail = l->Length - from;
    if (avail <= 0) continue;
    const CharIndex n = std::min<CharIndex>(avail, left);
    left -= n;
    if (n == avail && l->EndsWithCR()) ++lines;
  }
  return lines;
}

std::string StyleSheet(const TKiv_Settings& settings, const THtml5Options& options, std::int64_t lines) {
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  const auto classes = Html5StyleClasses(settings);
  std::string css;
  css += ".kiv { color: " + CssColour(plain.Foreground) +
         "; background-color: " + CssColour(plain.Background) + "; font-family: ";
  const std::string font = CssFontName(options.FontName);
  if (!font.empty()) css += "\"" + font + "\", ";
  const std::string tab = std::to_string(std::max(1, options.TabWidth));
  css += "monospace; tab-size: " + tab + "; -moz-tab-size: " + tab + "; padding: 0.5em;";
  if (options.LineNumbers) css += " counter-reset: kiv-line;";
  css += " }\n";
  for (int e = 1; e < 256; ++e) {
    const std::string& name = classes[static_cast<std::size_t>(e)];
    if (name.empty()) continue;
    const TFormatEntry& entry = settings.GetFormatEntry(static_cast<Byte>(e));
    css += ".kiv ." + name + " {";
    if (!entry.DefaultForeground) css += " color: " + CssColour(entry.Foreground) + ";";
    if (!entry.DefaultBackground && ColorToRGB(entry.Background) != ColorToRGB(plain.Background))
      css += " background-color: " + CssColour(entry.Background) + ";";
    if ((entry.Style & kBold) != 0) css += " font-weight: bold;";
    if ((entry.Style & kItalic) != 0) css += " font-style: italic;";
    if ((entry.Style & (kUnderline | kStrikeOut)) != 0) {
      css += " text-decoration:";
      if ((entry.Style & kUnderline) != 0) css += " underline";
      if ((entry.Style & kStrikeOut) != 0) css += " line-through";
      css += ";";
    }
    css += " }\n";
  }
  if (options.LineNumbers) {
    // Drawn content is neither selected nor copied: the code copies without its numbers.
    css +=
        ".kiv .ln::before { counter-increment: kiv-line; content: counter(kiv-line); display: inline-block; "
        "min-width: " +
        std::to_string(Digits(lines)) +
        "ch; margin-right: 2ch; text-align: right; color: #808080; font-style: normal; font-weight: normal; "
        "-webkit-user-select: none; user-select: none; }\n";
  }
  return css;
}

}  // namespace

std::array<std::string, 256> Html5StyleClasses(const TKiv_Settings& settings) {
  std::array<std::string, 256> classes;
  for (int e = 1; e < 256; ++e) {
    if (settings.GetFormatEntry(static_cast<Byte>(e)).InUse == 0) continue;
    std::string name = ClassFromName(settings.StyleName(static_cast<Byte>(e)), e);
    // "ln" draws the line numbers; a style of the same name, or a second style of one name,
    // takes its number as well.
    const bool taken =
        name == "ln" || std::find(classes.begin(), classes.begin() + e, name) != classes.begin() + e;
    if (taken) name += "-" + std::to_string(e);
    classes[static_cast<std::size_t>(e)] = name;
  }
  return classes;
}

std::string Html5StyleSheet(const TKiv_Settings& settings, const THtml5Options& options) {
  return StyleSheet(settings, options, 1);
}

std::int64_t WriteHtml5(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                        const THtml5Options& options) {
  TOutputBlock out(stream);
  if (!options.Fragment) {
    out.Put(
        std::string_view("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta "
                         "name=\"generator\" content=\"kiv\">\n"
                         "<title>"));
    THtmlText title(out);
    const std::string& text = options.Title.empty() ? std::string("kiv") : options.Title;
    title.Feed(reinterpret_cast<const Byte*>(text.data()), text.size());
    title.Flush();
    out.Put(std::string_view("</title>\n<style>\n"));
    out.Put(std::string_view(StyleSheet(settings, options, options.LineNumbers ? LineCount(range) : 1)));
    out.Put(std::string_view("</style>\n</head>\n<body>\n"));
  }
  // The line break after the tag is dropped by every HTML reader, so a first empty line stays.
  out.Put(std::string_view("<pre class=\"kiv\">\n"));
  THtml5Sink sink(out, settings, Html5StyleClasses(settings), options.LineNumbers);
  WalkStyledRuns(range, sink);
  sink.Finish();
  out.Put(std::string_view("</pre>\n"));
  if (!options.Fragment) out.Put(std::string_view("</body>\n</html>\n"));
  return out.Finish();
}

}  // namespace kiv
