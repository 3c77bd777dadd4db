// The script reader's lexing: keywords, numbers, literals and their decoding, white space and
// comments under every line-end style, the errors the reader raises and the positions in them.
#include "language/kiv_compiler.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "language/reader_test_support.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

using testing::At;
using testing::ErrorOf;
using testing::Lex;
using V = std::vector<std::string>;

// Tests that involve line ends loop over these three spellings and expect the same tokens and
// positions from each of them.
const std::string kLineEnds[] = {"\r\n", "\n", "\r"};

// Gives a line end a printable name for SCOPED_TRACE, since the raw control characters would be
// unreadable in a failure message.
std::string Shown(const std::string& eol) { return eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : "CR"; }

TEST(KivCompiler, NumbersAndPunctuationLexSeparately) {
  EXPECT_EQ(Lex("1+2"), (V{"#1", "+", "#2"}));
  EXPECT_EQ(Lex("(1-2)*3|4?5,6[7]=8"), (V{"(", "#1", "-", "#2", ")", "*", "#3", "|", "#4", "?", "#5", ",",
                                          "#6", "[", "#7", "]", "=", "#8"}));
}

TEST(KivCompiler, KeywordsMatchIgnoringCase) {
  // Lex shows a keyword in one fixed spelling whatever case the script uses, so guttERFONTname
  // comes back as GutterFontName.
  EXPECT_EQ(Lex("NAME Name name %%LANGUAGE %%KwTables guttERFONTname InState or"),
            (V{"name", "name", "name", "%%language", "%%kwTables", "GutterFontName", "InState", "or"}));
}

TEST(KivCompiler, BothHandlerSectionHeadsAreOneToken) {
  const std::string script = "%%handler %%HANDLERS";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  EXPECT_EQ(reader.yylex(), kivtkHANDLERS);
  EXPECT_EQ(reader.yylex(), kivtkHANDLERS);
  EXPECT_EQ(reader.yylex(), kivtkEND);
}

TEST(KivCompiler, AKeywordGluedToAWordCharacterIsNoKeyword) {
  // The whole word is read before it is judged, and the reported column is the one after the last
  // character read: options2 has eight characters, so the error stands at column 9.
  EXPECT_EQ(ErrorOf("options2"), At(1, 9, "Identifier \"options2\" Unknown"));
  EXPECT_EQ(ErrorOf("name_"), At(1, 6, "Identifier \"name_\" Unknown"));
  EXPECT_EQ(ErrorOf("isx"), At(1, 4, "Identifier \"isx\" Unknown"));
  // A percent sign cannot start an identifier, so the failed section head does not fall back to
  // one. Only the first % is consumed and reported as $25, which puts the error at column 2 and
  // not after the word.
  EXPECT_EQ(ErrorOf("%%handlersx"), At(1, 2, "Unknown character in input stream: #$25"));
  // Next to characters that are no word characters a keyword stands.
  EXPECT_EQ(Lex("name=or(is'x'=name"), (V{"name", "=", "or", "(", "is", "'x'", "=", "name"}));
}

TEST(KivCompiler, NumbersAreDecimalAndWrapAt32Bits) {
  // Only the low 32 bits are kept and read as signed: 4294967297 is 2^32 + 1 and gives 1, while
  // 2147483648 is 2^31 and gives the lowest negative value. Leading zeros do not switch to octal.
  EXPECT_EQ(Lex("007 0 4294967297 2147483648"), (V{"#7", "#0", "#1", "#-2147483648"}));
  // A number ends at the first character that is no digit. The letters after it are lexed as a
  // word of their own, and that word is what the error names.
  EXPECT_EQ(ErrorOf("12ab"), At(1, 5, "Identifier \"ab\" Unknown"));
}

TEST(KivCompiler, TheEndTokenIsReturnedAgainAndAgain) {
  // Three ways to reach the end: an empty script, one of nothing but white space and comments, and
  // one whose single token must be fetched first.
  for (const std::string script : {"", "  \t\r\n // c\n/* x */", "name"}) {
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    TKIV_Compiler reader(s, "");
    if (script == "name") {
      EXPECT_EQ(reader.yylex(), kivtkNAME);
    }
    EXPECT_EQ(reader.yylex(), kivtkEND) << script;
    EXPECT_EQ(reader.yylex(), kivtkEND) << script;
    EXPECT_EQ(reader.LastToken, kivtkEND);
  }
}

