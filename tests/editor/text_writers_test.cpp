// Tests of the export writers: the bytes of plain, LF, HTML and RTF output over ranges of stored
// lines with and without token values, escaping, and the RTF colour table.
#include "editor/text_writers.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/code_page.hpp"
#include "platform/colors.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Takes text whose line ends are single CRs. The size is passed beside the pointer, so a zero byte
// inside the text doesn't cut it short.
void SetStoreText(TTextStore& store, const std::string& crText) {
  store.SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                          static_cast<std::int64_t>(crText.size()));
}

// Gives every stored line token values from `values`, one per character in text order.
void SetValues(TTextStore& store, const std::vector<Byte>& values) {
  // The index runs on from line to line, so `values` needs an entry for each stored character, the
  // CRs included. Too few make at() throw instead of reading past the end; surplus values are
  // ignored.
  std::size_t i = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    Byte* s = AllocLineStyles(l);
    for (int k = 0; k < l->Length; ++k) s[k] = values.at(i++);
  }
}

// NumChars counts the CRs too, so the range reaches the end of the last line.
TExportRange Whole(const TTextStore& store) { return TExportRange{store.Buffer, 0, store.NumChars}; }

// The settings of the worked example: style 1 bold navy, everything else black on white.
void ExampleSettings(TKiv_Settings& settings) {
  // Style 1 is the bold bit. The map entry is needed as well: a token value picks its format entry
  // through the style map, so without it value 1 would not lead to entry 1.
  TFormatEntry bold = fmt_DEFAULT_ON;
  bold.Style = 1;
  bold.Foreground = RGB(0, 0, 128);
  settings.SetFormatEntry(1, bold);
  settings.SetMapEntry(1, 1);
}

// Constant title, font, generator and date, so that the whole output can be compared byte for
// byte.
THtmlFrame ExampleFrame() {
  return THtmlFrame{"Example", "Courier New", "TCustomKiv - kiv@localhost", "12/22/26"};
}

// Black on white comes from format entry 0, which ExampleSettings leaves at its default. A test
// that changes entry 0 can't compare against this head.
const std::string kHtmlHead =
    "<HTML><HEAD>\r\n"
    "<META NAME=\"Generator\" CONTENT=\"TCustomKiv - kiv@localhost\">\r\n"
    "<TITLE>Example</TITLE>\r\n"
    "<META NAME=\"Date\" CONTENT=\"12/22/26\">\r\n"
    "</HEAD>\r\n"
    "<BODY TEXT=\"#000000\" BGCOLOR=\"#ffffff\">\r\n"
    "<PRE><FONT FACE=\"Courier New\">\r\n";
const std::string kHtmlTail = "</PRE></FONT></BODY></HTML>\r\n";

// Also checks that the writer's return value is the number of bytes it put out. That holds because
// the stream starts empty.
std::string Html(const TExportRange& range, const TKiv_Settings& settings,
                 const THtmlFrame& frame = ExampleFrame()) {
  TMemoryStream s;
  const std::int64_t n = WriteHtml(s, range, settings, frame);
  EXPECT_EQ(n, s.GetSize());
  return s.AsString();
}

// The size of 10 points appears in the output as \fs20, since RTF counts font sizes in half
// points.
std::string Rtf(const TExportRange& range, const TKiv_Settings& settings) {
  TMemoryStream s;
  const std::int64_t n = WriteRtf(s, range, settings, TRtfFrame{"Courier New", 10});
  EXPECT_EQ(n, s.GetSize());
  return s.AsString();
}

// With `crlf` the stored CR comes out as CR LF, without it as the lone CR. No line end is added
// after a last line that has none.
std::string Plain(const TExportRange& range, bool crlf) {
  TMemoryStream s;
  WritePlainText(s, range, crlf);
  return s.AsString();
}

std::string Lf(const TExportRange& range) {
  TMemoryStream s;
  WriteLfText(s, range);
  return s.AsString();
}

