// Normalising line ends of text entering the store: CR LF, LF CR, LF and CR each become one CR,
// and control characters become a full stop.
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

// The same rules for data that arrives in chunks (loading, import): the result does not depend on
// where the chunk boundaries fall, a pair split across two chunks still gives one CR, and no byte
// is lost: every control character, NUL included, becomes a full stop wherever it stands.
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
