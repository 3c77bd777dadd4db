// The script reader's character level, directives, expansions, lexemes and literal decoding.
#include "language/kiv_compiler.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

// Texts of the reader's own that the string table has no entry for.
constexpr const char* kElseWithoutIf = "#else without matching #ifdef or #ifndef";
constexpr const char* kEndifWithoutIf = "#endif without matching #ifdef or #ifndef";
// RaiseError and NestFile strip this prefix by its length to get the path back from an entry's
// Name, so a Name that did not begin with it would be cut in the wrong place.
constexpr const char* kFileNestPrefix = "-file-: ";
constexpr Byte kNBSP = 160;

constexpr bool IsLetter(Byte c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(Byte c) { return c >= '0' && c <= '9'; }
constexpr bool IsNameStart(Byte c) { return IsLetter(c) || c == '_'; }
constexpr bool IsLineEnd(Byte c) { return c == kCR || c == kLF; }

// The -1 for a character that is no hex digit is what ends the digit loop of the \x escape in
// GetStrLiteral.
int HexValue(Byte c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rest of the stream as one NUL-terminated block of `size` bytes and the NUL.
std::unique_ptr<Byte[]> ReadRest(TStream& stream, std::size_t& size) {
  // Only what lies after the current position is read. A position beyond the end counts as nothing
  // left, which still gives a block holding just the NUL.
  std::int64_t remaining = stream.Size() - stream.Position();
  if (remaining < 0) remaining = 0;
  auto text = std::make_unique<Byte[]>(static_cast<std::size_t>(remaining) + 1);
  std::int64_t done = 0;
  while (done < remaining) {
    // ReadBuffer is given a 32-bit count, so a larger text is read in pieces of at most 1 GiB.
    const std::int64_t chunk = std::min<std::int64_t>(remaining - done, std::int64_t{1} << 30);
    stream.ReadBuffer(text.get() + done, static_cast<std::int32_t>(chunk));
    done += chunk;
  }
  text[static_cast<std::size_t>(remaining)] = 0;
  size = static_cast<std::size_t>(remaining);
  return text;
}

// Where the text of a script or an included file starts: after a UTF-8 byte-order mark.
const Byte* TextStart(const Byte* text, std::size_t size) {
  return size >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF ? text + 3 : text;
}

enum class DirectiveKind { None, Define, Ifdef, Ifndef, Else, Endif, Include };

// Directive names are compared exactly: "#Define" is no directive.
DirectiveKind DirectiveOf(const Byte* name, std::size_t length) {
  // The lengths are compared before the bytes, so a name that merely begins like a directive does
  // not match: "ifdefs" is not "ifdef".
  struct Known {
    std::string_view Name;
    DirectiveKind Kind;
  };
  static constexpr Known kKnown[] = {{"define", DirectiveKind::Define}, {"ifdef", DirectiveKind::Ifdef},
                                     {"ifndef", DirectiveKind::Ifndef}, {"else", DirectiveKind::Else},
                                     {"endif", DirectiveKind::Endif},   {"include", DirectiveKind::Include}};
  for (const Known& k : kKnown)
    if (k.Name.size() == length && std::memcmp(k.Name.data(), name, length) == 0) return k.Kind;
  return DirectiveKind::None;
}

}  // namespace

TKIV_Compiler::TKIV_Compiler(TStream& source, const std::string& baseDir)
    : Source(&source), BaseDir(baseDir) {
  std::size_t size = 0;
  ScriptText = ReadRest(source, size);
  ReadPos = TextStart(ScriptText.get(), size);
  TextEnd = ScriptText.get() + size;
  // Both stores are filled before the NextChar below, because that call already carries out
  // leading directives and expands macros. A leading #ifdef must be able to see the predefined
  // names.
  for (const TKivMacro& m : PredefinedMacros()) MacroStore.AddText(m.Name, m.Text);
  for (const TKivKeyword& k : ScriptKeywords()) KeywordStore.AddValue(k.Word, k.Token);
  NestStack.reserve(16);
  NextChar();
}

TKIV_Compiler::~TKIV_Compiler() {
  TKiv_DisposeStrData(LiteralDecoded);
  TKiv_DisposeStrData(LiteralRaw);
}

void TKIV_Compiler::MainPosition(std::int32_t& line, std::int32_t& column) const {
  line = LineNo;
  column = ColumnNo;
  // The first file entry from the bottom of the stack is the outermost include. When only macros
  // are active, no entry qualifies and LineNo and ColumnNo already belong to the script.
  for (const TNestEntry& e : NestStack)
    if (e.Macro == nullptr) {
      line = e.DirectiveLine;
      column = e.DirectiveColumn;
      return;
    }
}

void TKIV_Compiler::RaiseError(const std::string& msg) const {
  std::int32_t line = 0;
  std::int32_t column = 0;
  MainPosition(line, column);
  std::string text = msg;
  // The innermost included file names where the error is.
  for (auto e = NestStack.rbegin(); e != NestStack.rend(); ++e)
    if (e->Macro == nullptr) {
      text = Format("in #include file %s near line %d, Column %d: %s",
                    e->Name.substr(std::strlen(kFileNestPrefix)).c_str(), LineNo + 1, ColumnNo + 1, msg.c_str());
      break;
    }
  throw EKIV_COMP_ERROR(Format("** ERROR near line %d, Column %d: %s", line + 1, column + 1, text.c_str()),
                        line + 1, column + 1);
}

void TKIV_Compiler::RaiseNul() const { RaiseError(Format(LoadStr(SUnknownCharacter), 0u)); }

void TKIV_Compiler::DefineMacro(const std::string& name, const std::string& text) {
  // A macro that expands to its own name would meet itself while still nested and raise the
  // recursion error in NestMacro. Returning here also leaves an earlier definition of the name in
  // force.
  if (SameText(name, text)) return;
  MacroStore.AddText(name, text);
}

// ---- Expansions -------------------------------------------------------------------------------

Byte TKIV_Compiler::AtNul() {
  // Unwinds finished expansions until a text with something left to read is on top. Several can
  // end at the same place, as when a macro's name is the last word of another macro's text.
  for (;;) {
    CheckNul();
    if (NestStack.empty()) return 0;
    TNestEntry& e = NestStack.back();
    ReadPos = e.Return;
    TextEnd = e.ReturnEnd;
    // Only file entries save a position. A macro entry holds zeros there, and restoring them would
    // send the position back to the start, whereas columns simply run on through a macro's text.
    if (e.Macro == nullptr) {
      LineNo = e.ReturnLine;
      ColumnNo = e.ReturnColumn;
    }
    NestStack.pop_back();
    if (*ReadPos != 0) return *ReadPos;
  }
}

// The caller must already have moved ReadPos past the macro's name, since ReadPos becomes the
// place to resume; otherwise the name would be expanded again on return.
void TKIV_Compiler::NestMacro(const TWordNode* macro, const Byte* name, std::size_t length) {
  // An entry stays on the stack until CChar meets the end of its text, so a macro found here is
  // still being read. With A defined as B and B as A, reading A nests B and then raises at the
  // inner A. Using A twice in a row is fine, because the first expansion is popped before the
  // second name is looked up.
  for (const TNestEntry& e : NestStack)
    if (e.Macro == macro)
      RaiseError(Format(LoadStr(SRecursiveMacro),
                        LowerCase(std::string(reinterpret_cast<const char*>(name), length)).c_str()));
  TNestEntry& e = NestStack.emplace_back();
  e.Macro = macro;
  // A macro without text reads as an empty string, so ReadPos is never null and the next CChar
  // pops the entry at once.
  e.Buffer =
      macro->Text ? reinterpret_cast<const Byte*>(macro->Text.get()) : reinterpret_cast<const Byte*>("");
  e.End = e.Buffer + std::strlen(reinterpret_cast<const char*>(e.Buffer));
  e.Return = ReadPos;
  e.ReturnEnd = TextEnd;
  ReadPos = e.Buffer;
  TextEnd = e.End;
}

void TKIV_Compiler::NestFile(const std::string& path, std::unique_ptr<Byte[]> text, std::size_t size,
                             std::int32_t directiveLine, std::int32_t directiveColumn) {
  // Files are told apart by identity, not by spelling, so that "a.inc", "./a.inc" and a link to
  // it are one file and a file that includes itself is always caught.
  const std::string name = kFileNestPrefix + path;
  for (const TNestEntry& e : NestStack)
    if (e.Macro == nullptr && (e.Name == name || SameFile(e.Name.substr(std::strlen(kFileNestPrefix)), path)))
      RaiseError(Format(LoadStr(SRecursiveMacro), LowerCase(name).c_str()));
  // The position in the script itself: the #include there, or the one the including file came
  // from.
  std::int32_t mainLine = directiveLine;
  // The search for the outermost file must come before the new entry is pushed. With no file open
  // yet, the loop would otherwise find the new entry itself and take its zero position.
  std::int32_t mainColumn = directiveColumn;
  for (const TNestEntry& outer : NestStack)
    if (outer.Macro == nullptr) {
      mainLine = outer.DirectiveLine;
      mainColumn = outer.DirectiveColumn;
      break;
    }
  TNestEntry& e = NestStack.emplace_back();
  e.Name = name;
  // Buffer, End and ReadPos point into this heap block and not into the entry, so they stay valid
  // when NestStack grows and moves its entries.
  e.FileText = std::move(text);
  e.Buffer = TextStart(e.FileText.get(), size);
  e.End = e.FileText.get() + size;
  e.Return = ReadPos;
  e.ReturnEnd = TextEnd;
  e.ReturnLine = LineNo;
  e.ReturnColumn = ColumnNo;
  e.DirectiveLine = mainLine;
  e.DirectiveColumn = mainColumn;
  ReadPos = e.Buffer;
  TextEnd = e.End;
  LineNo = 0;
  ColumnNo = 0;
}

// ---- Character level --------------------------------------------------------------------------

void TKIV_Compiler::NextChar() {
  // Each pass consumes one blank, line end, comment, directive or macro name and looks again,
  // since any of them may be followed by another. On return the character that starts the lexeme
  // has not been consumed.
  for (;;) {
    const Byte c = CChar();
    switch (c) {
      case ' ':
      case kTAB:
      case kNBSP: Advance(); break;
      case kLF:
        ++ReadPos;
        NewLine();
        break;
      case kCR:
        ++ReadPos;
        if (*ReadPos == kLF) ++ReadPos;
        NewLine();
        break;
      case '/':
        // Looking one character ahead stays inside the block because every text ends in a NUL. It
        // also means that a '/' ending a macro's text cannot open a comment with a '*' that
        // follows the macro's name.
        if (ReadPos[1] == '*')
          SkipBlockComment();
        else if (ReadPos[1] == '/')
          SkipLineComment();
        else
          return;
        break;
      case '#':
        // Directives are still carried out while skipping, as this is how the #else or #endif that
        // ends the skipped branch is noticed. Only NOEXPAND, set while a directive reads its own
        // operand, turns them off.
        if (ReaderState.Contains(kivcsNOEXPAND) || !Directive()) return;
        break;
      default:
        if (!IsNameStart(c) || ReaderState.Contains(kivcsNOEXPAND) || ReaderState.Contains(kivcsSKIPPING) ||
            !ExpandMacro())
          return;
        break;
    }
  }
}

void TKIV_Compiler::SkipBlockComment() {
  Advance();  // the '/'; the '*' that opens the comment may also close it: "/*/" is a comment
  for (;;) {
    const Byte c = *ReadPos;
    // ReadPos is left on the NUL, so the next CChar returns to the outer text and reading goes on
    // there outside the comment.
    if (c == 0) {
      CheckNul();
      return;
    }
    if (c == '*') {
      do Advance();
      while (*ReadPos == '*');
      if (*ReadPos == '/') {
        Advance();
        return;
      }
    } else if (c == kCR) {
      ++ReadPos;
      if (*ReadPos == kLF) ++ReadPos;
      NewLine();
    } else if (c == kLF) {
      ++ReadPos;
      NewLine();
    } else {
      Advance();
    }
  }
}

void TKIV_Compiler::SkipLineComment() {
  // Stops in front of the line end, which NextChar then consumes and counts.
  for (Byte c = *ReadPos; c != 0 && !IsLineEnd(c); c = *ReadPos) Advance();
}

bool TKIV_Compiler::ExpandMacro() {
  const Byte* end = ReadPos;
  while (IsWordChar(*end)) ++end;
  // The whole word is looked up, so a macro is not found inside a longer name. On failure nothing
  // has moved, and NextLexeme can read the word as a keyword or an identifier.
  const auto length = static_cast<std::size_t>(end - ReadPos);
  const TWordNode* macro = MacroStore.FindWord(ReadPos, length);
  if (macro == nullptr) return false;
  const Byte* name = ReadPos;
  ReadPos = end;
  ColumnNo += static_cast<std::int32_t>(length);
  NestMacro(macro, name, length);
  return true;
}

// ---- Directives -------------------------------------------------------------------------------

bool TKIV_Compiler::Directive() {
  const Byte* end = ReadPos + 1;
  while (IsLetter(*end)) ++end;
  const auto length = static_cast<std::size_t>(end - ReadPos - 1);
  const DirectiveKind kind = DirectiveOf(ReadPos + 1, length);
  // ReadPos still stands on the '#', so NextLexeme gets it as an ordinary character.
  if (kind == DirectiveKind::None) return false;
  // Kept because reading moves on past the name, while errors and the include position must refer
  // to the '#'.
  const std::int32_t line = LineNo;
  const std::int32_t column = ColumnNo;
  DirectiveName.assign(reinterpret_cast<const char*>(ReadPos + 1), length);
  ColumnNo += static_cast<std::int32_t>(length + 1);
  ReadPos = end;
  switch (kind) {
    case DirectiveKind::Define: DoDefine(); break;
    case DirectiveKind::Ifdef: DoIfdef(false); break;
    case DirectiveKind::Ifndef: DoIfdef(true); break;
    case DirectiveKind::Else: DoElse(line, column); break;
    case DirectiveKind::Endif: DoEndif(line, column); break;
    case DirectiveKind::Include: DoInclude(line, column); break;
    case DirectiveKind::None: break;
  }
  return true;
}

void TKIV_Compiler::ReadDirectiveName(std::string& name, int missing) {
  // Without this, a name that is already defined would be replaced by its text before it could be
  // read, and #ifdef or a redefinition would see the wrong word.
  ReaderState.Include(kivcsNOEXPAND);
  NextChar();
  if (!IsNameStart(CChar())) RaiseError(LoadStr(missing));
  const Byte* start = ReadPos;
  while (IsWordChar(*ReadPos)) Advance();
  name.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(ReadPos - start));
  ReaderState.Exclude(kivcsNOEXPAND);
}

