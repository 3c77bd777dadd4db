// The record stack: a doubly linked stack of opaque records with a cursor between done and undone
// records. The undo log walks the cursor down and up; the scanner's state stack only pushes and
// pops. Each record carries an accounted size so that owners can bound the memory it takes.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>

namespace kiv {

class TStack {
 public:
  struct TStackNode {
    void* Data = nullptr;
    std::int32_t Size = 0;
    TStackNode* Prev = nullptr;  // towards Bottom
    TStackNode* Next = nullptr;  // towards Top
  };
  // Bytes a node counts on top of its record's size.
  static constexpr std::int32_t kNodeSize = 16;

  TStack() = default;
  ~TStack();
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;

  // Drops the undone records (through OnClearUp), then puts the record on top as done.
  void Push(void* record, std::int32_t size);
  // Removes the top record and hands it to the caller. "Stack underflow" when empty.
  void* Pop();
  // True when nothing is undone.
  bool InsAtTop() const { return Cursor == Top; }
  // Undo step: the record at the cursor; the cursor moves one down.
  void* PopLeave();
  // Redo step: the cursor moves one up; returns that record.
  void* LiftLeave();
  // Cursor := Top and Count := number of records - 1 (just before the log is cleared).
  void Synch();
  void* GetStackTopItem() const { return Top != nullptr ? Top->Data : nullptr; }
  void SetStackTopItem(void* record);
  // Number of records, done or undone.
  std::int32_t RecordCount() const;

  TStackNode* Bottom = nullptr;
  TStackNode* Cursor = nullptr;
  TStackNode* Top = nullptr;
  std::int32_t MemUsed = 0;
  std::int32_t Count = 0;  // done records
  std::function<void(void*)> OnClearUp;

 protected:
  // Unlinks the bottom node (for trimming the log to a memory bound) and returns its record.
  void* RemoveBottom();
  [[noreturn]] static void Underflow();

 private:
  // Unlinks and frees the top node (the caller settles Cursor and Count) and returns its record.
  void* UnlinkTop();
};

}  // namespace kiv

#pragma GCC visibility pop
