// The script reader's preprocessor: #define and macro expansion, the conditionals, #include in
// both forms, recursion, and the positions errors report across expansions and included files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/kiv_compiler.hpp"
#include "language/reader_test_support.hpp"

namespace kiv {
namespace {

using testing::At;
using testing::CurrentDir;
using testing::ErrorOf;
using testing::Lex;
using testing::ScratchDir;
using V = std::vector<std::string>;

// The reader has to treat each of these as one line end. The two-character form comes first and
// must not count as two lines.
const std::string kLineEnds[] = {"\r\n", "\n", "\r"};
// The message names the character by its hexadecimal code; 40 is "@".
const std::string kAt = "Unknown character in input stream: #$40";

// The text of an error inside an included file: the file and the position there.
std::string InFile(const std::string& path, int line, int column, const std::string& msg) {
  // This builds the inner part of the message only. The caller wraps it in At with the place of
  // the script's own #include, so such an error carries two positions.
  return "in #include file " + path + " near line " + std::to_string(line) + ", Column " +
         std::to_string(column) + ": " + msg;
}

// ---- #define and expansion ---------------------------------------------------------------------

TEST(KivCompilerPreprocessor, AMacroIsReplacedByItsText) {
  EXPECT_EQ(Lex("#define A 5\nname A = A+A"), (V{"name", "#5", "=", "#5", "+", "#5"}));
  EXPECT_EQ(Lex("#define Foo 3\nFOO foo"), (V{"#3", "#3"}));  // names ignore case
  EXPECT_EQ(Lex("#define A 1\n#define A 2\nA"), V{"#2"});     // a later definition replaces
  EXPECT_EQ(Lex("#define S 'x y'\nS"), V{"'x y'"});
}

TEST(KivCompilerPreprocessor, ScanningResumesAfterAMacroUseThatEndsInAnotherMacro) {
  // The text of OPTS ends exactly where the inner macro's name ends, so two expansions run out at
  // the same point. The reader has to leave both and go on with the rest of the script line.
  EXPECT_EQ(Lex("#define OPTS __OPT_WORDWRAP\nname OPTS name"), (V{"name", "#1024", "name"}));
  EXPECT_EQ(Lex("#define OPTS __OPT_WORDWRAP or __OPT_AUTOINDENT\noptions = OPTS + 1"),
            (V{"options", "=", "#1024", "or", "#2048", "+", "#1"}));
}

TEST(KivCompilerPreprocessor, ColumnsCountOnThroughAMacrosText) {
  // "name " 5, "OPTS" 4, its text "__OPT_WORDWRAP" 14 and that macro's text "1024" 4, " " 1, "@" 1.
  EXPECT_EQ(ErrorOf("#define OPTS __OPT_WORDWRAP\nname OPTS @"), At(2, 30, kAt));
  EXPECT_EQ(ErrorOf("#define BAD @\nname BAD"), At(2, 10, kAt));
  EXPECT_EQ(ErrorOf("#define BAD unknownword\n  BAD"), At(2, 17, "Identifier \"unknownword\" Unknown"));
  // The line does not change: a macro's text holds no line end.
  EXPECT_EQ(ErrorOf("#define E\nE E E @"), At(2, 8, kAt));
}

TEST(KivCompilerPreprocessor, AMacroWhoseTextIsItsOwnNameIsIgnored) {
  EXPECT_EQ(ErrorOf("#define X x\nX"), At(2, 2, "Identifier \"X\" Unknown"));
  // The blanks around the text are dropped and case is ignored before the text is compared with
  // the name. The error at column 2 shows that X was read once, without an expansion.
  EXPECT_EQ(ErrorOf("#define X   X  \t\nX"), At(2, 2, "Identifier \"X\" Unknown"));
}

TEST(KivCompilerPreprocessor, RecursiveExpansionIsReportedWithTheLowerCasedName) {
  // Reported where the name is read again inside the text.
  EXPECT_EQ(ErrorOf("ver200"), At(1, 13, "Recursive expansion of macro 'ver200'"));
  // The text of the predefined ver200 is its own name, and unlike a #define of that kind it is
  // expanded. The columns are 5 for "name ", 6 for the name and 6 for its text, so the error is at
  // 18.
  EXPECT_EQ(ErrorOf("name VER200"), At(1, 18, "Recursive expansion of macro 'ver200'"));
  EXPECT_EQ(ErrorOf("#define A B\n#define B A\nA"), At(3, 4, "Recursive expansion of macro 'a'"));
  // "loop" takes 4 columns and "1 + LOOP" 8, so the second use ends at 12 and is reported at 13.
  // The 1 and the plus sign are read normally before that.
  EXPECT_EQ(ErrorOf("#define Loop 1 + LOOP\nloop"), At(2, 13, "Recursive expansion of macro 'loop'"));
}

TEST(KivCompilerPreprocessor, LongMacroChainsNeitherRecurseNorLoop) {
  std::string script;
  // Each macro's text is the name of the next, so reading M0 opens 3001 texts one inside another
  // before the number is met.
  const int n = 3000;
  for (int i = 0; i < n; ++i) script += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  EXPECT_EQ(Lex(script + "#define M" + std::to_string(n) + " 5\nM0"), V{"#5"});
  // The columns of every name read on the way: "M0" .. "M999" and "M1000" .. "M3000", and "m0".
  int column = 0;
  for (int i = 0; i <= n; ++i) column += 1 + static_cast<int>(std::to_string(i).size());
  // The last definition now leads back to m0. There are n + 1 definition lines, so the use is on
  // line n + 2; the column adds the 2 characters of "m0" and the usual one past the end.
  EXPECT_EQ(ErrorOf(script + "#define M" + std::to_string(n) + " m0\nM0"),
            At(n + 2, column + 2 + 1, "Recursive expansion of macro 'm0'"));
}

TEST(KivCompilerPreprocessor, TheNameMayFollowOnALaterLine) {
  EXPECT_EQ(Lex("#define\n  A 3\nA"), V{"#3"});
  // Comments and line ends are skipped while the name is looked for. Once the name has been read,
  // a line end closes the definition.
  EXPECT_EQ(Lex("#define /* c */ // d\n A 3\nA"), V{"#3"});
}

TEST(KivCompilerPreprocessor, DefineWithoutANameIsReported) {
  // Here the column is that of the character found in place of the name, not one past it: "#define
  // " takes 8 columns and the 9 stands in the ninth. Without a further character it is the end of
  // the text.
  EXPECT_EQ(ErrorOf("#define 9"), At(1, 9, "Macro name expected"));
  EXPECT_EQ(ErrorOf("#define"), At(1, 8, "Macro name expected"));
  EXPECT_EQ(ErrorOf("#define\n("), At(2, 1, "Macro name expected"));
  EXPECT_EQ(ErrorOf("#define clRed"), "no error");  // an empty text is allowed
}

TEST(KivCompilerPreprocessor, TheTextEndsAtEveryKindOfLineEnd) {
  for (const std::string& eol : kLineEnds) {
    SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CR LF");
    EXPECT_EQ(Lex("#define A 12" + eol + "A" + eol + "// c" + eol + "name"), (V{"#12", "name"}));
    EXPECT_EQ(Lex("#define E" + eol + "name E name"), (V{"name", "name"}));
    EXPECT_EQ(ErrorOf("#define A 12" + eol + " @"), At(2, 3, kAt));
  }
}

TEST(KivCompilerPreprocessor, CommentsInAMacroTextAreRemovedWhenItIsExpanded) {
  EXPECT_EQ(Lex("#define A 5 // five\nA name"), (V{"#5", "name"}));
  EXPECT_EQ(Lex("#define A 5 /* x */ + 1\nA"), (V{"#5", "+", "#1"}));
  EXPECT_EQ(Lex("#define A 5 /* open\nA name"), (V{"#5", "name"}));  // the comment ends with the text
}

TEST(KivCompilerPreprocessor, ALiteralInAMacroEndsWithTheMacrosText) {
  // The trailing blanks are trimmed from the definition, and the open literal ends where the text does.
  EXPECT_EQ(Lex("#define S 'abc  \t\nS name"), (V{"'abc'", "name"}));
}

TEST(KivCompilerPreprocessor, MacrosInsideATextAreLookedUpWhenItIsExpanded) {
  // B keeps the name "A" as its text and not the value A had at the time. When B is used, A has
  // already been redefined, so the result is 2.
  EXPECT_EQ(Lex("#define A 1\n#define B A\n#define A 2\nB"), V{"#2"});
}

TEST(KivCompilerPreprocessor, AMacroHidesAKeywordOfTheSameName) {
  // The macro lookup comes before the keyword lookup, and it ignores case for such a name as well.
  EXPECT_EQ(Lex("#define name 5\nname NAME"), (V{"#5", "#5"}));
}

TEST(KivCompilerPreprocessor, DirectivesInsideAMacroTextAreCarriedOut) {
  // Expanding A yields no token of its own, but it runs the directive in its text, so B is defined
  // by the time the next word is read.
  EXPECT_EQ(Lex("#define A #define B 7\nA B"), V{"#7"});
  // Redefining the macro whose text is being read is safe.
  EXPECT_EQ(Lex("#define A #define A 9\nA A"), V{"#9"});
}

TEST(KivCompilerPreprocessor, MacrosDoNotReachAnotherCompilation) {
  EXPECT_EQ(Lex("#define ZZ 1\nZZ"), V{"#1"});
  // A second reader starts without the macros of the first, so the name is unknown to it. The
  // column is one past the two letters.
  EXPECT_EQ(ErrorOf("ZZ"), At(1, 3, "Identifier \"ZZ\" Unknown"));
}

TEST(KivCompilerPreprocessor, DirectiveNamesAreCaseSensitiveAndWhole) {
  EXPECT_EQ(ErrorOf("#Define X 1"), At(1, 2, "Unknown character in input stream: #$23"));
  EXPECT_EQ(ErrorOf("#"), At(1, 2, "Unknown character in input stream: #$23"));
  // A word after "#" that is not exactly a directive name is not consumed. The "#" itself, code 23
  // in hexadecimal, becomes the unknown character, and the column is one past it: 6 + 1 = 7.
  EXPECT_EQ(ErrorOf("name #defineX 1"), At(1, 7, "Unknown character in input stream: #$23"));
  EXPECT_EQ(ErrorOf("#123"), At(1, 2, "Unknown character in input stream: #$23"));
  EXPECT_EQ(ErrorOf("#pragma"), At(1, 2, "Unknown character in input stream: #$23"));
  EXPECT_EQ(Lex("name #define A 3\nA"), (V{"name", "#3"}));  // a directive need not start a line
}

// ---- Conditionals ------------------------------------------------------------------------------

TEST(KivCompilerPreprocessor, ConditionalsSelectTheirBranches) {
  struct Case {
    const char* script;
    V tokens;
  };
  // ver200 and clRed are predefined, and UNDEFINED is not. Each script mixes tokens from taken and
  // skipped branches, so the expected list shows which branch was read.
  const Case cases[] = {
      {"#ifdef ver200\nname\n#endif\ncase", {"name", "case"}},
      {"#ifdef UNDEFINED\nname\n#endif\ncase", {"case"}},
      {"#ifndef UNDEFINED\nname\n#else\ncase\n#endif", {"name"}},
      {"#ifdef ver200\nname\n#else\ncase\n#endif", {"name"}},
      {"#ifdef UNDEFINED\nname\n#else\ncase\n#endif", {"case"}},
      {"#ifndef ver200\nname\n#else\ncase\n#endif", {"case"}},
      {"#ifdef ver200\n#ifdef UNDEFINED\nname\n#else\ncase\n#endif\n#endif\ngutter", {"case", "gutter"}},
      {"#ifdef CLRED\nname\n#endif", {"name"}},
      {"#ifdef name\nname\n#endif\ncase", {"case"}},  // a keyword is no macro
      {"#ifdef /* c */\n  ver200\nname\n#endif", {"name"}},
      {"name #ifdef UNDEFINED case #endif gutter", {"name", "gutter"}},
      {"#ifdef UNDEFINED\nname\n#else\ncase\n#else\ngutter\n#endif", {"case"}},  // each #else toggles
      {"#ifdef UNDEFINED\nname", {}},  // a conditional open at the end is not reported
      {"#define D\n#ifdef D\nname\n#endif", {"name"}},
      {"#define D 1\n#ifndef D\nname\n#endif\ncase", {"case"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lex(c.script), c.tokens) << c.script;
}

TEST(KivCompilerPreprocessor, NothingInsideASkippedConditionalProducesTokens) {
  // The inner condition is true by itself, but the region around it is skipped, so neither of its
  // branches is read. Its #endif closes only the inner level; otherwise "options" would come
  // through.
  EXPECT_EQ(
      Lex("#ifdef UNDEFINED\nname\n#ifdef ver200\ncase\n#else\ngutter\n#endif\noptions\n#endif\nanchor"),
      V{"anchor"});
}

TEST(KivCompilerPreprocessor, AConditionalInsideASkippedRegionDoesNotChangeSkipping) {
  // The inner #else must not switch skipping off: it belongs to a conditional that was opened
  // inside the skipped region. Reading resumes after the second #endif.
  EXPECT_EQ(Lex("#ifdef UNDEFINED\n#ifndef ver200\nname\n#else\ncase\n#endif\noptions\n#endif\nanchor"),
            V{"anchor"});
  // Its name is not even read.
  EXPECT_EQ(Lex("#ifdef UNDEFINED\n#ifdef 9\n#endif\n#endif\nname"), V{"name"});
}

TEST(KivCompilerPreprocessor, ASkippedRegionRaisesNoLexicalErrors) {
  // Outside a skipped region "foo" and "@" would be errors, and ver200 would be reported as
  // recursive. Skipped text is searched for directives and not turned into tokens.
  EXPECT_EQ(Lex("#ifdef UNDEFINED\nfoo @ $ 123 'abc ver200 / \xE9\n#endif\nname"), V{"name"});
}

TEST(KivCompilerPreprocessor, AQuoteInASkippedRegionStartsNoLiteral) {
  // If the quote opened a literal, it would swallow the #endif on the same line and the region
  // would stay skipped to the end of the script.
  EXPECT_EQ(Lex("#ifdef UNDEFINED\n'x #endif name"), V{"name"});
}

TEST(KivCompilerPreprocessor, DefinitionsInASkippedRegionTakeNoEffect) {
  EXPECT_EQ(ErrorOf("#ifdef UNDEFINED\n#define A 1\n#endif\nA"), At(4, 2, "Identifier \"A\" Unknown"));
  // Both definitions name the same macro, so the value shows which branch was carried out. Had the
  // skipped one been read too, the later definition would have won and given 2.
  EXPECT_EQ(Lex("#ifdef ver200\n#define A 1\n#else\n#define A 2\n#endif\nA"), V{"#1"});
  EXPECT_EQ(Lex("#ifndef ver200\n#define A 1\n#else\n#define A 2\n#endif\nA"), V{"#2"});
}

TEST(KivCompilerPreprocessor, IncludeInASkippedRegionIsIgnored) {
  // Both directives would be errors if they were read: the first file does not exist, and the
  // second name is not enclosed.
  EXPECT_EQ(Lex("#ifdef UNDEFINED\n#include <missing.inc>\n#include name\n#endif\nname"), V{"name"});
}

TEST(KivCompilerPreprocessor, IfdefWithoutANameIsReported) {
  EXPECT_EQ(ErrorOf("#ifdef 9"), At(1, 8, "Macro name expected after #ifdef"));
  // The message names #ifdef for both directives. The column is that of the character found where
  // the name should be.
  EXPECT_EQ(ErrorOf("#ifndef ("), At(1, 9, "Macro name expected after #ifdef"));
  EXPECT_EQ(ErrorOf("#ifdef"), At(1, 7, "Macro name expected after #ifdef"));
  EXPECT_EQ(ErrorOf("#ifdef\n\n  'x'"), At(3, 3, "Macro name expected after #ifdef"));
}

// The reader's state as a derived compiler sees it.
class StateProbe : public TKIV_Compiler {
 public:
  using TKIV_Compiler::State;
  using TKIV_Compiler::TKIV_Compiler;
};

TEST(KivCompilerPreprocessor, SkippingIsBitTwoOfTheReaderState) {
  TKIV_CompilerStates states;
  states.Include(kivcsSKIPPING);
  EXPECT_EQ(states.Bits, 4);
  // NOEXPAND is bit 0 and SKIPPING bit 2, so together they give 1 + 4 = 5. Excluding SKIPPING
  // leaves the other bit untouched.
  states.Include(kivcsNOEXPAND);
  EXPECT_EQ(states.Bits, 5);
  EXPECT_FALSE(states.Contains(kivcsCONDITIONAL));
  states.Exclude(kivcsSKIPPING);
  EXPECT_EQ(states.Bits, 1);

  const std::string open = "#ifdef UNDEFINED\nname";
  TCustomMemoryStream s1(open.data(), static_cast<std::int64_t>(open.size()));
  // The string, the stream over it and the reader over the stream are locals declared in this
  // order, so they are destroyed in reverse and what is read from outlives its reader.
  StateProbe skipping(s1, "");
  EXPECT_EQ(skipping.State().Bits, 4);  // the leading directive is read on creation
  EXPECT_EQ(skipping.yylex(), kivtkEND);
  // Reaching the end does not close the conditional. The reader reports the end token and remains
  // in the skipping state.
  EXPECT_EQ(skipping.State().Bits, 4);

  const std::string closed = "#ifdef UNDEFINED\nname\n#endif\ncase";
  TCustomMemoryStream s2(closed.data(), static_cast<std::int64_t>(closed.size()));
  StateProbe balanced(s2, "");
  EXPECT_EQ(balanced.yylex(), kivtkCASE);
  // The #endif cleared the skipping bit before "case" was read, and no other bit was left behind.
  EXPECT_EQ(balanced.State().Bits, 0);
}

TEST(KivCompilerPreprocessor, ElseOrEndifWithoutAnOpenConditionalIsReportedAtTheDirective) {
  // Unlike most errors here, this one stands at the start of the directive, on the "#" itself: two
  // blanks before it give column 3.
  EXPECT_EQ(ErrorOf("name\n  #else\ncase"), At(2, 3, "#else without matching #ifdef or #ifndef"));
  EXPECT_EQ(ErrorOf("#endif"), At(1, 1, "#endif without matching #ifdef or #ifndef"));
  EXPECT_EQ(ErrorOf("#ifdef ver200\n#endif\nname #endif"),
            At(3, 6, "#endif without matching #ifdef or #ifndef"));
  // The #endif has closed the only conditional, so the #else finds none open, even though a region
  // was skipped earlier in the same script.
  EXPECT_EQ(ErrorOf("#ifdef UNDEFINED\n#endif\n#else"), At(3, 1, "#else without matching #ifdef or #ifndef"));
}

// ---- #include -----------------------------------------------------------------------------------

TEST(KivCompilerPreprocessor, AngleIncludesAreFoundInTheBaseDirectory) {
  ScratchDir dir;
  dir.Write("common.inc", "name\n");
  EXPECT_EQ(Lex("#include <common.inc>\ncase", dir.Path()), (V{"name", "case"}));
  // No blank is needed before the "<", a base directory with a trailing slash works as well, and
  // reading goes on right after the ">" on the same line.
  EXPECT_EQ(Lex("#include<common.inc>case", dir.Path() + "/"), (V{"name", "case"}));
  EXPECT_EQ(Lex("#include /* which */\n  <common.inc>", dir.Path()), V{"name"});
}

TEST(KivCompilerPreprocessor, QuotedIncludesAreRelativeToTheCurrentDirectory) {
  ScratchDir dir;
  dir.Write("q.inc", "gutter");
  // This makes the scratch directory the working directory, against which quoted names are
  // resolved.
  CurrentDir here(dir.Path());
  // The base directory given here does not exist, so the file can be found only if the quoted form
  // takes no notice of it.
  EXPECT_EQ(Lex("#include \"q.inc\"", "/nonexistent-base"), V{"gutter"});
  EXPECT_EQ(Lex("#include <q.inc>", ""), V{"gutter"});  // no base directory: relative as well
}

TEST(KivCompilerPreprocessor, BackslashesInIncludeNamesAreSeparators) {
  ScratchDir dir;
  dir.Write("sub/inner.inc", "name");
  EXPECT_EQ(Lex("#include <sub\\inner.inc>", dir.Path()), V{"name"});
  CurrentDir here(dir.Path());
  EXPECT_EQ(Lex("#include \"sub\\inner.inc\""), V{"name"});
}

TEST(KivCompilerPreprocessor, AMissingIncludeFileIsReportedWithTheNameTried) {
  ScratchDir dir;
  dir.Write("sub/x.inc", "");
  // The angle form reports the path after joining it to the base directory, while the quoted form
  // below reports the name as written. The column is one past the closing mark: 9 + 13 + 1 = 23.
  EXPECT_EQ(ErrorOf("#include <missing.inc>", dir.Path()),
            At(1, 23, "Unable to open #include file <" + dir.Path() + "/missing.inc>"));
  EXPECT_EQ(ErrorOf("#include \"nope.inc\"", dir.Path()),
            At(1, 20, "Unable to open #include file \"nope.inc\""));
  // "sub" exists but is a directory, made by writing a file below it. It must be refused like a
  // missing file and not read as an empty one.
  EXPECT_EQ(ErrorOf("#include <sub>", dir.Path()),
            At(1, 15, "Unable to open #include file <" + dir.Path() + "/sub>"));
  EXPECT_EQ(ErrorOf("#include \"\""), At(1, 12, "Unable to open #include file \"\""));
}

TEST(KivCompilerPreprocessor, AnIncludeNameMustBeEnclosed) {
  // The column is where the opening mark was expected: "#include " takes 9 characters, so 10.
  EXPECT_EQ(ErrorOf("#include name"), At(1, 10, "#include filename not enclosed in \"...\" or <...>"));
  EXPECT_EQ(ErrorOf("#include"), At(1, 9, "#include filename not enclosed in \"...\" or <...>"));
  EXPECT_EQ(ErrorOf("#include 'a.inc'"), At(1, 10, "#include filename not enclosed in \"...\" or <...>"));
}

TEST(KivCompilerPreprocessor, AnIncludeNameMustEndOnItsLine) {
  for (const std::string& eol : kLineEnds) {
    // The closing mark on the next line does not count. "#include " and "<abc" take 13 columns, so
    // the error stands at 14 on the first line, before the line end.
    EXPECT_EQ(ErrorOf("#include <abc" + eol + "name>"), At(1, 14, "#include filename missing terminating >"));
    EXPECT_EQ(ErrorOf("#include \"abc" + eol + "name\""),
              At(1, 14, "#include filename missing terminating \""));
  }
  EXPECT_EQ(ErrorOf("#include <abc"), At(1, 14, "#include filename missing terminating >"));
}

TEST(KivCompilerPreprocessor, AFileThatIncludesItselfIsARecursion) {
  ScratchDir dir;
  dir.Write("a.inc", "#include <a.inc>\n");
  // A file being read is entered in the recursion check under the name "-file-: " and its path, so
  // it gives the same message as a macro. The inner column is one past the 16 characters of the
  // directive.
  EXPECT_EQ(ErrorOf("#include <a.inc>", dir.Path()),
            At(1, 1, InFile(dir.Path() + "/a.inc", 1, 17,
                            "Recursive expansion of macro '-file-: " + dir.Path() + "/a.inc'")));
}

TEST(KivCompilerPreprocessor, AScriptThatIncludesItsOwnFileStopsAtTheSecondInclusion) {
  ScratchDir dir;
  const std::string script = "name\n#include <main.kiv>\n";
  dir.Write("main.kiv", script);
  EXPECT_EQ(ErrorOf(script, dir.Path()),
            At(2, 1, InFile(dir.Path() + "/main.kiv", 2, 20,
                            "Recursive expansion of macro '-file-: " + dir.Path() + "/main.kiv'")));
}

TEST(KivCompilerPreprocessor, AFileThatIncludesItselfThroughOthersIsARecursion) {
  ScratchDir dir;
  dir.Write("a.inc", "name\n#include <b.inc>\n");
  dir.Write("b.inc", "case\n#include <a.inc>\n");
  // Named by the innermost file, where the recursion is met; placed at the script's #include.
  EXPECT_EQ(ErrorOf("#include <a.inc>", dir.Path()),
            At(1, 1, InFile(dir.Path() + "/b.inc", 2, 17,
                            "Recursive expansion of macro '-file-: " + dir.Path() + "/a.inc'")));
}

TEST(KivCompilerPreprocessor, AFileIsRecognisedWhateverPathNamesIt) {
  ScratchDir dir;
  dir.Write("a.inc", "#include <./a.inc>\n");
  // The paths "a.inc" and "./a.inc" differ as text but lead to one file, and the recursion is
  // recognised by the file. The message still shows the path as it was spelt.
  EXPECT_EQ(ErrorOf("#include <a.inc>", dir.Path()),
            At(1, 1, InFile(dir.Path() + "/a.inc", 1, 19,
                            "Recursive expansion of macro '-file-: " + dir.Path() + "/./a.inc'")));
}

TEST(KivCompilerPreprocessor, AFileMayBeIncludedAgainOnceItHasBeenRead) {
  ScratchDir dir;
  dir.Write("c.inc", "name");
  // The check concerns files that are open at the moment. The first inclusion is finished when the
  // second begins, so this is no recursion.
  EXPECT_EQ(Lex("#include <c.inc>\n#include <c.inc>", dir.Path()), (V{"name", "name"}));
  std::string chain;
  for (int i = 0; i < 40; ++i)
    dir.Write("f" + std::to_string(i) + ".inc", "#include <f" + std::to_string(i + 1) + ".inc> 1");
  dir.Write("f40.inc", "2");
  // The innermost file f40 yields its 2 first. Then the 40 files around it are resumed one after
  // the other behind their #include, and each adds its 1.
  V expected{"#2"};
  for (int i = 0; i < 40; ++i) expected.push_back("#1");
  EXPECT_EQ(Lex("#include <f0.inc>", dir.Path()), expected);
}

TEST(KivCompilerPreprocessor, AnErrorInAnIncludedFileNamesItAndStandsAtTheInclude) {
  ScratchDir dir;
  dir.Write("n.inc", "name\n  @");
  const std::string file = dir.Path() + "/n.inc";
  EXPECT_EQ(ErrorOf("case\n#include <n.inc>", dir.Path()), At(2, 1, InFile(file, 2, 4, kAt)));
  // The outer position follows the place of the #include in the script: "  name " takes 7 columns,
  // so it starts at 8. The position inside the file is the same as before.
  EXPECT_EQ(ErrorOf("case\n  name #include <n.inc>", dir.Path()), At(2, 8, InFile(file, 2, 4, kAt)));
  // Through a second file: the position in the innermost, the #include of the script itself.
  dir.Write("outer.inc", "\n\n#include <n.inc>\n");
  EXPECT_EQ(ErrorOf("\n\n\n #include <outer.inc>", dir.Path()), At(4, 2, InFile(file, 2, 4, kAt)));
  // An included file's own include that cannot be opened.
  dir.Write("bad.inc", "name\n#include <gone.inc>");
  // The file that holds the failing directive is named, not the one that could not be opened; the
  // latter appears in the message text. Inside bad.inc the column is 9 + 10 + 1 = 20.
  EXPECT_EQ(ErrorOf("#include <bad.inc>", dir.Path()),
            At(1, 1, InFile(dir.Path() + "/bad.inc", 2, 20,
                            "Unable to open #include file <" + dir.Path() + "/gone.inc>")));
}

TEST(KivCompilerPreprocessor, TheIncludingFilesPositionComesBackAfterAnInclude) {
  ScratchDir dir;
  // The file ends with several line ends, which would shift the line numbers below if they were
  // added to the script's own count.
  dir.Write("n2.inc", "name\n\n\n");
  // The directive takes 17 columns, the blank 1 and the "@" 1, so counting went on from where the
  // including line was left, and the error is at 20.
  EXPECT_EQ(ErrorOf("#include <n2.inc> @", dir.Path()), At(1, 20, kAt));
  EXPECT_EQ(ErrorOf("#include <n2.inc>\ncase\n @", dir.Path()), At(3, 3, kAt));
}

TEST(KivCompilerPreprocessor, IncludedFilesShareMacrosAndConditionals) {
  ScratchDir dir;
  dir.Write("m.inc", "#define FROM_INC 42\n");
  // This file ends with its conditional still open. Skipping carries on in the including script
  // until an #endif is met there.
  dir.Write("cond.inc", "#ifdef UNDEFINED\n");
  dir.Write("c.inc", "name");
  EXPECT_EQ(Lex("#include <m.inc>\nFROM_INC", dir.Path()), V{"#42"});
  EXPECT_EQ(Lex("#include <cond.inc>\nname\n#endif\ncase", dir.Path()), V{"case"});
  // The directive is in a macro's text, so the file is read in the middle of an expansion.
  // Afterwards the reader returns to the script behind INC and finds "case".
  EXPECT_EQ(Lex("#define INC #include <c.inc>\nINC case", dir.Path()), (V{"name", "case"}));
}

TEST(KivCompilerPreprocessor, AnIncludedFileMayStartWithAByteOrderMarkAndHoldsNoNul) {
  ScratchDir dir;
  dir.Write("bom.inc", "\xEF\xBB\xBFname\n");
  EXPECT_EQ(Lex("#include <bom.inc>\ncase", dir.Path()), (V{"name", "case"}));
  // The length of 10 is given because a string built from the literal alone would stop at the NUL.
  // On the second line the blank, the quote and the "a" take 3 columns, so the NUL is at 4.
  dir.Write("nul.inc", std::string("name\n 'a\0'", 10));
  EXPECT_EQ(ErrorOf("#include <nul.inc>", dir.Path()),
            At(1, 1, InFile(dir.Path() + "/nul.inc", 2, 4, "Unknown character in input stream: #$00")));
  // The end of an included file is no NUL in it.
  dir.Write("end.inc", "name");
  // The literal directly after the directive must be read normally. If the end of the file were
  // taken for a NUL, an error would appear here.
  EXPECT_EQ(Lex("#include <end.inc>'x'", dir.Path()), (V{"name", "'x'"}));
}

TEST(KivCompilerPreprocessor, AnIncludedFileEndsItsOwnLiteralsAndComments) {
  ScratchDir dir;
  dir.Write("crlf.inc", "// c\r\nname // x\r\ncase\r\n");
  // Neither this literal nor the comment in the next file is closed. Both have to end with their
  // file, or they would take in the "name" that follows in the script.
  dir.Write("lit.inc", "'abc");
  dir.Write("com.inc", "/* open");
  EXPECT_EQ(Lex("#include <crlf.inc>\ngutter", dir.Path()), (V{"name", "case", "gutter"}));
  EXPECT_EQ(Lex("#include <lit.inc>\nname", dir.Path()), (V{"'abc'", "name"}));
  EXPECT_EQ(Lex("#include <com.inc>\nname", dir.Path()), V{"name"});
}

}  // namespace
}  // namespace kiv
