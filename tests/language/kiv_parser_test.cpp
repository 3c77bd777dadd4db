// The script compiler's driver and primitives: resetting, dispatching sections, error positions,
// expressions, sets, compiling from a file, and the scanner's initial state.
#include "language/kiv_parser.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "parser_test_support.hpp"
#include "platform/string_table.hpp"
#include "text/text_store.hpp"

namespace kiv::testing {
namespace {

// Pins the state a parser has before any compile. The start states and the anchor are {0} rather
// than empty, while the bound and table states have no members. The keyword table, state stack and
// compressor must already exist, so they are asserted before being dereferenced.
TEST(KivParser, NewParserIsEmpty) {
  TKivParser p;
  EXPECT_EQ(p.StartStates, TByteSet{0});
  EXPECT_EQ(p.Anchor, TByteSet{0});
  EXPECT_TRUE(p.BoundStates.Empty());
  EXPECT_TRUE(p.TableStates.Empty());
  EXPECT_TRUE(p.NoStateTables);
  EXPECT_FALSE(p.MatchCase);
  EXPECT_FALSE(p.UsesCustomParse);
  EXPECT_EQ(p.ErrorLine, 0);
  EXPECT_EQ(p.ErrorColumn, 0);
  EXPECT_FALSE(p.EditorsUpdated());
  EXPECT_EQ(p.DefaultTable.OccupiedCount(), 0);
  // One slot for each byte value. ContextStates is empty only until a compile succeeds, since
  // success fills the empty sets with the start states.
  for (int v = 0; v < 256; ++v) {
    EXPECT_TRUE(p.ContextStates[v].Empty());
    EXPECT_FALSE(p.Handlers[v]);
    EXPECT_FALSE(p.TokenStates[v]);
    EXPECT_FALSE(p.StateTables[v]);
  }
  ASSERT_TRUE(p.Keywords);
  EXPECT_EQ(p.Keywords->WordList().size(), 0u);
  ASSERT_TRUE(p.StateStack);
  EXPECT_EQ(p.StateStack->RecordCount(), 0);
  ASSERT_TRUE(p.Compressor);
  EXPECT_TRUE(p.Compressor->UseStreams);
  EXPECT_EQ(p.Compressor->Method, 1);
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
}

// The message counts lines and columns from 1, while ErrorLine and ErrorColumn count from 0, so 1,
// 1 in the text goes with 0, 0 in the fields. The reader is gone again after the failure.
TEST(KivParser, EmptyScriptIsASyntaxErrorAtTheStart) {
  TKivParser p;
  EXPECT_EQ(CompileError(p, ""), At(1, 1, "Script syntax error"));
  EXPECT_EQ(p.ErrorLine, 0);
  EXPECT_EQ(p.ErrorColumn, 0);
  EXPECT_FALSE(p.Reader);
  // Comments and blank lines alone are still an empty script; the position is where reading got to.
  EXPECT_EQ(CompileError(p, "// nothing\n\n  "), At(3, 3, "Script syntax error"));
}

// The reported column is the one just past the offending token. In the second script 'x' fills
// columns 11 to 13, so the error is at 14; in the third the stray '=' is at 23 and the error at
// 24.
TEST(KivParser, ATokenThatStartsNoSectionIsASyntaxError) {
  EXPECT_EQ(CompileError("5"), At(1, 2, "Script syntax error"));
  EXPECT_EQ(CompileError("%%map 1 2 'x'"), At(1, 14, "Script syntax error"));
  EXPECT_EQ(CompileError("%%language Name = 'a' ="), At(1, 24, "Script syntax error"));
}

TEST(KivParser, RepeatedSectionHeadsAllApply) {
  TKivParser p;
  CompileText(p, "%%language Name = 'x' %%language Case = __sensitive");
  EXPECT_EQ(p.Settings().LanguageName, "x");
  EXPECT_TRUE(p.MatchCase);
  // Sections come in any order and any number of times.
  CompileText(p, "%%map 1 2 %%language Name = 'y' %%map %%map 3 4 %%language %%language");
  // The empty %%map and %%language heads in the script above are accepted and change nothing: both
  // map pairs and the name survive them.
  EXPECT_EQ(p.Settings().GetMapEntry(1), 2);
  EXPECT_EQ(p.Settings().GetMapEntry(3), 4);
  EXPECT_EQ(p.Settings().LanguageName, "y");
}

TEST(KivParser, EveryCompileStartsFromAResetParser) {
  TKivParser p;
  // Fills one item of each kind that the second compile has to clear: settings, start states,
  // anchor, a word, a handler, a state's token table, an effect and a map entry.
  CompileText(p,
              "%%language Name = 'first' Case = 1 StartState = 4 Anchor = 9\n"
              "%%words 'begin' '[^a-z]' 3\n%%handlers 3 '[a-z]'\n%%tokens InState 2 ( 1 'x' 'y' 'z' 1 )\n"
              "%%effects 1 [] 0 0\n%%map 3 1\n");
  // Shows that the first script took effect; without this the checks after the second compile
  // could pass on a parser that was never filled.
  EXPECT_TRUE(p.MatchCase);
  ASSERT_FALSE(p.NoStateTables);
  CompileText(p, "%%map 5 6");
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
  EXPECT_FALSE(p.MatchCase);
  EXPECT_EQ(p.StartStates, TByteSet{0});
  EXPECT_EQ(p.Anchor, TByteSet{0});
  EXPECT_TRUE(p.NoStateTables);
  EXPECT_TRUE(p.TableStates.Empty());
  EXPECT_FALSE(p.StateTables[2]);
  EXPECT_FALSE(p.Handlers[3]);
  EXPECT_FALSE(p.TokenStates[3]);
  EXPECT_EQ(p.Keywords->WordList().size(), 0u);
  EXPECT_EQ(p.Settings().GetMapEntry(3), 0);
  EXPECT_EQ(p.Settings().GetFormatEntry(1).InUse, 0);
  // The only value the second script sets, which shows that it was compiled and not merely that
  // the parser was reset.
  EXPECT_EQ(p.Settings().GetMapEntry(5), 6);
}

TEST(KivParser, ErrorPositionIsKeptAfterFailure) {
  struct Case {
    const char* script;
    int line, column;
    const char* message;
  };
  const Case cases[] = {
      {"%%language\nName 'x'", 2, 9, "'=' expected"},
      {"%%language\n  Name = 12", 2, 12, "String value expected"},
      {"%%language\n Name = foo", 2, 12, "Identifier \"foo\" Unknown"},
      {"%%map\n1\n\n  2 3 x", 4, 8, "Identifier \"x\" Unknown"},
      {"%%map\n1\n\n  2 (3", 4, 7, "Expression expected"},
      {"%%tokens 1 '[a-z]' ? 'x' 0", 1, 21, "Expression expected"},
      {"%%words 'if' 'ab' 1", 1, 18, "Single character specifier expected"},
  };
  for (const auto& c : cases) {
    TKivParser p;
    EXPECT_EQ(CompileError(p, c.script), At(c.line, c.column, c.message)) << c.script;
    // Zero-based: the message's line and column minus one.
    EXPECT_EQ(p.ErrorLine, c.line - 1) << c.script;
    EXPECT_EQ(p.ErrorColumn, c.column - 1) << c.script;
    // The reader lasts only as long as one compile and must be released on the failing path as
    // well.
    EXPECT_FALSE(p.Reader);
  }
}

TEST(KivParser, ErrorPositionOfAPlainErrorIsWhereReadingStopped) {
  TKivParser p;
  EXPECT_EQ(CompileError(p, "%%map\n 300 1"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(p.ErrorLine, 1);
  EXPECT_EQ(p.ErrorColumn, 6);
}

// The position is set on success as well. The last line holds seven characters including its
// trailing blanks, so the reader ends at column 8, or 7 counted from zero.
TEST(KivParser, ErrorPositionAfterSuccessIsTheEnd) {
  TKivParser p;
  CompileText(p, "%%map\n1 2\n  3 4  ");
  EXPECT_EQ(p.ErrorLine, 2);
  EXPECT_EQ(p.ErrorColumn, 7);
  EXPECT_FALSE(p.Reader);
}

TEST(KivParser, ErrorInALeadingDirectiveSetsThePosition) {
  TKivParser p;
  EXPECT_EQ(CompileError(p, "\n #define\n"), At(3, 1, "Macro name expected"));
}

// A failing compile is not rolled back. The map entry and the name were applied before the ')' was
// met, and they stay until the next compile resets the parser.
TEST(KivParser, FailedCompileKeepsWhatWasCompiledBefore) {
  TKivParser p;
  EXPECT_NE(CompileError(p, "%%map 1 2 %%language Name = 'half' Case = )"), "no error");
  EXPECT_EQ(p.Settings().GetMapEntry(1), 2);
  EXPECT_EQ(p.Settings().LanguageName, "half");
}

// A single number leaves state 0 among the start states, so StartState = 3 gives {0, 3}. The
// bracketed form sets exactly the listed states, as the ParseInit test below relies on with [1].
TEST(KivParser, SuccessFillsEmptyContextStatesWithTheStartStates) {
  TKivParser p;
  CompileText(p, "%%language StartState = 3");
  for (int v = 0; v < 256; ++v) EXPECT_EQ(p.ContextStates[v], (TByteSet{0, 3})) << v;
  EXPECT_TRUE(p.NoStateTables);
}

// Results wrap modulo 2 to the 32nd and are compared as unsigned values. 0 - 2147483647 - 2 is
// -2147483649, which wraps to 0x7FFFFFFF. Subtraction groups to the left, so 10 - 3 - 2 is 5 and
// not 9.
TEST(KivParser, ExpressionsAreThirtyTwoBitArithmetic) {
  struct Case {
    const char* expr;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"7", 7},
      {"1 + 2", 3},
      {"10 - 3 - 2", 5},  // left to right
      {"(0 - 1)", 0xFFFFFFFFu},
      {"1 or 6", 7},
      {"1 or 2 + 4", 7},
      {"((2)) + (3 - 1)", 4},
      {"clRed + 1", 256},
      {"__OPT_WORDWRAP or __OPT_AUTOINDENT", 3072},
      {"2147483647 + 1", 0x80000000u},
      {"0 - 2147483647 - 2", 0x7FFFFFFFu},
  };
  for (const auto& c : cases) {
    TKivParser p;
    // Options takes the full 32-bit value, whereas a map entry or a set member would be refused
    // above 255.
    CompileText(p, std::string("%%language Options = ") + c.expr);
    EXPECT_EQ(p.Settings().OptionFlags, c.value) << c.expr;
  }
}

// Whatever the grammar was waiting for inside an expression, even a ')', the message is the same.
// The column tells the cases apart: in the last script "name" fills columns 30 to 33, so the error
// is at 34, before the ')' is considered.
TEST(KivParser, AGrammarErrorInsideAnExpressionIsExpressionExpected) {
  struct Case {
    const char* script;
    int column;
  };
  const Case cases[] = {
      {"%%language Options = (1", 24},      // missing ')' at the end
      {"%%language Options = (1 'x'", 28},  // missing ')'
      {"%%language Options = )", 23},       // starts no primary
      {"%%language Options = 1 + ", 26},    // operand missing
      {"%%language Options = 1 + +", 27},
      {"%%language Options = -1", 23},  // a negative literal needs a subtraction
      {"%%language Options = (1 + (2 name)", 34},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompileError(c.script), At(1, c.column, "Expression expected")) << c.script;
}

TEST(KivParser, TheReadersOwnErrorsInsideAnExpressionAreReportedAsThemselves) {
  // A directory that does not exist makes the #include fail and fixes the path quoted in the
  // message.
  const std::string dir = "/nonexistent-kiv-scripts";
  struct Case {
    std::string script;
    int line, column;
    std::string message;
  };
  const Case cases[] = {
      // The token after the expression is read ahead: an error there is not the expression's.
      {"%%language Options = 1\nxyz", 2, 4, "Identifier \"xyz\" Unknown"},
      {"%%language Options = 1\n#include <gone.kvi>", 2, 20,
       "Unable to open #include file <" + dir + "/gone.kvi>"},
      {"%%language Options = (1 + 2)\n@", 2, 2, "Unknown character in input stream: #$40"},
      {"%%language Options = 1 + xyz", 1, 29, "Identifier \"xyz\" Unknown"},
      {"%%language Options = (xyz)", 1, 26, "Identifier \"xyz\" Unknown"},
      {"%%effects 1 [1, xyz] 0 0", 1, 20, "Identifier \"xyz\" Unknown"},
  };
  for (const auto& c : cases) {
    TKivParser p;
    // Script supplies only the directory that #include names are resolved against; the text
    // compiled is the one passed in.
    p.Script = dir + "/main.kvs";
    EXPECT_EQ(CompileError(p, c.script), At(c.line, c.column, c.message)) << c.script;
  }
}

TEST(KivParser, ExpressionsNestToABoundedDepth) {
  // Taken from the parser's own constant, so the columns and message below follow if the limit
  // changes.
  const int limit = TKivParser::kMaxExpressionDepth;
  const std::string deep = std::string(static_cast<std::size_t>(limit), '(') + "7" +
                           std::string(static_cast<std::size_t>(limit), ')');
  TKivParser p;
  CompileText(p, "%%language Options = " + deep);
  EXPECT_EQ(p.Settings().OptionFlags, 7u);
  // One level more is refused at the parenthesis that opens it, and so is a crafted script of
  // 200,000 levels (which would otherwise exhaust the stack).
  const std::string message =
      "Expression nested too deeply (at most " + std::to_string(limit) + " levels of parentheses)";
  // The extra parenthesis stands in column 22, so number limit + 1 is in column 22 + limit and the
  // reported position is one past it. In the %%map script the first parenthesis is in column 9,
  // and the same sum applies.
  EXPECT_EQ(CompileError("%%language Options = (" + deep + ")"), At(1, 22 + limit + 1, message));
  EXPECT_EQ(CompileError("%%map 1 " + std::string(200000, '(')), At(1, 9 + limit + 1, message));
  // Depth is counted per nesting, not per expression: many shallow ones are fine.
  std::string many = "%%map";
  // Two thousand expressions of depth two. A counter that was not lowered when a parenthesis
  // closes would reach 4,000 here.
  for (int i = 0; i < 1000; ++i) many += " ((1)) ((2))";
  TKivParser q;
  CompileText(q, many);
  EXPECT_EQ(q.Settings().GetMapEntry(1), 2);
}

// Commas between members are optional and one may trail before the ']'. Members are whole
// expressions, and repeats collapse: (1 + 1) and 3 - 1 are both 2, so the last case holds just {2,
// 4}.
TEST(KivParser, SetsTakeListsWithOrWithoutCommas) {
  struct Case {
    const char* set;
    TByteSet expected;
  };
  const Case cases[] = {
      {"[1, 2, 5]", TByteSet{1, 2, 5}},
      {"[1 2]", TByteSet{1, 2}},
      {"[]", TByteSet{}},
      {"[0, 255]", TByteSet{0, 255}},
      {"[(1 + 1), 3 - 1, 4,]", TByteSet{2, 4}},
  };
  for (const auto& c : cases) {
    TKivParser p;
    CompileText(p, std::string("%%language BoundStates = ") + c.set);
    EXPECT_EQ(p.BoundStates, c.expected) << c.set;
  }
}

// A comma must follow a member, so in "[1,, 2]" the second comma, in column 29, is taken as a
// missing ']' and reported at 30. Members outside 0 to 255 raise the range error without a
// position, and that includes the negative result of (0 - 1).
TEST(KivParser, SetErrors) {
  EXPECT_EQ(CompileError("%%language BoundStates = [1, 2"), At(1, 31, "']' expected"));
  EXPECT_EQ(CompileError("%%language BoundStates = [1,, 2]"), At(1, 30, "']' expected"));
  EXPECT_EQ(CompileError("%%language BoundStates = [256]"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%language BoundStates = [(0 - 1)]"), "plain: Range error, value outwith 0 .. 255");
}

TEST(KivParser, RangeErrorIsAPlainEKiv) {
  TKivParser p;
  try {
    CompileText(p, "%%map 1 256");
    FAIL() << "no error";
  } catch (const EKIV_COMP_ERROR&) {
    FAIL() << "a range error carries no position";
  } catch (const EKiv& e) {
    EXPECT_EQ(e.Message(), "Range error, value outwith 0 .. 255");
  }
  // Both bounds are inclusive: 0 and 20 pass for the range 0 to 20, and 21 is the first value
  // refused.
  EXPECT_THROW(TKivParser::CheckRange(21, 0, 20), EKiv);
  EXPECT_NO_THROW(TKivParser::CheckRange(20, 0, 20));
  EXPECT_NO_THROW(TKivParser::CheckRange(0, 0, 20));
}

// Texts are compared character for character and in their raw form: a %d is still a placeholder
// here and is filled in only when an error is raised, as in "outwith 0 .. 255".
TEST(KivParser, CompilerMessagesComeFromTheStringTable) {
  const std::pair<int, const char*> texts[] = {
      {SEqualExpected, "'=' expected"},
      {SLParenExpected, "'(' expected"},
      {SRParenExpected, "')' expected"},
      {SCommaExpected, "',' expected"},
      {SLBracketExpected, "'[' expected"},
      {SRBracketExpected, "']' expected"},
      {SStringExpected, "String value expected"},
      {SScriptSyntaxError, "Script syntax error"},
      {SExpressionExpected, "Expression expected"},
      {STooManyEditableStyles, "Too many editable styles"},
      {SValueMustBeByte, "Value must be 0..255"},
      {SDuplicateWord, "Duplicate entry in %%word table"},
      {SSingleSpecifierExpected, "Single character specifier expected"},
      {SMaxFourSpecifiers, "Maximum of 4 character specifier allowed"},
      {SDuplicateHandler, "Duplicate entry in %%handler table"},
      {SAmbiguousStartSet, "Ambigious start set in %%token table"},
      {SRangeError, "Range error, value outwith %d .. %d"},
      {SContextStateRespecified, "Token value %d re-specified in ContextState"},
      {SBadFontStyle, "Bad font style specifier"},
      {SDuplicateEffect, "Duplicate %%effect entry"},
      {SKeySpecRequired, "Key specification required"},
      {SKeyNameBlank, "Key function name cannot be blank"},
  };
  for (const auto& [id, text] : texts) EXPECT_STREQ(LoadStr(id), text) << id;
}

TEST(KivParser, CompileScriptReadsTheFileAndIncludesBesideIt) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kiv_parser_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written before the compile opens them.
    std::ofstream(dir / "main.kvs") << "%%language Name = 'From file'\n#include <colours.inc>\n";
    std::ofstream(dir / "colours.inc") << "%%map 7 3\n";
  }
  TKivParser p;
  p.Script = (dir / "main.kvs").string();
  p.CompileScript();
  EXPECT_EQ(p.Settings().LanguageName, "From file");
  EXPECT_EQ(p.Settings().GetMapEntry(7), 3);
  std::filesystem::remove_all(dir);
}

TEST(KivParser, AnErrorInAnIncludedFilePlacesErrorLineAtTheInclude) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kiv_parser_include_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "styles.inc") << "%%map 7 3\n%%map 8 (4 +\n 5 6) 7\n";
  TKivParser p;
  // The main script is never written to disk; its path only tells the parser where styles.inc is
  // to be found.
  p.Script = (dir / "main.kvs").string();
  const std::string error =
      CompileError(p, "%%language Name = 'x'\n\n   #include <styles.inc>\n%%map 9 9\n");
  EXPECT_EQ(error, At(3, 4,
                      "in #include file " + (dir / "styles.inc").string() +
                          " near line 3, Column 5: Expression expected"));
  EXPECT_EQ(p.ErrorLine, 2);
  EXPECT_EQ(p.ErrorColumn, 3);
  // A plain error (no position of its own) inside the file is placed there too.
  std::ofstream(dir / "range.inc") << "\n%%map 7 300 8 9\n";
  // The text stays the bare range message and does not name the included file, so only ErrorLine
  // and ErrorColumn tell where the #include stands.
  EXPECT_EQ(CompileError(p, "\n#include <range.inc>\n"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(p.ErrorLine, 1);
  EXPECT_EQ(p.ErrorColumn, 0);
  std::filesystem::remove_all(dir);
}

// A missing file and an empty path both return before the parser is reset, so what an earlier
// compile left, here the name, is still there.
TEST(KivParser, CompileScriptWithoutAFileDoesNothing) {
  TKivParser p;
  CompileText(p, "%%language Name = 'kept'");
  p.Script = ScriptPath("no-such-script.kvs");
  EXPECT_NO_THROW(p.CompileScript());
  p.Script.clear();
  EXPECT_NO_THROW(p.CompileScript());
  EXPECT_EQ(p.Settings().LanguageName, "kept");
}

// The error leaves CompileScript with its message unchanged, and the zero-based fields are set as
// they are when compiling from text.
TEST(KivParser, CompileScriptPassesErrorsOn) {
  TKivParser p;
  p.Script = ScriptPath("bad_paren.kvs");
  try {
    p.CompileScript();
    FAIL() << "no error";
  } catch (const EKIV_COMP_ERROR& e) {
    EXPECT_EQ(e.Message(), At(3, 9, "')' expected"));
  }
  EXPECT_EQ(p.ErrorLine, 2);
  EXPECT_EQ(p.ErrorColumn, 8);
}

// Setting the path compiles only when Designing is on and the parser is not being read in. The
// last call passes the path already held and still compiles, so an unchanged name must not be
// skipped.
TEST(KivParser, NamingAScriptCompilesItOnlyWhileDesigning) {
  TKivParser p;
  p.SetScript(ScriptPath("small.kvs"));
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
  p.Designing = true;
  p.SetReading(true);
  p.SetScript(ScriptPath("small.kvs"));
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
  p.SetReading(false);
  p.SetScript(ScriptPath("small.kvs"));
  EXPECT_EQ(p.Settings().LanguageName, "Small");
  EXPECT_EQ(p.GetScript(), ScriptPath("small.kvs"));
}

// Loaded ends the reading state in either case, but compiles the named script only when
// AutoScriptUpdate is set. Designing stays off throughout and is not needed for this.
TEST(KivParser, LoadedRecompilesWhenAskedTo) {
  TKivParser p;
  p.Script = ScriptPath("small.kvs");
  p.SetReading(true);
  p.Loaded();
  EXPECT_FALSE(p.Reading());
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
  p.AutoScriptUpdate = true;
  p.Loaded();
  EXPECT_EQ(p.Settings().LanguageName, "Small");
}

// Without a handler the result is false. With one, its return value and the two output arguments
// reach the caller unchanged. While Designing the handler is not called at all, which is why the
// count stays at 1.
TEST(KivParser, CustomParseNeedsAHandlerAndRunTime) {
  TKivParser p;
  TTextStore store;
  TEdStream stream(&store);
  std::int32_t length = 0, value = 0;
  EXPECT_FALSE(p.CustomParse(4, stream, length, value));
  int calls = 0;
  p.OnCustomParse = [&](TKivParser& sender, std::int32_t id, TEdStream&, std::int32_t& len,
                        std::int32_t& val) {
    EXPECT_EQ(&sender, &p);
    ++calls;
    len = id;
    val = 9;
    return true;
  };
  EXPECT_TRUE(p.CustomParse(4, stream, length, value));
  EXPECT_EQ(length, 4);
  EXPECT_EQ(value, 9);
  p.Designing = true;
  EXPECT_FALSE(p.CustomParse(4, stream, length, value));
  EXPECT_EQ(calls, 1);
}

// Value 5 has its own context states {2, 3}. Value 0 was given none, so it takes the start states
// {1}; state 1 has no table, and the default table is used.
TEST(KivParser, ParseInitTakesTheContextStatesOfTheValue) {
  TKivParser p;
  CompileText(p,
              "%%language StartState = [1] ContextStates = (5 [2, 3])\n"
              "%%tokens InState 3 ( 1 'a' 'b' 'c' 0 ) InState 2 ( 1 'a' 'b' 'c' 0 )");
  p.ParseInit(5);
  EXPECT_EQ(p.Keywords->ActiveStates, (TByteSet{2, 3}));
  // The script gives state 3 before state 2, so picking table 2 shows that the number decides and
  // not the order in the script.
  EXPECT_EQ(p.CurrentTable, p.StateTable(2));  // the lowest active state with a table
  p.ParseInit(0);
  EXPECT_EQ(p.Keywords->ActiveStates, TByteSet{1});
  EXPECT_EQ(p.CurrentTable, &p.DefaultTable);
  EXPECT_FALSE(p.InContainer);
  EXPECT_FALSE(p.WasInContainer);
  EXPECT_EQ(p.ContainerEnd, 0);
  EXPECT_EQ(p.StateStack->RecordCount(), 0);
}

}  // namespace
}  // namespace kiv::testing

namespace kiv::testing {
namespace {

// The result is false with or without a hook, so a caller cannot tell from it whether the hook
// ran; the call count shows that.
TEST(KivParser, ModifyPropertiesCallsTheHook) {
  TKivParser p;
  int calls = 0;
  EXPECT_FALSE(p.ModifyProperties());
  p.OnModifyProperties = [&](TCustomKivParser& sender) {
    EXPECT_EQ(&sender, &p);
    ++calls;
  };
  EXPECT_FALSE(p.ModifyProperties());
  EXPECT_EQ(calls, 1);
}

// ScriptChanged follows the same rule as SetScript: the script named in the field is compiled only
// while Designing.
TEST(KivParser, ScriptChangedCompilesWhileDesigning) {
  TKivParser p;
  p.Script = ScriptPath("small.kvs");
  p.ScriptChanged();
  EXPECT_EQ(p.Settings().LanguageName, "<Custom language>");
  p.Designing = true;
  p.ScriptChanged();
  EXPECT_EQ(p.Settings().LanguageName, "Small");
  // Clearing the script compiles nothing.
  CompileText(p, "%%language Name = 'kept'");
  // Designing is still on here, so it is the empty path alone that prevents a compile and keeps
  // the name.
  p.SetScript("");
  EXPECT_EQ(p.Settings().LanguageName, "kept");
}

}  // namespace
}  // namespace kiv::testing
