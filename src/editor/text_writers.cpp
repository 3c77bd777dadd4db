// The export writers. Output is gathered in a fixed block and handed to the stream in 64 KiB
// pieces; bytes are escaped through tables and colours formatted without printf, because on a
// large file the writer's per-character work is most of an export's time.
#include "editor/text_writers.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/code_page.hpp"
#include "platform/colors.hpp"
#include "platform/memory_stream.hpp"
#include "editor/style_runs.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

// The output block: bytes are gathered in a fixed 64 KiB block and handed to the stream each time
// it fills, so a text of many short runs costs one stream call per block and never more memory.
// Short pieces (tags, escapes) ask for room first with Reserve and are written in place, so that
// a piece is never split between two blocks and no call checks the room per byte.
class TSink {
 public:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;

  explicit TSink(TStream& stream)
      : stream_(stream), block_(std::make_unique<char[]>(kChunk)), pos_(block_.get()), end_(pos_ + kChunk) {}

  // A place for at least `n` bytes (n <= kChunk); the writer fills it and passes the end to Commit.
  char* Reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - pos_) < n) Flush();
    return pos_;
  }
  void Commit(char* end) { pos_ = end; }
  std::size_t Room() const { return static_cast<std::size_t>(end_ - pos_); }

  void Put(char c) {
    if (pos_ == end_) Flush();
    *pos_++ = c;
  }
  void Put(const void* data, std::size_t count) {
    if (count <= Room()) {
      std::memcpy(pos_, data, count);
      pos_ += count;
      return;
    }
    PutLong(static_cast<const char*>(data), count);
  }
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  void Put(const char* text) { Put(std::string_view(text)); }

  std::int64_t Finish() {
    Flush();
    return written_;
  }

 private:
  void PutLong(const char* data, std::size_t count) {
    while (count > 0) {
      if (pos_ == end_) Flush();
      const std::size_t n = std::min(count, Room());
      std::memcpy(pos_, data, n);
      pos_ += n;
      data += n;
      count -= n;
    }
  }
  void Flush() {
    const auto n = static_cast<std::size_t>(pos_ - block_.get());
    if (n == 0) return;
    stream_.WriteBuffer(block_.get(), static_cast<std::int32_t>(n));
    written_ += static_cast<std::int64_t>(n);
    pos_ = block_.get();
  }

  TStream& stream_;
  std::unique_ptr<char[]> block_;
  char* pos_;
  char* end_;
  std::int64_t written_ = 0;
};

// What one byte becomes: up to 6 characters, padded to 8 bytes so that an escape is copied with
// one fixed-size move whatever its length (the bytes past `Length` are overwritten by what
// follows, or never committed).
struct TEscape {
  char Text[7];
  Byte Length;
};
static_assert(sizeof(TEscape) == 8);
constexpr std::size_t kMaxEscape = sizeof(TEscape);

struct TEscapeTable {
  TEscape Entry[256];
};

constexpr void SetEscape(TEscape& e, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) e.Text[i] = text[i];
  e.Length = static_cast<Byte>(text.size());
}

constexpr TEscapeTable MakeHtmlTable() {
  TEscapeTable t{};
  for (int c = 0; c < 256; ++c) {
    TEscape& e = t.Entry[c];
    if (c < 32) {
      e.Length = 0;  // other control characters are left out
    } else if (c >= 128) {
      // The byte's Windows-1252 character by number (up to five digits).
      const unsigned u = Cp1252ToUnicode(static_cast<Byte>(c));
      char digits[7] = {'&', '#'};
      std::size_t n = 2;
      for (unsigned p = u >= 1000 ? 1000 : 100; p > 0; p /= 10) digits[n++] = static_cast<char>('0' + u / p % 10);
      digits[n++] = ';';
      SetEscape(e, std::string_view(digits, n));
    } else {
      e.Text[0] = static_cast<char>(c);
      e.Length = 1;
    }
  }
  SetEscape(t.Entry[kTAB], "&nbsp;");
  SetEscape(t.Entry[160], "&nbsp;");
  SetEscape(t.Entry[static_cast<Byte>('"')], "&quot;");
  SetEscape(t.Entry[static_cast<Byte>('&')], "&amp;");
  SetEscape(t.Entry[static_cast<Byte>('<')], "&lt;");
  SetEscape(t.Entry[static_cast<Byte>('>')], "&gt;");
  return t;
}

