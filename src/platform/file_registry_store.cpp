// The file-backed registry: a lock on the file around every change, the file read again under it,
// and the new contents written beside it and renamed over it.
#include "platform/file_registry_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/registry.hpp"

namespace kiv {
namespace {

// Holds the exclusive lock of the registry file. The lock belongs to the file's inode, and a
// writer replaces the inode: a lock taken on a file that was replaced meanwhile is let go and
// taken again on the new one, so that the holder always locks the file the name now names.
class TFileLock {
 public:
  // Each pass opens the name afresh, waits for the lock and then checks that the name still leads
  // to the locked inode. When the constructor throws, the destructor does not run, so the failure
  // paths after a successful open close the descriptor themselves.
  TFileLock(const std::string& fileName, bool createFolders) {
    for (int attempt = 0;; ++attempt) {
      // Reading access is enough for flock, and the new contents never go through this descriptor.
      // O_CREAT gives a first writer an inode to lock.
      fd_ = ::open(fileName.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      // Folders are made on the first pass only, so a folder that still cannot be made ends in the
      // exception below instead of an endless loop. The error code is ignored because the next
      // open reports the reason.
      if (fd_ < 0 && errno == ENOENT && createFolders && attempt == 0) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(fileName).parent_path(), ec);
        continue;
      }
      if (fd_ < 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
      // Blocks until the present holder lets go; a signal that interrupts the wait only restarts
      // it.
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd_);
        throw EFOpenError(Format("Cannot lock file \"%s\". %s", fileName.c_str(), std::strerror(err)));
      }
      // Example: this process waits on inode 10 while the holder renames inode 11 over the name
      // and lets go. The lock gained is then on 10, the name says 11, and the loop goes round to
      // lock 11. A name that was removed meanwhile fails the stat and is retried the same way.
      struct stat held {};
      struct stat named {};
      if (::fstat(fd_, &held) == 0 && ::stat(fileName.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
      ::close(fd_);
    }
  }
  // Closing the only descriptor of this open file also releases the flock.
  ~TFileLock() { ::close(fd_); }
  // A copy would close the same descriptor a second time and drop the lock early.
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // The locked file's contents.
  std::string Contents(const std::string& fileName) const {
    std::string text;
    char buffer[65536];
    // Rewinds first, so that a second call would return the whole text again and not what follows
    // the first read.
    if (::lseek(fd_, 0, SEEK_SET) < 0)
      throw EReadError(Format("Cannot read file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EReadError(Format("Cannot read file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
      if (n == 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
};

// Reads without the lock. Writers rename a finished file over the name, so an open descriptor
// keeps showing one complete version even when it is replaced during the loop.
std::string ReadWhole(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // The file may vanish between the caller's stat and this open; that counts as an empty
    // registry, not as an error.
    if (errno == ENOENT) return std::string();
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), std::strerror(errno)));
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw EReadError(Format("Cannot read file \"%s\". %s", fileName.c_str(), std::strerror(err)));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

TFileRegistryStore::TFileRegistryStore(std::string fileName, bool createFolders)
    : fileName_(std::move(fileName)), createFolders_(createFolders) {
  // For a missing file the stamp equals the default one, so nothing is read and the tree stays
  // empty.
  Refresh();
}

TFileRegistryStore::TStamp TFileRegistryStore::StampOf(const std::string& fileName) {
  struct stat st {};
  // A failing stat yields the same stamp a new store starts with, so "no file" compares equal to
  // "nothing read yet".
  if (::stat(fileName.c_str(), &st) != 0) return TStamp{};
  // Times are joined into one nanosecond count: 5 s and 250 ns become 5000000250. Two writes
  // within the same second thus still differ.
  return TStamp{true,
                static_cast<std::uint64_t>(st.st_dev),
                static_cast<std::uint64_t>(st.st_ino),
                static_cast<std::int64_t>(st.st_size),
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Const because the reading methods reach it through Refresh; the tree and the stamp are mutable
// caches of the file. The stamp is left to the caller.
void TFileRegistryStore::Load(const std::string& text) const {
  if (text.empty()) {
    tree_ = TMemoryRegistryStore();
    return;
  }
  try {
    tree_.LoadFromText(text);
  } catch (const ERegistryException& e) {
    // The parser knows only the text, so the file name is put in front of its message here.
    throw ERegistryException(Format("%s: %s", fileName_.c_str(), e.what()));
  }
}

void TFileRegistryStore::Refresh() const {
  const TStamp now = StampOf(fileName_);
  if (now == stamp_) return;
  // Read before the stamp is taken over: a file replaced in between is read again next time.
  Load(now.Exists ? ReadWhole(fileName_) : std::string());
  stamp_ = now;
}

// The order matters: lock, read, load, change, write. Loading under the lock makes the change
// apply to what other processes wrote last, not to this object's older tree. The lock lasts until
// the function returns or throws.
bool TFileRegistryStore::Change(const std::function<bool(TMemoryRegistryStore&)>& change) {
  TFileLock lock(fileName_, createFolders_);
  const std::string before = lock.Contents(fileName_);
  Load(before);
  // Matches the tree just loaded, so it also holds when the change answers false or the write
  // fails.
  stamp_ = StampOf(fileName_);
  if (!change(tree_)) {
    // A file the lock itself created holds nothing: it goes again rather than stay empty.
    if (before.empty()) {
      ::unlink(fileName_.c_str());
      stamp_ = TStamp{};
    }
    return false;
  }
  const std::string text = tree_.SaveToText();
  try {
    WriteFileAtomically(fileName_,
                        [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size())); });
  } catch (...) {
    // The tree already carries the change but the file does not; loading the old text brings both
    // together again before the exception goes on.
    Load(before);
    throw;
  }
  // The write put a new inode under the name. Without a new stamp the next read would load again
  // what was just written.
  stamp_ = StampOf(fileName_);
  return true;
}

bool TFileRegistryStore::KeyExists(const std::string& path) const {
  Refresh();
  return tree_.KeyExists(path);
}

void TFileRegistryStore::CreateKey(const std::string& path) {
  // Spares the lock and the rewrite when the key is already there. The test is repeated under the
  // lock because another process may create the key in between.
  if (KeyExists(path)) return;
  Change([&](TMemoryRegistryStore& t) {
    if (t.KeyExists(path)) return false;
    t.CreateKey(path);
    return true;
  });
}

bool TFileRegistryStore::DeleteKey(const std::string& path) {
  // The tree's answer decides about the write: deleting a key that was not there leaves the file
  // as it was.
  return Change([&](TMemoryRegistryStore& t) { return t.DeleteKey(path); });
}

std::vector<std::string> TFileRegistryStore::SubKeyNames(const std::string& path) const {
  Refresh();
  return tree_.SubKeyNames(path);
}

std::vector<std::string> TFileRegistryStore::ValueNames(const std::string& path) const {
  Refresh();
  return tree_.ValueNames(path);
}

std::optional<TRegValue> TFileRegistryStore::GetValue(const std::string& path, const std::string& name) const {
  Refresh();
  return tree_.GetValue(path, name);
}

bool TFileRegistryStore::SetValue(const std::string& path, const std::string& name, const TRegValue& value) {
  return Change([&](TMemoryRegistryStore& t) { return t.SetValue(path, name, value); });
}

bool TFileRegistryStore::DeleteValue(const std::string& path, const std::string& name) {
  return Change([&](TMemoryRegistryStore& t) { return t.DeleteValue(path, name); });
}

// Does not refresh, unlike the other reading methods, so it can lag behind the file.
std::string TFileRegistryStore::SaveToText() const { return tree_.SaveToText(); }

}  // namespace kiv
