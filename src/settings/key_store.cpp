// Key store lookups, appends and the per-stroke step of a sequence being typed.
#include "settings/key_store.hpp"

#include <utility>

namespace kiv {

// Keeps key sequences of one or two strokes and follows them as they are typed. Append enters a
// node in the pool, the index and its linked list; Find uses the index alone, and Step calls it
// with the pending first stroke as parent.
TKeyNode* TKeyStore::Find(const TKeyNode* parent, TStroke shortCut) const {
  const auto it = index_.find(IndexKey(parent, shortCut));
  return it == index_.end() ? nullptr : it->second;
}

TKeyNode* TKeyStore::Append(TKeyNode* parent, TStroke shortCut) {
  auto owned = std::make_unique<TKeyNode>();
  TKeyNode* node = owned.get();
  node->ShortCut = shortCut;
  node->Parent = parent;
  // The index key of this node's children is built from this number, so it must be set before they
  // are appended and never change.
  node->Id = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(std::move(owned));
  // emplace keeps an existing entry, so after a repeated stroke Find still returns the earlier
  // node, though the list holds both.
  index_.emplace(IndexKey(parent, shortCut), node);
  TKeyNode*& first = parent ? parent->Child : root_;
  TKeyNode*& last = parent ? parent->LastChild : rootLast_;
  if (last)
    last->Next = node;
  else
    first = node;
  last = node;
  return node;
}

void TKeyStore::ReverseFirstStrokesWithSecondStrokes() {
  std::vector<TKeyNode*> list;
  std::vector<std::size_t> prefixSlots;
  for (TKeyNode* n = root_; n; n = n->Next) {
    if (n->Child) prefixSlots.push_back(list.size());
    list.push_back(n);
  }
  // With prefix nodes at places 0, 2 and 3, places 0 and 3 are swapped and 2 stays.
  for (std::size_t i = 0, j = prefixSlots.size(); i + 1 < j; ++i, --j)
    std::swap(list[prefixSlots[i]], list[prefixSlots[j - 1]]);
  if (list.empty()) return;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i]->Next = list[i + 1];
  list.back()->Next = nullptr;
  root_ = list.front();
  rootLast_ = list.back();
}

TKeyStep TKeyStore::Step(TStroke stroke, bool modifierOnly) {
  TKeyNode* parent = pending_;
  if (parent) stroke &= static_cast<TStroke>(~kStrokeModifiers);
  TKeyNode* node = Find(parent, stroke);
  if (node == nullptr) {
    // Releasing and pressing Ctrl again between Ctrl+K and Ctrl+I sends a key-down of Ctrl alone.
    if (parent && modifierOnly) return TKeyStep::Waiting;
    pending_ = nullptr;
    return TKeyStep::NoMatch;
  }
  // Second strokes take precedence: an action set on such a node is not reported.
  if (node->Child) {
    pending_ = node;
    return TKeyStep::Prefix;
  }
  lastAction_ = node->Action;
  pending_ = nullptr;
  return TKeyStep::Complete;
}

}  // namespace kiv