void TKIV_Compiler::DoDefine() {
  ReadDirectiveName(DefineName, SMacroNameExpected);
  while (*ReadPos == ' ' || *ReadPos == kTAB || *ReadPos == kNBSP) Advance();
  const Byte* start = ReadPos;
  // The value is taken raw up to the line end, comments included. In "#define A 1 // x" the value
  // is "1 // x"; the comment is skipped when A is expanded and ends with the macro's text.
  for (Byte c = *ReadPos; c != 0 && !IsLineEnd(c); c = *ReadPos) Advance();
  const Byte* end = ReadPos;
  while (end > start && (end[-1] <= ' ' || end[-1] == 127 || end[-1] == kNBSP)) --end;
  DefineValue.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
  // A definition inside a branch that is being skipped is read but takes no effect.
  if (!ReaderState.Contains(kivcsSKIPPING)) DefineMacro(DefineName, DefineValue);
}

void TKIV_Compiler::DoIfdef(bool ifndef) {
  // Pushed even inside a skipped branch, so that each #endif pops the entry of its own
  // conditional. The condition itself is not evaluated there; its name is passed over like other
  // skipped text.
  CondStack.push_back(ReaderState);
  if (ReaderState.Contains(kivcsSKIPPING)) return;
  std::string name;
  ReadDirectiveName(name, SMacroNameAfterIfdef);
  // Skips when the test fails: for #ifdef (ifndef false) when the name is not defined, for #ifndef
  // (ifndef true) when it is.
  if (MacroStore.IsDefined(name) == ifndef) ReaderState.Include(kivcsSKIPPING);
}

