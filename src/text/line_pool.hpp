// The allocator behind line records and their text and style bytes: 64 KiB slabs of equal-sized
// blocks (one slab kind for records, size classes for byte blocks), so that millions of short
// lines cost no per-allocation header, load by bumping a pointer, and lie in text order in memory.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

struct TLine;

class TLinePool {
 public:
  // Byte blocks up to this size come from slabs; larger ones from the heap (class 0).
  static constexpr std::size_t kMaxSlabBlock = 2048;
  static constexpr std::size_t kSlabSize = 64 * 1024;
  // Every slab starts with a header of this size; a record slab's number is its first 32 bits.
  static constexpr std::size_t kSlabHeader = 64;
  // Record slabs are numbered, so that a line can name another in 32 bits (TLineLink): the slab's
  // number above kRecordSlotBits bits of the record's place in it, the top bit left to the link.
  static constexpr int kRecordSlotBits = 12;
  static constexpr std::uint32_t kMaxRecordSlabs = std::uint32_t{1} << (31 - kRecordSlotBits);
  // The first record of each record slab by number; entry 0 stays null, so that number 0 is the
  // null line. Entries are set while a slab is in use and never read for a slab that is not.
  static Byte* RecordSlabs[kMaxRecordSlabs];

  // The one pool of the process. It is never destroyed, so that lines freed during static
  // destruction still find it.
  static TLinePool& Instance();

  // A zeroed, default-constructed record. EOutOfMemory when no memory is left.
  TLine* AllocRecord();
  void FreeRecord(TLine* line);
  // A block of at least `size` bytes (size >= 1); `cls` receives the class to free it with.
  Byte* AllocBytes(std::size_t size, std::uint8_t& cls);
  void FreeBytes(Byte* p, std::uint8_t cls);
  // The usable size of a slab class; 0 for class 0 (a heap block of unrecorded size).
  static std::size_t ClassSize(std::uint8_t cls);
  // The class AllocBytes gives a block of `size` bytes (0 past kMaxSlabBlock).
  static std::uint8_t ClassFor(std::size_t size);

  // Memory the slabs in use take, free blocks included, and the memory taken from the heap for
  // slabs (for measurements).
  std::size_t SlabBytes() const;
  std::size_t AreaBytes() const;

  // Callers hold the lock around every call above (TLinePoolLock).
  void Lock();
  void Unlock();

  TLinePool(const TLinePool&) = delete;
  TLinePool& operator=(const TLinePool&) = delete;

 private:
  TLinePool();
  struct TImpl;
  TImpl* impl_;
};

// Holds the pool's lock on this thread; nests, so that a whole load or a whole erase can take it
// once while the single-line operations it calls take it again for free.
class TLinePoolLock {
 public:
  TLinePoolLock();
  ~TLinePoolLock();
  TLinePoolLock(const TLinePoolLock&) = delete;
  TLinePoolLock& operator=(const TLinePoolLock&) = delete;
};

}  // namespace kiv

#pragma GCC visibility pop
