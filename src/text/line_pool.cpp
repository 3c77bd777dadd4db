// The line pool: size classes, slabs with their own free lists, and the lock. Slabs are carved
// from 4 MiB areas taken from the heap in one piece (a heap block per slab would cost twice the
// slab, since the heap can only align such blocks by over-allocating). A slab that empties goes
// back to its area, and an area that empties goes back to the heap unless it is the last one
// with room: closing a large text gives its memory back, while typing does not take and return
// heap memory per keystroke.
#include "text/line_pool.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/exceptions.hpp"
#include "text/line.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KIV_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_POOL_ASAN 1
#endif
#endif

#ifdef KIV_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Free blocks are poisoned, so that the sanitizer build still catches a line used after it was freed.
#define KIV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KIV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KIV_POISON(p, n) ((void)(p), (void)(n))
#define KIV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kiv {
namespace {

constexpr std::size_t kHeaderSize = TLinePool::kSlabHeader;  // rounded so that blocks stay aligned

// Byte classes: 8..64 in steps of 2 and 68..128 in steps of 4 (the text and style bytes of short
// lines lose almost nothing to rounding; bytes need no alignment), 144..512 in steps of 16,
// 576..2048 in steps of 64. Class numbers start at 1; 0 is a plain heap block.
constexpr int kTinyClasses = 29;
constexpr int kSmallClasses = 16;
constexpr int kMidClasses = 24;
constexpr int kLargeClasses = 24;
constexpr int kByteClasses = kTinyClasses + kSmallClasses + kMidClasses + kLargeClasses;
static_assert(kByteClasses < 128, "a class must fit the record's 7-bit style class");

constexpr std::size_t SizeOfClass(int cls) {
  if (cls <= kTinyClasses) return 6 + 2 * static_cast<std::size_t>(cls);
  cls -= kTinyClasses;
  if (cls <= kSmallClasses) return 64 + 4 * static_cast<std::size_t>(cls);
  cls -= kSmallClasses;
  if (cls <= kMidClasses) return 128 + 16 * static_cast<std::size_t>(cls);
  return 512 + 64 * static_cast<std::size_t>(cls - kMidClasses);
}

constexpr int ClassOfSize(std::size_t size) {
  if (size <= 8) return 1;
  if (size <= 64) return static_cast<int>((size + 1) / 2) - 3;
  if (size <= 128) return kTinyClasses + static_cast<int>((size - 64 + 3) / 4);
  if (size <= 512) return kTinyClasses + kSmallClasses + static_cast<int>((size - 128 + 15) / 16);
  return kTinyClasses + kSmallClasses + kMidClasses + static_cast<int>((size - 512 + 63) / 64);
}

// Every size maps to the smallest class that holds it.
constexpr bool ClassesFit() {
  for (std::size_t size = 1; size <= TLinePool::kMaxSlabBlock; ++size) {
    const int c = ClassOfSize(size);
    if (c < 1 || c > kByteClasses || SizeOfClass(c) < size || (c > 1 && SizeOfClass(c - 1) >= size))
      return false;
  }
  return SizeOfClass(kByteClasses) == TLinePool::kMaxSlabBlock;
}
static_assert(ClassesFit());

struct TArea;

struct TSlab {
  std::uint32_t Number = 0;  // a record slab's number (first, where TLineLink reads it); 0 otherwise
  TArea* Owner = nullptr;
  TSlab* Next = nullptr;  // in the class's list of slabs with room
  TSlab* Prev = nullptr;
  Byte* Free = nullptr;  // freed blocks, each holding the address of the next in its first bytes
  std::uint32_t Live = 0;
  std::uint32_t Bump = kHeaderSize;  // offset of the first block never handed out
  bool InList = false;
};
static_assert(sizeof(TSlab) <= kHeaderSize);

// A run of 64 KiB-aligned slabs inside one heap block; at most 64, so one word says which are free.
struct TArea {
  static constexpr std::size_t kSize = 4u << 20;
  void* Raw = nullptr;
  Byte* First = nullptr;
  std::uint64_t FreeMask = 0;  // bit i: slab i is free
  std::uint32_t Count = 0;
  std::uint32_t Used = 0;
  TArea* Next = nullptr;  // in the list of areas with a free slab
  TArea* Prev = nullptr;
  bool InList = false;
};

struct TClass {
  std::size_t BlockSize = 0;
  TSlab* Room = nullptr;  // slabs with at least one free block
};

TSlab* SlabOf(const void* p) {
  return reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(p) & ~(TLinePool::kSlabSize - 1));
}

