// `kiv check`: the language name on success, the compiler's message on failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/run_command.hpp"

namespace {

using kivtest::RunKiv;

// A script file in the temporary directory, removed again afterwards.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& text) {
    // The process id keeps test programs that run at the same time apart, and the counter keeps
    // the scripts of one process apart; PlainErrorsWithoutAPosition has three alive at once.
    static int counter = 0;
    path_ = std::string(P_tmpdir) + "/kiv_check_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter++) + ".kvs";
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // kiv opens it. Binary mode keeps the line ends as given, on which the line and column numbers
    // rest.
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~ScriptFile() { std::remove(path_.c_str()); }
  std::string Arg() const { return "'" + path_ + "'"; }
  // The start of an error about the script.
  std::string Error() const { return "kiv: check: " + path_ + ": "; }

 private:
  // Kept without quotes, because messages show the bare path; Arg adds the quotes for the shell.
  std::string path_;
};

TEST(KivCheck, ASoundScriptPrintsItsLanguageName) {
  ScriptFile s("%%language Name = 'Tiny Pascal'\n%%tokens 1 __STD_IDENTIFIER\n");
  const auto r = RunKiv("check " + s.Arg());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ok: Tiny Pascal\n");
  EXPECT_EQ(r.err, "");
}

TEST(KivCheck, AScriptWithoutANameReportsTheDefaultName) {
  ScriptFile s("%%map 1 1\n");
  const auto r = RunKiv("check " + s.Arg());
  EXPECT_EQ(r.status, 0);
  // A script that sets no name is still valid, so the status is 0 and a fixed text takes the place
  // of the name.
  EXPECT_EQ(r.out, "ok: <Custom language>\n");
}

TEST(KivCheck, AScriptErrorIsPrintedAsRaised) {
  ScriptFile s("%%language\n\n  Anchor = (1 + 2\n");
  const auto r = RunKiv("check " + s.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, s.Error() + "** ERROR near line 4, Column 1: Expression expected\n");
}

TEST(KivCheck, AMissingParenthesisIsReportedAtItsPlace) {
  ScriptFile s("%%language\nName = 'x'\nEditableStyles ('a', 1 'b'\n");
  const auto r = RunKiv("check " + s.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, s.Error() + "** ERROR near line 3, Column 27: ')' expected\n");
}

TEST(KivCheck, PlainErrorsWithoutAPositionArePrintedTheSameWay) {
  // 300 lies above 255, the top of the range. This message and the two below carry the file name
  // but no line or column.
  ScriptFile range("%%map 1 300\n");
  auto r = RunKiv("check " + range.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, range.Error() + "Range error, value outwith 0 .. 255\n");
  // Token value 4 appears in both groups, and a value may be given only once.
  ScriptFile context("%%language ContextStates = (4 [1]), (4 [2])\n");
  r = RunKiv("check " + context.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, context.Error() + "Token value 4 re-specified in ContextState\n");
  // The range runs backwards, from z down to a.
  ScriptFile group("%%words 'if' 'z-a' 1\n");
  r = RunKiv("check " + group.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, group.Error() + "Characters not in correct order for range specifier\n");
}

TEST(KivCheck, AnEmptyScriptIsASyntaxError) {
  ScriptFile s("");
  const auto r = RunKiv("check " + s.Arg());
  EXPECT_EQ(r.status, 1);
  // Even with no text at all the error has a position, the first line and column.
  EXPECT_EQ(r.err, s.Error() + "** ERROR near line 1, Column 1: Script syntax error\n");
}

TEST(KivCheck, AMissingFileFails) {
  const auto r = RunKiv("check /nonexistent/dir/none.kvs");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kiv: check: /nonexistent/dir/none.kvs: No such file or directory\n");
}

TEST(KivCheck, NeedsExactlyOneScript) {
  auto r = RunKiv("check");
  // Status 2 marks a wrong command line; a script that is bad or cannot be opened gives 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kiv: check: a SCRIPT (or --script, --parser or --lang) is needed (see kiv check --help)\n");
  r = RunKiv("check a b");
  EXPECT_EQ(r.status, 2);
  // The first argument is taken as the script, so the message names the second. Neither file
  // exists, which shows that arguments are checked before a file is opened.
  EXPECT_EQ(r.err, "kiv: check: unexpected argument 'b' (see kiv check --help)\n");
}

TEST(KivCheck, IsListedInTheHelp) {
  const auto r = RunKiv("--help");
  EXPECT_NE(r.out.find("check (SCRIPT | --script S | --parser FILE | --lang NAME)"), std::string::npos);
}

}  // namespace
