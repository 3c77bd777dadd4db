// Where the commands read and write: files and the standard streams, with every failure of the
// system reported (a full disk, a closed pipe, a failing close), output written only through the
// safe save path, and output refused that would land on one of the command's own inputs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "platform/stream.hpp"

namespace kivcli {

// ---- Standard output ----------------------------------------------------------------------------

// The commands' standard output: buffered writes to descriptor 1 that keep the system's reason
// when one fails (the dispatcher reports it, or ends quietly on a closed pipe).
std::ostream& StandardOutput();
// Writes what is buffered; the error code of the first failed write since the start, 0 if none.
int FlushStandardOutput();
int StandardOutputError();
// Whether standard output (or standard error) is a terminal.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// ---- Identities of files ---------------------------------------------------------------------------

// Which file an input or output is, to refuse writing over an input (through links too).
struct FileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Valid = false;  // an ordinary file that exists
  std::string Name;    // for messages; not part of the identity
  friend bool operator==(const FileId& a, const FileId& b) {
    return a.Valid && b.Valid && a.Device == b.Device && a.Inode == b.Inode;
  }
};
FileId IdentityOfPath(const std::string& path);
FileId IdentityOfDescriptor(int fd, const std::string& name);

// ---- Reading ------------------------------------------------------------------------------------------

// A file, or standard input for "-", read from the start to its end. Opening and reading failures
// raise Failure with the file's name and the system's reason ("Is a directory" for a folder).
class InputFile final : public kiv::TStream {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The name messages give it: the path, or "standard input".
  const std::string& Name() const { return name_; }
  bool IsStandardInput() const { return fd_ == 0; }
  const FileId& Identity() const { return identity_; }
  // The start of the text, read ahead (at most `limit` bytes, fewer only at its end), for the
  // language detector; reading still starts at the beginning.
  std::string Head(std::size_t limit = kHeadBytes);
  static constexpr std::size_t kHeadBytes = 16384;

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  // Only goes forward: the position is the count read.
  std::int64_t Seek(std::int64_t, int) override { return consumed_; }
  // An ordinary file's size; for a pipe what has been read so far.
  std::int64_t GetSize() override;

 private:
  std::int32_t ReadDescriptor(char* buffer, std::int32_t count);

  std::string name_;
  int fd_ = -1;
  FileId identity_;
  std::int64_t size_ = -1;
  std::string ahead_;  // read ahead and not handed out yet
  std::size_t aheadUsed_ = 0;
  bool atEnd_ = false;
  std::int64_t consumed_ = 0;
};

// ---- Writing -------------------------------------------------------------------------------------------

// Runs `write` with a stream into `path`, or standard output for "-" or an empty path. A file is
// written through the safe save path: an ordinary file is replaced only once every byte is on
// disk, a device, FIFO or terminal is written directly. A path that is (through links or hard
// links) one of `inputs`, or any file the process opened as an InputFile, is refused before
// anything is written, and so is standard output redirected to one of them. Failures raise
// Failure naming `path` with the system's reason.
// With `sync` false the file is not waited for on the disk (a batch syncs once at its end).
void WriteOutput(const std::string& path, std::span<const FileId> inputs,
                 const std::function<void(kiv::TStream&)>& write, bool sync = true);

// Whether `path` names standard output.
inline bool IsStandardOutputPath(const std::string& path) { return path.empty() || path == "-"; }

}  // namespace kivcli
