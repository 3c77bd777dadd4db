// Recovery files: what a program that ended without cleaning up left is found and claimed by the
// next one; a running program's files are never taken; an orderly end leaves nothing behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <memory>

#include "kivedit_test_support.hpp"
#include "qt/app/recovery_store.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// Checks how recovery files pass from a program that died to the next one, and how a store and its
// background writer treat their own files. Orphans come from a real child process that ends
// without running destructors, since a store destroyed in the usual way removes its folder. Each
// test has its own root folder, in which every store keeps a folder of its own. A claimed orphan
// is either dropped, which deletes it, or released, which offers it again.
class RecoveryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kiv-recovery-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only removed, not created: making the root folder is left to the store, and the permissions
    // test below relies on that.
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A child process writes document `id` and ends at once, as a crash would.
  void LeaveOrphan(int id, const std::string& text) {
    // The child is this same test program. Its main sees --child-recovery, writes one file with a
    // fixed path, title and selection, and leaves through _exit.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-recovery"), QString::fromStdString(folder_.string()), QString::number(id),
                 QString::fromStdString(text)});
    // The child must have ended before a test claims its files, because those of a running program
    // are not offered.
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  }

  // Reads as many bytes as the header's TextSize says, from a stream that starts at the text. An
  // empty text skips the read.
  static std::string TextOf(const TRecoveredDocument& d) {
    auto stream = TRecoveryStore::OpenText(d);
    std::string text(static_cast<std::size_t>(d.TextSize), '\0');
    if (!text.empty()) stream->ReadBuffer(text.data(), static_cast<std::int32_t>(text.size()));
    return text;
  }

  fs::path folder_;
};

TEST_F(RecoveryStoreTest, WhatAProgramLeftIsClaimedWithItsHeader) {
  LeaveOrphan(7, "line one\r\nline two\r\n");
  TRecoveryStore store(folder_.string());
  const std::vector<TRecoveredDocument> found = store.ClaimOrphans();
  ASSERT_EQ(found.size(), 1u);
  // These values are the ones the child's code in the test main fills in, so the two places have
  // to change together.
  EXPECT_EQ(found[0].Info.Path, "/tmp/some file.txt");
  EXPECT_EQ(found[0].Info.Title, "some file.txt");
  EXPECT_EQ(found[0].Info.SelStart, 3);
  EXPECT_EQ(found[0].Info.SelEnd, 5);
  // The child sets no time, so a positive value here comes from the store's own stamp at writing.
  EXPECT_GT(found[0].Info.SavedAt, 0);
  EXPECT_EQ(TextOf(found[0]), "line one\r\nline two\r\n");
  store.DropClaimed();
  EXPECT_TRUE(TRecoveryStore(folder_.string()).ClaimOrphans().empty());
}

TEST_F(RecoveryStoreTest, ARunningProgramsFilesAreNotOrphans) {
  TRecoveryStore running(folder_.string());
  running.Write(1, TRecoveryInfo{"/a", "a", "", 0, 0, 0}, [](TStream& s) { s.WriteBuffer("x", 1); });
  EXPECT_TRUE(running.Has(1));
  // Both stores live in this one process, so the protection works between stores and not only
  // between processes.
  TRecoveryStore next(folder_.string());
  EXPECT_TRUE(next.ClaimOrphans().empty());
}

TEST_F(RecoveryStoreTest, AnOrderlyEndLeavesNothing) {
  std::string own;
  {
    TRecoveryStore store(folder_.string());
    store.Write(1, TRecoveryInfo{}, [](TStream& s) { s.WriteBuffer("x", 1); });
    // The folder's name is taken while the store lives, for the check after its destructor has
    // run.
    own = store.OwnFolder();
    EXPECT_TRUE(fs::exists(own));
    store.Remove(1);
    EXPECT_FALSE(store.Has(1));
  }
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(TRecoveryStore(folder_.string()).ClaimOrphans().empty());
}

TEST_F(RecoveryStoreTest, AClaimHoldsTheOrphansUntilReleased) {
  LeaveOrphan(1, "abc");
  TRecoveryStore first(folder_.string());
  ASSERT_EQ(first.ClaimOrphans().size(), 1u);
  TRecoveryStore second(folder_.string());
  // The first store holds the claim although it has neither read nor deleted anything yet. This
  // keeps two programs started together from recovering the same document.
  EXPECT_TRUE(second.ClaimOrphans().empty()) << "claimed by the first";
  first.ReleaseClaimed();
  ASSERT_EQ(second.ClaimOrphans().size(), 1u) << "let go: offered again";
  second.DropClaimed();
  // Dropping deletes the files for everyone, so the store that found them first gets nothing
  // either.
  EXPECT_TRUE(first.ClaimOrphans().empty());
}

TEST_F(RecoveryStoreTest, ValuesWithLineEndsAndBackslashesComeBack) {
  // A header is lines; the values are escaped.
  TRecoveryInfo info;
  info.Path = "/tmp/odd\\name\nwith line\r\nends";
  // A backslash at the very end is the hard case: written unescaped, it could run into the line
  // end that closes the value.
  info.Title = "odd\\";
  info.Language = "c";
  info.SelStart = 12;
  // The end lies before the start, and both must come back as given, not put in order.
  info.SelEnd = 2;
  TRecoveryStore store(folder_.string());
  TRecoveryStore* writer = &store;
  // The text itself begins with two line ends, so the reader must stop exactly where the header
  // ends and leave these bytes to the text.
  writer->Write(3, info, [](TStream& s) { s.WriteBuffer("\n\nbody", 6); });
  TRecoveredDocument read;
  // ReadHeader is static and takes a path, so the file can be read back while its store is alive,
  // without a claim. A document's file is named after its id, here 3.kivr.
  ASSERT_TRUE(TRecoveryStore::ReadHeader(writer->OwnFolder() + "/3.kivr", read));
  EXPECT_EQ(read.Info.Path, info.Path);
  EXPECT_EQ(read.Info.Title, info.Title);
  EXPECT_EQ(read.Info.Language, "c");
  EXPECT_EQ(read.Info.SelStart, 12);
  EXPECT_EQ(read.Info.SelEnd, 2);
  EXPECT_EQ(TextOf(read), "\n\nbody");
}

