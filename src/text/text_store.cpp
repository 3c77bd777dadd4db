// The text store.
#include "text/text_store.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"
#include "text/line_pool.hpp"
#include "text/object_list.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

struct TLineScan {
  std::size_t Length;  // up to and including the first CR, or the whole limit
  bool EndsWithCR;
  bool HasTab;
};

// Multiplying a byte by this repeats it in all eight positions, so the XOR in ScanLine turns each
// matching byte into zero.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Non-zero when a byte of `x` is zero; the lowest set bit marks the first zero byte exactly.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & (0x80 * kOnes); }

// One pass over a line for both its end and its TABs, eight bytes at a time: loading splits
// millions of short lines, where two library scans per line cost more than the bytes.
TLineScan ScanLine(const Byte* p, std::size_t limit) {
  bool tab = false;
  std::size_t i = 0;
  // The lowest set bit is the first character only when the lowest address holds the lowest bits;
  // other platforms take the byte loop for the whole line.
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= limit; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, p + i, 8);
      const std::uint64_t cr = ZeroBytes(x ^ (kCR * kOnes));
      const std::uint64_t tb = ZeroBytes(x ^ (kTAB * kOnes));
      if (cr != 0) {
        // A TAB after the CR belongs to the next line, so the positions are compared. For "a",
        // TAB, "b", CR the first flags are bit 15 for the TAB and bit 31 for the CR; 31 / 8 + 1
        // gives length 4.
        tab = tab || (tb != 0 && std::countr_zero(tb) < std::countr_zero(cr));
        return {i + static_cast<std::size_t>(std::countr_zero(cr)) / 8 + 1, true, tab};
      }
      tab = tab || tb != 0;
    }
  }
  for (; i < limit; ++i) {
    if (p[i] == kCR) return {i + 1, true, tab};
    tab = tab || p[i] == kTAB;
  }
  return {limit, false, tab};
}

}  // namespace

std::uint32_t TTextStore::NextGeneration() {
  static std::atomic<std::uint32_t> last{0};
  std::uint32_t g = last.fetch_add(1, std::memory_order_relaxed) + 1;
  while (g == 0) g = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return g;
}

