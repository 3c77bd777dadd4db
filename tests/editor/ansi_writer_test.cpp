// Terminal output: SGR sequences per style in 24-bit colour and the two palettes, resets at line
// ends, control characters shown instead of sent, `cat -n` numbering across texts, and the text's
// own bytes without colour.
#include "editor/ansi_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colors.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Loads small texts into a store, gives their characters style values by hand, writes them with
// WriteAnsi to a memory stream and compares the bytes with literal escape sequences. SetStoreText
// has to run before SetValues, which fills the styles of the lines it made; ExampleSettings then
// ties values 1 to 3 to formats. Line ends are CR in the store and LF in the coloured output and
// in plain output alike.
void SetStoreText(TTextStore& store, const std::string& crText) {
  store.SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                          static_cast<std::int64_t>(crText.size()));
}

// Values run on across lines, one per stored character with the CR counted, so "if a\rb c" takes
// eight. Too few make at() throw; extra ones go unnoticed.
void SetValues(TTextStore& store, const std::vector<Byte>& values) {
  std::size_t i = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    Byte* s = AllocLineStyles(l);
    for (int k = 0; k < l->Length; ++k) s[k] = values.at(i++);
  }
}

TExportRange Whole(const TTextStore& store) { return TExportRange{store.Buffer, 0, store.NumChars}; }

// Style 1 bold navy; style 2 black (plain text's colour) and italic; style 3 red on yellow.
void ExampleSettings(TKiv_Settings& settings) {
  TFormatEntry bold = fmt_DEFAULT_ON;
  bold.Style = 1;
  bold.Foreground = RGB(0, 0, 128);
  settings.SetFormatEntry(1, bold);
  settings.SetMapEntry(1, 1);
  TFormatEntry italic = fmt_DEFAULT_ON;
  italic.Style = 2;
  settings.SetFormatEntry(2, italic);
  settings.SetMapEntry(2, 2);
  TFormatEntry marked = fmt_DEFAULT_ON;
  marked.Foreground = RGB(255, 0, 0);
  marked.Background = RGB(255, 255, 0);
  settings.SetFormatEntry(3, marked);
  settings.SetMapEntry(3, 3);
}

// The options come by reference because WriteAnsi leaves LineNumber and AtLineStart in them for
// the next text. The returned count must match the bytes written.
std::string Ansi(const TExportRange& range, const TKiv_Settings& settings, TAnsiOptions& options) {
  TMemoryStream s;
  const std::int64_t n = WriteAnsi(s, range, settings, options);
  EXPECT_EQ(n, s.GetSize());
  return s.AsString();
}

std::string Ansi(const TExportRange& range, const TKiv_Settings& settings, TAnsiColors colors) {
  TAnsiOptions options;
  options.Colors = colors;
  return Ansi(range, settings, options);
}