class ExampleText : public ::testing::Test {
 protected:
  ExampleText() {
    // Ten characters in two lines: seven in the first, counting its CR, and three in the second.
    // Hence ten values, of which the two 1s make "if" bold navy.
    SetStoreText(store, "if a<b\r  x");
    SetValues(store, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    ExampleSettings(settings);
  }
  TTextStore store;
  TKiv_Settings settings;
};

TEST_F(ExampleText, HtmlOfTheExampleIsByteExact) {
  // At "i" the colour changes before bold goes on, and at the space the colour goes back before
  // bold goes off: HTML writes colour ahead of style. The second line has no CR, yet it is closed
  // with a line end.
  EXPECT_EQ(Html(Whole(store), settings),
            kHtmlHead +
                "</FONT><FONT COLOR=\"#000080\"><B>if</FONT><FONT COLOR=\"#000000\"></B> a&lt;b\r\n"
                "  x\r\n" +
                kHtmlTail);
}

TEST_F(ExampleText, RtfOfTheExampleIsByteExact) {
  // Here style comes ahead of colour, the reverse of HTML. Navy is colour 2, after the plain
  // foreground 0 and background 1. Of the two spaces after \cf0 the first ends the control word
  // and the second is text. Only the line with a stored CR gets \line.
  EXPECT_EQ(Rtf(Whole(store), settings),
            "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}\r\n"
            "{\\f1\\fs20\\cf0\\cb1 \\b1 \\cf2 if\\b0 \\cf0  a<b\\line \r\n"
            "  x\r\n"
            "}}");
}

TEST_F(ExampleText, EmptyRangeWritesTheWholeFrameWithAnEmptyBody) {
  // A count of 0 gives no body at all, not even the line end that otherwise closes the last line,
  // although the start offset 3 lies inside a line.
  EXPECT_EQ(Html(TExportRange{store.Buffer, 3, 0}, settings), kHtmlHead + kHtmlTail);
  // Navy is still in the colour table: the table is built from the format entries in use, not from
  // the text in the range.
  EXPECT_EQ(Rtf(TExportRange{store.Buffer, 3, 0}, settings),
            "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}\r\n"
            "{\\f1\\fs20\\cf0\\cb1 }}");
  EXPECT_EQ(Plain(TExportRange{store.Buffer, 3, 0}, true), "");
  EXPECT_EQ(Lf(TExportRange{store.Buffer, 3, 0}), "");
}

TEST_F(ExampleText, RangeEndingInsideALineStopsThereInEveryForm) {
  // From "if" to just after "a": four characters of the highlighted first line.
  const TExportRange r{store.Buffer, 0, 4};
  EXPECT_EQ(Plain(r, true), "if a");
  EXPECT_EQ(Plain(r, false), "if a");
  EXPECT_EQ(Lf(r), "if a");
  // The range stops before the stored CR, but HTML and RTF still close the line with CR LF; plain
  // and LF text add nothing.
  EXPECT_EQ(Html(r, settings),
            kHtmlHead + "</FONT><FONT COLOR=\"#000080\"><B>if</FONT><FONT COLOR=\"#000000\"></B> a\r\n" +
                kHtmlTail);
  // Searching for \f1 directly followed by \fs20 skips the font table, where \f1 is followed by a
  // space, and lands on the start of the body.
  EXPECT_EQ(Rtf(r, settings).substr(Rtf(r, settings).find("{\\f1\\fs20")),
            "{\\f1\\fs20\\cf0\\cb1 \\b1 \\cf2 if\\b0 \\cf0  a\r\n}}");
  // Across the line end into the second line, stopping after its first space.
  const TExportRange across{store.Buffer, 4, 4};
  EXPECT_EQ(Plain(across, true), "<b\r\n ");
  EXPECT_EQ(Plain(across, false), "<b\r ");
  EXPECT_EQ(Lf(across), "<b\n ");
}

TEST_F(ExampleText, RangeStartingInsideALineEndingInCrGetsLfWithoutCr) {
  // Offset 3 with seven characters: "a<b", the CR and the three characters of the second line.
  EXPECT_EQ(Lf(TExportRange{store.Buffer, 3, 7}), "a<b\n  x");
}

TEST(TextWriters, LinesWithoutTokenValuesAreWrittenWithoutTags) {
  TTextStore store;
  SetStoreText(store, "a<b\rc");
  TKiv_Settings settings;
  ExampleSettings(settings);
  // The settings do have a coloured style, but lines without a style array never look it up, so
  // only escaping is applied.
  EXPECT_EQ(Html(Whole(store), settings), kHtmlHead + "a&lt;b\r\nc\r\n" + kHtmlTail);
  const std::string rtf = Rtf(Whole(store), settings);
  EXPECT_EQ(rtf.substr(rtf.find("{\\f1\\fs20")), "{\\f1\\fs20\\cf0\\cb1 a<b\\line \r\nc\r\n}}");
}

TEST(TextWriters, EveryWriterBreaksLinesWhereTextLinesEndNotWhereStoredPiecesDo) {
  // A text line over 2047 characters is stored in pieces (word wrap cuts text lines the same
  // way): a writer must not write a line break between them.
  TTextStore store;
  const std::string longLine(5000, 'x');
  SetStoreText(store, "a\r" + longLine + "\rb");
  // At 2047 characters a piece, 5000 make three pieces; with "a" and "b" that is five stored
  // lines. Were the long line stored whole, the checks below would prove nothing.
  ASSERT_GE(store.NumLines, 5);
  TKiv_Settings settings;
  ExampleSettings(settings);
  EXPECT_EQ(Plain(Whole(store), true), "a\r\n" + longLine + "\r\nb");
  EXPECT_EQ(Plain(Whole(store), false), "a\r" + longLine + "\rb");
  EXPECT_EQ(Lf(Whole(store)), "a\n" + longLine + "\nb");
  EXPECT_EQ(Html(Whole(store), settings), kHtmlHead + "a\r\n" + longLine + "\r\nb\r\n" + kHtmlTail);
  const std::string rtf = Rtf(Whole(store), settings);
  EXPECT_EQ(rtf.substr(rtf.find("{\\f1\\fs20")),
            "{\\f1\\fs20\\cf0\\cb1 a\\line \r\n" + longLine + "\\line \r\nb\r\n}}");
  // Highlighted pieces too, and a range that ends inside a later piece.
  std::vector<Byte> values(static_cast<std::size_t>(store.NumChars), 1);
  SetValues(store, values);
  // Buffer->Next skips the line "a". The range covers characters 10 to 3009 of the long line, so
  // it begins in the first piece and ends in a later one. The tags must open just once, and the
  // only line end comes after the last character.
  const std::string html = Html(TExportRange{store.Buffer->Next, 10, 3000}, settings);
  EXPECT_EQ(html, kHtmlHead + "</FONT><FONT COLOR=\"#000080\"><B>" + std::string(3000, 'x') + "\r\n" + kHtmlTail);
}

// An empty string means that the byte writes nothing in that format.
struct EscapeCase {
  Byte byte;
  const char* html;
  const char* rtf;
};

TEST(TextWriters, EscapesEveryByteAsItsTableSays) {
  // The two formats part ways in several rows. CR and form feed vanish in HTML but become control
  // words in RTF. Byte 128 is written in HTML as the number of its Windows-1252 character, 8364,
  // while RTF keeps the byte itself as hex 80.
  const EscapeCase cases[] = {
      {9, "&nbsp;", "\\tab "}, {160, "&nbsp;", "\\'a0"}, {233, "&#233;", "\\'e9"}, {'&', "&amp;", "&"},
      {'"', "&quot;", "\""},   {'<', "&lt;", "<"},       {'>', "&gt;", ">"},       {0, "", ""},
      {12, "", "\\page "},     {13, "", "\\line "},      {1, "", "\\'01"},         {31, "", "\\'1f"},
      {'\'', "'", "\\'27"},    {'\\', "\\", "\\\\"},     {'{', "{", "\\{"},        {'}', "}", "\\}"},
      {'a', "a", "a"},         {127, "\x7f", "\x7f"},    {128, "&#8364;", "\\'80"}, {255, "&#255;", "\\'ff"},
      {0x81, "&#129;", "\\'81"}, {0x99, "&#8482;", "\\'99"}, {0x9F, "&#376;", "\\'9f"},
  };
  for (const EscapeCase& c : cases) {
    std::string html;
    std::string rtf;
    AppendHtmlEscaped(html, c.byte);
    AppendRtfEscaped(rtf, c.byte);
    // The cast makes a failure print the byte's number instead of a raw, perhaps invisible,
    // character.
    EXPECT_EQ(html, c.html) << "byte " << int(c.byte);
    EXPECT_EQ(rtf, c.rtf) << "byte " << int(c.byte);
  }
}

TEST(TextWriters, TabAndAccentAndAmpersandInsideText) {
  TTextStore store;
  SetStoreText(store, "\tR&D \xe9");
  TKiv_Settings settings;
  EXPECT_EQ(Html(Whole(store), settings), kHtmlHead + "&nbsp;R&amp;D &#233;\r\n" + kHtmlTail);
  const std::string rtf = Rtf(Whole(store), settings);
  EXPECT_EQ(rtf.substr(rtf.find("{\\f1\\fs20")), "{\\f1\\fs20\\cf0\\cb1 \\tab R&D \\'e9\r\n}}");
}

TEST(TextWriters, TitleAndFontNameCannotInjectMarkup) {
  TTextStore store;
  SetStoreText(store, "x");
  TKiv_Settings settings;
  // All four strings of the frame carry characters with a meaning in HTML. The quote matters most
  // in the font name: unescaped, it would end the FACE attribute.
  const THtmlFrame frame{"</TITLE><SCRIPT>a&b\"", "Evil\"><SCRIPT>", "TCustomKiv - a<b>", "1<2"};
  const std::string html = Html(Whole(store), settings, frame);
  EXPECT_NE(html.find("<TITLE>&lt;/TITLE&gt;&lt;SCRIPT&gt;a&amp;b&quot;</TITLE>\r\n"), std::string::npos);
  EXPECT_NE(html.find("<PRE><FONT FACE=\"Evil&quot;&gt;&lt;SCRIPT&gt;\">\r\n"), std::string::npos);
  EXPECT_NE(html.find("CONTENT=\"TCustomKiv - a&lt;b&gt;\">"), std::string::npos);
  EXPECT_NE(html.find("CONTENT=\"1&lt;2\">"), std::string::npos);
  // The title and the font name both contain this tag, so one unescaped copy anywhere in the
  // output fails the test.
  EXPECT_EQ(html.find("<SCRIPT>"), std::string::npos);
}

TEST(TextWriters, StylesOfOneColourShareAColourTableIndex) {
  TTextStore store;
  SetStoreText(store, "ab");
  SetValues(store, {1, 2});
  TKiv_Settings settings;
  TFormatEntry red = fmt_DEFAULT_ON;
  red.Foreground = clRed;
  settings.SetFormatEntry(1, red);
  red.Style = 2;  // italic, same colour
  settings.SetFormatEntry(2, red);
  settings.SetMapEntry(1, 1);
  settings.SetMapEntry(2, 2);
  // Red is entered once, as colour 2, though two format entries use it. Going from "a" to "b"
  // therefore writes only the italic switch and no second \cf2.
  EXPECT_EQ(Rtf(Whole(store), settings),
            "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\r\n"
            "{\\f1\\fs20\\cf0\\cb1 \\cf2 a\\i1 b\r\n}}");
}

TEST(TextWriters, ColourMissingFromAFullTableIsWrittenAsColourZero) {
  TKiv_Settings settings;
  // Entries 1..254 each bring one new foreground: with black and white that fills 256 colours.
  for (int i = 1; i <= 255; ++i) {
    // The red part differs in each entry, so no two share a colour. Entry i takes index i + 1,
    // behind black and white: entry 254 gets the last index, 255, and entry 255 finds the table
    // full.
    TFormatEntry e = fmt_DEFAULT_ON;
    e.Foreground = RGB(i, 1, 2);
    settings.SetFormatEntry(static_cast<Byte>(i), e);
    settings.SetMapEntry(static_cast<Byte>(i), static_cast<Byte>(i));
  }
  TTextStore store;
  SetStoreText(store, "abc");
  SetValues(store, {254, 255, 0});
  const std::string rtf = Rtf(Whole(store), settings);
  // Cuts out the colour table alone, so that the count below sees nothing of the body.
  const std::string table =
      rtf.substr(rtf.find("{\\colortbl"), rtf.find("}\r\n{\\f1") - rtf.find("{\\colortbl"));
  std::size_t colours = 0;
  for (std::size_t p = table.find("\\red"); p != std::string::npos; p = table.find("\\red", p + 1)) ++colours;
  EXPECT_EQ(colours, 256u);
  EXPECT_EQ(table.find("\\red255\\green1\\blue2;"), std::string::npos);
  // 254 has index 255; 255 is not in the table: colour 0, which then is current for "c".
  EXPECT_EQ(rtf.substr(rtf.find("{\\f1\\fs20")), "{\\f1\\fs20\\cf0\\cb1 \\cf255 a\\cf0 bc\r\n}}");
}

TEST(TextWriters, SystemColoursAreResolvedToTheirRgbValue) {
  TTextStore store;
  SetStoreText(store, "a");
  TKiv_Settings settings;
  TFormatEntry plain = fmt_DEFAULT_ON;
  plain.Foreground = clWindowText;
  plain.Background = clWindow;
  settings.SetFormatEntry(0, plain);
  // The expected tag is computed with ColorToRGB rather than spelled out, because system colours
  // may differ between platforms and themes.
  const TColor fg = ColorToRGB(clWindowText);
  const TColor bg = ColorToRGB(clWindow);
  char expected[64];
  std::snprintf(expected, sizeof expected, "<BODY TEXT=\"#%02x%02x%02x\" BGCOLOR=\"#%02x%02x%02x\">",
                GetRValue(fg), GetGValue(fg), GetBValue(fg), GetRValue(bg), GetGValue(bg), GetBValue(bg));
  EXPECT_NE(Html(Whole(store), settings).find(expected), std::string::npos);
}

// A stream that takes only part of what it is given.
class TShortStream : public TMemoryStream {
 public:
  // Takes half of any write longer than one byte and returns that smaller count, which is how the
  // writer can notice the loss. A single byte is taken whole.
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    return TMemoryStream::Write(buffer, count > 1 ? count / 2 : count);
  }
};

