// `kiv detect FILE...`: each file's language and what chose it, tab-separated.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.hpp"

namespace {

using kivtest::RunKiv;

// Writes five small files that each carry one kind of clue, or none, and runs kiv detect on all of
// them at once. The output is compared whole, so the lines must come in the order of the
// arguments. A file that cannot be opened and a call without files follow, with statuses 1 and 2.
TEST(KivDetect, PrintsTheLanguageAndWhatChoseItForEachFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kiv-detect-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    // The unnamed stream closes here, so the text is on disk before the command runs.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string script = write("run", "#!/usr/bin/env python3\nprint(1)\n");
  const std::string header = write("x.h", "namespace n { class C; }\n");
  const std::string moded = write("conf", "# vim: ft=yaml\na: 1\n");
  const std::string plain = write("notes", "nothing here\n");
  const std::string make = write("Makefile", "all:\n");
  const auto r = RunKiv("detect " + script + " " + header + " " + moded + " " + plain + " " + make);
  EXPECT_EQ(r.status, 0) << r.err;
  // A file without a clue gets '-' and 'none' and does not count as a failure: the status is still
  // 0.
  EXPECT_EQ(r.out, script + "\tpython\tshebang\n" + header + "\tcpp\tcontent\n" + moded + "\tyaml\tmodeline\n" +
                       plain + "\t-\tnone\n" + make + "\tmakefile\tname\n");
  const auto missing = RunKiv("detect " + (dir / "absent").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kiv: detect: " + (dir / "absent").string() + ": No such file or directory\n");
  EXPECT_EQ(RunKiv("detect").status, 2);
  // Earlier checks use EXPECT, which does not leave the test, so a failed one still reaches this
  // removal.
  std::filesystem::remove_all(dir);
}

}  // namespace
