// The script reader: a one-pass lexer with a small preprocessor (#define, #ifdef, #ifndef, #else,
// #endif, #include, predefined macros) that hands the language script compiler one token at a time
// and raises every script error with the line and column reading has got to.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/kiv_script_words.hpp"
#include "language/str_data.hpp"
#include "language/word_store.hpp"
#include "platform/stream.hpp"
#include "platform/types.hpp"

namespace kiv {

enum TKIV_CompilerState : Byte { kivcsNOEXPAND = 0, kivcsCONDITIONAL = 1, kivcsSKIPPING = 2 };

// A set of TKIV_CompilerState in one byte: NOEXPAND is bit 0, CONDITIONAL bit 1, SKIPPING bit 2.
struct TKIV_CompilerStates {
  Byte Bits = 0;
  constexpr bool Contains(TKIV_CompilerState s) const { return (Bits & (1u << s)) != 0; }
  constexpr void Include(TKIV_CompilerState s) { Bits = static_cast<Byte>(Bits | (1u << s)); }
  constexpr void Exclude(TKIV_CompilerState s) { Bits = static_cast<Byte>(Bits & ~(1u << s)); }
  constexpr bool operator==(const TKIV_CompilerStates&) const = default;
};

// One active expansion: a macro's text or an included file's text.
struct TNestEntry {
  const TWordNode* Macro = nullptr;  // the macro being expanded; null for an included file
  std::string Name;                  // "-file-: " and the file name, for an included file
  std::unique_ptr<Byte[]> FileText;  // an included file's text (a macro's text stays in the store)
  const Byte* Buffer = nullptr;      // the text being read
  const Byte* End = nullptr;         // the NUL that ends Buffer
  const Byte* Return = nullptr;      // where reading resumes once Buffer is exhausted
  const Byte* ReturnEnd = nullptr;   // the end of the text reading resumes in
  std::int32_t ReturnLine = 0;       // the position to restore after an included file
  std::int32_t ReturnColumn = 0;
  std::int32_t DirectiveLine = 0;    // where the #include that opened the file stands
  std::int32_t DirectiveColumn = 0;
};

// Line ends: CR LF, LF and CR each count as one line end, in the script, in comments, in
// #define texts, #include names and literals (a line end kept inside a literal becomes one CR,
// the editor's own line end).
//
// Positions: LineNo and ColumnNo are zero-based and give the next character to be read in the
// file being read; every character read counts one column, the characters of a macro's text as
// well as those of its name. Inside an included file they count that file's own lines and
// columns, and the including file's position comes back when it has been read. An error met
// inside an included file names the file with its position there, and its line and column (the
// exception's, and MainPosition's) are those of the #include in the script itself, so that an
// editor of the script can go to it.
//
// A NUL byte anywhere but at the end of the script or of an included file is an error at its
// position (the unknown-character error for #$00). A UTF-8 byte-order mark at the start of the
// script or of an included file is skipped.
//
// A literal or comment ends at the latest with the text it starts in (a macro's text, an included
// file). An #else or #endif with no open conditional is an error reported at the directive's '#';
// a conditional still open at the end of the script is not reported.
class TKIV_Compiler {
 public:
  // Reads the rest of `source` as the script; `baseDir` is the directory `#include <...>` names
  // are relative to. Leading white space, comments and directives are consumed at once, so a
  // script error there is raised from here.
  TKIV_Compiler(TStream& source, const std::string& baseDir);
  virtual ~TKIV_Compiler();
  TKIV_Compiler(const TKIV_Compiler&) = delete;
  TKIV_Compiler& operator=(const TKIV_Compiler&) = delete;

  // The next token: a keyword token, kivtkNUMBER (NumberValue), kivtkSTRING (LiteralText,
  // GetStrLiteral) or kivtkEND, which is returned again on every further call. An identifier that
  // is neither a macro nor a keyword, and a character that starts no lexeme, raise errors.
  std::int32_t yylex();

  // The most recent string literal with its escape sequences decoded; a decoded NUL ends it.
  void GetStrLiteral(std::string& s);
  std::string GetStrLiteral();