TEST(TextWriters, ShortWriteRaisesTheStreamError) {
  TTextStore store;
  SetStoreText(store, "abc\rdef");
  TShortStream s;
  EXPECT_THROW(WritePlainText(s, Whole(store), true), EWriteError);
  TKiv_Settings settings;
  // The stream still holds what the first writer left behind; that does no harm, since only the
  // exception is checked.
  EXPECT_THROW(WriteHtml(s, Whole(store), settings, ExampleFrame()), EWriteError);
}

TEST(TextWriters, ManyLinesComeOutWholeThroughTheBuffer) {
  // With CR LF the expected text comes to 228,890 bytes, enough to fill several blocks of 64 KiB.
  std::string text;
  std::string crlf;
  for (int i = 0; i < 20000; ++i) {
    text += "line " + std::to_string(i) + "\r";
    crlf += "line " + std::to_string(i) + "\r\n";
  }
  TTextStore store;
  SetStoreText(store, text);
  EXPECT_EQ(Plain(Whole(store), true), crlf);
  EXPECT_EQ(Plain(Whole(store), false), text);
}

// ---- Large exports against a reference ------------------------------------------------------------
// The writers gather output in blocks; these reference forms write one character at a time with
// its tags, so that any byte lost, doubled or reordered at a block boundary shows.