TEST(KivCompiler, ReadsTheStreamFromItsCurrentPosition) {
  const std::string script = "@@@name 5";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  // Skips the three @ characters. Had the reader started at the beginning of the stream, the first
  // yylex would have raised an error on them.
  s.SetPosition(3);
  TKIV_Compiler reader(s, "");
  EXPECT_EQ(reader.yylex(), kivtkNAME);
  EXPECT_EQ(reader.yylex(), kivtkNUMBER);
  EXPECT_EQ(reader.NumberValue, 5);
  EXPECT_EQ(reader.yylex(), kivtkEND);
}

TEST(KivCompiler, ACharacterThatStartsNoLexemeIsReportedInHex) {
  EXPECT_EQ(ErrorOf("name @"), At(1, 7, "Unknown character in input stream: #$40"));
  // The byte is shown as an unsigned value of two lower-case hex digits, so 0xE9 appears as $e9
  // without sign extension and 0x01 keeps its leading zero.
  EXPECT_EQ(ErrorOf("\xE9"), At(1, 2, "Unknown character in input stream: #$e9"));
  EXPECT_EQ(ErrorOf("\x01"), At(1, 2, "Unknown character in input stream: #$01"));
  // A slash followed by neither a slash nor a star opens no comment. It is reported alone, so the
  // column is that of the blank after it.
  EXPECT_EQ(ErrorOf("name / 2"), At(1, 7, "Unknown character in input stream: #$2f"));
  const std::string script = "name ;";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  EXPECT_EQ(reader.yylex(), kivtkNAME);
  EXPECT_THROW(reader.yylex(), EKIV_COMP_ERROR);
  // BadChar and LastToken are set before the exception leaves yylex, so a caller that catches it
  // can still ask the reader what went wrong.
  EXPECT_EQ(reader.BadChar, ';');
  EXPECT_EQ(reader.LastToken, kivtkUNKNOWN);
}

TEST(KivCompiler, AnIdentifierThatIsNeitherMacroNorKeywordIsReported) {
  EXPECT_EQ(ErrorOf("foo"), At(1, 4, "Identifier \"foo\" Unknown"));
  EXPECT_EQ(ErrorOf("name\n  _x9 name"), At(2, 6, "Identifier \"_x9\" Unknown"));
  const std::string script = "Foo_1";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  EXPECT_THROW(reader.yylex(), EKIV_COMP_ERROR);
  // IdentText keeps the word in the case the script wrote it, unlike keywords, which match without
  // regard to case.
  EXPECT_EQ(reader.IdentText, "Foo_1");
  EXPECT_EQ(reader.LastToken, kivtkIDENTIFIER);
}

TEST(KivCompiler, BlockCommentsMayCloseOnTheirOpeningStar) {
  EXPECT_EQ(Lex("/*/ name"), V{"name"});
  // The comment is over after three characters, so x is read as an identifier. It is the fifth
  // character, which gives column 6.
  EXPECT_EQ(ErrorOf("/*/ x */"), At(1, 6, "Identifier \"x\" Unknown"));
  EXPECT_EQ(Lex("/** x **/name/* * / */case"), (V{"name", "case"}));
  // A block comment that is still open when the script ends raises no error; the tokens before it
  // stand and the end token follows.
  EXPECT_EQ(Lex("name /* never closed"), V{"name"});
  EXPECT_EQ(Lex("name/**/=/***/1"), (V{"name", "=", "#1"}));
}

TEST(KivCompiler, LineCommentsEndAtEveryKindOfLineEnd) {
  for (const std::string& eol : kLineEnds) {
    SCOPED_TRACE(Shown(eol));
    // The @ and the lone quote would be an error and an open literal outside a comment, so they
    // show that the comment's text is skipped unread up to the line end.
    EXPECT_EQ(Lex("// all of it @" + eol + "name // x ' @" + eol + "case"), (V{"name", "case"}));
    EXPECT_EQ(ErrorOf("// c" + eol + "@"), At(2, 2, "Unknown character in input stream: #$40"));
  }
  EXPECT_EQ(Lex("name // to the end"), V{"name"});
}