  // Raises EKIV_COMP_ERROR "** ERROR near line %d, Column %d: %s" at the current position.
  // The compiler raises all of its own script errors through it. Inside an included file the
  // line and column are those of the script's #include and the text names the file and the
  // position in it.
  [[noreturn]] void RaiseError(const std::string& msg) const;
  // The zero-based position in the script itself: LineNo and ColumnNo, or while an included file
  // is read, the position of the script's #include that led to it.
  void MainPosition(std::int32_t& line, std::int32_t& column) const;

  // Stores a macro, replacing an earlier one of the same name; a macro whose text equals its
  // name (ignoring case) is not stored.
  void DefineMacro(const std::string& name, const std::string& text);

  std::int32_t LastToken = kivtkNONE;  // the token yylex returned last
  std::string LiteralText;             // the last literal as written (a line continuation removed)
  std::string IdentText;               // the last identifier that was neither macro nor keyword
  std::int32_t NumberValue = 0;        // the value of the last number token
  Byte BadChar = 0;                    // the last character that started no lexeme
  std::int32_t LineNo = 0;             // zero-based, see above
  std::int32_t ColumnNo = 0;           // zero-based, see above

 protected:
  const TWordStore& Macros() const { return MacroStore; }
  const TWordStore& Keywords() const { return KeywordStore; }
  TKIV_CompilerStates State() const { return ReaderState; }

 private:
  // The current character. At the end of a macro's text or an included file reading returns to
  // where the expansion started, so only the end of the script itself gives NUL; a NUL before the
  // end of its text raises.
  Byte CChar() {
    const Byte c = *ReadPos;
    return c != 0 ? c : AtNul();
  }
  Byte AtNul();
  // Raises the unknown-character error for a NUL at ReadPos unless it ends the current text.
  void CheckNul() const {
    if (ReadPos != TextEnd) RaiseNul();
  }
  [[noreturn]] void RaiseNul() const;
  void Advance() {
    ++ReadPos;
    ++ColumnNo;
  }
  void NewLine() {
    ++LineNo;
    ColumnNo = 0;
  }

  // Skips white space, line ends and comments, carries out directives and expands macros; stops
  // at the first character of a lexeme (or the end).
  void NextChar();
  void SkipBlockComment();
  void SkipLineComment();
  bool ExpandMacro();
  bool Directive();
  void DoDefine();
  void DoIfdef(bool ifndef);
  void DoElse(std::int32_t line, std::int32_t column);
  void DoEndif(std::int32_t line, std::int32_t column);
  // `line` and `column`: where the directive's '#' stands.
  void DoInclude(std::int32_t line, std::int32_t column);
  // Reads the name a directive needs (after white space, line ends and comments) with macros off;
  // raises `missing` when no name starts there.
  void ReadDirectiveName(std::string& name, int missing);
  void NestMacro(const TWordNode* macro, const Byte* name, std::size_t length);
  // `text` holds `size` bytes and a NUL; the directive that includes it stands at `directiveLine`,
  // `directiveColumn` of the file being read.
  void NestFile(const std::string& path, std::unique_ptr<Byte[]> text, std::size_t size,
                std::int32_t directiveLine, std::int32_t directiveColumn);

  std::int32_t NextLexeme();
  void ReadLiteral();

  TWordStore MacroStore;
  TWordStore KeywordStore;
  std::vector<TNestEntry> NestStack;           // back() is the innermost expansion
  std::vector<TKIV_CompilerStates> CondStack;  // back() is the innermost open conditional
  const Byte* ReadPos = nullptr;
  const Byte* TextEnd = nullptr;  // the NUL that ends the text ReadPos is in
  std::unique_ptr<Byte[]> ScriptText;
  TStream* Source = nullptr;  // not owned
  std::string BaseDir;
  std::string DefineName;
  std::string DefineValue;
  std::string DirectiveName;
  TKIV_CompilerStates ReaderState;
  TStrData* LiteralDecoded = nullptr;  // owned; freed by the destructor
  TStrData* LiteralRaw = nullptr;      // owned; freed by the destructor
};

}  // namespace kiv

#pragma GCC visibility pop