void TKIV_Compiler::DoElse(std::int32_t line, std::int32_t column) {
  if (CondStack.empty()) {
    LineNo = line;
    ColumnNo = column;
    RaiseError(kElseWithoutIf);
  }
  // The saved state is that of the surrounding text. If that was being skipped already, neither
  // branch may become active.
  if (CondStack.back().Contains(kivcsSKIPPING)) return;
  if (ReaderState.Contains(kivcsSKIPPING))
    ReaderState.Exclude(kivcsSKIPPING);
  else
    ReaderState.Include(kivcsSKIPPING);
}

void TKIV_Compiler::DoEndif(std::int32_t line, std::int32_t column) {
  if (CondStack.empty()) {
    LineNo = line;
    ColumnNo = column;
    RaiseError(kEndifWithoutIf);
  }
  // Restoring the saved state, instead of just clearing SKIPPING, keeps an inner #endif from
  // waking up an outer branch that is still skipped.
  ReaderState = CondStack.back();
  CondStack.pop_back();
}

void TKIV_Compiler::DoInclude(std::int32_t line, std::int32_t column) {
  if (ReaderState.Contains(kivcsSKIPPING)) return;
  // Macros are off while the opening delimiter is looked for, so a word standing there is reported
  // as an error instead of being expanded.
  ReaderState.Include(kivcsNOEXPAND);
  NextChar();
  const Byte open = CChar();
  if (open != '"' && open != '<') RaiseError(LoadStr(SIncludeNotEnclosed));
  const char close = open == '"' ? '"' : '>';
  Advance();
  const Byte* start = ReadPos;
  for (Byte c = *ReadPos; c != static_cast<Byte>(close); c = *ReadPos) {
    // A NUL inside the text raises the unknown-character error here; one that ends the text falls
    // through to the missing-terminator error.
    if (c == 0) CheckNul();
    if (c == 0 || IsLineEnd(c))
      RaiseError(Format(LoadStr(SIncludeMissingTerminator), std::string(1, close).c_str()));
    Advance();
  }
  std::string path(reinterpret_cast<const char*>(start), static_cast<std::size_t>(ReadPos - start));
  // The closing delimiter is consumed before NestFile saves ReadPos, so reading resumes right
  // after it.
  Advance();
  // Names written with '\' (scripts from elsewhere) load here too.
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  // Only the <...> form is joined to BaseDir; a quoted path is used as written. With BaseDir "/a",
  // the name <b\c.inc> opens "/a/b/c.inc".
  if (open == '<' && !BaseDir.empty()) {
    const char last = BaseDir.back();
    path = BaseDir + ((last == '/' || last == '\\') ? "" : "/") + path;
  }
  std::unique_ptr<Byte[]> text;
  std::size_t size = 0;
  // A file that does not exist and one that fails while being read both leave `text` null and
  // share one error. An empty file still gives a one-byte block, so it is not mistaken for a
  // failure.
  try {
    if (FileExists(path)) {
      TFileStream file(path, fmOpenRead);
      text = ReadRest(file, size);
    }
  } catch (const EStreamError&) {
    text.reset();
  }
  if (!text)
    RaiseError(Format(LoadStr(SIncludeOpenFailed), std::string(1, ToChar(open)).c_str(), path.c_str(),
                      std::string(1, close).c_str()));
  // Cleared before the file is nested, because the included text must have its own macros and
  // directives processed.
  ReaderState.Exclude(kivcsNOEXPAND);
  NestFile(path, std::move(text), size, line, column);
}

