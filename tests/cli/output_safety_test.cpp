// Output that never loses data, for every command that writes: a device or FIFO is written and
// never replaced, output that is one of the inputs is refused (through links too), a full disk
// or standard output is an error with its reason, a closed pipe ends quietly, and an interrupted
// export leaves no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/run_command.hpp"
#include "support/temp_dir.hpp"

namespace {

using kivtest::KivCommand;
using kivtest::RunKiv;
using kivtest::RunShell;
using kivtest::TempDir;

std::string Q(const std::string& path) { return "'" + path + "'"; }

const char* const kScript = "%%language Name = 'Tiny'\n%%tokens 1 __STD_IDENTIFIER\n";

// A device node of the kind given in the folder: /dev/null's or /dev/full's, made with mknod
// where that is permitted. Empty when it is not.
std::string MakeNode(const TempDir& dir, const std::string& name, unsigned minor) {
  const std::string path = dir / name;
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0) return {};
  return path;
}

bool IsCharDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// The command lines that write an output OUT from an input IN, one per writing command.
struct Writer {
  const char* name;
  std::string (*args)(const std::string& in, const std::string& out, const TempDir& dir);
};

const Writer kWriters[] = {
    {"export", [](const std::string& in, const std::string& out,
                  const TempDir&) { return "export " + Q(in) + " -o " + Q(out); }},
    {"compile", [](const std::string&, const std::string& out,
                   const TempDir& dir) { return "compile " + Q(dir / "tiny.kvs") + " -o " + Q(out); }},
    {"play",
     [](const std::string& in, const std::string& out, const TempDir& dir) {
       return "play " + Q(in) + " " + Q(dir / "none.act") + " -o " + Q(out);
     }},
};

void WriteInputs(const TempDir& dir) {
  TempDir::Write(dir / "in.c", "int x; /* a < b */\n");
  TempDir::Write(dir / "tiny.kvs", kScript);
  TempDir::Write(dir / "none.act", "");
}

TEST(OutputSafety, ADeviceIsWrittenAndNeverReplacedByAnyCommand) {
  for (const Writer& w : kWriters) {
    TempDir dir;
    WriteInputs(dir);
    std::string node = MakeNode(dir, "null", 3);
    int reader = -1;
    if (node.empty()) {
      // No device nodes here: a FIFO, with a reader waiting, stands for one.
      node = dir / "fifo";
      ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
      reader = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    }
    const auto r = RunKiv(w.args(dir / "in.c", node, dir));
    EXPECT_EQ(r.status, 0) << w.name << ": " << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(node.c_str(), &st), 0);
    EXPECT_TRUE(reader >= 0 ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode))
        << w.name << ": the node was replaced";
    if (reader >= 0) ::close(reader);
    // Nothing else was made beside it.
    EXPECT_EQ(dir.Names().size(), 4u) << w.name;
  }
}

TEST(OutputSafety, AFifoGetsTheWholeExport) {
  TempDir dir;
  WriteInputs(dir);
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // `cat` reads the FIFO while kiv writes it; the bytes are what standard output would get.
  // A save that replaced the FIFO would leave `cat` waiting: it gives up after a while.
  const auto viaFifo = RunShell("timeout 20 cat " + Q(fifo) + " & " + KivCommand() + " export --format lf " +
                                Q(dir / "in.c") + " -o " + Q(fifo) + "; wait");
  EXPECT_EQ(viaFifo.status, 0) << viaFifo.err;
  EXPECT_EQ(viaFifo.out, "int x; /* a < b */\n");
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(OutputSafety, OutputThatIsAnInputIsRefusedThroughLinksToo) {
  for (const Writer& w : kWriters) {
    TempDir dir;
    WriteInputs(dir);
    const std::string input = std::string(w.name) == "compile" ? dir / "tiny.kvs" : dir / "in.c";
    const std::string before = TempDir::Read(input);
    ASSERT_EQ(::symlink(input.c_str(), (dir / "soft").c_str()), 0);
    ASSERT_EQ(::link(input.c_str(), (dir / "hard").c_str()), 0);
    for (const std::string& out : {input, dir / "soft", dir / "hard"}) {
      const auto r = RunKiv(w.args(dir / "in.c", out, dir));
      EXPECT_EQ(r.status, 1) << w.name << " -o " << out;
      EXPECT_EQ(r.err, std::string("kiv: ") + w.name + ": " + out + ": is the same file as the input '" +
                           input + "'\n")
          << w.name;
      EXPECT_EQ(TempDir::Read(input), before) << w.name << " -o " << out;
    }
  }
}

TEST(OutputSafety, StandardOutputThatIsTheInputIsRefused) {
  TempDir dir;
  WriteInputs(dir);
  const std::string in = dir / "in.c";
  const auto r = RunShell(KivCommand() + " export --format lf " + Q(in) + " >> " + Q(in));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: export: standard output: is the same file as the input '" + in + "'\n");
  EXPECT_EQ(TempDir::Read(in), "int x; /* a < b */\n");
}

TEST(OutputSafety, AFullDiskIsAnErrorWithItsReason) {
  TempDir dir;
  WriteInputs(dir);
  // Standard output on a full device: every command that prints.
  const std::string commands[] = {"export " + Q(dir / "in.c"), "cat --color always " + Q(dir / "in.c"),
                                  "tokens " + Q(dir / "in.c"), "languages", "export --help"};
  for (const std::string& args : commands) {
    const auto r = RunShell(KivCommand() + " " + args + " > /dev/full");
    const std::string command = args.substr(0, args.find(' '));
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, "kiv: " + command + ": standard output: No space left on device\n") << args;
  }
  // An output file on a full device.
  const std::string full = MakeNode(dir, "full", 7);
  if (full.empty()) GTEST_SKIP() << "mknod is not permitted here";
  const auto r = RunKiv("export " + Q(dir / "in.c") + " -o " + Q(full));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: export: " + full + ": No space left on device\n");
  EXPECT_TRUE(IsCharDevice(full));
}

