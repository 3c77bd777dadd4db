// The Boyer-Moore tables and search. The search reads the text only through the stream, moving
// it by a window's shift at a time, so a search over a long text copies nothing.
#include "editor/skip_table.hpp"

#include <algorithm>

#include "platform/char_case.hpp"

namespace kiv {

void TSkipTable::Build(const std::string& pattern) {
  Pattern = pattern;
  UpperPattern = UpperCase(pattern);
  const auto n = static_cast<std::int32_t>(pattern.size());
  const auto all = static_cast<Byte>(n & 0xFF);
  Forward.fill(all);
  Backward.fill(all);
  ForwardUpper.fill(all);
  BackwardUpper.fill(all);
  for (std::int32_t i = 0; i < n; ++i) {
    const auto c = static_cast<Byte>(pattern[static_cast<std::size_t>(i)]);
    const auto shift = static_cast<Byte>((n - 1 - i) & 0xFF);
    Forward[c] = shift;
    ForwardUpper[upper(c)] = shift;
  }
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const auto c = static_cast<Byte>(pattern[static_cast<std::size_t>(i)]);
    Backward[c] = static_cast<Byte>(i & 0xFF);
    BackwardUpper[upper(c)] = static_cast<Byte>(i & 0xFF);
  }
  Built = true;
}

void TSkipTable::Prepare(const std::string& pattern, bool matchCase) {
  const bool same = Built && (matchCase ? pattern == Pattern : UpperCase(pattern) == UpperPattern);
  if (!same) Build(pattern);
}

namespace {

struct TSearch {
  TEdStream& s;
  const Byte* pat;
  std::int32_t n;
  bool matchCase;
  const std::array<Byte, 256>& forward;
  const std::array<Byte, 256>& backward;

  Byte At() { return matchCase ? s.GetYYchar() : upper(s.GetYYchar()); }

  // The first match whose window starts at or after `from` and ends at or before `limit`; -1
  // when there is none. The window is compared from its last character leftwards; a mismatch
  // moves the stream on from where it stands by the larger of the character's shift and the
  // count of characters already matched plus one.
  CharIndex Forward(CharIndex from, CharIndex limit) {
    CharIndex end = std::max<CharIndex>(from, 0) + n - 1;
    for (;;) {
      if (end > limit) return -1;
      s.SetYYpos(end);
      if (s.Position != end) return -1;  // the text ends before the window does
      std::int32_t k = n;
      for (;;) {
        const Byte c = At();
        if (c == pat[k - 1]) {
          if (k == 1) return s.Position;
          --k;
          s.yyretard();
          continue;
        }
        end = s.Position + std::max<std::int32_t>(forward[c], n - k + 1);
        break;
      }
    }
  }

  // The last match that ends at or before `before`; -1 when there is none. The window is compared
  // from its first character rightwards; a mismatch at pattern index d moves the stream back
  // from where it stands by the larger of d + 1 and the character's shift.
  CharIndex Backward(CharIndex before) {
    if (before < n) return -1;
    CharIndex start = before - n;
    for (;;) {
      if (start < 0) return -1;
      s.SetYYpos(start);
      if (s.Position != start) return -1;
      std::int32_t d = 0;
      for (;;) {
        const Byte c = At();
        if (c == pat[d]) {
          if (++d == n) return start;
          s.yyadvance();
          continue;
        }
        start = s.Position - std::max<std::int32_t>(d + 1, backward[c]);
        break;
      }
    }
  }
};

bool IsWordByte(const TWordTests& words, Byte c) { return words.IsWordChar(c) || words.IsWordStart(c); }

}  // namespace

CharIndex BMSearchStream(TEdStream& stream, CharIndex limit, const std::string& pattern, bool wholeWord,
                         bool matchCase, bool backward, CharIndex start, TSkipTable& table,
                         const TWordTests& words) {
  const auto n = static_cast<std::int32_t>(pattern.size());
  if (n == 0 || stream.Line == nullptr) return limit + 1;
  table.Prepare(pattern, matchCase);
  TSearch search{stream,
                 reinterpret_cast<const Byte*>(matchCase ? table.Pattern.data() : table.UpperPattern.data()),
                 n,
                 matchCase,
                 matchCase ? table.Forward : table.ForwardUpper,
                 matchCase ? table.Backward : table.BackwardUpper};
  CharIndex from = start;
  for (;;) {
    const CharIndex m = backward ? search.Backward(from) : search.Forward(from, limit);
    if (m < 0) return limit + 1;
    bool accept = true;
    if (wholeWord) {
      if (m > 0) {
        stream.SetYYpos(m - 1);
        accept = !IsWordByte(words, stream.GetYYchar());
      }
      if (accept && m + n < stream.Size) {
        stream.SetYYpos(m + n);
        accept = !IsWordByte(words, stream.GetYYchar());
      }
    }
    if (accept) {
      stream.SetYYpos(m);
      return m;
    }
    // A rejected match may overlap a whole word just after (or before) it: go on one character
    // from it, not from its far end.
    from = backward ? m + n - 1 : m + 1;
  }
}

}  // namespace kiv
