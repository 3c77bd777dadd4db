// The Boyer-Moore search of the editor's find and replace: the skip tables of a plain pattern
// (kept between searches and rebuilt only when the pattern changes) and the search itself, run
// straight over the text's character stream in either direction, optionally for whole words.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <string>

#include "text/ed_stream.hpp"
#include "text/word_tests.hpp"

namespace kiv {

struct TSkipTable {
  std::string UpperPattern;  // the pattern with a..z made A..Z
  std::string Pattern;       // as entered
  // Indexed by character code: forward shifts (from the pattern's last occurrence of the code),
  // backward shifts (from its first occurrence), and the same by upper-case code. Kept in a byte,
  // so a pattern longer than 255 only gets shorter shifts.
  std::array<Byte, 256> Forward{};
  std::array<Byte, 256> Backward{};
  std::array<Byte, 256> ForwardUpper{};
  std::array<Byte, 256> BackwardUpper{};
  bool Built = false;

  // Builds the four tables for `pattern`.
  void Build(const std::string& pattern);
  // Builds them unless they are for `pattern` already: compared in upper case for a search that
  // ignores case, as entered for one that does not.
  void Prepare(const std::string& pattern, bool matchCase);
};

// Finds `pattern` in the stream's text: forward, the first match starting at or after `start`
// that ends at or before `limit` (an index); backward, the last match ending at or before
// `start`. With `wholeWord` a match must not have a word character (or word-start character) of
// `words` just before or just after it. Returns the match's first index, the stream standing
// there, or limit + 1 when there is none. An empty pattern matches nothing.
CharIndex BMSearchStream(TEdStream& stream, CharIndex limit, const std::string& pattern, bool wholeWord,
                         bool matchCase, bool backward, CharIndex start, TSkipTable& table,
                         const TWordTests& words = {});

}  // namespace kiv

#pragma GCC visibility pop
