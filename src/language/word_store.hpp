// A case-insensitive trie of words with a first-character index. The script reader keeps its
// macros (word -> replacement text) and the script language's keywords (word -> token) in one each.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/char_case.hpp"
#include "platform/types.hpp"

namespace kiv {

// One character position of a stored word.
struct TWordNode {
  Byte Ch = ' ';                 // always lower case
  TWordNode* Sibling = nullptr;  // next alternative at this depth
  TWordNode* Child = nullptr;    // first node of the next depth
  Byte Terminal = 0;             // non-zero when a stored word ends here
  std::int32_t Value = -1;       // value of the word ending here; -1 when none
  std::unique_ptr<char[]> Text;  // NUL-terminated text value of the word ending here, or null
};

// Letters, digits and '_': the characters a keyword must not be glued to.
inline constexpr bool IsWordChar(Byte c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class TWordStore {
 public:
  TWordStore();
  TWordStore(const TWordStore&) = delete;
  TWordStore& operator=(const TWordStore&) = delete;

  // Insert the word (lower-cased) and set its text or value; adding a stored word again
  // replaces what it carries. A replaced text stays allocated until Clear, because a reader may
  // still be reading inside it. The empty word is not stored.
  void AddText(const std::string& word, const std::string& text);
  void AddValue(const std::string& word, std::int32_t value);

  bool IsDefined(const std::string& word) const { return FindWord(word) != nullptr; }
  // The word's text value, or null when the word is not stored or carries no text.
  const char* FindText(const std::string& word) const;

  // The terminal node of the whole word, or null. The pointer forms do not allocate; the
  // reader looks up every identifier through them.
  const TWordNode* FindWord(const Byte* word, std::size_t length) const;
  const TWordNode* FindWord(const std::string& word) const {
    return FindWord(reinterpret_cast<const Byte*>(word.data()), word.size());
  }

  // The longest stored word that starts at pos and ends at a word boundary (a match whose last
  // character is a word character must not be followed by another). On a match pos moves past
  // it and the word's Value is returned; otherwise pos is unchanged and -1 returned. The walk
  // stops at a NUL, so pos must point into a NUL-terminated buffer.
  std::int32_t MatchLongest(const Byte*& pos) const {
    Byte c = lower(*pos);
    if (c == 0) return -1;
    const TWordNode* node = FirstChar[c];
    const Byte* p = pos;
    const Byte* bestEnd = nullptr;
    std::int32_t best = -1;
    while (node != nullptr) {
      ++p;
      if (node->Terminal != 0 && !(IsWordChar(p[-1]) && IsWordChar(*p))) {
        best = node->Value;
        bestEnd = p;
      }
      c = lower(*p);
      if (c == 0) break;
      node = node->Child;
      while (node != nullptr && node->Ch != c) node = node->Sibling;
    }
    if (bestEnd == nullptr) return -1;
    pos = bestEnd;
    return best;
  }

  // Frees every node and text and empties the index.
  void Clear();

  TWordNode* Root = nullptr;       // first node of the top level
  TWordNode* FirstChar[256] = {};  // top-level node of each (lower-case) first character

 private:
  TWordNode* Insert(const std::string& word);
  TWordNode* NewNode(Byte ch);

  std::deque<TWordNode> nodes_;                   // owns every node; addresses stay put
  std::vector<std::unique_ptr<char[]>> retired_;  // replaced texts, freed by Clear
};

}  // namespace kiv

#pragma GCC visibility pop
