// Index walks.
#include "text/index_walks.hpp"

#include <algorithm>
#include <cstdlib>

namespace kiv {
namespace {

// Walks from an anchor line to the line holding `index`.
TLineInfo WalkFrom(TLine* line, LineNumber no, CharIndex start, CharIndex index) {
  while (index < start && line->Prev != nullptr) {
    line = line->Prev;
    --no;
    start -= line->Length;
  }
  // An index equal to the end of a line belongs to the next one: with lengths 5 and 3, index 5
  // moves on to the second line at start 5. On the last line the walk stops even if the index lies
  // beyond it.
  while (index - start >= line->Length && line->Next != nullptr) {
    start += line->Length;
    line = line->Next;
    ++no;
  }
  return TLineInfo{line, no, start};
}

constexpr LineNumber kCheckpointEvery = 256;
// A lookup farther than this from every anchor uses the checkpoints.
constexpr std::int64_t kFarLookup = 1 << 16;

void BuildCheckpoints(TTextStore& store) {
  store.Checkpoints.clear();
  LineNumber no = 0;
  CharIndex start = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next, ++no) {
    if (no % kCheckpointEvery == 0) store.Checkpoints.push_back({l, no, start, store.Generation});
    start += l->Length;
  }
  store.CheckpointGeneration = store.Generation;
}

}  // namespace

// While TopLine is set, `ref` is taken as it stands, so its number and start must describe that
// very line; InfoFromIndex walks from them unchecked.
void FixRefPoint(TTextStore& store, TRefPoint& ref) {
  if (store.TopLine != nullptr) return;
  if (store.Buffer == nullptr) {
    ref.TopLineNo = 0;
    ref.TopCharIndex = 0;
    return;
  }
  // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
  // bounds.
  const LineNumber want = std::clamp<LineNumber>(ref.TopLineNo, 0, std::max(0, store.NumLines - 1));
  TLine* line = store.Buffer;
  CharIndex start = 0;
  LineNumber walked = 0;
  while (walked < want && line->Next != nullptr) {
    start += line->Length;
    line = line->Next;
    ++walked;
  }
  store.TopLine = line;
  ref.TopLineNo = walked;
  ref.TopCharIndex = start;
}

TLineInfo InfoFromIndex(TTextStore& store, TRefPoint& ref, CharIndex index) {
  if (store.Buffer == nullptr) return {};
  FixRefPoint(store, ref);
  if (index < 0) index = 0;
  // Choose the nearest anchor: the first line, the reference line, or the last lookup.
  TLine* line = store.Buffer;
  LineNumber no = 0;
  CharIndex start = 0;
  // Distances are in characters, and the first line starts at 0, so its distance is the index
  // itself. For index 1000, a top line starting at 900 lowers this to 100, and a last lookup
  // starting at 1010 lowers it to 10 and wins; the walk then goes backwards.
  std::int64_t best = index;
  const auto consider = [&](TLine* l, LineNumber n, CharIndex s) {
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(index) - s);
    if (l != nullptr && d < best) {
      best = d;
      line = l;
      no = n;
      start = s;
    }
  };
  consider(store.TopLine, ref.TopLineNo, ref.TopCharIndex);
  const TLookupCache& c = store.LastLookup;
  // The generation is compared first because a cached line pointer may no longer be valid once the
  // lines have changed.
  if (c.Generation == store.Generation) consider(c.Line, c.LineNo, c.LineStart);
  if (best > kFarLookup) {
    if (store.CheckpointGeneration != store.Generation) BuildCheckpoints(store);
    const auto& cp = store.Checkpoints;
    // This finds the first checkpoint starting after the index; one step back gives the last at or
    // before it, at most 255 lines from the target.
    auto it = std::upper_bound(cp.begin(), cp.end(), index,
                               [](CharIndex i, const TLookupCache& e) { return i < e.LineStart; });
    if (it != cp.begin()) {
      --it;
      consider(it->Line, it->LineNo, it->LineStart);
    }
  }
  TLineInfo info = WalkFrom(line, no, start, index);
  // Cached before LineNo is raised below, so that the number kept belongs to the stored line and
  // later walks from it count correctly.
  store.LastLookup = {info.Line, info.LineNo, info.LineStart, store.Generation};
  // The position just after a final CR belongs to the virtual empty line after the last one.
  if (info.Line->Next == nullptr && index - info.LineStart >= info.Line->Length && info.Line->EndsWithCR())
    ++info.LineNo;
  return info;
}

TLine* LineFromIndex(TTextStore& store, TRefPoint& ref, CharIndex index, CharIndex& lineStart) {
  const TLineInfo info = InfoFromIndex(store, ref, index);
  lineStart = info.LineStart;
  return info.Line;
}

// A zero or negative `n` gives the first line; `count` comes out below `n` when the text is
// shorter.
TLine* LineFromLineIndex(TTextStore& store, std::int32_t n, CharIndex& start, std::int32_t& count) {
  start = 0;
  count = 0;
  TLine* line = store.Buffer;
  if (line == nullptr) return nullptr;
  while (count < n && line->Next != nullptr) {
    start += line->Length;
    line = line->Next;
    ++count;
  }
  return line;
}

std::int32_t OffsetIntoLine(TTextStore& store, TRefPoint& ref, CharIndex index) {
  const TLineInfo info = InfoFromIndex(store, ref, index);
  if (info.Line == nullptr) return 0;
  // InfoFromIndex clamps only its own copy of the index, so a negative one is still negative here.
  const CharIndex offset = std::max<CharIndex>(0, index - info.LineStart);
  // Only the last line can get here: with 3 characters, index 3 gives 0 if the third is a CR,
  // otherwise 3.
  if (offset >= info.Line->Length)
    return info.Line->EndsWithCR() && info.Line->Next == nullptr ? 0 : info.Line->Length;
  return offset;
}

// Scans the whole list on each call; lengths include the line-end CR, and an empty text gives 0.
std::int32_t GetLongestLineLength(const TTextStore& store) {
  std::int32_t longest = 0;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    longest = std::max<std::int32_t>(longest, l->Length);
  return longest;
}

}  // namespace kiv