TEST(KivCompiler, LinesCountTheSameWhicheverLineEndsAScriptUses) {
  for (const std::string& eol : kLineEnds) {
    SCOPED_TRACE(Shown(eol));
    EXPECT_EQ(ErrorOf("name" + eol + eol + "  @"), At(3, 4, "Unknown character in input stream: #$40"));
    EXPECT_EQ(ErrorOf("/* a" + eol + " b */ @"), At(2, 8, "Unknown character in input stream: #$40"));
    EXPECT_EQ(ErrorOf("/*" + eol + eol + "*/@"), At(3, 4, "Unknown character in input stream: #$40"));
  }
  // CR LF is one line end; LF CR is two.
  EXPECT_EQ(ErrorOf("\r\n\n\r@"), At(4, 2, "Unknown character in input stream: #$40"));
  EXPECT_EQ(ErrorOf("\n\r@"), At(3, 2, "Unknown character in input stream: #$40"));
}

TEST(KivCompiler, TabsAndNonBreakingSpacesAreWhiteSpaceOfOneColumn) {
  // A tab advances the column by one and not to a tab stop: tab, non-breaking space, blank and @
  // are four characters, so the error is at column 5.
  EXPECT_EQ(ErrorOf("\t\xA0 @"), At(1, 5, "Unknown character in input stream: #$40"));
  EXPECT_EQ(Lex("\xA0name\t\xA0"), V{"name"});
}

TEST(KivCompiler, AStringLiteralKeepsItsTextAsWritten) {
  const std::string script = "'it\\'s \\x41' ''";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  ASSERT_EQ(reader.yylex(), kivtkSTRING);
  // LiteralText holds the characters between the quotes with their escapes untouched;
  // GetStrLiteral does the decoding, turning \' into a quote and \x41 into A. Code that needs the
  // value must therefore not use LiteralText.
  EXPECT_EQ(reader.LiteralText, "it\\'s \\x41");
  EXPECT_EQ(reader.GetStrLiteral(), "it's A");
  std::string decoded;
  reader.GetStrLiteral(decoded);
  EXPECT_EQ(decoded, "it's A");
  ASSERT_EQ(reader.yylex(), kivtkSTRING);
  // The second literal replaces the text of the first, even when it is empty, so nothing of the
  // earlier value remains.
  EXPECT_EQ(reader.LiteralText, "");
  EXPECT_EQ(reader.GetStrLiteral(), "");
  EXPECT_EQ(reader.yylex(), kivtkEND);
}

TEST(KivCompiler, TheEmptyLiteralDecodesToTheEmptyString) {
  EXPECT_EQ(Lex("''"), V{"''"});
  EXPECT_EQ(Lex("'abc' ''"), (V{"'abc'", "''"}));
}

TEST(KivCompiler, ABackslashBeforeALineEndContinuesTheLiteral) {
  for (const std::string& eol : kLineEnds) {
    SCOPED_TRACE(Shown(eol));
    // The backslash, the line end and the blanks that follow are dropped. A further backslash
    // after those blanks marks where the text resumes and is dropped too, so it does not form an
    // escape with the d.
    EXPECT_EQ(Lex("'abc\\" + eol + "   \\def'"), V{"'abcdef'"});
    EXPECT_EQ(Lex("'abc\\" + eol + "\t def'"), V{"'abcdef'"});
    EXPECT_EQ(Lex("'ab\\" + eol + eol + "  cd'"), V{"'abcd'"});  // blank lines are skipped as well
    EXPECT_EQ(ErrorOf("'abc\\" + eol + "   \\def' @"), At(2, 11, "Unknown character in input stream: #$40"));
    EXPECT_EQ(ErrorOf("'ab\\" + eol + eol + "cd'@"), At(3, 5, "Unknown character in input stream: #$40"));
  }
  // An unlisted escape such as \q decodes to its letter, so the decoded value alone could not show
  // that the resuming backslash is gone. LiteralText is checked for that reason.
  const std::string script = "'abc\\\n   \\def'";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  ASSERT_EQ(reader.yylex(), kivtkSTRING);
  EXPECT_EQ(reader.LiteralText, "abcdef");  // the continuation is removed from the text as written too
}

