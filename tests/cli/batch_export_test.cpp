// `kiv export FILE... -d OUTDIR`: a small tree exported by worker processes: relative output
// paths, folders walked without hidden entries, linked folders or OUTDIR itself, files of unknown
// language skipped with a note, failures reported while the rest goes on, the summary, the
// progress line on a terminal, and the same pages from one worker as from several.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.hpp"
#include "support/temp_dir.hpp"

namespace {

using kivtest::KivCommand;
using kivtest::RunKiv;
using kivtest::RunShell;
using kivtest::TempDir;

// Runs the kiv command on small trees in temporary folders and compares its exit status, its
// messages and the files it leaves. Each test has its own TempDir, usually filled by MakeTree;
// KivIn runs the command from inside that folder, and Tree lists what was written. The expected
// lists and counts follow from the exact files MakeTree creates, so a file added there changes
// several tests. Q wraps a path in single quotes for the shell, which holds for paths without a
// single quote of their own.
std::string Q(const std::string& path) { return "'" + path + "'"; }

// Every file under `root`, as paths relative to it, sorted.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> files;
  // With an error code the iterator does not throw: a root that does not exist gives an empty
  // list, and the comparison in the test then shows what is absent.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), root).string());
  // Directory order is unspecified, so the list is sorted; expected lists must be in the same byte
  // order.
  std::sort(files.begin(), files.end());
  return files;
}

// Each entry stands for one rule: a.c holds markup characters, run is known only by its first
// line, notes.xyz has no language, .hidden must not be entered, and linked would give b.py a
// second time if it were followed. Exporting src alone therefore gives 3 pages and 1 skipped file.
void MakeTree(const TempDir& dir) {
  // mkdir makes one level at a time, so src has to come before the folders in it.
  for (const char* sub : {"src", "src/sub", "src/.hidden"}) ::mkdir((dir / sub).c_str(), 0755);
  TempDir::Write(dir / "src/a.c", "int a; /* <a> */\n");
  TempDir::Write(dir / "src/sub/b.py", "def b(): pass\n");
  TempDir::Write(dir / "src/sub/notes.xyz", "no language\n");
  TempDir::Write(dir / "src/run", "#!/bin/sh\necho run\n");
  TempDir::Write(dir / "src/.hidden/c.c", "int c;\n");
  TempDir::Write(dir / "top.md", "# Top\n");
  ::symlink("sub", (dir / "src/linked").c_str());
}

// kiv run in `dir`, so that paths are relative as a user gives them.
kivtest::CommandResult KivIn(const TempDir& dir, const std::string& args) {
  // The && keeps kiv from running in the wrong folder when cd fails. The arguments go to the shell
  // unquoted, so one string can hold several options and files.
  return RunShell("cd " + Q(dir.Path()) + " && " + KivCommand() + " " + args);
}

TEST(KivBatch, ATreeBecomesPagesAtTheSameRelativePaths) {
  TempDir dir;
  MakeTree(dir);
  const auto r = KivIn(dir, "export src top.md -d out -j 2");
  EXPECT_EQ(r.status, 0) << r.err;
  // Pages go to files and messages to standard error, which leaves standard output empty in a
  // batch.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Tree(dir / "out"),
            (std::vector<std::string>{"src/a.c.html", "src/run.html", "src/sub/b.py.html", "top.md.html"}));
  // Each page is what exporting the file alone gives.
  for (const char* file : {"src/a.c", "src/run", "src/sub/b.py", "top.md"})
    EXPECT_EQ(TempDir::Read(dir / "out/" + file + ".html"), KivIn(dir, std::string("export ") + file).out)
        << file;
  EXPECT_NE(TempDir::Read(dir / "out/src/run.html").find("<span class=\"built-in\">echo</span>"),
            std::string::npos)
      << "the script without an ending is shell by its first line";
  // The position must be 0: the skip note is the first thing on standard error, so no progress
  // line may come before it here.
  EXPECT_EQ(r.err.find("kiv: export: src/sub/notes.xyz: skipped (no language known for it)\n"), 0u) << r.err;
  // The match stops at the open bracket and leaves the rest of the summary unchecked.
  EXPECT_NE(r.err.find("kiv: export: 4 files written to out, 1 skipped ("), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
}

