// The tab-expanded form of one line, as painting and the pixel conversions read it: the characters
// with every TAB turned into spaces up to its stop, their style bytes, and the maps between
// character offsets and columns. The buffers belong to one editor, are reused line after line and
// only grow, so that no line, however many TABs it holds, overruns them.
//
// In UTF-8 text (TTabSettings::Utf8) a line that is not plain ASCII is expanded by characters:
// a column is a cell, the expanded text keeps each character's bytes once (a wide character's
// second column has none), and ByteOfCol finds a column's character in it. Everywhere else the
// expanded text has one byte per column (SingleByte).
#pragma once
#pragma GCC visibility push(default)

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/tab_columns.hpp"
#include "text/text_store.hpp"

namespace kiv {

class TTabExpansion {
 public:
  // Room for this many columns at first; the buffers grow by kGrowBy columns while a line needs more.
  static constexpr std::int32_t kInitialColumns = 2049;
  static constexpr std::int32_t kGrowBy = 2048;

  TTabExpansion();

  // Expands `line` (null gives an empty expansion). `selection` is in character indexes of the
  // text and `lineStart` the index of the line's first character; the selection's ends become
  // ExpSelStart/ExpSelEnd, moved right by the spaces added before them. A line without TABs is
  // used in place.
  void ExpandTabs(const TLine* line, TChRange selection, CharIndex lineStart, const TTabSettings& tabs);

  const Byte* ExpText() const { return text_; }
  // Null when the line has no style bytes; one per column.
  const Byte* ExpStyles() const { return styles_; }
  // Columns.
  std::int32_t ExpLength() const { return length_; }
  // Bytes of ExpText (ExpLength unless the line was expanded by characters).
  std::int32_t ExpBytes() const { return bytes_; }
  // One byte per column: ExpText is indexed by column.
  bool SingleByte() const { return singleByte_; }
  // Where the character shown in `column` starts in ExpText (0..ExpLength; the end gives
  // ExpBytes).
  std::int32_t ByteOfCol(std::int32_t column) const {
    if (singleByte_) return column;
    return byteOfCol_[static_cast<std::size_t>(std::clamp(column, 0, length_))];
  }
  // The column is the second cell of a wide character.
  bool TrailColumn(std::int32_t column) const {
    return !singleByte_ && column > 0 && column < length_ &&
           byteOfCol_[static_cast<std::size_t>(column)] == byteOfCol_[static_cast<std::size_t>(column - 1)];
  }
  std::int32_t ExpSelStart() const { return selStart_; }
  std::int32_t ExpSelEnd() const { return selEnd_; }
  // The column of a character offset (0..Length; the end gives ExpLength).
  std::int32_t ColOfChar(std::int32_t offset) const;
  // The character offset shown in a column (0..ExpLength - 1; beyond gives the line's Length).
  std::int32_t CharOfCol(std::int32_t column) const;
  // Columns the buffers can take without growing.
  std::int32_t Capacity() const { return capacity_; }

 private:
  void Reserve(std::int32_t columns);
  void ExpandUtf8(const TLine* line, const TTabSettings& tabs);
  std::int32_t MoveSelectionEnd(std::int32_t relative) const;

  std::vector<Byte> expText_;
  std::vector<Byte> expStyles_;
  std::vector<std::int32_t> colOfChar_;
  std::vector<std::int32_t> charOfCol_;
  std::vector<std::int32_t> byteOfCol_;
  std::int32_t bytes_ = 0;
  bool singleByte_ = true;
  const Byte* text_ = nullptr;
  const Byte* styles_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t lineLength_ = 0;
  bool identity_ = true;
  std::int32_t selStart_ = 0;
  std::int32_t selEnd_ = 0;
  std::int32_t capacity_ = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
