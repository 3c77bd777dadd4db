// The highlighter component: the tables a compiled language script produces (token rules, word
// handlers, token state records, context states) and the compiler that builds them from a script.
//
// The implementation is split by concern: kiv_parser.cpp holds construction, Reset, the compile
// driver, the parsing primitives, Expression, ReadByteSet and the element readers every section
// shares; kiv_parser_lexical.cpp the sections that describe the language's lexical structure
// (%%Language, %%Words, %%KwTables, %%Handlers, %%Tokens, %%Map); kiv_parser_presentation.cpp the
// sections about presentation and editing (%%Effects, %%States, %%Containers, %%Keys,
// %%AutoReplace, %%Templates).
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compress/compressor.hpp"
#include "editor/kiv_types.hpp"
#include "language/custom_kiv_parser.hpp"
#include "language/kiv_compiler.hpp"
#include "language/kiv_scan_state.hpp"
#include "language/rt_stack.hpp"
#include "language/std_token_data.hpp"
#include "language/syntax_keywords.hpp"
#include "platform/byte_set.hpp"
#include "platform/dialogs.hpp"
#include "platform/filer.hpp"
#include "platform/registry_store.hpp"
#include "platform/stream.hpp"
#include "platform/types.hpp"
#include "settings/kiv_settings.hpp"
#include "text/ed_stream.hpp"

namespace kiv {

// One start or body element. IsHandler 0: the character group GroupId of Keywords.Groups;
// IsHandler 1 and IsCustom 1: the OnCustomParse event with ParseID HandlerId; IsHandler 1 and
// IsCustom 0: built-in handler or recogniser HandlerId.
struct TRuleElement {
  Byte EndFirst = 0;  // body element: the end is tried before the first body character too
  std::uint16_t GroupId = 0;
  Byte IsHandler = 0;
  Byte IsCustom = 0;
  std::int32_t HandlerId = 0;

  friend bool operator==(const TRuleElement&, const TRuleElement&) = default;
};

// The element that ends a token: a handler (IsHandler 1: IsCustom, HandlerId) or a sequence of
// Count (0..4) character groups (IsHandler 0: GroupIds). The fields of the other kind stay 0, so
// the stored form can write them as zeros.
struct TEndElement {
  static constexpr int kMaxGroups = 4;

  Byte Include = 0;  // the matched end text belongs to the token
  Byte IsHandler = 0;
  Byte IsCustom = 0;
  std::int32_t HandlerId = 0;
  Byte Count = 0;
  std::array<std::uint16_t, kMaxGroups> GroupIds{};
  // Bit i set: item i of the group sequence is the scanner's captured delimiter (written \d in a
  // script), not the group GroupIds[i] (the empty group, never read).
  Byte DelimiterMask = 0;

  // An end that is neither a handler nor any group is absent.
  bool Present() const { return IsHandler != 0 || Count > 0; }
  friend bool operator==(const TEndElement&, const TEndElement&) = default;
};

struct TTokenRule {
  TRuleElement Start;
  TByteSet States;  // the rule applies only while one of these states is active
  TRuleElement Body;
  TEndElement End;
  Byte Value = 0;  // the token value produced

  friend bool operator==(const TTokenRule&, const TTokenRule&) = default;
};

// Continues a token that the word trie has matched.
struct THandlerRule {
  TRuleElement Body;
  TEndElement End;

