// The caret position in 1-based coordinates, read from and written to the editor's selection.
#include "editor/kiv_caret_control.hpp"

#include <algorithm>

#include "editor/custom_kiv.hpp"

namespace kiv {
namespace {

// The largest offset the caret may take in `line`: its last character, except that the last
// line of a text without a final CR also has its end.
std::int32_t LastCaretOffset(const TLine* line) {
  // Nothing follows a last line without a CR, so the place just past its last character counts
  // too: "abc" allows offsets 0 to 3.
  if (line->Next == nullptr && !line->EndsWithCR()) return line->Length;
  // Here offset Length already belongs to what follows, so a wrapped piece of 10 characters allows
  // 0 to 9, and "ab" with its CR allows 0 to 2, the last being just before the CR.
  return line->Length - 1;
}

}  // namespace

std::int32_t TKiv_CaretControl::GetOffsetColumn() const {
  return editor_.OffsetIntoLine(editor_.Selection().End) + 1;
}

void TKiv_CaretControl::PlaceCaret(std::int32_t lineNo, std::int32_t offset) const {
  TTextStore& store = editor_.TextStore();
  if (store.Buffer == nullptr) {
    editor_.SetSelection(0, 0);
    return;
  }
  lineNo = std::max(lineNo, 0);
  // The empty line after a final CR has no stored line to look up, so the caret is set there
  // directly; without that CR the last stored line is used and the offset still applies to it.
  if (lineNo >= store.NumLines) {
    TLine* last = store.LastLine();
    if (last->EndsWithCR()) {
      editor_.SetSelection(store.NumChars, store.NumChars);
      return;
    }
    lineNo = store.NumLines - 1;
  }
  CharIndex start = 0;
  std::int32_t steps = 0;
  const TLine* line = editor_.LineFromLineIndex(lineNo, start, steps);
  // With start 100 and a 10-character piece ending in a CR, offset 25 is cut to 9 and the caret
  // lands on 109.
  const CharIndex index = start + std::clamp(offset, 0, LastCaretOffset(line));
  editor_.SetSelection(index, index);
}

void TKiv_CaretControl::SetOffsetColumn(std::int32_t value) {
  const TLineInfo info = editor_.InfoFromIndex(editor_.Selection().End);
  PlaceCaret(info.LineNo, value - 1);
}

TPoint TKiv_CaretControl::GetOffsetLocation() const {
  const TLineInfo info = editor_.InfoFromIndex(editor_.Selection().End);
  return TPoint{GetOffsetColumn(), info.LineNo + 1};
}

void TKiv_CaretControl::SetOffsetLocation(TPoint location) { PlaceCaret(location.Y - 1, location.X - 1); }

std::int32_t TKiv_CaretControl::GetVisibleColumn() const {
  // Past the line end there is no character to measure, so the column kept by the editor is used.
  if (editor_.CaretPastEOL()) return editor_.CaretColumn() + 1;
  const CharIndex caret = editor_.Selection().End;
  const TLineInfo info = editor_.InfoFromIndex(caret);
  // An empty text, or the empty line after a final CR.
  if (info.Line == nullptr || (caret - info.LineStart >= info.Line->Length && info.Line->EndsWithCR()))
    return 1;
  return editor_.CharOffsetToColumn(caret - info.LineStart, info.Line) + 1;
}

std::int32_t TKiv_CaretControl::GetVisibleRow() const {
  return editor_.InfoFromIndex(editor_.Selection().End).LineNo + 1;
}

TPoint TKiv_CaretControl::GetVisibleLocation() const { return TPoint{GetVisibleColumn(), GetVisibleRow()}; }

void TKiv_CaretControl::PlaceCaretAtColumn(std::int32_t row, std::int32_t column) const {
  TTextStore& store = editor_.TextStore();
  if (store.Buffer == nullptr) {
    editor_.SetSelection(0, 0);
    return;
  }
  row = std::max(row, 1);
  if (row > store.NumLines) {
    // Past the last stored line: the empty line after a final CR, else the last line.
    if (store.LastLine()->EndsWithCR()) {
      editor_.SetSelection(store.NumChars, store.NumChars);
      return;
    }
    row = store.NumLines;
  }
  // The column lookup takes its row from 1 but PlaceCaret counts lines from 0, hence row - 1 for
  // the latter alone; PlaceCaret also cuts an offset beyond the line.
  PlaceCaret(row - 1, editor_.CurrentViewColumnToCharOffset(std::max(column, 1), row));
}

void TKiv_CaretControl::SetVisibleColumn(std::int32_t column) { PlaceCaretAtColumn(GetVisibleRow(), column); }

// The column is read before the caret moves, since arguments are evaluated before the call.
void TKiv_CaretControl::SetVisibleRow(std::int32_t row) { PlaceCaretAtColumn(row, GetVisibleColumn()); }

void TKiv_CaretControl::SetVisibleLocation(TPoint location) { PlaceCaretAtColumn(location.Y, location.X); }

std::int32_t TKiv_CaretControl::GetTopLine() const {
  return static_cast<std::int32_t>(editor_.Int_Perform(KM_TOPLINE)) + 1;
}

void TKiv_CaretControl::SetTopLine(std::int32_t value) { editor_.Int_Perform(KM_TOPLINE, kmSet, value - 1); }

std::int32_t TKiv_CaretControl::GetLeftIndent() const {
  return static_cast<std::int32_t>(editor_.Int_Perform(KM_LEFTCOLUMN)) + 1;
}

void TKiv_CaretControl::SetLeftIndent(std::int32_t value) {
  editor_.Int_Perform(KM_LEFTCOLUMN, kmSet, value - 1);
}

// Walks the stored lines from index, spending the distance as it goes. With "ab" and "cd", both
// ended by a CR, a distance of 5 from index 0 spends 4 bytes on the first line for 3 characters
// and 1 byte on the second, giving 4.
CharIndex TKiv_CaretControl::CharDistanceFromByteDistance(CharIndex index, CharIndex distance) const {
  const TLineInfo info = editor_.InfoFromIndex(index);
  if (info.Line == nullptr || distance <= 0) return 0;
  CharIndex chars = 0;
  std::int64_t bytes = distance;
  std::int32_t offset = std::clamp<std::int32_t>(index - info.LineStart, 0, info.Line->Length);
  for (const TLine* line = info.Line; line != nullptr && bytes > 0; line = line->Next, offset = 0) {
    const std::int32_t left = line->Length - offset;
    if (!line->EndsWithCR()) {
      const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, left));
      chars += n;
      bytes -= n;
      continue;
    }
    // The CR stands for two bytes.
    if (bytes < left) {
      chars += static_cast<CharIndex>(bytes);
      bytes = 0;
    } else {
      // A distance equal to left ends between CR and LF: the CR is counted and bytes falls to -1,
      // which stops the loop.
      chars += left;
      bytes -= left + 1;
    }
  }
  return chars;
}

bool TKiv_CaretControl::IsLineWrapped(std::int32_t row) const { return editor_.IsLineWrapped(row - 1); }

}  // namespace kiv
