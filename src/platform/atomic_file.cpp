// Temporary file, flush, rename.
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"

namespace kiv {
namespace {

// A stream over a descriptor the caller opened; used only for the temporary file. While a large
// file is being written, the kernel is asked every few MiB to start writing the pages out, so
// the disk works while the rest is made and the final fsync has little left to wait for.
class TFdStream final : public TStream {
 public:
  explicit TFdStream(int fd) : fd_(fd) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    const auto* p = static_cast<const char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::int32_t>(n);
    }
    written_ += done;
    if (written_ - started_ >= kWriteBehind) StartWriteBack();
    return done;
  }
  std::int64_t Seek(std::int64_t offset, int origin) override {
    const int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return r < 0 ? ::lseek(fd_, 0, SEEK_CUR) : r;
  }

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
  std::int64_t written_ = 0;
  std::int64_t started_ = 0;
};

}  // namespace

namespace {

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

}  // namespace

void WriteFileAtomically(const std::string& requested, const std::function<void(TStream&)>& write) {
  const std::string path = FileBehindLinks(requested);
  std::string tmpl = path + ".kivtmp-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0)
    throw EFCreateError(Format("Cannot create file \"%s\". %s", path.c_str(), std::strerror(errno)));
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  auto cleanup = [&](int fdToClose) {
    if (fdToClose >= 0) ::close(fdToClose);
    ::unlink(tmpl.c_str());
  };
  try {
    TFdStream s(fd);
    write(s);
  } catch (...) {
    cleanup(fd);
    throw;
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int err = errno;
    cleanup(fd);
    throw EWriteError(Format("Cannot write file \"%s\". %s", path.c_str(), std::strerror(err)));
  }
  if (::close(fd) != 0) {
    const int err = errno;
    cleanup(-1);
    throw EWriteError(Format("Cannot write file \"%s\". %s", path.c_str(), std::strerror(err)));
  }
  if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int err = errno;
    cleanup(-1);
    throw EWriteError(Format("Cannot write file \"%s\". %s", path.c_str(), std::strerror(err)));
  }
}

}  // namespace kiv