  friend bool operator==(const THandlerRule&, const THandlerRule&) = default;
};

// Bits of TTokenStateRec::StackOps.
enum : Byte {
  kivsoPushBefore = 1,
  kivsoPopBefore = 2,
  kivsoPushAfter = 4,
  kivsoPopAfter = 8,
};

// Bits of TTokenStateRec::Conditions: where a token of the value may be read at all.
enum : Byte {
  kivcoAtLineStart = 1,   // only at the first character of a line
  kivcoFirstOnLine = 2,   // only where blanks and tabs alone come before it on its line
  kivcoAfter = 4,         // only when the previous token's value is in AfterValues
  kivcoNotAfter = 8,      // only when it is not
};

// Bits of TTokenStateRec::Effects: what a token of the value does to the captured delimiter.
enum : Byte {
  kiveCapture = 1,        // its text after the word (or from its start) up to its end
  kiveCaptureIndent = 2,  // the blanks and tabs that begin its line
  kiveRelease = 4,        // the delimiter is dropped
};

// What a token value does to the set of active states.
struct TTokenStateRec {
  TByteSet ValidStates;  // the token is accepted only while one of these is active
  TByteSet EnterStates;  // added after the token
  TByteSet LeaveStates;  // removed after the token
  Byte IsContainer = 0;
  Byte NoChange = 1;  // EnterStates and LeaveStates are both empty
  Byte StackOps = 0;
  // Extensions of stored version 52: conditions on where the token may be read, and effects on
  // the captured delimiter. All zero in a highlighter that uses none.
  Byte Conditions = 0;
  TByteSet AfterValues;  // the previous token values kivcoAfter / kivcoNotAfter test
  Byte Effects = 0;

  bool Extended() const { return Conditions != 0 || Effects != 0; }

  friend bool operator==(const TTokenStateRec&, const TTokenStateRec&) = default;
};

// Token rules indexed by the first character of the token. Every slot of a rule's start group
// holds its own copy of the rule; no slot holds two rules. (Character groups never hold ranges
// beyond the 256 bytes, so a table has no list of extra ranges: its stored form writes it empty.)
struct TTokenTable {
  std::array<std::unique_ptr<TTokenRule>, 256> Slots;

  const TTokenRule* operator[](Byte c) const { return Slots[c].get(); }
  int OccupiedCount() const;
};

class TKivParser;
class TTheme;

// The options dialog as the highlighter runs it: made for one highlighter, run once with the
// pages to show, then freed. True when the user confirmed and the settings were taken over.
class TPropertiesDialog {
 public:
  virtual ~TPropertiesDialog() = default;
  virtual bool ExecuteSelected(TKiv_PropEdPages pages) = 0;
};
// Makes the options dialog for a highlighter; null when the host has none to offer.
using TPropertiesDialogFactory = std::function<std::unique_ptr<TPropertiesDialog>(TKivParser& parser)>;

// The OnCustomParse event: (sender, ParseID, stream, var kLength, var kValue) -> accepted.
using TCustomParseEvent = std::function<bool(TKivParser& sender, std::int32_t parseId, TEdStream& stream,
                                             std::int32_t& kLength, std::int32_t& kValue)>;

class TKivParser : public TCustomKivParser {
 public:
  explicit TKivParser(std::string name = {});
  ~TKivParser() override;
  TKivParser(const TKivParser&) = delete;
  TKivParser& operator=(const TKivParser&) = delete;

  const char* ClassName() const override { return "TKivParser"; }

  // Reads one token with the highlighter's own scanner state (kiv_parser_scanner.cpp).
  std::int32_t ParseStream(TCustomKiv* sender, TEdStream& stream, std::int32_t& length) override;
  // Active states := the context states of `value` (StartStates when none), container state
  // cleared, a new empty state stack, the token table chosen.
  void ParseInit(std::int32_t value) override;
  // ModifySelectedProperties with all five pages (kiv_parser_styles.cpp).
  bool ModifyProperties() override;
  // After the stored properties are read: recompiles the script when AutoScriptUpdate is set,
  // then updates the attached editors.
  void Loaded() override;
  // CurrentTable := the table of the lowest active state that has one, else DefaultTable.
  void GetLowestState();

  // Frees every compiled table and resets the settings: the empty highlighter.
  void Reset();
  // Compiles the file `Script` names, when it is set and exists (a missing file does nothing).
  // Errors propagate.
  void CompileScript();
  // Compiles a script from the stream's current position to its end. Always starts with Reset;
  // after a failure the tables hold what was compiled before the error. ErrorLine and
  // ErrorColumn hold the zero-based position reading had reached, after success and failure.
  void CompileFromStream(TStream& stream);

  const std::string& GetScript() const { return Script; }
  // Stores the path; a non-empty one calls ScriptChanged.
  void SetScript(const std::string& value);
  // Compiles the script while the component is designed and not being read.
  void ScriptChanged();

