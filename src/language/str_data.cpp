// The literal buffer's growth and release.
#include "language/str_data.hpp"

#include <cstring>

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

}  // namespace

void TKiv_AppendStrCharGrowing(TStrData*& p, Byte c) {
  if (p == nullptr) p = new TStrData{};
  ++p->Length;
  if (p->Length >= p->Capacity) Regrow(p, p->Capacity == 0 ? 63 : p->Capacity + 64, p->Length - 1);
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
