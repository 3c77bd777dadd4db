// The script language's extensions of stored version 52: conditions on the previous token and on
// where a token stands on its line, delimiters captured by one token and matched by later ones
// (here-documents, raw strings, indented blocks), and their stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/parser_store_support.hpp"
#include "language/parser_test_support.hpp"
#include "language/scan_test_support.hpp"

namespace kiv {
namespace {

using testing::CompileError;
using testing::CompileText;
using testing::ReadScript;
using testing::ScanAll;

// The runs of equal values of a scan, "value:text" each, joined by '|' (a CR written as '~').
std::string Runs(TKivParser& p, const std::string& text) {
  std::string out;
  std::size_t at = 0;
  int last = -1;
  for (const testing::TToken& t : ScanAll(p, text)) {
    std::string piece = text.substr(at, static_cast<std::size_t>(t.Length));
    for (char& c : piece)
      if (c == '\r') c = '~';
    if (t.Value == last)
      out += piece;
    else
      out += (out.empty() ? "" : "|") + std::to_string(t.Value) + ":" + piece;
    last = t.Value;
    at += static_cast<std::size_t>(t.Length);
  }
  return out;
}

class Extensions : public ::testing::Test {
 protected:
  void SetUp() override { CompileText(p, ReadScript("extensions.kvs")); }
  TKivParser p;
};

TEST_F(Extensions, TheCompilerFillsConditionsEffectsAndDelimiterItems) {
  EXPECT_TRUE(p.Transparent == (TByteSet{0, 9}));
  EXPECT_EQ(testing::StateRec(p, 15).Conditions, kivcoNotAfter);
  EXPECT_TRUE(testing::StateRec(p, 15).AfterValues == (TByteSet{5, 3}));
  EXPECT_EQ(testing::StateRec(p, 20).Conditions, kivcoAtLineStart);
  EXPECT_EQ(testing::StateRec(p, 21).Conditions, kivcoFirstOnLine);
  EXPECT_EQ(testing::StateRec(p, 10).Effects, kiveCapture);
  EXPECT_EQ(testing::StateRec(p, 17).Effects, kiveCaptureIndent);
  EXPECT_EQ(testing::StateRec(p, 12).Effects, kiveRelease);
  const TTokenRule& raw = *p.StateTable(4)->Slots['x'];
  EXPECT_EQ(raw.End.Count, 3);
  EXPECT_EQ(raw.End.DelimiterMask, 2);
  EXPECT_EQ(p.Handlers[12]->Body.HandlerId, kFirstDelimiterHandler);
  EXPECT_TRUE(p.UsesPreviousValue());
  EXPECT_TRUE(p.UsesExtensions());
}

TEST_F(Extensions, ASlashIsARegularExpressionOnlyWhereNoValueComesBefore) {
  EXPECT_EQ(Runs(p, "x = a/b/c"), "5:x|0: |8:=|0: |5:a|8:/|5:b|8:/|5:c");
  EXPECT_EQ(Runs(p, "y = (/re/)"), "5:y|0: |8:=|0: |8:(|15:/re/|8:)");
  // Transparent values (blanks, comments) do not count: the value before them does.
  EXPECT_EQ(Runs(p, "a #c\r/b/"), "5:a|0: |9:#c|0:~|8:/|5:b|8:/");
  EXPECT_EQ(Runs(p, "= #c\r/b/"), "8:=|0: |9:#c|0:~|15:/b/");
}

TEST_F(Extensions, AHereDocumentEndsAtALineOfItsOwnWord) {
  EXPECT_EQ(Runs(p, "cat <<EOF > o\rbody EOF\rEOF\rafter"),
            "5:cat|0: |10:<<EOF|0: > |5:o|12:~body EOF~EOF|0:~|5:after");
  // An empty one, and one never closed.
  EXPECT_EQ(Runs(p, "<<END\rEND\rx"), "10:<<END|12:~END|0:~|5:x");
  EXPECT_EQ(Runs(p, "<<END\rx\rENDING\r"), "10:<<END|12:~x~ENDING~");
  // <<- takes a closing word after blanks and tabs.
  EXPECT_EQ(Runs(p, "<<-XY\r\tx\r\tXY;\rz"), "11:<<-XY|13:~\tx~\tXY|0:;~|5:z");
}

TEST_F(Extensions, ARawStringEndsAtItsOwnDelimiter) {
  EXPECT_EQ(Runs(p, "R\"ab(q)a\" )ab\" w"), "14:R\"ab(|16:q)a\" )ab\"|0: |5:w");
  EXPECT_EQ(Runs(p, "R\"(q)\" w"), "14:R\"(|16:q)\"|0: |5:w");
}

TEST_F(Extensions, AnIndentedBlockTakesTheLinesIndentedDeeperThanItsOpener) {
  EXPECT_EQ(Runs(p, "  k |\r     one\r\r     two\r  next"), "0:  |5:k|0: |17:||18:~     one~~     two~|0:  |5:next");
  EXPECT_EQ(Runs(p, "k |\rnext"), "5:k|0: |17:||18:~|5:next");
}

TEST_F(Extensions, LineConditionsLookAtWhatComesBeforeOnTheLine) {
  EXPECT_EQ(Runs(p, ".a .b"), "20:.|5:a|0: .|5:b");
  EXPECT_EQ(Runs(p, "  @a b@"), "0:  |21:@|5:a|0: |5:b|0:@");
  EXPECT_EQ(Runs(p, "x\r@"), "5:x|0:~|21:@");
}

TEST_F(Extensions, TheStoredFormCarriesTheExtensionsAsVersion52) {
  const std::string form = testing::Emit(p);
  EXPECT_EQ(static_cast<unsigned char>(form[0]), TKivParser::kExtendedStoredVersion);
  TKivParser q("Q");
  testing::Load(q, form);
  testing::ExpectSameTables(p, q);
  EXPECT_TRUE(testing::SameBytes(testing::Emit(q), form));
  for (const char* text : {"x = a/b/c = /d/", "cat <<EOF\rx\rEOF\r", "R\"ab(q)ab\"", "k |\r  a\rb"})
    EXPECT_EQ(Runs(q, text), Runs(p, text)) << text;
}

TEST(ExtensionsStored, AScriptWithoutExtensionsIsStoredAsVersion51) {
  TKivParser p("P");
  CompileText(p, "%%tokens 1 'a' 'b' ? 'c' _use_ %%states 1 ( +2 )");
  EXPECT_FALSE(p.UsesExtensions());
  EXPECT_EQ(testing::Emit(p)[0], 51);
}

TEST(ExtensionsStored, ADamagedExtensionBlockIsRefused) {
  TKivParser p("P");
  CompileText(p, ReadScript("extensions.kvs"));
  const std::string image = testing::ImageOf(testing::Emit(p));
  TKivParser q("Q");
  // The block's size claims more than is there.
  const std::string cut = image.substr(0, image.size() - 1);
  EXPECT_NE(testing::LoadError(q, testing::Form(cut, 52)).find("extension block"), std::string::npos);
  // A version-51 form may not name the delimiter handlers.
  EXPECT_NE(testing::LoadError(q, testing::Form(image, 51)).find("cannot serve"), std::string::npos);
}

TEST(ExtensionsCompile, ErrorsAndLimits) {
  // The delimiter handlers serve as bodies, not ends.
  EXPECT_NE(CompileError("%%tokens 1 'a' 'b' 3 0").find("cannot be used here"), std::string::npos);
  EXPECT_EQ(CompileError("%%tokens 1 'a' 3 'b' 0"), "no error");
  EXPECT_EQ(CompileError("%%handlers 1 _INDENTED_LINES"), "no error");
  // Four items at most, the delimiter counting as one.
  EXPECT_EQ(CompileError("%%tokens 1 'a' 'b' ? 'abc\\d' 0"), "no error");
  EXPECT_NE(CompileError("%%tokens 1 'a' 'b' ? 'abcd\\d' 0").find("Maximum of 4"), std::string::npos);
  EXPECT_NE(CompileError("%%states 1 ( ) after 3").find("']' expected"), std::string::npos);
  EXPECT_EQ(CompileError("%%states 1 ( ) after [3] atlinestart capture release"), "no error");
}

}  // namespace
}  // namespace kiv