// ---- Lexemes ----------------------------------------------------------------------------------

std::int32_t TKIV_Compiler::NextLexeme() {
  NextChar();
  const Byte c = CChar();
  // CChar gives NUL only once all expansions are finished, and ReadPos stays there, so further
  // calls return the end token again.
  if (c == 0) return kivtkEND;
  const Byte* end = ReadPos;
  // Keywords are tried before anything else, in skipped text too. `end` comes back behind the
  // matched word, and a negative result means no match.
  const std::int32_t keyword = KeywordStore.MatchLongest(end);
  if (keyword >= 0) {
    ColumnNo += static_cast<std::int32_t>(end - ReadPos);
    ReadPos = end;
    return keyword;
  }
  if (ReaderState.Contains(kivcsSKIPPING)) {
    // Inside a skipped branch only keywords are whole lexemes; a quote starts no literal, so a
    // directive between quotes there still counts.
    Advance();
    return kivtkNONE;
  }
  if (c == '\'') {
    ReadLiteral();
    return kivtkSTRING;
  }
  if (IsDigit(c)) {
    std::uint32_t value = 0;  // wraps like 32-bit arithmetic; no overflow check
    // The loop reads *ReadPos and not CChar, so a number stops at the end of a macro's text and
    // does not run on into digits that follow the expansion. The same holds for identifiers below.
    for (Byte d = *ReadPos; IsDigit(d); d = *ReadPos) {
      value = value * 10u + static_cast<std::uint32_t>(d - '0');
      Advance();
    }
    // 4294967297 wraps to 1, and 2147483648 comes out as -2147483648.
    NumberValue = static_cast<std::int32_t>(value);
    return kivtkNUMBER;
  }
  if (IsNameStart(c)) {
    const Byte* start = ReadPos;
    while (IsWordChar(*ReadPos)) Advance();
    IdentText.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(ReadPos - start));
    return kivtkIDENTIFIER;
  }
  BadChar = c;
  Advance();
  return kivtkUNKNOWN;
}

