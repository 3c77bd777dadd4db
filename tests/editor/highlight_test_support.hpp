// Helpers for the highlight pipeline's tests: an editor with the pipeline's hooks reachable,
// highlighters compiled from the test scripts, edits made through the text store as the editing
// operations make them (change the text, mark the line, make it pending), and the token values
// the lines hold.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "text/line.hpp"
#include "text/text_store.hpp"

namespace kiv::test {

class THighlightKiv : public TKiv {
 public:
  using TCustomKiv::InvalidateFormats;
  using TCustomKiv::MarkLinesChanged;
  using TKiv::TKiv;
  int PostProcessCalls = 0;

 protected:
  void PostProcess() override { ++PostProcessCalls; }
};

inline std::string ReadTestScript(const std::string& name) {
  std::ifstream in(std::string(KIV_TEST_DATA_DIR) + "/language/scripts/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void CompileScriptText(TKivParser& parser, const std::string& script) {
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  parser.CompileFromStream(s);
}

inline void SetEditorText(TCustomKiv& editor, const std::string& crText) {
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                                       static_cast<std::int64_t>(crText.size()));
}

inline TLine* LineAt(TCustomKiv& editor, int n) {
  TLine* line = editor.TextStore().Buffer;
  while (line != nullptr && n-- > 0) line = line->Next;
  return line;
}

inline std::string LineText(const TLine* line) {
  return std::string(reinterpret_cast<const char*>(line->Text()), line->Length);
}

// Every line's style bytes, "-" for a line without them.
inline std::vector<std::string> AllStyles(TCustomKiv& editor) {
  std::vector<std::string> out;
  for (TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next)
    out.push_back(l->Styles() != nullptr ? std::string(reinterpret_cast<const char*>(l->Styles()), l->Length)
                                         : "-");
  return out;
}

inline std::string AllText(TCustomKiv& editor) {
  std::string s;
  for (TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next) s += LineText(l);
  return s;
}

// The edits of the editing operations, on the store directly.
inline void ReplaceLineText(TCustomKiv& editor, TLine* line, const std::string& text) {
  TTextStore& store = editor.TextStore();
  store.NumChars += static_cast<std::int32_t>(text.size()) - line->Length;
  SetLineText(line, reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()));
  store.TextChanged();
  // As the editing operations do: the view's top line is found again from its number.
  store.SetTopLine(nullptr);
}

inline void InsertText(TCustomKiv& editor, TLine* line, int offset, const std::string& s) {
  std::string text = LineText(line);
  text.insert(static_cast<std::size_t>(offset), s);
  ReplaceLineText(editor, line, text);
}

inline void DeleteChar(TCustomKiv& editor, TLine* line, int offset) {
  std::string text = LineText(line);
  text.erase(static_cast<std::size_t>(offset), 1);
  ReplaceLineText(editor, line, text);
}

// Breaks the line before `offset` (which must leave characters on both sides).
inline void SplitLine(TCustomKiv& editor, TLine* line, int offset) {
  TTextStore& store = editor.TextStore();
  const std::string text = LineText(line);
  const std::string rest = text.substr(static_cast<std::size_t>(offset));
  TLine* next = NewLine(reinterpret_cast<const Byte*>(rest.data()), static_cast<int>(rest.size()));
  next->Prev = line;
  next->Next = line->Next;
  if (line->Next != nullptr) line->Next->Prev = next;
  line->Next = next;
  ++store.NumLines;
  store.NumChars += 1;  // the new line end; the rest only moved
  const std::string head = text.substr(0, static_cast<std::size_t>(offset)) + "\r";
  SetLineText(line, reinterpret_cast<const Byte*>(head.data()), static_cast<int>(head.size()));
  store.TextChanged();
  // As the editing operations do: the view's top line is found again from its number.
  store.SetTopLine(nullptr);
}

// Removes the line's line end, joining the next line to it.
inline void JoinWithNext(TCustomKiv& editor, TLine* line) {
  TTextStore& store = editor.TextStore();
  TLine* next = line->Next;
  const std::string text = LineText(line).substr(0, line->Length - 1u) + LineText(next);
  line->Next = next->Next;
  if (next->Next != nullptr) next->Next->Prev = line;
  if (store.TopLine == next) store.TopLine = nullptr;
  FreeLine(next);
  --store.NumLines;
  store.NumChars -= 1;
  SetLineText(line, reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()));
  store.TextChanged();
  // As the editing operations do: the view's top line is found again from its number.
  store.SetTopLine(nullptr);
}

// A fresh editor with the same highlighter that highlights `text` from scratch.
inline std::vector<std::string> FullHighlight(const TPlatformServices& services, TKivParser& parser,
                                              const std::string& text) {
  THighlightKiv fresh(services);
  fresh.InstallNewParser(1, &parser);
  SetEditorText(fresh, text);
  fresh.ParseAllRequired();
  auto styles = AllStyles(fresh);
  fresh.InstallNewParser(1, nullptr);
  return styles;
}

}  // namespace kiv::test
