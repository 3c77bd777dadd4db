// The character stream over the text store.
#include "text/ed_stream.hpp"

#include <cstring>

#include "platform/exceptions.hpp"

namespace kiv {

// Walks from the start of the text rather than from the current place, so the old cursor need not
// be valid. Without a store the line is null and SetYYpos settles at 0.
void TEdStream::PlaceAt(CharIndex index) {
  TLine* first = Store != nullptr ? Store->Buffer : nullptr;
  UseBuffer(first, 0, 0);
  SetYYpos(index);
}

// Moves relative to the current cursor, line by line, so Position, Line and LineOffset must agree
// on entry. A target outside the text is clamped to its start or end.
void TEdStream::SetYYpos(CharIndex index) {
  if (Line == nullptr) {
    Position = 0;
    LineOffset = 0;
    return;
  }
  // `pos` follows the cursor exactly, so that Position always agrees with Line and LineOffset.
  std::int64_t pos = Position;
  // The distance is computed in 64 bits so that a far-off index cannot overflow the subtraction.
  std::int64_t r = static_cast<std::int64_t>(index) - Position;
  if (r < 0) {
    r = -r;
    while (r > 0) {
      if (r <= LineOffset) {
        LineOffset -= static_cast<std::int32_t>(r);
        pos -= r;
        break;
      }
      if (Line->Prev == nullptr) {
        pos -= LineOffset;
        LineOffset = 0;
        break;
      }
      // One step more than LineOffset lands on the last character of the previous line. Going back
      // 4 from offset 2, with 5 characters in the line before, uses 3 steps to reach offset 4
      // there, and the last one gives 3.
      r -= LineOffset + 1;
      pos -= LineOffset + 1;
      Line = Line->Prev;
      LineOffset = Line->Length - 1;
    }
  } else {
    while (r > 0) {
      const std::int64_t c = LineOffset;
      const std::int64_t l = Line->Length;
      // Strictly less, so a target just past the line becomes offset 0 of the next one; only the
      // last line is left with LineOffset equal to its length.
      if (r < l - c) {
        LineOffset = static_cast<std::int32_t>(c + r);
        pos += r;
        break;
      }
      pos += l - c;
      if (Line->Next == nullptr) {
        LineOffset = static_cast<std::int32_t>(l);
        break;
      }
      r -= l - c;
      Line = Line->Next;
      LineOffset = 0;
    }
  }
  Position = static_cast<CharIndex>(pos);
}

std::int32_t TEdStream::Read(void* buffer, std::int32_t count) {
  auto* out = static_cast<Byte*>(buffer);
  std::int32_t total = 0;
  while (count > 0 && Line != nullptr) {
    const std::int32_t l = Line->Length;
    const std::int32_t c = LineOffset;
    if (c >= l) break;  // at the end of the last line
    // A request that ends exactly with the line also takes this branch, leaving the cursor at the
    // start of the next line as SetYYpos would.
    if (l - c <= count) {
      std::memcpy(out + total, Line->Text() + c, static_cast<std::size_t>(l - c));
      total += l - c;
      Position += l - c;
      count -= l - c;
      if (Line->Next == nullptr) {
        LineOffset = l;  // stay usable at the end of the text
        break;
      }
      Line = Line->Next;
      LineOffset = 0;
    } else {
      std::memcpy(out + total, Line->Text() + c, static_cast<std::size_t>(count));
      total += count;
      Position += count;
      LineOffset += count;
      count = 0;
    }
  }
  return total;
}

std::int32_t TEdStream::Write(const void*, std::int32_t) {
  throw EStreamError("Cannot write to a read-only stream");
}

std::int64_t TEdStream::Seek(std::int64_t offset, int origin) {
  switch (origin) {
    case soBeginning: SetYYpos(static_cast<CharIndex>(offset)); break;
    case soCurrent:
      if (offset != 0) SetYYpos(static_cast<CharIndex>(Position + offset));
      break;
    case soEnd:
      // The offset is subtracted here: with a Size of 100, an offset of 10 seeks to 90.
      if (Store != nullptr) SetYYpos(static_cast<CharIndex>(Size - offset));
      break;
    default: break;
  }
  return Position;
}

bool TKiv_CompareMem(const void* a, const void* b, std::uint32_t count) {
  // A zero count is answered first, so memcmp never sees the pointers and they may be null.
  return count == 0 || std::memcmp(a, b, count) == 0;
}

}  // namespace kiv
