// The settings object's keyword tables: up to 21 word lists, each for its own set of scanner
// states, with the characters its words are made of and a case rule, and the one trie the
// scanner consults that is built from all of them.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "language/keywords.hpp"
#include "platform/byte_set.hpp"
#include "platform/string_list.hpp"

namespace kiv {

struct TKeywordDefinitions {
  TByteSet States;      // the scanner states in which the words count
  std::string CharSet;  // character-group notation; empty means all 256 characters
  bool CaseSensitive = false;
  std::unique_ptr<TStringList> Words = std::make_unique<TStringList>();  // objects: token values
};

constexpr int kMaxKeywordTables = 21;
// Occupied slots come first; the first empty slot ends the list.
using TKeywordTables = std::array<std::unique_ptr<TKeywordDefinitions>, kMaxKeywordTables>;

// Token values travel as the item objects of a string list.
inline void* TokenValueObject(std::int32_t value) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}
inline std::int32_t TokenValueOf(const TStrings& words, int index) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(words.GetObject(index)));
}

// Number of occupied slots (0 when there is no table array).
int KeywordTableCount(const TKeywordTables* tables);

// Puts a table for `states` (the empty set meaning {0}) into `tables`, creating the array on
// first use. A table for equal states is replaced; states that overlap an existing table's
// without being equal raise EKeywords "Ambigious key table state definition", and a 22nd table
// "Too many keyword tables declared"; either leaves the tables unchanged. The trie is not touched.
void DefineKeywordTable(std::unique_ptr<TKeywordTables>& tables, const TByteSet& states,
                        const std::string& charSet, const TStrings& words, bool caseSensitive);

// Rebuilds `trie` from the tables: none when there are none, otherwise every non-empty word of
// every table in slot order. A word already present for intersecting states raises EKeywords from
// the trie, which is then left built up to that word.
void BuildKeywordTrie(const TKeywordTables* tables, std::unique_ptr<TKeywords>& trie);

}  // namespace kiv

#pragma GCC visibility pop
