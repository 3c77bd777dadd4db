// Tab expansion of one line.
#include "text/tab_expansion.hpp"

#include <algorithm>

namespace kiv {

TTabExpansion::TTabExpansion() { Reserve(kInitialColumns); }

// The vectors hold one element more than capacity_, which leaves index capacity_ for the
// terminating zero of a line that fills them. Asking for 2050 columns raises 2049 to 4097.
void TTabExpansion::Reserve(std::int32_t columns) {
  if (columns <= capacity_) return;
  std::int32_t cap = capacity_ == 0 ? kInitialColumns : capacity_;
  while (cap < columns) cap += kGrowBy;
  expText_.resize(static_cast<std::size_t>(cap) + 1);
  expStyles_.resize(static_cast<std::size_t>(cap) + 1);
  charOfCol_.resize(static_cast<std::size_t>(cap) + 1);
  capacity_ = cap;
}

std::int32_t TTabExpansion::ColOfChar(std::int32_t offset) const {
  if (offset <= 0) return 0;
  // Past the end each character counts as one column: "a", TAB, "b" with width 4 has length 3 and
  // 5 columns, so offset 5 gives 7.
  if (offset >= lineLength_) return length_ + (offset - lineLength_);
  return identity_ ? offset : colOfChar_[static_cast<std::size_t>(offset)];
}

std::int32_t TTabExpansion::CharOfCol(std::int32_t column) const {
  if (column <= 0) return 0;
  if (column >= length_) return lineLength_;
  return identity_ ? column : charOfCol_[static_cast<std::size_t>(column)];
}

std::int32_t TTabExpansion::MoveSelectionEnd(std::int32_t relative) const {
  // A negative end, from a selection that starts or stops before this line, is kept as it is,
  // where ColOfChar would turn it into 0.
  if (relative <= 0) return relative;
  return ColOfChar(relative);
}

void TTabExpansion::ExpandTabs(const TLine* line, TChRange selection, CharIndex lineStart,
                               const TTabSettings& tabs) {
  if (line == nullptr) {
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
  if (!line->HasTab()) {
    // text_ and styles_ now point into the line's own block, so the expansion holds only while
    // that line stays allocated and unchanged.
    text_ = line->Text();
    styles_ = line->Styles();
    length_ = line->Length;
    identity_ = true;
  } else {
    colOfChar_.resize(static_cast<std::size_t>(line->Length) + 1);
    std::int32_t col = 0;
    for (std::int32_t i = 0; i < line->Length; ++i) {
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
    // Taken after the loop, because Reserve may move the buffers while the line is being expanded.
    text_ = expText_.data();
    styles_ = line->Styles() != nullptr ? expStyles_.data() : nullptr;
    length_ = col;
    identity_ = false;
  }
  // The ends come last: ColOfChar reads identity_, the lengths and the map set above.
  selStart_ = MoveSelectionEnd(selection.Start - lineStart);
  selEnd_ = MoveSelectionEnd(selection.End - lineStart);
}

}  // namespace kiv
