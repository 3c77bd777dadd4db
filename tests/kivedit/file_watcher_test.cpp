// The file watcher: a change by someone else is reported once, also when the file is replaced by
// a rename or deleted; the editor's own save, acknowledged, is not.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstdio>
#include <filesystem>

#include "kivedit_test_support.hpp"
#include "qt/app/file_watcher.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kiv-watch-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Each test starts from a file that exists and holds 6 bytes.
    file_ = folder_ / "watched.txt";
    WriteBytes(file_, "first\n");
    // The signal's path is compared with this same string, so watching and comparing use one
    // spelling.
    path_ = QString::fromStdString(file_.string());
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  fs::path file_;
  QString path_;
};

TEST_F(FileWatcherTest, AChangeIsReportedOnceUntilAcknowledged) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  // The size changes along with the content, from 6 bytes to 15.
  WriteBytes(file_, "second, longer\n");
  ASSERT_TRUE(WaitFor([&] { return spy.count() >= 1; }));
  EXPECT_EQ(spy[0][0].toString(), path_);
  // The second argument tells whether the file still exists; the deletion test expects false here.
  EXPECT_TRUE(spy[0][1].toBool());
  WriteBytes(file_, "third, longer still\n");
  // That nothing is reported can only be shown by waiting, so the event loop runs long enough for
  // a second signal to come in.
  QTest::qWait(400);
  EXPECT_EQ(spy.count(), 1) << "told once until the editor has seen it";
  // Acknowledging takes the third text as known and arms the watch again, so the next write is the
  // second report.
  watcher.Acknowledge(path_);
  WriteBytes(file_, "fourth\n");
  ASSERT_TRUE(WaitFor([&] { return spy.count() >= 2; }));
}

TEST_F(FileWatcherTest, TheEditorsOwnSaveIsNotAChange) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  // Saved as editors save: a new file renamed over the old one, then acknowledged at once.
  WriteBytes(folder_ / "tmp", "saved by us\n");
  fs::rename(folder_ / "tmp", file_);
  // No events run between the rename and this call, so any notice of the rename is handled when
  // the new state is already known. With a wait in between, the save would count as a foreign
  // change.
  watcher.Acknowledge(path_);
  QTest::qWait(500);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(FileWatcherTest, AFileReplacedByARenameIsFollowed) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  WriteBytes(folder_ / "tmp", "replaced\n");
  // The rename puts a different file under the watched name, so a watch tied to the old file alone
  // would miss the write further down.
  fs::rename(folder_ / "tmp", file_);
  ASSERT_TRUE(WaitFor([&] { return spy.count() >= 1; }));
  watcher.Acknowledge(path_);
  // The new file is watched in turn.
  WriteBytes(file_, "changed again after the rename\n");
  ASSERT_TRUE(WaitFor([&] { return spy.count() >= 2; }));
}

TEST_F(FileWatcherTest, ADeletedFileIsReportedAsGone) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  fs::remove(file_);
  ASSERT_TRUE(WaitFor([&] { return spy.count() >= 1; }));
  EXPECT_FALSE(spy[0][1].toBool());
}

TEST_F(FileWatcherTest, CountedWatchesEndWithTheLast) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  watcher.Watch(path_);
  // Two calls to Watch need two to Unwatch: the count goes from 2 to 1 here, and the path is still
  // watched.
  watcher.Unwatch(path_);
  EXPECT_TRUE(watcher.Watching(path_));
  watcher.Unwatch(path_);
  EXPECT_FALSE(watcher.Watching(path_));
  WriteBytes(file_, "nobody looks\n");
  QTest::qWait(400);
  // Even a direct check must stay silent for a path that was let go.
  watcher.CheckAll();
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(FileWatcherTest, CheckAllFindsWhatTheSystemDidNotReport) {
  TFileWatcher watcher;
  QSignalSpy spy(&watcher, &TFileWatcher::changedOnDisk);
  watcher.Watch(path_);
  WriteBytes(file_, "changed\n");
  watcher.CheckAll();  // at once, before any event arrived
  // The signal is sent from inside CheckAll, so the spy has it without any event loop turn.
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace kiv::test
