// The highlighter's keyword table: the keyword trie plus the list of its words in order of
// addition, from which the table writes its stored form and is rebuilt when that form is read.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/char_group.hpp"
#include "language/keywords.hpp"
#include "platform/byte_set.hpp"

namespace kiv {

// What a listed word was added with.
class TEndStyleObject {
 public:
  TEndStyleObject(const TKiv_CharGroup& group, const TByteSet& states, std::int32_t value)
      : States(states), Value(value) {
    Group.Chars = group.Chars;
    Group.Negated = group.Negated;
  }

  TKiv_CharGroup Group;  // a copy of the word's following-character group
  TByteSet States;
  std::int32_t Value;
};

struct TSyntaxWord {
  std::string Word;  // as passed to Add
  std::unique_ptr<TEndStyleObject> Style;
};

class TSyntaxKeywords : public TKeywords {
 public:
  const char* ClassName() const override { return "TSyntaxKeywords"; }

  // Adds the word to the trie and, once the trie has taken it, lists it. A word the trie refuses
  // (a duplicate, one too long to store) is never listed, so it cannot reach the stored form; an
  // empty word adds nothing and is not listed either.
  void Add(const std::string& word, bool caseSensitive, const TKiv_CharGroup& group, const TByteSet& states,
           std::int32_t value) override;
  // Empties the trie and the word list.
  void Clear() override;

  const std::vector<TSyntaxWord>& WordList() const { return wordList_; }

  // int32 case flag; int32 word count; per word: short string, 37-byte group, 32-byte state set,
  // int32 value; then one zero byte.
  void SaveToStream(TStream& stream) const override;
  // Rebuilds the table from its stored form with the stored case flag. A stream that ends early,
  // a negative count or one the stream cannot hold, a word list that does not end where its count
  // says, an invalid group or a duplicate word raises an error and leaves the table empty.
  void LoadFromStream(TStream& stream) override;

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TSyntaxKeywords>(); }

 private:
  std::vector<TSyntaxWord> wordList_;
};

}  // namespace kiv

#pragma GCC visibility pop
