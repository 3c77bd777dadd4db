// The print wrap rule. Without TABs a row ends after the last blank or control character within
// the width (and the blanks right after it), else at the width; with TABs the columns are walked
// to a default tab width before the width and the row ends after the last blank walked.
#include "render/print_wrap.hpp"

#include <algorithm>

namespace kiv {

std::int32_t PrintRowLength(const Byte* text, std::int32_t length, std::int32_t width, bool lineHasTab,
                            const TTabSettings& tabs) {
  if (length <= 1) return length < 1 ? 0 : 1;
  // The line end is not drawn and takes no column.
  const std::int32_t shown = text[length - 1] == kCR ? length - 1 : length;
  std::int32_t n;
  if (!lineHasTab) {
    if (shown <= width) return length;
    std::int32_t j = std::min(width, shown) - 1;
    while (j >= 0 && text[j] > 32) --j;
    if (j >= 0) {
      n = j + 1;
      while (n < length && text[n] <= 32) ++n;
    } else {
      n = width;
    }
  } else {
    const std::int32_t limit = width - std::max(tabs.DefTabStop, 1);
    std::int32_t column = 0;
    std::int32_t k = 0;
    while (column < limit && k < shown) {
      column = text[k] == kTAB ? NextTabStop(tabs, column) : column + 1;
      ++k;
    }
    n = k;
    if (k < shown) {
      std::int32_t j = k - 1;
      while (j >= 0 && text[j] > 32) --j;
      if (j > 0) n = j + 1;
    }
    if (n == shown) n = length;
  }
  // A width of 0 or less (a narrow page with line numbers), or one no wider than a tab stop with
  // TABs, would otherwise give rows of nothing, and the line would never end.
  return std::clamp(n, 1, length);
}

}  // namespace kiv
