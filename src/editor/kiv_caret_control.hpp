// TKiv_CaretControl: the caret position of one editor in the coordinates applications think in
// (offset columns, visible columns, rows, the view's top line and left indent), all counting
// from 1, so that a host can show and set "line 12, column 5" without knowing about tabs or wraps.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/geometry.hpp"
#include "platform/types.hpp"

namespace kiv {

class TCustomKiv;

class TKiv_CaretControl {
 public:
  // The editor makes its own at construction and owns it; it is used, not owned, here.
  explicit TKiv_CaretControl(TCustomKiv& editor) : editor_(editor) {}
  TKiv_CaretControl(const TKiv_CaretControl&) = delete;
  TKiv_CaretControl& operator=(const TKiv_CaretControl&) = delete;

  TCustomKiv& Editor() const { return editor_; }

  // The caret's offset in its stored line + 1; 1 on the empty line after a final CR.
  std::int32_t GetOffsetColumn() const;
  // Caret to offset value - 1 of its row. Offsets stay inside the row: at most its last
  // character (the CR, or the start of the next piece), except that the end of the text is
  // reachable on the last line.
  void SetOffsetColumn(std::int32_t value);
  // x = the offset column, y = the stored line number + 1.
  TPoint GetOffsetLocation() const;
  void SetOffsetLocation(TPoint location);

  // The caret's tab-expanded column + 1 (its kept column + 1 while it stands past the line end);
  // 1 on the empty line after a final CR.
  std::int32_t GetVisibleColumn() const;
  std::int32_t GetVisibleRow() const;
  TPoint GetVisibleLocation() const;
  void SetVisibleColumn(std::int32_t column);
  // Keeps the visible column.
  void SetVisibleRow(std::int32_t row);
  void SetVisibleLocation(TPoint location);

  // The view's first line and first column, from 1.
  std::int32_t GetTopLine() const;
  void SetTopLine(std::int32_t value);
  std::int32_t GetLeftIndent() const;
  void SetLeftIndent(std::int32_t value);

  // One byte per character: both give their argument.
  CharIndex GetByteOffsetFromCharOffset(CharIndex offset) const { return offset; }
  CharIndex GetCharOffsetFromByteOffset(CharIndex offset) const { return offset; }
  // A distance measured in the text's CR LF form (each line end two bytes), from `index`, as a
  // number of stored characters. A distance ending between CR and LF counts the CR. 0 when the
  // index has no line; it never runs past the end of the text.
  CharIndex CharDistanceFromByteDistance(CharIndex index, CharIndex distance) const;

  // True when row `row` (from 1) continues the text line of the row before it (word wrap).
  bool IsLineWrapped(std::int32_t row) const;

 private:
  // Puts the caret at `offset` of stored line `lineNo` (0-based), keeping it inside the line; a
  // line past the last puts it at the end of the text.
  void PlaceCaret(std::int32_t lineNo, std::int32_t offset) const;
  // Caret at the offset shown in `column` (from 1) of stored line `row` (from 1).
  void PlaceCaretAtColumn(std::int32_t row, std::int32_t column) const;

  TCustomKiv& editor_;
};

}  // namespace kiv

#pragma GCC visibility pop
