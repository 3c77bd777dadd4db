// The file-backed registry: contents outlive the store, every change is written atomically, and
// a damaged file or a failed write is reported, never hidden.
#include "platform/file_registry_store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/registry.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

class FileRegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kiv_registry_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "registry.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }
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
  const std::string unreachable = (dir / "missing-folder" / "registry.txt").string();
  TFileRegistryStore store(unreachable);
  TRegistry reg(store);
  EXPECT_THROW(reg.OpenKey("K", true), Exception);
  EXPECT_FALSE(store.KeyExists("K"));
  EXPECT_THROW(reg.WriteString("A", "1"), Exception);
  EXPECT_FALSE(store.GetValue("", "A").has_value());
}

}  // namespace
}  // namespace kiv
