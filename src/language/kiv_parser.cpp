// The highlighter component's construction and reset, the compile driver, the parsing primitives
// (Fetch, Accept, Check, Expression, ReadByteSet) and the element readers all sections share.
#include "language/kiv_parser.hpp"

#include <utility>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/string_table.hpp"

namespace kiv {

namespace {
// Sets a value for the rest of a scope and restores it at its end, also when an error passes.
template <typename T>
class TRestoreOnExit {
 public:
  TRestoreOnExit(T& field, T value) : field_(field), saved_(field) { field_ = value; }
  ~TRestoreOnExit() { field_ = saved_; }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

 private:
  T& field_;
  T saved_;
};
}  // namespace

int TTokenTable::OccupiedCount() const {
  int n = 0;
  for (const auto& slot : Slots)
    if (slot) ++n;
  return n;
}

// Reset creates the keyword list and the state stack, so it runs first. It leaves Compressor
// alone, which is why the compressor is set up once here and keeps its settings through every
// later compile.
TKivParser::TKivParser(std::string name) : TCustomKivParser(std::move(name)) {
  Reset();
  Compressor = std::make_unique<TCompressor>();
  Compressor->UseStreams = true;
  Compressor->Method = 1;
}

// Editors holding the highlighter let go of it before its tables go.
TKivParser::~TKivParser() { ReleaseEditors(); }

void TKivParser::Reset() {
  for (auto& h : Handlers) h.reset();
  for (auto& slot : DefaultTable.Slots) slot.reset();
  for (auto& r : TokenStates) r.reset();
  for (auto& t : StateTables) t.reset();
  CurrentTable = &DefaultTable;
  StartStates = TByteSet{0};
  for (auto& c : ContextStates) c.Clear();
  TableStates.Clear();
  BoundStates.Clear();
  NoStateTables = true;
  Keywords = std::make_unique<TSyntaxKeywords>();
  Anchor = TByteSet{0};
  MatchCase = false;
  StateStack = std::make_unique<TRTStack>();
  Settings().Reset();
  UsesCustomParse = false;
  Transparent.Clear();
  usesPrevious_ = false;
}

void TKivParser::NoteExtensions() {
  usesPrevious_ = false;
  for (const auto& r : TokenStates)
    if (r && (r->Conditions & (kivcoAfter | kivcoNotAfter)) != 0) usesPrevious_ = true;
}

bool TKivParser::UsesExtensions() const {
  if (!Transparent.Empty()) return true;
  for (const auto& r : TokenStates)
    if (r && r->Extended()) return true;
  auto element = [](const TRuleElement& e) { return e.IsHandler != 0 && e.IsCustom == 0 && IsDelimiterHandlerId(e.HandlerId); };
  auto end = [](const TEndElement& e) { return e.IsHandler == 0 && e.DelimiterMask != 0; };
  for (const auto& h : Handlers)
    if (h && (element(h->Body) || end(h->End))) return true;
  auto table = [&](const TTokenTable& t) {
    for (const auto& r : t.Slots)
      if (r && (element(r->Body) || end(r->End))) return true;
    return false;
  };
  if (table(DefaultTable)) return true;
  for (const auto& t : StateTables)
    if (t && table(*t)) return true;
  return false;
}

// Setting an empty name only stores it; the tables compiled earlier stay in use.
void TKivParser::SetScript(const std::string& value) {
  Script = value;
  if (!Script.empty()) ScriptChanged();
}

void TKivParser::ScriptChanged() {
  // A script named while the component is edited is compiled at once; one read with stored form
  // data is not (the stored tables are already there).
  if (Designing && !Reading()) CompileScript();
}

// With no script name or no such file this does nothing and keeps the present tables. A script
// error leaves through the exception, so the editors are not updated after a failed compile.
void TKivParser::CompileScript() {
  if (Script.empty() || !FileExists(Script)) return;
  TMemoryStream text;
  text.LoadFromFile(Script);
  // The reader takes the stream from its current position onwards, hence the rewind.
  text.Seek(0, 0);
  CompileFromStream(text);
  UpdateEditors();
}

// The tables read with the form stay in force unless AutoScriptUpdate is set and the script file
// exists; then they are rebuilt from the script.
void TKivParser::Loaded() {
  SetReading(false);
  if (AutoScriptUpdate) CompileScript();
  UpdateEditors();
}

namespace {
// The directory part of a script path (no trailing separator), or empty.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  // A separator at index 0 is the root itself and is kept: "/a" gives "/", while "x/a" gives "x".
  return path.substr(0, slash == 0 ? 1 : slash);
}
}  // namespace