constexpr TEscapeTable MakeRtfTable() {
  constexpr char kHex[] = "0123456789abcdef";
  TEscapeTable t{};
  for (int c = 0; c < 256; ++c) {
    TEscape& e = t.Entry[c];
    if (c < 32 || c >= 128) {
      const char text[] = {'\\', '\'', kHex[c >> 4], kHex[c & 15]};
      SetEscape(e, std::string_view(text, 4));
    } else {
      e.Text[0] = static_cast<char>(c);
      e.Length = 1;
    }
  }
  t.Entry[0].Length = 0;
  SetEscape(t.Entry[kTAB], "\\tab ");
  SetEscape(t.Entry[12], "\\page ");
  SetEscape(t.Entry[kCR], "\\line ");
  SetEscape(t.Entry[static_cast<Byte>('\'')], "\\'27");
  SetEscape(t.Entry[static_cast<Byte>('\\')], "\\\\");
  SetEscape(t.Entry[static_cast<Byte>('{')], "\\{");
  SetEscape(t.Entry[static_cast<Byte>('}')], "\\}");
  return t;
}

// UTF-8 HTML: only what HTML needs is escaped; a TAB stays, bytes from 0x80 on are the
// characters' own (an invalid one is replaced before the table is used).
constexpr TEscapeTable MakeHtmlUtf8Table() {
  TEscapeTable t{};
  for (int c = 0; c < 256; ++c) {
    TEscape& e = t.Entry[c];
    e.Text[0] = static_cast<char>(c);
    e.Length = c < 32 && c != kTAB ? 0 : 1;
  }
  SetEscape(t.Entry[static_cast<Byte>('"')], "&quot;");
  SetEscape(t.Entry[static_cast<Byte>('&')], "&amp;");
  SetEscape(t.Entry[static_cast<Byte>('<')], "&lt;");
  SetEscape(t.Entry[static_cast<Byte>('>')], "&gt;");
  return t;
}

constexpr TEscapeTable kHtmlEscapes = MakeHtmlTable();
constexpr TEscapeTable kHtmlUtf8Escapes = MakeHtmlUtf8Table();
constexpr TEscapeTable kRtfEscapes = MakeRtfTable();
constexpr std::string_view kHtmlReplacement = "&#65533;";

// Writes text[0..count) escaped through `table`, in pieces that fit the block.
void PutEscaped(TSink& sink, const TEscapeTable& table, const Byte* text, std::size_t count) {
  while (count > 0) {
    const std::size_t n = std::min(count, TSink::kChunk / kMaxEscape);
    char* out = sink.Reserve(n * kMaxEscape);
    for (std::size_t i = 0; i < n; ++i) {
      const TEscape& e = table.Entry[text[i]];
      std::memcpy(out, &e, kMaxEscape);
      out += e.Length;
    }
    sink.Commit(out);
    text += n;
    count -= n;
  }
}

