// Character streams over the text: the abstract interface the scanner, regular expressions,
// keyword matching, search and word moves read through, and `TEdStream`, which walks the text
// store's lines without copying them. The per-character operations are inline and `TEdStream` is
// final, so that code holding a `TEdStream` pays no virtual call per character.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/stream.hpp"
#include "platform/types.hpp"
#include "text/text_store.hpp"

namespace kiv {

class TCustomEdStream : public TStream {
 public:
  virtual Byte GetYYchar() = 0;
  virtual CharIndex GetYYpos() = 0;
  virtual void SetYYpos(CharIndex index) = 0;
  virtual bool yyeof() = 0;
  virtual void yyadvance() = 0;
  virtual void yyretard() = 0;
};

class TEdStream final : public TCustomEdStream {
 public:
  // Reads `store` (or nothing). Not usable for reading until UseBuffer places it.
  explicit TEdStream(TTextStore* store = nullptr)
      : Store(store), Size(store != nullptr ? store->NumChars : 0) {}

  TTextStore* Store;
  // The text is UTF-8: the identifier recogniser takes bytes from 0x80 on as letters, so that an
  // identifier holds its non-ASCII characters whole. Set by whoever scans with the stream.
  bool Utf8 = false;
  CharIndex Size;
  TLine* Line = nullptr;
  CharIndex Position = 0;
  std::int32_t LineOffset = 0;

  // Places the cursor at `offset` of `line`, whose first character has index `lineStart`.
  void UseBuffer(TLine* line, std::int32_t offset, CharIndex lineStart) {
    Line = line;
    LineOffset = offset;
    Position = lineStart + offset;
    Size = Store != nullptr ? Store->NumChars : 0;
    generation_ = Store != nullptr ? Store->Generation : 0;
  }
  // Places the cursor at the character index, walking from the first line (clamped to the text).
  void PlaceAt(CharIndex index);
  // False once the store's lines changed after the stream was placed.
  bool IsCurrent() const { return Store == nullptr || Store->Generation == generation_; }

  Byte GetYYchar() override {
    return (Line != nullptr && LineOffset < Line->Length) ? Line->Text()[LineOffset] : 0;
  }
  CharIndex GetYYpos() override { return Position; }
  bool yyeof() override { return Position >= Size; }
  void yyadvance() override {
    if (Line == nullptr) return;
    if (LineOffset < Line->Length - 1) {
      ++Position;
      ++LineOffset;
    } else if (Line->Next != nullptr) {
      Line = Line->Next;
      LineOffset = 0;
      ++Position;
    } else {
      if (LineOffset == Line->Length - 1) ++Position;
      LineOffset = Line->Length;
    }
  }
  void yyretard() override {
    if (Line == nullptr) return;
    if (LineOffset == 0) {
      if (Line->Prev != nullptr) {
        Line = Line->Prev;
        LineOffset = Line->Length - 1;
        --Position;
      }
    } else {
      --LineOffset;
      --Position;
    }
  }
  // Moves to the character index; an index outside the text stops at its first character or
  // its end, and Position then says where the cursor really is.
  void SetYYpos(CharIndex index) override;

  // ---- Runs of characters read straight from the current line. A scanner loop takes a run of
  // plain bytes at a time and makes the ordinary step only where the cursor passes to the next
  // line or reaches the end of the text.

  // How many characters from the cursor lie in the current line before its last one and before
  // the end of the text: bytes that RunStart() reads and SkipInLine() passes without a line change.
  std::int32_t RunInLine() const {
    if (Line == nullptr) return 0;
    std::int32_t n = Line->Length - 1 - LineOffset;
    if (n > Size - Position) n = Size - Position;
    return n > 0 ? n : 0;
  }
  // The cursor's character in the line's text; valid while RunInLine() is positive.
  const Byte* RunStart() const { return Line->Text() + LineOffset; }
  // Moves `n` (at most RunInLine()) characters on, as n calls of yyadvance would.
  void SkipInLine(std::int32_t n) {
    LineOffset += n;
    Position += n;
  }
  // Moves over the characters `accept` takes, stopping at the first it refuses or at the end of
  // the text; returns how many it passed. The same as stepping while !yyeof() and
  // accept(GetYYchar()), one line's bytes at a time.
  template <class Accept>
  std::int32_t SkipWhile(Accept accept) {
    std::int32_t taken = 0;
    for (;;) {
      const std::int32_t run = RunInLine();
      if (run > 0) {
        const Byte* p = RunStart();
        std::int32_t n = 0;
        while (n < run && accept(p[n])) ++n;
        SkipInLine(n);
        taken += n;
        if (n < run) return taken;
      }
      if (yyeof() || !accept(GetYYchar())) return taken;
      yyadvance();
      ++taken;
    }
  }

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  // Origin 0: from the beginning; 1: from the current position; 2: `offset` characters back
  // from the end (0 is the end).
  std::int64_t Seek(std::int64_t offset, int origin) override;
  std::int64_t GetSize() override { return Size; }

 private:
  std::uint32_t generation_ = 0;
};

// True when the `count` bytes at a equal those at b; true for count 0.
bool TKiv_CompareMem(const void* a, const void* b, std::uint32_t count);
// "A".."Z" to "a".."z"; every other byte unchanged.
constexpr Byte TKiv_lower(Byte c) { return (c >= 'A' && c <= 'Z') ? static_cast<Byte>(c + 32) : c; }

}  // namespace kiv

#pragma GCC visibility pop
