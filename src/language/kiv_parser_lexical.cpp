// The sections of a language script that describe its lexical structure: %%Language (names,
// options, fonts, states), %%Words, %%KwTables, %%Handlers, %%Tokens and %%Map.
#include <vector>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/string_list.hpp"
#include "platform/string_table.hpp"
#include "text/tab_columns.hpp"

namespace kiv {

namespace {
// Each section routine below is a loop over the current Token that takes entries as long as it
// knows them and returns at the first token it does not, leaving that token for the caller. Its
// own section keyword is skipped wherever it turns up, so a section may be opened again. What is
// read goes to the settings object, to Keywords with its character groups, and to the parser's own
// tables, which are indexed by byte values. Words, keyword tables and tokens also record the
// lexical states they are valid in, with state 0 as the default. Words and keyword tables take
// MatchCase as it stands when they are read, so the case entry has to come before them.
constexpr std::size_t kMaxLanguageNameLength = 35;
constexpr std::size_t kMaxWrapOverrideLength = 35;

// Ids that may stand as a %%Handlers body: character handlers, and token recognisers too.
bool HandlerBodyId(std::int32_t id) { return IsCharHandlerId(id) || IsTokenRecogniserId(id); }
// A token body takes character handlers only; in %%Tokens a recogniser stands in the start
// position instead and brings no separate body.
bool TokenBodyId(std::int32_t id) { return IsCharHandlerId(id); }
}  // namespace

// ---- %%Language

void TKivParser::CompileLanguageSection() {
  TKiv_Settings& s = Settings();
  for (;;) {
    // Kept because the fetches below move Token on, while the four colour entries share one case
    // and must still tell which keyword opened it.
    const std::int32_t entry = Token;
    switch (entry) {
      case kivtkLANGUAGE: Fetch(); break;
      case kivtkNAME:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        // Longer names are cut to 35 characters without an error.
        s.LanguageName = ReadString(true).substr(0, kMaxLanguageNameLength);
        break;
      case kivtkCASE:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        MatchCase = Expression() != 0;
        break;
      case kivtkOPTIONS:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.OptionFlags = static_cast<std::uint32_t>(Expression());
        break;
      case kivtkEXAMPLETEXT:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.SampleText = ReadString(true);
        break;
      case kivtkEDITABLESTYLES: {
        Fetch();
        // Slots count from 1 and a slot is free while its name is empty, so a second list of
        // editable styles continues behind the first instead of overwriting it.
        int slot = 1;
        while (slot <= TKiv_Settings::kEditableEntryCount && !s.GetEditableEntry(slot).Name.empty()) ++slot;
        if (slot > TKiv_Settings::kEditableEntryCount) Error(STooManyEditableStyles);
        for (;;) {
          Accept(kivtkLPAREN, SLParenExpected);
          std::string name = ReadString(true);
          Accept(kivtkCOMMA, SCommaExpected);
          const std::int32_t value = Expression();
          // Checked before the cast to Byte below, which would otherwise turn 256 into 0.
          if (value < 0 || value > 255) Error(SValueMustBeByte);
          Accept(kivtkRPAREN, SRParenExpected);
          // Tested again for each item, because a list that began in a free slot can still run
          // past the last one.
          if (slot > TKiv_Settings::kEditableEntryCount) Error(STooManyEditableStyles);
          // Taking the smaller length means a long name is cut and a short one is not padded with
          // zero characters.
          name.resize(std::min(name.size(), TEditableEntry::kMaxNameLength));
          s.SetEditableEntry(slot++, TEditableEntry{name, static_cast<Byte>(value)});
          if (Token != kivtkCOMMA) break;
          Fetch();
        }
        break;
      }
      case kivtkWORDWRAPCOLUMN:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.WrapAtColumn = Expression();
        break;
      case kivtkGUTTER:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.Gutter = Expression();
        break;
      case kivtkMARGINWIDTH:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.Margin = Expression();
        break;
      case kivtkRIGHTMARGIN:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.RightMargin = Expression();
        break;
      case kivtkINDENTSTEP:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.IndentStep = Expression();
        CheckRange(s.IndentStep, 0, 20);
        break;
      case kivtkWRAPOVERRIDE:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.WrapOverrideMarks = ReadString(true).substr(0, kMaxWrapOverrideLength);
        break;
      case kivtkSELTEXTCOLOR:
      case kivtkSELTEXTBACK:
      case kivtkGUTTERCOLOR:
      case kivtkMARGINCOLOR: {
        FetchAccept(kivtkEQUAL, SEqualExpected);
        // The colour may be preceded by [*], which sets the matching default flag. The colour
        // expression is still required and stored, and the flag is written either way, so a later
        // entry without the star clears it.
        bool star = false;
        if (Token == kivtkLBRACKET) {
          Fetch();
          if (Token == kivtkSTAR) {
            star = true;
            Fetch();
          }
          Accept(kivtkRBRACKET, SRBracketExpected);
        }
        const TColor color = Expression();
        if (entry == kivtkSELTEXTCOLOR) {
          s.SelTextColor = color;
          s.SelTextColorDefault = star;
        } else if (entry == kivtkSELTEXTBACK) {
          s.SelTextBack = color;
          s.SelTextBackDefault = star;
        } else if (entry == kivtkGUTTERCOLOR) {
          s.GutterColor = color;
          s.GutterColorDefault = star;
        } else {
          s.MarginColor = color;
          s.MarginColorDefault = star;
        }
        break;
      }
      case kivtkFONTNAME:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.FontName = ReadString(true);
        break;
      case kivtkFONTSIZE:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.FontSize = Expression();
        break;
      case kivtkFONTCHARSET:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.FontCharSet = static_cast<Byte>(ReadByteValue());
        break;
      case kivtkTABCOLUMNS: {
        FetchAccept(kivtkEQUAL, SEqualExpected);
        // Works on a copy of the current stops, which goes back through the setter once the text
        // has been converted.
        TTabStops stops = s.TabStops();
        TextToTabColumns(ReadString(false), stops);
        s.SetTabStops(stops);
        break;
      }
      case kivtkTABDEFAULT:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.SetDefTabStop(Expression());
        break;
      case kivtkANCHOR:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        if (Token == kivtkLBRACKET)
          Anchor = ReadByteSet();
        else
          Anchor = TByteSet{ReadByteValue()};
        // An empty set becomes state 0, so Anchor is not left empty by this entry.
        if (Anchor.Empty()) Anchor = TByteSet{0};
        break;
      case kivtkSTARTSTATE:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        // A single value is added to state 0, so 3 gives the set {0, 3}; a bracketed list replaces
        // the set outright, and state 0 is then in it only if listed.
        StartStates = TByteSet{0};
        if (Token == kivtkLBRACKET)
          StartStates = ReadByteSet();
        else
          StartStates.Include(static_cast<Byte>(ReadByteValue()));
        break;
      case kivtkTRANSPARENT:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        if (Token == kivtkLBRACKET)
          Transparent = ReadByteSet();
        else
          Transparent = TByteSet{ReadByteValue()};
        break;
      case kivtkBOUNDSTATES:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        if (Token == kivtkLBRACKET)
          BoundStates = ReadByteSet();
        else
          BoundStates = TByteSet{ReadByteValue()};
        break;
      case kivtkCONTEXTSTATES: {
        FetchAccept(kivtkEQUAL, SEqualExpected);
        for (;;) {
          Accept(kivtkLPAREN, SLParenExpected);
          std::vector<Byte> values;
          // At least one value is required; all values of a group share the one state list that
          // follows them. With (1, 2 [3]) both entries 1 and 2 become {3}.
          do {
            values.push_back(static_cast<Byte>(ReadByteValue()));
            SkipComma();
          } while (AtExpression());
          // Stays empty when the group has no bracketed list.
          TByteSet states;
          if (Token == kivtkLBRACKET) states = ReadByteSet();
          Accept(kivtkRPAREN, SRParenExpected);
          for (Byte v : values) {
            // A non-empty entry counts as already given, so a value named twice is refused even
            // within one group.
            if (!ContextStates[v].Empty()) throw EKiv(Format(LoadStr(SContextStateRespecified), v));
            ContextStates[v] = states;
          }
          if (Token != kivtkCOMMA) break;
          Fetch();
        }
        // Left until the whole list has been read, since the test above takes any non-empty entry
        // for one already given.
        FillEmptyContextStates();
        break;
      }
      case kivtkGUTTERFONTNAME:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.GutterFont().SetName(ReadString(true));
        break;
      case kivtkGUTTERFONTSIZE:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.GutterFont().SetSize(Expression());
        break;
      case kivtkGUTTERFONTCOLOR:
        FetchAccept(kivtkEQUAL, SEqualExpected);
        s.GutterFont().SetColor(Expression());
        break;
      case kivtkGUTTERFONTSTYLE:
        // The "=" may be written as in the other entries, or left out.
        Fetch();
        if (Token == kivtkEQUAL) Fetch();
        s.GutterFont().SetStyle(ReadFontStyles());
        break;
      default: return;
    }
  }
}

// ---- %%Words

void TKivParser::CompileWordsSection() {
  for (;;) {
    if (Token == kivtkWORDS) {
      Fetch();
      continue;
    }
    if (Token != kivtkSTRING) return;
    // Copied before the fetch, which moves the reader on from this literal.
    const std::string word = Reader->GetStrLiteral();
    CheckShortString(word);
    Fetch();
    const std::uint16_t follow = ReadSingleSpecifier(true);
    const Byte value = static_cast<Byte>(ReadByteValue());
    // A word without a state list is valid in state 0 only.
    TByteSet states{0};
    if (Token == kivtkLBRACKET) states = ReadByteSet();
    try {
      // Comes before the state record is touched, so a word refused here leaves TokenStates as it
      // was. For value 7 with [4], the word itself is added for state 4, while a new record for 7
      // gets {0, 4}.
      Keywords->Add(word, MatchCase, Keywords->Groups.GetCharSet(follow), states, value);
      // A new record is valid in state 0 as well; an existing one gains only the word's states.
      if (TokenStates[value])
        TokenStates[value]->ValidStates |= states;
      else
        TokenStateFor(value, TByteSet{0} | states);
    } catch (const EKiv&) {
      Error(SDuplicateWord);
    }
  }
}

// ---- %%KwTables

void TKivParser::CompileKwTablesSection() {
  for (;;) {
    if (Token == kivtkKWTABLES) {
      Fetch();
      continue;
    }
    if (Token != kivtkFORSTATE) return;
    FetchCheck(kivtkLBRACKET, SLBracketExpected);
    Fetch();
    TByteSet states;
    // Empty brackets mean state 0, not an empty set of states.
    if (Token == kivtkRBRACKET) {
      states = TByteSet{0};
      Fetch();
    } else {
      states = ReadByteSet();
    }
    Accept(kivtkENDSWITH, SEndsWithExpected);
    const std::string follow = ReadString(false);
    Accept(kivtkLPAREN, SLParenExpected);
    TStringList words;
    // Each round reads one value and its comma-separated words; a word with no comma after it ends
    // the group, and the next expression starts another value.
    while (AtExpression()) {
      const std::int32_t value = ReadByteValue();
      Accept(kivtkIS, SIsExpected);
      for (;;) {
        Check(kivtkSTRING, SStringExpected);
        CheckShortString(Reader->LiteralText);
        // The token value travels as the object beside each string, so one list can carry words of
        // several values into a single table.
        words.AddObject(Reader->LiteralText, TokenValueObject(value));
        Fetch();
        if (Token != kivtkCOMMA) break;
        Fetch();
      }
    }
    Accept(kivtkRPAREN, SRParenExpected);
    try {
      Settings().DefineKeywordTable(states, follow, words, MatchCase);
    } catch (const EKeywords& e) {
      // The table's own refusals (overlapping states, a duplicate word, too many tables) are
      // reported where the entry ends.
      ErrorText(e.Message());
    }
  }
}

// ---- %%Handlers

void TKivParser::CompileHandlerSection() {
  for (;;) {
    if (Token == kivtkHANDLERS) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    const Byte value = static_cast<Byte>(ReadByteValue());
    // A token value has at most one handler.
    if (Handlers[value]) Error(SDuplicateHandler);
    auto rule = std::make_unique<THandlerRule>();
    ReadBody(rule->Body, HandlerBodyId);
    // The '?' may follow any body, match(n) too; an end follows only another body.
    if (Token == kivtkQUESTION) {
      rule->Body.EndFirst = 1;
      Fetch();
    }
    // The end is optional here: it is read only if the next token can begin one, and not after a
    // custom body.
    if (rule->Body.IsCustom == 0 && (Token == kivtkMATCH || Token == kivtkSTRING)) ReadEnd(rule->End, false);
    // Stored only once the whole rule has been read; the table then owns it.
    Handlers[value] = std::move(rule);
  }
}

// ---- %%Tokens

namespace {
// Tells whether a rule starting with this group would claim a character that already has a rule in
// the table.
bool AnySlotTaken(const TTokenTable& table, const TKiv_CharGroup& group) {
  for (int c = 0; c < 256; ++c)
    if (group.ContainsChar(static_cast<Byte>(c)) && table.Slots[c]) return true;
  return false;
}
}  // namespace

// Fills one table slot for each character a rule can start with, so a start character leads
// directly to its rule. Top-level rules go to DefaultTable and those of an InState block to that
// state's own table. Start sets are compared within one table only, so the same character may
// start a rule in both.
void TKivParser::CompileTokensSection() {
  // Reads one rule into `table`; `inState` is the state of an InState block, or -1 at top level.
  auto readRule = [this](TTokenTable& table, std::int32_t inState) {
    TTokenRule rule;
    rule.Value = static_cast<Byte>(ReadByteValue());
    // A string here begins the form with start characters, body and end; otherwise the entry names
    // a built-in recogniser.
    if (Token == kivtkSTRING) {
      rule.Start.GroupId = ReadSingleSpecifier(false);
      ReadBody(rule.Body, TokenBodyId);
      if (rule.Body.IsCustom == 0) {
        if (Token == kivtkQUESTION) {
          rule.Body.EndFirst = 1;
          Fetch();
        }
        ReadEnd(rule.End, true);
      }
    } else {
      const std::int32_t id = Expression();
      if (!IsTokenRecogniserId(id)) Error(SScriptSyntaxError);
      // The recogniser's possible first characters become an ordinary group, so the overlap test
      // and the slot filling below serve both forms alike.
      TKiv_CharGroup start;
      start.AddCharSet(TokenRecogniserStart(id));
      rule.Start.IsHandler = 1;
      rule.Start.HandlerId = id;
      rule.Start.GroupId = GroupIdOf(start);
    }
    // The enclosing state, or 0 at top level, is always included and a bracketed list adds to it:
    // [2] inside the block for state 5 gives {2, 5}.
    rule.States = TByteSet{static_cast<Byte>(inState < 0 ? 0 : inState)};
    if (Token == kivtkLBRACKET) rule.States |= ReadByteSet();
    const TKiv_CharGroup& group = Keywords->Groups.GetCharSet(rule.Start.GroupId);
    // The whole start set is tested before any slot is written.
    if (AnySlotTaken(table, group)) Error(SAmbiguousStartSet);
    // Each slot owns a separate copy of the rule, so a start set of three characters makes three
    // copies.
    for (int c = 0; c < 256; ++c)
      if (group.ContainsChar(static_cast<Byte>(c))) table.Slots[c] = std::make_unique<TTokenRule>(rule);
    TokenStateFor(rule.Value, rule.States);
  };

  for (;;) {
    if (Token == kivtkTOKENS) {
      Fetch();
    } else if (Token == kivtkINSTATE) {
      Fetch();
      const std::int32_t state = ReadByteValue();
      auto& table = StateTables[state];
      // A later block for the same state adds to the table already there, and its rules are
      // checked against the earlier ones.
      if (!table) table = std::make_unique<TTokenTable>();
      TableStates.Include(static_cast<Byte>(state));
      Accept(kivtkLPAREN, SLParenExpected);
      while (AtExpression()) readRule(*table, state);
      Accept(kivtkRPAREN, SRParenExpected);
    } else if (AtExpression()) {
      readRule(DefaultTable, -1);
    } else {
      return;
    }
  }
}

// ---- %%Map

void TKivParser::CompileMapSection() {
  for (;;) {
    if (Token == kivtkMAP) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    // Entries are pairs, the token value first and its style second.
    const Byte value = static_cast<Byte>(ReadByteValue());
    const Byte style = static_cast<Byte>(ReadByteValue());
    Settings().SetMapEntry(value, style);
  }
}

}  // namespace kiv
