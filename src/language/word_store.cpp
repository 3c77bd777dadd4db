// Insertion, lookup and release for the word trie.
#include "language/word_store.hpp"

#include <cstring>

namespace kiv {

// Keeps words as a lower-cased trie: the alternatives at one depth form a sibling chain, and
// FirstChar leads straight to a top-level node. AddText and AddValue both go through Insert, which
// finds or builds the path and marks its end, and FindWord walks the same links. The nodes sit in
// a deque, so these raw links hold while it grows, until Clear.
TWordStore::TWordStore() = default;

TWordNode* TWordStore::NewNode(Byte ch) {
  TWordNode& n = nodes_.emplace_back();
  n.Ch = ch;
  return &n;
}

TWordNode* TWordStore::Insert(const std::string& word) {
  if (word.empty()) return nullptr;
  const Byte first = lower(Ch(word, 0));
  TWordNode* node = FirstChar[first];
  if (node == nullptr) {
    node = NewNode(first);
    if (Root == nullptr) {
      Root = node;
    } else {
      TWordNode* last = Root;
      while (last->Sibling != nullptr) last = last->Sibling;
      last->Sibling = node;
    }
    FirstChar[first] = node;
  }
  for (std::size_t i = 1; i < word.size(); ++i) {
    const Byte c = lower(Ch(word, i));
    TWordNode* child = node->Child;
    // Ends as the tail of the chain when no child matches; null then means that the node has no
    // children yet.
    TWordNode* last = nullptr;
    while (child != nullptr && child->Ch != c) {
      last = child;
      child = child->Sibling;
    }
    if (child == nullptr) {
      child = NewNode(c);
      if (last == nullptr)
        node->Child = child;
      else
        last->Sibling = child;
    }
    node = child;
  }
  // With "begin" stored, adding "be" makes no node and only marks the existing "e".
  node->Terminal = 1;
  return node;
}

void TWordStore::AddText(const std::string& word, const std::string& text) {
  TWordNode* node = Insert(word);
  if (node == nullptr) return;
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  // Only the owner changes, so a pointer that FindText gave out keeps its address.
  if (node->Text) retired_.push_back(std::move(node->Text));
  node->Text = std::move(copy);
}

void TWordStore::AddValue(const std::string& word, std::int32_t value) {
  TWordNode* node = Insert(word);
  if (node != nullptr) node->Value = value;
}

const TWordNode* TWordStore::FindWord(const Byte* word, std::size_t length) const {
  if (length == 0) return nullptr;
  const TWordNode* node = FirstChar[lower(word[0])];
  for (std::size_t i = 1; node != nullptr && i < length; ++i) {
    const Byte c = lower(word[i]);
    node = node->Child;
    while (node != nullptr && node->Ch != c) node = node->Sibling;
  }
  // With only "begin" stored, "beg" ends on an unmarked node and is not found.
  return (node != nullptr && node->Terminal != 0) ? node : nullptr;
}

const char* TWordStore::FindText(const std::string& word) const {
  const TWordNode* node = FindWord(word);
  return node != nullptr ? node->Text.get() : nullptr;
}

// Node and text pointers handed out earlier dangle after this call.
void TWordStore::Clear() {
  nodes_.clear();
  retired_.clear();
  Root = nullptr;
  std::memset(FirstChar, 0, sizeof FirstChar);
}

}  // namespace kiv
