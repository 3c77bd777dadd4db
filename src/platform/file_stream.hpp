// File streams. `fmCreate` creates or replaces a file; the open modes let other processes read
// and write the same file while it is open, as the editor's loaders expect.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/stream.hpp"

namespace kiv {

enum TFileMode : int { fmCreate = 0xFF00, fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2 };

class TFileStream : public TStream {
 public:
  TFileStream(const std::string& path, int mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Fewer bytes than asked only at the end of the file; a failing read raises EReadError with the
  // file's name and the system's reason.
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  void SetSize(std::int64_t newSize) override;

  // Pushes written data to the disk; raises EWriteError when that fails.
  void Flush();
  const std::string& FileName() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

bool FileExists(const std::string& path);
// True when both names refer to the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kiv

#pragma GCC visibility pop
