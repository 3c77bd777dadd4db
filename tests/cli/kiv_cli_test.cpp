// The command line's own behaviour: version, help for every command, the man page and the bash
// completion made from the same texts, unknown commands and options, and installing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kiv_version.hpp"
#include "support/run_command.hpp"
#include "support/temp_dir.hpp"

namespace {

using kivtest::KivCommand;
using kivtest::RunKiv;
using kivtest::RunShell;
using kivtest::TempDir;

// The help, overview and man page tests loop over these names, so a command left out here is not
// covered by them. Each name has to work both after `kiv help` and in front of `--help` and `-h`.
const std::vector<std::string> kCommands = {"cat",    "check",     "compile", "completion", "demo",
                                            "export", "languages", "play",    "tokens"};

TEST(KivCli, VersionPrintsTheVersion) {
  const auto r = RunKiv("--version");
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so a banner or a second line would fail too.
  EXPECT_EQ(r.out, std::string("kiv ") + KIV_VERSION + "\n");
}

TEST(KivCli, HelpListsCommands) {
  const auto r = RunKiv("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: kiv COMMAND"), std::string::npos);
  EXPECT_NE(r.out.find("demo"), std::string::npos);
}

TEST(KivCli, UnknownCommandFailsWithOneLine) {
  const auto r = RunKiv("frobnicate");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kiv: unknown command 'frobnicate' (see kiv --help)\n");
  // An empty command line has to fail as well, but neither its exact status nor its message is
  // fixed here.
  EXPECT_NE(RunKiv("").status, 0);
}

TEST(KivCli, DemoShowsNormalisedLines) {
  const auto r = RunKiv("demo");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("stored:     4 lines"), std::string::npos) << r.out;
}

TEST(KivCli, EveryCommandHasHelpWithUsageOptionsExampleAndExitStatus) {
  // The three ways to ask for help have to give the same bytes, so the checks on the text below
  // need only one of them.
  for (const std::string& c : kCommands) {
    const auto byHelp = RunKiv("help " + c);
    const auto byOption = RunKiv(c + " --help");
    const auto byShort = RunKiv(c + " -h");
    EXPECT_EQ(byHelp.status, 0) << c;
    EXPECT_EQ(byOption.status, 0) << c;
    EXPECT_EQ(byOption.out, byHelp.out) << c;
    EXPECT_EQ(byShort.out, byHelp.out) << c;
    // rfind with position 0 can match only at the start, which makes this a test of the first
    // words.
    EXPECT_EQ(byHelp.out.rfind("usage: kiv " + c, 0), 0u) << byHelp.out;
    EXPECT_NE(byHelp.out.find("exit status: 0 done; 1 failed"), std::string::npos) << c;
    if (c == "play") continue;  // its own usage line only, until it lists its options
    EXPECT_NE(byHelp.out.find("\noptions:\n"), std::string::npos) << c;
    EXPECT_NE(byHelp.out.find("  -h, --help"), std::string::npos) << c;
    EXPECT_NE(byHelp.out.find("\nexamples:\n  kiv " + c), std::string::npos) << c;
  }
  const auto r = RunKiv("help frobnicate");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kiv: help: unknown command 'frobnicate' (see kiv --help)\n");
}

TEST(KivCli, TheOverviewDocumentsTheExitStatuses) {
  const auto r = RunKiv("help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, RunKiv("--help").out);
  EXPECT_NE(r.out.find("exit status: 0 done; 1 failed"), std::string::npos);
  // The overview is wrapped, so a phrase may be split over two lines. Joining turns "command\n
  // line" into "command line". Each replacement removes one newline, so the loop ends although it
  // searches again from the same place.
  std::string oneLine = r.out;
  for (std::size_t at = oneLine.find("\n  "); at != std::string::npos; at = oneLine.find("\n  ", at))
    oneLine.replace(at, 3, " ");
  EXPECT_NE(oneLine.find("2 the command line is wrong"), std::string::npos) << r.out;
  // This looks in the text as printed, since joining has removed the line starts that mark a
  // command's entry.
  for (const std::string& c : kCommands) EXPECT_NE(r.out.find("\n  " + c), std::string::npos) << c;
}

TEST(KivCli, TheManPageIsMadeFromTheHelpTexts) {
  const auto r = RunKiv("help --man");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(".TH KIV 1 \"\" \"kiv " KIV_VERSION "\"", 0), 0u) << r.out.substr(0, 80);
  for (const std::string& c : kCommands)
    EXPECT_NE(r.out.find(".SS \"kiv " + c + "\""), std::string::npos) << c;
  for (const char* section :
       {".SH SYNOPSIS", ".SH DESCRIPTION", ".SH COMMANDS", ".SH EXIT STATUS", ".SH ENVIRONMENT"})
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
  // The page has to hold `\-o, \-\-output`: in roff `\-` is a minus sign, while a bare hyphen may
  // be rendered as another character. The backslashes are doubled for C++ only.
  EXPECT_NE(r.out.find(".B \\-o, \\-\\-output FILE"), std::string::npos);
  // The page groff renders without a warning; the build's kiv.1 is this page.
  TempDir dir;
  TempDir::Write(dir / "kiv.1", r.out);
  if (RunShell("command -v groff").status == 0) {
    // -ww turns on every warning and -z drops the rendered page. groff can warn and still exit
    // with 0, so its error output has to be empty too.
    const auto lint = RunShell("groff -man -ww -z " + dir / "kiv.1");
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.err, "");
  }
  // This reads a file from the build folder, so the man page must have been built before the test
  // runs, from the same help texts as the program.
  EXPECT_EQ(TempDir::Read(std::string(KIV_BUILD_DIR) + "/apps/kiv/kiv.1"), r.out);
}