void TKIV_Compiler::ReadLiteral() {
  // Works on local copies of the position: the literal buffer is plain char memory, which would
  // otherwise make the compiler reload the reader's fields after every stored character.
  const Byte* p = ReadPos + 1;  // past the opening quote
  std::int32_t line = LineNo;
  std::int32_t column = ColumnNo + 1;
  constexpr std::int32_t step = 1;
  // Expects `p` on the line end character `c` and takes a CR LF pair as one.
  const auto lineEnd = [&](Byte c) {
    ++p;
    if (c == kCR && *p == kLF) ++p;
    ++line;
    column = 0;
  };
  TKiv_SetStrLength(LiteralRaw, 0);
  for (;;) {
    const Byte c = *p;
    // A NUL that is not the end of the text is an error in the middle of the literal, so the local
    // position is written back first for the message to point at it.
    if (c == 0) {
      if (p != TextEnd) {
        ReadPos = p;
        LineNo = line;
        ColumnNo = column;
        RaiseNul();
      }
      break;  // an unterminated literal ends with its text
    }
    if (c == '\'') {
      ++p;
      column += step;
      break;
    }
    if (c == '\\') {
      const Byte next = p[1];
      if (IsLineEnd(next)) {
        // Continuation: drop the backslash, the line end and the blanks (and further line ends)
        // that follow, and one backslash that opens the continued text.
        ++p;
        for (Byte b = *p;; b = *p) {
          if (IsLineEnd(b)) {
            lineEnd(b);
          } else if ((b >= 1 && b <= ' ') || b == kNBSP) {
            ++p;
            column += step;
          } else {
            break;
          }
        }
        // That backslash protects leading blanks of the continued line. If "ab\" is followed by a
        // line holding three blanks, a backslash, two blanks and "cd", the result is "ab", two
        // blanks and "cd". A continued line that begins with an escape therefore needs its
        // backslash doubled.
        if (*p == '\\') {
          ++p;
          column += step;
        }
        continue;
      }
      // Escapes are kept undecoded, as the pair of backslash and character. Taking both at once
      // keeps an escaped quote from ending the literal, and GetStrLiteral decodes the pair later.
      TKiv_AppendStrChar(LiteralRaw, c);
      ++p;
      column += step;
      // The NUL is not consumed; the top of the loop decides whether it ends the literal or is an
      // error.
      if (next == 0) continue;  // the end of the text, or a NUL in it
      TKiv_AppendStrChar(LiteralRaw, next);
      ++p;
      column += step;
      continue;
    }
    if (IsLineEnd(c)) {
      lineEnd(c);
      TKiv_AppendStrChar(LiteralRaw, kCR);
      continue;
    }
    TKiv_AppendStrChar(LiteralRaw, c);
    ++p;
    column += step;
  }
  ReadPos = p;
  LineNo = line;
  ColumnNo = column;
  const std::int32_t length = TKiv_StrLen(LiteralRaw);
  if (length == 0)
    LiteralText.clear();
  else
    LiteralText.assign(LiteralRaw->Buffer, static_cast<std::size_t>(length));
}

