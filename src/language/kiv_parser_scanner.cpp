// The runtime scanner: reads one token at a time from the editor's text with the compiled tables
// (word trie, handlers, token rules, token state records, containers). Every operation works on a
// TKivScanState; the highlighter's own scanner state (its public fields) serves callers that use
// ParseInit and ParseStream without one.
#include "language/kiv_parser.hpp"
#include "language/std_recognisers.hpp"

namespace kiv {

namespace {

// Where the stream stands, to go back to it without walking.
struct TStreamMark {
  TLine* Line;
  std::int32_t Offset;
  CharIndex Position;
};

inline TStreamMark MarkOf(const TEdStream& s) { return {s.Line, s.LineOffset, s.Position}; }

inline void ReturnTo(TEdStream& s, const TStreamMark& m) {
  s.Line = m.Line;
  s.LineOffset = m.Offset;
  s.Position = m.Position;
}

inline void Step(TEdStream& s, std::int32_t& length) {
  if (!s.yyeof()) {
    s.yyadvance();
    ++length;
  }
}

// Sets a trie's active states for one match and puts the previous ones back afterwards, so that
// a pass that runs inside another (from an event handler) leaves the outer one's set in place.
class TActiveStatesScope {
 public:
  TActiveStatesScope(TKeywords* trie, const TByteSet& states) : trie_(trie) {
    if (trie_ != nullptr) {
      saved_ = trie_->ActiveStates;
      trie_->ActiveStates = states;
    }
  }
  ~TActiveStatesScope() {
    if (trie_ != nullptr) trie_->ActiveStates = saved_;
  }
  TActiveStatesScope(const TActiveStatesScope&) = delete;
  TActiveStatesScope& operator=(const TActiveStatesScope&) = delete;

 private:
  TKeywords* trie_;
  TByteSet saved_;
};

// An end element with its character groups looked up once per token, so that the loops over a
// token's body test plain bit sets.
struct TEndMatcher {
  TEndMatcher(const TEndElement& e, const TKiv_CharGroupManager& groups) : End(e) {
    if (e.IsHandler == 0)
      for (int i = 0; i < e.Count; ++i)
        Groups[i] = &groups.GetCharSet(e.GroupIds[static_cast<std::size_t>(i)]);
  }
  const TEndElement& End;
  const TKiv_CharGroup* Groups[TEndElement::kMaxGroups] = {};
};

// The group sequence of an end: true when the next characters belong to its groups in order;
// they stay consumed only when the end is included.
inline bool MatchEndGroups(const TEndMatcher& m, TEdStream& s, std::int32_t& length) {
  const TStreamMark mark = MarkOf(s);
  const int count = m.End.Count;
  for (int i = 0; i < count; ++i) {
    if (s.yyeof() || !m.Groups[i]->ContainsChar(s.GetYYchar())) {
      ReturnTo(s, mark);
      return false;
    }
    s.yyadvance();
  }
  if (m.End.Include != 0)
    length += count;
  else
    ReturnTo(s, mark);
  return true;
}

}  // namespace

// The highlighter's own scanner state, lent to the scanner for one call and written back after
// it, also when an exception passes.
class TOwnScanState {
 public:
  explicit TOwnScanState(TKivParser& p) : p_(p), state(p.StateStack.get()) {
    state.ActiveStates = p.Keywords->ActiveStates;
    state.CurrentTable = p.CurrentTable;
    state.InContainer = p.InContainer;
    state.WasInContainer = p.WasInContainer;
    state.ContainerToken = p.ContainerToken;
    state.ContainerEnd = p.ContainerEnd;
    state.SavedStates = p.SavedStates;
  }
  ~TOwnScanState() {
    p_.Keywords->ActiveStates = state.ActiveStates;
    p_.CurrentTable = state.CurrentTable;
    p_.InContainer = state.InContainer;
    p_.WasInContainer = state.WasInContainer;
    p_.ContainerToken = state.ContainerToken;
    p_.ContainerEnd = state.ContainerEnd;
    p_.SavedStates = state.SavedStates;
    if (TKeywords* trie = p_.Settings().KeywordTrie()) trie->ActiveStates = state.ActiveStates;
  }
  TOwnScanState(const TOwnScanState&) = delete;
  TOwnScanState& operator=(const TOwnScanState&) = delete;

 private:
  TKivParser& p_;