void TKivParser::CompileFromStream(TStream& stream) {
  Reset();
  keysCleared_ = autoReplaceCleared_ = templatesReset_ = false;
  ErrorLine = ErrorColumn = 0;
  try {
    Reader = std::make_unique<TKIV_Compiler>(stream, DirectoryOf(Script));
  } catch (const EKIV_COMP_ERROR& e) {
    // An error among the script's leading directives: the reader never existed.
    ErrorLine = e.Line() - 1;
    ErrorColumn = e.Column() - 1;
    throw;
  }
  try {
    Fetch();
    do {
      switch (Token) {
        case kivtkLANGUAGE: CompileLanguageSection(); break;
        case kivtkWORDS: CompileWordsSection(); break;
        case kivtkKWTABLES: CompileKwTablesSection(); break;
        case kivtkHANDLERS: CompileHandlerSection(); break;
        case kivtkTOKENS: CompileTokensSection(); break;
        case kivtkMAP: CompileMapSection(); break;
        case kivtkEFFECTS: CompileEffectsSection(); break;
        case kivtkSTATES: CompileStatesSection(); break;
        case kivtkCONTAINERS: CompileContainersSection(); break;
        case kivtkKEYS: CompileKeysSection(); break;
        case kivtkAUTOREPLACE: CompileAutoReplaceSection(); break;
        case kivtkTEMPLATES: CompileTemplatesSection(); break;
        default: Error(SScriptSyntaxError);
      }
    } while (Token != kivtkEND);
  } catch (...) {
    // Inside an included file: the script's own #include line.
    Reader->MainPosition(ErrorLine, ErrorColumn);
    Reader.reset();
    throw;
  }
  Reader->MainPosition(ErrorLine, ErrorColumn);
  Reader.reset();
  FillEmptyContextStates();
  NoStateTables = TableStates.Empty();
  CurrentTable = &DefaultTable;
  NoteExtensions();
}

void TKivParser::FillEmptyContextStates() {
  for (auto& c : ContextStates)
    if (c.Empty()) c = StartStates;
}

bool TKivParser::CustomParse(std::int32_t parseId, TEdStream& stream, std::int32_t& kLength,
                             std::int32_t& kValue) {
  if (!OnCustomParse || Designing) return false;
  return OnCustomParse(*this, parseId, stream, kLength, kValue);
}

// ---- Primitives.

void TKivParser::Fetch() { Token = Reader->yylex(); }

// RaiseError does not return, so functions such as Primary and Expression may end in a call to
// Error without returning a value.
void TKivParser::Error(int id) const { Reader->RaiseError(LoadStr(id)); }

void TKivParser::ErrorText(const std::string& text) const { Reader->RaiseError(text); }

void TKivParser::Check(std::int32_t t, int id) const {
  if (Token != t) Error(id);
}

// Tests the current token before moving on, so a mismatch is raised with the unexpected token
// still in Token. FetchAccept and FetchCheck first step past a token the caller has already
// recognised.
void TKivParser::Accept(std::int32_t t, int id) {
  Check(t, id);
  Fetch();
}

void TKivParser::FetchAccept(std::int32_t t, int id) {
  Fetch();
  Accept(t, id);
}