// Navy's blue of 128 is nearest to level 2 of the colour cube, giving 16 + 2 = 18; yellow is 16 +
// 36*5 + 6*5 = 226. With 16 colours, indexes from 8 up use the bright codes, so red, index 9, is
// sent as 91.
TEST(AnsiWriter, EachStyleIsOneSequenceInTheColoursAsked) {
  TTextStore store;
  SetStoreText(store, "if a\rb c");
  SetValues(store, {1, 1, 0, 2, 0, 3, 0, 1});
  TKiv_Settings settings;
  ExampleSettings(settings);
  struct Case {
    TAnsiColors colors;
    std::string expected;
  };
  const Case cases[] = {
      {acTrueColor,
       "\x1b[1;38;2;0;0;128mif\x1b[0m \x1b[3ma\x1b[0m\n\x1b[38;2;255;0;0;48;2;255;255;0mb\x1b[0m "
       "\x1b[1;38;2;0;0;128mc\x1b[0m"},
      {acPalette256,
       "\x1b[1;38;5;18mif\x1b[0m \x1b[3ma\x1b[0m\n\x1b[38;5;196;48;5;226mb\x1b[0m \x1b[1;38;5;18mc\x1b[0m"},
      {acPalette16, "\x1b[1;34mif\x1b[0m \x1b[3ma\x1b[0m\n\x1b[91;103mb\x1b[0m \x1b[1;34mc\x1b[0m"},
      {acNone, "if a\nb c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ansi(Whole(store), settings, c.colors), c.expected) << c.colors;
}

// The first CR has style 1 too, yet the reset precedes the newline and the sequence is sent again
// on the next line.
TEST(AnsiWriter, AStyleOverSeveralLinesIsResetAtEachLineEnd) {
  TTextStore store;
  SetStoreText(store, "/*\r*/\r");
  SetValues(store, {1, 1, 1, 1, 1, 0});
  TKiv_Settings settings;
  ExampleSettings(settings);
  EXPECT_EQ(Ansi(Whole(store), settings, acPalette16), "\x1b[1;34m/*\x1b[0m\n\x1b[1;34m*/\x1b[0m\n");
}

TEST(AnsiWriter, ControlCharactersAreShownNotSentWhenColoured) {
  TTextStore store;
  SetStoreText(store, std::string("a\x1b]0;title\x07\x7f\x9b\xC2\x9b\xE9", 16));
  TKiv_Settings settings;
  // The lone byte 9B is read as Windows-1252 and comes out as U+203A. C2 9B is valid UTF-8 for the
  // control character U+009B, so it is replaced by U+FFFD instead of being sent.
  EXPECT_EQ(Ansi(Whole(store), settings, acTrueColor),
            "a\x1b[7m^[\x1b[27m]0;title\x1b[7m^G\x1b[27m\x1b[7m^?\x1b[27m\xE2\x80\xBA\xEF\xBF\xBD\xC3\xA9");
  // Without colours the bytes are the text's own.
  EXPECT_EQ(Ansi(Whole(store), settings, acNone), std::string("a\x1b]0;title\x07\x7f\x9b\xC2\x9b\xE9", 16));
}

TEST(AnsiWriter, LineNumbersGoOnFromOneTextToTheNextAsCatNumbersThem) {
  TKiv_Settings settings;
  TAnsiOptions options;
  options.Colors = acNone;
  options.LineNumbers = true;
  TTextStore first;
  SetStoreText(first, "a\rb");
  TTextStore second;
  SetStoreText(second, "c\r\rd\r");
  std::string out = Ansi(Whole(first), settings, options);
  out += Ansi(Whole(second), settings, options);
  EXPECT_EQ(out, "     1\ta\n     2\tbc\n     3\t\n     4\td\n");
  EXPECT_EQ(options.LineNumber, 5);
  EXPECT_TRUE(options.AtLineStart);
  // With colour the numbers are dim.
  options = TAnsiOptions{};
  options.LineNumbers = true;
  EXPECT_EQ(Ansi(Whole(first), settings, options), "\x1b[2m     1\x1b[22m\ta\n\x1b[2m     2\x1b[22m\tb");
}

TEST(AnsiWriter, ALineStoredInSeveralPiecesIsOneLine) {
  TTextStore store;
  // The two-byte character occupies offsets 2047 and 2048, so a cut after 2048 bytes would fall
  // inside it.
  const std::string line = std::string(2047, 'a') + "\xC3\xA9" + std::string(100, 'b');
  SetStoreText(store, line + "\rz");
  TKiv_Settings settings;
  EXPECT_EQ(Ansi(Whole(store), settings, acTrueColor), line + "\nz");
}

TEST(AnsiWriter, PaletteIndexesAreTheNearestColours) {
  struct Case {
    TColor colour;
    int index256;
    int index16;
  };
  // Greys can be nearer to the grey ramp than to the cube: 128 is exactly 8 + 10*12, hence 232 +
  // 12 = 244.
  const Case cases[] = {
      {RGB(0, 0, 0), 16, 0},     {RGB(255, 255, 255), 231, 15}, {RGB(255, 0, 0), 196, 9},
      {RGB(128, 0, 0), 88, 1},   {RGB(0, 0, 128), 18, 4},       {RGB(128, 128, 128), 244, 8},
      {RGB(0, 128, 128), 30, 6}, {RGB(238, 238, 238), 255, 7},  {RGB(95, 135, 175), 67, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Palette256Index(c.colour), c.index256) << std::hex << c.colour;
    EXPECT_EQ(Palette16Index(c.colour), c.index16) << std::hex << c.colour;
  }
}

}  // namespace
}  // namespace kiv
