// One stored line of the text and the operations on a single line record.
// Lines form a doubly linked list owned by the text store; a line owns its text and style bytes
// and its track. Records are never copied by value.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/types.hpp"
#include "text/line_pool.hpp"

namespace kiv {

// Line flags.
constexpr std::uint32_t lfRepaint = 1;
constexpr std::uint32_t lfReparse = 2;
constexpr std::uint32_t lfHasTab = 4;
constexpr std::uint32_t lfParsePending = 16;
// Set by highlighting: the line starts inside a token that began on an earlier line and whose
// reading a pass may take up again at this line start (see editor/token_resumer.hpp).
constexpr std::uint32_t lfInsideToken = 32;
// Set by highlighting: at the start of some token on the line the scanner held what the stored
// values do not show (a captured delimiter, saved states), so a pass does not restart on it.
constexpr std::uint32_t lfNoRestart = 64;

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

// A line's link to another line (Next, Prev) in 32 bits, where a pointer takes 64: the other
// record's offset in the link's own slab when both lie in one (most neighbours do: a load fills slabs
// in text order), which reads back without a table, or else its slab's number and its place there.
// It reads and assigns like a `TLine*`; records come from the line pool only. A copy outside a
// record (a local) holds the number form.
class TLineLink {
 public:
  TLineLink() = default;
  TLineLink(std::nullptr_t) {}  // so that `cond ? line->Next : nullptr` reads as with pointers
  TLineLink(const TLineLink& other) : handle_(HandleOf(other, this)) {}
  TLineLink& operator=(const TLineLink& other) {
    handle_ = HandleOf(other, this);
    return *this;
  }
  TLineLink& operator=(const TLine* line) {
    handle_ = HandleOf(line, this);
    return *this;
  }
  operator TLine*() const { return LineOf(handle_, this); }
  TLine* operator->() const { return LineOf(handle_, this); }

 private:
  static TLine* LineOf(std::uint32_t handle, const void* at);
  static std::uint32_t HandleOf(const TLine* line, const void* at);
  std::uint32_t handle_ = 0;
};

// The longest line whose text and style bytes live inside the record itself: an empty line (a
// CR) and other very short lines take no block of their own.
constexpr int kInlineLineLength = 3;

// A stored line. Records and byte blocks come from the line pool (line_pool.hpp); only the line
// operations below allocate or free them. 24 bytes: a text of short lines is dominated by its
// records, so links are 32 bits, the style bytes follow the text in the line's one block, and the
// rarely set attributes live in the extras table.
struct TLine {
  TLineLink Next;
  TLineLink Prev;
  std::uint16_t Length = 0;  // characters in the text, the line-end CR included
  std::uint16_t Marks = 0;
  std::uint16_t Flags = 0;  // lfRepaint, lfReparse, lfHasTab, lfParsePending, lfInsideToken, lfNoRestart
  // How the bytes are kept, kept by the line operations: the pool class of the block; whether the
  // bytes are inline (in `Bytes` itself); whether style bytes follow the text's NUL; whether the
  // extras table holds an entry for this line.
  std::uint8_t BlockClass = 0;
  std::uint8_t InlineBytes : 1 = 0;
  std::uint8_t Styled : 1 = 0;
  std::uint8_t HasExtrasEntry : 1 = 0;
  union {
    Byte* Block = nullptr;
    Byte Inline[8];
  } Bytes;

  // Length characters and a NUL. Like a pointer member, the bytes are not part of the record's
  // constness.
  Byte* Text() const { return InlineBytes ? const_cast<Byte*>(Bytes.Inline) : Bytes.Block; }
  // Length style bytes, or null when not highlighted since the last change. They follow the
  // text, so any change of the text or its length drops them (the line operations see to it).
  Byte* Styles() const { return Styled ? Text() + Length + 1 : nullptr; }

