// Notices when a file an editor shows is changed on disk by someone else: the file's identity
// (device, inode, size, modification time) is remembered when the editor loads or saves it, and
// any later difference is reported once. QFileSystemWatcher tells when to look; a file replaced
// by a rename (as editors save) or deleted and made again is followed through its folder.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>

namespace kiv {

class TFileWatcher : public QObject {
  Q_OBJECT

 public:
  // What tells one version of a file from another.
  struct TStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };
  static TStamp StampOf(const QString& path);

  explicit TFileWatcher(QObject* parent = nullptr);

  // Watches `path` as it is now (a path watched already is acknowledged again). Paths are
  // counted: two documents of one file watch it twice and unwatch it twice.
  void Watch(const QString& path);
  void Unwatch(const QString& path);
  // The file as it is now is the editor's own version (after a save or a reload).
  void Acknowledge(const QString& path);
  bool Watching(const QString& path) const { return files_.count(path) != 0; }
  // Looks at every watched file now (the window came back to the front); changes are reported.
  void CheckAll();

 signals:
  // The file differs from the version last acknowledged (`exists` false: it was deleted).
  // Reported once per change, until the next Acknowledge.
  void changedOnDisk(const QString& path, bool exists);

 private:
  struct TFile {
    TStamp Known;
    int Count = 0;
    bool Reported = false;
  };
  void Check(const QString& path);
  void Schedule(const QString& path);
  void Rewatch(const QString& path);

  QFileSystemWatcher watcher_;
  std::map<QString, TFile> files_;
  std::map<QString, int> folders_;
  // A change comes as several events (a write, a rename): looked at once they settle.
  QTimer settle_;
  std::map<QString, bool> pending_;
};

}  // namespace kiv
