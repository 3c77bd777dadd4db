// The condition of one scan over a text: the active states, the token table they select, the
// stack of saved state sets and the container fields. Each highlighting pass owns one, so that a
// pass started while another is between two tokens (from an event handler) cannot disturb it; the
// highlighter's tables stay read-only while a pass runs.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "language/rt_stack.hpp"
#include "platform/byte_set.hpp"

namespace kiv {

class TCustomKiv;
struct TTokenTable;

// The characters that start a plain token (one character of value 0 that changes no state) under
// a few recently seen active states, so that the scanner can pass a run of them with one bit test
// per character. An entry holds while the state set, the token table, the stamps of the two
// keyword tables and the case flags they are matched with are those it was made from.
struct TPlainStartCache {
  struct TEntry {
    TByteSet States;
    const TTokenTable* Table = nullptr;
    std::uint64_t WordsStamp = 0;
    std::uint64_t TablesStamp = 0;
    bool WordsCase = false;
    bool TablesCase = false;
    TByteSet Chars;
  };
  static constexpr int kEntries = 16;
  std::array<TEntry, kEntries> Entries;
  int Used = 0;      // entries filled
  int Last = 0;      // the entry that answered last
  int Previous = 0;  // the one before it: scans often go back and forth between two state sets
  int Replace = 0;   // the entry a new state set takes once all are filled
};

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
  // The value of the last token read whose value is not transparent (0 at the start).
  Byte LastValue = 0;
  // A delimiter captured by a token (a here-document's word, a raw string's delimiter, a line's
  // indentation) that later tokens match; Holding tells an empty one from none.
  bool Holding = false;
  std::string Delimiter;
  // The scanner holds something that the stored token values do not show: a pass may neither
  // restart nor stop where this is true.
  bool Nested() const { return Holding || StateStack->Top != nullptr; }
  // Made on first use by the scanner; emptied by ParseInit.
  std::unique_ptr<TPlainStartCache> PlainStarts;
  // The editor last registered with the highlighter through this state, so that the check is
  // made once per editor and not once per token.
  const TCustomKiv* Registered = nullptr;
};

}  // namespace kiv

#pragma GCC visibility pop