std::string RefHtmlByte(Byte c) {
  // TAB must be picked out before the test for control bytes below, which would drop it. CR is
  // dropped there on purpose: RefHtml adds the line break itself.
  switch (c) {
    case kTAB:
    case 160: return "&nbsp;";
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
  }
  if (c < 32) return "";
  // Bytes 0x80..0x9F are Windows-1252's characters, not the C1 controls of Latin-1.
  if (c >= 128) return "&#" + std::to_string(static_cast<unsigned>(Cp1252ToUnicode(c))) + ";";
  return std::string(1, static_cast<char>(c));
}

// Unlike the HTML form this one turns CR into \line, so RefRtf only has to add the CR LF that
// follows it.
std::string RefRtfByte(Byte c) {
  switch (c) {
    case 0: return "";
    case kTAB: return "\\tab ";
    case 12: return "\\page ";
    case kCR: return "\\line ";
    case '\'': return "\\'27";
    case '\\': return "\\\\";
    case '{': return "\\{";
    case '}': return "\\}";
    default: break;
  }
  if (c < 32 || c >= 128) {
    char text[8];
    std::snprintf(text, sizeof text, "\\'%02x", c);
    return text;
  }
  return std::string(1, static_cast<char>(c));
}

std::string RefHex(TColor colour) {
  const TColor rgb = ColorToRGB(colour);
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

// Writes the switches that lead from `style` to `next` and then stores `next` in `style`, so the
// caller's state follows the output. The order is bit by bit, on and off mixed: from 1 (bold) to 6
// (italic and underline) it gives </B><I><U>.
std::string RefToggles(TFontStyles& style, TFontStyles next, const char* const (&on)[3],
                       const char* const (&off)[3]) {
  std::string out;
  for (int bit = 0; bit < 3; ++bit) {
    const TFontStyles mask = static_cast<TFontStyles>(1 << bit);
    if ((next & mask) != 0 && (style & mask) == 0) out += on[bit];
    if ((next & mask) == 0 && (style & mask) != 0) out += off[bit];
  }
  style = next;
  return out;
}

// Writes a line break after every stored line, not every text line. It is a valid reference only
// while no text line is long enough to be stored in pieces; the test keeps lines to 120
// characters.
std::string RefHtml(const TTextStore& store, const TKiv_Settings& settings, const THtmlFrame& frame) {
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  std::string out = "<HTML><HEAD>\r\n<META NAME=\"Generator\" CONTENT=\"" + HtmlEscaped(frame.Generator) +
                    "\">\r\n<TITLE>" + HtmlEscaped(frame.Title) +
                    "</TITLE>\r\n<META NAME=\"Date\" CONTENT=\"" + HtmlEscaped(frame.Date) +
                    "\">\r\n</HEAD>\r\n<BODY TEXT=\"#" + RefHex(plain.Foreground) + "\" BGCOLOR=\"#" +
                    RefHex(plain.Background) + "\">\r\n<PRE><FONT FACE=\"" + HtmlEscaped(frame.FontName) +
                    "\">\r\n";
  static const char* const kOn[3] = {"<B>", "<I>", "<U>"};
  static const char* const kOff[3] = {"</B>", "</I>", "</U>"};
  // Starts from the plain colour with no style set, so text that is plain from the beginning gets
  // no tags.
  TColor colour = ColorToRGB(plain.Foreground);
  TFontStyles style = 0;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    for (int i = 0; i < l->Length; ++i) {
      // A line without token values leaves colour and style as they are, so it carries on with
      // whatever the line before ended in.
      if (l->Styles() != nullptr) {
        const TFormatEntry& e = settings.GetFormatEntry(settings.StyleMap()[l->Styles()[i]]);
        // Colours are compared after resolving, so a system colour and an RGB colour of the same
        // value count as one and no tag is written between them. The colour must be handled before
        // the toggles to match the writer's order.
        if (ColorToRGB(e.Foreground) != colour) {
          colour = ColorToRGB(e.Foreground);
          out += "</FONT><FONT COLOR=\"#" + RefHex(colour) + "\">";
        }
        out += RefToggles(style, e.Style, kOn, kOff);
      }
      out += RefHtmlByte(l->Text()[i]);
    }
    out += "\r\n";
  }
  return out + "</PRE></FONT></BODY></HTML>\r\n";
}

