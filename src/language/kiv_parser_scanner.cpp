// The runtime scanner: reads one token at a time from the editor's text with the compiled tables
// (word trie, handlers, token rules, token state records, containers). Every operation works on a
// TKivScanState; the highlighter's own scanner state (its public fields) serves callers that use
// ParseInit and ParseStream without one.
#include "language/kiv_parser.hpp"
#include "language/std_recognisers.hpp"
#include "language/std_token_data.hpp"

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

// ---- Where a token stands on its line, for the conditions and the captured indentation. A text
// line longer than a stored line goes on in the next stored line, which does not follow a CR.

// The token starts a line: it is the first character of the text or follows a line end.
inline bool StartsLine(const TStreamMark& m) {
  if (m.Offset > 0) return false;
  return m.Line == nullptr || m.Line->Prev == nullptr || m.Line->Prev->EndsWithCR();
}

// Only blanks and tabs stand before the token on its text line.
inline bool OnlyBlanksBefore(const TStreamMark& m) {
  const TLine* line = m.Line;
  std::int32_t offset = m.Offset;
  while (line != nullptr) {
    const Byte* text = line->Text();
    while (offset > 0) {
      const Byte c = text[--offset];
      if (c != ' ' && c != '\t') return false;
    }
    if (line->Prev == nullptr || line->Prev->EndsWithCR()) return true;
    line = line->Prev;
    offset = line->Length;
  }
  return true;
}

// The blanks and tabs that begin the token's text line.
std::string LineIndentOf(const TStreamMark& m) {
  const TLine* line = m.Line;
  if (line == nullptr) return {};
  while (line->Prev != nullptr && !line->Prev->EndsWithCR()) line = line->Prev;
  std::string indent;
  for (; line != nullptr; line = line->Next) {
    const Byte* text = line->Text();
    for (std::int32_t i = 0; i < line->Length; ++i) {
      if (text[i] != ' ' && text[i] != '\t') return indent;
      indent += static_cast<char>(text[i]);
    }
  }
  return indent;
}

// The characters from `from` up to position `to` (at most a short string's worth: a delimiter).
std::string TextFrom(const TStreamMark& from, CharIndex to) {
  std::string text;
  const TLine* line = from.Line;
  std::int32_t offset = from.Offset;
  for (CharIndex p = from.Position; p < to && line != nullptr && text.size() < 255; ++p) {
    while (line != nullptr && offset >= line->Length) {
      line = line->Next;
      offset = 0;
    }
    if (line == nullptr) break;
    text += static_cast<char>(line->Text()[offset++]);
  }
  return text;
}

// Whether a token of the value may be read here, by the record's conditions.
inline bool ConditionsHold(const TTokenStateRec* r, const TKivScanState& state, const TStreamMark& start) {
  if (r == nullptr || r->Conditions == 0) return true;
  const Byte c = r->Conditions;
  if ((c & kivcoAtLineStart) != 0 && !StartsLine(start)) return false;
  if ((c & kivcoFirstOnLine) != 0 && !OnlyBlanksBefore(start)) return false;
  if ((c & kivcoAfter) != 0 && !r->AfterValues.Has(state.LastValue)) return false;
  if ((c & kivcoNotAfter) != 0 && r->AfterValues.Has(state.LastValue)) return false;
  return true;
}

// An end element with its character groups looked up once per token, so that the loops over a
// token's body test plain bit sets. An item that is the captured delimiter has no group.
struct TEndMatcher {
  TEndMatcher(const TEndElement& e, const TKiv_CharGroupManager& groups, const std::string& delimiter)
      : End(e), Delimiter(delimiter) {
    if (e.IsHandler == 0)
      for (int i = 0; i < e.Count; ++i)
        if ((e.DelimiterMask & (1u << i)) == 0)
          Groups[i] = &groups.GetCharSet(e.GroupIds[static_cast<std::size_t>(i)]);
  }
  const TEndElement& End;
  const std::string& Delimiter;
  const TKiv_CharGroup* Groups[TEndElement::kMaxGroups] = {};
};

// The characters a group stands for.
inline TByteSet MembersOf(const TKiv_CharGroup& g) { return g.Negated != 0 ? ~g.Chars : g.Chars; }

// The characters at which a body loop of a group body and a group-sequence end can only step on:
// the body takes them and the end cannot start there. The loop passes a run of them at once.
// False when the body or the end is not of that kind.
inline bool SkipSetOf(const TKiv_CharGroup* body, const TEndMatcher& end, TByteSet& skip) {
  if (body == nullptr || end.End.IsHandler != 0 || end.End.Count == 0 || end.Groups[0] == nullptr) return false;
  skip = MembersOf(*body) - MembersOf(*end.Groups[0]);
  return true;
}

