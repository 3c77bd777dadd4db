// Line records: allocation, text replacement and freeing, all through the line pool.
#include "text/line.hpp"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "text/line_pool.hpp"
#include "text/line_track.hpp"

namespace kiv {
namespace {

// A text block of `count` characters and a NUL; the caller holds the pool lock.
Byte* AllocText(const Byte* text, int count, std::uint8_t& cls) {
  Byte* p = TLinePool::Instance().AllocBytes(static_cast<std::size_t>(count) + 1, cls);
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

// The extras of every line that has any, keyed by the record's address; guarded by the pool lock.
// Never destroyed, like the pool, so that lines freed during static destruction still find it.
std::unordered_map<const TLine*, TLineExtras>& ExtrasTable() {
  static auto* table = new std::unordered_map<const TLine*, TLineExtras>;
  return *table;
}

// The line's entry, made when it has none; the caller holds the pool lock.
TLineExtras& EntryOf(TLine* line) {
  TLineExtras& x = ExtrasTable()[line];
  line->HasExtrasEntry = 1;
  return x;
}

}  // namespace

TLineExtras TLine::Extras() const {
  TLinePoolLock lock;
  const auto& table = ExtrasTable();
  const auto it = table.find(this);
  return it != table.end() ? it->second : TLineExtras{};
}

void TLine::SetGlyphs(std::uint16_t glyphs) {
  if (!HasExtrasEntry && glyphs == 0) return;
  TLinePoolLock lock;
  EntryOf(this).Glyphs = glyphs;
}

void TLine::SetLineColor(TColor color) {
  if (!HasExtrasEntry && color == -1) return;
  TLinePoolLock lock;
  EntryOf(this).LineColor = color;
}

void TLine::SetLineTextColor(TColor color) {
  if (!HasExtrasEntry && color == -1) return;
  TLinePoolLock lock;
  EntryOf(this).LineTextColor = color;
}

void TLine::SetTrack(TLineTrack* track) {
  if (!HasExtrasEntry && track == nullptr) return;
  TLinePoolLock lock;
  EntryOf(this).Track = track;
}

void TLine::StoreTokenId(std::uint32_t id) {
  TLinePoolLock lock;
  if (id != 0) {
    EntryOf(this).TokenId = id;
    return;
  }
  auto& table = ExtrasTable();
  const auto it = table.find(this);
  if (it == table.end()) {
    HasExtrasEntry = 0;
    return;
  }
  TLineExtras& x = it->second;
  x.TokenId = 0;
  if (x.Track == nullptr && x.LineColor == -1 && x.LineTextColor == -1 && x.Glyphs == 0) {
    table.erase(it);
    HasExtrasEntry = 0;
  }
}

TLineTrack* TLine::TakeTrack() {
  if (!HasExtrasEntry) return nullptr;
  TLinePoolLock lock;
  TLineExtras& x = EntryOf(this);
  TLineTrack* t = x.Track;
  x.Track = nullptr;
  return t;
}

TLine* NewLine(const Byte* text, int count) { return NewLine(text, count, ContainsTab(text, count)); }

TLine* NewLine(const Byte* text, int count, bool hasTab) {
  CheckLength(count);
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  TLine* line = pool.AllocRecord();
  try {
    line->Text = AllocText(text, count, line->TextClass);
  } catch (...) {
    pool.FreeRecord(line);
    throw;
  }
  line->Length = static_cast<std::uint16_t>(count);
  line->Flags = static_cast<std::uint16_t>(lfRepaint | lfReparse | (hasTab ? lfHasTab : 0));
  return line;
}

void SetLineText(TLine* line, const Byte* text, int count) {
  CheckLength(count);
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  std::uint8_t cls = 0;
  Byte* p = AllocText(text, count, cls);
  pool.FreeBytes(line->Text, line->TextClass);
  line->Text = p;
  line->TextClass = cls;
  line->Length = static_cast<std::uint16_t>(count);
  FreeLineStyles(line);
  line->Flags = static_cast<std::uint16_t>((line->Flags & ~lfHasTab) | lfReparse | lfRepaint |
                                           (ContainsTab(text, count) ? lfHasTab : 0));
}

Byte* ReserveLineText(TLine* line, int length) {
  if (length < 1 || length > kMaxLineLength)
    throw EKiv(Format("A stored line must hold 1 to %d characters, not %d", kMaxLineLength, length));
  const std::size_t need = static_cast<std::size_t>(length) + 1;
  if (line->Text != nullptr && TLinePool::ClassSize(line->TextClass) >= need) return line->Text;
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  if (line->Text != nullptr && line->TextClass == 0 && need > TLinePool::kMaxSlabBlock) {
    auto* p = static_cast<Byte*>(std::realloc(line->Text, need));
    if (p == nullptr) throw EOutOfMemory("Out of memory");
    return line->Text = p;
  }
  std::uint8_t cls = 0;
  Byte* p = pool.AllocBytes(need, cls);
  if (line->Text != nullptr) std::memcpy(p, line->Text, static_cast<std::size_t>(line->Length) + 1);
  pool.FreeBytes(line->Text, line->TextClass);
  line->Text = p;
  line->TextClass = cls;
  return p;
}

Byte* AllocLineStyles(TLine* line) {
  const std::size_t need = line->Length > 0 ? line->Length : 1;
  if (line->Styles != nullptr && TLinePool::ClassSize(line->StylesClass) >= need) return line->Styles;
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  std::uint8_t cls = 0;
  Byte* p = pool.AllocBytes(need, cls);
  pool.FreeBytes(line->Styles, line->StylesClass);
  line->Styles = p;
  line->StylesClass = cls;
  return p;
}

void FreeLineStyles(TLine* line) {
  if (line->Styles == nullptr) return;
  TLinePoolLock lock;
  TLinePool::Instance().FreeBytes(line->Styles, line->StylesClass);
  line->Styles = nullptr;
  line->StylesClass = 0;
}

void FreeLine(TLine* line) {
  if (line == nullptr) return;
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  pool.FreeBytes(line->Text, line->TextClass);
  pool.FreeBytes(line->Styles, line->StylesClass);
  if (line->HasExtrasEntry) {
    // The track goes while its line is still there (its items may look at it), then the entry.
    delete line->TakeTrack();
    ExtrasTable().erase(line);
  }
  pool.FreeRecord(line);
}

void EraseFromLine(TLine* line) {
  TLinePoolLock lock;  // once for the whole list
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
