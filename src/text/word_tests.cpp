// Word moves and the default word-break rule.
#include "text/word_tests.hpp"

#include <algorithm>

namespace kiv {
namespace {

// A caller that has already placed the stream at the caret (from a nearby line) keeps that
// placement; otherwise the stream is placed from the first line.
void PlaceAtCaret(TEdStream& s, CharIndex caret) {
  if (s.Line != nullptr && s.IsCurrent() && s.GetYYpos() == caret) return;
  s.PlaceAt(caret);
}

}  // namespace

CharIndex WordBefore(TEdStream& s, const TWordTests& t, CharIndex caret) {
  if (caret <= 0 || s.Store == nullptr || s.Store->Buffer == nullptr) return caret;
  PlaceAtCaret(s, caret);
  const auto neither = [&](Byte c) { return !t.IsWordChar(c) && !t.IsWordStart(c); };
  bool between = neither(s.GetYYchar());
  if (!between) {
    s.yyretard();
    between = neither(s.GetYYchar());
    if (!between) {
      while (s.GetYYpos() >= 1 && t.IsWordChar(s.GetYYchar())) s.yyretard();
      if (!t.IsWordStart(s.GetYYchar())) s.yyadvance();
      return std::min(s.GetYYpos(), caret);
    }
  }
  // Between words: back over what is not part of a word, then over the word before it.
  while (s.GetYYpos() > 0 && !t.IsWordChar(s.GetYYchar())) s.yyretard();
  if (neither(s.GetYYchar())) return s.GetYYpos();
  while (t.IsWordChar(s.GetYYchar()) && s.GetYYpos() > 0) s.yyretard();
  if (!t.IsWordStart(s.GetYYchar())) s.yyadvance();
  return std::min(s.GetYYpos(), caret);
}

CharIndex WordAfter(TEdStream& s, const TWordTests& t, CharIndex caret) {
  if (s.Store == nullptr || s.Store->Buffer == nullptr) return caret;
  PlaceAtCaret(s, caret);
  if (t.IsWordStart(s.GetYYchar())) s.yyadvance();
  while (!s.yyeof() && t.IsWordChar(s.GetYYchar())) s.yyadvance();
  while (!s.yyeof() && !t.IsWordChar(s.GetYYchar())) s.yyadvance();
  return s.GetYYpos();
}

std::int32_t DefaultWordBreak(const Byte* text, std::int32_t position, std::int32_t length,
                              std::int32_t code, bool utf8) {
  if (text == nullptr || length <= 0) return 0;
  position = std::clamp<std::int32_t>(position, 0, length);
  const auto delim = [&](std::int32_t p) {
    return p < length && (utf8 ? text[p] <= 32 : IsWordBreakDelimiter(text[p]));
  };
  switch (code) {
    case 0:
      if (delim(position)) {
        while (position < length && delim(position)) ++position;
        return position;
      }
      for (std::int32_t p = position - 1; p > 0; --p)
        if (delim(p)) return p + 1;
      return position;
    case 1:
      while (position < length && !delim(position)) ++position;
      while (position < length && delim(position)) ++position;
      return position;
    case 2: return delim(position) ? 1 : 0;
    default: return 0;
  }
}

}  // namespace kiv
