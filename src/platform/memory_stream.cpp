// Memory streams.
#include "platform/memory_stream.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {

// Keeps a block of bytes, its size and a position that reading, writing and seeking share. The
// base class only looks at the block, while TMemoryStream enlarges its own through Grow, which may
// move it and so invalidates pointers taken earlier. Loading and saving copy in pieces, because
// stream counts are 32-bit while sizes are 64-bit.
void TCustomMemoryStream::SetPointer(const void* block, std::int64_t size) {
  memory_ = static_cast<const Byte*>(block);
  size_ = size < 0 ? 0 : size;
  if (position_ > size_) position_ = size_;
}

// Delivers what is left when less than `count` remains: with size 10 and position 8, a request for
// 5 returns 2. A position at or past the end returns 0.
std::int32_t TCustomMemoryStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  std::int64_t n = size_ - position_;
  if (n > count) n = count;
  std::memcpy(buffer, memory_ + position_, static_cast<std::size_t>(n));
  position_ += n;
  return static_cast<std::int32_t>(n);
}

std::int32_t TCustomMemoryStream::Write(const void*, std::int32_t) {
  throw EStreamError("Cannot write to a read-only stream");
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, int origin) {
  std::int64_t pos = position_;
  switch (origin) {
    case soBeginning: pos = offset; break;
    case soCurrent: pos = position_ + offset; break;
    case soEnd: pos = size_ + offset; break;
    default: return position_;
  }
  // Only the lower bound is enforced. The position may lie past the end, and a later
  // TMemoryStream::Write then fills the gap.
  position_ = pos < 0 ? 0 : pos;
  return position_;
}

TMemoryStream::~TMemoryStream() { std::free(MutableMemory()); }

// Changes the block and capacity_ but leaves size_ to the caller. Capacity grows by half plus 256,
// so from 256 it goes to 640 and then 1216, which keeps runs of small writes from reallocating
// each time.
void TMemoryStream::Grow(std::int64_t needed) {
  if (needed <= capacity_) return;
  std::int64_t cap = capacity_ < 256 ? 256 : capacity_;
  while (cap < needed) cap += cap / 2 + 256;
  void* p = std::realloc(MutableMemory(), static_cast<std::size_t>(cap));
  // A failed realloc leaves the old block allocated, and memory_ still points to it, so the stream
  // keeps its contents.
  if (p == nullptr) throw EOutOfMemory("Out of memory");
  memory_ = static_cast<const Byte*>(p);
  capacity_ = cap;
}

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position_ + count;
  Grow(end);
  // Zeroes the gap left by seeking past the end: with size 4 and position 10, bytes 4 to 9 are
  // cleared before the data goes in.
  if (position_ > size_) std::memset(MutableMemory() + size_, 0, static_cast<std::size_t>(position_ - size_));
  std::memcpy(MutableMemory() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  if (end > size_) size_ = end;
  return count;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0) newSize = 0;
  Grow(newSize);
  // Needed even without a new allocation, since shrinking keeps the block and its old bytes would
  // reappear when the size grows again.
  if (newSize > size_) std::memset(MutableMemory() + size_, 0, static_cast<std::size_t>(newSize - size_));
  size_ = newSize;
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  std::free(MutableMemory());
  memory_ = nullptr;
  size_ = position_ = capacity_ = 0;
}

namespace {
constexpr std::int32_t kReadOnChunk = 1 << 16;
}  // namespace

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t n = source.Size();
  SetSize(n);
  std::int64_t done = 0;
  while (done < n) {
    // Caps each piece at 1 GiB so that the count fits in 32 bits.
    const auto chunk = static_cast<std::int32_t>(n - done > (1 << 30) ? (1 << 30) : n - done);
    source.ReadBuffer(MutableMemory() + done, chunk);
    done += chunk;
  }
  // A source may hold more than its size says (a file that grew, or one the system reports as
  // empty, like those under /proc): the rest is read to its end.
  std::vector<Byte> more(kReadOnChunk);
  for (;;) {
    const std::int32_t got = source.Read(more.data(), kReadOnChunk);
    if (got <= 0) break;
    // The size must grow before the copy, and MutableMemory() must be asked again afterwards,
    // because the block may have moved.
    SetSize(done + got);
    std::memcpy(MutableMemory() + done, more.data(), static_cast<std::size_t>(got));
    done += got;
  }
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& dest) const {
  std::int64_t done = 0;
  while (done < size_) {
    const auto chunk = static_cast<std::int32_t>(size_ - done > (1 << 30) ? (1 << 30) : size_ - done);
    dest.WriteBuffer(memory_ + done, chunk);
    done += chunk;
  }
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  TFileStream f(path, fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

}  // namespace kiv
