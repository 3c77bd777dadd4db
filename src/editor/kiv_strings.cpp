// The string-list view of the editor's text.
#include "editor/kiv_strings.hpp"

#include "editor/custom_kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"

namespace kiv {

// Presents stored lines, several of which may make up one text line, as an indexed list of
// strings. Find turns an index into a stored line and its character position, walking from the
// buffer's start or from the cached line; edits then measure that line and hand a character range
// to Replace. Find and Count share one cache keyed by the store's address and generation, and
// whichever first meets a new key drops the part it did not compute itself. A failed lookup leaves
// the cache as it was.
bool TKivStrings::Find(int index, TLine*& line, CharIndex& start) const {
  if (index < 0) return false;
  const TTextStore& store = editor_->TextStore();
  const bool cacheValid =
      cacheStore_ == &store && cacheGeneration_ == store.Generation && cacheLine_ != nullptr;
  TLine* l = store.Buffer;
  CharIndex ls = 0;
  int i = 0;
  if (cacheValid && cacheIndex_ <= index) {
    l = cacheLine_;
    ls = cacheStart_;
    i = cacheIndex_;
  }
  while (l != nullptr && i < index) {
    // On to the first piece of the next text line.
    do {
      ls += l->Length;
      l = l->Next;
    } while (l != nullptr && l->IsContinuation());
    ++i;
  }
  if (l == nullptr) return false;
  // The count belongs to the text the cache describes: a cache taken over for another text (or
  // the same one after an edit) has none yet.
  if (cacheStore_ != &store || cacheGeneration_ != store.Generation) cacheCount_ = -1;
  cacheStore_ = &store;
  cacheGeneration_ = store.Generation;
  cacheIndex_ = index;
  cacheLine_ = l;
  cacheStart_ = ls;
  line = l;
  start = ls;
  return true;
}

void TKivStrings::Measure(const TLine* line, CharIndex& withoutEnd, CharIndex& withEnd) {
  withEnd = 0;
  const TLine* l = line;
  do {
    withEnd += l->Length;
    if (l->EndsWithCR()) break;
    l = l->Next;
  } while (l != nullptr && l->IsContinuation());
  // The line end counts as one character: "abc" and its CR, stored in pieces of 2 and 2, give 4
  // with the end and 3 without.
  withoutEnd = withEnd - (l != nullptr && l->EndsWithCR() ? 1 : 0);
}

int TKivStrings::Count() const {
  const TTextStore& store = editor_->TextStore();
  if (cacheStore_ == &store && cacheGeneration_ == store.Generation && cacheCount_ >= 0) return cacheCount_;
  int n = 0;
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    if (!l->IsContinuation()) ++n;
  if (cacheStore_ != &store || cacheGeneration_ != store.Generation) {
    cacheStore_ = &store;
    cacheGeneration_ = store.Generation;
    // The key now names the current text, so a line pointer kept from the earlier one must go, or
    // Find would start from it.
    cacheLine_ = nullptr;
  }
  cacheCount_ = n;
  return n;
}

std::string TKivStrings::Get(int index) const {
  TLine* line = nullptr;
  CharIndex start = 0;
  if (!Find(index, line, start)) throw EKiv(Format("List index out of bounds (%d)", index));
  std::string out;
  for (const TLine* l = line; l != nullptr; l = l->Next) {
    if (l != line && !l->IsContinuation()) break;
    const std::int32_t n = l->EndsWithCR() ? l->Length - 1 : l->Length;
    out.append(reinterpret_cast<const char*>(l->Text()), static_cast<std::size_t>(n));
    if (l->EndsWithCR()) break;
  }
  return out;
}

void TKivStrings::Replace(CharIndex start, CharIndex end, const std::string& text) {
  TKivSelPair pair{start, end};
  // The selection comes first because the replacement acts on it; equal start and end make it an
  // insertion.
  editor_->Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  editor_->Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void TKivStrings::Put(int index, const std::string& s) {
  TLine* line = nullptr;
  CharIndex start = 0;
  if (!Find(index, line, start)) throw EKiv(Format("List index out of bounds (%d)", index));
  CharIndex withoutEnd = 0;
  CharIndex withEnd = 0;
  Measure(line, withoutEnd, withEnd);
  // The range stops before the line end, which keeps this line apart from the next.
  Replace(start, start + withoutEnd, s);
}

void TKivStrings::Insert(int index, const std::string& s) {
  if (index < 0) return;
  TLine* line = nullptr;
  CharIndex start = 0;
  if (index < Count() && Find(index, line, start)) {
    Replace(start, start, s + "\r\n");
    return;
  }
  // At the end: a new line after the last one.
  const TTextStore& store = editor_->TextStore();
  const CharIndex end = store.NumChars;
  const TLine* last = store.LastLine();
  // Adding "b" to a text "a" that has no final line end must put the line end first; after the new
  // string it would leave "ab" as one line.
  if (last == nullptr || last->EndsWithCR())
    Replace(end, end, s + "\r\n");
  else
    Replace(end, end, "\r\n" + s);
}

void TKivStrings::Delete(int index) {
  TLine* line = nullptr;
  CharIndex start = 0;
  if (!Find(index, line, start)) return;
  CharIndex withoutEnd = 0;
  CharIndex withEnd = 0;
  Measure(line, withoutEnd, withEnd);
  // Takes the line end as well, so no empty line stays behind. An index out of range was ignored
  // above, where Get and Put throw.
  Replace(start, start + withEnd, std::string());
}

void TKivStrings::Clear() { editor_->Clear(); }

std::string TKivStrings::GetText() const { return editor_->GetText(); }

void TKivStrings::SetText(const std::string& text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      crlf += "\r\n";
      // Two different line-end characters in a row count as one line end, two equal ones as two,
      // so "\n\n" keeps its empty line.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
    } else {
      crlf += c;
    }
  }
  // Compared as CR LF text whatever the editor's line style.
  TMemoryStream current;
  const TChRange saved = editor_->Selection();
  TKivSelPair all{-1, 0};
  editor_->Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&all));
  editor_->DoExport(current, TCustomKiv::kExportCRLF);
  TKivSelPair back{saved.Start, saved.End};
  // Put back before the comparison, so that the early return for an equal text leaves the
  // selection as it was.
  editor_->Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&back));
  if (current.AsString() == crlf) return;
  editor_->SetTextBuf(crlf.c_str());
}

void TKivStrings::SetUpdateState(bool updating) { editor_->Int_Perform(WM_SETREDRAW, updating ? 0 : 1); }

void TKivStrings::BeginUpdate() {
  if (updates_++ == 0) SetUpdateState(true);
}

void TKivStrings::EndUpdate() {
  // An unmatched call is ignored; a negative count would keep the next BeginUpdate from turning
  // redrawing off.
  if (updates_ == 0) return;
  if (--updates_ == 0) SetUpdateState(false);
}

void TKivStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  TMemoryStream s;
  source.SaveToStream(s);
  // Saving leaves the position at the end of the data, so loading needs it back at the start.
  s.SetPosition(0);
  editor_->LoadFromStream(s);
}

void TKivStrings::LoadFromStream(TStream& stream) { editor_->LoadFromStream(stream); }
void TKivStrings::LoadFromFile(const std::string& fileName) { editor_->LoadFromFile(fileName); }
void TKivStrings::SaveToStream(TStream& stream) { editor_->SaveToStream(stream); }
void TKivStrings::SaveToFile(const std::string& fileName) { editor_->SaveToFile(fileName); }

}  // namespace kiv
