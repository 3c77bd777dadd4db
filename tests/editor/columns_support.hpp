// Test support for the editor's coordinates: stored lines built piece by piece (so that wrapped
// text lines with their continuation pieces can be laid out exactly), and an editor that lets a
// test put the caret past the end of its line.
#pragma once

#include <string>
#include <vector>

#include "editor_fixture.hpp"
#include "text/line.hpp"

namespace kiv::test {

struct TPiece {
  std::string Text;
  bool Continuation = false;
};

// Replaces the editor's text with the given stored lines, in order.
inline void SetPieces(TCustomKiv& editor, const std::vector<TPiece>& pieces) {
  TTextStore& store = editor.TextStore();
  store.ClearLines();
  TLine* prev = nullptr;
  std::int32_t chars = 0;
  std::int32_t longest = 0;
  for (const TPiece& p : pieces) {
    TLine* line = NewLine(reinterpret_cast<const Byte*>(p.Text.data()), static_cast<int>(p.Text.size()));
    if (p.Continuation) line->Marks |= lmContinuation;
    line->Prev = prev;
    if (prev != nullptr)
      prev->Next = line;
    else
      store.SetBuffer(line);
    prev = line;
    chars += line->Length;
    longest = std::max<std::int32_t>(longest, line->Length);
  }
  store.SetNumLines(static_cast<std::int32_t>(pieces.size()));
  store.SetNumChars(chars);
  store.SetMaxLength(longest);
  store.SetTopLine(nullptr);
  store.TextChanged();
}

inline TLine* StoredLine(TCustomKiv& editor, std::int32_t n) {
  CharIndex start = 0;
  std::int32_t count = 0;
  return editor.LineFromLineIndex(n, start, count);
}

class TCaretKiv : public TKiv {
 public:
  using TCustomKiv::SetCaretPastEOL;
  using TKiv::TKiv;
};

}  // namespace kiv::test