TEST(KivCli, TheBashCompletionCompletesCommandsOptionsAndValues) {
  TempDir dir;
  const auto script = RunKiv("completion bash");
  ASSERT_EQ(script.status, 0);
  TempDir::Write(dir / "kiv.bash", script.out);
  EXPECT_EQ(TempDir::Read(std::string(KIV_BUILD_DIR) + "/apps/kiv/kiv.bash"), script.out);
  // Plays the part of bash at a Tab press: the last word is the one being completed, so "kiv exp"
  // gives COMP_CWORD 1. The candidates come back joined by spaces. The single quotes keep the
  // outer shell from expanding the variables, so the words must not contain one.
  auto complete = [&](const std::string& words) {
    const auto r = RunShell("bash -c 'source " + dir / "kiv.bash" + "; COMP_WORDS=(" + words +
                            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kiv; echo \"${COMPREPLY[*]}\"'");
    return r.out;
  };
  EXPECT_EQ(complete("kiv exp"), "export\n");
  EXPECT_EQ(complete("kiv export --fo"), "--format\n");
  // Both names start with "h", and their order is part of the expected result.
  EXPECT_EQ(complete("kiv export --format h"), "html5 html\n");
  EXPECT_EQ(complete("kiv cat --color a"), "auto always\n");
  EXPECT_EQ(complete("kiv tokens --lang py"), "python\n");
  EXPECT_EQ(complete("kiv export --theme solarized-d"), "solarized-dark\n");
  EXPECT_EQ(complete("kiv help to"), "tokens\n");
  EXPECT_EQ(RunKiv("completion zsh").status, 2);
}

TEST(KivCli, UnknownOptionsAreNamed) {
  struct Case {
    std::string args;
    std::string err;
  };
  // In `-nq` the -n is accepted, so the message names `-q` and not the whole group.
  // `--format=html5` and `--format lf` are two spellings of one option and count as given twice.
  const Case cases[] = {
      {"export --bogus x.c", "kiv: export: unknown option '--bogus' (see kiv export --help)\n"},
      {"cat -q x.c", "kiv: cat: unknown option '-q' (see kiv cat --help)\n"},
      {"export -nq x.c", "kiv: export: unknown option '-q' (see kiv export --help)\n"},
      {"export --format=html5 --format lf x.c",
       "kiv: export: option '--format' given twice (see kiv export --help)\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  // After "--" a name that starts with a hyphen is a file.
  TempDir dir;
  TempDir::Write(dir / "-n.txt", "text");
  // The cd is needed for the argument itself to begin with a hyphen; a full path would begin with
  // a slash and prove nothing.
  const auto r = RunShell("cd " + dir.Path() + " && " + KivCommand() + " export --format lf -- -n.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "text");
}

TEST(KivCli, InstallingPutsTheProgramManPageAndCompletionInPlace) {
  TempDir prefix;
  // This installs from the finished build, and --prefix sends the files to the temporary folder
  // instead of the configured place.
  const auto r = RunShell("'" KIV_CMAKE_COMMAND "' --install '" KIV_BUILD_DIR "' --prefix " + prefix.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Runs the installed copy, not the one in the build folder, to show that it starts from its new
  // place.
  EXPECT_EQ(RunShell(prefix / "bin/kiv --version").out, "kiv " KIV_VERSION "\n");
  EXPECT_EQ(TempDir::Read(prefix / "share/man/man1/kiv.1"), RunKiv("help --man").out);
  // The installed file has no .bash ending because bash-completion finds a script by the name of
  // its command.
  EXPECT_EQ(TempDir::Read(prefix / "share/bash-completion/completions/kiv"), RunKiv("completion bash").out);
}

}  // namespace
