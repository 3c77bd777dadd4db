// The output formats of `kiv export` and `kiv cat`: HTML5 pages that xmllint accepts, fragments,
// line numbers, the style sheet, terminal colours in three depths, colour choice by terminal,
// NO_COLOR and --color, and standard input with the language from its first line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_command.hpp"
#include "support/temp_dir.hpp"

namespace {

using kivtest::KivCommand;
using kivtest::RunKiv;
using kivtest::RunShell;
using kivtest::TempDir;

std::string Q(const std::string& path) { return "'" + path + "'"; }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What xmllint's HTML parser says about a page: empty when it finds nothing wrong.
std::string XmllintComplaints(const std::string& page) {
  TempDir dir;
  TempDir::Write(dir / "page.html", page);
  const auto r = RunShell("xmllint --html --noout " + Q(dir / "page.html"));
  return r.status == 0 ? r.err : "status " + std::to_string(r.status) + ": " + r.err;
}

const char* const kC =
    "#include <stdio.h>\n"
    "/* a comment\n   over two lines & <tags> */\n"
    "int main(void) {\n\tprintf(\"%d \\\"caf\xc3\xa9\\\"\\n\", 'x' < 2);\n\treturn 0; \x1b\x07\n}\n";

TEST(KivFormats, Html5IsTheDefaultAndAValidPage) {
  if (RunShell("command -v xmllint").status != 0)
    GTEST_FAIL() << "xmllint is missing (scripts/install-deps.sh core)";
  TempDir dir;
  TempDir::Write(dir / "x.c", kC);
  for (const std::string options : {"", "-n", "--line-numbers --lang=cpp", "--format html5 --lang c"}) {
    const auto r = RunKiv("export " + options + " " + Q(dir / "x.c"));
    ASSERT_EQ(r.status, 0) << options << ": " << r.err;
    EXPECT_EQ(r.out.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u) << r.out;
    EXPECT_EQ(Count(r.out, "<pre class=\"kiv\">"), 1u);
    EXPECT_NE(r.out.find("<title>" + dir / "x.c" + "</title>"), std::string::npos);
    EXPECT_NE(r.out.find(".kiv .comment { color: #008000; font-style: italic; }"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("<span class=\"comment\">/* a comment</span>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\t<span class=\"identifier\">printf</span>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("caf\xc3\xa9"), std::string::npos);
    EXPECT_EQ(XmllintComplaints(r.out), "") << options;
    // xmllint lets an open element pass: every span is closed.
    EXPECT_EQ(Count(r.out, "<span "), Count(r.out, "</span>")) << options;
  }
  // The same text gives the same page: nothing in it depends on the date or time.
  EXPECT_EQ(RunKiv("export " + Q(dir / "x.c")).out, RunKiv("export " + Q(dir / "x.c")).out);
}

TEST(KivFormats, EveryBundledSampleMakesAValidPage) {
  if (RunShell("command -v xmllint").status != 0)
    GTEST_FAIL() << "xmllint is missing (scripts/install-deps.sh core)";
  int pages = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KIV_TEST_DATA_DIR) + "/highlight")) {
    if (!entry.is_regular_file() || entry.path().extension() == ".ref" || entry.path().extension() == ".sh")
      continue;
    const auto r = RunKiv("export -n " + Q(entry.path().string()));
    ASSERT_EQ(r.status, 0) << entry.path() << ": " << r.err;
    EXPECT_EQ(XmllintComplaints(r.out), "") << entry.path();
    EXPECT_EQ(Count(r.out, "<span "), Count(r.out, "</span>")) << entry.path();
    ++pages;
  }
  EXPECT_GT(pages, 20);
}

TEST(KivFormats, AFragmentIsThePreBlockAndTheStyleSheetComesApart) {
  TempDir dir;
  TempDir::Write(dir / "x.c", kC);
  const auto fragment = RunKiv("export --fragment " + Q(dir / "x.c"));
  EXPECT_EQ(fragment.status, 0) << fragment.err;
  EXPECT_EQ(fragment.out.rfind("<pre class=\"kiv\">\n<span class=\"preprocessor\">#include", 0), 0u)
      << fragment.out;
  EXPECT_EQ(fragment.out.substr(fragment.out.size() - 7), "</pre>\n");
  EXPECT_EQ(fragment.out.find("<style>"), std::string::npos);
  const auto css = RunKiv("export --format css " + Q(dir / "x.c"));
  EXPECT_EQ(css.status, 0);
  EXPECT_EQ(css.out.rfind(".kiv { color: #000000;", 0), 0u) << css.out;
  const auto page = RunKiv("export " + Q(dir / "x.c"));
  EXPECT_NE(page.out.find(css.out), std::string::npos)
      << "the page's style sheet is the one --format css writes";
}

TEST(KivFormats, LineNumbersAreNotPartOfTheText) {
  TempDir dir;
  TempDir::Write(dir / "x.c", "a\nb\n\nc");
  const auto r = RunKiv("export -n --fragment " + Q(dir / "x.c"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "<pre class=\"kiv\">\n<span class=\"ln\"></span><span class=\"identifier\">a</span>\n"
            "<span class=\"ln\"></span><span class=\"identifier\">b</span>\n<span class=\"ln\"></span>\n"
            "<span class=\"ln\"></span><span class=\"identifier\">c</span></pre>\n");
}

TEST(KivFormats, AnsiInThreeDepths) {
  TempDir dir;
  TempDir::Write(dir / "x.c", "int x;\n");
  struct Case {
    std::string options;
    std::string expected;
  };
  const Case cases[] = {
      {"--format ansi", "\x1b[38;2;0;0;255mint\x1b[0m x;\n"},
      {"--format ansi --colors 256", "\x1b[38;5;21mint\x1b[0m x;\n"},
      {"--format ansi --colors=16", "\x1b[34mint\x1b[0m x;\n"},
      {"--format ansi -n", "\x1b[2m     1\x1b[22m\t\x1b[38;2;0;0;255mint\x1b[0m x;\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv("export " + c.options + " " + Q(dir / "x.c"));
    EXPECT_EQ(r.status, 0) << c.options << ": " << r.err;
    EXPECT_EQ(r.out, c.expected) << c.options;
  }
}

TEST(KivFormats, CatChoosesColourByTerminalNoColorAndColorOption) {
  TempDir dir;
  TempDir::Write(dir / "a.c", "int x;\n");
  TempDir::Write(dir / "b.py", "def f(): pass\n");
  const std::string files = Q(dir / "a.c") + " " + Q(dir / "b.py");
  // Standard output is a pipe here: no colour, the files' own bytes one after the other.
  auto r = RunKiv("cat " + files);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "int x;\ndef f(): pass\n");
  r = RunKiv("cat -n " + files);
  EXPECT_EQ(r.out, "     1\tint x;\n     2\tdef f(): pass\n");
  // Asked for: each file in its own language's colours, 256 colours unless COLORTERM says more.
  r = RunShell("COLORTERM= " + KivCommand() + " cat --color always " + files);
  // (Python's identifiers are plain text's colour: they keep the terminal's.)
  EXPECT_EQ(r.out,
            "\x1b[38;5;21mint\x1b[0m x;\n\x1b[1;38;5;18mdef\x1b[0m f()\x1b[38;5;244m:\x1b[0m "
            "\x1b[1;38;5;18mpass\x1b[0m\n")
      << r.out;
  r = RunShell("COLORTERM=truecolor " + KivCommand() + " cat --color=always " + Q(dir / "a.c"));
  EXPECT_EQ(r.out, "\x1b[38;2;0;0;255mint\x1b[0m x;\n");
  r = RunShell("COLORTERM=truecolor " + KivCommand() + " cat --color always --colors 16 " + Q(dir / "a.c"));
  EXPECT_EQ(r.out, "\x1b[34mint\x1b[0m x;\n");
  // NO_COLOR turns automatic colour off, even on a terminal; --color always still colours.
  const bool haveScript = RunShell("command -v script").status == 0;
  if (haveScript) {
    const std::string onTerminal =
        "script -qec \"" + KivCommand() + " cat " + Q(dir / "a.c") + "\" /dev/null";
    r = RunShell(onTerminal);
    EXPECT_NE(r.out.find("\x1b[38;5;21mint"), std::string::npos) << "a terminal gets colour: " << r.out;
    r = RunShell("NO_COLOR=1 " + onTerminal);
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos) << r.out;
    r = RunShell("TERM=dumb " + onTerminal);
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos) << r.out;
  }
  r = RunShell("NO_COLOR=1 " + KivCommand() + " cat --color always " + Q(dir / "a.c"));
  EXPECT_NE(r.out.find("\x1b["), std::string::npos);
  r = RunKiv("cat --color sometimes " + Q(dir / "a.c"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kiv: cat: --color takes auto, always or never, not 'sometimes' (see kiv cat --help)\n");
}

TEST(KivFormats, CatReportsAFileItCannotReadAndPrintsTheOthers) {
  TempDir dir;
  TempDir::Write(dir / "a.c", "int x;\n");
  const auto r = RunKiv("cat " + Q(dir / "missing.c") + " " + Q(dir / "a.c") + " " + Q(dir.Path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "int x;\n");
  EXPECT_EQ(r.err, "kiv: cat: " + dir / "missing.c" + ": No such file or directory\nkiv: cat: " + dir.Path() +
                       ": Is a directory\n");
}

TEST(KivFormats, StandardInputIsReadAndItsFirstLineNamesTheLanguage) {
  TempDir dir;
  TempDir::Write(dir / "script", "#!/usr/bin/env python3\ndef f(): pass\n");
  TempDir::Write(dir / "plain", "def f(): pass\n");
  TempDir::Write(dir / "modeline", "-- vim: set ft=sql:\nSELECT 1;\n");
  struct Case {
    std::string args;
    std::string run;  // the run of "def" on the second line
  };
  const Case cases[] = {
      {"tokens --names < " + Q(dir / "script"), "23\t3\tKeyword"},  // Python by its #! line
      {"tokens --names - < " + Q(dir / "script"), "23\t3\tKeyword"},
      {"tokens --names " + Q(dir / "script"), "23\t3\tKeyword"},  // a file without an ending too
      {"tokens --names < " + Q(dir / "plain"), "0\t14\tPlain"},   // nothing names a language
      {"tokens --names --lang python < " + Q(dir / "plain"), "0\t3\tKeyword"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv(c.args);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_NE(r.out.find(c.run), std::string::npos) << c.args << "\n" << r.out;
  }
  // A modeline chooses SQL; the page of standard input is titled after it.
  const auto sql = RunKiv("export < " + Q(dir / "modeline"));
  EXPECT_EQ(sql.status, 0) << sql.err;
  EXPECT_NE(sql.out.find("<title>standard input</title>"), std::string::npos);
  EXPECT_NE(sql.out.find("class=\"keyword\">SELECT</span>"), std::string::npos) << sql.out;
  // Standard input goes through kiv unchanged but for its line ends.
  const auto same = RunShell("printf 'a\\r\\nb' | " + KivCommand() + " export --format lf -o -");
  EXPECT_EQ(same.out, "a\nb");
}

}  // namespace
