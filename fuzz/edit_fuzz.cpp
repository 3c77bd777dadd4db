// Arbitrary bytes loaded as a file in a bundled language, then edited by a random sequence of
// typing, line breaks, deletions, replacements, long insertions (over-long text lines), block
// indent and undent, undo, redo and word-wrap changes. After every step the line list keeps its
// invariants, every line holds the token values a highlight from scratch gives, with word wrap on
// the text lines are cut as a fresh wrap cuts them, and the undo log stays sound; at the end
// undoing everything gives the loaded text and redoing everything the newest one.
//
// Input: byte 0 picks the language (the scripts of languages/ in name order), byte 1 the word wrap (bit
// 0) and its column (20 + the other bits), bytes 2-3 the file's length N (little-endian; at most
// what is left), then N bytes of file, then the steps (see Step below), at most kMaxSteps.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"

namespace {

using namespace kiv;

constexpr int kMaxSteps = 24;
// Long insertions stop once the text is this long: every step is checked against a highlight of
// the whole text.
constexpr CharIndex kMaxText = 2500;
// No text line grows longer than this (over a stored line's 2047 characters, so that over-long
// lines are edited too), and a file with a longer one is not taken: some scripts read a line to
// its end for every token they refuse (an INI key without '='), so a pass over a line costs the
// square of its length.
constexpr CharIndex kMaxTextLine = 2200;

struct TWorld {
  THeadlessPlatform Platform;
  std::vector<std::unique_ptr<TKivParser>> Parsers;
};
TWorld* world = nullptr;

// Reads the input from front to back; past its end every byte is 0.
class TReader {
 public:
  TReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte1() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t lo = Byte1();
    return static_cast<std::uint16_t>(lo | (Byte1() << 8));
  }
  std::string Bytes(std::size_t n) {
    n = std::min(n, size_ - pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::string StoredText(const TTextStore& store) {
  std::string s;
  s.reserve(static_cast<std::size_t>(store.NumChars));
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

std::vector<std::string> StoredLines(const TTextStore& store) {
  std::vector<std::string> out;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    out.emplace_back(reinterpret_cast<const char*>(l->Text()), l->Length);
  return out;
}

// Token values along the text (-1 for a line without them): stored lines may be cut elsewhere
// than a fresh editor cuts them.
std::vector<int> Values(const TTextStore& store) {
  std::vector<int> v;
  v.reserve(static_cast<std::size_t>(store.NumChars));
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    for (int i = 0; i < l->Length; ++i) v.push_back(l->Styles() != nullptr ? l->Styles()[i] : -1);
  return v;
}

int beepsBefore = 0;

// `fresh` is a second editor under the same highlighter (whose settings it leaves alone: a
// change of them would re-wrap and re-highlight the editor under test too).
void Check(TKiv& editor, TKiv& fresh) {
  const TTextStore& store = editor.TextStore();
  if (!CheckLineInvariants(store)) std::abort();
  if (world->Platform.Host.BeepCount() != beepsBefore) std::abort();  // a damaged undo log beeps
  const std::string text = StoredText(store);
  fresh.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                      static_cast<std::int64_t>(text.size()));
  fresh.ParseAllRequired();
  if (Values(store) != Values(fresh.TextStore())) std::abort();
  if (editor.GetWordWrap()) {
    fresh.UpdateFormat(nullptr, nullptr);
    if (StoredLines(store) != StoredLines(fresh.TextStore())) std::abort();
  }
}

// The length of the text line holding character `at` (over all its stored pieces).
CharIndex TextLineLength(TKiv& editor, CharIndex at) {
  const TLineInfo info = editor.InfoFromIndex(at);
  const TLine* line = info.Line;
  if (line == nullptr) return 0;
  while (line->IsContinuation() && line->Prev != nullptr) line = line->Prev;
  CharIndex n = 0;
  for (const TLine* l = line; l != nullptr; l = l->Next) {
    n += l->Length;
    if (l->EndsWithCR() || l->Next == nullptr || !l->Next->IsContinuation()) break;
  }
  return n;
}

void Replace(TKiv& editor, CharIndex from, CharIndex to, const std::string& text, bool typed) {
  editor.SetSelection(from, to);
  if (typed) editor.UndoTransBegin(kTransTyping);
  editor.DoReplaceSel(text);
  if (typed) editor.UndoTransEnd(kTransTyping);
}

// The serial of the newest record in the log, 0 for an empty log: it changes when a step logs
// something (which also drops what was undone).
std::uint64_t TopSerial(const TUndoStack& log) { return log.Top != nullptr ? TUndoStack::Rec(log.Top)->Serial : 0; }

void Step(TKiv& editor, TReader& in) {
  const CharIndex size = editor.TextStore().NumChars;
  const auto position = [&in, size] { return static_cast<CharIndex>(in.Word() % (size + 1)); };
  switch (in.Byte1() % 10) {
    case 0: {  // type a character
      const CharIndex at = position();
      Replace(editor, at, at, std::string(1, static_cast<char>(in.Byte1())), true);
      return;
    }
    case 1: {  // a line break
      const CharIndex at = position();
      Replace(editor, at, at, "\r\n", true);
      return;
    }
    case 2: {  // delete a stretch
      const CharIndex at = position();
      const CharIndex to = std::min<CharIndex>(size, at + in.Byte1());
      editor.SetSelection(at, to);
      editor.ClearSelection();
      return;
    }
    case 3: {  // replace a stretch with a few bytes of the input
      const CharIndex at = position();
      const CharIndex to = std::min<CharIndex>(size, at + in.Byte1() % 32);
      Replace(editor, at, to, in.Bytes(in.Byte1() % 9), false);
      return;
    }
    case 4:
    case 5: {  // block indent or undent over a stretch
      const bool indent = in.Byte1() % 2 == 0;
      const CharIndex at = position();
      const CharIndex to = std::min<CharIndex>(size, at + in.Word() % 512);
      const int count = in.Byte1() % 5;
      editor.SetSelection(at, to);
      if (indent)
        editor.DoIndent(count, 0);
      else
        editor.DoUndent(count);
      return;
    }
    case 6: editor.DoUndo(); return;
    case 7: editor.DoReDo(); return;
    case 8: {  // word wrap on or off, at another column
      const std::uint8_t b = in.Byte1();
      editor.SetWrapColumn(static_cast<std::uint16_t>(20 + (b >> 1)));
      editor.SetWordWrap((b & 1) != 0);
      return;
    }
    default: {  // a long insertion: words, or one character repeated (an over-long text line)
      const CharIndex at = position();
      const char c = static_cast<char>(in.Byte1());
      const int n = 64 * (in.Byte1() % 40 + 1);  // up to 2560: over a stored line's 2047
      if (size > kMaxText || TextLineLength(editor, at) + n > kMaxTextLine) return;
      std::string text;
      text.reserve(static_cast<std::size_t>(n));
      const bool words = (c & 1) != 0;
      while (static_cast<int>(text.size()) < n) text += words ? std::string(1, c) + "ab " : std::string(1, c);
      Replace(editor, at, at, text, false);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new TWorld;
  // Every bundled language, compiled from its script, in the order of the scripts' names.
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KIV_SOURCE_DIR) + "/languages"))
    if (entry.path().extension() == ".kvs") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  for (const auto& path : scripts) {
    auto parser = std::make_unique<TKivParser>(path.stem().string());
    parser->Script = path.string();
    parser->CompileScript();
    world->Parsers.push_back(std::move(parser));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  TReader in(data, size);
  TKivParser& parser = *world->Parsers[in.Byte1() % world->Parsers.size()];
  const std::uint8_t wrap = in.Byte1();
  const std::string file = in.Bytes(in.Word());
  std::size_t lineLength = 0;
  for (const char c : file) {
    lineLength = c == '\r' || c == '\n' ? 0 : lineLength + 1;
    if (lineLength > static_cast<std::size_t>(kMaxTextLine)) return 0;
  }

  TKiv editor(world->Platform.Services());
  world->Platform.Host.Attach(&editor);
  editor.InstallNewParser(1, &parser);
  editor.SetWrapColumn(static_cast<std::uint16_t>(20 + (wrap >> 1)));
  editor.SetWordWrap((wrap & 1) != 0);
  beepsBefore = world->Platform.Host.BeepCount();
  {
    TCustomMemoryStream stream(file.data(), static_cast<std::int64_t>(file.size()));
    editor.LoadFromStream(stream);
  }
  editor.ParseAllRequired();
  TKiv fresh(world->Platform.Services());
  fresh.InstallNewParser(1, &parser);
  Check(editor, fresh);
  const std::string original = StoredText(editor.TextStore());
  std::string newest = original;
  TUndoStack& log = *editor.GetUndoStack();
  for (int step = 0; step < kMaxSteps && !in.AtEnd(); ++step) {
    const std::uint64_t top = TopSerial(log);
    Step(editor, in);
    if (TopSerial(log) != top) newest = StoredText(editor.TextStore());
    Check(editor, fresh);
  }
  // Undo everything, redo everything.
  for (int guard = 0; log.Count > 0; ++guard) {
    if (guard > 10000) std::abort();
    editor.DoUndo();
  }
  if (StoredText(editor.TextStore()) != original) std::abort();
  Check(editor, fresh);
  for (int guard = 0; !log.InsAtTop(); ++guard) {
    if (guard > 10000) std::abort();
    editor.DoReDo();
  }
  if (StoredText(editor.TextStore()) != newest) std::abort();
  Check(editor, fresh);

  fresh.InstallNewParser(1, nullptr);
  editor.InstallNewParser(1, nullptr);
  world->Platform.Host.Attach(nullptr);
  return 0;
}