TEST(OutputSafety, AClosedPipeEndsQuietly) {
  TempDir dir;
  std::string big;
  for (int i = 0; i < 200000; ++i)
    big += "int value_" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  TempDir::Write(dir / "big.c", big);
  const std::string commands[] = {"export " + Q(dir / "big.c"), "cat --color always " + Q(dir / "big.c")};
  for (const std::string& args : commands) {
    // bash reports how kiv ended in PIPESTATUS.
    const auto r = RunShell("bash -c \"" + KivCommand() + " " + args +
                            " | head -c 10 >/dev/null; echo \\${PIPESTATUS[0]}\"");
    EXPECT_EQ(r.out, std::to_string(128 + SIGPIPE) + "\n") << args;
    EXPECT_EQ(r.err, "") << args;
  }
}

// Starts `kiv export BIG -o OUT` and returns its process once it writes its output.
pid_t StartExport(const TempDir& dir, bool named) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (named) ::setenv("KIV_TEST_NAMED_TEMPORARY", "1", 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    const std::string kiv = KivCommand().substr(1, KivCommand().size() - 2);
    const std::string in = dir / "big.c";
    const std::string out = dir / "out.html";
    ::execl(kiv.c_str(), kiv.c_str(), "export", in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(OutputSafety, AnInterruptedExportLeavesNoTemporaryFile) {
  std::string big;
  for (int i = 0; i < 100000; ++i)
    big += "static const char* name_" + std::to_string(i) + " = \"value <" + std::to_string(i) +
           ">\"; // note\n";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool named : {true, false}) {
      TempDir dir;
      TempDir::Write(dir / "big.c", big);
      TempDir::Write(dir / "out.html", "old page");
      const pid_t kiv = StartExport(dir, named);
      ASSERT_GT(kiv, 0);
      // Named: wait until the temporary file is there, so that the signal comes while it is
      // written (the export highlights and writes for a while after making it; a slow build only
      // takes longer to get there). Unnamed: nothing shows; the signal comes a little after the start.
      bool writing = !named;
      bool ended = false;
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
      while (named && !writing && !ended && std::chrono::steady_clock::now() < deadline) {
        if (dir.Names().size() > 2) {
          writing = true;
        } else if (::waitpid(kiv, &status, WNOHANG) == kiv) {
          ended = true;
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
      if (!named) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!ended) {
        ::kill(kiv, signal);
        ::waitpid(kiv, &status, 0);
      }
      EXPECT_TRUE(writing) << "the export never wrote its temporary file";
      // Stopped while it wrote, kiv ends by the signal, as a shell expects.
      if (named) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
      }
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
      }
      // Either it was done already (then the page is whole) or nothing changed.
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"big.c", "out.html"})) << "signal " << signal;
      const std::string out = TempDir::Read(dir / "out.html");
      EXPECT_TRUE(out == "old page" || out.find("</html>\n") == out.size() - 8) << "signal " << signal;
    }
  }
}

TEST(OutputSafety, OutputsThatCannotBeWrittenAreRefusedWithTheSystemsReason) {
  TempDir dir;
  WriteInputs(dir);
  ::mkdir((dir / "folder").c_str(), 0755);
  struct Case {
    std::string out;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "folder", "Is a directory"},
      {dir / "missing/out.html", "No such file or directory"},
      {dir / "in.c/out.html", "Not a directory"},
  };
  for (const Case& c : cases) {
    const auto r = RunKiv("export " + Q(dir / "in.c") + " -o " + Q(c.out));
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.err, "kiv: export: " + c.out + ": " + c.reason + "\n");
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder", "in.c", "none.act", "tiny.kvs"}));
}

TEST(OutputSafety, AFileTheUserMayNotWriteOrReadIsRefused) {
  TempDir dir;
  WriteInputs(dir);
  TempDir::Write(dir / "out.html", "not yours");
  TempDir::Write(dir / "secret.c", "int s;\n");
  std::string as;  // how to run kiv as a user who owns neither file
  if (::geteuid() == 0) {
    if (RunShell("command -v setpriv").status != 0) GTEST_SKIP() << "no setpriv to run kiv as another user";
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod((dir / "in.c").c_str(), 0644), 0);
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  ASSERT_EQ(::chmod((dir / "out.html").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((dir / "secret.c").c_str(), 0200), 0);
  // The folder would allow a rename over out.html; the file itself is not the user's to change.
  auto r = RunShell(as + KivCommand() + " export " + Q(dir / "in.c") + " -o " + Q(dir / "out.html"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: export: " + dir / "out.html" + ": Permission denied\n");
  EXPECT_EQ(TempDir::Read(dir / "out.html"), "not yours");
  r = RunShell(as + KivCommand() + " export " + Q(dir / "secret.c"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kiv: export: " + dir / "secret.c" + ": Permission denied\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.c", "none.act", "out.html", "secret.c", "tiny.kvs"}));
}

}  // namespace