  bool EndsWithCR() const { return Length > 0 && Text()[Length - 1] == kCR; }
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
static_assert(sizeof(void*) != 8 || sizeof(TLine) == 24, "the line record grew");
static_assert(2 * kInlineLineLength + 1 <= 8, "inline text, NUL and styles must fit the record");
static_assert(alignof(TLine) == 8 && TLinePool::kSlabHeader % 8 == 0,
              "records lie at multiples of 8 in a slab");

namespace line_links {
constexpr std::uint32_t kSameSlab = 0x80000000u;
constexpr std::uint32_t kSlotMask = (1u << TLinePool::kRecordSlotBits) - 1;
constexpr std::uint32_t kOffsetMask = TLinePool::kSlabSize / 8 - 1;
static_assert(TLinePool::kMaxRecordSlabs <= (kSameSlab >> TLinePool::kRecordSlotBits),
              "slab numbers must leave the same-slab bit free");
inline std::uintptr_t SlabOf(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{TLinePool::kSlabSize} - 1);
}
}  // namespace line_links

inline TLine* TLineLink::LineOf(std::uint32_t handle, const void* at) {
  using namespace line_links;
  // In the same slab: the record's offset in eighths, the shortest way back.
  if ((handle & kSameSlab) != 0) return reinterpret_cast<TLine*>(SlabOf(at) + (handle & kOffsetMask) * 8);
  // Number 0 has a null entry: the null link gives a null line without a test.
  return reinterpret_cast<TLine*>(TLinePool::RecordSlabs[handle >> TLinePool::kRecordSlotBits] +
                                  (handle & kSlotMask) * sizeof(TLine));
}

inline std::uint32_t TLineLink::HandleOf(const TLine* line, const void* at) {
  using namespace line_links;
  if (line == nullptr) return 0;
  const std::uintptr_t slab = SlabOf(line);
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(line) - slab;
  if (slab == SlabOf(at)) return kSameSlab | static_cast<std::uint32_t>(offset / 8);
  const auto slot = static_cast<std::uint32_t>((offset - TLinePool::kSlabHeader) / sizeof(TLine));
  std::uint32_t number;
  std::memcpy(&number, reinterpret_cast<const void*>(slab), sizeof number);
  return number << TLinePool::kRecordSlotBits | slot;
}
static_assert(lfInsideToken <= 0xFFFF, "line flags must fit TLine::Flags");

// A new line holding a copy of `count` characters (0 < count <= kMaxLineLength; EKiv otherwise),
// with the default colours, no marks, and the reparse and repaint flags set.
TLine* NewLine(const Byte* text, int count);
// The same for a caller that has already looked for a TAB in the text (building a whole store).
// With `roomForStyles` the line's block has room for its style bytes from the start, so that the
// highlighting that follows (a highlighter is installed) need not move the text.
TLine* NewLine(const Byte* text, int count, bool hasTab, bool roomForStyles = false);
// Replaces the line's text: drops the style bytes, sets lfReparse and lfRepaint, recomputes lfHasTab.
// A count above kMaxLineLength raises EKiv and leaves the line as it was.
void SetLineText(TLine* line, const Byte* text, int count);
// Makes the line's text hold `length` characters and a NUL, keeping the current Length characters
// and NUL, and returns Text (which may have moved). The style bytes go (the text is about to
// change); Length itself is the caller's.
Byte* ReserveLineText(TLine* line, int length);
// Gives the line room for `Length` style bytes after its text (reused when there) and returns it.
Byte* AllocLineStyles(TLine* line);
// Drops the style bytes; their room stays with the line for the next highlighting.
void FreeLineStyles(TLine* line);
// Frees the bytes, then the track, then the record. A null line does nothing.
void FreeLine(TLine* line);
// Frees the line and every line after it; callers unlink or reset the list head themselves.
void EraseFromLine(TLine* line);
// Sum of Length over all lines before `line` (walking Prev); 0 for the first line and for null.
CharIndex LineStartIndex(const TLine* line);

}  // namespace kiv

#pragma GCC visibility pop
