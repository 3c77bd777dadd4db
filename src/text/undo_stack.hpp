// The undo log: groups of small records on the record stack saying which selection was replaced
// by which text, bracketed by transaction markers so that one user action is undone as a unit.
// The log counts the memory it takes and can be bounded; an iterator lists the steps.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>

#include "platform/stream.hpp"
#include "platform/types.hpp"
#include "text/stack.hpp"

namespace kiv {

// What ExecuteTo needs of the editor that owns the log: one undo or redo step each.
class TUndoClient {
 public:
  virtual ~TUndoClient() = default;
  virtual void DoUndo() = 0;
  virtual void DoReDo() = 0;
};

// Record kinds.
constexpr std::int32_t urSelection = 0;
constexpr std::int32_t urText = 1;
constexpr std::int32_t urStream = 4;
constexpr std::int32_t urMarker = 5;
// Marker tags: a group marker, a transaction-begin marker, a transaction-end marker.
constexpr std::int32_t utGroup = 0;
constexpr std::int32_t utTransBegin = 2;
constexpr std::int32_t utTransEnd = 3;

// Transaction ids of the editor's actions.
constexpr std::int32_t kTransDrag = 11;
constexpr std::int32_t kTransTyping = 12;
constexpr std::int32_t kTransCommand = 13;
constexpr std::int32_t kTransPaste = 14;
constexpr std::int32_t kTransCut = 15;
constexpr std::int32_t kTransTemplate = 16;
constexpr std::int32_t kTransIndent = 17;
constexpr std::int32_t kTransUnindent = 18;
constexpr std::int32_t kTransReplace = 21;
constexpr std::int32_t kTransReplaceSel = 22;
constexpr std::int32_t kTransOverwriteReturn = 23;

// Iterator commands and results.
constexpr std::int32_t kIterStart = 1;
constexpr std::int32_t kIterPeekOlder = 4;
constexpr std::int32_t kIterPeekNewer = 8;
constexpr std::int32_t kIterOlder = 16;
constexpr std::int32_t kIterNewer = 32;
constexpr std::int32_t kIterMerge = 1 << 24;
constexpr std::int32_t kIterStarted = 8000;
constexpr std::int32_t kIterBadCommand = 8001;
constexpr std::int32_t kIterEnd = 8002;

struct TUndoRecord {
  std::int32_t Tag = 0;
  std::int32_t Kind = 0;
  std::int32_t Arg = 0;       // selection start; marker group kind or transaction id
  std::int32_t Arg2 = 0;      // selection end; text length
  Byte* Text = nullptr;       // kind 1: owned NUL-terminated copy, or null for no text
  TStream* Stream = nullptr;  // kind 4: owned memory stream holding the imported bytes
  std::uint64_t Serial = 0;   // order of pushing, so that a saved state can be recognised again
  static constexpr std::int32_t kSize = 16;
  // Records come from the line pool's slabs: a typed character logs a dozen of them, and a heap
  // block each would add a header and rounding to every one.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

class TUndoStack : public TStack {
 public:
  TUndoStack();
  TUndoStack(const TUndoStack&) = delete;
  TUndoStack& operator=(const TUndoStack&) = delete;

  static void ClearUpProc(void* record);
  // Pushes a record, giving it the next serial; `size` is its accounted size.
  void PushRecord(TUndoRecord* record, std::int32_t size);
  // Drops the oldest whole groups until MemUsed is within MemLimit. Only closed transactions
  // (and edit groups outside any transaction) that are entirely done go; a transaction whose end
  // group is not yet logged, and records that are undone, stay.
  void ConstrainMemoryUse();
  std::int32_t Iterator(std::int32_t command, TStackNode*& out);
  void ExecuteTo(TStackNode* node, TUndoClient& editor);
  // Pops and frees every record.
  void Clear();

  // Serial of the record at the cursor, 0 with nothing done.
  std::uint64_t CursorSerial() const;
  static TUndoRecord* Rec(const TStackNode* n) { return static_cast<TUndoRecord*>(n->Data); }

  std::int32_t TransId = 0;
  std::int32_t MemLimit = -1;
  bool InTrans = false;
  bool IterDone = false;
  TStackNode* IterPos = nullptr;
  // The cursor serial at which the text was last saved; -1 (all ones) when that state is gone.
  std::uint64_t CleanSerial = 0;
  // The text store whose edits the log holds (TTextStore::Id), 0 while no store has taken it: a
  // log replays onto the text it was made for only, so no other store may take it over.
  std::uint64_t StoreId = 0;

 private:
  // The last node of the whole unit (group or closed transaction) that starts at `first`, or null
  // when the unit is not complete.
  TStackNode* UnitEnd(TStackNode* first) const;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace kiv

#pragma GCC visibility pop