  // ---- The runtime scanner (kiv_parser_scanner.cpp). The forms taking a TKivScanState work on
  // that state only and leave the highlighter's tables and its own scanner state alone, so that
  // passes of several editors may interleave; the others work on the highlighter's own state.
  void ParseInit(TKivScanState& state, std::int32_t value) const;
  // The same, with `previous` as the value of the token before the restart point (see
  // UsesPreviousValue).
  void ParseInit(TKivScanState& state, std::int32_t value, Byte previous) const;
  std::int32_t ParseStream(TKivScanState& state, TCustomKiv* sender, TEdStream& stream, std::int32_t& length);
  // Passes the characters from the stream's position that each make a plain token in the state's
  // active states (one character of value 0 that changes no state and opens no container), up to
  // the current line's last character, and returns how many it passed: what as many ParseStream
  // calls would read, each giving value 0 and length 1. Passes none inside a container. Lets a
  // caller that does not report single tokens take white space and punctuation a run at a time.
  std::int32_t SkipPlainTokens(TKivScanState& state, TCustomKiv* sender, TEdStream& stream);
  // The current table's rule for a letter is the built-in identifier (UTF-8 text lets the bytes
  // from 0x80 on start it too).
  bool LetterStartsIdentifier(const TKivScanState& state) const;
  // The token table of the lowest active state that has one, else DefaultTable.
  const TTokenTable* LowestTable(const TByteSet& activeStates) const;
  // Matches an end element at the stream's position; `value` is what a custom end may change.
  bool MatchEnd(const TEndElement& end, TEdStream& stream, std::int32_t& length, std::int32_t& value);
  bool InBoundState() const;
  bool InBoundState(const TKivScanState& state) const { return BoundStates.Intersects(state.ActiveStates); }
  // A container is being read again with the highlighter's own state.
  bool Busy() const { return WasInContainer; }
  TByteSet GetCurrentParserState() const;

  const TByteSet& GetAnchor() const { return Anchor; }
  // The OnCustomParse bridge: false when no handler is assigned or while designing.
  bool CustomParse(std::int32_t parseId, TEdStream& stream, std::int32_t& kLength, std::int32_t& kValue);

  // The token table the rules of state `state` went to, or null.
  const TTokenTable* StateTable(Byte state) const { return StateTables[state].get(); }

  // ---- Fields, in the order the component keeps them (the settings object and the attached
  // editors belong to the base).
  std::string Script;
  std::string Compile;  // status text of the design-time compile editor
  std::string RegistryKey;
  std::int32_t Token = kivtkNONE;         // the current token of the script being compiled
  std::unique_ptr<TKIV_Compiler> Reader;  // only while a compilation runs
  TCustomParseEvent OnCustomParse;
  const TTokenTable* CurrentTable = nullptr;
  std::int32_t ErrorLine = 0;
  std::int32_t ErrorColumn = 0;
  bool NoStateTables = true;
  bool InContainer = false;
  bool WasInContainer = false;
  bool AutoScriptUpdate = false;
  bool UseRegistry = false;
  std::int32_t ContainerToken = 0;
  std::int32_t ContainerEnd = 0;
  TByteSet SavedStates;
  std::unique_ptr<TCompressor> Compressor;
  bool UsesCustomParse = false;
  bool MatchCase = false;
  std::unique_ptr<TSyntaxKeywords> Keywords;
  TTokenTable DefaultTable;
  std::array<std::unique_ptr<TTokenTable>, 256> StateTables;
  TByteSet Anchor;
  TByteSet BoundStates;
  TByteSet StartStates;
  TByteSet TableStates;
  std::array<std::unique_ptr<THandlerRule>, 256> Handlers;
  std::array<std::unique_ptr<TTokenStateRec>, 256> TokenStates;
  std::array<TByteSet, 256> ContextStates;
  std::unique_ptr<TRTStack> StateStack;
  // Token values that do not count as the previous token for kivcoAfter / kivcoNotAfter (white
  // space, comments): %%Language "Transparent".
  TByteSet Transparent;
  // Some token value has a condition on the previous token: a pass that restarts finds it in the
  // stored values (kept up to date by the compiler and the stored-form reader).
  bool UsesPreviousValue() const { return usesPrevious_; }
  // Some table uses an extension of stored version 52.
  bool UsesExtensions() const;
  // Recomputes what UsesPreviousValue answers, after the records changed.
  void NoteExtensions();
  // Set by the host while the component is edited at design time: naming a script compiles it,
  // and custom parsing is off.
  bool Designing = false;