std::string RefRtf(const TTextStore& store, const TKiv_Settings& settings, const TRtfFrame& frame) {
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  // The plain foreground and background hold indexes 0 and 1 even if they are equal, because the
  // body opens with \cf0\cb1.
  std::vector<TColor> table{ColorToRGB(plain.Foreground), ColorToRGB(plain.Background)};
  // Gives the first index of a colour or -1. It captures the table by reference, so it also sees
  // the colours added in the loop below.
  auto indexOf = [&table](TColor rgb) {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i] == rgb) return static_cast<int>(i);
    return -1;
  };
  // Entries are taken in index order, foreground before background. That order decides the numbers
  // in every \cf and \cb, so it has to be the writer's own.
  for (int i = 0; i < TKiv_Settings::kStyleCount; ++i) {
    const TFormatEntry& e = settings.GetFormatEntry(static_cast<Byte>(i));
    if (e.InUse == 0) continue;
    for (TColor c : {ColorToRGB(e.Foreground), ColorToRGB(e.Background)})
      if (table.size() < 256 && indexOf(c) < 0) table.push_back(c);
  }
  std::string out = "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil ";
  for (char c : frame.FontName) out += RefRtfByte(static_cast<Byte>(c));
  out += ";}}\r\n{\\colortbl";
  for (TColor c : table)
    out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
           std::to_string(GetBValue(c)) + ";";
  out += "}\r\n{\\f1\\fs" + std::to_string(frame.PointSize * 2) + "\\cf0\\cb1 ";
  static const char* const kOn[3] = {"\\b1 ", "\\i1 ", "\\ul1 "};
  static const char* const kOff[3] = {"\\b0 ", "\\i0 ", "\\ul0 "};
  TColor fg = table[0];
  TColor bg = table[1];
  TFontStyles style = 0;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    for (int i = 0; i < l->Length; ++i) {
      if (l->Styles() != nullptr) {
        const TFormatEntry& e = settings.GetFormatEntry(settings.StyleMap()[l->Styles()[i]]);
        out += RefToggles(style, e.Style, kOn, kOff);
        if (ColorToRGB(e.Foreground) != fg) {
          // A colour missing from the full table becomes index 0, and `fg` takes that entry's
          // value, not the wanted one. The next character of the missing colour thus differs from
          // `fg` again and writes \cf0 once more.
          const int at = std::max(indexOf(ColorToRGB(e.Foreground)), 0);
          out += "\\cf" + std::to_string(at) + " ";
          fg = table[static_cast<std::size_t>(at)];
        }
        if (ColorToRGB(e.Background) != bg) {
          const int at = indexOf(ColorToRGB(e.Background));
          // A missing background falls back to index 1, the plain background, where a missing
          // foreground falls back to 0.
          out += "\\cb" + std::to_string(at < 0 ? 1 : at) + " ";
          bg = table[static_cast<std::size_t>(at < 0 ? 1 : at)];
        }
      }
      out += RefRtfByte(l->Text()[i]);
    }
    out += "\r\n";
  }
  return out + "}}";
}

