// The states a regular-expression search has already explored and found to fail: a choice point
// of the program at a text position, with the values of the loop counters that can still steer
// it. Marking each state once bounds a search by the program's size times the text's length.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/types.hpp"

namespace kiv {

class TREVisited {
 public:
  // Forgets every mark and makes room for `points` choice points over positions 0..maxPos. The
  // cost is that of what the last search marked, not of the text, so that many short searches
  // over a long text (replace all) stay cheap.
  void Begin(int points, CharIndex maxPos);

  // Marks (point, pos); false when it was marked already. Positions outside 0..maxPos are not
  // kept (always true).
  bool Mark(int point, CharIndex pos) {
    if (pos < 0 || pos > maxPos_) return true;
    TBits& b = bits_[static_cast<std::size_t>(point)];
    if (b.words == nullptr) Allocate(b);
    const auto w = static_cast<std::size_t>(pos) >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(pos) & 63u);
    if ((b.words[w] & bit) != 0) return false;
    b.words[w] |= bit;
    if (w < b.low) b.low = w;
    if (w >= b.high) b.high = w + 1;
    return true;
  }
  bool Marked(int point, CharIndex pos) const {
    if (pos < 0 || pos > maxPos_) return false;
    const TBits& b = bits_[static_cast<std::size_t>(point)];
    if (b.words == nullptr) return false;
    return ((b.words[static_cast<std::size_t>(pos) >> 6] >> (static_cast<unsigned>(pos) & 63u)) & 1u) != 0;
  }
  // The first position at or after `from` (up to maxPos) that is not marked at `point`; maxPos + 1
  // when there is none.
  CharIndex NextUnmarked(int point, CharIndex from) const;
  // The last position at or before `from` (down to 0) that is not marked at `point`; -1 when
  // there is none.
  CharIndex PrevUnmarked(int point, CharIndex from) const;

  // The same for a choice point whose future depends on loop counters: the state is the point,
  // the position and the `count` values. False when that state was marked already.
  bool MarkKeyed(int point, CharIndex pos, const std::int32_t* values, int count);

  // Frees the tables (a search over a long text leaves them large); the next search makes them
  // again as it needs them.
  void Release();

  // Bytes held now (the marks' tables), for the benchmarks.
  std::size_t MemoryUsed() const;

 private:
  struct TFree {
    void operator()(std::uint64_t* p) const { std::free(p); }
  };
  struct TBits {
    std::uint64_t* words = nullptr;  // owned through `block`
    std::unique_ptr<std::uint64_t[], TFree> block;
    std::size_t capacity = 0;  // words
    std::size_t low = SIZE_MAX;  // words [low, high) may hold marks
    std::size_t high = 0;
  };
  void Allocate(TBits& b);
  void GrowTable();

  std::vector<TBits> bits_;
  CharIndex maxPos_ = -1;
  // Keyed states: each is [length, point, pos, values...] in the arena; the table holds arena
  // offsets + 1 (0 = empty), probed linearly.
  std::vector<std::int32_t> arena_;
  std::vector<std::uint32_t> table_;
  std::size_t keyed_ = 0;
};

}  // namespace kiv