TEST_F(RecoveryStoreTest, FilesThatAreNotRecoveryFilesArePassedOver) {
  LeaveOrphan(1, "kept");
  // A damaged file beside the good one, in the same orphaned folder.
  fs::path orphan;
  // The child's folder is the only entry in the root at this point, so the loop ends with its
  // path.
  for (const auto& e : fs::directory_iterator(folder_)) orphan = e.path();
  WriteBytes(orphan / "9.kivr", "not a recovery file\n\nxyz");
  // The reverse of the damaged file: a header-like first line under a name that is not a recovery
  // file's.
  WriteBytes(orphan / "notes.txt", "Kiv recovery 1\n\n");
  TRecoveryStore store(folder_.string());
  const auto found = store.ClaimOrphans();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(TextOf(found[0]), "kept");
}

TEST_F(RecoveryStoreTest, AWriteReplacesTheFileWhole) {
  TRecoveryStore store(folder_.string());
  store.Write(1, TRecoveryInfo{}, [](TStream& s) { s.WriteBuffer("first version", 13); });
  // A write that fails midway leaves the file that was there.
  EXPECT_THROW(store.Write(1, TRecoveryInfo{}, [](TStream& s) {
    // Some bytes are written before the exception, so the old text survives only if the new one
    // does not go straight into 1.kivr.
    s.WriteBuffer("second", 6);
    throw EKiv("disk full");
  }),
               EKiv);
  TRecoveredDocument read;
  ASSERT_TRUE(TRecoveryStore::ReadHeader(store.OwnFolder() + "/1.kivr", read));
  EXPECT_EQ(TextOf(read), "first version");
  // No temporary file is left beside it.
  int files = 0;
  // Each entry except the store's "lock" file adds one, so a total of 1 means 1.kivr alone.
  for (const auto& e : fs::directory_iterator(store.OwnFolder())) files += e.path().filename() != "lock";
  EXPECT_EQ(files, 1);
}

TEST_F(RecoveryStoreTest, TheFoldersAreTheUsersAlone) {
  TRecoveryStore store(folder_.string());
  store.Write(1, TRecoveryInfo{}, [](TStream& s) { s.WriteBuffer("secret", 6); });
  // Masks out all but the group and other bits; the result must be empty, whatever the owner may
  // do.
  EXPECT_EQ(fs::status(store.OwnFolder()).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  EXPECT_EQ(fs::status(folder_).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(RecoveryStoreTest, TheWriterDoesTheJobsInTheirOrder) {
  TRecoveryStore store(folder_.string());
  {
    // The inner block destroys the writer while the store lives on, so the file it still had
    // queued can be checked afterwards.
    TRecoveryWriter writer(store);
    writer.Write(1, TRecoveryInfo{}, std::make_shared<const std::string>("old"));
    writer.Write(1, TRecoveryInfo{}, std::make_shared<const std::string>("new"));
    writer.Write(2, TRecoveryInfo{}, std::make_shared<const std::string>("gone"));
    writer.Remove(2);
    // The writer works on its own thread, so the checks have to wait until the queue is empty.
    writer.Flush();
    EXPECT_TRUE(store.Has(1));
    EXPECT_FALSE(store.Has(2)) << "removed after it was written";
    TRecoveredDocument read;
    ASSERT_TRUE(TRecoveryStore::ReadHeader(store.OwnFolder() + "/1.kivr", read));
    EXPECT_EQ(TextOf(read), "new");
    EXPECT_EQ(writer.TakeError(), "");
    // What is queued when the writer goes is still done.
    writer.Write(3, TRecoveryInfo{}, std::make_shared<const std::string>(std::string(3 << 20, 'x')));
  }
  TRecoveredDocument read;
  ASSERT_TRUE(TRecoveryStore::ReadHeader(store.OwnFolder() + "/3.kivr", read));
  // 3 << 20 is 3145728 bytes, enough to make it likely that the job is still unfinished when the
  // writer's destructor starts.
  EXPECT_EQ(read.TextSize, 3 << 20);
}

TEST_F(RecoveryStoreTest, AWriteThatFailsOnTheWritersThreadIsToldOnce) {
  TRecoveryStore store(folder_.string());
  TRecoveryWriter writer(store);
  writer.Write(1, TRecoveryInfo{}, std::make_shared<const std::string>("kept"));
  writer.Flush();
  // A folder where document 2's file would go: the file cannot be put in its place.
  fs::create_directories(fs::path(store.OwnFolder()) / "2.kivr" / "inside");
  // Document 2's place is taken by a folder that is not empty, which a file cannot replace. The
  // call itself only queues the job, so the failure shows up after Flush, through TakeError.
  writer.Write(2, TRecoveryInfo{}, std::make_shared<const std::string>("lost"));
  writer.Flush();
  EXPECT_NE(writer.TakeError(), "");
  // Taking the error also clears it, so a caller that asks repeatedly reports one failure once.
  EXPECT_EQ(writer.TakeError(), "") << "told once";
  EXPECT_TRUE(store.Has(1));
}

}  // namespace
}  // namespace kiv::test
