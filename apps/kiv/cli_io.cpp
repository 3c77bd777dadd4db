// Standard output with its errors kept, input files and standard input read with a first line
// ahead, and output through the safe save path.
#include "cli_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <ostream>
#include <streambuf>
#include <utility>

#include "cli_error.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"

namespace kivcli {
namespace {

// Descriptor 1 behind a 64 KiB buffer; large writes go straight through. The first failure is
// kept and every later write refused, so that nothing is written after a gap.
class TStdoutBuf final : public std::streambuf {
 public:
  // The whole array is the put area, so the base class stores characters directly and calls
  // overflow only when it is full.
  TStdoutBuf() { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  // Empties the full buffer, then stores the character that did not fit. Returning eof makes the
  // stream above it go bad.
  int overflow(int c) override {
    if (!Drain()) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Below 65536 bytes the base class copies into the buffer. A larger block is written directly,
    // but only after draining, or it would overtake text printed earlier.
    if (n < static_cast<std::streamsize>(sizeof buffer_)) return std::streambuf::xsputn(s, n);
    if (!Drain() || !WriteAll(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }

 private:
  bool Drain() {
    // The count must be taken before setp, which moves the write position back to the start. The
    // buffer is emptied even when writing fails.
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return n == 0 || WriteAll(buffer_, n);
  }
  bool WriteAll(const char* p, std::size_t n) {
    if (error_ != 0) return false;
    while (n > 0) {
      const ssize_t w = ::write(1, p, n);
      if (w < 0 && errno == EINTR) continue;
      // A write that takes nothing without an error is treated as EIO; otherwise the loop would
      // never end.
      if (w <= 0) {
        error_ = w < 0 ? errno : EIO;
        return false;
      }
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  char buffer_[1 << 16];
  int error_ = 0;
};

TStdoutBuf& StdoutBuf() {
  static TStdoutBuf buf;
  return buf;
}

// Standard output as a stream for the writers; a refused write is a short write.
class TStdoutStream final : public kiv::TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  // Success means only that the bytes were accepted into the buffer; an error of the descriptor
  // may show up as late as the final flush.
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    StandardOutput().write(static_cast<const char*>(buffer), count);
    if (!StandardOutput()) return 0;
    written_ += count;
    return count;
  }
  // Does not move: whatever is asked, the answer is the number of bytes accepted so far through
  // this object.
  std::int64_t Seek(std::int64_t, int) override { return written_; }

 private:
  std::int64_t written_ = 0;
};

// Only ordinary files get a valid identity, so a terminal or a pipe may be input and output at
// once.
FileId IdentityOfStat(const struct stat& st, const std::string& name) {
  FileId id;
  id.Name = name;
  if (!S_ISREG(st.st_mode)) return id;
  id.Device = st.st_dev;
  id.Inode = st.st_ino;
  id.Valid = true;
  return id;
}


// Every ordinary file this process opened as an input: no output may land on one of them, also
// where a command does not name its inputs itself.
std::map<std::pair<dev_t, ino_t>, std::string>& InputsRead() {
  static std::map<std::pair<dev_t, ino_t>, std::string> inputs;
  return inputs;
}

// The input `out` is, or null.
const std::string* InputAt(const FileId& out, std::span<const FileId> inputs) {
  // An invalid identity matches nothing. The caller's own list is searched first, then everything
  // this process has opened.
  if (!out.Valid) return nullptr;
  for (const FileId& in : inputs)
    if (in == out) return &in.Name;
  const auto it = InputsRead().find({out.Device, out.Inode});
  return it != InputsRead().end() ? &it->second : nullptr;
}

}  // namespace

std::ostream& StandardOutput() {
  static std::ostream out(&StdoutBuf());
  return out;
}

// Needed before the process ends: destroying the stream does not write out what is still buffered.
int FlushStandardOutput() {
  StandardOutput().flush();
  return StdoutBuf().Error();
}

int StandardOutputError() { return StdoutBuf().Error(); }

bool StandardOutputIsTerminal() { return ::isatty(1) == 1; }
bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

FileId IdentityOfPath(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link and its target have the same identity. A path that does not
  // exist keeps its name but is not valid.
  if (::stat(path.c_str(), &st) != 0) return FileId{0, 0, false, path};
  return IdentityOfStat(st, path);
}

FileId IdentityOfDescriptor(int fd, const std::string& name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileId{0, 0, false, name};
  return IdentityOfStat(st, name);
}

// ---- InputFile --------------------------------------------------------------------------------------------

InputFile::InputFile(const std::string& path) {
  if (path == "-") {
    fd_ = 0;
    name_ = kStandardInput;
  } else {
    name_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      const int err = errno;
      throw Failure(path, SystemReason(err));
    }
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return;
  // Opening a folder for reading succeeds and only reading it would fail, so it is refused here
  // with the system's reason.
  if (S_ISDIR(st.st_mode)) {
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand.
    if (fd_ != 0) ::close(fd_);
    fd_ = -1;
    throw Failure(name_, SystemReason(EISDIR));
  }
  identity_ = IdentityOfStat(st, name_);
  if (S_ISREG(st.st_mode)) size_ = st.st_size;
  if (identity_.Valid) InputsRead().emplace(std::make_pair(identity_.Device, identity_.Inode), name_);
}

InputFile::~InputFile() {
  // Leaves standard input (0) open.
  if (fd_ > 0) ::close(fd_);
}

// Repeats short reads, as pipes give them, until `count` is reached; a smaller result therefore
// means the end of the input.
std::int32_t InputFile::ReadDescriptor(char* buffer, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, buffer + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      throw Failure(name_, SystemReason(err));
    }
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

// Reads ahead without consuming: the bytes stay in ahead_ and Read hands them out first, so even a
// pipe can be looked at before it is loaded. To be called before Read has gone to the descriptor,
// as bytes read there are not kept.
std::string InputFile::Head(std::size_t limit) {
  while (ahead_.size() < limit && !atEnd_) {
    char buf[4096];
    const std::size_t want = std::min(sizeof buf, limit - ahead_.size());
    ssize_t n = 0;
    do {
      n = ::read(fd_, buf, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int err = errno;
      throw Failure(name_, SystemReason(err));
    }
    if (n == 0) atEnd_ = true;
    ahead_.append(buf, static_cast<std::size_t>(n));
  }
  return ahead_.substr(0, std::min(ahead_.size(), limit));
}

std::int32_t InputFile::Read(void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::int32_t done = 0;
  // With 100 bytes ahead, a request for 4096 copies those 100 and reads the other 3996 from the
  // descriptor.
  if (aheadUsed_ < ahead_.size()) {
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(ahead_.size() - aheadUsed_, static_cast<std::size_t>(count)));
    std::memcpy(out, ahead_.data() + aheadUsed_, static_cast<std::size_t>(n));
    aheadUsed_ += static_cast<std::size_t>(n);
    done = n;
  }
  if (done < count) done += ReadDescriptor(out + done, count - done);
  consumed_ += done;
  return done;
}

// For a pipe or terminal this is what has been read so far, so it is the full size only after
// reading to the end.
std::int64_t InputFile::GetSize() { return size_ >= 0 ? size_ : consumed_; }

// ---- Output
// -------------------------------------------------------------------------------------------------

void WriteOutput(const std::string& path, std::span<const FileId> inputs,
                 const std::function<void(kiv::TStream&)>& write, bool sync) {
  if (IsStandardOutputPath(path)) {
    // Descriptor 1 may be redirected to an input, as in "kiv cat a.c >> a.c", so its identity is
    // compared too.
    if (const std::string* in = InputAt(IdentityOfDescriptor(1, kStandardOutput), inputs))
      throw Failure(kStandardOutput, "is the same file as the input '" + *in + "'");
    try {
      TStdoutStream stream;
      write(stream);
    } catch (...) {
      // A refused write may reach this point as a general stream error; the stored code gives the
      // real reason, such as a full disk.
      if (StandardOutputError() != 0) throw Failure(kStandardOutput, SystemReason(StandardOutputError()));
      RethrowAsFailure(kStandardOutput);
    }
    // Small outputs may still be entirely in the buffer, so only this flush shows whether they
    // were really written.
    if (FlushStandardOutput() != 0) throw Failure(kStandardOutput, SystemReason(StandardOutputError()));
    return;
  }
  if (const std::string* in = InputAt(IdentityOfPath(path), inputs))
    throw Failure(path, "is the same file as the input '" + *in + "'");
  try {
    kiv::WriteFileAtomically(path, write, kiv::TFileWriteOptions{sync});
  } catch (const kiv::EStreamError& e) {
    if (e.ErrorCode() == 0) RethrowAsFailure(path);
    // Names the path the caller asked for, whatever file the error itself carries.
    throw Failure(path, SystemReason(e.ErrorCode()));
  } catch (...) {
    RethrowAsFailure(path);
  }
}

}  // namespace kivcli
