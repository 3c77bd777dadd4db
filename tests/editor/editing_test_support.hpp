// Helpers for the editing and undo tests: the whole text and its lines as strings, selecting,
// typing as the keyboard does (one transaction per character), and the log's record count.
#pragma once

#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"

namespace kiv::test {

inline std::string StoreText(const TTextStore& store) {
  std::string s;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

inline std::vector<std::string> StoreLines(const TTextStore& store) {
  std::vector<std::string> out;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    out.emplace_back(reinterpret_cast<const char*>(l->Text()), l->Length);
  return out;
}

inline void Select(TCustomKiv& editor, CharIndex start, CharIndex end) { editor.SetSelection(start, end); }

inline void TypeChar(TCustomKiv& editor, char c) {
  editor.UndoTransBegin(kTransTyping);
  const char text[2] = {c, 0};
  editor.DoReplaceSel(reinterpret_cast<const Byte*>(text));
  editor.UndoTransEnd(kTransTyping);
}

inline void TypeText(TCustomKiv& editor, const std::string& s) {
  for (char c : s) TypeChar(editor, c);
}

inline std::int32_t LogRecords(TCustomKiv& editor) { return editor.TextStore().UndoStack->RecordCount(); }

}  // namespace kiv::test
