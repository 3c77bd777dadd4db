// The export writers. Output is gathered in a buffer and handed to the stream in large pieces, so
// that a text of many short lines costs few stream calls.
#include "editor/text_writers.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/colors.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

class TSink {
 public:
  explicit TSink(TStream& stream) : stream_(stream) { buf_.reserve(kChunk + 256); }
  void Put(Byte c) {
    buf_.push_back(static_cast<char>(c));
    if (buf_.size() >= kChunk) Flush();
  }
  void Put(const char* text) { Put(std::string_view(text)); }
  void Put(std::string_view text) {
    buf_.append(text);
    if (buf_.size() >= kChunk) Flush();
  }
  void Put(const Byte* text, std::size_t count) {
    Put(std::string_view(reinterpret_cast<const char*>(text), count));
  }
  std::string& Buffer() { return buf_; }
  void Check() {
    if (buf_.size() >= kChunk) Flush();
  }
  std::int64_t Finish() {
    Flush();
    return written_;
  }

 private:
  void Flush() {
    if (buf_.empty()) return;
    stream_.WriteBuffer(buf_.data(), static_cast<std::int32_t>(buf_.size()));
    written_ += static_cast<std::int64_t>(buf_.size());
    buf_.clear();
  }
  static constexpr std::size_t kChunk = 1 << 16;
  TStream& stream_;
  std::string buf_;
  std::int64_t written_ = 0;
};

// Calls f(line, from, to, wholeRest) for each line piece of the range; `wholeRest` is true when
// the piece runs to the line's end.
template <typename F>
void ForEachPiece(const TExportRange& range, F&& f) {
  CharIndex left = range.Count;
  std::int32_t from = range.StartOffset;
  for (const TLine* l = range.First; l != nullptr && left > 0; l = l->Next, from = 0) {
    const std::int32_t avail = l->Length - from;
    if (avail <= 0) continue;
    const std::int32_t n = static_cast<std::int32_t>(std::min<CharIndex>(avail, left));
    f(l, from, from + n, n == avail);
    left -= n;
  }
}

// Six lower-case hex digits RRGGBB.
std::string HexColour(TColor colour) {
  const TColor rgb = ColorToRGB(colour);
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

constexpr TFontStyles kBold = 1;
constexpr TFontStyles kItalic = 2;
constexpr TFontStyles kUnderline = 4;

}  // namespace

void AppendHtmlEscaped(std::string& out, Byte c) {
  switch (c) {
    case kTAB:
    case 160: out += "&nbsp;"; return;
    case '"': out += "&quot;"; return;
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: break;
  }
  if (c < 32) return;
  if (c >= 128) {
    out += "&#";
    out += std::to_string(c);
    out += ';';
    return;
  }
  out += static_cast<char>(c);
}

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) AppendHtmlEscaped(out, static_cast<Byte>(c));
  return out;
}

void AppendRtfEscaped(std::string& out, Byte c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case 0: return;
    case kTAB: out += "\\tab "; return;
    case 12: out += "\\page "; return;
    case kCR: out += "\\line "; return;
    case '\'': out += "\\'27"; return;
    case '\\': out += "\\\\"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    default: break;
  }
  if (c < 32 || c >= 128) {
    out += "\\'";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    return;
  }
  out += static_cast<char>(c);
}

std::int64_t WritePlainText(TStream& stream, const TExportRange& range, bool crlf) {
  TSink sink(stream);
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool whole) {
    sink.Put(l->Text + from, static_cast<std::size_t>(to - from));
    if (crlf && whole && l->EndsWithCR()) sink.Put(kLF);
  });
  return sink.Finish();
}

std::int64_t WriteLfText(TStream& stream, const TExportRange& range) {
  TSink sink(stream);
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool whole) {
    if (whole && l->EndsWithCR()) {
      sink.Put(l->Text + from, static_cast<std::size_t>(to - 1 - from));
      sink.Put(kLF);
    } else {
      sink.Put(l->Text + from, static_cast<std::size_t>(to - from));
    }
  });
  return sink.Finish();
}

