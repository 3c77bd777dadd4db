// The keyword trie: building it, the longest-match walk over a character stream and the
// whole-word lookup.
#include "language/keywords.hpp"

#include <atomic>
#include <vector>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {

namespace {

inline Byte Fold(Byte c, bool caseSensitive) { return caseSensitive ? c : lower(c); }

// The start offset reported by MatchStream: the offset in the current line, or for a stream
// without lines its position (the whole text as one line).
inline std::int32_t LineOffsetOf(TEdStream& s) { return s.LineOffset; }
inline std::int32_t LineOffsetOf(TCustomEdStream& s) { return s.GetYYpos(); }

// A place in the stream to come back to. For a TEdStream it is the cursor itself, so going back
// costs three stores instead of a walk along the lines; any other stream keeps the position.
struct TEdMark {
  TLine* line;
  std::int32_t offset;
  CharIndex position;
};
inline TEdMark MarkOf(TEdStream& s) { return {s.Line, s.LineOffset, s.Position}; }
inline void ReturnTo(TEdStream& s, const TEdMark& m) {
  s.Line = m.line;
  s.LineOffset = m.offset;
  s.Position = m.position;
}
inline CharIndex MarkOf(TCustomEdStream& s) { return s.GetYYpos(); }
inline void ReturnTo(TCustomEdStream& s, CharIndex position) { s.SetYYpos(position); }

}  // namespace

std::uint64_t TKeywords::NextStamp() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

TKeywords::TKeywords() {
  // The empty group (accept any following character) is id 0.
  Groups.IdOfSet(TKiv_CharGroup());
}

TKeywords::~TKeywords() { TKeywords::Clear(); }

void TKeywords::FreeLevel(TKeywordNode* head) {
  // Children and siblings go before a node, and a node's end records from the last to the first.
  std::vector<TKeywordNode*> level;
  for (TKeywordNode* n = head; n != nullptr; n = n->NextSibling) level.push_back(n);
  for (TKeywordNode* n : level) FreeLevel(n->Child);
  std::vector<std::int32_t> values;
  for (auto it = level.rbegin(); it != level.rend(); ++it) {
    values.clear();
    for (const TKeywordEnd* e = (*it)->Ends; e != nullptr; e = e->Next) values.push_back(e->Value);
    for (auto v = values.rbegin(); v != values.rend(); ++v) OnValueFree(*v);
  }
}

void TKeywords::Clear() {
  if (OnValueFree) FreeLevel(root_);
  nodes_.clear();
  ends_.clear();
  root_ = nullptr;
  for (auto& p : firstIndex_) p = nullptr;
  stamp_ = NextStamp();
  sameStates_ = true;
  oneStates_.Clear();
  Groups.Clear();
  CaseSensitive = false;
}

TKeywordNode* TKeywords::NewTreeNode() { return &nodes_.emplace_back(); }

TKeywordNode* TKeywords::GetNode(TKeywordNode*& head, Byte ch, const TByteSet& states) {
  TKeywordNode* prev = nullptr;
  TKeywordNode* n = head;
  while (n != nullptr && n->Ch < ch) {
    prev = n;
    n = n->NextSibling;
  }
  if (n == nullptr || n->Ch != ch) {
    TKeywordNode* fresh = NewTreeNode();
    fresh->Ch = ch;
    fresh->NextSibling = n;
    if (prev == nullptr)
      head = fresh;
    else
      prev->NextSibling = fresh;
    n = fresh;
  }
  n->States |= states;
  return n;
}

const TKeywordNode* TKeywords::FindNode(const std::string& key) const {
  if (key.empty()) return nullptr;
  const TKeywordNode* n = firstIndex_[Ch(key, 0)];
  for (std::size_t i = 1; n != nullptr && i < key.size(); ++i) {
    const Byte c = Ch(key, i);
    n = n->Child;
    while (n != nullptr && n->Ch < c) n = n->NextSibling;
    if (n != nullptr && n->Ch != c) n = nullptr;
  }
  return n;
}

