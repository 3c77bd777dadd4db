// The literal buffer's growth and release.
#include "language/str_data.hpp"

#include <climits>
#include <cstring>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Moves the first `keep` characters into a new zeroed block of `capacity` characters.
void Regrow(TStrData* p, std::int32_t capacity, std::int32_t keep) {
  char* block = new char[static_cast<std::size_t>(capacity) + 1]();
  if (p->Buffer != nullptr && keep > 0) std::memcpy(block, p->Buffer, static_cast<std::size_t>(keep));
  delete[] p->Buffer;
  p->Buffer = block;
  p->Capacity = capacity;
}

// The capacity after `capacity`: 63 at first, then twice as much and one more (127, 255, ...), so
// that collecting a literal of n characters copies O(n) bytes in all; growing by a fixed step
// copied O(n * n) (a 4 MB literal took a minute).
std::int32_t NextCapacity(std::int32_t capacity) {
  constexpr std::int32_t kMax = INT32_MAX - 1;  // Capacity + 1 bytes must stay countable
  if (capacity == 0) return 63;
  if (capacity >= kMax) throw EOutOfMemory("Out of memory");
  return capacity > (kMax - 1) / 2 ? kMax : capacity * 2 + 1;
}

}  // namespace

void TKiv_AppendStrCharGrowing(TStrData*& p, Byte c) {
  if (p == nullptr) p = new TStrData{};
  if (p->Length + 1 >= p->Capacity) Regrow(p, NextCapacity(p->Capacity), p->Length);
  ++p->Length;
  p->Buffer[p->Length - 1] = ToChar(c);
  p->Buffer[p->Length] = '\0';
}

void TKiv_SetStrLength(TStrData* p, std::int32_t n) {
  if (p == nullptr) return;
  if (n < 0) n = 0;
  // Rounded up to the next multiple of 64 plus one, so the block always holds n and its NUL.
  if (n >= p->Capacity) Regrow(p, (n / 64) * 64 + 65, p->Length < n ? p->Length : n);
  p->Length = n;
  p->Buffer[n] = '\0';
}

void TKiv_DisposeStrData(TStrData*& p) {
  if (p == nullptr) return;
  delete[] p->Buffer;
  delete p;
  p = nullptr;
}

}  // namespace kiv
