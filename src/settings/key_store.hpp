// The node lists behind a key map: one list of first strokes, each with an optional list of second
// strokes, plus the position reached in a sequence being typed. Nodes live in one owned pool, so
// freeing never recurses, and an index finds a stroke in a list without walking it.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/types.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {

// The modifier bits that second strokes are stored and matched without.
constexpr TStroke kStrokeModifiers = scShift | scCtrl | scAlt;

struct TKeyNode {
  TStroke ShortCut = 0;
  TKeyNode* Parent = nullptr;  // for a second-stroke node, its first-stroke node
  TKeyNode* Next = nullptr;    // next node of the same list
  TKeyNode* Child = nullptr;   // first node of the second-stroke list
  bool Terminal = false;       // a sequence ends at this node
  ActionCode Action = -1;      // -1 = none

  // Bookkeeping for the pool: the node's number, and the end of its second-stroke list so that
  // appending does not walk it.
  std::int32_t Id = 0;
  TKeyNode* LastChild = nullptr;
};

// What one stroke did to the sequence being typed.
enum class TKeyStep {
  NoMatch,   // not bound here; any pending first stroke is forgotten
  Prefix,    // a first stroke with second strokes: waiting for the next stroke
  Complete,  // a sequence ended; LastAction holds its code
  Waiting,   // a modifier key on its own between two strokes: still waiting
};

class TKeyStore {
 public:
  TKeyStore() = default;
  TKeyStore(const TKeyStore&) = delete;
  TKeyStore& operator=(const TKeyStore&) = delete;

  // First node of the first-stroke list, or none.
  const TKeyNode* Root() const { return root_; }

  // The node for `shortCut` in the first-stroke list (`parent` none) or in `parent`'s
  // second-stroke list; compares whole stroke values.
  TKeyNode* Find(const TKeyNode* parent, TStroke shortCut) const;
  // Appends a new node (no action, not terminal) at the end of that list.
  TKeyNode* Append(TKeyNode* parent, TStroke shortCut);

  // Reverses the order of the first-stroke nodes that have second strokes, leaving every other
  // node where it is.
  void ReverseFirstStrokesWithSecondStrokes();

  // Feeds one stroke: the first stroke of a sequence is matched whole; once it has been seen,
  // the next is matched without Shift/Ctrl/Alt. `modifierOnly` marks the key-down of a modifier
  // key itself, which does not end a sequence waiting for its second stroke.
  TKeyStep Step(TStroke stroke, bool modifierOnly);
  // Forgets a first stroke that is waiting for its second.
  void Cancel() { pending_ = nullptr; }
  bool Pending() const { return pending_ != nullptr; }
  ActionCode LastAction() const { return lastAction_; }

  // Visits every node depth-first: a node, then the rest of its own list, then its second-stroke
  // list. Positions are numbered counting also the empty places where a list ends. `visit`
  // (node, position) returns false to stop. Iterative, so a very long list is safe.
  template <class Visit>
  void Walk(Visit&& visit) const;

  // Position of the last pair returned by the controller's enumeration; a cursor, not content.
  std::int32_t EnumPosition() const { return enumPosition_; }
  void SetEnumPosition(std::int32_t position) const { enumPosition_ = position; }

 private:
  static std::uint64_t IndexKey(const TKeyNode* parent, TStroke shortCut) {
    const std::uint64_t parentKey = parent ? static_cast<std::uint64_t>(parent->Id) + 1 : 0;
    return (parentKey << 16) | shortCut;
  }

  std::vector<std::unique_ptr<TKeyNode>> nodes_;
  std::unordered_map<std::uint64_t, TKeyNode*> index_;
  TKeyNode* root_ = nullptr;
  TKeyNode* rootLast_ = nullptr;
  TKeyNode* pending_ = nullptr;  // the first-stroke node whose second strokes are awaited
  ActionCode lastAction_ = -1;
  mutable std::int32_t enumPosition_ = -1;
};

template <class Visit>
void TKeyStore::Walk(Visit&& visit) const {
  std::vector<const TKeyNode*> stack{root_};
  std::int32_t position = 0;
  while (!stack.empty()) {
    const TKeyNode* node = stack.back();
    stack.pop_back();
    const std::int32_t here = position++;
    if (node == nullptr) continue;
    if (!visit(*node, here)) return;
    stack.push_back(node->Child);  // after the rest of the list
    stack.push_back(node->Next);
  }
}

}  // namespace kiv

#pragma GCC visibility pop
