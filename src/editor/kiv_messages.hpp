// The editor's private control messages (numbered from 0xC00) with the bits of their first
// parameter and the records that messages passing buffers, stores and stacks take. Applications
// reach the same operations through Int_Perform or the host's message delivery.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

enum KivMessage : std::uint32_t {
  KM_SELECTION = 0xC00,
  KM_OPTIONS = 0xC01,
  KM_REPLACESEL = 0xC02,
  KM_UPDATELOCK = 0xC05,
  KM_IMPORT = 0xC06,
  KM_EXPORT = 0xC07,
  KM_MODIFIED = 0xC08,
  KM_TOPLINE = 0xC09,
  KM_LEFTCOLUMN = 0xC0A,
  KM_FINDTEXT = 0xC0B,
  KM_REPLACETEXT = 0xC0C,
  KM_EXPORTBUFFER = 0xC0D,
  KM_CANREDO = 0xC0E,
  KM_REDO = 0xC0F,
  KM_INDENT = 0xC10,
  KM_UNDENT = 0xC11,
  KM_SETTINGSCHANGED = 0xC12,
  KM_SETSTYLES = 0xC13,
  KM_GETSTYLES = 0xC14,
  KM_UNDOSTACK = 0xC15,
  KM_TEXTSTORE = 0xC18,
  KM_PENDINGLINE = 0xC21,
  KM_IDENTIFY = 0xC40,
};

// Bits of the first parameter of a get/set message.
constexpr std::uintptr_t kmSet = 1;    // set (otherwise get)
constexpr std::uintptr_t kmQuiet = 2;  // no notification, caret scrolling or repaint

// KM_SELECTION passes a pointer to this pair; a Start of -1 selects the whole text.
struct TKivSelPair {
  CharIndex Start = 0;
  CharIndex End = 0;
};

// KM_SETSTYLES and KM_GETSTYLES may pass a pointer to this pair (0-based stored line numbers,
// both included); without one the copy starts at the first line and runs to the end.
struct TKivLinePair {
  std::int32_t First = 0;
  std::int32_t Last = 0;
};

// Messages that pass a byte buffer (KM_SETSTYLES, KM_GETSTYLES, KM_EXPORTBUFFER) pass a pointer
// to this record, so the editor never reads or writes past the caller's buffer:
// - KM_SETSTYLES takes whole lines only (a line is never left part old, part new) and returns the
//   number of bytes it used;
// - KM_GETSTYLES fills at most Size bytes and returns the number written;
// - KM_EXPORTBUFFER writes at most Size - 1 bytes and a terminating zero, and returns the size of
//   the whole export, so that a caller can tell that its copy was cut and ask again.
struct TKivBuffer {
  Byte* Data = nullptr;
  std::size_t Size = 0;  // bytes available at Data
};

// KM_TEXTSTORE and KM_UNDOSTACK pass a pointer to a std::shared_ptr (of TTextStore, of
// TUndoStack): a get fills it, a set shares the object it holds. Stores and stacks live while any
// editor, store or caller holds them, so a store given away cannot be freed under its other
// editors, and a set never leaves the previous one behind unowned. KM_PENDINGLINE set accepts
// only a line of the editor's own store (or null) and answers 1, else 0 and changes nothing.
// KM_UNDOSTACK set takes a log only when no other text store has taken it (a log is shared by
// the editors of one store) and answers 1, else 0 and changes nothing.

// The text returned by KM_IDENTIFY starts with this.
inline constexpr const char* kKivIdentifyPrefix = "<TKiv>:";

}  // namespace kiv

#pragma GCC visibility pop
