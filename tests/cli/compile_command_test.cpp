// `kiv compile` and the --script / --parser forms: the stored highlighter file, its errors, and
// the same behaviour from a script and from the highlighter compiled from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_command.hpp"
#include "support/temp_file.hpp"

namespace {

using kivtest::RunKiv;
using kivtest::TempFile;

const char* const kScript =
    "%%language Name = 'Tiny Pascal'\n"
    "%%words 'begin' '[^a-z]' 1\n"
    "%%tokens 2 __STD_IDENTIFIER\n"
    "3 '{' '[^}]' ? '}' _use_\n";

TEST(KivCompile, WritesTheStoredHighlighter) {
  TempFile script(".kvs", kScript);
  TempFile out(".kvp");
  const auto r = RunKiv("compile " + script.Arg() + " -o " + out.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok: Tiny Pascal\n");
  EXPECT_EQ(r.err, "");
  const std::string bytes = out.Read();
  // Asserted before the substr calls, which throw when they start past the end.
  ASSERT_GT(bytes.size(), 10u);
  // The version is stored low byte first: 0x33 is 3 * 16 + 3 = 51, then a zero. The length 2 is
  // given because a plain string would end before that zero.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x33\x00", 2));  // version 51
  EXPECT_EQ(bytes.substr(6, 4), "WRZL");
  // The same script gives the same bytes, also through --script.
  TempFile again(".kvp");
  EXPECT_EQ(RunKiv("compile --script " + script.Arg() + " --output " + again.Arg()).status, 0);
  // Equal bytes mean that nothing in the file may depend on the run, such as a time or the output
  // path.
  EXPECT_EQ(again.Read(), bytes);
}

TEST(KivCompile, CheckBehavesTheSameWithTheScriptAndWithTheCompiledHighlighter) {
  TempFile script(".kvs", kScript);
  TempFile out(".kvp");
  ASSERT_EQ(RunKiv("compile " + script.Arg() + " -o " + out.Arg()).status, 0);
  const auto fromScript = RunKiv("check " + script.Arg());
  const auto fromOption = RunKiv("check --script " + script.Arg());
  const auto fromParser = RunKiv("check --parser " + out.Arg());
  EXPECT_EQ(fromScript.status, 0);
  EXPECT_EQ(fromScript.out, "ok: Tiny Pascal\n");
  // The output names the language and not the file, so the three results can be compared whole
  // although their inputs have different paths.
  for (const auto* r : {&fromOption, &fromParser}) {
    EXPECT_EQ(r->status, fromScript.status);
    EXPECT_EQ(r->out, fromScript.out);
    EXPECT_EQ(r->err, fromScript.err);
  }
}

TEST(KivCompile, AScriptErrorIsPrintedAndNothingIsWritten) {
  TempFile script(".kvs", "%%language\n\n  Anchor = (1 + 2\n");
  TempFile out(".kvp");
  auto r = RunKiv("compile " + script.Arg() + " -o " + out.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "kiv: compile: " + script.Path() + ": ** ERROR near line 4, Column 1: Expression expected\n");
  // The output must not be created before the script has compiled.
  EXPECT_FALSE(out.Exists());
  // An existing output file stays as it was.
  out.Write("old contents");
  r = RunKiv("compile " + script.Arg() + " -o " + out.Arg());
  EXPECT_EQ(r.status, 1);
  // For the same reason an existing output may not be emptied early: a failed compile would
  // otherwise destroy the last good result.
  EXPECT_EQ(out.Read(), "old contents");
  // A script that cannot be opened: the stream's error, naming the file.
  r = RunKiv("compile /nonexistent/dir/none.kvs -o " + out.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: compile: /nonexistent/dir/none.kvs: No such file or directory\n");
  EXPECT_EQ(out.Read(), "old contents");
}

TEST(KivCompile, ADamagedStoredHighlighterIsReportedOnOneLine) {
  TempFile script(".kvs", kScript);
  TempFile good(".kvp");
  ASSERT_EQ(RunKiv("compile " + script.Arg() + " -o " + good.Arg()).status, 0);
  const std::string bytes = good.Read();

  // Four bytes hold the version and stop short of the signature at byte 6, so reading runs out of
  // data.
  TempFile cut(".kvp", bytes.substr(0, 4));
  auto r = RunKiv("check --parser " + cut.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kiv: check: " + cut.Path() + ": Stream read error\n");

  std::string badSignature = bytes;
  // The signature becomes XRZL while all other bytes stay good, so the error can come only from
  // the signature test.
  badSignature[6] = 'X';
  TempFile signature(".kvp", badSignature);
  r = RunKiv("check --parser " + signature.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: check: " + signature.Path() +
                       ": Compressor decompression : input stream contains no valid header !\n");

  std::string badSize = bytes;
  // Adding 1 to the low byte makes the stored size disagree with the data. The cast lets 255 wrap
  // to 0, which still differs from the right value.
  badSize[2] = static_cast<char>(badSize[2] + 1);
  TempFile size(".kvp", badSize);
  r = RunKiv("check --parser " + size.Arg());
  EXPECT_EQ(r.status, 1);
  // rfind with start 0 is a test for a prefix; the rest of the message is left open.
  EXPECT_EQ(r.err.rfind("kiv: check: " + size.Path() + ": Invalid highlighter data: an image of ", 0), 0u)
      << r.err;

  r = RunKiv("check --parser /nonexistent/dir/none.kvp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: check: /nonexistent/dir/none.kvp: No such file or directory\n");
}

TEST(KivCompile, AStoredHighlighterTooOldToReadIsAnError) {
  TempFile script(".kvs", kScript);
  TempFile good(".kvp");
  ASSERT_EQ(RunKiv("compile " + script.Arg() + " -o " + good.Arg()).status, 0);
  std::string bytes = good.Read();
  // Only the low byte is changed and the high one stays 0, so the version reads as 49, below the
  // 51 expected.
  bytes[0] = 49;
  TempFile old(".kvp", bytes);
  const auto r = RunKiv("check --parser " + old.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "kiv: check: " + old.Path() +
                ": DFM file saved by different version of TKivParser. Recompile script to update DFM file. "
                "Expected version was 51 read version was 49\n");
}

TEST(KivCompile, AStoredHighlighterIsWrittenAgainInTheCurrentVersion) {
  TempFile script(".kvs", kScript);
  TempFile good(".kvp");
  ASSERT_EQ(RunKiv("compile " + script.Arg() + " -o " + good.Arg()).status, 0);
  std::string bytes = good.Read();
  bytes[0] = 52;  // read like version 51
  TempFile later(".kvp", bytes);
  TempFile out(".kvp");
  // The stored highlighter is loaded and written out again, with no script involved.
  const auto r = RunKiv("compile --parser " + later.Arg() + " -o " + out.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  // The input says 52 but the output equals the original, so the writer puts in its own version 51
  // and does not copy the one it read.
  EXPECT_EQ(out.Read(), good.Read());
}

TEST(KivCompile, UsageErrors) {
  TempFile script(".kvs", kScript);
  struct Case {
    std::string args;
    std::string err;
  };
  // x.kvp and y.kvp need not exist, since these errors come from the arguments alone. In the check
  // case --parser already names the source, which leaves the script path as one argument too many.
  const Case cases[] = {
      {"compile " + script.Arg(),
       "kiv: compile: an output file (-o FILE) is required (see kiv compile --help)\n"},
      {"compile --script " + script.Arg() + " --parser x.kvp -o y.kvp",
       "kiv: compile: only one of --script, --parser and --lang may be given (see kiv compile --help)\n"},
      {"compile " + script.Arg() + " -o",
       "kiv: compile: option '-o' needs a value (FILE) (see kiv compile --help)\n"},
      {"check --parser", "kiv: check: option '--parser' needs a value (FILE) (see kiv check --help)\n"},
      {"check " + script.Arg() + " --parser x.kvp",
       "kiv: check: unexpected argument '" + script.Path() + "' (see kiv check --help)\n"},
      {"compile " + script.Arg() + " --frobnicate -o y.kvp",
       "kiv: compile: unknown option '--frobnicate' (see kiv compile --help)\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // The whole of standard error is compared, so a second line would fail the test too.
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST(KivCompile, TheOutputMayNotBeTheScript) {
  TempFile script(".kvs", kScript);
  // symlink fails when the name is taken, so this object must supply a path with no file behind
  // it.
  TempFile link(".kvs", "", false);
  ASSERT_EQ(::symlink(script.Path().c_str(), link.Path().c_str()), 0);
  // The link has another path but leads to the same file. A comparison of path texts would let it
  // through, and writing the output would then overwrite the script.
  for (const TempFile* target : {&script, &link}) {
    const auto r = RunKiv("compile " + script.Arg() + " -o " + target->Arg());
    EXPECT_EQ(r.status, 1);
    // The message gives the output as it was typed, so for the link it names the link and not the
    // file behind it.
    EXPECT_EQ(r.err, "kiv: compile: " + target->Path() + ": is the same file as the input '" + script.Path() +
                         "'\n");
    // The refusal has to come before anything is written to the target.
    EXPECT_EQ(script.Read(), kScript);
  }
}

TEST(KivCompile, IsListedInTheHelp) {
  const auto r = RunKiv("--help");
  EXPECT_NE(r.out.find("compile (SCRIPT | --script S | --parser FILE | --lang NAME) -o FILE"),
            std::string::npos);
}

}  // namespace
