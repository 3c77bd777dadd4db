// The abstract byte stream every stored form of the system goes through, and its checking forms.
// Positions and sizes are 64-bit so that large files work; one transfer moves at most 2 GB.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

namespace kiv {

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;

  // Return the number of bytes actually moved.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
  // Returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
  // Streams that cannot change size raise EStreamError.
  virtual void SetSize(std::int64_t newSize);
  virtual std::int64_t GetSize();

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t pos) { Seek(pos, soBeginning); }
  std::int64_t Size() { return GetSize(); }

  // Checking forms: raise EReadError / EWriteError when fewer bytes move.
  void ReadBuffer(void* buffer, std::int32_t count);
  void WriteBuffer(const void* buffer, std::int32_t count);
  // Copies `count` bytes from `source` (0 = all of it from its start); returns the count copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

}  // namespace kiv

#pragma GCC visibility pop
