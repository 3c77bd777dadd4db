// Line-end styles and the scanner that records them while a text is loaded. The store keeps one
// line end, CR; the style a text came with (and, for a text of mixed line ends, each line's own)
// is remembered beside it, so that saving writes the text back as it was read.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.hpp"
#include "text/line.hpp"

namespace kiv {

// A line end as files have it. LF CR pairs are rare, but a text that has them keeps them.
enum TLineEndStyle : std::uint8_t { leCRLF = 0, leLF = 1, leCR = 2, leLFCR = 3 };

// "CRLF", "LF", "CR", "LFCR".
const char* LineEndStyleName(TLineEndStyle style);
// The bytes of a line end ("\r\n", ...) and their number.
std::int32_t LineEndBytes(TLineEndStyle style, char (&out)[2]);

// A line's own line end, kept in its flags (bits 8..10: the style + 1) when it differs from the
// text's; 0 there means the line ends as the text does. The line operations keep these bits.
constexpr std::uint16_t lfLineEndShift = 8;
constexpr std::uint16_t lfLineEndMask = 0x0700;
static_assert((lfLineEndMask & (lfRepaint | lfReparse | lfHasTab | lfParsePending | lfInsideToken | lfNoRestart)) == 0,
              "the line-end bits must not overlap the other line flags");
inline TLineEndStyle LineEndOf(const TLine* line, TLineEndStyle textStyle) {
  const int own = (line->Flags & lfLineEndMask) >> lfLineEndShift;
  return own == 0 ? textStyle : static_cast<TLineEndStyle>(own - 1);
}
inline void SetOwnLineEnd(TLine* line, TLineEndStyle style, TLineEndStyle textStyle) {
  const auto bits = static_cast<std::uint16_t>(style == textStyle ? 0 : (style + 1) << lfLineEndShift);
  line->Flags = static_cast<std::uint16_t>((line->Flags & ~lfLineEndMask) | bits);
}

// Records the line ends of bytes that arrive in pieces, paired as the line-end normaliser pairs
// them (CR LF and LF CR are one line end each, however the pieces fall), so that the n-th line
// end recorded is the n-th CR of the normalised text.
class TLineEndScanner {
 public:
  void Feed(const Byte* data, std::size_t count);
  std::int64_t Count(TLineEndStyle style) const { return counts_[style]; }
  std::int64_t Total() const { return counts_[0] + counts_[1] + counts_[2] + counts_[3]; }
  // The most frequent style (CR LF, LF, CR, LF CR in that order among equals); `none` for a
  // text without line ends.
  TLineEndStyle Dominant(TLineEndStyle none) const;
  // More than one style occurs.
  bool Mixed() const;
  // Gives the lines that end with CR, in order, the styles recorded for them: a line whose style
  // is not `textStyle` keeps its own (SetOwnLineEnd).
  void ApplyTo(TLine* first, TLineEndStyle textStyle) const;

 private:
  struct TRun {
    std::int64_t Count;
    TLineEndStyle Style;
  };
  void Add(TLineEndStyle style);
  // The line end recorded last turns out to be a pair.
  void BecomePair(TLineEndStyle pair);
  std::vector<TRun> runs_;
  std::int64_t counts_[4] = {};
  Byte partner_ = 0;  // the byte that would make the last line end a pair; 0 after any other
};

}  // namespace kiv

#pragma GCC visibility pop