  // ---- Stored form (kiv_parser_persistence.cpp): the "Parser" property, a version word, the
  // size of the image and the image of the settings and every compiled table, compressed.
  // Highlighters that use none of the extensions of version 52 (conditions, captured delimiters,
  // transparent values) are written as version 51, byte for byte as before.
  static constexpr std::uint16_t kStoredVersion = 51;
  static constexpr std::uint16_t kExtendedStoredVersion = 52;
  // Stored forms older than this are not read; every later version is read with one layout.
  static constexpr std::uint16_t kOldestStoredVersion = 50;
  // Shows the notice about a stored form too old to read; null: the notice is not shown.
  TDialogs* Dialogs = nullptr;
  // Names the raw-data property "Parser" (always stored) with its reader and writer.
  void DefineProperties(TFiler& filer);
  // Writes the stored form at the stream's position. Errors are raised as Exception
  // "NAME: message"; the stream may then hold part of the form.
  void WriteParserData(TStream& stream);
  void EmitToStream(TStream& stream) { WriteParserData(stream); }
  // Replaces the compiled state by the stored one. Malformed input raises Exception
  // "NAME: message" (the compressor's own errors pass unchanged) and leaves the highlighter
  // reset; a form older than kOldestStoredVersion shows the notice and leaves it reset. The
  // attached editors are not told (UpdateEditors is the caller's business).
  void ReadParserData(TStream& stream);
  void SetFromStream(TStream& stream) { ReadParserData(stream); }
  // Copies another highlighter's compiled state through the stored form; a source of another
  // class raises EKiv "Cannot assign a %s to %s". Script, registry and event settings stay.
  void Assign(TCustomKivParser& source);
  // The stored form as a file of its own: written atomically (an old file survives a failure),
  // read as ReadParserData reads a stream (a file that cannot be opened raises its own error).
  void SaveParserToFile(const std::string& path);
  void LoadParserFromFile(const std::string& path);

  // ---- Styles strings, the registry and the options dialog (kiv_parser_styles.cpp).
  // The current style string of the settings (the form TStylesString writes).
  std::string StylesAsString() const;
  // Applies a style string of any form to the settings, remakes their fonts and updates the
  // editors. The string is read whole first: a malformed one raises (see TStylesString::Read)
  // and changes nothing. An unknown key ends the items without an error.
  void StylesFromString(const std::string& s);
  // Stores the style string ("Highlighting - " + LanguageName) and the key map
  // ("Key Assignments - " + LanguageName) under RegistryKey. Without RegistryKey, UseRegistry or a
  // registry store raises EKiv "Registry interface disabled in: NAME".
  void StylesToRegistry();
  // Loads both from RegistryKey (useOwnKey, which needs the registry enabled as above) or from
  // `key`. A missing key or value changes nothing. The style string and the key map are both
  // read before either is applied, so a bad one changes neither; any failure raises EKiv
  // "Invalid data in registry entry "KEY\Highlighting - NAME"".
  void StylesFromRegistry(bool useOwnKey, const std::string& key);
  // OnModifyProperties when assigned (answering false). Otherwise the options dialog that
  // PropertiesDialog makes is run with `pages`; when confirmed, the editors are updated and,
  // with the registry enabled, the styles stored. False without a dialog or when cancelled.
  bool ModifySelectedProperties(TKiv_PropEdPages pages);
  // Applies a theme to the settings by style name (see theme.hpp), remakes the fonts and
  // updates the editors.
  void ApplyTheme(const TTheme& theme);
  // The registry store the highlighter uses: Registry when set, else that of its editors' host
  // (EditorsRegistryStore); null when there is none.
  TRegistryStore* RegistryStore() const { return Registry != nullptr ? Registry : EditorsRegistryStore(); }
  TRegistryStore* Registry = nullptr;
  TPropertiesDialogFactory PropertiesDialog;