// The decimal digits of a non-negative number, at `out`.
char* PutDecimal(char* out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// UTF-8 text as HTML: the characters as they are, an invalid byte as the replacement character.
void PutHtmlUtf8(TSink& sink, const Byte* text, std::size_t count) {
  while (count > 0) {
    // The valid part up to the next invalid byte goes through the table whole.
    std::size_t valid = 0;
    if (IsValidUtf8(text, count)) {
      valid = count;
    } else {
      while (valid < count) {
        const int n = Utf8SequenceLength(text + valid, count - valid);
        if (n == 0) break;
        valid += static_cast<std::size_t>(n);
      }
    }
    PutEscaped(sink, kHtmlUtf8Escapes, text, valid);
    if (valid == count) return;
    sink.Put(kHtmlReplacement);
    text += valid + 1;
    count -= valid + 1;
  }
}

// \uN? with N a 16-bit unit as a signed number, at `out`.
char* PutRtfUnit(char* out, unsigned unit) {
  *out++ = '\\';
  *out++ = 'u';
  int v = static_cast<int>(unit);
  if (v > 32767) v -= 65536;
  if (v < 0) {
    *out++ = '-';
    v = -v;
  }
  out = PutDecimal(out, static_cast<unsigned>(v));
  *out++ = '?';
  return out;
}

// UTF-8 text as RTF: ASCII through the table, every other character as \uN? (two for one beyond
// U+FFFF), an invalid byte as the replacement character.
void PutRtfUtf8(TSink& sink, const Byte* text, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    std::size_t j = i;
    while (j < count && text[j] < 0x80) ++j;
    PutEscaped(sink, kRtfEscapes, text + i, j - i);
    if (j == count) return;
    const TUtf8Char c = DecodeUtf8(text + j, count - j);
    const char32_t cp = c.Valid ? c.CodePoint : kReplacementChar;
    char* out = sink.Reserve(2 * 9);
    if (cp >= 0x10000) {
      out = PutRtfUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      out = PutRtfUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out = PutRtfUnit(out, cp);
    }
    sink.Commit(out);
    i = j + static_cast<std::size_t>(c.Length);
  }
}

// In UTF-8 a run never ends before a character's continuation bytes (a style that changes
// inside a character applies from the next one).
std::int32_t CharRunEnd(const Byte* text, std::int32_t end, std::int32_t to, bool utf8) {
  if (utf8)
    while (end < to && IsUtf8Continuation(text[end])) ++end;
  return end;
}

void AppendEscaped(std::string& out, const TEscapeTable& table, Byte c) {
  const TEscape& e = table.Entry[c];
  out.append(e.Text, e.Length);
}

// Calls f(line, from, to, wholeRest, endsTextLine) for each stored line's piece of the range;
// `wholeRest` is true when the piece runs to the stored line's end, `endsTextLine` when a text
// line (or the range) ends with it. A text line that word wrap or the line length cut into
// several stored lines is one line to a writer: only `endsTextLine` may give a line break.
template <typename F>
void ForEachPiece(const TExportRange& range, F&& f) {
  CharIndex left = range.Count;
  std::int32_t from = range.StartOffset;
  for (const TLine* l = range.First; l != nullptr && left > 0; l = l->Next, from = 0) {
    const std::int32_t avail = l->Length - from;
    if (avail <= 0) continue;
    const std::int32_t n = static_cast<std::int32_t>(std::min<CharIndex>(avail, left));
    left -= n;
    const bool whole = n == avail;
    f(l, from, from + n, whole, left == 0 || l->Next == nullptr || (whole && l->EndsWithCR()));
  }
}

constexpr char kHexDigits[] = "0123456789abcdef";

// Six lower-case hex digits RRGGBB of an RGB value, at `out`.
char* PutHex(char* out, TColor rgb) {
  for (const int v : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    *out++ = kHexDigits[(v >> 4) & 15];
    *out++ = kHexDigits[v & 15];
  }
  return out;
}

std::string HexColour(TColor colour) {
  char text[6];
  PutHex(text, ColorToRGB(colour));
  return std::string(text, 6);
}

constexpr TFontStyles kBold = 1;
constexpr TFontStyles kItalic = 2;
constexpr TFontStyles kUnderline = 4;

}  // namespace

void AppendHtmlEscaped(std::string& out, Byte c) { AppendEscaped(out, kHtmlEscapes, c); }

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendHtmlEscaped(out, static_cast<Byte>(c));
  return out;
}

void AppendRtfEscaped(std::string& out, Byte c) { AppendEscaped(out, kRtfEscapes, c); }

