// One stored line of the text and the operations on a single line record.
// Lines form a doubly linked list owned by the text store; a line owns its text, style and
// track buffers. Records are never copied by value.
#pragma once

#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

// Line flags.
constexpr std::uint32_t lfRepaint = 1;
constexpr std::uint32_t lfReparse = 2;
constexpr std::uint32_t lfHasTab = 4;
constexpr std::uint32_t lfParsePending = 16;
// Set by highlighting: the line starts inside a token that began on an earlier line and whose
// reading a pass may take up again at this line start (see editor/token_resumer.hpp).
constexpr std::uint32_t lfInsideToken = 32;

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

// What few lines carry: gutter glyphs, line colours and a line track. Kept off the record, in a
// table beside the lines, so that the record of an ordinary line stays small; an entry is made
// the first time a line gets a value other than the default.
struct TLineExtras {
  TLineTrack* Track = nullptr;
  TColor LineColor = -1;
  TColor LineTextColor = -1;
  std::uint16_t Glyphs = 0;
  // With lfInsideToken, in a highlighter with states: which token the line starts inside (the
  // lines inside one token share the number), so that a pass can tell that two line starts lie
  // inside the same token. 0: none.
  std::uint32_t TokenId = 0;
};

// A stored line. Records, text and style bytes come from the line pool (line_pool.hpp); only the
// line operations below allocate or free them. 40 bytes: a text of short lines is dominated by
// its records, so the rarely set attributes live in the extras table.
struct TLine {
  Byte* Text = nullptr;    // Length characters and a NUL
  Byte* Styles = nullptr;  // Length style bytes, or null when not highlighted since the last change
  TLine* Next = nullptr;
  TLine* Prev = nullptr;
  std::uint16_t Length = 0;  // characters in Text, the line-end CR included
  std::uint16_t Marks = 0;
  std::uint16_t Flags = 0;  // lfRepaint, lfReparse, lfHasTab, lfParsePending, lfInsideToken
  // The pool classes of the Text and Styles blocks (how they are freed and how much they hold),
  // and whether the extras table holds an entry for this line. Kept by the line operations.
  std::uint8_t TextClass = 0;
  std::uint8_t StylesClass : 7 = 0;
  std::uint8_t HasExtrasEntry : 1 = 0;

  bool EndsWithCR() const { return Length > 0 && Text[Length - 1] == kCR; }
  bool HasTab() const { return (Flags & lfHasTab) != 0; }
  bool IsContinuation() const { return (Marks & lmContinuation) != 0; }

  std::uint16_t GetGlyphs() const { return HasExtrasEntry ? Extras().Glyphs : 0; }
  TColor GetLineColor() const { return HasExtrasEntry ? Extras().LineColor : -1; }
  TColor GetLineTextColor() const { return HasExtrasEntry ? Extras().LineTextColor : -1; }
  TLineTrack* GetTrack() const { return HasExtrasEntry ? Extras().Track : nullptr; }
  std::uint32_t GetTokenId() const { return HasExtrasEntry ? Extras().TokenId : 0; }
  // Setting 0 drops the line's entry when nothing else is left in it.
  void SetTokenId(std::uint32_t id) {
    if (id != 0 || HasExtrasEntry) StoreTokenId(id);
  }
  void SetGlyphs(std::uint16_t glyphs);
  void SetLineColor(TColor color);
  void SetLineTextColor(TColor color);
  // The line owns `track` from now on (it is freed with the line). Like an assignment: a track
  // the line held before is the caller's to move or free.
  void SetTrack(TLineTrack* track);
  // Hands the line's track to the caller; the line is left without one.
  TLineTrack* TakeTrack();

 private:
  // The line's entry in the extras table (only while HasExtrasEntry).
  TLineExtras Extras() const;
  void StoreTokenId(std::uint32_t id);
};
static_assert(sizeof(void*) != 8 || sizeof(TLine) == 40, "the line record grew");
static_assert(lfInsideToken <= 0xFFFF, "line flags must fit TLine::Flags");

// A new line holding a copy of `count` characters (0 < count <= kMaxLineLength; EKiv otherwise),
// with the default colours, no marks, and the reparse and repaint flags set.
TLine* NewLine(const Byte* text, int count);
// The same for a caller that has already looked for a TAB in the text (building a whole store).
TLine* NewLine(const Byte* text, int count, bool hasTab);
// Replaces the line's text: frees Styles, sets lfReparse and lfRepaint, recomputes lfHasTab.
// A count above kMaxLineLength raises EKiv and leaves the line as it was.
void SetLineText(TLine* line, const Byte* text, int count);
// Makes the line's text block hold `length` characters and a NUL, keeping the current Length
// characters and NUL, and returns Text (which may have moved). Length itself is the caller's.
Byte* ReserveLineText(TLine* line, int length);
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
