// The growable, always NUL-terminated character buffer the script reader collects string
// literals in. A buffer variable is a pointer; a null pointer is an empty buffer.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

struct TStrData {
  char* Buffer = nullptr;     // Capacity+1 bytes, NUL-terminated; null while Capacity is 0
  std::int32_t Length = 0;    // characters stored
  std::int32_t Capacity = 0;  // characters the block holds, not counting the terminator
};

// The growing path of TKiv_AppendStrChar.
void TKiv_AppendStrCharGrowing(TStrData*& p, Byte c);

// Appends c, creating the record on first use; the block grows to 63 characters and then to twice
// its size plus one (127, 255, ...).
inline void TKiv_AppendStrChar(TStrData*& p, Byte c) {
  if (p == nullptr || p->Length + 1 >= p->Capacity) {
    TKiv_AppendStrCharGrowing(p, c);
    return;
  }
  p->Buffer[p->Length++] = ToChar(c);
  p->Buffer[p->Length] = '\0';
}
// Sets the length to n (a negative n counts as 0), growing the block when n reaches Capacity;
// does nothing for a null buffer.
void TKiv_SetStrLength(TStrData* p, std::int32_t n);
inline std::int32_t TKiv_StrLen(const TStrData* p) { return p ? p->Length : 0; }
// Frees the block and the record and sets p to null.
void TKiv_DisposeStrData(TStrData*& p);

}  // namespace kiv

#pragma GCC visibility pop
