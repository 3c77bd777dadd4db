// Normalising line ends of text entering the store: CR LF, LF CR, LF and CR each become one CR.
// Text loaded or inserted keeps every other byte as it is (control characters, NUL included);
// the fixed-length form of the older insertion rules also turns control characters into a full
// stop.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <vector>

#include "platform/types.hpp"

namespace kiv {

// Normalises `count` characters of `source` into `dest` (room for count + 1), writes a NUL after
// them and returns the number written. The last character is written unchanged except that LF
// becomes CR (a lone control character typed at the end of an insertion stays as it is).
std::int32_t RTAdjustLineBreaks_FixedLen(Byte* dest, const Byte* source, std::int32_t count);

// The line-end rules for text that arrives in chunks (loading, insertion, import): the result
// does not depend on where the chunk boundaries fall, a pair split across two chunks still gives
// one CR, and every other byte (control characters and NUL included) is kept as it is, so that a
// file loaded and saved unchanged keeps its bytes apart from its line ends.
class TLineBreakNormaliser {
 public:
  // Appends the normalised form of the chunk to `out`.
  void Feed(const Byte* data, std::size_t count, std::vector<Byte>& out);
  // Forgets a pending half of a CR LF or LF CR pair (call between unrelated texts).
  void Reset() { swallow_ = 0; }

 private:
  Byte swallow_ = 0;  // LF after a CR, or CR after an LF, still to be swallowed
};

}  // namespace kiv

#pragma GCC visibility pop
