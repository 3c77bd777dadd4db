// The watcher's bookkeeping: a count per watched file and per folder, stamps taken with stat.
#include "qt/app/file_watcher.hpp"

#include <sys/stat.h>

#include <QFileInfo>

namespace kiv {
namespace {

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

constexpr int kSettleMs = 150;

}  // namespace

TFileWatcher::TStamp TFileWatcher::StampOf(const QString& path) {
  struct stat st {};
  TStamp s;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
  s.Exists = true;
  s.Device = static_cast<std::uint64_t>(st.st_dev);
  s.Inode = static_cast<std::uint64_t>(st.st_ino);
  s.Size = static_cast<std::int64_t>(st.st_size);
  s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

TFileWatcher::TFileWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    std::map<QString, bool> paths;
    paths.swap(pending_);
    for (const auto& [path, _] : paths) Check(path);
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) { Schedule(path); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
    // A file saved by a rename, or deleted and made again, shows as a change of its folder.
    for (const auto& [path, file] : files_)
      if (FolderOf(path) == folder) Schedule(path);
  });
}

void TFileWatcher::Watch(const QString& path) {
  TFile& f = files_[path];
  if (f.Count++ == 0) {
    if (folders_[FolderOf(path)]++ == 0) watcher_.addPath(FolderOf(path));
  }
  Rewatch(path);
  Acknowledge(path);
}

void TFileWatcher::Unwatch(const QString& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  if (--it->second.Count > 0) return;
  files_.erase(it);
  watcher_.removePath(path);
  pending_.erase(path);
  const QString folder = FolderOf(path);
  if (--folders_[folder] <= 0) {
    folders_.erase(folder);
    watcher_.removePath(folder);
  }
}

void TFileWatcher::Acknowledge(const QString& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  it->second.Known = StampOf(path);
  it->second.Reported = false;
  Rewatch(path);
}

void TFileWatcher::CheckAll() {
  std::vector<QString> paths;
  for (const auto& [path, _] : files_) paths.push_back(path);
  for (const QString& p : paths) Check(p);
}

void TFileWatcher::Schedule(const QString& path) {
  pending_[path] = true;
  settle_.start();
}

void TFileWatcher::Rewatch(const QString& path) {
  // The watch follows an inode: a file replaced by a rename is watched anew.
  if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
}

void TFileWatcher::Check(const QString& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  Rewatch(path);
  const TStamp now = StampOf(path);
  TFile& f = it->second;
  if (now == f.Known || f.Reported) return;
  f.Reported = true;
  // The handler may unwatch or acknowledge; `f` is not used after this.
  emit changedOnDisk(path, now.Exists);
}

}  // namespace kiv
