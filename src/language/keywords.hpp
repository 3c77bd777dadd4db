// The keyword trie: words with a value, the scanner states in which they count and a group the
// character after them must belong to, matched longest-first over a character stream, forwards
// or backwards (lists that store their names reversed match backwards from the caret).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "language/char_group.hpp"
#include "language/char_group_manager.hpp"
#include "platform/byte_set.hpp"
#include "platform/char_case.hpp"
#include "platform/types.hpp"
#include "settings/kiv_base.hpp"
#include "text/ed_stream.hpp"

namespace kiv {

// One word ending at a node.
struct TKeywordEnd {
  TByteSet States;           // the word's states
  std::int32_t GroupId = 0;  // the word's following-character group in the table's Groups
  std::int32_t Value = 0;
  TKeywordEnd* Next = nullptr;  // in order of addition
};

// One trie node. The nodes of a level are linked in ascending order of Ch.
struct TKeywordNode {
  Byte Ch = 32;
  TKeywordNode* NextSibling = nullptr;
  TKeywordNode* Child = nullptr;
  TKeywordEnd* Ends = nullptr;
  TByteSet States;  // union of the states of every word that passes through or ends here
};

class TKeywords : public TKiv_Base {
 public:
  // The longest word a table takes: the stored forms keep a word's length in one byte.
  static constexpr std::size_t kMaxWordLength = 255;

  TKeywords();
  ~TKeywords() override;
  TKeywords(const TKeywords&) = delete;
  TKeywords& operator=(const TKeywords&) = delete;

  const char* ClassName() const override { return "TKeywords"; }

  // Adds `word` (lower-cased unless `caseSensitive`) for `states` with `value`; the character
  // after it must be in `group` (an empty group accepts any). An empty word adds nothing. A word
  // of the same characters whose states meet `states` raises EKeywords "Duplicate keyword - '%s'";
  // a word longer than kMaxWordLength raises EKeywords. A refused word leaves the table as it was.
  virtual void Add(const std::string& word, bool caseSensitive, const TKiv_CharGroup& group,
                   const TByteSet& states, std::int32_t value);

  // Matches the longest word valid in ActiveStates from the stream's current character, forwards
  // or (for tables of reversed words) backwards. `startPos` and `startOffset` receive the stream
  // position and line offset at the start. On a match the stream is on the first character after
  // the word (forward) or on the word's first character in text order (backward), `count` is the
  // word's length and the word's end record is returned. Otherwise the stream is one character
  // after the start, `count` is 1 and the result is null. The character beyond either end of the
  // text is NUL for a group test, except that the start of the text is a boundary every group
  // accepts when matching backwards. Allocates nothing.
  //
  // The TEdStream form is the one the scanner calls: its per-character steps are inline. The other
  // form takes any stream and hands a TEdStream to the first, so an override of the TEdStream form
  // serves both. (A descendant that overrides one form should bring in the other with `using`.)
  virtual const TKeywordEnd* MatchStream(TEdStream& stream, bool caseSensitive, bool forward,
                                         std::int32_t& count, std::int32_t& startPos,
                                         std::int32_t& startOffset);
  virtual const TKeywordEnd* MatchStream(TCustomEdStream& stream, bool caseSensitive, bool forward,
                                         std::int32_t& count, std::int32_t& startPos,
                                         std::int32_t& startOffset);

  // The forward match of MatchStream for the scanner, valid in `states` instead of ActiveStates,
  // so that a scan leaves ActiveStates alone and pays no virtual call per token.
  const TKeywordEnd* MatchForward(TEdStream& stream, bool caseSensitive, const TByteSet& states,
                                  std::int32_t& count) const;
  // True when a word valid in `states` may start with `c`: the trie has a first node for it (case
  // folded unless `caseSensitive`) that a word of those states passes through. When false,
  // MatchForward cannot match at `c`.
  bool MayStartWith(Byte c, bool caseSensitive, const TByteSet& states) const {
    const TKeywordNode* n = firstIndex_[caseSensitive ? c : lower(c)];
    return n != nullptr && n->States.Intersects(states);
  }

  // Looks a whole word up without states or groups: the node of the word when the table holds
  // it, otherwise the node of the longest leading part of it that the trie holds, or null when no
  // word starts with its first character. `length` receives how many characters of the word lead
  // to the returned node (0 for null), so a caller knows the whole word was found when it equals
  // the word's length and the node has word ends.
  const TKeywordNode* MatchKeyword(const std::string& word, std::int32_t& length, bool caseSensitive) const;

  // Frees every node and end record (calling OnValueFree with each value when it is set) and
  // clears Groups; CaseSensitive := false.
  virtual void Clear();

  std::int32_t GetCharSetID(const TKiv_CharGroup& group) { return Groups.IdOfSet(group); }
  std::int32_t GetMaxCS() const { return Groups.Count(); }
  const TKeywordNode* GetRoot() const { return root_; }
  const TKeywordNode* GetFirstIndex(Byte c) const { return firstIndex_[c]; }

  // Changes with every word added and every Clear, and no two tables share one: what a user who
  // derived something from the words compares to know that it still holds.
  std::uint64_t Stamp() const { return stamp_; }

  bool CaseSensitive = false;  // case flag of the most recent Add
  TKiv_CharGroupManager Groups;
  std::function<void(std::int32_t)> OnValueFree;
  TByteSet ActiveStates;  // the scanner states in force, set by the table's user before matching

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TKeywords>(); }

  TKeywordNode* NewTreeNode();
  // Finds or inserts the node of `ch` on the level whose first node is `head` (updating `head`
  // when the new node becomes the first) and merges `states` into it.
  TKeywordNode* GetNode(TKeywordNode*& head, Byte ch, const TByteSet& states);
  // The node of exactly `key` (already case-folded), or null.
  const TKeywordNode* FindNode(const std::string& key) const;
  // Throws when `word` cannot be added for `states`; changes nothing.
  void CheckAdd(const std::string& word, const std::string& key, const TByteSet& states) const;

  // The walk behind both MatchStream forms; `S` is TEdStream or TCustomEdStream.
  template <class S>
  const TKeywordEnd* MatchOn(S& stream, bool caseSensitive, bool forward, const TByteSet& active,
                             std::int32_t& count, std::int32_t& startPos, std::int32_t& startOffset) const;

 private:
  void FreeLevel(TKeywordNode* head);

  static std::uint64_t NextStamp();
  // The walk of MatchForward within the current line; false when the word could reach the line's
  // last character or the end of the text. `CheckStates` false: every node and word end is
  // known to be valid in the states.
  template <bool CheckStates>
  bool MatchInLine(TEdStream& stream, bool caseSensitive, const TByteSet& states, std::int32_t& count,
                   const TKeywordEnd*& word) const;

  // While every word has been added with the same states (`oneStates_`), they are those of every
  // node and word end, and the walk need not test them.
  bool sameStates_ = true;
  TByteSet oneStates_;

  std::uint64_t stamp_ = NextStamp();
  TKeywordNode* root_ = nullptr;
  TKeywordNode* firstIndex_[256] = {};
  // Nodes and end records are allocated one at a time and freed together by Clear; a deque keeps
  // their addresses fixed as it grows.
  std::deque<TKeywordNode> nodes_;
  std::deque<TKeywordEnd> ends_;
};

}  // namespace kiv

#pragma GCC visibility pop
