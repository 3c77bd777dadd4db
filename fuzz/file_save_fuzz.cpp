// Arbitrary bytes as a file on disk, opened in the editor under a bundled language, read through
// the editor's Lines, edited, saved in one of the save formats (replacing a file), saved again
// over it, loaded back and compared. Invariants: loading keeps every byte but the line ends;
// Lines holds the text lines of the stored text; a text save writes the stored text with the
// chosen line ends and loads back to the same text; a save clears the undo log and Modified only
// when it succeeded (a save into a folder that does not exist leaves both); nothing but the
// files written is left in the folder.
//
// Input: byte 0 picks the language (the scripts of languages/ in name order), byte 1 the save format
// (bits 0-1: text, LF text, RTF, HTML), the line style (bit 2: LF) and whether the text is edited
// before the save (bit 3); the rest is the file.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "editor/kiv_strings.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"

namespace {

using namespace kiv;

struct TWorld {
  THeadlessPlatform Platform;
  std::vector<std::unique_ptr<TKivParser>> Parsers;
  std::string Folder;
};
TWorld* world = nullptr;

void RemoveFolder() {
  if (world == nullptr || world->Folder.empty()) return;
  for (const char* name : {"in.txt", "out.txt", "lines.txt"}) std::remove((world->Folder + "/" + name).c_str());
  ::rmdir(world->Folder.c_str());
}

std::string Path(const char* name) { return world->Folder + "/" + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) std::abort();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int FolderEntries() {
  DIR* d = ::opendir(world->Folder.c_str());
  if (d == nullptr) std::abort();
  int n = 0;
  while (const dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
  ::closedir(d);
  return n;
}

std::string StoredText(const TTextStore& store) {
  std::string s;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

// The stored form of a file, a byte at a time: CR LF, LF CR, CR and LF are one CR each.
std::string StoredForm(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' || c == '\n') {
      out += '\r';
      if (i + 1 < in.size() && (in[i + 1] == '\r' || in[i + 1] == '\n') && in[i + 1] != c) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string WithLineEnds(const std::string& stored, const char* lineEnd) {
  std::string s;
  for (const char c : stored) s += c == '\r' ? std::string(lineEnd) : std::string(1, c);
  return s;
}

// The text lines of a stored text: each CR ends one; a final CR starts no further line.
std::vector<std::string> TextLines(const std::string& stored) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i] == '\r') {
      lines.push_back(stored.substr(start, i - start));
      start = i + 1;
    }
  if (start < stored.size()) lines.push_back(stored.substr(start));
  return lines;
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
  std::string folder = "/tmp/kiv-file-save-fuzz-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  world->Folder = folder;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TKivParser& parser = *world->Parsers[data[0] % world->Parsers.size()];
  const std::uint8_t how = data[1];
  const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
  const TSaveFormat formats[] = {sfTEXT, sfUNIX, sfRTF, sfHTML};
  const TSaveFormat format = formats[how & 3];
  const bool lf = (how & 4) != 0;
  const bool edit = (how & 8) != 0;
  std::remove(Path("out.txt").c_str());
  std::remove(Path("lines.txt").c_str());
  WriteFile(Path("in.txt"), file);

  TEditor e(parser);
  TKiv& editor = e.Editor;
  editor.LoadFromFile(Path("in.txt"));
  std::string stored = StoredForm(file);
  if (StoredText(editor.TextStore()) != stored || !CheckLineInvariants(editor.TextStore())) std::abort();
  if (editor.GetModified() || editor.GetUndoStack()->Count != 0) std::abort();

  // Lines: the text lines, each whole.
  TKivStrings& lines = editor.Lines();
  const std::vector<std::string> expectedLines = TextLines(stored);
  if (lines.Count() != static_cast<int>(expectedLines.size())) std::abort();
  for (std::size_t i = 0; i < expectedLines.size(); i += 1 + expectedLines.size() / 64)
    if (lines.Get(static_cast<int>(i)) != expectedLines[i]) std::abort();

  if (edit) {
    // A line put through Lines and a line end typed: undoable, and Modified.
    const CharIndex at = static_cast<CharIndex>(file.size() * 7919 % (stored.size() + 1));
    editor.SetSelection(at, at);
    editor.DoReplaceSel("x\r\ny");
    if (!expectedLines.empty()) lines.Put(0, "first");
    if (lines.Count() != static_cast<int>(TextLines(StoredText(editor.TextStore())).size())) std::abort();
    stored = StoredText(editor.TextStore());
    if (!editor.GetModified() || editor.GetUndoStack()->Count == 0) std::abort();
  }

  // A save that cannot be made changes nothing.
  const std::int32_t records = editor.GetUndoStack()->RecordCount();
  const bool modified = editor.GetModified();
  try {
    editor.SaveToFile(Path("missing") + "/out.txt");
    std::abort();
  } catch (const Exception&) {
  }
  if (editor.GetUndoStack()->RecordCount() != records || editor.GetModified() != modified) std::abort();
  if (StoredText(editor.TextStore()) != stored) std::abort();

  editor.SaveFormat = format;
  editor.SetSelLineStyle(lf ? lsLF : lsCRLF);
  WriteFile(Path("out.txt"), "an older file");
  editor.SaveToFile(Path("out.txt"));
  if (editor.GetModified() || editor.GetUndoStack()->Count != 0) std::abort();
  const std::string saved = ReadFile(Path("out.txt"));
  if (format == sfTEXT || format == sfUNIX) {
    const bool crlf = format == sfTEXT && !lf;
    if (saved != WithLineEnds(stored, crlf ? "\r\n" : "\n")) std::abort();
  } else if (saved.rfind(format == sfRTF ? "{\\rtf1" : "<HTML>", 0) != 0) {
    std::abort();
  }
  // Saved again over itself (HTML names the file saved to in its title now), and loaded back.
  editor.SaveToFile(Path("out.txt"));
  if (format == sfTEXT || format == sfUNIX) {
    if (ReadFile(Path("out.txt")) != saved) std::abort();
    TEditor back(parser);
    back.Editor.LoadFromFile(Path("out.txt"));
    if (StoredText(back.Editor.TextStore()) != stored) std::abort();
  }
  // Lines write the text with CR LF line ends and read a file in again.
  editor.SaveFormat = sfTEXT;
  editor.SetSelLineStyle(lsCRLF);
  lines.SaveToFile(Path("lines.txt"));
  if (ReadFile(Path("lines.txt")) != WithLineEnds(stored, "\r\n")) std::abort();
  lines.LoadFromFile(Path("in.txt"));
  if (StoredText(editor.TextStore()) != StoredForm(file)) std::abort();
  if (FolderEntries() != 3) std::abort();  // in.txt, out.txt, lines.txt: no temporary file left
  return 0;
}