// A memory stream that keeps the size of every write it is given.
class TRecordingStream final : public TMemoryStream {
 public:
  // Notes the size asked for, then stores the bytes as usual, so a test can check both the blocks
  // and their content.
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    writes.push_back(count);
    return TMemoryStream::Write(buffer, count);
  }
  std::vector<std::int32_t> writes;
};

TEST(TextWriters, LargeExportsMatchACharacterByCharacterReference) {
  constexpr unsigned kSeed = 20261222;
  std::mt19937 random(kSeed);
  // Every byte but CR inside lines, dense in escapes; lines of 0 to 120 characters; runs of 1 to
  // 6 equal token values; every fifth line without token values.
  std::string text;
  while (text.size() < 400000) {
    const int length = static_cast<int>(random() % 121);
    for (int i = 0; i < length; ++i) {
      Byte c = static_cast<Byte>(random() % 256);
      // A CR here would end the line early. Byte 10 may stay: in stored text only CR ends a line,
      // and the writers must pass a lone LF through as an ordinary character.
      if (c == kCR) c = '&';
      text += static_cast<char>(c);
    }
    text += '\r';
  }
  TTextStore store;
  SetStoreText(store, text);
  int lineNo = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next, ++lineNo) {
    if (lineNo % 5 == 0) continue;
    Byte* s = AllocLineStyles(l);
    // The inner loop advances k; a run is cut off at the line's end, and since Length includes the
    // CR, that gets a value too.
    for (int k = 0; k < l->Length;) {
      const Byte value = static_cast<Byte>(random() % 12 == 0 ? 200 : random() % 10);
      for (int n = 1 + static_cast<int>(random() % 6); n > 0 && k < l->Length; --n) s[k++] = value;
    }
  }
  // Styles 1 to 7 with every combination of bold, italic and underline and colours that share
  // table entries, a system colour among them; token value 200 is not mapped (plain text).
  TKiv_Settings settings;
  const TColor colours[] = {RGB(0, 0, 128), RGB(200, 10, 10), clBtnHighlight, RGB(0, 0, 128), RGB(1, 2, 3)};
  // i serves as the set of style bits, so 1 to 7 covers each combination but none. With five
  // colours for seven entries, the indexes wrap: entry 5 has foreground 0 and background 2.
  for (int i = 1; i <= 7; ++i) {
    TFormatEntry e = fmt_DEFAULT_ON;
    e.Style = static_cast<TFontStyles>(i);
    e.Foreground = colours[i % 5];
    e.Background = colours[(i + 2) % 5];
    settings.SetFormatEntry(static_cast<Byte>(i), e);
  }
  // Values 8 and 9 wrap to entries 0 and 1, so two token values can share a format and a change
  // between them must write nothing.
  for (int v = 0; v < 10; ++v) settings.SetMapEntry(static_cast<Byte>(v), static_cast<Byte>(v % 8));

  // Titles of different lengths move every block boundary through the escapes and tags.
  for (int shift = 0; shift < 12; ++shift) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", shift " + std::to_string(shift));
    THtmlFrame frame = ExampleFrame();
    // The title stands ahead of the body, so one more "T" moves all that follows by one byte.
    // Twelve shifts let a boundary fall at different places within an entity or tag.
    frame.Title = std::string(static_cast<std::size_t>(shift), 'T') + "<&>";
    TRecordingStream html;
    WriteHtml(html, Whole(store), settings, frame);
    // Proves that the output really went out in several blocks; with a single write there would be
    // no boundary to test.
    EXPECT_GT(html.writes.size(), 4u);
    for (const std::int32_t n : html.writes) EXPECT_LE(n, 1 << 16);
    EXPECT_EQ(html.AsString(), RefHtml(store, settings, frame));

    // The font name does for RTF what the title does for HTML; its last three characters also need
    // escaping.
    const TRtfFrame rtfFrame{std::string(static_cast<std::size_t>(shift), 'F') + "{\\}", 10};
    TRecordingStream rtf;
    WriteRtf(rtf, Whole(store), settings, rtfFrame);
    EXPECT_GT(rtf.writes.size(), 4u);
    EXPECT_EQ(rtf.AsString(), RefRtf(store, settings, rtfFrame));
  }
  std::string crlf;
  std::string lf;
  // Only CR is translated. An LF already inside a line must come out unchanged in both forms.
  for (char c : text) {
    crlf += c;
    if (c == '\r') crlf += '\n';
    lf += c == '\r' ? '\n' : c;
  }
  EXPECT_EQ(Plain(Whole(store), true), crlf);
  EXPECT_EQ(Lf(Whole(store)), lf);
}

}  // namespace
}  // namespace kiv
