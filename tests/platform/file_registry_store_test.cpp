// The file-backed registry: contents outlive the store, every change is written atomically, a
// damaged file or a failed write is reported, never hidden, and stores in several processes
// sharing one file lose none of each other's changes.
#include "platform/file_registry_store.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/registry.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Checks a registry kept in one text file, using stores directly or through TRegistry and
// comparing the results with the file's bytes. Each test gets its own folder, made in SetUp and
// removed in TearDown, so leftover files can be counted. Several stores on one path stand for
// separate users of the registry: a change goes from one store to the file and must reach the
// others from there. One test does this with forked processes.
class FileRegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test programs running at the same time out of each other's
    // folders. The folder is cleared first because an aborted run may have left files under the
    // same name.
    dir = fs::temp_directory_path() / ("kiv_registry_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "registry.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Reads in binary mode so that comparisons see the exact bytes. A file that can't be opened
  // gives an empty string.
  std::string Contents() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
  std::string file;
};

TEST_F(FileRegistryStoreTest, AMissingFileIsAnEmptyRegistryAndIsNotCreatedByReading) {
  TFileRegistryStore store(file);
  TRegistry reg(store);
  EXPECT_FALSE(reg.OpenKey("Software", false));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileRegistryStoreTest, ContentsOutliveTheStore) {
  {
    TFileRegistryStore store(file);
    TRegistry reg(store);
    reg.OpenKey("Software\\tovrin\\TKivParser\\Property Editor\\Script", true);
    reg.WriteString("Width", "350");
    reg.WriteInteger("Top", 107);
    // The length of 10 is given because the data ends in a zero byte: one control byte, eight
    // characters and the zero. Built from the pointer alone, the string would stop before that
    // zero, and the test would not show that it survives the text format.
    reg.WriteBinaryData("Key Assignments - C", std::string("\x08Tovrin6:\0", 10));
  }
  TFileRegistryStore again(file);
  TRegistry reg(again);
  ASSERT_TRUE(reg.OpenKey("Software\\tovrin\\TKivParser\\Property Editor\\Script", false));
  EXPECT_EQ(reg.ReadString("Width"), "350");
  EXPECT_EQ(reg.ReadInteger("Top"), 107);
  EXPECT_EQ(reg.ReadBinaryData("Key Assignments - C"), std::string("\x08Tovrin6:\0", 10));
  EXPECT_EQ(Contents(), again.SaveToText());
}

