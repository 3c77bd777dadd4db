// `kiv export`: the whole text of a file as HTML, RTF, CR LF text or LF text, to standard output
// or a file that is written only when the command succeeds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/run_command.hpp"
#include "support/temp_file.hpp"

namespace {

using kivtest::RunKiv;
using kivtest::TempFile;

// The HTML without its date line, which says today's date.
std::string WithoutDate(const std::string& html) {
  const std::size_t at = html.find("<META NAME=\"Date\"");
  if (at == std::string::npos) return html;
  // Cuts from the start of the tag to just past the next CR LF; the 2 covers both of its bytes.
  // The lines before and after then join without a gap.
  return html.substr(0, at) + html.substr(html.find("\r\n", at) + 2);
}

TEST(KivExport, TheComponentsHtmlIsFormatHtml) {
  // The last byte, 0xE9, begins a UTF-8 sequence that never goes on, so the file is not valid
  // UTF-8 and is read byte by byte. 0xE9 is 233, hence &#233; below, and the tab comes out as
  // &nbsp;.
  TempFile in(".txt", "a<b & c\n\tx\xe9");
  const auto r = RunKiv("export --format html " + in.Arg());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WithoutDate(r.out),
            "<HTML><HEAD>\r\n"
            "<META NAME=\"Generator\" CONTENT=\"TCustomKiv - kiv@localhost\">\r\n"
            "<TITLE>" +
                in.Path() +
                "</TITLE>\r\n"
                "</HEAD>\r\n"
                "<BODY TEXT=\"#000000\" BGCOLOR=\"#ffffff\">\r\n"
                "<PRE><FONT FACE=\"Courier New\">\r\n"
                "a&lt;b &amp; c\r\n"
                "&nbsp;x&#233;\r\n"
                "</PRE></FONT></BODY></HTML>\r\n");
}

