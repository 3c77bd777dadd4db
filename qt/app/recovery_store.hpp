// Recovery files: the text of every document with unsaved changes, written a few seconds after a
// change under the state folder ($XDG_STATE_HOME/kiv/recovery), so that a crash or a kill loses
// nothing. Each running program keeps its files in a folder of its own, locked for as long as it
// runs; a folder whose lock can be taken belongs to a program that is gone, and its files are
// what the next start offers to recover.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_stream.hpp"
#include "platform/types.hpp"

namespace kiv {

// What a recovery file says about its document besides the text.
struct TRecoveryInfo {
  std::string Path;      // the document's file; empty for a document never saved
  std::string Title;     // the name its tab showed
  std::string Language;  // the language's short name when it was chosen from the menu, else ""
  CharIndex SelStart = 0;
  CharIndex SelEnd = 0;
  std::int64_t SavedAt = 0;  // seconds since the epoch
  friend bool operator==(const TRecoveryInfo&, const TRecoveryInfo&) = default;
};

// A document another program left behind.
struct TRecoveredDocument {
  TRecoveryInfo Info;
  std::string File;              // the recovery file
  std::int64_t TextOffset = 0;   // where the text starts in it
  std::int64_t TextSize = 0;
};

class TRecoveryStore {
 public:
  // `folder` holds the folders of every program (KivStateFolder() + "/recovery"); this program's
  // own is made at its first write, readable by the user alone.
  explicit TRecoveryStore(std::string folder);
  // Removes this program's folder with what is left in it: after an orderly end nothing is to be
  // recovered (the documents were saved or their changes given up). Claimed orphans are let go.
  ~TRecoveryStore();
  TRecoveryStore(const TRecoveryStore&) = delete;
  TRecoveryStore& operator=(const TRecoveryStore&) = delete;

  const std::string& Folder() const { return folder_; }
  // This program's folder ("" before the first write).
  const std::string& OwnFolder() const { return own_; }

  // Makes this program's folder now (Write makes it when missing): a writer on another thread
  // calls it on the owner's thread first, so that the folder is never made by two threads.
  void MakeOwnFolder();
  // Replaces the recovery file of document `id` atomically: the header, then what `writeText`
  // writes (the text). A failure raises and leaves the file that was there.
  void Write(std::uint64_t id, const TRecoveryInfo& info, const std::function<void(TStream&)>& writeText);
  // The document was saved, or closed without its changes: its file goes.
  void Remove(std::uint64_t id);
  bool Has(std::uint64_t id) const;

  // The documents of programs that ended without removing their files, oldest first. Their
  // folders are claimed: no other program offers them while this one holds them.
  std::vector<TRecoveredDocument> ClaimOrphans();
  // Removes the claimed folders (their documents were recovered or given up).
  void DropClaimed();
  // Lets the claimed folders go as they are: the next start offers them again.
  void ReleaseClaimed();

  // The text of a recovered document, positioned at its start.
  static std::unique_ptr<TFileStream> OpenText(const TRecoveredDocument& document);
  // Reads a recovery file's header; false when the file is not one.
  static bool ReadHeader(const std::string& file, TRecoveredDocument& document);

 private:
  std::string FileOf(std::uint64_t id) const;

  struct TClaim {
    std::string Folder;
    int LockFd = -1;
  };
  std::string folder_;
  std::string own_;
  int ownLock_ = -1;
  std::vector<TClaim> claims_;
};

// Writes and removes recovery files on a thread of its own, in the order they are asked for, so
// that a large document's text goes to the disk (and is flushed there) without holding the
// window. The text is handed over as a copy; the store's folder is made on the caller's thread.
class TRecoveryWriter {
 public:
  explicit TRecoveryWriter(TRecoveryStore& store);
  // Finishes what is queued.
  ~TRecoveryWriter();
  TRecoveryWriter(const TRecoveryWriter&) = delete;
  TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

  void Write(std::uint64_t id, const TRecoveryInfo& info, std::shared_ptr<const std::string> text);
  void Remove(std::uint64_t id);
  // Waits until everything queued is done.
  void Flush();
  // Why the last write that failed did, once; "" when none failed since the last call.
  std::string TakeError();

 private:
  struct TJob {
    std::uint64_t Id = 0;
    bool Remove = false;
    TRecoveryInfo Info;
    std::shared_ptr<const std::string> Text;
  };
  void Run();

  TRecoveryStore& store_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<TJob> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::string error_;
  std::thread thread_;
};

}  // namespace kiv
