// How printing cuts a stored line into rows of the page's width (kivoPrintWrap). The rule counts
// characters, not pixels, so that a page's rows are known before anything is measured, and it
// never makes an empty row: every row takes at least one character.
#pragma once

#include <cstdint>

#include "platform/types.hpp"
#include "text/tab_columns.hpp"

namespace kiv {

// The number of characters (at least 1) of the next row, for the `length` remaining characters
// of a line at `text` (length >= 1) and rows of `width` characters. `lineHasTab`: the stored
// line holds a TAB somewhere, which makes columns count by tab stops and the row end a default
// tab width early. A line-end CR takes no column: a remainder that fits without it is one row.
std::int32_t PrintRowLength(const Byte* text, std::int32_t length, std::int32_t width, bool lineHasTab,
                            const TTabSettings& tabs);

}  // namespace kiv