  // ---- Parsing primitives; every script error goes through Error.
  void Fetch();
  [[noreturn]] void Error(int id) const;
  // Raises a script error with a text of our own at the current position.
  [[noreturn]] void ErrorText(const std::string& text) const;
  void Accept(std::int32_t t, int id);
  void FetchAccept(std::int32_t t, int id);
  void Check(std::int32_t t, int id) const;
  void FetchCheck(std::int32_t t, int id);
  // Plain EKiv "Range error, value outwith %d .. %d" when v is outside lo..hi.
  static void CheckRange(std::int32_t v, std::int32_t lo, std::int32_t hi);
  void SkipComma();
  // `[ v, v ... ]` (the opening bracket optional, commas optional), each member 0..255.
  TByteSet ReadByteSet();
  // Numbers and parenthesised expressions joined by +, - and or, in 32-bit arithmetic, nested at
  // most kMaxExpressionDepth levels deep.
  std::int32_t Expression();
  static constexpr int kMaxExpressionDepth = 256;

 private:
  // The sections. Each skips its own head wherever it meets it, reads entries while the token
  // starts one, and returns on any other token.
  void CompileLanguageSection();
  void CompileWordsSection();
  void CompileKwTablesSection();
  void CompileHandlerSection();
  void CompileTokensSection();
  void CompileMapSection();
  void CompileEffectsSection();
  void CompileStatesSection();
  void CompileContainersSection();
  void CompileKeysSection();
  void CompileAutoReplaceSection();
  void CompileTemplatesSection();

  // ---- Readers shared by the sections.
  bool AtExpression() const { return Token == kivtkNUMBER || Token == kivtkLPAREN; }
  std::int32_t Primary();
  // A number or a parenthesised expression, for places where a following + or - belongs to the
  // entry and not to the value.
  std::int32_t PrimaryValue();
  std::int32_t ReadByteValue();
  // The current string literal, decoded or as written; then Fetch. "String value expected" when
  // the token is not a string.
  std::string ReadString(bool decoded);
  // A string destined for a short string: longer than 255 characters is refused.
  void CheckShortString(const std::string& s) const;
  // The literal as written must be exactly one character specifier; returns its group id. An
  // empty literal is the empty group when `allowEmpty`.
  std::uint16_t ReadSingleSpecifier(bool allowEmpty);
  std::uint16_t GroupIdOf(const TKiv_CharGroup& group);
  // `match ( n )` after the current "match" token.
  std::int32_t ReadMatchId();
  // A body element: match(n), a one-specifier literal, or a built-in id that `validId` accepts.
  void ReadBody(TRuleElement& body, bool (*validId)(std::int32_t));
  // An end element: match(n), a literal of up to four specifiers, or (when `allowBuiltIn`) a
  // built-in character handler id.
  void ReadEnd(TEndElement& end, bool allowBuiltIn);
  [[noreturn]] void BadHandlerId(std::int32_t id) const;
  // The token value's state record, created with ValidStates = `valid` when absent; otherwise
  // `valid` is added to its ValidStates.
  TTokenStateRec& TokenStateFor(Byte value, const TByteSet& valid);
  // The token value's state record, created valid in state 0 when absent.
  TTokenStateRec& StateRecordOf(Byte value);
  // `[ style, style ... ]`: bits 0..7; other numbers are ignored.
  Byte ReadFontStyles();
  // `( changes )` of %%States and %%Containers into the record.
  void ReadStateChanges(TTokenStateRec& rec);
  // An optional `[shift, ctrl, alt]` list: the modifier bits of a stroke.
  TStroke ReadModifiers();
  // A key: an expression or a one-character literal (its upper-case code), 0..255.
  std::int32_t ReadKey();
  void FillEmptyContextStates();

  // Levels of parentheses open in the expression being read, and the message for a value that
  // cannot be read there (0: "Expression expected").
  int expressionDepth_ = 0;
  int expressionError_ = 0;
  [[noreturn]] void ExpressionError() const;
  // Sections that replace a list clear it the first time they occur in a compilation.
  bool usesPrevious_ = false;
  bool keysCleared_ = false;
  bool autoReplaceCleared_ = false;
  bool templatesReset_ = false;
};

}  // namespace kiv

#pragma GCC visibility pop
