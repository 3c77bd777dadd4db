// The explored states of a regular-expression search: one bit a position for each choice point
// (tables made on first use and cleared only where the last search marked them), and a hash set
// for the choice points inside counted repeats.
#include "language/re_visited.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace kiv {

void TREVisited::Begin(int points, CharIndex maxPos) {
  for (TBits& b : bits_) {
    if (b.words != nullptr && b.low < b.high) {
      std::memset(b.words + b.low, 0, (b.high - b.low) * sizeof(std::uint64_t));
    }
    b.low = SIZE_MAX;
    b.high = 0;
  }
  bits_.resize(static_cast<std::size_t>(points));
  maxPos_ = maxPos < 0 ? -1 : maxPos;
  const std::size_t need = maxPos_ < 0 ? 0 : (static_cast<std::size_t>(maxPos_) >> 6) + 1;
  for (TBits& b : bits_) {
    if (b.words != nullptr && b.capacity < need) {
      b.block.reset();
      b.words = nullptr;
      b.capacity = 0;
    }
  }
  arena_.clear();
  if (keyed_ > 0 || !table_.empty()) {
    // A table grown by one large search is not cleared in full for every later small one.
    if (table_.size() > 4096 && keyed_ * 16 < table_.size()) {
      table_.assign(1024, 0);
    } else {
      std::fill(table_.begin(), table_.end(), 0u);
    }
  }
  keyed_ = 0;
}

void TREVisited::Allocate(TBits& b) {
  const std::size_t need = (static_cast<std::size_t>(maxPos_) >> 6) + 1;
  // Room to grow with the text (replace all lengthens it between searches); calloc leaves the
  // pages a search never reaches untouched.
  const std::size_t capacity = need + need / 4 + 16;
  auto* words = static_cast<std::uint64_t*>(std::calloc(capacity, sizeof(std::uint64_t)));
  if (words == nullptr) throw std::bad_alloc();
  b.block.reset(words);
  b.words = words;
  b.capacity = capacity;
}

CharIndex TREVisited::NextUnmarked(int point, CharIndex from) const {
  if (from < 0) from = 0;
  if (from > maxPos_) return maxPos_ + 1;
  const TBits& b = bits_[static_cast<std::size_t>(point)];
  if (b.words == nullptr) return from;
  std::size_t w = static_cast<std::size_t>(from) >> 6;
  std::uint64_t free = ~b.words[w] & (~std::uint64_t{0} << (static_cast<unsigned>(from) & 63u));
  const std::size_t last = static_cast<std::size_t>(maxPos_) >> 6;
  while (free == 0) {
    if (++w > last) return maxPos_ + 1;
    free = ~b.words[w];
  }
  const auto found = static_cast<CharIndex>(w * 64 + static_cast<std::size_t>(std::countr_zero(free)));
  return std::min(found, maxPos_ + 1);
}

CharIndex TREVisited::PrevUnmarked(int point, CharIndex from) const {
  if (from > maxPos_) return from;
  if (from < 0) return -1;
  const TBits& b = bits_[static_cast<std::size_t>(point)];
  if (b.words == nullptr) return from;
  std::size_t w = static_cast<std::size_t>(from) >> 6;
  const unsigned shift = 63u - (static_cast<unsigned>(from) & 63u);
  std::uint64_t free = ~b.words[w] & (~std::uint64_t{0} >> shift);
  while (free == 0) {
    if (w == 0) return -1;
    free = ~b.words[--w];
  }
  return static_cast<CharIndex>(w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(free)));
}

namespace {

std::uint64_t HashKey(const std::int32_t* key, int length) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < length; ++i) {
    h ^= static_cast<std::uint32_t>(key[i]);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

}  // namespace

bool TREVisited::MarkKeyed(int point, CharIndex pos, const std::int32_t* values, int count) {
  if (table_.empty()) table_.assign(1024, 0);
  // The key as it would be stored, built at the arena's end; dropped again when already known.
  const std::size_t at = arena_.size();
  arena_.push_back(count + 2);
  arena_.push_back(point);
  arena_.push_back(pos);
  arena_.insert(arena_.end(), values, values + count);
  const std::int32_t* key = arena_.data() + at + 1;
  const int length = count + 2;
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(HashKey(key, length)) & mask;
  for (;;) {
    const std::uint32_t entry = table_[slot];
    if (entry == 0) break;
    const std::int32_t* other = arena_.data() + (entry - 1);
    if (other[0] == length && std::equal(key, key + length, other + 1)) {
      arena_.resize(at);
      return false;
    }
    slot = (slot + 1) & mask;
  }
  table_[slot] = static_cast<std::uint32_t>(at + 1);
  if (++keyed_ * 2 > table_.size()) GrowTable();
  return true;
}

void TREVisited::GrowTable() {
  std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  for (const std::uint32_t entry : table_) {
    if (entry == 0) continue;
    const std::int32_t* stored = arena_.data() + (entry - 1);
    std::size_t slot = static_cast<std::size_t>(HashKey(stored + 1, stored[0])) & mask;
    while (bigger[slot] != 0) slot = (slot + 1) & mask;
    bigger[slot] = entry;
  }
  table_.swap(bigger);
}

void TREVisited::Release() {
  bits_.clear();
  bits_.shrink_to_fit();
  maxPos_ = -1;
  std::vector<std::int32_t>().swap(arena_);
  std::vector<std::uint32_t>().swap(table_);
  keyed_ = 0;
}

std::size_t TREVisited::MemoryUsed() const {
  std::size_t bytes = arena_.capacity() * sizeof(std::int32_t) + table_.capacity() * sizeof(std::uint32_t);
  for (const TBits& b : bits_) bytes += b.capacity * sizeof(std::uint64_t);
  return bytes;
}

}  // namespace kiv
