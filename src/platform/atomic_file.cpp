// Replacing a file through a complete temporary copy, or writing it in place or directly where a
// replacement would damage it; the named temporaries a signal handler may remove, and the removal
// of those that processes which no longer exist left behind.
#include "platform/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {
namespace {

[[noreturn]] void FailCreate(const std::string& file, int err) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", file.c_str(), std::strerror(err)), file, err);
}

[[noreturn]] void FailWrite(const std::string& file, int err) {
  throw EWriteError(Format("Cannot write file \"%s\". %s", file.c_str(), std::strerror(err)), file, err);
}

// A stream over a descriptor the save opened. A failing write is a short write (which the
// writers raise as a write error) and keeps the system's reason, so that the save can report it.
// While a large temporary file is written, the kernel is asked every few MiB to start writing the
// pages out, so the disk works while the rest is made and the final fsync has little left to do.
class TFdStream final : public TStream {
 public:
  TFdStream(int fd, bool writeBehind) : fd_(fd), writeBehind_(writeBehind) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    const auto* p = static_cast<const char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::int32_t>(n);
    }
    written_ += done;
    if (writeBehind_ && written_ - started_ >= kWriteBehind) StartWriteBack();
    return done;
  }
  // A FIFO or terminal cannot seek: its position is the count written.
  std::int64_t Seek(std::int64_t offset, int origin) override {
    const int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r >= 0) return r;
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    return here >= 0 ? here : written_;
  }
  // The reason of the first failed write, 0 when none failed.
  int Error() const { return error_; }

 private:
  static constexpr std::int64_t kWriteBehind = std::int64_t{2} << 20;

  void StartWriteBack() {
#ifdef __linux__
    // Only a hint: a failure here shows again in the fsync that follows.
    (void)::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                            SYNC_FILE_RANGE_WRITE);
#endif
    started_ = written_;
  }

  int fd_;
  bool writeBehind_;
  int error_ = 0;
  std::int64_t written_ = 0;
  std::int64_t started_ = 0;
};

// Runs `write` into `stream`; a failure of the descriptor under it is reported as itself (the
// writer may have turned it into an error of its own, such as "Could not save text to stream").
void RunWriter(const std::function<void(TStream&)>& write, TFdStream& stream, const std::string& path) {
  try {
    write(stream);
  } catch (...) {
    if (stream.Error() != 0) FailWrite(path, stream.Error());
    throw;
  }
  if (stream.Error() != 0) FailWrite(path, stream.Error());
}

// ---- Named temporaries under way, for the signal handlers of the host ----------------------------

constexpr int kPendingSlots = 64;

struct TPendingSlot {
  std::atomic<int> State{0};  // 0 free, 1 being filled, 2 holds a name
  char Path[PATH_MAX];
};

TPendingSlot gPending[kPendingSlots];

// Holds a named temporary file in the table while it exists. A save beyond the table's size is
// simply not removed by a signal handler (the next save in its folder removes it instead).
class TPendingName {
 public:
  TPendingName() = default;
  TPendingName(const TPendingName&) = delete;
  TPendingName& operator=(const TPendingName&) = delete;
  ~TPendingName() { Release(); }

  void Hold(const std::string& path) {
    Release();
    if (path.size() >= PATH_MAX) return;
    for (int i = 0; i < kPendingSlots; ++i) {
      int expected = 0;
      if (!gPending[i].State.compare_exchange_strong(expected, 1)) continue;
      std::memcpy(gPending[i].Path, path.c_str(), path.size() + 1);
      gPending[i].State.store(2, std::memory_order_release);
      slot_ = i;
      return;
    }
  }
  void Release() {
    if (slot_ < 0) return;
    gPending[slot_].State.store(0, std::memory_order_release);
    slot_ = -1;
  }

 private:
  int slot_ = -1;
};

// ---- Names of temporary files ------------------------------------------------------------------------

std::atomic<bool> gUseUnnamed{true};

// Which host made a temporary file: a stale one is judged only by the host whose processes it
// names (a folder may be shared over the network).
const std::string& HostTag() {
  static const std::string tag = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = 0;
    std::uint32_t h = 2166136261u;
    for (const char* p = name; *p != 0; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", h);
    return std::string(text);
  }();
  return tag;
}

constexpr std::string_view kTempMark = ".kivtmp-";
constexpr std::size_t kRandomLength = 6;
// The part of the target's name a temporary file's name repeats, so that it fits a folder entry.
constexpr std::size_t kMaxBaseInName = 160;

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t v = counter.fetch_add(1) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(v);
      v = (v >> 8) | (v << 56);
    }
  }
  std::string out(kRandomLength, 'x');
  for (std::size_t i = 0; i < kRandomLength; ++i) out[i] = kChars[bytes[i] % (sizeof kChars - 1)];
  return out;
}