std::string HtmlEscaped(const std::string& text, TCodePage codePage) {
  if (codePage != cpUTF8) return HtmlEscaped(text);
  TMemoryStream s;
  TSink sink(s);
  PutHtmlUtf8(sink, reinterpret_cast<const Byte*>(text.data()), text.size());
  sink.Finish();
  return s.AsString();
}

std::string RtfEscaped(const std::string& text, TCodePage codePage) {
  std::string out;
  if (codePage != cpUTF8) {
    for (char c : text) AppendRtfEscaped(out, static_cast<Byte>(c));
    return out;
  }
  TMemoryStream s;
  TSink sink(s);
  PutRtfUtf8(sink, reinterpret_cast<const Byte*>(text.data()), text.size());
  sink.Finish();
  return s.AsString();
}

std::int64_t WritePlainText(TStream& stream, const TExportRange& range, bool crlf) {
  TSink sink(stream);
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool whole, bool) {
    sink.Put(l->Text() + from, static_cast<std::size_t>(to - from));
    if (crlf && whole && l->EndsWithCR()) sink.Put(static_cast<char>(kLF));
  });
  return sink.Finish();
}

std::int64_t WriteLfText(TStream& stream, const TExportRange& range) {
  TSink sink(stream);
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool whole, bool) {
    if (whole && l->EndsWithCR()) {
      sink.Put(l->Text() + from, static_cast<std::size_t>(to - 1 - from));
      sink.Put(static_cast<char>(kLF));
    } else {
      sink.Put(l->Text() + from, static_cast<std::size_t>(to - from));
    }
  });
  return sink.Finish();
}

std::int64_t WriteKeptText(TStream& stream, const TExportRange& range, TLineEndStyle textStyle) {
  TSink sink(stream);
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool whole, bool) {
    if (whole && l->EndsWithCR()) {
      sink.Put(l->Text() + from, static_cast<std::size_t>(to - 1 - from));
      char end[2];
      sink.Put(end, static_cast<std::size_t>(LineEndBytes(LineEndOf(l, textStyle), end)));
    } else {
      sink.Put(l->Text() + from, static_cast<std::size_t>(to - from));
    }
  });
  return sink.Finish();
}

std::int64_t WriteHtml(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       const THtmlFrame& frame) {
  TSink sink(stream);
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  const auto looks = StoredRunLooks(settings);
  const TCodePage cp = frame.CodePage;
  const bool utf8 = cp == cpUTF8;
  sink.Put("<HTML><HEAD>\r\n");
  if (utf8) sink.Put("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n");
  sink.Put("<META NAME=\"Generator\" CONTENT=\"" + HtmlEscaped(frame.Generator, cp) + "\">\r\n");
  sink.Put("<TITLE>" + HtmlEscaped(frame.Title, cp) + "</TITLE>\r\n");
  sink.Put("<META NAME=\"Date\" CONTENT=\"" + HtmlEscaped(frame.Date, cp) + "\">\r\n");
  sink.Put("</HEAD>\r\n");
  sink.Put("<BODY TEXT=\"#" + HexColour(plain.Foreground) + "\" BGCOLOR=\"#" + HexColour(plain.Background) +
           "\">\r\n");
  sink.Put("<PRE><FONT FACE=\"" + HtmlEscaped(frame.FontName, cp) + "\">\r\n");
  const auto putText = [&](const Byte* text, std::int32_t count) {
    if (utf8)
      PutHtmlUtf8(sink, text, static_cast<std::size_t>(count));
    else
      PutEscaped(sink, kHtmlEscapes, text, static_cast<std::size_t>(count));
  };

  static constexpr std::string_view kColourOpen = "</FONT><FONT COLOR=\"#";
  static constexpr std::string_view kColourClose = "\">";
  // The longest run start: a colour tag and three style tags.
  constexpr std::size_t kRunStartRoom = kColourOpen.size() + 6 + kColourClose.size() + 3 * 4;
  TColor colour = ColorToRGB(plain.Foreground);
  TFontStyles style = 0;
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool, bool endsTextLine) {
    if (l->Styles() == nullptr) {
      putText(l->Text() + from, to - from);
    } else {
      for (std::int32_t i = from; i < to;) {
        const TRunLook& look = looks[l->Styles()[i]];
        if (look.Foreground != colour || look.Style != style) {
          char* out = sink.Reserve(kRunStartRoom);
          auto put = [&out](std::string_view text) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
          };
          if (look.Foreground != colour) {
            put(kColourOpen);
            out = PutHex(out, look.Foreground);
            put(kColourClose);
            colour = look.Foreground;
          }
          const TFontStyles changed = look.Style ^ style;
          if ((changed & kBold) != 0) put((look.Style & kBold) != 0 ? "<B>" : "</B>");
          if ((changed & kItalic) != 0) put((look.Style & kItalic) != 0 ? "<I>" : "</I>");
          if ((changed & kUnderline) != 0) put((look.Style & kUnderline) != 0 ? "<U>" : "</U>");
          style = look.Style;
          sink.Commit(out);
        }
        const std::int32_t end = CharRunEnd(l->Text(), StyleRunEnd(l->Styles(), i, to), to, utf8);
        putText(l->Text() + i, end - i);
        i = end;
      }
    }
    if (endsTextLine) sink.Put("\r\n");
  });
  sink.Put("</PRE></FONT></BODY></HTML>\r\n");
  return sink.Finish();
}