void TKeywords::CheckAdd(const std::string& word, const std::string& key, const TByteSet& states) const {
  if (word.size() > kMaxWordLength)
    throw EKeywords(Format("Keyword too long - '%s...' (%zu characters, at most %zu)",
                           word.substr(0, 32).c_str(), word.size(), kMaxWordLength));
  if (const TKeywordNode* n = FindNode(key))
    for (const TKeywordEnd* e = n->Ends; e != nullptr; e = e->Next)
      if (e->States.Intersects(states)) throw EKeywords(Format("Duplicate keyword - '%s'", word.c_str()));
}

void TKeywords::Add(const std::string& word, bool caseSensitive, const TKiv_CharGroup& group,
                    const TByteSet& states, std::int32_t value) {
  const std::string key = caseSensitive ? word : LowerCase(word);
  // Checked before anything changes, so that a refused word leaves no trace in the trie.
  CheckAdd(word, key, states);
  CaseSensitive = caseSensitive;
  if (key.empty()) return;
  const std::int32_t groupId = GetCharSetID(group);

  TKeywordNode** head = &root_;
  TKeywordNode* node = nullptr;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const Byte c = Ch(key, i);
    node = GetNode(*head, c, states);
    if (i == 0 && firstIndex_[c] == nullptr) firstIndex_[c] = node;
    head = &node->Child;
  }
  stamp_ = NextStamp();
  if (ends_.empty())
    oneStates_ = states;
  else if (!(states == oneStates_))
    sameStates_ = false;
  TKeywordEnd* end = &ends_.emplace_back();
  end->States = states;
  end->GroupId = groupId;
  end->Value = value;
  TKeywordEnd** tail = &node->Ends;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = end;
}

template <class S>
const TKeywordEnd* TKeywords::MatchOn(S& s, bool caseSensitive, bool forward, const TByteSet& active,
                                      std::int32_t& count, std::int32_t& startPos,
                                      std::int32_t& startOffset) const {
  startPos = s.GetYYpos();
  startOffset = LineOffsetOf(s);
  const auto start = MarkOf(s);
  auto wordEdge = start;  // forward: just after the word; backward: the word's first character
  const TKeywordEnd* result = nullptr;
  std::int32_t resultLength = 0;
  std::int32_t walked = 0;

  Byte c = Fold(s.GetYYchar(), caseSensitive);
  const TKeywordNode* node = firstIndex_[c];
  while (node != nullptr) {
    if (node->Ch != c || !node->States.Intersects(active)) break;
    if (forward && s.yyeof()) break;  // the NUL past the end is not a character of the text
    // Backwards, the first character of the text is the last one a word can take.
    const bool atTextStart = !forward && s.GetYYpos() == 0;
    const auto here = MarkOf(s);
    if (forward)
      s.yyadvance();
    else if (!atTextStart)
      s.yyretard();
    ++walked;
    const Byte next = s.GetYYchar();
    for (const TKeywordEnd* e = node->Ends; e != nullptr; e = e->Next) {
      if (!e->States.Intersects(active)) continue;
      const TKiv_CharGroup& g = Groups.GetCharSet(e->GroupId);
      if (atTextStart || g.IsEmpty() || g.ContainsChar(next)) {
        result = e;
        resultLength = walked;
        wordEdge = forward ? MarkOf(s) : here;
        break;
      }
    }
    if (atTextStart) break;
    c = Fold(next, caseSensitive);
    node = node->Child;
    while (node != nullptr && node->Ch < c) node = node->NextSibling;
  }

  if (result == nullptr) {
    if (walked != 0) ReturnTo(s, start);
    s.yyadvance();
    count = 1;
    return nullptr;
  }
  // Forward the stream goes to just after the longest valid word; backward to the word's first
  // character in text order, however far the walk went past the word.
  if (walked != resultLength || !forward) ReturnTo(s, wordEdge);
  count = resultLength;
  return result;
}

