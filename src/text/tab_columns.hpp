// Columns and tab stops: where a TAB goes, character offsets to screen columns and back, and the
// tab-column notation ("5 9 13") the settings and the options dialog use.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <string>

#include "text/line.hpp"

namespace kiv {

constexpr int kMaxTabStops = 32;
// Explicit tab columns, 0-based and ascending; -1 marks the end.
using TTabStops = std::array<std::int32_t, kMaxTabStops>;

struct TTabSettings {
  const TTabStops* TabStops = nullptr;  // null: only default stops
  std::int32_t DefTabStop = 4;          // width of the default stops; below 1 counts as 1
  // The text is UTF-8: a column is a cell, a character a code point of one to four bytes that
  // takes one cell (two for an East Asian wide one); offsets stay byte offsets, and an offset
  // inside a sequence counts as the start of its character.
  bool Utf8 = false;
};

// No TAB advances past this column (a TAB already there advances by one), so that however wide a
// stored default stop is, columns stay far from overflow and a line's expansion stays bounded.
constexpr std::int32_t kMaxTabColumn = 1 << 21;

// The column a TAB at `column` advances to: the next explicit stop after it, else the next
// multiple of DefTabStop (at most kMaxTabColumn, see there).
std::int32_t NextTabStop(const TTabSettings& tabs, std::int32_t column);
// The screen column of a character offset (0 for no line, and for a negative offset).
std::int32_t CharOffsetToColumn(const TTabSettings& tabs, const TLine* line, std::int32_t offset);
// The character offset shown at a screen column (0 for no line, and for a negative column).
std::int32_t ColumnToCharOffset(const TTabSettings& tabs, const TLine* line, std::int32_t column);

// Parses "5 9 13" (spaces or ";" between 1-based columns) into stops 4, 8, 12 followed by -1.
// Raises EKiv with the notation's messages; `stops` changes only when the whole text is valid.
void TextToTabColumns(const std::string& text, TTabStops& stops);
// The stops up to the first negative one as 1-based numbers separated by single spaces.
std::string TabColumnsAsText(const TTabStops& stops);

}  // namespace kiv

#pragma GCC visibility pop