// "DIR/.BASE.kivtmp-HOST-PID-RANDOM": hidden, and telling which host and process made it.
std::string TemporaryName(const std::string& dir, const std::string& base) {
  std::string name = dir;
  if (name.back() != '/') name += '/';
  name += '.';
  name.append(base, 0, std::min(base.size(), kMaxBaseInName));
  name += kTempMark;
  name += HostTag();
  name += '-';
  name += std::to_string(::getpid());
  name += '-';
  name += RandomSuffix();
  return name;
}

// The process that made a folder entry named like a temporary file of this host; 0 for any
// other name.
pid_t TemporaryOwner(std::string_view name) {
  const std::size_t mark = name.rfind(kTempMark);
  if (name.empty() || name[0] != '.' || mark == std::string_view::npos) return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  const std::string& host = HostTag();
  if (rest.size() < host.size() + 3 + kRandomLength || rest.substr(0, host.size()) != host ||
      rest[host.size()] != '-')
    return 0;
  rest.remove_prefix(host.size() + 1);
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != kRandomLength) return 0;
  long pid = 0;
  for (const char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that processes of this host which no longer exist left in `dir`.
// Once per folder and process: a later one would only find what this process is still writing.
void RemoveStaleTemporaries(const std::string& dir) {
  struct stat ds {};
  if (::stat(dir.c_str(), &ds) != 0) return;
  {
    static std::mutex mutex;
    static std::set<std::pair<dev_t, ino_t>> swept;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert({ds.st_dev, ds.st_ino}).second) return;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const int dfd = ::dirfd(d);
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(d)) {
    const pid_t owner = TemporaryOwner(e->d_name);
    if (owner <= 0 || owner == self) continue;
    // EPERM: the process exists under another user.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    (void)::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

// Whether unnamed temporary files can be given a name later: linking one needs /proc/self/fd.
bool UnnamedUsable() {
  static const bool procFd = ::access("/proc/self/fd", X_OK) == 0;
  return procFd && gUseUnnamed.load();
}

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// ---- The temporary file ------------------------------------------------------------------------------

// A temporary file in the target's folder: unnamed where the file system allows (a killed save
// then leaves nothing), else named and held in the table of pending names. Removed unless it was
// committed.
class TTemporary {
 public:
  TTemporary(const std::string& dir, const std::string& base, const std::string& target, mode_t mode)
      : dir_(dir), base_(base), target_(target) {
#ifdef O_TMPFILE
    if (UnnamedUsable()) {
      fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
      if (fd_ >= 0) return;
      // Only a file system without unnamed files (or an old kernel) goes on to a named one.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) FailCreate(target, errno);
    }
#endif
    RemoveStaleTemporaries(dir);
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryName(dir, base);
      // Held before it exists: a signal between the two would otherwise leave it behind.
      pending_.Hold(name_);
      fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int err = errno;
    pending_.Release();
    name_.clear();
    FailCreate(target, err);
  }
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;
  ~TTemporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  int Fd() const { return fd_; }

  // A named temporary that is only read back (for a write in place) loses its name at once.
  void Unlink() {
    if (name_.empty()) return;
    ::unlink(name_.c_str());
    name_.clear();
    pending_.Release();
  }

  // Gives the finished, synced file the target's name. A new file is linked there directly when
  // it is unnamed (no other name ever exists); otherwise it gets a temporary name that is renamed
  // over the target, which replaces the old file in one step.
  void Commit(bool targetExists) {
    if (name_.empty()) {
      const std::string fdPath = ProcFdPath(fd_);
      if (!targetExists) {
        if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          if (::close(std::exchange(fd_, -1)) != 0) {
            const int err = errno;
            ::unlink(target_.c_str());
            FailWrite(target_, err);
          }
          return;
        }
        if (errno != EEXIST) FailWrite(target_, errno);
        // Made by someone else meanwhile: replace it like any other.
      }
      for (int attempt = 0;; ++attempt) {
        std::string name = TemporaryName(dir_, base_);
        pending_.Hold(name);
        if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          name_ = std::move(name);
          break;
        }
        const int err = errno;
        pending_.Release();
        if (err != EEXIST || attempt == 100) FailWrite(target_, err);
      }
    }
    if (::close(std::exchange(fd_, -1)) != 0) FailWrite(target_, errno);
    if (::rename(name_.c_str(), target_.c_str()) != 0) FailWrite(target_, errno);
    name_.clear();
    pending_.Release();
  }

 private:
  std::string dir_;
  std::string base_;
  std::string target_;
  std::string name_;  // empty while unnamed (or once committed)
  int fd_ = -1;
  TPendingName pending_;
};

// ---- Paths --------------------------------------------------------------------------------------------