namespace {
std::uint64_t NextStoreId() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TTextStore::TTextStore()
    : Id(NextStoreId()), UndoStack(std::make_shared<TUndoStack>()), RangeMarks(std::make_unique<TObjectList>()) {
  UndoStack->StoreId = Id;
}

TTextStore::~TTextStore() { EraseFromLine(Buffer); }

void TTextStore::SetBookmarkCol(Byte index, std::int16_t column) {
  if (index < 10) BookmarkCol[index] = column;
}

std::int16_t TTextStore::GetBookmarkCol(Byte index) const { return index < 10 ? BookmarkCol[index] : 0; }

// The list holds plain pointers and owns no editor, so an editor must be released before it is
// destroyed. Attaching twice keeps one entry, which lets ReleaseEditor erase a single one.
void TTextStore::AttachEditor(TTextStoreClient* editor) {
  if (std::find(Editors.begin(), Editors.end(), editor) == Editors.end()) Editors.push_back(editor);
}

void TTextStore::ReleaseEditor(TTextStoreClient* editor) {
  auto it = std::find(Editors.begin(), Editors.end(), editor);
  if (it != Editors.end()) Editors.erase(it);
}

void TTextStore::UpdateEditors() {
  // A repaint may attach or release editors; walk a copy.
  const auto editors = Editors;
  for (auto* e : editors) e->StoreRepaint();
}

void TTextStore::ExportTextToStream(TStream& stream) const {
  // Lines are gathered into one buffer so that a text of many short lines is written in few calls.
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<Byte> buf;
  buf.reserve(kChunk + kMaxLineLength + 2);
  const bool crlf = SelLineStyle == lsCRLF;
  for (const TLine* l = Buffer; l != nullptr; l = l->Next) {
    buf.insert(buf.end(), l->Text(), l->Text() + l->Length);
    // A line cut without CR gets no LF, so its continuation follows directly and the text line
    // comes out whole.
    if (crlf && l->EndsWithCR()) buf.push_back(kLF);
    if (buf.size() >= kChunk) {
      stream.WriteBuffer(buf.data(), static_cast<std::int32_t>(buf.size()));
      buf.clear();
    }
  }
  if (!buf.empty()) stream.WriteBuffer(buf.data(), static_cast<std::int32_t>(buf.size()));
}

void TTextStore::ClearLines() {
  // Editors are told while the lines still exist, and with no editor exempt; after EraseFromLine
  // their pointers would dangle.
  if (Buffer != nullptr) LinesFreeing(nullptr, nullptr, nullptr, nullptr);
  EraseFromLine(Buffer);
  Buffer = TopLine = nullptr;
  NumLines = NumChars = MaxLength = 0;
  TextChanged();
}

TLine* TTextStore::LastLine() const {
  TLine* l = TopLine != nullptr ? TopLine : Buffer;
  if (l == nullptr) return nullptr;
  while (l->Next != nullptr) l = l->Next;
  return l;
}

void TTextStore::SetNormalisedText(const Byte* text, std::int64_t count, bool roomForStyles) {
  TBuilder builder(roomForStyles);
  // All lines are built before Finish touches the store, so an exception here leaves the old text
  // in place.
  builder.Append(text, static_cast<std::size_t>(count), false);
  builder.Finish(*this);
}

TTextStore::TBuilder::~TBuilder() { EraseFromLine(head_); }

// Links a new line at the tail. continues_ carries over from one call to the next, also across
// pieces: a line without CR makes the following one a continuation.
void TTextStore::TBuilder::Emit(const Byte* text, std::size_t count, bool hasTab, bool endsWithCR) {
  TLine* line = NewLine(text, static_cast<int>(count), hasTab, roomForStyles_);
  if (continues_) line->Marks = lmContinuation;
  line->Prev = tail_;
  if (tail_ != nullptr)
    tail_->Next = line;
  else
    head_ = line;
  tail_ = line;
  ++lines_;
  maxLength_ = std::max<std::int32_t>(maxLength_, static_cast<std::int32_t>(count));
  continues_ = !endsWithCR;
}

std::size_t TTextStore::TBuilder::CutAt(const Byte* piece, std::size_t length) const {
  if (!utf8_) return length;
  // A UTF-8 character that the cut would part goes whole into the next line: the last lead
  // byte within three of the end, when the sequence it begins is longer than what is left.
  for (std::size_t back = 1; back <= 3 && back < length; ++back) {
    const Byte b = piece[length - back];
    if (IsUtf8Continuation(b)) continue;
    const std::size_t expected = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
    return b >= 0xC2 && b < 0xF5 && expected > back ? length - back : length;
  }
  return length;
}

void TTextStore::TBuilder::Append(const Byte* text, std::size_t count, bool more) {
  if (count == 0) return;
  if (static_cast<std::int64_t>(count) > INT32_MAX - chars_) throw EKiv("Not enough memory for operation");
  chars_ += static_cast<std::int64_t>(count);
  TLinePoolLock lock;  // once for the whole piece rather than twice per line
  std::size_t pos = 0;
  while (!pending_.empty()) {
    // The text line begun in the last piece goes on up to its CR or a whole stored line.
    const std::size_t room = static_cast<std::size_t>(kLineSplitLength) - pending_.size();
    const TLineScan scan = ScanLine(text + pos, std::min(count - pos, room));
    pending_.insert(pending_.end(), text + pos, text + pos + scan.Length);
    pendingTab_ = pendingTab_ || scan.HasTab;
    pos += scan.Length;
    if (!scan.EndsWithCR && pending_.size() < static_cast<std::size_t>(kLineSplitLength) && more) return;
    const bool cut = !scan.EndsWithCR && pending_.size() == static_cast<std::size_t>(kLineSplitLength);
    const std::size_t n = cut ? CutAt(pending_.data(), pending_.size()) : pending_.size();
    Emit(pending_.data(), n, pendingTab_, scan.EndsWithCR);
    // What a cut left over (a character's first bytes, never a TAB) begins the next line.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    pendingTab_ = false;
    if (pending_.empty() || pos == count) break;
  }
  if (!pending_.empty()) {
    if (more) return;
    Emit(pending_.data(), pending_.size(), pendingTab_, false);
    pending_.clear();
  }
  while (pos < count) {
    const std::size_t left = count - pos;
    const TLineScan scan = ScanLine(text + pos, std::min<std::size_t>(left, kLineSplitLength));
    if (more && !scan.EndsWithCR && scan.Length == left && left < static_cast<std::size_t>(kLineSplitLength)) {
      // The piece ends inside a text line: the next piece may continue it.
      pending_.reserve(static_cast<std::size_t>(kLineSplitLength));
      pending_.assign(text + pos, text + count);
      pendingTab_ = scan.HasTab;
      return;
    }
    std::size_t n = scan.Length;
    if (!scan.EndsWithCR && n == static_cast<std::size_t>(kLineSplitLength)) n = CutAt(text + pos, n);
    Emit(text + pos, n, scan.HasTab, scan.EndsWithCR && n == scan.Length);
    pos += n;
  }
}

TTextStore::TBuilder::TLines TTextStore::TBuilder::Release() {
  if (!pending_.empty()) {
    TLinePoolLock lock;
    // This must precede the snapshot, since Emit changes the tail, the count and the maximum
    // length.
    Emit(pending_.data(), pending_.size(), pendingTab_, false);
    pending_.clear();
  }
  const TLines lines{head_, tail_, lines_, maxLength_};
  head_ = tail_ = nullptr;
  lines_ = maxLength_ = 0;
  chars_ = 0;
  continues_ = false;
  return lines;
}

void TTextStore::TBuilder::Finish(TTextStore& store) {
  // Read first, because Release sets chars_ to 0.
  const std::int64_t chars = chars_;
  const TLines lines = Release();
  // ClearLines zeroes the counts and the links, so it has to run before the new values are stored;
  // it also leaves TopLine null for the next lookup.
  store.ClearLines();
  store.Buffer = lines.First;
  store.NumLines = lines.Count;
  store.NumChars = static_cast<std::int32_t>(chars);
  store.MaxLength = lines.MaxLength;
  store.TextChanged();
}

bool CheckLineInvariants(const TTextStore& store, const char** why) {
  const char* dummy = nullptr;
  // Without `why` the reasons go to a local pointer, so each failing test can assign one without
  // checking. On success the caller's pointer is left as it was.
  const char*& reason = why != nullptr ? *why : dummy;
  std::int64_t chars = 0;
  std::int32_t lines = 0;
  std::int32_t maxLen = 0;
  const TLine* prev = nullptr;
  for (const TLine* l = store.Buffer; l != nullptr; prev = l, l = l->Next) {
    if (l->Prev != prev) return reason = "Prev link broken", false;
    if (l->Length < 1) return reason = "empty stored line", false;
    // The last byte is left out because a CR is allowed there; the test before ensures that Length
    // - 1 is not negative.
    if (std::memchr(l->Text(), kCR, l->Length - 1u) != nullptr) return reason = "CR inside a line", false;
    if (l->Text()[l->Length] != 0) return reason = "text not NUL-terminated", false;
    if (!l->EndsWithCR() && l->Next != nullptr && !l->Next->IsContinuation())
      return reason = "line without CR not followed by a continuation", false;
    if (l->IsContinuation() && (prev == nullptr || prev->EndsWithCR()))
      return reason = "continuation line after a line end", false;
    const bool hasTab = std::memchr(l->Text(), kTAB, l->Length) != nullptr;
    if (hasTab != l->HasTab()) return reason = "lfHasTab out of step", false;
    chars += l->Length;
    ++lines;
    maxLen = std::max<std::int32_t>(maxLen, l->Length);
  }
  if (chars != store.NumChars) return reason = "NumChars wrong", false;
  if (lines != store.NumLines) return reason = "NumLines wrong", false;
  // An empty store is exempt: MaxLength is 1 in a new one and 0 after ClearLines.
  if (lines > 0 && maxLen != store.MaxLength) return reason = "MaxLength wrong", false;
  return true;
}

}  // namespace kiv