 public:
  TKivScanState state;
};

const TTokenTable* TKivParser::LowestTable(const TByteSet& activeStates) const {
  if (NoStateTables) return &DefaultTable;
  const int lowest = (TableStates & activeStates).First();
  if (lowest >= 0 && StateTables[static_cast<std::size_t>(lowest)])
    return StateTables[static_cast<std::size_t>(lowest)].get();
  return &DefaultTable;
}

void TKivParser::GetLowestState() { CurrentTable = LowestTable(Keywords->ActiveStates); }

void TKivParser::ParseInit(TKivScanState& state, std::int32_t value) const {
  const TByteSet& context = ContextStates[static_cast<Byte>(value)];
  state.ActiveStates = context.Empty() ? StartStates : context;
  state.InContainer = false;
  state.ContainerEnd = 0;
  state.WasInContainer = false;
  state.NewStack();
  state.CurrentTable = LowestTable(state.ActiveStates);
}

void TKivParser::ParseInit(std::int32_t value) {
  const TByteSet& context = ContextStates[static_cast<Byte>(value)];
  Keywords->ActiveStates = context.Empty() ? StartStates : context;
  InContainer = false;
  ContainerEnd = 0;
  WasInContainer = false;
  StateStack = std::make_unique<TRTStack>();
  GetLowestState();
  if (TKeywords* trie = Settings().KeywordTrie()) trie->ActiveStates = Keywords->ActiveStates;
}

std::int32_t TKivParser::ParseStream(TCustomKiv* sender, TEdStream& stream, std::int32_t& length) {
  TOwnScanState own(*this);
  return ParseStream(own.state, sender, stream, length);
}

bool TKivParser::InBoundState() const {
  return Keywords != nullptr && BoundStates.Intersects(Keywords->ActiveStates);
}

TByteSet TKivParser::GetCurrentParserState() const {
  return Keywords != nullptr ? Keywords->ActiveStates : TByteSet{};
}

bool TKivParser::MatchEnd(const TEndElement& end, TEdStream& stream, std::int32_t& length,
                          std::int32_t& value) {
  if (end.IsHandler != 0) {
    if (end.IsCustom != 0) return CustomParse(end.HandlerId, stream, length, value);
    return CallStdRecogniser(end.HandlerId, stream, length);
  }
  const TStreamMark mark = MarkOf(stream);
  for (int i = 0; i < end.Count; ++i) {
    if (stream.yyeof() || !Keywords->Groups.GetCharSet(end.GroupIds[static_cast<std::size_t>(i)])
                               .ContainsChar(stream.GetYYchar())) {
      ReturnTo(stream, mark);
      return false;
    }
    stream.yyadvance();
  }
  if (end.Include != 0)
    length += end.Count;
  else
    ReturnTo(stream, mark);
  return true;
}

std::int32_t TKivParser::ParseStream(TKivScanState& state, TCustomKiv* sender, TEdStream& stream,
                                     std::int32_t& length) {
  length = 0;
  if (stream.yyeof()) return 0;

  if (sender != nullptr && sender != state.Registered) {
    if (!IsAttached(sender)) AttachEditor(sender);
    state.Registered = sender;
  }

  // A body element other than a token recogniser: a group (looked up once, `group`) steps over
  // one character.
  auto bodyMatches = [this](const TRuleElement& b, const TKiv_CharGroup* group, TEdStream& s,
                            std::int32_t& len, std::int32_t& v) {
    if (group != nullptr) {
      if (s.yyeof() || !group->ContainsChar(s.GetYYchar())) return false;
      s.yyadvance();
      ++len;
      return true;
    }
    if (b.IsCustom != 0) return CustomParse(b.HandlerId, s, len, v);
    return CallStdRecogniser(b.HandlerId, s, len);
  };
  auto groupOf = [this](const TRuleElement& b) -> const TKiv_CharGroup* {
    return b.IsHandler == 0 ? &Keywords->Groups.GetCharSet(b.GroupId) : nullptr;
  };
  auto endMatches = [this](const TEndMatcher& m, TEdStream& s, std::int32_t& len, std::int32_t& v) {
    return m.End.IsHandler != 0 ? MatchEnd(m.End, s, len, v) : MatchEndGroups(m, s, len);
  };

  const TStreamMark start = MarkOf(stream);
  const Byte first = stream.GetYYchar();
  std::int32_t value = 0;
  bool fromTables = false;
  bool haveToken = false;  // a word (with its handler) or a rule produced the token

  try {
    // Words, then the keyword tables of the settings.
    {
      std::int32_t count = 0, startPos = 0, startOffset = 0;
      const TKeywordEnd* word = nullptr;
      {
        TActiveStatesScope scope(Keywords.get(), state.ActiveStates);
        word = Keywords->MatchStream(stream, Keywords->CaseSensitive, true, count, startPos, startOffset);
      }
      if (word == nullptr) {
        if (TKeywords* trie = Settings().KeywordTrie()) {
          ReturnTo(stream, start);
          TActiveStatesScope scope(trie, state.ActiveStates);
          word = trie->MatchStream(stream, MatchCase, true, count, startPos, startOffset);
          fromTables = word != nullptr;
        }
      }
      length = count;
      if (word != nullptr) {
        value = word->Value;
        haveToken = true;
      }
    }

    // A handler continues the word (value 0 continues an unmatched character).
    if (const THandlerRule* h = Handlers[static_cast<Byte>(value)].get()) {
      const TRuleElement& body = h->Body;
      const TEndElement& end = h->End;
      const TEndMatcher endMatcher(end, Keywords->Groups);
      const TKiv_CharGroup* bodyGroup = groupOf(body);
      const bool endPresent = end.Present();
      bool endFirst = body.EndFirst != 0 && endPresent;
      bool rejected = false;
      std::int32_t v = value;
      while (!stream.yyeof()) {
        if (endFirst && endMatches(endMatcher, stream, length, v)) break;
        endFirst = endPresent;
        if (body.IsHandler != 0 && body.IsCustom == 0 && IsTokenRecogniserId(body.HandlerId)) {
          if (!CallStdRecogniser(body.HandlerId, stream, length)) rejected = true;
          break;
        }
        if (!bodyMatches(body, bodyGroup, stream, length, v)) {
          rejected = true;
          break;
        }
        if (!endPresent) break;
      }
      if (rejected) {
        ReturnTo(stream, start);
        length = 0;
        Step(stream, length);
        value = 0;
        fromTables = false;
        haveToken = false;
      } else {
        value = v;
        haveToken = true;
      }
    }

    // A token rule, found by the first character.
    if (!haveToken) {
      const TTokenRule* rule = (*state.CurrentTable)[first];
      if (rule != nullptr && state.ActiveStates.Intersects(rule->States)) {
        bool rejected = false;
        std::int32_t v = rule->Value;
        if (rule->Start.IsHandler != 0 && rule->Start.IsCustom == 0) {
          ReturnTo(stream, start);
          length = 0;
          rejected = !CallStdRecogniser(rule->Start.HandlerId, stream, length);
        } else {
          const TEndMatcher endMatcher(rule->End, Keywords->Groups);
          const TKiv_CharGroup* bodyGroup = groupOf(rule->Body);
          bool endFirst = rule->Body.EndFirst != 0;
          while (!stream.yyeof()) {
            if (endFirst && endMatches(endMatcher, stream, length, v)) break;
            endFirst = true;
            const bool custom = rule->Body.IsHandler != 0 && rule->Body.IsCustom != 0;
            if (custom) v = 0;
            if (!bodyMatches(rule->Body, bodyGroup, stream, length, v)) {
              rejected = true;
              break;
            }
            if (custom) break;  // the event read the rest of the token and named its value
          }
        }
        if (rejected) {
          ReturnTo(stream, start);
          length = 0;
          Step(stream, length);
          value = 0;
        } else {
          value = v;
        }
      }
    }

    // Validation and the token's state changes.
    if (!state.InContainer) state.SavedStates = state.ActiveStates;
    const TTokenStateRec* r = TokenStates[static_cast<Byte>(value)].get();
    if (stream.Position == start.Position ||
        (r != nullptr && !fromTables && !state.ActiveStates.Intersects(r->ValidStates))) {
      ReturnTo(stream, start);
      length = 0;
      Step(stream, length);
      value = 0;
      r = TokenStates[0].get();
    } else if (r != nullptr) {
      if ((r->StackOps & kivsoPopBefore) != 0) {
        state.StateStack->PopState(state.ActiveStates);
        state.CurrentTable = LowestTable(state.ActiveStates);
      } else if ((r->StackOps & kivsoPushBefore) != 0) {
        state.StateStack->PushState(state.ActiveStates);
      }
      if (r->NoChange == 0) {
        state.ActiveStates = (state.ActiveStates | r->EnterStates) - r->LeaveStates;
        state.CurrentTable = LowestTable(state.ActiveStates);
      }
      if ((r->StackOps & kivsoPopAfter) != 0) {
        state.StateStack->PopState(state.ActiveStates);
        state.CurrentTable = LowestTable(state.ActiveStates);
      } else if ((r->StackOps & kivsoPushAfter) != 0) {
        state.StateStack->PushState(state.ActiveStates);
      }
    }

    // Containers: the container token's text is read again with the states its entry gives, and
    // the states from before it come back at its end.
    const bool isContainer = r != nullptr && r->IsContainer != 0;
    const CharIndex pos = stream.Position;
    if (state.InContainer) {
      if (pos >= state.ContainerEnd || stream.yyeof()) {
        state.ActiveStates = state.SavedStates;
        state.CurrentTable = LowestTable(state.ActiveStates);
      }
    } else if (isContainer) {
      state.ContainerEnd = pos;
      state.ContainerToken = value;
    }
    state.InContainer =
        (state.InContainer && pos < state.ContainerEnd) || (!state.InContainer && isContainer);
  } catch (...) {
    state.WasInContainer = state.InContainer;
    throw;
  }
  state.WasInContainer = state.InContainer;
  return value;
}

}  // namespace kiv
