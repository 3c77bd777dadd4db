// Walks between character indexes and stored lines. Lookups start from the nearest of three
// anchors: the first line, the store's cached reference line (normally the top visible line) and
// the last line looked up, so that walks near the view or along the text stay short.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "text/text_store.hpp"

namespace kiv {

// The editor's half of the reference point; the line itself is the store's TopLine.
struct TRefPoint {
  LineNumber TopLineNo = 0;
  CharIndex TopCharIndex = 0;
};

struct TLineInfo {
  TLine* Line = nullptr;    // null only for an empty text
  LineNumber LineNo = 0;    // one more than the last line's on the virtual line after a final CR
  CharIndex LineStart = 0;  // index of Line's first character
};

// Recomputes the store's TopLine when it is null: TopLineNo clamped to the text, the line reached,
// and TopCharIndex its start.
void FixRefPoint(TTextStore& store, TRefPoint& ref);
// The stored line holding the index. An index at or past the end stays on the last line (on the
// virtual line after it when the text ends with CR); a negative index counts as 0.
TLineInfo InfoFromIndex(TTextStore& store, TRefPoint& ref, CharIndex index);
TLine* LineFromIndex(TTextStore& store, TRefPoint& ref, CharIndex index, CharIndex& lineStart);
// Walks n lines from the first (stopping at the last): that line, its start and the steps done.
TLine* LineFromLineIndex(TTextStore& store, std::int32_t n, CharIndex& start, std::int32_t& count);
// The index's offset within its line, clamped to the line's Length; 0 on the virtual last line.
std::int32_t OffsetIntoLine(TTextStore& store, TRefPoint& ref, CharIndex index);
std::int32_t GetLongestLineLength(const TTextStore& store);

}  // namespace kiv

#pragma GCC visibility pop
