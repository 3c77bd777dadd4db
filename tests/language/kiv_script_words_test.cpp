// The script language's vocabulary as the reader sees it: every keyword lexes to its token in any
// case, and every predefined macro expands to its documented number.
#include "language/kiv_script_words.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "language/reader_test_support.hpp"
#include "platform/char_case.hpp"

namespace kiv {
namespace {

using testing::Lex;
using V = std::vector<std::string>;

// Reads one token and then requires the end of the script, so text that splits into several tokens
// is reported even when the first is the expected one. The check does not stop the test, and the
// first token is returned either way.
std::int32_t OnlyToken(const std::string& script) {
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  const std::int32_t t = reader.yylex();
  EXPECT_EQ(reader.yylex(), kivtkEND) << script;
  return t;
}

// Besides the table's own spelling, each keyword is tried in upper and lower case and between two
// comments, which must add no tokens of their own.
TEST(ScriptWords, EveryKeywordLexesToItsTokenInAnyCase) {
  for (const TKivKeyword& k : ScriptKeywords()) {
    EXPECT_EQ(OnlyToken(k.Word), k.Token) << k.Word;
    EXPECT_EQ(OnlyToken(UpperCase(k.Word)), k.Token) << k.Word;
    EXPECT_EQ(OnlyToken(LowerCase(k.Word)), k.Token) << k.Word;
    EXPECT_EQ(OnlyToken(std::string(" /* c */ ") + k.Word + " // c"), k.Token) << k.Word;
  }
}

TEST(ScriptWords, EveryKeywordTokenIsDistinctButTheTwoHandlerHeads) {
  std::set<std::int32_t> tokens;
  for (const TKivKeyword& k : ScriptKeywords()) {
    EXPECT_GE(k.Token, kivtkLANGUAGE) << k.Word;
    EXPECT_LE(k.Token, kivtkLAST) << k.Word;
    tokens.insert(k.Token);
  }
  // %%handler and %%handlers share a token, so the set holds one member fewer than the keyword
  // list.
  EXPECT_EQ(tokens.size() + 1, ScriptKeywords().size());
  // All tokens lie between the two bounds, so having as many distinct ones as the range is wide
  // leaves no gap. A new keyword token therefore has to extend the range.
  EXPECT_EQ(static_cast<std::int32_t>(tokens.size()), kivtkLAST - kivtkLANGUAGE + 1);  // no token unused
  EXPECT_EQ(OnlyToken("%%handler"), OnlyToken("%%handlers"));
}

// For the token with two spellings the name is the plural, %%handlers. Tokens that are not
// keywords, such as the end and a number, get a description instead.
TEST(ScriptWords, TokenNameSpellsTheKeyword) {
  EXPECT_STREQ(TokenName(kivtkKWTABLES), "%%kwTables");
  EXPECT_STREQ(TokenName(kivtkHANDLERS), "%%handlers");
  EXPECT_STREQ(TokenName(kivtkGUTTERFONTSTYLE), "GutterFontStyle");
  EXPECT_STREQ(TokenName(kivtkSTAR), "*");
  EXPECT_STREQ(TokenName(kivtkEND), "end of script");
  EXPECT_STREQ(TokenName(kivtkNUMBER), "number");
}

TEST(ScriptWords, EveryPredefinedMacroExpandsToItsNumber) {
  int numbers = 0;
  for (const TKivMacro& m : PredefinedMacros()) {
    // The version marker does not expand to a number and has its own test below. The count after
    // the loop shows that exactly one entry was passed over.
    if (std::string(m.Name) == "ver200") continue;
    ++numbers;
    // Lex writes a number token as '#' followed by its digits, so the macro's text can be compared
    // directly.
    EXPECT_EQ(Lex(m.Name), V{std::string("#") + m.Text}) << m.Name;
    EXPECT_EQ(Lex(UpperCase(m.Name)), V{std::string("#") + m.Text}) << m.Name;
    EXPECT_EQ(Lex(LowerCase(m.Name)), V{std::string("#") + m.Text}) << m.Name;
  }
  EXPECT_EQ(numbers + 1, static_cast<int>(PredefinedMacros().size()));
}

// The test above compares the table with itself; this one holds literal values, so an accidental
// edit to the table is noticed. Colours keep red in the lowest byte: clRed is 255, and clOlive is
// 128 red plus 128 * 256 green, or 32896.
TEST(ScriptWords, PredefinedMacrosHaveTheirDocumentedValues) {
  struct Case {
    const char* name;
    std::int32_t value;
  };
  const Case cases[] = {
      {"pt_DEFAULT", 0},
      {"_use_", 1},
      {"_discard_", 0},
      {"__insensitive", 0},
      {"__sensitive", 1},
      {"_edge", 0},
      {"_default_gutter", 34},
      {"_DEFAULT_START_ANCHOR", 0},
      {"None", 0},
      {"__DEFAULT_OPTIONS", 0x3FFDBF0},
      {"__OPT_LINE_NUMBERS", 1},
      {"__OPT_SYNTAX_HIGHLIGHT", 16},
      {"__OPT_WORDWRAP", 1024},
      {"__WORD_SELECT", 16384},
      {"__OPT_SHOW_RIGHT_MARGIN", 32768},
      {"__OPT_SHOW_RMARGIN", 32768},
      {"__OPT_CARET_AFTER_EOL", 134217728},
      {"__OPT_SHOW_CONTROL_CHARS", 67108864},
      {"_PASCAL_CHAR", 0},
      {"_WEB_CHAR", 1},
      {"_ORIGINAL_CHAR", 2},
      {"_DELIMITED_LINES", 3},
      {"_DELIMITED_LINES_INDENTED", 4},
      {"_INDENTED_LINES", 5},
      {"__STD_IDENTIFIER", 10},
      {"__STD_C_NUMBER_OR_FP_SIGNED", 15},
      {"__STD_C_STRING_SQ", 20},
      {"fsBold", 0},
      {"fsStrikeout", 3},
      {"clBlack", 0},
      {"clMaroon", 128},
      {"clOlive", 32896},
      {"clDkGray", 8421504},
      {"clLtGray", 12632256},
      {"clRed", 255},
      {"clFuchsia", 16711935},
      {"clWhite", 16777215},
      {"caLEFT", 0},
      {"caINSTOGGLE", 19},
      {"caSETBOOKMARK0", 20},
      {"caSETBOOKMARK9", 29},
      {"caGOTOBOOKMARK0", 30},
      {"caGOTOBOOKMARK9", 39},
      {"caDELETELINE", 40},
      {"caDELNEXTWORD", 45},
      {"BACKSPACE", 8},
      {"PGUP", 33},
      {"END", 35},
      {"DELETE", 46},
      {"F1", 112},
      {"F12", 123},
      {"ANSI_CHARSET", 0},
      {"MAC_CHARSET", 77},
      {"EASTEUROPE_CHARSET", 238},
      {"OEM_CHARSET", 255},
  };
  // Values are compared in decimal, so the mask written as 0x3FFDBF0 is expected as "#67099632".
  for (const Case& c : cases) EXPECT_EQ(Lex(c.name), V{"#" + std::to_string(c.value)}) << c.name;
  // The whole table, group by group: marker 1, scanner words 9, options 27, handlers 6,
  // recognisers 11, font styles 4, colours 18, actions 46, keys 23, character sets 18.
  EXPECT_EQ(PredefinedMacros().size(), 163u);
}

// The marker is tested through #ifdef, in both cases; the word between the directives comes out
// only if the marker counts as defined.
TEST(ScriptWords, TheVersionMarkerIsDefined) {
  EXPECT_EQ(Lex("#ifdef ver200\nname\n#endif"), V{"name"});
  EXPECT_EQ(Lex("#ifdef VER200\nname\n#endif"), V{"name"});
}

}  // namespace
}  // namespace kiv