TEST(KivCompiler, ALineEndInsideALiteralIsKeptAsOneCarriageReturn) {
  for (const std::string& eol : kLineEnds) {
    SCOPED_TRACE(Shown(eol));
    const std::string script = "'a" + eol + "b'";
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    TKIV_Compiler reader(s, "");
    ASSERT_EQ(reader.yylex(), kivtkSTRING);
    EXPECT_EQ(reader.LiteralText, "a\rb");
    EXPECT_EQ(reader.GetStrLiteral(), "a\rb");
    // LineNo and ColumnNo count from zero, so these values mean the second line, two characters
    // in, just after the closing quote. Error messages add one to both.
    EXPECT_EQ(reader.LineNo, 1);
    EXPECT_EQ(reader.ColumnNo, 2);
    EXPECT_EQ(ErrorOf("'a" + eol + "b' @"), At(2, 5, "Unknown character in input stream: #$40"));
  }
  // An escaped backslash does not continue the literal.
  EXPECT_EQ(Lex("'a\\\\\nb'"), V{"'a\\\rb'"});
}

TEST(KivCompiler, AnUnterminatedLiteralEndsWithTheScript) {
  EXPECT_EQ(Lex("name 'abc"), (V{"name", "'abc'"}));
  EXPECT_EQ(Lex("'abc\\"), V{"'abc'"});  // a backslash at the very end gives nothing
  // The escaped quote belongs to the text and does not close the literal, so the literal runs to
  // the end of the script. Its value is ab', shown between the quotes Lex adds.
  EXPECT_EQ(Lex("'ab\\'"), V{"'ab''"});
}

TEST(KivCompiler, LiteralsHideCommentsAndDirectives) {
  // Comment openers, a directive and bytes above 127 have no special meaning between quotes; the
  // keyword glued to the last quote is lexed as usual.
  EXPECT_EQ(Lex("'//x' '/*' '#define X 1' '\xE9\xFF'name"),
            (V{"'//x'", "'/*'", "'#define X 1'", "'\xE9\xFF'", "name"}));
  EXPECT_EQ(ErrorOf("'ab' @"), At(1, 7, "Unknown character in input stream: #$40"));
}

TEST(KivCompiler, ANulByteInTheScriptIsAnErrorAtItsPosition) {
  using namespace std::string_literals;
  const std::string kNul = "Unknown character in input stream: #$00";
  struct Case {
    // The script is a std::string built with the s suffix, which keeps the length. A plain
    // character pointer would be cut at the first NUL and the case would test nothing.
    std::string script;
    int line, column;
  };
  // The column here is that of the NUL itself, not the one after it as with other unknown
  // characters: in the first case four characters come before it and the error is at column 5.
  const Case cases[] = {
      {"name\0case"s, 1, 5},                // between lexemes
      {"name \0"s, 1, 6},                   // the last byte
      {"\0name"s, 1, 1},                    // the first byte
      {"%%language\n  Name = 'a\0b'"s, 2, 12},  // inside a literal
      {"'ab\\\0'"s, 1, 5},                  // after a backslash in a literal
      {"/* a\n b\0 */ name"s, 2, 3},          // inside a block comment
      {"// a\0\nname"s, 1, 5},                // inside a line comment
      {"#define A 1\0 2\nA"s, 1, 12},        // inside a #define text
      {"#include <a\0b>"s, 1, 12},             // inside an #include name
      {"#ifdef UNDEFINED\n name \0\n#endif"s, 2, 7},  // in a skipped branch
  };
  // PrintToString writes the script with its NUL escaped, so a failure message stays readable.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.script), At(c.line, c.column, kNul)) << ::testing::PrintToString(c.script);
  // A script without one still ends at its end.
  EXPECT_EQ(Lex("name 'abc"), (V{"name", "'abc'"}));
}

TEST(KivCompiler, AByteOrderMarkAtTheStartIsSkipped) {
  EXPECT_EQ(Lex("\xEF\xBB\xBFname case"), (V{"name", "case"}));
  // A script of nothing but the mark counts as empty and gives no token.
  EXPECT_EQ(Lex("\xEF\xBB\xBF"), V{});
  // Positions count from the text after the mark.
  EXPECT_EQ(ErrorOf("\xEF\xBB\xBF@"), At(1, 2, "Unknown character in input stream: #$40"));
  // Elsewhere its bytes are no white space.
  EXPECT_EQ(ErrorOf("name \xEF\xBB\xBF"), At(1, 7, "Unknown character in input stream: #$ef"));
}