// True when the token at `c` is certainly one plain character of value 0 that changes nothing:
// no word of either keyword table can start there, no handler continues an unmatched character,
// the token table has no rule for it in the active states, and a token of value 0 neither opens a
// container nor changes a state. The scanner then takes the character without the full round.
inline bool StartsPlainToken(const TKivParser& p, const TKivScanState& state, Byte c) {
  const TByteSet& active = state.ActiveStates;
  if (p.Keywords->MayStartWith(c, p.Keywords->CaseSensitive, active)) return false;
  if (const TKeywords* trie = p.Settings().KeywordTrie();
      trie != nullptr && trie->MayStartWith(c, p.MatchCase, active))
    return false;
  if (p.Handlers[0]) return false;
  const TTokenRule* rule = (*state.CurrentTable)[c];
  if (rule != nullptr && active.Intersects(rule->States)) return false;
  const TTokenStateRec* r = p.TokenStates[0].get();
  return r == nullptr ||
         (r->IsContainer == 0 && r->Effects == 0 &&
          ((r->NoChange != 0 &&
            (r->StackOps & (kivsoPushBefore | kivsoPopBefore | kivsoPushAfter | kivsoPopAfter)) == 0) ||
           !active.Intersects(r->ValidStates)));
}

// The group sequence of an end: true when the next characters belong to its groups in order;
// they stay consumed only when the end is included.
inline bool MatchEndGroups(const TEndMatcher& m, TEdStream& s, std::int32_t& length) {
  const TStreamMark mark = MarkOf(s);
  const int count = m.End.Count;
  std::int32_t taken = 0;
  for (int i = 0; i < count; ++i) {
    if (m.Groups[i] == nullptr) {
      for (const char d : m.Delimiter) {
        if (s.yyeof() || s.GetYYchar() != static_cast<Byte>(d)) {
          ReturnTo(s, mark);
          return false;
        }
        s.yyadvance();
        ++taken;
      }
      continue;
    }
    if (s.yyeof() || !m.Groups[i]->ContainsChar(s.GetYYchar())) {
      ReturnTo(s, mark);
      return false;
    }
    s.yyadvance();
    ++taken;
  }
  if (m.End.Include != 0)
    length += taken;
  else
    ReturnTo(s, mark);
  return true;
}

// An entry of the state's plain-start cache for its active states, made and filled here when
// none holds. Out of line: the scanner's hot path keeps only the check of the entry that
// answered last.
[[gnu::noinline]] const TByteSet& FindPlainStarts(const TKivParser& p, TKivScanState& state,
                                                  std::uint64_t words, std::uint64_t tables) {
  if (!state.PlainStarts) state.PlainStarts = std::make_unique<TPlainStartCache>();
  TPlainStartCache& cache = *state.PlainStarts;
  auto holds = [&](const TPlainStartCache::TEntry& e) {
    return e.Table == state.CurrentTable && e.WordsStamp == words && e.TablesStamp == tables &&
           e.WordsCase == p.Keywords->CaseSensitive && e.TablesCase == p.MatchCase &&
           e.States == state.ActiveStates;
  };
  auto answer = [&cache](int i) -> const TByteSet& {
    if (i != cache.Last) {
      cache.Previous = cache.Last;
      cache.Last = i;
    }
    return cache.Entries[static_cast<std::size_t>(i)].Chars;
  };
  if (cache.Previous < cache.Used && holds(cache.Entries[static_cast<std::size_t>(cache.Previous)]))
    return answer(cache.Previous);
  for (int i = 0; i < cache.Used; ++i)
    if (holds(cache.Entries[static_cast<std::size_t>(i)])) return answer(i);
  int slot = cache.Used;
  if (cache.Used < TPlainStartCache::kEntries) {
    ++cache.Used;
  } else {
    slot = cache.Replace;
    cache.Replace = (cache.Replace + 1) % TPlainStartCache::kEntries;
  }
  TPlainStartCache::TEntry& e = cache.Entries[static_cast<std::size_t>(slot)];
  e.States = state.ActiveStates;
  e.Table = state.CurrentTable;
  e.WordsStamp = words;
  e.TablesStamp = tables;
  e.WordsCase = p.Keywords->CaseSensitive;
  e.TablesCase = p.MatchCase;
  e.Chars.Clear();
  for (int c = 0; c < 256; ++c)
    if (StartsPlainToken(p, state, static_cast<Byte>(c))) e.Chars.Include(static_cast<Byte>(c));
  return answer(slot);
}