TEST(KivBatch, OneWorkerAndSeveralGiveTheSamePages) {
  TempDir dir;
  MakeTree(dir);
  for (int i = 0; i < 30; ++i)
    TempDir::Write(dir / ("src/many" + std::to_string(i) + ".c"), "int v" + std::to_string(i) + ";\n");
  // The three runs cover one worker, a count joined to its option (-j4) and no count at all. The
  // output folders lie beside src, so no run walks the pages of an earlier one.
  ASSERT_EQ(KivIn(dir, "export src -d one -j 1").status, 0);
  ASSERT_EQ(KivIn(dir, "export src -d four -j4").status, 0);
  ASSERT_EQ(KivIn(dir, "export src -d all").status, 0);
  const auto files = Tree(dir / "one");
  // 30 generated files plus a.c, run and b.py make 33; notes.xyz, the hidden file and the link add
  // nothing.
  EXPECT_EQ(files.size(), 33u);
  EXPECT_EQ(Tree(dir / "four"), files);
  EXPECT_EQ(Tree(dir / "all"), files);
  for (const std::string& f : files) {
    EXPECT_EQ(TempDir::Read(dir / "four/" + f), TempDir::Read(dir / "one/" + f)) << f;
    EXPECT_EQ(TempDir::Read(dir / "all/" + f), TempDir::Read(dir / "one/" + f)) << f;
  }
}

TEST(KivBatch, TheOutputFolderInsideTheTreeIsNotExportedAgain) {
  TempDir dir;
  MakeTree(dir);
  // The second run is the telling one: html then exists inside the tree being walked, and entering
  // it could take the first run's pages as input.
  for (int run = 0; run < 2; ++run) {
    const auto r = KivIn(dir, "export . -d html --format lf");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(Tree(dir / "html"),
            (std::vector<std::string>{"src/a.c.txt", "src/run.txt", "src/sub/b.py.txt", "top.md.txt"}));
  EXPECT_EQ(TempDir::Read(dir / "html/top.md.txt"), "# Top\n");
}

TEST(KivBatch, AFailingFileIsReportedAndTheRestGoesOn) {
  TempDir dir;
  MakeTree(dir);
  // A folder where a page is to go, and a file that is not there.
  ASSERT_EQ(std::system(("mkdir -p " + Q(dir / "out/src/a.c.html")).c_str()), 0);
  // missing.c cannot be read, and the page of a.c cannot be written because a folder has its name.
  // top.md comes last, so its page shows that the batch went on after both.
  const auto r = KivIn(dir, "export src missing.c top.md -d out");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kiv: export: missing.c: No such file or directory\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kiv: export: out/src/a.c.html: Is a directory\n"), std::string::npos) << r.err;
  // Each input is counted once: run, b.py and top.md are written, notes.xyz is skipped, a.c and
  // missing.c fail.
  EXPECT_NE(r.err.find("kiv: export: 3 files written to out, 1 skipped, 2 failed ("), std::string::npos)
      << r.err;
  // Tree lists regular files only, so the folder src/a.c.html does not appear.
  EXPECT_EQ(Tree(dir / "out"),
            (std::vector<std::string>{"src/run.html", "src/sub/b.py.html", "top.md.html"}));
}

TEST(KivBatch, PathsNeverLeaveTheOutputFolder) {
  TempDir dir;
  MakeTree(dir);
  ::mkdir((dir / "work").c_str(), 0755);
  // Leading '..' and '.' parts are dropped and an absolute path loses its root: ../src/a.c becomes
  // src/a.c.html under out, and ./../src/./sub/b.py becomes src/sub/b.py.html.
  const auto r = RunShell("cd " + Q(dir / "work") + " && " + KivCommand() + " export ../src/a.c " +
                          Q(dir / "top.md") + " ./../src/./sub/b.py -d out");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string absolute = std::filesystem::path(dir.Path()).relative_path().string();
  std::vector<std::string> expected{absolute + "/top.md.html", "src/a.c.html", "src/sub/b.py.html"};
  // Whether the absolute path sorts before "src" depends on where the temporary folder is.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tree(dir / "work/out"), expected);
  // Two inputs that would write one page: the second is refused.
  const auto twice = RunShell("cd " + Q(dir / "work") + " && " + KivCommand() +
                              " export ../src/a.c ../src/../src/a.c -d again");
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find(
                "kiv: export: ../src/../src/a.c: again/src/a.c.html is written from ../src/a.c already\n"),
            std::string::npos)
      << twice.err;
}