void TKivParser::FetchCheck(std::int32_t t, int id) {
  Fetch();
  Check(t, id);
}

// Both bounds are allowed. The exception is raised directly, not through Reader, so its message
// carries no position; CompileFromStream still records one in ErrorLine and ErrorColumn.
void TKivParser::CheckRange(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  if (v < lo || v > hi) throw EKiv(Format(LoadStr(SRangeError), lo, hi));
}

void TKivParser::SkipComma() {
  if (Token == kivtkCOMMA) Fetch();
}

std::int32_t TKivParser::Primary() {
  if (Token == kivtkNUMBER) {
    const std::int32_t v = Reader->NumberValue;
    Fetch();
    return v;
  }
  if (Token != kivtkLPAREN) ExpressionError();
  // Each level of parentheses costs a level of recursion: a bound keeps a crafted script from
  // exhausting the stack.
  if (expressionDepth_ >= kMaxExpressionDepth)
    ErrorText(Format(LoadStr(SExpressionTooDeep), kMaxExpressionDepth));
  const TRestoreOnExit<int> level(expressionDepth_, expressionDepth_ + 1);
  Fetch();
  const std::int32_t v = Expression();
  if (Token != kivtkRPAREN) ExpressionError();
  Fetch();
  return v;
}

void TKivParser::ExpressionError() const { Error(expressionError_ != 0 ? expressionError_ : SExpressionExpected); }

// Errors of the expression's own grammar (a token that starts no value, a missing ')') are
// reported as "Expression expected" at the position reached; the reader's errors met while the
// next token is read (an unknown identifier, a missing #include file) are reported as they are.
std::int32_t TKivParser::Expression() {
  // Unsigned arithmetic wraps like the 32-bit registers the values are meant for.
  auto v = static_cast<std::uint32_t>(Primary());
  for (;;) {
    const std::int32_t op = Token;
    if (op != kivtkPLUS && op != kivtkMINUS && op != kivtkOR) break;
    Fetch();
    const auto rhs = static_cast<std::uint32_t>(Primary());
    v = op == kivtkPLUS ? v + rhs : op == kivtkMINUS ? v - rhs : (v | rhs);
  }
  return static_cast<std::int32_t>(v);
}

std::int32_t TKivParser::PrimaryValue() { return Primary(); }

std::int32_t TKivParser::ReadByteValue() {
  const std::int32_t v = Expression();
  CheckRange(v, 0, 255);
  return v;
}

// The opening bracket is optional, so a caller may already have consumed it; the closing one is
// required. Commas are optional too, but an operator joins its neighbours: [1 2] holds 1 and 2,
// while [1 +2] holds only 3. An empty pair of brackets gives an empty set.
TByteSet TKivParser::ReadByteSet() {
  TByteSet set;
  if (Token == kivtkLBRACKET) Fetch();
  while (AtExpression()) {
    set.Include(static_cast<Byte>(ReadByteValue()));
    SkipComma();
  }
  Accept(kivtkRBRACKET, SRBracketExpected);
  return set;
}

// ---- Shared readers.

std::string TKivParser::ReadString(bool decoded) {
  Check(kivtkSTRING, SStringExpected);
  // Copied before Fetch, because the next literal replaces the one held by Reader.
  std::string s = decoded ? Reader->GetStrLiteral() : Reader->LiteralText;
  Fetch();
  return s;
}

void TKivParser::CheckShortString(const std::string& s) const {
  if (s.size() > 255) ErrorText(Format(LoadStr(SStringTooLong), static_cast<int>(s.size())));
}

std::uint16_t TKivParser::GroupIdOf(const TKiv_CharGroup& group) {
  // Rule elements keep group ids in 16 bits.
  const std::int32_t id = Keywords->Groups.IdOfSet(group);
  if (id > 0xFFFF) Error(STooManyGroups);
  return static_cast<std::uint16_t>(id);
}