// The plain-token start characters of the state's active states.
inline const TByteSet& PlainStartsOf(const TKivParser& p, TKivScanState& state) {
  const std::uint64_t words = p.Keywords->Stamp();
  const TKeywords* trie = p.Settings().KeywordTrie();
  const std::uint64_t tables = trie != nullptr ? trie->Stamp() : 0;
  if (const TPlainStartCache* cache = state.PlainStarts.get(); cache != nullptr && cache->Used > 0) {
    const TPlainStartCache::TEntry& e = cache->Entries[static_cast<std::size_t>(cache->Last)];
    if (e.Table == state.CurrentTable && e.WordsStamp == words && e.TablesStamp == tables &&
        e.WordsCase == p.Keywords->CaseSensitive && e.TablesCase == p.MatchCase &&
        e.States == state.ActiveStates)
      return e.Chars;
  }
  return FindPlainStarts(p, state, words, tables);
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

bool TKivParser::LetterStartsIdentifier(const TKivScanState& state) const {
  const TTokenRule* letter = (*state.CurrentTable)[static_cast<Byte>('a')];
  return letter != nullptr && letter->Start.IsHandler != 0 && letter->Start.IsCustom == 0 &&
         letter->Start.HandlerId == kFirstTokenRecogniser;
}

std::int32_t TKivParser::SkipPlainTokens(TKivScanState& state, TCustomKiv* sender, TEdStream& stream) {
  if (state.InContainer) return 0;
  const std::int32_t run = stream.RunInLine();
  if (run == 0) return 0;
  if (sender != nullptr && sender != state.Registered) {
    if (!IsAttached(sender)) AttachEditor(sender);
    state.Registered = sender;
  }
  const TByteSet& plain = PlainStartsOf(*this, state);
  const Byte* p = stream.RunStart();
  // In UTF-8 text the bytes from 0x80 on may start identifiers (ParseStream): not plain then.
  const bool highStarts = stream.Utf8 && LetterStartsIdentifier(state);
  const auto isPlain = [&](Byte c) { return plain.Has(c) && !(highStarts && c >= 0x80); };
  if (!isPlain(p[0])) return 0;
  std::int32_t n = 1;
  while (n < run && isPlain(p[n])) ++n;
  stream.SkipInLine(n);
  state.SavedStates = state.ActiveStates;
  state.WasInContainer = false;
  if (!Transparent.Has(0)) state.LastValue = 0;
  return n;
}

void TKivParser::ParseInit(TKivScanState& state, std::int32_t value) const { ParseInit(state, value, 0); }

void TKivParser::ParseInit(TKivScanState& state, std::int32_t value, Byte previous) const {
  const TByteSet& context = ContextStates[static_cast<Byte>(value)];
  state.ActiveStates = context.Empty() ? StartStates : context;
  state.InContainer = false;
  state.ContainerEnd = 0;
  state.WasInContainer = false;
  state.NewStack();
  state.CurrentTable = LowestTable(state.ActiveStates);
  state.LastValue = previous;
  state.Holding = false;
  state.Delimiter.clear();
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
  if (end.DelimiterMask != 0) {
    // Outside a pass no delimiter is held: the delimiter items match nothing but themselves, the
    // empty text.
    static const std::string none;
    return MatchEndGroups(TEndMatcher(end, Keywords->Groups, none), stream, length);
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
  auto bodyMatches = [this, &state](const TRuleElement& b, const TKiv_CharGroup* group, TEdStream& s,
                                    std::int32_t& len, std::int32_t& v) {
    if (group != nullptr) {
      if (s.yyeof() || !group->ContainsChar(s.GetYYchar())) return false;
      s.yyadvance();
      ++len;
      return true;
    }
    if (b.IsCustom != 0) return CustomParse(b.HandlerId, s, len, v);
    return CallCharHandler(b.HandlerId, s, len, state.Delimiter);
  };
  auto groupOf = [this](const TRuleElement& b) -> const TKiv_CharGroup* {
    return b.IsHandler == 0 ? &Keywords->Groups.GetCharSet(b.GroupId) : nullptr;
  };
  auto endMatches = [this](const TEndMatcher& m, TEdStream& s, std::int32_t& len, std::int32_t& v) {
    return m.End.IsHandler != 0 ? MatchEnd(m.End, s, len, v) : MatchEndGroups(m, s, len);
  };

  const Byte first = stream.GetYYchar();
  const TKeywords* trie = Settings().KeywordTrie();
  const bool wordMayStart = Keywords->MayStartWith(first, Keywords->CaseSensitive, state.ActiveStates);
  const bool tableWordMayStart = trie != nullptr && trie->MayStartWith(first, MatchCase, state.ActiveStates);
  // (In UTF-8 text a byte from 0x80 on may start an identifier: see the token rule below.)
  const bool highStart = first >= 0x80 && stream.Utf8 && LetterStartsIdentifier(state);
  if (!state.InContainer && !wordMayStart && !tableWordMayStart && !highStart &&
      StartsPlainToken(*this, state, first)) {
    state.SavedStates = state.ActiveStates;
    stream.yyadvance();
    length = 1;
    state.WasInContainer = false;
    if (!Transparent.Has(0)) state.LastValue = 0;
    return 0;
  }

  const TStreamMark start = MarkOf(stream);
  std::int32_t value = 0;
  bool fromTables = false;
  bool haveToken = false;  // a word (with its handler) or a rule produced the token
  // Where a capture takes its text from and where the token's end began.
  TStreamMark captureFrom = start;
  CharIndex captureTo = -1;

  try {
    // Words, then the keyword tables of the settings.
    {
      // A table that no word valid now can start at this character is not walked: the outcome
      // of a failed match (one character taken, no word) is set directly.
      std::int32_t count = 0;
      const TKeywordEnd* word = nullptr;
      // A word whose value may not be read here (by its conditions) is forgotten, as if it were
      // not there: the keyword tables, then the token rule are tried.
      auto forget = [&] {
        if (word != nullptr && !ConditionsHold(TokenStates[static_cast<Byte>(word->Value)].get(), state, start)) {
          word = nullptr;
          count = 0;
        }
      };
      if (wordMayStart) {
        word = Keywords->MatchForward(stream, Keywords->CaseSensitive, state.ActiveStates, count);
        forget();
      }
      if (word == nullptr) {
        if (tableWordMayStart) {
          ReturnTo(stream, start);
          word = trie->MatchForward(stream, MatchCase, state.ActiveStates, count);
          forget();
          fromTables = word != nullptr;
        }
      }
      if (word == nullptr && count == 0) {
        ReturnTo(stream, start);
        stream.yyadvance();
        count = 1;
      }
      length = count;
      if (word != nullptr) {
        value = word->Value;
        haveToken = true;
      }
      captureFrom = MarkOf(stream);
    }

    // A handler continues the word (value 0 continues an unmatched character).
    if (const THandlerRule* h = Handlers[static_cast<Byte>(value)].get()) {
      const TRuleElement& body = h->Body;
      const TEndElement& end = h->End;
      const TEndMatcher endMatcher(end, Keywords->Groups, state.Delimiter);
      const TKiv_CharGroup* bodyGroup = groupOf(body);
      const bool endPresent = end.Present();
      bool endFirst = body.EndFirst != 0 && endPresent;
      bool rejected = false;
      std::int32_t v = value;
      TByteSet skip;
      const bool canSkip = SkipSetOf(bodyGroup, endMatcher, skip);
      while (!stream.yyeof()) {
        if (endFirst && canSkip) {
          length += stream.SkipWhile([&skip](Byte c) { return skip.Has(c); });
          if (stream.yyeof()) break;
        }
        if (endFirst) {
          const CharIndex before = stream.Position;
          if (endMatches(endMatcher, stream, length, v)) {
            captureTo = before;
            break;
          }
        }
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
      // In UTF-8 text a non-ASCII character starts what a letter starts when that is the
      // built-in identifier (which then takes the character whole).
      if (rule == nullptr && highStart) rule = (*state.CurrentTable)[static_cast<Byte>('a')];
      if (rule != nullptr && state.ActiveStates.Intersects(rule->States) &&
          ConditionsHold(TokenStates[rule->Value].get(), state, start)) {
        captureFrom = start;
        bool rejected = false;
        std::int32_t v = rule->Value;
        if (rule->Start.IsHandler != 0 && rule->Start.IsCustom == 0) {
          ReturnTo(stream, start);
          length = 0;
          rejected = !CallStdRecogniser(rule->Start.HandlerId, stream, length);
        } else {
          const TEndMatcher endMatcher(rule->End, Keywords->Groups, state.Delimiter);
          const TKiv_CharGroup* bodyGroup = groupOf(rule->Body);
          bool endFirst = rule->Body.EndFirst != 0;
          TByteSet skip;
          const bool canSkip = SkipSetOf(bodyGroup, endMatcher, skip);
          while (!stream.yyeof()) {
            if (endFirst && canSkip) {
              length += stream.SkipWhile([&skip](Byte c) { return skip.Has(c); });
              if (stream.yyeof()) break;
            }
            if (endFirst) {
              const CharIndex before = stream.Position;
              if (endMatches(endMatcher, stream, length, v)) {
                captureTo = before;
                break;
              }
            }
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
      if (r->Effects != 0) {
        if ((r->Effects & kiveRelease) != 0) {
          state.Holding = false;
          state.Delimiter.clear();
        }
        if ((r->Effects & kiveCapture) != 0) {
          state.Delimiter = TextFrom(captureFrom, captureTo >= 0 ? captureTo : stream.Position);
          state.Holding = true;
        } else if ((r->Effects & kiveCaptureIndent) != 0) {
          state.Delimiter = LineIndentOf(start);
          state.Holding = true;
        }
      }
    }
    if (!Transparent.Has(static_cast<Byte>(value))) state.LastValue = static_cast<Byte>(value);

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