const TKeywordEnd* TKeywords::MatchStream(TEdStream& stream, bool caseSensitive, bool forward,
                                          std::int32_t& count, std::int32_t& startPos,
                                          std::int32_t& startOffset) {
  return MatchOn(stream, caseSensitive, forward, ActiveStates, count, startPos, startOffset);
}

const TKeywordEnd* TKeywords::MatchStream(TCustomEdStream& stream, bool caseSensitive, bool forward,
                                          std::int32_t& count, std::int32_t& startPos,
                                          std::int32_t& startOffset) {
  if (auto* ed = dynamic_cast<TEdStream*>(&stream))
    return MatchStream(*ed, caseSensitive, forward, count, startPos, startOffset);
  return MatchOn(stream, caseSensitive, forward, ActiveStates, count, startPos, startOffset);
}

template <bool CheckStates>
bool TKeywords::MatchInLine(TEdStream& stream, bool caseSensitive, const TByteSet& states,
                            std::int32_t& count, const TKeywordEnd*& word) const {
  const std::int32_t run = stream.RunInLine();
  if (run == 0) return false;
  const Byte* p = stream.RunStart();
  const TKeywordEnd* result = nullptr;
  std::int32_t resultLength = 0;
  std::int32_t walked = 0;
  Byte c = Fold(p[0], caseSensitive);
  const TKeywordNode* node = firstIndex_[c];
  while (node != nullptr) {
    if (node->Ch != c || (CheckStates && !node->States.Intersects(states))) break;
    if (walked >= run) return false;
    const Byte next = p[++walked];
    for (const TKeywordEnd* e = node->Ends; e != nullptr; e = e->Next) {
      if (CheckStates && !e->States.Intersects(states)) continue;
      const TKiv_CharGroup& g = Groups.GetCharSet(e->GroupId);
      if (g.IsEmpty() || g.ContainsChar(next)) {
        result = e;
        resultLength = walked;
        break;
      }
    }
    c = Fold(next, caseSensitive);
    node = node->Child;
    while (node != nullptr && node->Ch < c) node = node->NextSibling;
  }
  count = result != nullptr ? resultLength : 1;
  stream.SkipInLine(count);
  word = result;
  return true;
}

const TKeywordEnd* TKeywords::MatchForward(TEdStream& stream, bool caseSensitive, const TByteSet& states,
                                           std::int32_t& count) const {
  // The walk of MatchOn over the bytes of the current line. A word that could reach the line's
  // last character (where a step passes to the next line) or the end of the text is matched
  // again by MatchOn, which steps through the stream.
  const TKeywordEnd* word = nullptr;
  const bool done = sameStates_ && oneStates_.Intersects(states)
                        ? MatchInLine<false>(stream, caseSensitive, states, count, word)
                        : MatchInLine<true>(stream, caseSensitive, states, count, word);
  if (done) return word;
  std::int32_t startPos = 0, startOffset = 0;
  return MatchOn(stream, caseSensitive, true, states, count, startPos, startOffset);
}

const TKeywordNode* TKeywords::MatchKeyword(const std::string& word, std::int32_t& length,
                                            bool caseSensitive) const {
  length = 0;
  if (word.empty()) return nullptr;
  const TKeywordNode* node = firstIndex_[Fold(Ch(word, 0), caseSensitive)];
  if (node == nullptr) return nullptr;
  length = 1;
  // Stops at the end of the word: what the trie holds beyond it is not part of the answer.
  for (std::size_t i = 1; i < word.size(); ++i) {
    const Byte c = Fold(Ch(word, i), caseSensitive);
    const TKeywordNode* n = node->Child;
    while (n != nullptr && n->Ch < c) n = n->NextSibling;
    if (n == nullptr || n->Ch != c) return node;
    node = n;
    length = static_cast<std::int32_t>(i + 1);
  }
  return node;
}

}  // namespace kiv
