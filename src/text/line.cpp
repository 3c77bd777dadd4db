// Line records: allocation, text replacement and freeing.
#include "text/line.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "text/line_track.hpp"

namespace kiv {
namespace {

Byte* AllocText(const Byte* text, int count) {
  auto* p = static_cast<Byte*>(std::malloc(static_cast<std::size_t>(count) + 1));
  if (p == nullptr) throw EOutOfMemory("Out of memory");
  if (count > 0) std::memcpy(p, text, static_cast<std::size_t>(count));
  p[count] = 0;
  return p;
}

void CheckLength(int count) {
  if (count < 1 || count > kMaxLineLength)
    throw EKiv(Format("A stored line must hold 1 to %d characters, not %d", kMaxLineLength, count));
}

bool ContainsTab(const Byte* text, int count) {
  return count > 0 && std::memchr(text, kTAB, static_cast<std::size_t>(count)) != nullptr;
}

}  // namespace

TLine* NewLine(const Byte* text, int count) {
  CheckLength(count);
  auto* line = new TLine;
  try {
    line->Text = AllocText(text, count);
  } catch (...) {
    delete line;
    throw;
  }
  line->Length = static_cast<std::uint16_t>(count);
  line->Flags = lfRepaint | lfReparse | (ContainsTab(text, count) ? lfHasTab : 0);
  return line;
}

void SetLineText(TLine* line, const Byte* text, int count) {
  CheckLength(count);
  Byte* p = AllocText(text, count);
  std::free(line->Text);
  line->Text = p;
  line->Length = static_cast<std::uint16_t>(count);
  FreeLineStyles(line);
  line->Flags = (line->Flags & ~lfHasTab) | lfReparse | lfRepaint | (ContainsTab(text, count) ? lfHasTab : 0);
}

Byte* AllocLineStyles(TLine* line) {
  if (line->Styles == nullptr) {
    line->Styles = static_cast<Byte*>(std::malloc(line->Length > 0 ? line->Length : 1));
    if (line->Styles == nullptr) throw EOutOfMemory("Out of memory");
  }
  return line->Styles;
}

void FreeLineStyles(TLine* line) {
  std::free(line->Styles);
  line->Styles = nullptr;
}

void FreeLine(TLine* line) {
  if (line == nullptr) return;
  std::free(line->Text);
  std::free(line->Styles);
  delete line->Track;
  delete line;
}

void EraseFromLine(TLine* line) {
  while (line != nullptr) {
    TLine* next = line->Next;
    FreeLine(line);
    line = next;
  }
}

CharIndex LineStartIndex(const TLine* line) {
  if (line == nullptr) return 0;
  CharIndex sum = 0;
  for (const TLine* p = line->Prev; p != nullptr; p = p->Prev) sum += p->Length;
  return sum;
}

}  // namespace kiv