TEST(KivBatch, APageThatWouldLandOnAnInputIsRefused) {
  TempDir dir;
  TempDir::Write(dir / "a.c", "int a;\n");
  TempDir::Write(dir / "a.c.html", "<p>my own page</p>\n");
  // Into the folder the files are in: a.c's page would replace the input a.c.html.
  const auto r = KivIn(dir, "export --lang c a.c a.c.html -d .");
  // Only the page of a.c is refused. The other input still gets its page, a.c.html.html, but one
  // failure is enough for status 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kiv: export: ./a.c.html: is the same file as the input 'a.c.html'\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(TempDir::Read(dir / "a.c.html"), "<p>my own page</p>\n");
  EXPECT_NE(TempDir::Read(dir / "a.c.html.html").find("<title>a.c.html</title>"), std::string::npos);
}

TEST(KivBatch, AProgressLineShowsOnATerminal) {
  if (RunShell("command -v script").status != 0) GTEST_SKIP() << "no script(1) to give kiv a terminal";
  TempDir dir;
  MakeTree(dir);
  // script runs the command on a terminal of its own, and what kiv writes there comes back as
  // standard output; that is why the messages are looked for in r.out. Its own record goes to
  // /dev/null.
  const auto r = RunShell("cd " + Q(dir.Path()) + " && script -qec \"" + KivCommand() +
                          " export src -d out\" /dev/null");
  // The carriage return goes back to the start of the line and the escape sequence erases it, so a
  // new progress text replaces the old one.
  EXPECT_NE(r.out.find("\r\x1b[Kkiv: export: "), std::string::npos) << r.out;
  // The total is 4 although 3 pages are written, because notes.xyz counts as a file until it is
  // skipped.
  EXPECT_NE(r.out.find("/4 files, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kiv: export: 3 files written to out, 1 skipped ("), std::string::npos) << r.out;
}

TEST(KivBatch, UsageErrors) {
  TempDir dir;
  MakeTree(dir);
  struct Case {
    std::string args;
    std::string err;
  };
  // A number outside the range and a word that is no number get the same message, with the value
  // quoted as given.
  const Case cases[] = {
      {"export src -d out -o x.html", "-o and -d cannot be given together"},
      {"export - -d out", "standard input cannot be part of a batch (-d)"},
      {"export src -d out -j 0", "-j needs a number of jobs from 1 to 1024, not '0'"},
      {"export src -d out -j many", "-j needs a number of jobs from 1 to 1024, not 'many'"},
      {"export -d out", "-d needs the files or folders to export"},
      {"export src/a.c top.md", "several FILEs need -d OUTDIR"},
  };
  for (const Case& c : cases) {
    const auto r = KivIn(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, "kiv: export: " + c.err + " (see kiv export --help)\n") << c.args;
  }
  // A wrong command line must be found before the output folder is made, even where src and -d out
  // are both valid.
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

}  // namespace
