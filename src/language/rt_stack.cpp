// The scanner's stack of saved state sets.
#include "language/rt_stack.hpp"

#include <memory>

namespace kiv {

namespace {
// A state set counts its stored size.
constexpr std::int32_t kStateSetSize = 32;

void RTStackClear(void* record) { delete static_cast<TByteSet*>(record); }
}  // namespace

TRTStack::TRTStack() { OnClearUp = RTStackClear; }

void TRTStack::PushState(const TByteSet& states) {
  auto copy = std::make_unique<TByteSet>(states);
  Push(copy.get(), kStateSetSize);
  copy.release();
}

void TRTStack::PopState(TByteSet& states) {
  std::unique_ptr<TByteSet> top(static_cast<TByteSet*>(Pop()));
  states = *top;
}

}  // namespace kiv
