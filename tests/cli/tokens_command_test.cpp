// `kiv tokens`: the runs of token values (or style names) a file gets from the editor's
// highlight pipeline, the choice of highlighter, and the errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "language/highlight_test_support.hpp"
#include "language/language_table.hpp"
#include "library/bundled_parsers.hpp"
#include "support/run_command.hpp"
#include "support/temp_file.hpp"

namespace {

using kivtest::RunKiv;
using kivtest::TempFile;

// Checks `kiv tokens`, which prints one line for each run of equal highlighting: start, length,
// and the token value or, with --names, the style name. Most tests write a small file, run the
// command and compare the lines with literal text. Two tests instead highlight the same text in
// the test process, through the helpers in kiv::testing, and expect the command to agree. The last
// tests cover the errors: status 1 for a file or script that cannot be used, 2 for wrong
// arguments.
TEST(KivTokens, PrintsStartLengthAndStyleNameOfEveryRun) {
  TempFile f(".c", "int x = 42; // hi\n");
  const auto r = RunKiv("tokens --names " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The ";" at 10 and the space at 11 share one Plain run, and the line end is a run of its own at
  // 17.
  EXPECT_EQ(r.out,
            "0\t3\tType\n3\t1\tPlain\n4\t1\tIdentifier\n5\t1\tPlain\n6\t1\tOperator\n7\t1\tPlain\n"
            "8\t2\tNumber\n10\t2\tPlain\n12\t5\tComment\n17\t1\tPlain\n");
}

TEST(KivTokens, InUtf8TextNonAsciiLettersBelongToIdentifiers) {
  // A UTF-8 file: an identifier holds its non-ASCII characters and may start with one.
  TempFile utf8(".c", "int caf\xC3\xA9 = \xC3\xA9t\xC3\xA9;\n");
  const auto r = RunKiv("tokens --names " + utf8.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  // Starts and lengths count bytes here: "café" is 4 letters but 5 bytes, so its run is 4 to 8 and
  // the next one starts at 9.
  EXPECT_EQ(r.out,
            "0\t3\tType\n3\t1\tPlain\n4\t5\tIdentifier\n9\t1\tPlain\n10\t1\tOperator\n11\t1\tPlain\n"
            "12\t5\tIdentifier\n17\t2\tPlain\n");
  // Windows-1252 text is scanned as before: a byte from 0x80 on is no letter.
  TempFile cp1252(".c", "int caf\xE9 = 1;\n");
  const auto w = RunKiv("tokens --names " + cp1252.Arg());
  // The identifier stops after "caf", and the byte 0xE9 at 7 begins another run.
  EXPECT_NE(w.out.find("4\t3\tIdentifier\n7\t"), std::string::npos) << w.out;
}

TEST(KivTokens, WithoutNamesTheThirdColumnIsTheTokenValue) {
  TempFile f(".c", "int x = 42; // hi\n");
  kiv::TKivParser c;
  kiv::LoadBundledLanguage("c", c);
  // The text ends in "\r" where the file has "\n", as a line end is a single character here.
  // Values holds one token value for each character, so index 12 below is the first character of
  // the comment.
  const auto h = kiv::testing::Highlight(c, "int x = 42; // hi\r");
  const auto r = RunKiv("tokens " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "0\t3\t" + std::to_string(h.Values[0]));
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "3\t1\t0");
  // The comment: a value of its own, drawn in the comment style.
  EXPECT_NE(r.out.find("\n12\t5\t" + std::to_string(h.Values[12]) + "\n"), std::string::npos) << r.out;
  // Token values are not style numbers: the map entry leads from the value to the style, and the
  // style has the name.
  EXPECT_EQ(kiv::testing::StyleName(c, c.Settings().GetMapEntry(h.Values[12])), "Comment");
}

// Every sample of every bundled language: the runs the editor's pipeline gives are the runs of a
// scan from the start with the same highlighter.
TEST(KivTokens, TheRunsOfEverySampleAreThoseOfAFullScan) {
  namespace fs = std::filesystem;
  int samples = 0;
  for (const kiv::TLanguageInfo& language : kiv::BundledLanguages()) {
    const fs::path dir = fs::path(KIV_SOURCE_DIR) / "tests" / "highlight" / language.Name;
    for (const auto& entry : fs::directory_iterator(dir)) {
      // The .ref files lie beside the samples but are not samples themselves.
      if (entry.path().extension() == ".ref") continue;
      ++samples;
      kiv::TKivParser parser;
      kiv::LoadBundledLanguage(language.Name, parser);
      const auto h = kiv::testing::Highlight(
          parser,
          kiv::testing::ReadSample(std::string(language.Name) + "/" + entry.path().filename().string()));
      std::string expected;
      // Joins neighbours with the same value into one line: the values 1 1 1 0 give "0 3 1" and "3
      // 1 0", with tabs between the numbers. j stops at the first different value and i continues
      // there, so the runs leave no gap.
      for (std::size_t i = 0; i < h.Values.size();) {
        std::size_t j = i;
        while (j < h.Values.size() && h.Values[j] == h.Values[i]) ++j;
        expected +=
            std::to_string(i) + "\t" + std::to_string(j - i) + "\t" + std::to_string(h.Values[i]) + "\n";
        i = j;
      }
      // Run without --lang, so the command also has to choose the language of the folder by
      // itself.
      const auto r = RunKiv("tokens '" + entry.path().string() + "'");
      EXPECT_EQ(r.status, 0) << entry.path() << ": " << r.err;
      // A plain truth check, so that a failure names the sample without printing both complete
      // lists of runs.
      EXPECT_TRUE(r.out == expected) << entry.path() << " gives other runs than a full scan";
    }
  }
  // Keeps the test from passing with few or no samples found.
  EXPECT_GE(samples, 21);
}

TEST(KivTokens, EveryLineEndCountsOneCharacterAndRunsCrossLineEnds) {
  TempFile f(".c", "/* a\r\nb */\r\nx\ny");
  const auto r = RunKiv("tokens --names " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\t9\tComment\n9\t1\tPlain\n10\t1\tIdentifier\n11\t1\tPlain\n12\t1\tIdentifier\n");
}

TEST(KivTokens, AFileNoLanguageChoosesIsPlainText) {
  TempFile f(".txt", "int x;\r\n/* not a comment */\n");
  auto r = RunKiv("tokens " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  // 6 characters, a line end, 19 characters and another line end make 27, all in a single run
  // because nothing is highlighted.
  EXPECT_EQ(r.out, "0\t27\t0\n");
  r = RunKiv("tokens --names " + f.Arg());
  EXPECT_EQ(r.out, "0\t27\tPlain\n");
}

TEST(KivTokens, AnEmptyFilePrintsNothing) {
  TempFile f(".c", "");
  const auto r = RunKiv("tokens " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(KivTokens, LangChoosesTheHighlighterWhateverTheExtension) {
  TempFile f(".txt", "# note\nx = 1\n");
  const auto r = RunKiv("tokens --names --lang python " + f.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("0\t6\tComment\n6\t1\tPlain\n7\t1\tIdentifier\n", 0), 0u) << r.out;
}

// The script maps token 1 to style 3, which it names Word, so the same run prints as 1 or as Word.
// The text is a .c file, yet "12" stays Plain: a given script or stored highlighter takes
// precedence over the file's ending.
TEST(KivTokens, AScriptAndAStoredHighlighterGiveTheirOwnStyles) {
  TempFile script(".kvs",
                  "%%Language\nName = 'Tiny'\nEditableStyles ('Word', 3)\n"
                  "%%Tokens\n1 __STD_IDENTIFIER\n%%Map\n1 3\n");
  TempFile text(".c", "ab 12\n");
  auto r = RunKiv("tokens " + text.Arg() + " --names --script " + script.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\t2\tWord\n2\t4\tPlain\n");
  r = RunKiv("tokens " + text.Arg() + " --script " + script.Arg());
  EXPECT_EQ(r.out, "0\t2\t1\n2\t4\t0\n");

  const std::string stored = std::string(P_tmpdir) + "/kiv_tokens_" + std::to_string(::getpid()) + ".kivp";
  r = RunKiv("compile " + script.Arg() + " -o '" + stored + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunKiv("tokens --names --parser '" + stored + "' " + text.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\t2\tWord\n2\t4\tPlain\n");
  std::remove(stored.c_str());
}

// Token 1 maps to style 7, which has no name in this script, so "#7" is printed instead.
TEST(KivTokens, AStyleWithoutAnEditableNameIsShownByNumber) {
  TempFile script(".kvs", "%%Tokens\n1 __STD_IDENTIFIER\n%%Map\n1 7\n");
  TempFile text(".txt", "ab.");
  const auto r = RunKiv("tokens --names --script " + script.Arg() + " " + text.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\t2\t#7\n2\t1\tPlain\n");
}

TEST(KivTokens, AMissingFileIsAnError) {
  const std::string missing =
      std::string(P_tmpdir) + "/kiv_tokens_missing_" + std::to_string(::getpid()) + ".c";
  const auto r = RunKiv("tokens '" + missing + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kiv: tokens: " + missing + ": No such file or directory\n");
}

TEST(KivTokens, ABadScriptIsReportedAsTheCompilerRaisedIt) {
  TempFile script(".kvs", "%%language\n\n  Anchor = (1 + 2\n");
  TempFile text(".c", "x\n");
  const auto r = RunKiv("tokens " + text.Arg() + " --script " + script.Arg());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "kiv: tokens: " + script.Path() + ": ** ERROR near line 4, Column 1: Expression expected\n");
}

TEST(KivTokens, AnUnknownLanguageIsAnError) {
  TempFile text(".c", "x\n");
  const auto r = RunKiv("tokens --lang cobol " + text.Arg());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kiv: tokens: unknown language 'cobol' (see kiv languages)\n");
}

// The files named in the cases are not created: a wrong command line must be reported with status
// 2 before a missing file could be.
TEST(KivTokens, ArgumentErrorsNameTheProblem) {
  struct Case {
    const char* args;
    const char* problem;
  };
  const Case cases[] = {
      {"tokens a.c b.c", "only one file may be given"},
      {"tokens --colour a.c", "unknown option '--colour'"},
      {"tokens -x a.c", "unknown option '-x'"},
      {"tokens a.c --lang", "option '--lang' needs a value (NAME)"},
      {"tokens a.c --names=yes", "option '--names' takes no value"},
      {"tokens a.c --lang c --script x.kvs", "only one of --script, --parser and --lang may be given"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string("kiv: tokens: ") + c.problem + " (see kiv tokens --help)\n") << c.args;
  }
}

// Standard input has no file name to choose a language by, so --lang is given, here in its "="
// form.
TEST(KivTokens, NamesKeepTheirFormAndStandardInputIsRead) {
  // The same runs from a file and from standard input with --lang.
  TempFile f(".c", "int x; /* c */\n");
  const auto fromFile = RunKiv("tokens --names " + f.Arg());
  const auto fromStdin = RunKiv("tokens --names --lang=c < " + f.Arg());
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, fromFile.out);
  EXPECT_EQ(fromFile.out.substr(0, fromFile.out.find('\n')), "0\t3\tType");
}

}  // namespace
