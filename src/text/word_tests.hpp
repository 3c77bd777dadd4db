// Word characters, word moves and the word-break rule used by wrapping. The editor may replace the
// character tests and the break rule with its own handlers.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>

#include "text/ed_stream.hpp"

namespace kiv {

using TCharTest = std::function<bool(Byte)>;
// Text, current position, length, code; returns the answer for the code.
using TKiv_WordBreakProc = std::function<std::int32_t(const Byte* text, std::int32_t position,
                                                      std::int32_t length, std::int32_t code)>;

// Default word characters: "'", "-", digits, letters and "_".
constexpr bool DefaultIsWordChar(Byte c) {
  return c == '\'' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 'a' && c <= 'z');
}
// Default word starts: letters and "_".
constexpr bool DefaultIsWordStart(Byte c) {
  return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}
// A delimiter for the word-break rule: a byte up to 32, or 160.
constexpr bool IsWordBreakDelimiter(Byte c) { return c <= 32 || c == 160; }

struct TWordTests {
  TCharTest CharIsInWord;    // null: DefaultIsWordChar
  TCharTest CharStartsWord;  // null: DefaultIsWordStart
  // UTF-8 text: every byte from 0x80 on belongs to words (a non-ASCII character is a letter), so
  // that no test parts a character's bytes; the tests decide for ASCII bytes.
  bool HighBytesInWords = false;
  bool IsWordChar(Byte c) const {
    if (HighBytesInWords && c >= 0x80) return true;
    return CharIsInWord ? CharIsInWord(c) : DefaultIsWordChar(c);
  }
  bool IsWordStart(Byte c) const {
    if (HighBytesInWords && c >= 0x80) return true;
    return CharStartsWord ? CharStartsWord(c) : DefaultIsWordStart(c);
  }
};

// Both moves read the stream from `caret`: a stream already placed there (UseBuffer) is used as
// it stands, any other is placed from the first line.
// Where the word before `caret` starts. Never after the caret; when no word lies before it, the
// start of the run of non-word characters before it (so a command that acts from the result to
// the caret always acts on what lies before the caret).
CharIndex WordBefore(TEdStream& stream, const TWordTests& tests, CharIndex caret);
// Where the next word after `caret` starts, or the end of the text.
CharIndex WordAfter(TEdStream& stream, const TWordTests& tests, CharIndex caret);
// The default word-break rule. Codes: 0 break position to the left, 1 start of the next word to
// the right, 2 whether the character at the position is a delimiter (1 or 0); others give 0. In
// UTF-8 text (`utf8`) byte 160 is part of a character, not a delimiter.
std::int32_t DefaultWordBreak(const Byte* text, std::int32_t position, std::int32_t length,
                              std::int32_t code, bool utf8 = false);

}  // namespace kiv

#pragma GCC visibility pop