Byte* ReadLink(const Byte* block) {
  Byte* next = nullptr;
  std::memcpy(&next, block, sizeof next);
  return next;
}

void WriteLink(Byte* block, Byte* next) { std::memcpy(block, &next, sizeof next); }

}  // namespace

struct TLinePool::TImpl {
  std::mutex Mutex;
  TClass Records;
  TClass Bytes[kByteClasses + 1];
  TArea* Areas = nullptr;  // areas with a free slab
  std::size_t AreaCount = 0;
  std::size_t Slabs = 0;
  // Record slab numbers: the next never used, and those of slabs given back.
  std::uint32_t NextNumber = 1;
  std::vector<std::uint32_t> FreeNumbers;

  TImpl() {
    Records.BlockSize = sizeof(TLine);
    for (int c = 1; c <= kByteClasses; ++c) Bytes[c].BlockSize = SizeOfClass(c);
  }

  template <class T>
  static void LinkTo(T*& head, T* x) {
    x->Prev = nullptr;
    x->Next = head;
    if (head != nullptr) head->Prev = x;
    head = x;
    x->InList = true;
  }

  template <class T>
  static void UnlinkFrom(T*& head, T* x) {
    if (x->Prev != nullptr)
      x->Prev->Next = x->Next;
    else
      head = x->Next;
    if (x->Next != nullptr) x->Next->Prev = x->Prev;
    x->Next = x->Prev = nullptr;
    x->InList = false;
  }

  Byte* TakeSlab(TArea*& owner) {
    TArea* a = Areas;
    if (a == nullptr) {
      a = new TArea;
      a->Raw = std::malloc(TArea::kSize);
      if (a->Raw == nullptr) {
        delete a;
        throw EOutOfMemory("Out of memory");
      }
      const auto raw = reinterpret_cast<std::uintptr_t>(a->Raw);
      const std::uintptr_t first = (raw + kSlabSize - 1) & ~(kSlabSize - 1);
      a->First = reinterpret_cast<Byte*>(first);
      a->Count = static_cast<std::uint32_t>((raw + TArea::kSize - first) / kSlabSize);
      a->FreeMask = a->Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << a->Count) - 1;
      KIV_POISON(a->Raw, TArea::kSize);
      ++AreaCount;
      LinkTo(Areas, a);
    }
    const int i = std::countr_zero(a->FreeMask);
    a->FreeMask &= a->FreeMask - 1;
    ++a->Used;
    if (a->FreeMask == 0) UnlinkFrom(Areas, a);
    owner = a;
    return a->First + static_cast<std::size_t>(i) * kSlabSize;
  }

  void GiveSlab(TSlab* s) {
    TArea* a = s->Owner;
    s->~TSlab();
    KIV_POISON(reinterpret_cast<Byte*>(s), kSlabSize);
    const auto i = static_cast<std::size_t>((reinterpret_cast<Byte*>(s) - a->First) / kSlabSize);
    a->FreeMask |= std::uint64_t{1} << i;
    --a->Used;
    if (!a->InList) LinkTo(Areas, a);
    if (a->Used == 0 && (a->Next != nullptr || a->Prev != nullptr)) {
      UnlinkFrom(Areas, a);
      KIV_UNPOISON(a->Raw, TArea::kSize);
      std::free(a->Raw);
      delete a;
      --AreaCount;
    }
  }

  static void Link(TClass& k, TSlab* s) { LinkTo(k.Room, s); }
  static void Unlink(TClass& k, TSlab* s) { UnlinkFrom(k.Room, s); }

  Byte* Alloc(TClass& k) {
    TSlab* s = k.Room;
    if (s == nullptr) {
      std::uint32_t number = 0;
      if (&k == &Records) {
        if (FreeNumbers.empty() && NextNumber >= kMaxRecordSlabs) throw EOutOfMemory("Out of memory");
        // Room for every number handed out, so that giving one back never allocates.
        if (FreeNumbers.capacity() < NextNumber) FreeNumbers.reserve(2 * std::size_t{NextNumber});
        number = FreeNumbers.empty() ? NextNumber : FreeNumbers.back();
      }
      TArea* owner = nullptr;
      Byte* mem = TakeSlab(owner);
      KIV_UNPOISON(mem, kHeaderSize);
      s = new (mem) TSlab;
      s->Owner = owner;
      if (number != 0) {
        if (number == NextNumber)
          ++NextNumber;
        else
          FreeNumbers.pop_back();
        s->Number = number;
        RecordSlabs[number] = mem + kHeaderSize;
      }
      ++Slabs;
      Link(k, s);
    }
    Byte* p;
    if (s->Free != nullptr) {
      p = s->Free;
      KIV_UNPOISON(p, k.BlockSize);
      s->Free = ReadLink(p);
    } else {
      p = reinterpret_cast<Byte*>(s) + s->Bump;
      KIV_UNPOISON(p, k.BlockSize);
      s->Bump += static_cast<std::uint32_t>(k.BlockSize);
    }
    ++s->Live;
    if (s->Free == nullptr && s->Bump + k.BlockSize > kSlabSize) Unlink(k, s);
    return p;
  }

  void Release(TClass& k, Byte* p) {
    TSlab* s = SlabOf(p);
    WriteLink(p, s->Free);
    KIV_POISON(p, k.BlockSize);
    s->Free = p;
    --s->Live;
    if (!s->InList) Link(k, s);
    // An empty slab goes back to its area at once (cheap: a bit in a word), so that no class pins
    // an area with a slab it does not use.
    if (s->Live == 0) {
      Unlink(k, s);
      if (s->Number != 0) {
        RecordSlabs[s->Number] = nullptr;
        FreeNumbers.push_back(s->Number);
      }
      GiveSlab(s);
      --Slabs;
    }
  }
};

