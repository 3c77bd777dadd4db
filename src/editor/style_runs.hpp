// The split of highlighted text into styled runs, shared by every output: the painter and the
// export writers cut a span of characters into runs of equal style bytes and look each run up
// through the settings' style map in one way, so that what is exported is what is drawn.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>

#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/types.hpp"

namespace kiv {

class TKiv_Settings;

constexpr int kTokenValueCount = 256;

// The end of the run of equal style bytes that starts at `from` (from < to).
inline std::int32_t StyleRunEnd(const Byte* styles, std::int32_t from, std::int32_t to) {
  const Byte value = styles[from];
  std::int32_t end = from + 1;
  while (end < to && styles[end] == value) ++end;
  return end;
}

// One run of a span: [Start, End) with one style byte. A span without style bytes (a line not
// yet highlighted) is one run of style 0 with Styled false.
struct TStyleRun {
  std::int32_t Start = 0;
  std::int32_t End = 0;
  Byte Style = 0;
  bool Styled = false;
};

// The runs of [from, to), in order: for (TStyleRun r; runs.Next(r);) ...
class TStyleRuns {
 public:
  TStyleRuns(const Byte* styles, std::int32_t from, std::int32_t to) : styles_(styles), at_(from), to_(to) {}
  bool Next(TStyleRun& run) {
    if (at_ >= to_) return false;
    run.Start = at_;
    run.Styled = styles_ != nullptr;
    run.Style = styles_ != nullptr ? styles_[at_] : 0;
    at_ = styles_ != nullptr ? StyleRunEnd(styles_, at_, to_) : to_;
    run.End = at_;
    return true;
  }

 private:
  const Byte* styles_;
  std::int32_t at_;
  std::int32_t to_;
};

// A token value's look as its format entry stores it (RGB, the default-colour flags not
// applied): what HTML and RTF write.
struct TRunLook {
  TColor Foreground;
  TColor Background;
  TFontStyles Style;
};
std::array<TRunLook, kTokenValueCount> StoredRunLooks(const TKiv_Settings& settings);

// A token value's look as the screen shows it: colours with the default-colour flags resolved
// (an entry with DefaultForeground shows entry 0's foreground, or the system window-text colour
// when entry 0 has the flag itself; backgrounds likewise with the window colour), and the font
// the settings made for its style (entry 0's when the style has none). Colours may be system
// colours; the canvas resolves them.
struct TShownLook {
  TColor Foreground;
  TColor Background;
  const TPlatformFont* Font;
};
void ShownRunLooks(const TKiv_Settings& settings, std::array<TShownLook, kTokenValueCount>& looks);

}  // namespace kiv

#pragma GCC visibility pop