std::string TKIV_Compiler::GetStrLiteral() {
  TKiv_SetStrLength(LiteralDecoded, 0);
  const std::int32_t n = TKiv_StrLen(LiteralRaw);
  const auto* s = n > 0 ? reinterpret_cast<const Byte*>(LiteralRaw->Buffer) : nullptr;
  std::int32_t i = 0;
  while (i < n) {
    Byte c = s[i++];
    if (c == '\\') {
      if (i >= n) break;  // a backslash at the very end gives nothing
      const Byte d = s[i++];
      switch (d) {
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
          // Any number of octal digits is taken and only the low eight bits are kept. "\101" gives
          // 65, while "\1011" goes on to 65 * 8 + 1 = 521, which leaves 9. Masking at each step
          // keeps `v` from overflowing.
          unsigned v = d - '0';
          while (i < n && s[i] >= '0' && s[i] <= '7') v = (v * 8 + (s[i++] - '0')) & 0xFFu;
          c = static_cast<Byte>(v);
          break;
        }
        case 'b':
        case 'B': c = 8; break;
        case 'e':
        case 'E': c = 27; break;
        case 'n':
        case 'N': c = kCR; break;  // the editor's line end
        case 'r':
        case 'R': c = kLF; break;
        case 's':
        case 'S': c = ' '; break;
        case 't':
        case 'T': c = kTAB; break;
        case 'x':
        case 'X': {
          // Takes all hex digits that follow, so "\x41" and "\x141" both give 65. With no digit at
          // all the result is 0, which ends the returned value.
          unsigned v = 0;
          while (i < n && HexValue(s[i]) >= 0) v = (v * 16 + static_cast<unsigned>(HexValue(s[i++]))) & 0xFFu;
          c = static_cast<Byte>(v);
          break;
        }
        // Any other character stands for itself, which is how an escaped quote or backslash loses
        // its leading backslash.
        default: c = d; break;
      }
    }
    TKiv_AppendStrChar(LiteralDecoded, c);
  }
  // Read as a NUL-terminated string: a decoded byte 0 ends the value.
  return TKiv_StrLen(LiteralDecoded) > 0 ? std::string(LiteralDecoded->Buffer) : std::string();
}

void TKIV_Compiler::GetStrLiteral(std::string& s) { s = GetStrLiteral(); }

// ---- Tokens -----------------------------------------------------------------------------------

std::int32_t TKIV_Compiler::yylex() {
  std::int32_t token;
  // The state is tested after the lexeme is read because NextLexeme may itself pass a directive.
  // After an #endif the first live token is returned at once, and after an #else that starts
  // skipping the token just read is dropped. The end token leaves the loop even if a conditional
  // is still open.
  do {
    token = NextLexeme();
    LastToken = token;
    if (token == kivtkIDENTIFIER)
      RaiseError(std::string(LoadStr(SIdentifier)) + " \"" + IdentText + "\" " + LoadStr(SUnknown));
    // The lexeme has been consumed by now, so the reported column is the one after it: an unknown
    // character at column 0 is reported at Column 2.
    if (token == kivtkUNKNOWN) RaiseError(Format(LoadStr(SUnknownCharacter), static_cast<unsigned>(BadChar)));
  } while (ReaderState.Contains(kivcsSKIPPING) && token != kivtkEND);
  return token;
}

}  // namespace kiv
