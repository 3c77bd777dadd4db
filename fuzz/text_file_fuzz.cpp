// Arbitrary bytes opened as a text file in the editor: loaded, highlighted with a bundled
// language, exported as CR LF text, RTF, HTML and LF text, and saved. The first byte picks the
// language, the rest is the file. Invariants: loading loses no byte and keeps the line list sound;
// every line is highlighted after a full pass; the two plain exports are the stored text with its
// line ends written as CR LF and as LF; the text saved as it was loaded (sfTEXT, CR LF) loads again
// to the same text and saves to the same bytes; edits made to the loaded text undo back to it and
// redo again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"

namespace {

using namespace kiv;

struct TWorld {
  THeadlessPlatform Platform;
  std::vector<std::unique_ptr<TKivParser>> Parsers;
};
TWorld* world = nullptr;

// Languages of different kinds: C (states, preprocessor), HTML (containers, bound states),
// Python (indentation-free line states, triple quotes), Markdown (line-start rules).
const char* const kLanguages[] = {"c", "html", "python", "markdown"};

std::string StoredText(const TTextStore& store) {
  std::string s;
  s.reserve(static_cast<std::size_t>(store.NumChars));
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

std::string WithLineEnds(const std::string& stored, const char* lineEnd) {
  std::string s;
  s.reserve(stored.size() * 2);
  for (const char c : stored) {
    if (c == '\r')
      s += lineEnd;
    else
      s += c;
  }
  return s;
}

std::string Export(TKiv& editor, Byte flags) {
  editor.SelectAll();
  TMemoryStream out;
  editor.DoExport(out, flags);
  return out.AsString();
}

std::string Save(TKiv& editor) {
  editor.SaveFormat = sfTEXT;
  editor.SetSelLineStyle(lsCRLF);
  TMemoryStream out;
  editor.SaveToStream(out);
  return out.AsString();
}

void Load(TKiv& editor, const Byte* data, std::size_t size) {
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  editor.LoadFromStream(in);
}

struct TEditor {
  explicit TEditor(TKivParser& parser) : Editor(world->Platform.Services()) {
    world->Platform.Host.Attach(&Editor);
    Editor.InstallNewParser(1, &parser);
  }
  ~TEditor() {
    Editor.InstallNewParser(1, nullptr);
    world->Platform.Host.Attach(nullptr);
  }
  TKiv Editor;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new TWorld;
  for (const char* name : kLanguages) {
    auto parser = std::make_unique<TKivParser>(name);
    parser->Script = std::string(KIV_SOURCE_DIR) + "/languages/" + name + ".kvs";
    parser->CompileScript();
    world->Parsers.push_back(std::move(parser));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TKivParser& parser = *world->Parsers[data[0] % world->Parsers.size()];
  const Byte* file = data + 1;
  const std::size_t fileSize = size - 1;

  std::string saved;
  std::string stored;
  {
    TEditor e(parser);
    TKiv& editor = e.Editor;
    Load(editor, file, fileSize);
    const TTextStore& store = editor.TextStore();
    if (!CheckLineInvariants(store)) std::abort();
    // No byte is lost: the stored text is the normalised file.
    std::vector<Byte> normalised;
    TLineBreakNormaliser n;
    n.Feed(file, fileSize, normalised);
    stored = StoredText(store);
    if (stored != std::string(normalised.begin(), normalised.end())) std::abort();

    editor.ParseAllRequired();
    for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
      if (l->Styles() == nullptr) std::abort();

    if (Export(editor, TCustomKiv::kExportCRLF) != WithLineEnds(stored, "\r\n")) std::abort();
    if (Export(editor, TCustomKiv::kExportUNIX) != WithLineEnds(stored, "\n")) std::abort();
    const std::string rtf = Export(editor, TCustomKiv::kExportRTF);
    const std::string html = Export(editor, TCustomKiv::kExportHTML);
    if (!stored.empty() && (rtf.empty() || html.empty())) std::abort();

    saved = Save(editor);
    if (saved != WithLineEnds(stored, "\r\n")) std::abort();
    if (StoredText(store) != stored) std::abort();  // saving changes nothing

    // Edits anywhere in what was loaded (a line end typed, a stretch deleted across lines) are
    // undone back to the loaded text and redone to the edited one.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < fileSize; ++i) h = (h ^ file[i]) * 16777619u;
    const CharIndex total = store.NumChars;
    const CharIndex at = total > 0 ? static_cast<CharIndex>(h % static_cast<std::uint32_t>(total + 1)) : 0;
    auto replace = [&editor](CharIndex from, CharIndex to, const char* text) {
      editor.SetSelection(from, to);
      editor.Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text));
    };
    replace(at, at, "x\r\ny");
    replace(at / 2, std::min<CharIndex>(store.NumChars, at + 3 + static_cast<CharIndex>(h >> 24)), "");
    if (!CheckLineInvariants(store)) std::abort();
    const std::string edited = StoredText(store);
    editor.DoUndo();
    editor.DoUndo();
    if (StoredText(store) != stored || !CheckLineInvariants(store)) std::abort();
    editor.DoReDo();
    editor.DoReDo();
    if (StoredText(store) != edited || !CheckLineInvariants(store)) std::abort();
  }
  {
    TEditor e(parser);
    Load(e.Editor, reinterpret_cast<const Byte*>(saved.data()), saved.size());
    if (StoredText(e.Editor.TextStore()) != stored) std::abort();
    if (Save(e.Editor) != saved) std::abort();
  }
  return 0;
}