TEST_F(FileRegistryStoreTest, EveryChangeIsOnDiskAtOnceAndNoTemporaryFileStays) {
  TFileRegistryStore store(file);
  TRegistry reg(store);
  reg.OpenKey("K", true);
  EXPECT_NE(Contents().find("key \"K\""), std::string::npos);
  reg.WriteString("A", "1");
  EXPECT_NE(Contents().find("string \"A\" \"1\""), std::string::npos);
  reg.DeleteValue("A");
  EXPECT_EQ(Contents().find("\"A\""), std::string::npos);
  // The leading backslash names the key from the root; the registry object still has K open at
  // this point. Afterwards only the header and the root key, whose name is empty, remain in the
  // file.
  reg.DeleteKey("\\K");
  EXPECT_EQ(Contents(), "kiv registry 1\nkey \"\"\n");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(FileRegistryStoreTest, ADamagedFileIsReportedWithItsName) {
  {
    std::ofstream out(file, std::ios::binary);
    out << "kiv registry 1\nkey \"K\"\nstring \"a\" 5\n";
  }
  try {
    TFileRegistryStore store(file);
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(std::string(e.what()), file + ": Invalid registry data at line 3");
  }
}

TEST_F(FileRegistryStoreTest, AChangeThatCannotBeWrittenRaisesAndIsTakenBack) {
  // The parent folder doesn't exist and the store isn't asked to make it. Construction still
  // succeeds; the error comes with the first change.
  const std::string unreachable = (dir / "missing-folder" / "registry.txt").string();
  TFileRegistryStore store(unreachable);
  TRegistry reg(store);
  EXPECT_THROW(reg.OpenKey("K", true), Exception);
  // The failed write must also be undone in memory, or this store would report a key that no file
  // holds.
  EXPECT_FALSE(store.KeyExists("K"));
  EXPECT_THROW(reg.WriteString("A", "1"), Exception);
  EXPECT_FALSE(store.GetValue("", "A").has_value());
}

TEST_F(FileRegistryStoreTest, AChangeByAnotherStoreIsSeen) {
  TFileRegistryStore a(file);
  TFileRegistryStore b(file);
  TRegistry ra(a);
  ra.OpenKey("K", true);
  ra.WriteString("A", "1");
  TRegistry rb(b);
  ASSERT_TRUE(rb.OpenKey("K", false));
  EXPECT_EQ(rb.ReadString("A"), "1");
  ra.WriteString("A", "2");
  // The second store has already read "1", so this passes only if it notices the newer file
  // instead of answering from what it loaded.
  EXPECT_EQ(rb.ReadString("A"), "2");
  ra.DeleteKey("\\K");
  EXPECT_FALSE(b.KeyExists("K"));
}

// Each store used to write its own copy of the whole registry: the second writer took back the
// first one's change.
TEST_F(FileRegistryStoreTest, TwoStoresWritingInTurnKeepBothChanges) {
  TFileRegistryStore a(file);
  TFileRegistryStore b(file);
  a.CreateKey("K");
  b.CreateKey("L");
  a.SetValue("K", "A", TRegValue{TRegDataType::rdString, "1"});
  b.SetValue("L", "B", TRegValue{TRegDataType::rdString, "2"});
  // Removing a missing value changes nothing, but it comes after the other store's last write. It
  // must not put back older contents without L's value.
  a.DeleteValue("K", "Missing");
  TFileRegistryStore c(file);
  EXPECT_TRUE(c.KeyExists("K"));
  EXPECT_TRUE(c.KeyExists("L"));
  EXPECT_EQ(c.GetValue("K", "A").value_or(TRegValue{}).Data, "1");
  EXPECT_EQ(c.GetValue("L", "B").value_or(TRegValue{}).Data, "2");
}

TEST_F(FileRegistryStoreTest, ProcessesSharingTheFileLoseNoChange) {
  constexpr int kProcesses = 4;
  constexpr int kWrites = 40;
  {
    // The key has to exist before the children start, because SetValue returns false for a missing
    // key and does not create it.
    TFileRegistryStore store(file);
    store.CreateKey("Shared");
  }
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit code, since a failed expectation there would not reach
    // the parent's results: 2 is a refused write, 3 an exception. It leaves with _exit, so
    // TearDown does not run in the child and delete the shared folder.
    if (pid == 0) {
      int status = 0;
      try {
        TFileRegistryStore store(file);
        for (int i = 0; i < kWrites; ++i) {
          const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
          if (!store.SetValue("Shared", name, TRegValue{TRegDataType::rdString, name})) status = 2;
          // True for i = 9, 19, 29 and 39, so each process makes four keys, the kWrites / 10
          // counted below. Creating keys between writes mixes two kinds of change under
          // contention.
          if (i % 10 == 9) store.CreateKey("Own\\" + std::to_string(p) + "\\" + std::to_string(i));
        }
      } catch (...) {
        status = 3;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has meaning only after a normal exit, so a child killed by a signal is caught
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  TFileRegistryStore store(file);
  // Four processes with 40 distinct names each give 160 values. A process that wrote back a stale
  // copy would leave fewer.
  EXPECT_EQ(store.ValueNames("Shared").size(), static_cast<std::size_t>(kProcesses * kWrites));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
      const auto v = store.GetValue("Shared", name);
      ASSERT_TRUE(v.has_value()) << name;
      EXPECT_EQ(v->Data, name);
    }
    EXPECT_EQ(store.SubKeyNames("Own\\" + std::to_string(p)).size(), static_cast<std::size_t>(kWrites / 10));
  }
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(FileRegistryStoreTest, AChangeThatChangesNothingCreatesNoFile) {
  TFileRegistryStore store(file);
  EXPECT_FALSE(store.DeleteValue("", "Missing"));
  EXPECT_FALSE(store.DeleteKey("Missing"));
  EXPECT_FALSE(store.SetValue("Missing", "A", TRegValue{TRegDataType::rdString, "1"}));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileRegistryStoreTest, FoldersAreMadeWhenAsked) {
  const std::string nested = (dir / "a" / "b" / "registry").string();
  // The second argument asks for missing folders to be made. The store that reads back does
  // without it, as the folders exist by then.
  TFileRegistryStore store(nested, true);
  TRegistry reg(store);
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteString("A", "1");
  TFileRegistryStore again(nested);
  EXPECT_EQ(again.GetValue("K", "A").value_or(TRegValue{}).Data, "1");
}

TEST_F(FileRegistryStoreTest, AFileDamagedByAnotherProgramIsReportedAndNotOverwritten) {
  TFileRegistryStore store(file);
  store.CreateKey("K");
  {
    std::ofstream out(file, std::ios::binary);
    out << "something else\n";
  }
  // Even a query fails, because the store looks at the changed file again. The write must fail
  // before it replaces the file, which keeps the foreign contents byte for byte.
  EXPECT_THROW(store.KeyExists("K"), ERegistryException);
  EXPECT_THROW(store.SetValue("K", "A", TRegValue{TRegDataType::rdString, "1"}), ERegistryException);
  EXPECT_EQ(Contents(), "something else\n");
}

}  // namespace
}  // namespace kiv
