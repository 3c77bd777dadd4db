// Line-end styles and their scanner.
#include "text/line_end_scanner.hpp"

#include <bit>
#include <cstring>

namespace kiv {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
// A zero byte borrows from the byte above it, so a 0x01 just over a zero is marked too.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & (0x80 * kOnes); }

// The offset of the first CR or LF at or after `i`, or `count`; eight bytes at a time.
std::size_t NextLineEnd(const Byte* p, std::size_t i, std::size_t count) {
  // The lowest set bit belongs to the earliest byte only in little-endian order; elsewhere the
  // byte loop below does all the work.
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= count; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, p + i, 8);
      const std::uint64_t hit = ZeroBytes(x ^ (kCR * kOnes)) | ZeroBytes(x ^ (kLF * kOnes));
      // ZeroBytes may mark bytes after the first true one wrongly, never one before it: the
      // lowest mark of either is exact.
      if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
    }
  }
  for (; i < count; ++i)
    if (p[i] == kCR || p[i] == kLF) return i;
  return count;
}

}  // namespace

const char* LineEndStyleName(TLineEndStyle style) {
  switch (style) {
    case leCRLF: return "CRLF";
    case leLF: return "LF";
    case leCR: return "CR";
    case leLFCR: return "LFCR";
  }
  return "CRLF";
}

std::int32_t LineEndBytes(TLineEndStyle style, char (&out)[2]) {
  switch (style) {
    case leLF: out[0] = kLF; return 1;
    case leCR: out[0] = kCR; return 1;
    case leLFCR: out[0] = kLF; out[1] = kCR; return 2;
    case leCRLF: break;
  }
  // Reached for leCRLF and for a value outside the enum. The one-byte styles return earlier and
  // leave out[1] unwritten.
  out[0] = kCR;
  out[1] = kLF;
  return 2;
}

void TLineEndScanner::Add(TLineEndStyle style) {
  ++counts_[style];
  if (!runs_.empty() && runs_.back().Style == style)
    ++runs_.back().Count;
  else
    runs_.push_back(TRun{1, style});
}

// Needs a line end already recorded. Emptied runs are removed so that Add can merge: after one CR
// LF, a further CR gives runs CRLF 1, CR 1, and its LF turns them into CRLF 2.
void TLineEndScanner::BecomePair(TLineEndStyle pair) {
  TRun& last = runs_.back();
  --counts_[last.Style];
  if (--last.Count == 0) runs_.pop_back();
  Add(pair);
}

void TLineEndScanner::Feed(const Byte* data, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    const std::size_t k = NextLineEnd(data, i, count);
    if (k == count) {
      // With no bytes after the last line end, partner_ survives, so the next chunk can still
      // complete the pair.
      if (k > i) partner_ = 0;
      return;
    }
    if (k > i) partner_ = 0;
    const Byte c = data[k];
    if (partner_ == c) {
      BecomePair(c == kLF ? leCRLF : leLFCR);
      // A finished pair takes no third byte: CR LF CR counts as one CRLF and one CR.
      partner_ = 0;
    } else {
      Add(c == kCR ? leCR : leLF);
      partner_ = c == kCR ? kLF : kCR;
    }
    i = k + 1;
  }
}

TLineEndStyle TLineEndScanner::Dominant(TLineEndStyle none) const {
  if (Total() == 0) return none;
  TLineEndStyle best = leCRLF;
  // The strict comparison lets the earlier style win a tie.
  for (const TLineEndStyle s : {leLF, leCR, leLFCR})
    if (counts_[s] > counts_[best]) best = s;
  return best;
}

bool TLineEndScanner::Mixed() const { return runs_.size() > 1; }

void TLineEndScanner::ApplyTo(TLine* first, TLineEndStyle textStyle) const {
  auto run = runs_.begin();
  std::int64_t left = run != runs_.end() ? run->Count : 0;
  for (TLine* l = first; l != nullptr && run != runs_.end(); l = l->Next) {
    // A line without a final CR uses up no recorded line end, which keeps runs and lines in step.
    if (!l->EndsWithCR()) continue;
    SetOwnLineEnd(l, run->Style, textStyle);
    if (--left == 0 && ++run != runs_.end()) left = run->Count;
  }
}

}  // namespace kiv
