// Defining keyword tables and building their trie.
#include "settings/keyword_definitions.hpp"

#include "language/char_group.hpp"
#include "platform/exceptions.hpp"

namespace kiv {

// Keeps keyword tables in a packed array of slots and turns them into the trie used for scanning.
// Defining a table fills or replaces one slot; the trie follows only when BuildKeywordTrie is
// called afterwards. Both the count and the build stop at the first empty slot, so no gap may ever
// arise.
int KeywordTableCount(const TKeywordTables* tables) {
  if (!tables) return 0;
  int n = 0;
  while (n < kMaxKeywordTables && (*tables)[n]) ++n;
  return n;
}

void DefineKeywordTable(std::unique_ptr<TKeywordTables>& tables, const TByteSet& states,
                        const std::string& charSet, const TStrings& words, bool caseSensitive) {
  TByteSet wanted = states;
  if (wanted.Empty()) wanted = TByteSet{0};

  // Everything that can fail happens before anything changes.
  auto table = std::make_unique<TKeywordDefinitions>();
  table->States = wanted;
  table->CharSet = charSet;
  table->CaseSensitive = caseSensitive;
  table->Words->Assign(words);

  int slot = 0;
  if (tables) {
    // With {1,2} stored, {1,2} stops at that slot and replaces it, {2,3} raises, and {3} moves on
    // to the first free slot.
    for (; slot < kMaxKeywordTables && (*tables)[slot]; ++slot) {
      const TByteSet& existing = (*tables)[slot]->States;
      if (!existing.Intersects(wanted)) continue;
      if (existing == wanted) break;
      throw EKeywords("Ambigious key table state definition");
    }
    if (slot == kMaxKeywordTables) throw EKeywords("Too many keyword tables declared");
  } else {
    tables = std::make_unique<TKeywordTables>();
  }
  (*tables)[slot] = std::move(table);
}

void BuildKeywordTrie(const TKeywordTables* tables, std::unique_ptr<TKeywords>& trie) {
  trie.reset();
  if (!tables) return;
  for (const auto& table : *tables) {
    if (!table) break;
    // Created before the word check, so tables holding only empty lists still yield an empty trie.
    if (!trie) trie = std::make_unique<TKeywords>();
    const TStrings& words = *table->Words;
    if (words.Count() == 0) continue;
    TKiv_CharGroup group;
    if (table->CharSet.empty()) {
      group.AddCharSet(TByteSet::All());
    } else {
      std::int32_t pos = 1;
      TKiv_CharGroup_SetFromString(table->CharSet, pos, group);
    }
    for (int i = 0; i < words.Count(); ++i) {
      const std::string word = words.Get(i);
      if (word.empty()) continue;
      // The raw item object carries the token value, not a pointer to follow.
      trie->Add(word, table->CaseSensitive, group, table->States, TokenValueOf(words, i));
    }
  }
}

}  // namespace kiv
