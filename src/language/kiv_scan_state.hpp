// The condition of one scan over a text: the active states, the token table they select, the
// stack of saved state sets and the container fields. Each highlighting pass owns one, so that a
// pass started while another is between two tokens (from an event handler) cannot disturb it; the
// highlighter's tables stay read-only while a pass runs.
#pragma once

#include <cstdint>
#include <memory>

#include "language/rt_stack.hpp"
#include "platform/byte_set.hpp"

namespace kiv {

class TCustomKiv;
struct TTokenTable;

struct TKivScanState {
  // A state with a stack of its own.
  TKivScanState() : ownStack_(std::make_unique<TRTStack>()), StateStack(ownStack_.get()) {}
  // A state over someone else's stack (the highlighter's own scanner state).
  explicit TKivScanState(TRTStack* stack) : StateStack(stack) {}
  TKivScanState(const TKivScanState&) = delete;
  TKivScanState& operator=(const TKivScanState&) = delete;

  // Drops every saved set.
  void NewStack() {
    ownStack_ = std::make_unique<TRTStack>();
    StateStack = ownStack_.get();
  }

 private:
  std::unique_ptr<TRTStack> ownStack_;

 public:
  TRTStack* StateStack;
  TByteSet ActiveStates;
  const TTokenTable* CurrentTable = nullptr;
  bool InContainer = false;
  bool WasInContainer = false;
  std::int32_t ContainerToken = 0;
  std::int32_t ContainerEnd = 0;
  TByteSet SavedStates;
  // The editor last registered with the highlighter through this state, so that the check is
  // made once per editor and not once per token.
  const TCustomKiv* Registered = nullptr;
};

}  // namespace kiv
