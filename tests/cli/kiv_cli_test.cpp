// The command line's own behaviour: version, help, unknown commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include "kiv_version.hpp"
#include "support/run_command.hpp"

namespace {

using kivtest::RunKiv;

TEST(KivCli, VersionPrintsTheVersion) {
  const auto r = RunKiv("--version");
  EXPECT_EQ(r.status, 0);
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
  EXPECT_NE(RunKiv("").status, 0);
}

TEST(KivCli, DemoShowsNormalisedLines) {
  const auto r = RunKiv("demo");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("stored:     4 lines"), std::string::npos) << r.out;
}

}  // namespace