std::int64_t WriteRtf(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                      const TRtfFrame& frame) {
  TSink sink(stream);
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  const auto looks = StoredRunLooks(settings);
  const bool utf8 = frame.CodePage == cpUTF8;
  sink.Put("{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil ");
  sink.Put(RtfEscaped(frame.FontName, frame.CodePage) + ";}}\r\n");
  const auto putText = [&](const Byte* text, std::int32_t count) {
    if (utf8)
      PutRtfUtf8(sink, text, static_cast<std::size_t>(count));
    else
      PutEscaped(sink, kRtfEscapes, text, static_cast<std::size_t>(count));
  };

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
  // The longest run start: three style words and two colour words of up to three digits.
  constexpr std::size_t kRunStartRoom = 3 * 5 + 2 * 7;
  ForEachPiece(range, [&](const TLine* l, std::int32_t from, std::int32_t to, bool, bool endsTextLine) {
    if (l->Styles() == nullptr) {
      putText(l->Text() + from, to - from);
    } else {
      for (std::int32_t i = from; i < to;) {
        const TRunLook& look = looks[l->Styles()[i]];
        if (look.Style != style || look.Foreground != fg || look.Background != bg) {
          char* out = sink.Reserve(kRunStartRoom);
          auto put = [&out](std::string_view text) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
          };
          const TFontStyles changed = look.Style ^ style;
          if ((changed & kBold) != 0) put((look.Style & kBold) != 0 ? "\\b1 " : "\\b0 ");
          if ((changed & kItalic) != 0) put((look.Style & kItalic) != 0 ? "\\i1 " : "\\i0 ");
          if ((changed & kUnderline) != 0) put((look.Style & kUnderline) != 0 ? "\\ul1 " : "\\ul0 ");
          style = look.Style;
          // A colour missing from a full table is written as the plain one.
          auto colourWord = [&](TColor wanted, TColor& current, std::string_view word, int fallback) {
            if (wanted == current) return;
            int index = indexOf(wanted);
            if (index < 0) index = fallback;
            current = table[static_cast<std::size_t>(index)];
            put(word);
            out = PutDecimal(out, static_cast<unsigned>(index));
            *out++ = ' ';
          };
          colourWord(look.Foreground, fg, "\\cf", 0);
          colourWord(look.Background, bg, "\\cb", 1);
          sink.Commit(out);
        }
        const std::int32_t end = CharRunEnd(l->Text(), StyleRunEnd(l->Styles(), i, to), to, utf8);
        putText(l->Text() + i, end - i);
        i = end;
      }
    }
    if (endsTextLine) sink.Put("\r\n");
  });
  sink.Put("}}");
  return sink.Finish();
}

}  // namespace kiv