// Reads a literal that must describe exactly one character group. The text is passed on as
// written, with its escape sequences undecoded. The position is one-based and ends just past what
// was read, so a value still within the text means something is left over, which is an error.
std::uint16_t TKivParser::ReadSingleSpecifier(bool allowEmpty) {
  Check(kivtkSTRING, SStringExpected);
  const std::string text = Reader->LiteralText;
  if (text.empty() && !allowEmpty) Error(SSingleSpecifierExpected);
  TKiv_CharGroup group;
  std::int32_t pos = 1;
  if (!text.empty()) TKiv_CharGroup_SetFromString(text, pos, group);
  if (pos <= static_cast<std::int32_t>(text.size())) Error(SSingleSpecifierExpected);
  Fetch();
  return GroupIdOf(group);
}

std::int32_t TKivParser::ReadMatchId() {
  FetchAccept(kivtkLPAREN, SLParenExpected);
  const std::int32_t id = Expression();
  Accept(kivtkRPAREN, SRParenExpected);
  return id;
}

void TKivParser::BadHandlerId(std::int32_t id) const { ErrorText(Format(LoadStr(SBadBuiltInHandler), id)); }

// Fills a rule body from one of three forms: a custom match with its id, a literal naming one
// character group, or the number of a built-in handler. validId lets each caller decide which
// built-in ids it accepts. UsesCustomParse stays set until the next Reset.
void TKivParser::ReadBody(TRuleElement& body, bool (*validId)(std::int32_t)) {
  body = TRuleElement{};
  if (Token == kivtkMATCH) {
    body.IsHandler = 1;
    body.IsCustom = 1;
    body.HandlerId = ReadMatchId();
    UsesCustomParse = true;
  } else if (Token == kivtkSTRING) {
    body.GroupId = ReadSingleSpecifier(false);
  } else {
    const std::int32_t id = Expression();
    if (!validId(id)) BadHandlerId(id);
    body.IsHandler = 1;
    body.HandlerId = id;
  }
}

void TKivParser::ReadEnd(TEndElement& end, bool allowBuiltIn) {
  end = TEndElement{};
  if (Token == kivtkMATCH) {
    end.IsHandler = 1;
    end.IsCustom = 1;
    end.HandlerId = ReadMatchId();
    UsesCustomParse = true;
  } else if (Token == kivtkSTRING) {
    // An empty literal is an end of no characters: it matches at once. "\d" (outside brackets)
    // is the delimiter a token captured.
    const std::string text = Reader->LiteralText;
    std::int32_t pos = 1;
    while (pos <= static_cast<std::int32_t>(text.size())) {
      if (end.Count == TEndElement::kMaxGroups) Error(SMaxFourSpecifiers);
      if (pos < static_cast<std::int32_t>(text.size()) && text[static_cast<std::size_t>(pos - 1)] == '\\' &&
          (text[static_cast<std::size_t>(pos)] == 'd' || text[static_cast<std::size_t>(pos)] == 'D')) {
        // The item's group is never read; the empty group stands in its place in the stored form.
        end.DelimiterMask = static_cast<Byte>(end.DelimiterMask | (1u << end.Count));
        end.GroupIds[end.Count++] = GroupIdOf(TKiv_CharGroup{});
        pos += 2;
        continue;
      }
      TKiv_CharGroup group;
      const std::int32_t before = pos;
      TKiv_CharGroup_SetFromString(text, pos, group);
      if (pos <= before) Error(SSingleSpecifierExpected);  // nothing read: cannot go on
      end.GroupIds[end.Count++] = GroupIdOf(group);
    }
    Fetch();
  } else if (allowBuiltIn) {
    const std::int32_t id = Expression();
    if (!IsEndHandlerId(id)) BadHandlerId(id);
    end.IsHandler = 1;
    end.HandlerId = id;
  } else {
    Error(SStringExpected);
  }
  end.Include = Expression() != 0 ? 1 : 0;
}

