// File streams over POSIX descriptors.
#include "platform/file_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {

TFileStream::TFileStream(const std::string& path, int mode) : path_(path) {
  // Compared as a whole before the low bits are looked at: the two low bits of fmCreate are 0 and
  // would otherwise pass for fmOpenRead.
  if (mode == fmCreate) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      const int err = errno;
      throw EFCreateError(Format("Cannot create file \"%s\". %s", path.c_str(), std::strerror(err)), path,
                          err);
    }
    return;
  }
  // Only the two low bits choose the access; higher bits in the mode have no effect.
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    throw EFOpenError(Format("Cannot open file \"%s\". %s", path.c_str(), std::strerror(err)), path, err);
  }
  // A directory can be opened for reading, and only the first read would fail. Testing here makes
  // it an open error, with EISDIR as the code since no call has set errno.
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(Format("Cannot open file \"%s\". %s", path.c_str(), std::strerror(EISDIR)), path,
                      EISDIR);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// Keeps reading until the count is full, because one system read may return less than asked before
// the end of the file.
std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  auto* p = static_cast<char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A failing read is not the end of the file: taking it for one would hand the caller a text
    // cut short as if it were whole.
    if (n < 0) {
      const int err = errno;
      throw EReadError(Format("Cannot read file \"%s\". %s", path_.c_str(), std::strerror(err)), path_, err);
    }
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

// Unlike Read, a failure raises nothing: the result is the number of bytes written before it, so a
// caller must compare it with the count asked for.
std::int32_t TFileStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  const auto* p = static_cast<const char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

// An origin other than soCurrent or soEnd counts from the beginning.
std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
  int whence = SEEK_SET;
  if (origin == soCurrent) whence = SEEK_CUR;
  if (origin == soEnd) whence = SEEK_END;
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // A refused move leaves the position alone and returns it: at position 10, moving by -20 from
  // the current position answers 10.
  if (r < 0) return ::lseek(fd_, 0, SEEK_CUR);
  return r;
}

void TFileStream::SetSize(std::int64_t newSize) {
  if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
    throw EWriteError(Format("Cannot change the size of \"%s\". %s", path_.c_str(), std::strerror(errno)));
  // ftruncate does not move the position. Left beyond the new end, the next write would open a gap
  // filled with zeros.
  if (Position() > newSize) Seek(newSize, soBeginning);
}

void TFileStream::Flush() {
  // fsync answers EINVAL or EROFS for special files that do not support syncing; there is nothing
  // to push out then, so these are no failure.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
    throw EWriteError(Format("Cannot write file \"%s\". %s", path_.c_str(), std::strerror(errno)));
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Follows symbolic links and accepts regular files only: a directory answers false.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both must agree. Hard links and symbolic
  // links to one file compare as the same.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kiv