TEST(KivCompiler, EscapeSequencesDecodeByTheTable) {
  struct Case {
    const char* raw;
    std::string decoded;
  };
  // Worked values: \x141 is 0x141, whose low byte 0x41 is A. \1011 is octal for 521, whose low
  // byte is 9, a tab. In \18 the 8 is no octal digit, so the escape ends at 1 and the 8 stays as
  // text. Letter escapes accept either case, and \n gives CR while \r gives LF.
  const Case cases[] = {
      {"\\101\\x41\\n", "AA\r"},
      {"\\b\\B", "\x08\x08"},
      {"\\e\\E", "\x1b\x1b"},
      {"\\n\\N", "\r\r"},  // \n is the editor's line end, CR
      {"\\r\\R", "\n\n"},
      {"\\s\\S", "  "},
      {"\\t\\T", "\t\t"},
      {"\\x4a\\X4A", "JJ"},
      {"\\xfF", "\xff"},
      {"\\x141", "A"},  // any number of hex digits, truncated to 8 bits
      {"\\x41g", "Ag"},
      {"a\\xg", "a"},  // no digit: byte 0, which ends the value
      {"\\7", "\x07"},
      {"\\1011", "\t"},  // every following octal digit is taken, truncated to 8 bits
      {"\\777", "\xff"},
      {"\\18",
       "\x01"
       "8"},
      {"ab\\0cd", "ab"},
      {"\\\\", "\\"},
      {"\\q\\Z\\%", "qZ%"},
      {"\\'", "'"},
      {"\\\xE9", "\xE9"},
      {"plain", "plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lex(std::string("'") + c.raw + "'"), V{"'" + c.decoded + "'"}) << c.raw;
}

TEST(KivCompiler, RaiseErrorReportsTheCurrentPositionOneBased) {
  const std::string script = "%%language\n  name = 'x'";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, "");
  EXPECT_EQ(reader.yylex(), kivtkLANGUAGE);
  EXPECT_EQ(reader.yylex(), kivtkNAME);
  EXPECT_EQ(reader.yylex(), kivtkEQUAL);
  EXPECT_EQ(reader.yylex(), kivtkSTRING);
  EXPECT_EQ(reader.LineNo, 1);
  // The second line has been read to its end: two blanks, name, a blank, the equals sign, a blank
  // and the three characters of the literal make twelve.
  EXPECT_EQ(reader.ColumnNo, 12);
  try {
    // RaiseError is expected to throw and not return; the FAIL after it catches the case where
    // control comes back.
    reader.RaiseError("Script syntax error");
    FAIL() << "RaiseError returned";
  } catch (const EKIV_COMP_ERROR& e) {
    EXPECT_STREQ(e.what(), "** ERROR near line 2, Column 13: Script syntax error");
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Column(), 13);
  }
}

TEST(KivCompiler, AMessageWithPercentSignsIsPassedThroughUnchanged) {
  const std::string script = "";
  TCustomMemoryStream s(script.data(), 0);
  TKIV_Compiler reader(s, "");
  try {
    // The text holds sequences that printf would interpret. They must arrive untouched, so
    // RaiseError may not use its message as a format string.
    reader.RaiseError("Duplicate entry in %%word table %d %s");
    FAIL();
  } catch (const EKIV_COMP_ERROR& e) {
    EXPECT_STREQ(e.what(), "** ERROR near line 1, Column 1: Duplicate entry in %%word table %d %s");
  }
}

// A compiler built on the reader, as the language script compiler is: it drives yylex and
// raises its own errors through RaiseError.
class SumCompiler : public TKIV_Compiler {
 public:
  using TKIV_Compiler::TKIV_Compiler;

  // "name = n + n ..." -> the sum.
  std::int32_t Parse() {
    // Keeps one token of lookahead: token_ holds the token not yet consumed, and Accept and Number
    // both fetch the next one after taking theirs. This first Fetch sets that up, as token_ starts
    // out as kivtkNONE.
    Fetch();
    Accept(kivtkNAME, "Script syntax error");
    Accept(kivtkEQUAL, "'=' expected");
    std::int32_t sum = Number();
    while (token_ == kivtkPLUS) {
      Fetch();
      sum += Number();
    }
    // Without this check, text left over after the sum would be ignored silently.
    if (token_ != kivtkEND) RaiseError("Script syntax error");
    return sum;
  }
  bool HasMacro(const std::string& name) const { return Macros().IsDefined(name); }