TEST(KivExport, AUtf8FileIsExportedAsUtf8) {
  // Valid UTF-8 is read as UTF-8: the page says so and holds the characters as they are; RTF
  // writes them as Unicode words; the text forms keep the bytes.
  TempFile in(".txt", "caf\xC3\xA9 \xE2\x82\xAC\n");
  const auto html = RunKiv("export --format html " + in.Arg());
  EXPECT_EQ(html.status, 0);
  EXPECT_NE(html.out.find("charset=utf-8"), std::string::npos);
  EXPECT_NE(html.out.find("caf\xC3\xA9 \xE2\x82\xAC\r\n</PRE>"), std::string::npos) << html.out;
  const auto rtf = RunKiv("export --format rtf " + in.Arg());
  // RTF takes the code points in decimal: 0xE9 is 233 and 0x20AC is 8364. The '?' after each is
  // what a reader without Unicode shows.
  EXPECT_NE(rtf.out.find("caf\\u233? \\u8364?"), std::string::npos) << rtf.out;
  EXPECT_EQ(RunKiv("export --format lf " + in.Arg()).out, "caf\xC3\xA9 \xE2\x82\xAC\n");
  // Only the line end differs from the lf form; the bytes of the characters are the same in both.
  EXPECT_EQ(RunKiv("export --format text " + in.Arg()).out, "caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

TEST(KivExport, TextLfAndRtfForms) {
  // One text with all three line ends, CR LF, LF and CR, each of which must count as one break.
  // The last line has none, and the brace has a meaning in RTF.
  TempFile in(".txt", "one\r\ntwo\nthree\rfour{");
  struct Case {
    const char* format;
    std::string expected;
  };
  // Each form writes its own line end whatever the input had. text and lf add none after the last
  // line, while RTF closes it with CR LF and escapes the brace.
  const Case cases[] = {
      {"text", "one\r\ntwo\r\nthree\r\nfour{"},
      {"lf", "one\ntwo\nthree\nfour{"},
      {"rtf",
       "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
       "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\r\n"
       "{\\f1\\fs20\\cf0\\cb1 one\\line \r\ntwo\\line \r\nthree\\line \r\nfour\\{\r\n}}"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv("export " + in.Arg() + " --format " + c.format);
    EXPECT_EQ(r.status, 0) << c.format;
    EXPECT_EQ(r.out, c.expected) << c.format;
  }
}

TEST(KivExport, HighlighterColoursTheHtml) {
  TempFile plain(".txt", "[section]\nkey=value\n");
  const auto none = RunKiv("export --format=html " + plain.Arg());
  EXPECT_EQ(none.status, 0);
  // A .txt file gets no language by default, so there is nothing to colour. This is the base for
  // the two coloured runs.
  EXPECT_EQ(none.out.find("<FONT COLOR="), std::string::npos);
  const auto named = RunKiv("export --format html " + plain.Arg() + " --lang ini");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("<FONT COLOR="), std::string::npos);
  // The bundled language for the file's extension is the default.
  TempFile ini(".ini", "[section]\nkey=value\n");
  const auto byExtension = RunKiv("export --format html " + ini.Arg());
  EXPECT_EQ(byExtension.status, 0);
  // Compared from <BODY on, because the title above it holds the path and the two files have
  // different ones.
  EXPECT_EQ(WithoutDate(byExtension.out).substr(WithoutDate(byExtension.out).find("<BODY")),
            WithoutDate(named.out).substr(WithoutDate(named.out).find("<BODY")));
}

TEST(KivExport, OutputFileGetsTheResultAndStdoutNothing) {
  TempFile in(".txt", "x\ny");
  TempFile out(".out", "old contents");
  const auto r = RunKiv("export " + in.Arg() + " --format lf -o " + out.Arg());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The new text has 3 bytes and the old one 12, so leftovers of the old contents would show here.
  EXPECT_EQ(out.Read(), "x\ny");
}

struct ErrorCase {
  std::string args;
  int status;
  std::string err;  // the whole of the one error line
};

TEST(KivExport, ErrorsPrintOneLineAndLeaveTheOutputAlone) {
  TempFile in(".txt", "text");
  TempFile badScript(".kvs", "%%language\n\n  Anchor = (1 + 2\n");
  // Gives a path without a file, for the case of an input that cannot be opened.
  TempFile missing(".txt", "", false);
  TempFile out(".out", "untouched");
  const std::string folder = P_tmpdir;
  // Status 1 is for input that cannot be read or compiled, 2 for a wrong command line; only the
  // messages for 2 point to the help.
  const ErrorCase cases[] = {
      {missing.Arg(), 1, "kiv: export: " + missing.Path() + ": No such file or directory"},
      {"'" + folder + "'", 1, "kiv: export: " + folder + ": Is a directory"},
      {in.Arg() + " --format doc", 2, "kiv: export: unknown format 'doc' (see kiv export --help)"},
      {in.Arg() + " --script " + badScript.Arg(), 1,
       "kiv: export: " + badScript.Path() + ": ** ERROR near line 4, Column 1: Expression expected"},
      {in.Arg() + " extra", 2, "kiv: export: several FILEs need -d OUTDIR (see kiv export --help)"},
      {in.Arg() + " --format", 2,
       "kiv: export: option '--format' needs a value (FORMAT) (see kiv export --help)"},
      {in.Arg() + " --colour", 2, "kiv: export: unknown option '--colour' (see kiv export --help)"},
      {in.Arg() + " --fragment --format rtf", 2,
       "kiv: export: --fragment is for --format html5 (see kiv export --help)"},
      {in.Arg() + " --colors 8 --format ansi", 2,
       "kiv: export: unknown colour depth '8' (24bit, 256 or 16) (see kiv export --help)"},
      {in.Arg() + " -j 2", 2, "kiv: export: -j is for a batch (-d OUTDIR) (see kiv export --help)"},
  };
  for (const ErrorCase& c : cases) {
    // -o comes first so that c.args ends the command line. The case ending in '--format' depends
    // on this: anything after it would be taken as its value.
    const auto r = RunKiv("export -o " + out.Arg() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.err + "\n") << c.args;
    // The file is shared by all cases, so a case that wrote to it would also fail the ones after
    // it.
    EXPECT_EQ(out.Read(), "untouched") << c.args;
  }
}

}  // namespace
