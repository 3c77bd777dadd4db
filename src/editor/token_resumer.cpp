// The analysis of a highlighter's tables that tells which token values a pass may resume inside
// (see token_resumer.hpp for the conditions and why each is needed).
#include "editor/token_resumer.hpp"

#include "language/keywords.hpp"

namespace kiv {

namespace {

// A level of a trie and the levels below it (words are at most 255 characters: so deep at most).
// A CR that ends every word through it puts no line start inside a word; one that more characters
// follow does.
bool LevelHoldsCR(const TKeywordNode* n) {
  for (; n != nullptr; n = n->NextSibling)
    if ((n->Ch == kCR && n->Child != nullptr) || (n->Child != nullptr && LevelHoldsCR(n->Child))) return true;
  return false;
}

bool TrieHoldsCR(const TKeywords* trie) {
  if (trie == nullptr) return false;
  for (int c = 0; c < 256; ++c) {
    const TKeywordNode* first = trie->GetFirstIndex(static_cast<Byte>(c));
    if (first == nullptr) continue;
    if ((c == kCR && first->Child != nullptr) || (first->Child != nullptr && LevelHoldsCR(first->Child)))
      return true;
  }
  return false;
}

// One loop of the tables: a body element repeated until an end element matches.
struct TLoopInfo {
  const TRuleElement* Body;
  const TEndElement* End;
  bool FromHandler;
  Byte Value;
};

}  // namespace

void TTokenResumer::Analyse() {
  analysed_ = true;
  resumable_ = TByteSet{};
  const TKivParser* p = parser_;
  if (p == nullptr || p->Keywords == nullptr) return;
  if (TrieHoldsCR(p->Keywords.get()) || TrieHoldsCR(p->Settings().KeywordTrie())) return;
  // Without a token that changes the states, every token boundary has the start states, and a
  // pass can go on after a token it took up without knowing the states at the token's start.
  stateless_ = p->NoStateTables;
  for (const auto& table : p->StateTables)
    if (table) stateless_ = false;
  for (const auto& r : p->TokenStates)
    if (r && (r->StackOps != 0 || r->IsContainer != 0 || !r->EnterStates.Empty() || !r->LeaveStates.Empty()))
      stateless_ = false;
  for (const TByteSet& context : p->ContextStates)
    if (!context.Empty() && !(context == p->StartStates)) stateless_ = false;
  // Conditions on the previous token and captured delimiters are state the lines do not show.
  if (p->UsesExtensions()) stateless_ = false;

  // Every handler and every distinct rule (no more than 256 of each); kept on the stack, as the
  // analysis runs in a pass.
  std::array<TLoopInfo, 512> loops;
  std::size_t loopCount = 0;
  for (int v = 0; v < 256; ++v)
    if (const THandlerRule* h = p->Handlers[static_cast<std::size_t>(v)].get())
      loops[loopCount++] = {&h->Body, &h->End, true, static_cast<Byte>(v)};
  // Rules without a loop (a recogniser reads the whole token) have no body of their own to read.
  std::array<int, 256> ruleCount{};
  std::array<const TTokenRule*, 256> ruleOf{};
  bool rulesDiffer[256] = {};
  // The rules of every table: with states, a value's tokens may come from rules of several.
  auto takeRules = [&](const TTokenTable& table) {
    for (const auto& slot : table.Slots) {
      const TTokenRule* r = slot.get();
      if (r == nullptr) continue;
      if (r->Start.IsCustom != 0) return false;
      const TTokenRule*& seen = ruleOf[r->Value];
      if (seen == nullptr) {
        if (loopCount == loops.size()) return false;
        seen = r;
        loops[loopCount++] = {r->Start.IsHandler != 0 ? nullptr : &r->Body, &r->End, false, r->Value};
      } else if (!(seen->Body == r->Body && seen->End == r->End &&
                   seen->Start.IsHandler == r->Start.IsHandler)) {
        rulesDiffer[r->Value] = true;
      }
      ++ruleCount[r->Value];
    }
    return true;
  };
  if (!takeRules(p->DefaultTable)) return;
  for (const auto& table : p->StateTables)
    if (table && !takeRules(*table)) return;

  const TKiv_CharGroupManager& groups = p->Keywords->Groups;
  // Loops that may read over a line end and then refuse their token.
  const TLoopInfo* refusing = nullptr;
  for (std::size_t i = 0; i < loopCount; ++i) {
    const TLoopInfo& loop = loops[i];
    if (loop.Body == nullptr) continue;
    if (loop.Body->IsCustom != 0 || loop.End->IsCustom != 0) return;
    if (loop.Body->IsHandler != 0 || !loop.End->Present()) continue;
    const TKiv_CharGroup& body = groups.GetCharSet(loop.Body->GroupId);
    if (!body.ContainsChar(kCR)) continue;
    bool refuses = false;
    const bool oneGroupEnd = loop.End->IsHandler == 0 && loop.End->Count == 1 && loop.End->DelimiterMask == 0;
    for (int c = 0; c < 256 && !refuses; ++c) {
      if (body.ContainsChar(static_cast<Byte>(c))) continue;
      refuses = !oneGroupEnd || !groups.GetCharSet(loop.End->GroupIds[0]).ContainsChar(static_cast<Byte>(c));
    }
    if (!refuses) continue;
    if (refusing != nullptr) return;  // two of them
    refusing = &loop;
  }

  for (std::size_t i = 0; i < loopCount; ++i) {
    const TLoopInfo& loop = loops[i];
    const Byte v = loop.Value;
    if (v == 0 || loop.Body == nullptr || loop.Body->IsHandler != 0) continue;
    if (loop.End->IsHandler != 0 || loop.End->Count < 1 || loop.End->DelimiterMask != 0) continue;
    if (loop.FromHandler ? ruleCount[v] != 0 : (p->Handlers[v] != nullptr || rulesDiffer[v])) continue;
    if (refusing != nullptr && refusing != &loop) continue;
    // A container's text is read twice; a pass does not mark lines inside one.
    if (p->TokenStates[v] && p->TokenStates[v]->IsContainer != 0) continue;
    const TKiv_CharGroup& body = groups.GetCharSet(loop.Body->GroupId);
    if (!body.ContainsChar(kCR)) continue;
    TResumableLoop& out = loops_.emplace_back(v, TResumableLoop{}).second;
    out.Body = &body;
    out.Count = loop.End->Count;
    out.Include = loop.End->Include != 0;
    for (int i = 0; i < out.Count; ++i)
      out.End[static_cast<std::size_t>(i)] =
          &groups.GetCharSet(loop.End->GroupIds[static_cast<std::size_t>(i)]);
    resumable_.Include(v);
  }
}

}  // namespace kiv
