// Saving files: what a rename would damage is written directly or in place, the owner and the
// links of a file stay, a file the user may not write is refused, and a killed save leaves
// nothing that piles up.
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/exceptions.hpp"
#include "support/temp_dir.hpp"

namespace kiv {
namespace {

using kivtest::TempDir;

// Each test saves through WriteFileAtomically into a temporary folder and then asks the file
// system what became of the target: its contents, type, mode, owner, inode or links, and often
// which names the folder holds. Cases that need another user or a save cut short run in a forked
// child, because user ids and a kill apply to a whole process. SetUnnamedTemporaryFiles picks the
// kind of temporary file and stays in force, so a test that turns it off in its own process turns
// it on again for the tests that follow.
void Save(const std::string& path, const std::string& text) {
  WriteFileAtomically(
      path, [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size())); });
}

struct stat Stat(const std::string& path) {
  // Zeroed first, so that a failed call, which is reported but does not stop the test, returns
  // zeros and not random bytes.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The usual id of the user "nobody" on Linux; the tests need only a user who owns neither the file
// nor the folder.
constexpr uid_t kNobody = 65534;

// Runs `body` in a child process under the user `uid` (no supplementary groups) and returns its
// exit status; the child's failures are its exit codes.
int RunAsUser(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit on both paths, so it never returns into the test runner and
  // does not flush output buffers copied from the parent.
  if (pid == 0) {
    // The order matters: once setuid has given up the super-user's rights, the groups can no
    // longer be changed. Exit code 90 marks a failed switch, apart from the codes of the body.
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal is mapped above 100, so SIGKILL, number 9, gives 109 and cannot pass for
  // success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Starts a save of 1 MiB in a child process that stops once the bytes are written, and returns
// the child when it has stopped there.
pid_t StartStalledSave(const std::string& path, bool unnamed) {
  // The child sends one byte through this pipe when its data is written, and the parent waits for
  // that byte, so no test depends on timing.
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    // Set in the child's own copy of the process, so the parent's setting does not change.
    SetUnnamedTemporaryFiles(unnamed);
    try {
      WriteFileAtomically(path, [&](TStream& s) {
        const std::string chunk(std::size_t{1} << 20, 'x');
        s.WriteBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
        (void)::write(ready[1], "w", 1);
        // The callback never returns, so the save can neither finish nor clean up, and the child
        // stays here until it is killed.
        for (;;) ::pause();
      });
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  // The parent has closed its writing end, so if the child dies early the read ends at once and
  // does not hang.
  char c = 0;
  (void)::read(ready[0], &c, 1);
  ::close(ready[0]);
  return pid;
}

// SIGKILL cannot be caught, so no clean-up code runs in the child. Waiting for it also makes sure
// that the process is really gone, not a zombie, when this returns.
void Kill(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(AtomicFile, ADeviceIsWrittenAndNeverReplaced) {
  TempDir dir;
  const std::string node = dir / "null";
  // Major 1, minor 3 is the null device on Linux. Creating a node normally needs the super-user,
  // hence the skip.
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
    GTEST_SKIP() << "mknod is not permitted here (the FIFO test covers direct writes)";
  Save(node, "text for the device");
  const struct stat st = Stat(node);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
  // The device is the only name left, so no temporary file stayed beside it.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"null"});
}

TEST(AtomicFile, AFifoGetsTheBytesAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader is there before the save, so that opening the FIFO for writing does not wait.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The 16 bytes fit into the pipe's buffer, so the save can finish although nothing is read until
  // it returns.
  Save(fifo, "through the pipe");
  char buf[64] = {};
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  // A failed read returns -1, which would turn into a huge length if it were converted without the
  // check.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

TEST(AtomicFile, AFullDeviceIsAFailureWithItsReason) {
  // A node of its own: a save that replaced devices would otherwise replace the system's.
  TempDir dir;
  std::string full = dir / "full";
  // Major 1, minor 7 is the full device on Linux, which fails each write with ENOSPC.
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
    // The system's own device is used only if this user cannot write to /dev, and so could not
    // replace it, but can write to the device itself.
    if (::access("/dev", W_OK) == 0 || ::access("/dev/full", W_OK) != 0)
      GTEST_SKIP() << "no full device to write";
    full = "/dev/full";
  }
  try {
    Save(full, "x");
    ADD_FAILURE() << "writing a full device succeeded";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOSPC);
    EXPECT_EQ(e.File(), full);
    EXPECT_NE(e.Message().find("No space left on device"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(S_ISCHR(Stat(full).st_mode));
}

TEST(AtomicFile, AFileWithSeveralLinksKeepsThemAndAFailedWriteTouchesNone) {
  TempDir dir;
  const std::string a = dir / "a.txt";
  const std::string b = dir / "b.txt";
  TempDir::Write(a, "old text");
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  // A save that put a new file in place of this one would change the inode and leave b.txt with
  // the old text.
  const ino_t inode = Stat(a).st_ino;

  EXPECT_THROW(WriteFileAtomically(a,
                                   [](TStream& s) {
                                     // Four bytes are handed over before the failure, yet the old
                                     // text must survive: nothing may reach the target until the
                                     // callback has finished.
                                     s.WriteBuffer("half", 4);
                                     throw EWriteError("failed half-way");
                                   }),
               EWriteError);
  EXPECT_EQ(TempDir::Read(b), "old text");

  Save(a, "new");
  EXPECT_EQ(TempDir::Read(b), "new");
  EXPECT_EQ(Stat(a).st_ino, inode);
  EXPECT_EQ(Stat(b).st_nlink, 2u);
  // A longer text, then a shorter one: the file is cut to the new length.
  Save(b, std::string(100000, 'y'));
  // 100000 characters are followed by 5, so without a cut the rest of the long text would remain.
  // It is saved through one link and read through the other.
  Save(b, "short");
  EXPECT_EQ(TempDir::Read(a), "short");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(AtomicFile, TheModeOfAReplacedFileStaysAndANewFileFollowsTheUmask) {
  TempDir dir;
  const std::string kept = dir / "kept";
  TempDir::Write(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  Save(kept, "new");
  EXPECT_EQ(Stat(kept).st_mode & 07777, 0640u);
  // A new file starts from 0666, and the mask 027 takes away group write and all rights of others,
  // which leaves 0640. The mask belongs to the whole process and is restored right after the save.
  const mode_t mask = ::umask(027);
  Save(dir / "made", "new");
  ::umask(mask);
  EXPECT_EQ(Stat(dir / "made").st_mode & 07777, 0640u);
}

TEST(AtomicFile, TheOwnerAndGroupOfAReplacedFileStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user may give a file to another owner";
  TempDir dir;
  const std::string file = dir / "owned";
  TempDir::Write(file, "old");
  // Neither id needs to exist as an account; they only have to differ from the ids of the process.
  ASSERT_EQ(::chown(file.c_str(), 12345, 12346), 0);
  Save(file, "new");
  const struct stat st = Stat(file);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 12346u);
  EXPECT_EQ(TempDir::Read(file), "new");
}

TEST(AtomicFile, AnOwnerTheProcessCannotGiveAwayIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the super-user to run the save as another user";
  TempDir dir;
  // The open folder would let the other user rename a new file over the old one, which would then
  // belong to that user. The mode 0666 below permits the other way, writing in place.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string file = dir / "shared";
  TempDir::Write(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  EXPECT_EQ(RunAsUser(kNobody,
                      [&] {
                        try {
                          // Exceptions end here and become an exit code, since the parent sees
                          // nothing else of the child.
                          Save(file, "written by another user");
                        } catch (...) {
                          return 1;
                        }
                        return 0;
                      }),
            0);
  const struct stat st = Stat(file);
  // The file still belongs to the super-user although another user saved it, so it was written in
  // place and not replaced.
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(TempDir::Read(file), "written by another user");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shared"});
}

TEST(AtomicFile, AFileTheUserMayNotWriteIsRefusedThoughTheFolderAllowsARename) {
  TempDir dir;
  const std::string file = dir / "readonly";
  TempDir::Write(file, "keep me");
  auto attempt = [&] {
    try {
      Save(file, "replaced");
    } catch (const EFCreateError& e) {
      // 0 means refused with the right error, 2 refused with another one, and 1 that the save went
      // through.
      return e.ErrorCode() == EACCES && e.Message().find("Permission denied") != std::string::npos ? 0 : 2;
    }
    return 1;
  };
  if (::geteuid() == 0) {
    // The super-user may write anything: the save runs as a user who owns neither file nor folder.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    // Others may only read this file, while the folder opened above would allow a rename over it.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(RunAsUser(kNobody, attempt), 0);
  } else {
    // An ordinary user owns the file here, so the write permission is taken from the owner too.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(attempt(), 0);
  }
  EXPECT_EQ(TempDir::Read(file), "keep me");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"readonly"});
}

TEST(AtomicFile, AKilledSaveLeavesNothingBehind) {
  TempDir dir;
  const std::string file = dir / "out.txt";
  TempDir::Write(file, "old");
  const pid_t saver = StartStalledSave(file, true);
  ASSERT_GT(saver, 0);
  Kill(saver);
  EXPECT_EQ(TempDir::Read(file), "old");
  // A temporary file without a name has no folder entry, so the kernel frees it when the killed
  // process's descriptors close.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, ANamedTemporaryOfADeadProcessIsRemovedByTheNextSave) {
  TempDir dir;
  const std::string file = dir / "out.txt";
  TempDir::Write(file, "old");
  const pid_t dead = StartStalledSave(file, false);
  ASSERT_GT(dead, 0);
  Kill(dead);
  ASSERT_EQ(dir.Names().size(), 2u) << "the killed save left its named temporary file";
  // A save still under way in another process keeps its temporary file.
  const pid_t alive = StartStalledSave(dir / "other.txt", false);
  ASSERT_GT(alive, 0);
  SetUnnamedTemporaryFiles(false);
  Save(file, "new");
  SetUnnamedTemporaryFiles(true);
  // The names are taken while the second child still holds its file, and the child is killed
  // before the checks, so that a failed one cannot leave it running.
  const std::vector<std::string> names = dir.Names();
  Kill(alive);
  ASSERT_EQ(names.size(), 2u);
  // Searching only at position 0 tests for a prefix; what follows it differs from run to run. The
  // surviving file belongs to the live save, and that of the dead process is gone.
  EXPECT_EQ(names[0].rfind(".other.txt.kivtmp-", 0), 0u) << names[0];
  EXPECT_EQ(names[1], "out.txt");
  EXPECT_EQ(TempDir::Read(file), "new");
}

TEST(AtomicFile, PendingTemporaryFilesCanBeRemovedFromASignalHandler) {
  TempDir dir;
  const std::string file = dir / "out.txt";
  TempDir::Write(file, "old");
  SetUnnamedTemporaryFiles(false);
  std::size_t namesDuringTheSave = 0;
  EXPECT_THROW(WriteFileAtomically(file,
                                   [&](TStream& s) {
                                     s.WriteBuffer("new", 3);
                                     // The target and the temporary file make two names, which
                                     // proves that there was something to remove.
                                     namesDuringTheSave = dir.Names().size();
                                     // Removes the file in the middle of its own save, as a signal
                                     // handler might. The save then has nothing to put in place
                                     // and must fail, leaving the old text.
                                     RemovePendingTemporaryFiles();
                                   }),
               EWriteError);
  SetUnnamedTemporaryFiles(true);
  EXPECT_EQ(namesDuringTheSave, 2u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(TempDir::Read(file), "old");
}

TEST(AtomicFile, NamedAndUnnamedTemporariesBothReplaceAndCreate) {
  for (const bool unnamed : {true, false}) {
    TempDir dir;
    SetUnnamedTemporaryFiles(unnamed);
    // The first save creates the file and the second replaces it, so both paths run with each kind
    // of temporary file.
    Save(dir / "f", "one");
    Save(dir / "f", "two");
    SetUnnamedTemporaryFiles(true);
    EXPECT_EQ(TempDir::Read(dir / "f"), "two") << unnamed;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"f"}) << unnamed;
  }
}

TEST(AtomicFile, AFolderAsTargetOrAMissingFolderIsRefusedWithTheReason) {
  TempDir dir;
  struct Case {
    std::string path;
    int error;
  };
  // A folder is refused with or without the final slash, and a file in a folder that does not
  // exist fails with ENOENT; the missing folder is not created.
  const Case cases[] = {{dir.Path(), EISDIR}, {dir / "missing/f", ENOENT}, {dir.Path() + "/", EISDIR}};
  for (const Case& c : cases) {
    try {
      Save(c.path, "x");
      ADD_FAILURE() << c.path;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.ErrorCode(), c.error) << c.path << ": " << e.Message();
    }
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace kiv