// Saving through a symbolic link replaces the file it names and keeps the link; a link whose
// target does not exist yet is followed to where the new file is to be made.
std::string FileBehindLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return current;
    target.resize(static_cast<std::size_t>(n));
    if (target[0] != '/') {
      const std::size_t slash = current.rfind('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = target;
  }
  return path;  // a loop of links: the save fails where the link stands
}

// The folder and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

void SyncFile(int fd, const std::string& path) {
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) FailWrite(path, errno);
}

// After a rename the new name is only safe once the folder is on disk too. The file is in place
// by then, so a failure here is not reported as a failed save.
void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Holds back the signals that end a process on request while a file is rewritten in place, so
// that Ctrl-C cannot leave it half old and half new; they arrive once it is done.
class TInterruptsHeld {
 public:
  TInterruptsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
  }
  TInterruptsHeld(const TInterruptsHeld&) = delete;
  TInterruptsHeld& operator=(const TInterruptsHeld&) = delete;
  ~TInterruptsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t old_{};
  bool held_ = false;
};

class TFdCloser {
 public:
  explicit TFdCloser(int fd) : fd_(fd) {}
  TFdCloser(const TFdCloser&) = delete;
  TFdCloser& operator=(const TFdCloser&) = delete;
  ~TFdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Closes now and returns the result.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Copies the complete new contents into the file itself: its inode, and with it every hard link,
// the owner and the group, stays. Space for a longer text is taken first, so that a full disk
// stops the save before the file is touched.
void CopyInPlace(const std::string& path, int source, const struct stat& old, bool sync) {
  struct stat ss {};
  if (::fstat(source, &ss) != 0) FailWrite(path, errno);
  const off_t size = ss.st_size;
  const int target = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (target < 0) FailCreate(path, errno);
  TFdCloser closer(target);
#ifdef __linux__
  if (size > old.st_size && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
    FailWrite(path, errno);
#endif
  const TInterruptsHeld held;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (off_t at = 0; at < size;) {
    const ssize_t n = ::pread(source, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FailWrite(path, n < 0 ? errno : EIO);
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(target, buffer.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) FailWrite(path, w < 0 ? errno : EIO);
      done += w;
    }
    at += n;
  }
  if (::ftruncate(target, size) != 0) FailWrite(path, errno);
  if (sync) SyncFile(target, path);
  if (closer.Close() != 0) FailWrite(path, errno);
}

// A device, FIFO or terminal gets the bytes as they are made.
void WriteDirectly(const std::string& path, const std::function<void(TStream&)>& write) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailCreate(path, errno);
  TFdCloser closer(fd);
  TFdStream stream(fd, false);
  RunWriter(write, stream, path);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) FailWrite(path, errno);
  if (closer.Close() != 0) FailWrite(path, errno);
}

}  // namespace

void WriteFileAtomically(const std::string& requested, const std::function<void(TStream&)>& write,
                         const TFileWriteOptions& options) {
  const std::string path = FileBehindLinks(requested);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) FailCreate(path, errno);
  if (exists && S_ISDIR(old.st_mode)) FailCreate(path, EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    WriteDirectly(path, write);
    return;
  }
  // The folder's permissions would allow a rename over a file the user may not change.
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) FailCreate(path, errno);
  const auto [dir, base] = SplitPath(path);
  if (base.empty()) FailCreate(path, EISDIR);

  TTemporary temp(dir, base, path, exists ? 0600 : 0666);
  {
    TFdStream stream(temp.Fd(), options.Sync);
    RunWriter(write, stream, path);
  }
  if (exists) {
    // What a replacement cannot keep (another name of the file, its owner or group where the
    // process may not give them away) makes the save write the file in place instead.
    (void)::fchown(temp.Fd(), old.st_uid, old.st_gid);
    (void)::fchmod(temp.Fd(), old.st_mode & 07777);
    struct stat made {};
    const bool ownerKept =
        ::fstat(temp.Fd(), &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
    if (old.st_nlink > 1 || !ownerKept) {
      temp.Unlink();
      CopyInPlace(path, temp.Fd(), old, options.Sync);
      return;
    }
  }
  if (options.Sync) SyncFile(temp.Fd(), path);
  temp.Commit(exists);
  if (options.Sync) SyncFolder(dir);
}

void SyncFileSystemOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailWrite(path, errno);
  TFdCloser closer(fd);
#ifdef __linux__
  if (::syncfs(fd) != 0) FailWrite(path, errno);
#else
  ::sync();
#endif
}

void RemovePendingTemporaryFiles() noexcept {
  for (TPendingSlot& slot : gPending)
    if (slot.State.load(std::memory_order_acquire) == 2) ::unlink(slot.Path);
}

void SetUnnamedTemporaryFiles(bool use) { gUseUnnamed.store(use); }

}  // namespace kiv
