// The record stack.
#include "text/stack.hpp"

#include "platform/exceptions.hpp"
#include "platform/string_table.hpp"

namespace kiv {

void TStack::Underflow() { throw Exception(LoadStr(SStackUnderflow)); }

TStack::~TStack() {
  while (Top != nullptr) {
    void* record = Pop();
    if (OnClearUp) OnClearUp(record);
  }
}

void* TStack::UnlinkTop() {
  TStackNode* n = Top;
  Top = n->Prev;
  if (Top != nullptr)
    Top->Next = nullptr;
  else
    Bottom = nullptr;
  MemUsed -= kNodeSize + n->Size;
  void* data = n->Data;
  delete n;
  return data;
}

void TStack::Push(void* record, std::int32_t size) {
  // Undone records above the cursor are dropped first.
  while (Top != nullptr && Top != Cursor) {
    void* data = UnlinkTop();
    if (OnClearUp) OnClearUp(data);
  }
  auto* n = new TStackNode{record, size, Top, nullptr};
  if (Top != nullptr)
    Top->Next = n;
  else
    Bottom = n;
  Top = Cursor = n;
  MemUsed += kNodeSize + size;
  ++Count;
}

void* TStack::Pop() {
  if (Top == nullptr) Underflow();
  TStackNode* n = Top;
  // The top record is done only when the cursor stands on it; popping an undone record leaves
  // the count of done records as it is.
  if (Cursor == n) {
    Cursor = n->Prev;
    if (Count > 0) --Count;
  }
  return UnlinkTop();
}

void* TStack::PopLeave() {
  if (Cursor == nullptr) Underflow();
  void* data = Cursor->Data;
  Cursor = Cursor->Prev;
  if (Count > 0) --Count;
  return data;
}

void* TStack::LiftLeave() {
  if (Top == nullptr || Cursor == Top) Underflow();
  Cursor = Cursor == nullptr ? Bottom : Cursor->Next;
  ++Count;
  return Cursor->Data;
}

void TStack::Synch() {
  Cursor = Top;
  Count = RecordCount() - 1;
}

void TStack::SetStackTopItem(void* record) {
  if (Top == nullptr) Underflow();
  Top->Data = record;
}

std::int32_t TStack::RecordCount() const {
  std::int32_t n = 0;
  for (const TStackNode* p = Bottom; p != nullptr; p = p->Next) ++n;
  return n;
}

void* TStack::RemoveBottom() {
  if (Bottom == nullptr) Underflow();
  TStackNode* n = Bottom;
  if (Cursor != nullptr) {
    // The bottom record is done whenever any record is.
    if (Cursor == n) Cursor = nullptr;
    if (Count > 0) --Count;
  }
  Bottom = n->Next;
  if (Bottom != nullptr)
    Bottom->Prev = nullptr;
  else
    Top = nullptr;
  MemUsed -= kNodeSize + n->Size;
  void* data = n->Data;
  delete n;
  return data;
}

}  // namespace kiv
