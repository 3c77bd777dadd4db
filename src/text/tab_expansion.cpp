// Tab expansion of one line.
#include "text/tab_expansion.hpp"

#include <algorithm>
#include <cstring>

#include "platform/code_page.hpp"

namespace kiv {

// Gives the text buffer storage up front, because ExpandTabs writes a terminator into it for a
// null line without reserving first.
TTabExpansion::TTabExpansion() { Reserve(kInitialColumns); }

// Grows the per-column arrays together, each with one entry beyond the capacity for the end
// position. Resizing keeps what is already written, so this can be called in the middle of an
// expansion, but it may move the buffers.
void TTabExpansion::Reserve(std::int32_t columns) {
  if (columns <= capacity_) return;
  std::int32_t cap = capacity_ == 0 ? kInitialColumns : capacity_;
  while (cap < columns) cap += kGrowBy;
  // UTF-8 lines may have made the text longer than the columns.
  if (expText_.size() < static_cast<std::size_t>(cap) + 1) expText_.resize(static_cast<std::size_t>(cap) + 1);
  expStyles_.resize(static_cast<std::size_t>(cap) + 1);
  charOfCol_.resize(static_cast<std::size_t>(cap) + 1);
  // Stays empty until ExpandUtf8 first sizes it, so single-byte text does not pay for it.
  if (!byteOfCol_.empty()) byteOfCol_.resize(static_cast<std::size_t>(cap) + 1);
  capacity_ = cap;
}

// Offsets past the line's end count one column each: a TAB and "a" at width 4 have 2 characters
// and 5 columns, so offset 4 gives 5 + (4 - 2) = 7.
std::int32_t TTabExpansion::ColOfChar(std::int32_t offset) const {
  if (offset <= 0) return 0;
  if (offset >= lineLength_) return length_ + (offset - lineLength_);
  return identity_ ? offset : colOfChar_[static_cast<std::size_t>(offset)];
}

// A column within a TAB or a wide character gives the offset where that character starts; columns
// past the end all give the line's length.
std::int32_t TTabExpansion::CharOfCol(std::int32_t column) const {
  if (column <= 0) return 0;
  if (column >= length_) return lineLength_;
  return identity_ ? column : charOfCol_[static_cast<std::size_t>(column)];
}

// A zero or negative value means the selection edge lies at or before the line's start. It passes
// unchanged, whereas ColOfChar would flatten it to 0.
std::int32_t TTabExpansion::MoveSelectionEnd(std::int32_t relative) const {
  if (relative <= 0) return relative;
  return ColOfChar(relative);
}

// The resulting text and styles point either into the line itself or into this object's buffers,
// so they hold until the line changes or the next expansion.
void TTabExpansion::ExpandTabs(const TLine* line, TChRange selection, CharIndex lineStart,
                               const TTabSettings& tabs) {
  singleByte_ = true;
  if (line == nullptr) {
    bytes_ = 0;
    text_ = expText_.data();
    expText_[0] = 0;
    styles_ = nullptr;
    length_ = lineLength_ = 0;
    identity_ = true;
    selStart_ = selection.Start - lineStart;
    selEnd_ = selection.End - lineStart;
    return;
  }
  lineLength_ = line->Length;
  // UTF-8 lines that are plain ASCII take the cheaper branches below, where bytes and columns
  // agree apart from TABs.
  if (tabs.Utf8 && !IsAscii(line->Text(), line->Length)) {
    ExpandUtf8(line, tabs);
  } else if (!line->HasTab()) {
    text_ = line->Text();
    styles_ = line->Styles();
    length_ = line->Length;
    identity_ = true;
  } else {
    colOfChar_.resize(static_cast<std::size_t>(line->Length) + 1);
    std::int32_t col = 0;
    for (std::int32_t i = 0; i < line->Length; ++i) {
      // For "a", TAB, "b" at width 4 the characters start at columns 0, 1 and 4, the columns map
      // back to 0, 1, 1, 1, 2, and the length becomes 5.
      colOfChar_[static_cast<std::size_t>(i)] = col;
      const Byte c = line->Text()[i];
      const std::int32_t next = c == kTAB ? NextTabStop(tabs, col) : col + 1;
      // Grow before writing, however far this character reaches.
      Reserve(next);
      for (std::int32_t k = col; k < next; ++k) {
        expText_[static_cast<std::size_t>(k)] = c == kTAB ? Byte(' ') : c;
        if (line->Styles() != nullptr) expStyles_[static_cast<std::size_t>(k)] = line->Styles()[i];
        charOfCol_[static_cast<std::size_t>(k)] = i;
      }
      col = next;
    }
    colOfChar_[static_cast<std::size_t>(line->Length)] = col;
    expText_[static_cast<std::size_t>(col)] = 0;
    // Taken after the loop, since Reserve may have moved the buffer.
    text_ = expText_.data();
    styles_ = line->Styles() != nullptr ? expStyles_.data() : nullptr;
    length_ = col;
    identity_ = false;
  }
  if (singleByte_) bytes_ = length_;
  // Has to come last: the mapping reads the lengths, the identity flag and the column table set
  // above for this line.
  selStart_ = MoveSelectionEnd(selection.Start - lineStart);
  selEnd_ = MoveSelectionEnd(selection.End - lineStart);
}

// Keeps two counters, `col` in cells and `b` in output bytes. A three-byte wide character followed
// by "a" gives 3 columns and 4 bytes, with byte positions 0, 0, 3 and the end at 4.
void TTabExpansion::ExpandUtf8(const TLine* line, const TTabSettings& tabs) {
  const Byte* t = line->Text();
  const Byte* styles = line->Styles();
  const std::int32_t length = line->Length;
  if (byteOfCol_.size() < static_cast<std::size_t>(capacity_) + 1) byteOfCol_.resize(static_cast<std::size_t>(capacity_) + 1);
  colOfChar_.resize(static_cast<std::size_t>(length) + 1);
  // Each character's bytes once; a TAB's spaces one a column. The expansion never has more bytes
  // than the line plus its TABs' spaces.
  std::int32_t col = 0;
  std::size_t b = 0;
  for (std::int32_t i = 0; i < length;) {
    std::int32_t next;
    std::int32_t n = 1;
    if (t[i] == kTAB) {
      next = NextTabStop(tabs, col);
    } else {
      const TUtf8Char c = DecodeUtf8(t + i, static_cast<std::size_t>(length - i));
      n = c.Length;
      next = col + (c.Valid ? CharCells(c.CodePoint) : 1);
    }
    Reserve(next);
    // Reserve sizes the text by columns, but a character can have more bytes than cells. The
    // larger of the two is needed here, as a TAB writes one space per cell, plus one byte for the
    // terminator.
    if (expText_.size() < b + static_cast<std::size_t>(std::max(next - col, n)) + 1)
      expText_.resize(std::max(expText_.size() * 2, b + static_cast<std::size_t>(std::max(next - col, n)) + 1));
    // Each byte of a sequence gets the column of its first, so an offset inside a character maps
    // to that character's start.
    for (std::int32_t j = 0; j < n; ++j) colOfChar_[static_cast<std::size_t>(i + j)] = col;
    for (std::int32_t k = col; k < next; ++k) {
      charOfCol_[static_cast<std::size_t>(k)] = i;
      if (styles != nullptr) expStyles_[static_cast<std::size_t>(k)] = styles[i];
    }
    if (t[i] == kTAB) {
      for (std::int32_t k = col; k < next; ++k) {
        byteOfCol_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(b);
        expText_[b++] = ' ';
      }
    } else {
      // Both cells of a wide character refer to its first byte, as its bytes are stored once.
      for (std::int32_t k = col; k < next; ++k) byteOfCol_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(b);
      std::memcpy(expText_.data() + b, t + i, static_cast<std::size_t>(n));
      b += static_cast<std::size_t>(n);
    }
    col = next;
    i += n;
  }
  colOfChar_[static_cast<std::size_t>(length)] = col;
  byteOfCol_[static_cast<std::size_t>(col)] = static_cast<std::int32_t>(b);
  expText_[b] = 0;
  text_ = expText_.data();
  styles_ = styles != nullptr ? expStyles_.data() : nullptr;
  length_ = col;
  // Set here because ExpandTabs copies the column count into it for single-byte text alone.
  bytes_ = static_cast<std::int32_t>(b);
  identity_ = false;
  singleByte_ = false;
}

}  // namespace kiv