// Valid states add up over repeated calls: a token given {1} and later {2} is valid in both.
// StateRecordOf, by contrast, leaves the valid states of an existing record untouched.
TTokenStateRec& TKivParser::TokenStateFor(Byte value, const TByteSet& valid) {
  auto& rec = TokenStates[value];
  if (!rec) {
    rec = std::make_unique<TTokenStateRec>();
    rec->ValidStates = valid;
  } else {
    rec->ValidStates |= valid;
  }
  return *rec;
}

TTokenStateRec& TKivParser::StateRecordOf(Byte value) {
  auto& rec = TokenStates[value];
  if (!rec) {
    rec = std::make_unique<TTokenStateRec>();
    rec->ValidStates = TByteSet{0};
  }
  return *rec;
}

Byte TKivParser::ReadFontStyles() {
  Check(kivtkLBRACKET, SLBracketExpected);
  Byte style = 0;
  {
    // Inside the list a value that cannot be read is a bad style specifier.
    const TRestoreOnExit<int> inList(expressionError_, SBadFontStyle);
    Fetch();
    while (Token != kivtkRBRACKET) {
      const std::int32_t v = Expression();
      // Bits 0..7 of the style byte; other numbers, negative ones too, name no style.
      if (v >= 0 && v <= 7) style = static_cast<Byte>(style | (1u << v));
      if (Token != kivtkCOMMA) break;
      Fetch();
    }
  }
  Accept(kivtkRBRACKET, SRBracketExpected);
  return style;
}

// Changes are added to those already in the record, so repeated signs accumulate. Empty
// parentheses leave the record, including NoChange, as it was.
void TKivParser::ReadStateChanges(TTokenStateRec& rec) {
  Accept(kivtkLPAREN, SLParenExpected);
  while (Token == kivtkPLUS || Token == kivtkMINUS) {
    const bool enter = Token == kivtkPLUS;
    Fetch();
    TByteSet states;
    if (Token == kivtkLBRACKET) {
      states = ReadByteSet();
    } else {
      // A single state is one value: in "+1 -2" the "-" starts the next change.
      const std::int32_t v = PrimaryValue();
      CheckRange(v, 0, 255);
      states.Include(static_cast<Byte>(v));
    }
    (enter ? rec.EnterStates : rec.LeaveStates) |= states;
    rec.NoChange = rec.EnterStates.Empty() && rec.LeaveStates.Empty() ? 1 : 0;
  }
  Accept(kivtkRPAREN, SRParenExpected);
}

// Returns 0 and consumes nothing when no bracket follows. Commas are optional and repeats have no
// effect; shift with ctrl gives 0x6000. The bits lie above the 0 to 255 that ReadKey returns, so
// key and modifiers can be combined without overlap.
TStroke TKivParser::ReadModifiers() {
  if (Token != kivtkLBRACKET) return 0;
  Fetch();
  TStroke bits = 0;
  for (;;) {
    if (Token == kivtkSHIFT)
      bits |= 0x2000;
    else if (Token == kivtkCTRL)
      bits |= 0x4000;
    else if (Token == kivtkALT)
      bits |= 0x8000;
    else if (Token != kivtkCOMMA)
      break;
    Fetch();
  }
  Accept(kivtkRBRACKET, SRBracketExpected);
  return bits;
}

std::int32_t TKivParser::ReadKey() {
  std::int32_t key = 0;
  if (Token == kivtkSTRING) {
    const std::string s = Reader->GetStrLiteral();
    if (s.size() != 1) Error(SSingleSpecifierExpected);
    // Letters are stored in upper case, so "a" and "A" name the same key, 65. A key given as a
    // number is taken unchanged.
    key = upper(Ch(s, 0));
    Fetch();
  } else if (AtExpression()) {
    key = Expression();
  } else {
    Error(SKeySpecRequired);
  }
  CheckRange(key, 0, 255);
  return key;
}

}  // namespace kiv
