// Memory streams: a read-only stream over a caller's block (`TCustomMemoryStream`) and a
// growable stream that owns its block and exposes it (`TMemoryStream`).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/stream.hpp"
#include "platform/types.hpp"

namespace kiv {

// Splits memory streams into a view and an owner. The base holds the pointer, size and position
// and does not free the block; TMemoryStream adds a capacity, overrides writing and resizing, and
// frees its block on destruction.
class TCustomMemoryStream : public TStream {
 public:
  TCustomMemoryStream() = default;
  TCustomMemoryStream(const void* block, std::int64_t size) { SetPointer(block, size); }

  std::int32_t Read(void* buffer, std::int32_t count) override;
  // A stream over a caller's block is read-only.
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  std::int64_t GetSize() override { return size_; }

  const Byte* Memory() const { return memory_; }

 protected:
  // Pulls the position back to the new end if it lay beyond it, and takes a negative size as 0.
  void SetPointer(const void* block, std::int64_t size);
  // Meant for a block the stream owns: writing through it into a caller's constant data would be
  // undefined.
  Byte* MutableMemory() { return const_cast<Byte*>(memory_); }

  const Byte* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  // A copy would share the block, and both destructors would free it.
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  std::int32_t Write(const void* buffer, std::int32_t count) override;
  void SetSize(std::int64_t newSize) override;
  void Clear();

  // The pointer holds only until the block grows or is cleared.
  Byte* Memory() { return MutableMemory(); }
  const Byte* Memory() const { return memory_; }
  std::string AsString() const {
    return std::string(reinterpret_cast<const char*>(memory_), static_cast<std::size_t>(size_));
  }

  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& dest) const;
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

 private:
  void Grow(std::int64_t needed);
  // Bytes allocated, at least size_; shrinking the stream does not lower it.
  std::int64_t capacity_ = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
