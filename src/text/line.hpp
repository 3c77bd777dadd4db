// One stored line of the text and the operations on a single line record.
// Lines form a doubly linked list owned by the text store; a line owns its text, style and
// track buffers. Records are allocated one at a time and never copied by value.
#pragma once

#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

// Line flags.
constexpr std::uint32_t lfRepaint = 1;
constexpr std::uint32_t lfReparse = 2;
constexpr std::uint32_t lfHasTab = 4;
constexpr std::uint32_t lfParsePending = 16;

// Bits of `Marks`: bookmarks 0..9 in bits 0..9; the continuation bit.
constexpr std::uint16_t lmBookmarkMask = 0x03FF;
constexpr std::uint16_t lmContinuation = 0x1000;
constexpr std::uint16_t lmKeepOnBookmarkClear = 0xFC00;

// A multi-character insertion cuts a text line into stored lines of at most this many characters.
constexpr int kLineSplitLength = 2047;
// `Length` is 16 bits: no stored line may hold more than this (the editing operations re-split
// a line before it would pass it).
constexpr int kMaxLineLength = 65534;

// Line-track entries that follow a line (text/line_track.hpp); owned by the line.
class TLineTrack;

struct TLine {
  std::uint16_t Length = 0;  // characters in Text, the line-end CR included
  std::uint16_t Marks = 0;
  std::uint16_t Glyphs = 0;
  std::uint32_t Flags = 0;
  Byte* Text = nullptr;    // Length characters and a NUL
  Byte* Styles = nullptr;  // Length style bytes, or null when not highlighted since the last change
  TLineTrack* Track = nullptr;
  TColor LineColor = -1;
  TColor LineTextColor = -1;
  TLine* Next = nullptr;
  TLine* Prev = nullptr;

  bool EndsWithCR() const { return Length > 0 && Text[Length - 1] == kCR; }
  bool HasTab() const { return (Flags & lfHasTab) != 0; }
  bool IsContinuation() const { return (Marks & lmContinuation) != 0; }
};

// A new line holding a copy of `count` characters (0 < count <= kMaxLineLength; EKiv otherwise),
// with the default colours, no marks, and the reparse and repaint flags set.
TLine* NewLine(const Byte* text, int count);
// Replaces the line's text: frees Styles, sets lfReparse and lfRepaint, recomputes lfHasTab.
// A count above kMaxLineLength raises EKiv and leaves the line as it was.
void SetLineText(TLine* line, const Byte* text, int count);
// Gives the line a style buffer of `Length` bytes (reused when present) and returns it.
Byte* AllocLineStyles(TLine* line);
void FreeLineStyles(TLine* line);
// Frees Text, then Styles, then Track, then the record. A null line does nothing.
void FreeLine(TLine* line);
// Frees the line and every line after it; callers unlink or reset the list head themselves.
void EraseFromLine(TLine* line);
// Sum of Length over all lines before `line` (walking Prev); 0 for the first line and for null.
CharIndex LineStartIndex(const TLine* line);

}  // namespace kiv