 private:
  void Fetch() { token_ = yylex(); }
  void Accept(std::int32_t t, const char* msg) {
    // The token has already been read when its kind is checked, so the error's position lies after
    // the unexpected token, not before it.
    if (token_ != t) RaiseError(msg);
    Fetch();
  }
  std::int32_t Number() {
    if (token_ != kivtkNUMBER) RaiseError("Expression expected");
    // Copied before Fetch, because the next yylex may read another number and overwrite
    // NumberValue.
    const std::int32_t v = NumberValue;
    Fetch();
    return v;
  }
  std::int32_t token_ = kivtkNONE;
};

std::string SumError(const std::string& script) {
  try {
    // The reader is built inside the try block, since construction already handles directives and
    // may itself raise a script error.
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    SumCompiler c(s, "");
    c.Parse();
    return "no error";
  } catch (const EKIV_COMP_ERROR& e) {
    return e.what();
  }
}

TEST(KivCompiler, ADerivedCompilerDrivesTheReaderAndReportsThroughIt) {
  const std::string script = "#define ONE 1\nname = clRed + ONE + 4";
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  SumCompiler c(s, "");
  // True before the first yylex, so a leading #define is processed during construction. The name
  // is also found in another case than it was defined in.
  EXPECT_TRUE(c.HasMacro("one"));
  // clRed stands for 255 and ONE for 1, so the sum is 255 + 1 + 4 = 260.
  EXPECT_EQ(c.Parse(), 260);
  // The macro's text "255" counts three columns after the name's five.
  EXPECT_EQ(SumError("name clRed"), At(1, 14, "'=' expected"));
  EXPECT_EQ(SumError("name =\n   +"), At(2, 5, "Expression expected"));
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// Tokens or the error of a script, as one text.
std::string Outcome(const std::string& script, const std::string& baseDir) {
  // Declared outside the try block so that the tokens read before an error are part of the result;
  // two scripts then compare equal only if they also fail after the same tokens.
  std::string out;
  try {
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    TKIV_Compiler reader(s, baseDir);
    // The bound keeps a reader that does not reach its end token from hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
      const std::int32_t t = reader.yylex();
      if (t == kivtkEND) return out;
      out += testing::Describe(reader, t) + " ";
    }
    return out + "no end token";
  } catch (const EKIV_COMP_ERROR& e) {
    return out + "| " + e.Message();
  }
}

// Expects a script whose line ends are all LF. A CR already in it would be copied as it is and
// could merge with a replaced line end, changing the number of lines.
std::string Replaced(std::string s, const std::string& eol) {
  std::string r;
  for (char c : s) r += c == '\n' ? eol : std::string(1, c);
  return r;
}

// Random scripts built from the pieces the reader treats specially always end (with tokens or a
// script error), and give the same tokens and the same error, at the same line and column,
// whichever line end they are written with.
TEST(KivCompiler, RandomScriptsLexAlikeUnderEveryLineEnd) {
  // None of the pieces holds a real CR, as Replaced requires; "\\n" is a backslash and a letter.
  // LF is listed twice, so about one piece in twenty is a line end, and it can land inside
  // literals, comments and directives.
  const char* pieces[] = {"name", "case", " ",        "\t",      "\n",       "\n",    "'",       "\\",
                          "/",    "*",    "#define ", "#ifdef ", "#ifndef ", "#else", "#endif",  "#include ",
                          "<",    ">",    "A",        "B",       "ver200",   "clRed", "1",       "23",
                          "+",    "(",    ")",        "=",       "x",        "_",     "%%words", "@",
                          "\xA0", "\xE9", "//",       "/*",      "*/",       "\\n",   "\\x4",    "\\101"};
  testing::ScratchDir dir;  // empty: every #include <...> fails the same way
  const unsigned seed = 20261222;
  // The sequence of mt19937 is fixed by the standard, and taking remainders avoids the
  // library-specific distributions, so a seed and round from a failure message lead back to the
  // same script.
  std::mt19937 rng(seed);
  for (int round = 0; round < 2000; ++round) {
    std::string script;
    // Gives 0 to 39 pieces, so the empty script occurs as well.
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) script += pieces[rng() % std::size(pieces)];
    // The LF form is the reference that the CR LF and CR forms of the same script are compared
    // with.
    const std::string lf = Outcome(script, dir.Path());
    ASSERT_EQ(Outcome(Replaced(script, "\r\n"), dir.Path()), lf)
        << "seed " << seed << " round " << round << ": " << script;
    ASSERT_EQ(Outcome(Replaced(script, "\r"), dir.Path()), lf)
        << "seed " << seed << " round " << round << ": " << script;
  }
}

}  // namespace
}  // namespace kiv
