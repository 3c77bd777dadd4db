// The scanner's stack of saved state sets: a record stack whose records are heap copies of a
// 32-byte state set, freed whenever the stack drops them.
#pragma once
#pragma GCC visibility push(default)

#include "platform/byte_set.hpp"
#include "text/stack.hpp"

namespace kiv {

class TRTStack : public TStack {
 public:
  TRTStack();

  void PushState(const TByteSet& states);
  // Copies the top set into `states` and removes it; "Stack underflow" when the stack is empty
  // (`states` is then unchanged).
  void PopState(TByteSet& states);
};

}  // namespace kiv

#pragma GCC visibility pop
