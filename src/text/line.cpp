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

// A line's bytes: its text and NUL, then its style bytes once highlighted, inline in the record
// for the shortest lines and in one block otherwise. Blocks up to the largest slab class come from
// the pool; longer ones from the heap, with their room written in front of them so that typing
// into a long line need not move it every time. The caller holds the pool lock.
constexpr std::size_t kHeapPrefix = 16;  // keeps the bytes as aligned as the heap's

Byte* AllocBlock(std::size_t size, std::uint8_t& cls) {
  if (size <= TLinePool::kMaxSlabBlock) return TLinePool::Instance().AllocBytes(size, cls);
  auto* raw = static_cast<Byte*>(std::malloc(size + kHeapPrefix));
  if (raw == nullptr) throw EOutOfMemory("Out of memory");
  std::memcpy(raw, &size, sizeof size);
  cls = 0;
  return raw + kHeapPrefix;
}

void FreeBlock(Byte* p, std::uint8_t cls) {
  if (p == nullptr) return;
  if (cls == 0)
    std::free(p - kHeapPrefix);
  else
    TLinePool::Instance().FreeBytes(p, cls);
}

std::size_t RoomOf(const TLine* line) {
  if (line->InlineBytes) return sizeof line->Bytes.Inline;
  if (line->Bytes.Block == nullptr) return 0;
  if (line->BlockClass != 0) return TLinePool::ClassSize(line->BlockClass);
  std::size_t size;
  std::memcpy(&size, line->Bytes.Block - kHeapPrefix, sizeof size);
  return size;
}

// Gives the line bytes of at least `size` (a block of exactly the class, or of `size` plus
// `slack` from the heap), keeping its first `keep` bytes.
void MoveBytes(TLine* line, std::size_t size, std::size_t keep, std::size_t slack) {
  std::uint8_t cls = 0;
  Byte* p = AllocBlock(size > TLinePool::kMaxSlabBlock ? size + slack : size, cls);
  if (keep > 0) std::memcpy(p, line->Text(), keep);
  if (!line->InlineBytes) FreeBlock(line->Bytes.Block, line->BlockClass);
  line->InlineBytes = 0;
  line->Bytes.Block = p;
  line->BlockClass = cls;
}

// Sets the text of a line that has no bytes yet (a new record, or one whose bytes were freed).
void PutText(TLine* line, const Byte* text, int count, bool roomForStyles = false) {
  if (count <= kInlineLineLength) {
    line->InlineBytes = 1;
    if (count > 0) std::memcpy(line->Bytes.Inline, text, static_cast<std::size_t>(count));
    line->Bytes.Inline[count] = 0;
    return;
  }
  std::uint8_t cls = 0;
  Byte* p = AllocBlock(static_cast<std::size_t>(roomForStyles ? 2 * count : count) + 1, cls);
  std::memcpy(p, text, static_cast<std::size_t>(count));
  p[count] = 0;
  line->Bytes.Block = p;
  line->BlockClass = cls;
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

TLine* NewLine(const Byte* text, int count, bool hasTab, bool roomForStyles) {
  CheckLength(count);
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  TLine* line = pool.AllocRecord();
  try {
    PutText(line, text, count, roomForStyles);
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
  // The new bytes are made before the old go: `text` may lie in them.
  const bool hasTab = ContainsTab(text, count);
  TLine fresh;
  PutText(&fresh, text, count);
  if (!line->InlineBytes) FreeBlock(line->Bytes.Block, line->BlockClass);
  line->InlineBytes = fresh.InlineBytes;
  line->Bytes = fresh.Bytes;
  line->BlockClass = fresh.BlockClass;
  line->Styled = 0;
  line->Length = static_cast<std::uint16_t>(count);
  line->Flags =
      static_cast<std::uint16_t>((line->Flags & ~lfHasTab) | lfReparse | lfRepaint | (hasTab ? lfHasTab : 0));
}

Byte* ReserveLineText(TLine* line, int length) {
  CheckLength(length);
  line->Styled = 0;
  const std::size_t need = static_cast<std::size_t>(length) + 1;
  if (RoomOf(line) >= need) return line->Text();
  TLinePoolLock lock;
  // A long line typed into grows by an eighth at a time.
  MoveBytes(line, need, line->Text() != nullptr ? static_cast<std::size_t>(line->Length) + 1 : 0, need / 8);
  return line->Text();
}

Byte* AllocLineStyles(TLine* line) {
  if (!line->Styled) {
    const std::size_t need = 2 * static_cast<std::size_t>(line->Length) + 1;
    if (RoomOf(line) < need) {
      TLinePoolLock lock;
      MoveBytes(line, need, static_cast<std::size_t>(line->Length) + 1, 0);
    }
    line->Styled = 1;
  }
  return line->Styles();
}

void FreeLineStyles(TLine* line) { line->Styled = 0; }

void FreeLine(TLine* line) {
  if (line == nullptr) return;
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  if (!line->InlineBytes) FreeBlock(line->Bytes.Block, line->BlockClass);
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