std::int64_t WriteHtml(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       const THtmlFrame& frame) {
  TSink sink(stream);
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  const auto& map = settings.StyleMap();
  sink.Put("<HTML><HEAD>\r\n");
  sink.Put("<META NAME=\"Generator\" CONTENT=\"" + HtmlEscaped(frame.Generator) + "\">\r\n");
  sink.Put("<TITLE>" + HtmlEscaped(frame.Title) + "</TITLE>\r\n");
  sink.Put("<META NAME=\"Date\" CONTENT=\"" + HtmlEscaped(frame.Date) + "\">\r\n");
  sink.Put("</HEAD>\r\n");
  sink.Put("<BODY TEXT=\"#" + HexColour(plain.Foreground) + "\" BGCOLOR=\"#" + HexColour(plain.Background) +
           "\">\r\n");
  sink.Put("<PRE><FONT FACE=\"" + HtmlEscaped(frame.FontName) + "\">\r\n");

  TColor colour = ColorToRGB(plain.Foreground);
  TFontStyles style = 0;
  auto toggle = [&](TFontStyles next, TFontStyles bit, const char* on, const char* off) {
    if ((next & bit) != 0 && (style & bit) == 0) sink.Put(on);
    if ((next & bit) == 0 && (style & bit) != 0) sink.Put(off);
  };
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool) {
    std::string& out = sink.Buffer();
    if (l->Styles == nullptr) {
      for (std::int32_t i = from; i < to; ++i) AppendHtmlEscaped(out, l->Text[i]);
      sink.Check();
    } else {
      for (std::int32_t i = from; i < to;) {
        const Byte value = l->Styles[i];
        const TFormatEntry& e = settings.GetFormatEntry(map[value]);
        const TColor fg = ColorToRGB(e.Foreground);
        if (fg != colour) {
          sink.Put("</FONT><FONT COLOR=\"#" + HexColour(fg) + "\">");
          colour = fg;
        }
        toggle(e.Style, kBold, "<B>", "</B>");
        toggle(e.Style, kItalic, "<I>", "</I>");
        toggle(e.Style, kUnderline, "<U>", "</U>");
        style = e.Style;
        for (; i < to && l->Styles[i] == value; ++i) AppendHtmlEscaped(sink.Buffer(), l->Text[i]);
        sink.Check();
      }
    }
    sink.Put("\r\n");
  });
  sink.Put("</PRE></FONT></BODY></HTML>\r\n");
  return sink.Finish();
}

std::int64_t WriteRtf(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                      const TRtfFrame& frame) {
  TSink sink(stream);
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  const auto& map = settings.StyleMap();
  sink.Put("{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil ");
  std::string font;
  for (char c : frame.FontName) AppendRtfEscaped(font, static_cast<Byte>(c));
  sink.Put(font + ";}}\r\n");

  // The colour table: plain text's foreground and background first, then each style's colours
  // in the order of first use, at most 256.
  constexpr std::size_t kMaxColours = 256;
  std::vector<TColor> table{ColorToRGB(plain.Foreground), ColorToRGB(plain.Background)};
  auto indexOf = [&table](TColor rgb) -> int {
    const auto it = std::find(table.begin(), table.end(), rgb);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
  };
  for (int i = 0; i < TKiv_Settings::kStyleCount && table.size() < kMaxColours; ++i) {
    const TFormatEntry& e = settings.GetFormatEntry(static_cast<Byte>(i));
    if (e.InUse == 0) continue;
    for (TColor c : {ColorToRGB(e.Foreground), ColorToRGB(e.Background)})
      if (table.size() < kMaxColours && indexOf(c) < 0) table.push_back(c);
  }
  std::string head = "{\\colortbl";
  for (TColor c : table)
    head += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
            std::to_string(GetBValue(c)) + ";";
  head += "}\r\n";
  head += "{\\f1\\fs" + std::to_string(frame.PointSize * 2) + "\\cf0\\cb1 ";
  sink.Put(head);

  TColor fg = table[0];
  TColor bg = table[1];
  TFontStyles style = 0;
  auto toggle = [&](TFontStyles next, TFontStyles bit, const char* on, const char* off) {
    if ((next & bit) != 0 && (style & bit) == 0) sink.Put(on);
    if ((next & bit) == 0 && (style & bit) != 0) sink.Put(off);
  };
  auto colourWord = [&](TColor wanted, TColor& current, const char* word, int fallback) {
    if (wanted == current) return;
    const int index = indexOf(wanted);
    if (index >= 0) {
      sink.Put(word + std::to_string(index) + " ");
      current = wanted;
    } else {
      sink.Put(word + std::to_string(fallback) + " ");
      current = table[static_cast<std::size_t>(fallback)];
    }
  };
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool) {
    if (l->Styles == nullptr) {
      for (std::int32_t i = from; i < to; ++i) AppendRtfEscaped(sink.Buffer(), l->Text[i]);
      sink.Check();
    } else {
      for (std::int32_t i = from; i < to;) {
        const Byte value = l->Styles[i];
        const TFormatEntry& e = settings.GetFormatEntry(map[value]);
        toggle(e.Style, kBold, "\\b1 ", "\\b0 ");
        toggle(e.Style, kItalic, "\\i1 ", "\\i0 ");
        toggle(e.Style, kUnderline, "\\ul1 ", "\\ul0 ");
        style = e.Style;
        colourWord(ColorToRGB(e.Foreground), fg, "\\cf", 0);
        colourWord(ColorToRGB(e.Background), bg, "\\cb", 1);
        for (; i < to && l->Styles[i] == value; ++i) AppendRtfEscaped(sink.Buffer(), l->Text[i]);
        sink.Check();
      }
    }
    sink.Put("\r\n");
  });
  sink.Put("}}");
  return sink.Finish();
}

}  // namespace kiv