Byte* TLinePool::RecordSlabs[TLinePool::kMaxRecordSlabs] = {};

TLinePool::TLinePool() : impl_(new TImpl) {}

TLinePool& TLinePool::Instance() {
  static TLinePool* pool = new TLinePool;
  return *pool;
}

TLine* TLinePool::AllocRecord() { return new (impl_->Alloc(impl_->Records)) TLine; }

void TLinePool::FreeRecord(TLine* line) {
  line->~TLine();
  impl_->Release(impl_->Records, reinterpret_cast<Byte*>(line));
}

Byte* TLinePool::AllocBytes(std::size_t size, std::uint8_t& cls) {
  if (size > kMaxSlabBlock) {
    auto* p = static_cast<Byte*>(std::malloc(size));
    if (p == nullptr) throw EOutOfMemory("Out of memory");
    cls = 0;
    return p;
  }
  const std::uint8_t c = ClassFor(size);
  Byte* p = impl_->Alloc(impl_->Bytes[c]);
  cls = c;
  return p;
}

void TLinePool::FreeBytes(Byte* p, std::uint8_t cls) {
  if (p == nullptr) return;
  if (cls == 0)
    std::free(p);
  else
    impl_->Release(impl_->Bytes[cls], p);
}

std::size_t TLinePool::ClassSize(std::uint8_t cls) { return cls == 0 ? 0 : SizeOfClass(cls); }

std::uint8_t TLinePool::ClassFor(std::size_t size) {
  return size > kMaxSlabBlock ? 0 : static_cast<std::uint8_t>(ClassOfSize(size));
}

std::size_t TLinePool::SlabBytes() const { return impl_->Slabs * kSlabSize; }

std::size_t TLinePool::AreaBytes() const { return impl_->AreaCount * TArea::kSize; }

void TLinePool::Lock() { impl_->Mutex.lock(); }
void TLinePool::Unlock() { impl_->Mutex.unlock(); }

namespace {
thread_local int tLockDepth = 0;
}

TLinePoolLock::TLinePoolLock() {
  if (tLockDepth == 0) TLinePool::Instance().Lock();
  ++tLockDepth;
}

TLinePoolLock::~TLinePoolLock() {
  if (--tLockDepth == 0) TLinePool::Instance().Unlock();
}

}  // namespace kiv
