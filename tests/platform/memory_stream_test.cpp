// Memory and file streams: growth, seeking by origin, read-only blocks, files.
#include "platform/memory_stream.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {
namespace {

std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "kiv_" + std::to_string(::getpid()) + "_" + name;
}

std::string ReadAll(const std::string& path) {
  TMemoryStream ms;
  ms.LoadFromFile(path);
  return ms.AsString();
}

TEST(MemoryStream, LoadReadsToTheEndOfASourceThatHoldsMoreThanItsSize) {
  // Files the system reports as empty (those under /proc) still hold their bytes.
  if (::access("/proc/self/status", R_OK) == 0) {
    EXPECT_FALSE(ReadAll("/proc/self/status").empty());
  }
  class TUndersizedStream : public TMemoryStream {
   public:
    std::int64_t GetSize() override { return 3; }
  };
  TUndersizedStream source;
  const std::string text(100000, 'z');
  source.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  TMemoryStream ms;
  ms.LoadFromStream(source);
  EXPECT_EQ(ms.AsString(), text);
  EXPECT_EQ(ms.Position(), 0);
}

TEST(MemoryStream, GrowsAndSeeksByOrigin) {
  TMemoryStream ms;
  const std::string big(100000, 'q');
  ms.WriteBuffer(big.data(), static_cast<std::int32_t>(big.size()));
  EXPECT_EQ(ms.Size(), 100000);
  EXPECT_EQ(ms.Seek(10, soBeginning), 10);
  EXPECT_EQ(ms.Seek(5, soCurrent), 15);
  EXPECT_EQ(ms.Seek(-1, soEnd), 99999);
  EXPECT_EQ(ms.Seek(-5, soBeginning), 0);  // never before the start
  ms.Seek(200000, soBeginning);
  char c = 0;
  EXPECT_EQ(ms.Read(&c, 1), 0);
  ms.WriteBuffer("x", 1);  // writing past the end fills the gap with zeros
  EXPECT_EQ(ms.Size(), 200001);
  EXPECT_EQ(ms.Memory()[150000], 0);
  ms.SetSize(3);
  EXPECT_EQ(ms.Position(), 3);
  ms.Clear();
  EXPECT_EQ(ms.Size(), 0);
}

TEST(MemoryStream, ReadOnlyBlockRefusesWrites) {
  const char block[] = "hello";
  TCustomMemoryStream ms(block, 5);
  char buf[8] = {};
  EXPECT_EQ(ms.Read(buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
  try {
    ms.Write("x", 1);
    FAIL() << "write accepted";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot write to a read-only stream");
  }
}

TEST(FileStream, CreateWriteReadAndMissingFile) {
  const std::string path = TempPath("fs.bin");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer("abcdef", 6);
    EXPECT_EQ(f.Size(), 6);
  }
  {
    TFileStream f(path, fmOpenRead);
    EXPECT_EQ(f.Seek(2, soBeginning), 2);
    char buf[4] = {};
    f.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf), "cde");
    EXPECT_THROW(f.ReadBuffer(buf, 2), EReadError);
  }
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(SameFile(path, path));
  std::remove(path.c_str());
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream("/nonexistent-dir/x", fmCreate), EFCreateError);
}

// A file whose reading fails (here the process's own memory file, whose first page is never
// mapped) raises with the file's name and the reason instead of looking like an empty or short
// file, so that a load built on it fails rather than taking a cut text for the whole.
TEST(FileStream, AFailingReadRaisesInsteadOfEndingTheFile) {
  const std::string path = "/proc/self/mem";
  ASSERT_TRUE(FileExists(path));
  TFileStream f(path, fmOpenRead);
  char buf[16];
  try {
    f.Read(buf, sizeof buf);
    FAIL() << "the failing read looked like the end of the file";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"/proc/self/mem\". Input/output error");
  }
}

TEST(AtomicFile, ReplacesTheFileOnlyWhenTheWholeWriteSucceeds) {
  const std::string path = TempPath("atomic.txt");
  WriteFileAtomically(path, [](TStream& s) { s.WriteBuffer("old", 3); });
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_THROW(WriteFileAtomically(path,
                                   [](TStream& s) {
                                     s.WriteBuffer("new but", 7);
                                     throw EWriteError("disk full");
                                   }),
               EWriteError);
  EXPECT_EQ(ReadAll(path), "old");
  WriteFileAtomically(path, [](TStream& s) { s.WriteBuffer("new", 3); });
  EXPECT_EQ(ReadAll(path), "new");
  std::remove(path.c_str());
  // Nothing is left behind in the directory: a failed write removes its temporary file.
  EXPECT_THROW(WriteFileAtomically("/nonexistent-dir/x", [](TStream&) {}), EFCreateError);
}

TEST(AtomicFile, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  const std::string target = TempPath("link-target.txt");
  const std::string link = TempPath("link.txt");
  std::remove(link.c_str());
  WriteFileAtomically(target, [](TStream& s) { s.WriteBuffer("old", 3); });
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  WriteFileAtomically(link, [](TStream& s) { s.WriteBuffer("new", 3); });
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadAll(target), "new");
  // A link to a file not made yet is followed too.
  std::remove(target.c_str());
  WriteFileAtomically(link, [](TStream& s) { s.WriteBuffer("made", 4); });
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadAll(target), "made");
  std::remove(link.c_str());
  std::remove(target.c_str());
}

}  // namespace
}  // namespace kiv
