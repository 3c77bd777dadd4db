// The editor's text as a whole: loading and saving through streams and files, the text and the
// selection as flat buffers and strings, the selection as start and length, and clearing.
// Loading reads, normalises and builds the lines of the whole stream before the text is touched,
// so that a stream that fails midway leaves the editor as it was; saving to a file replaces the file only
// once the whole text has been written.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "editor/custom_kiv.hpp"
#include "editor/kiv_strings.hpp"
#include "editor/scope_guard.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/messages.hpp"
#include "platform/code_page.hpp"
#include "text/fast_memory_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/line_end_scanner.hpp"
#include "text/object_list.hpp"

namespace kiv {
namespace {

constexpr const char* kNotEnoughMemory = "Not enough memory for operation";
constexpr const char* kBadStream = "Bad TStream instance";
constexpr const char* kCouldNotSave = "Could not save text to stream";
constexpr const char* kCannotOpen = "File '%s' cannot be opened for reading";

// Bytes read from a stream at a time while loading.
constexpr std::int32_t kLoadChunk = 1 << 16;

// Hands the lines of `from` to `into` and the other way round; the counts go with them.
void SwapLines(TTextStore& into, TTextStore& from) {
  std::swap(into.Buffer, from.Buffer);
  std::swap(into.NumLines, from.NumLines);
  std::swap(into.NumChars, from.NumChars);
  std::swap(into.MaxLength, from.MaxLength);
  into.TopLine = from.TopLine = nullptr;
  into.TextChanged();
  from.TextChanged();
}

// Copies at most size - 1 bytes of `text` and a NUL; a CR LF pair is never cut in half.
std::int32_t CopyOut(const std::string& text, char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  if (n > 0 && n < text.size() && text[n - 1] == '\r' && text[n] == '\n') --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<std::int32_t>(n);
}

std::string ExportToString(TCustomKiv& editor, Byte flags) {
  TMemoryStream s;
  editor.DoExport(s, flags);
  return s.AsString();
}

}  // namespace

// ---- Loading ----------------------------------------------------------------------------------------

void TCustomKiv::LoadFromStream(TStream& stream) {
  TScopeExit scrollBars([this] { UpdateScrollBars(); });
  TTextStore fresh;
  // The text's format, found while it is read: line ends, code page (with DetectCodePage), and a
  // UTF-8 byte-order mark, which is not part of the text (looked for when the text may be UTF-8).
  const bool detect = DetectCodePage;
  const bool bomRead = detect || GetCodePage() == cpUTF8;
  TLineEndScanner lineEnds;
  TUtf8Validator utf8;
  struct {
    std::optional<TCodePage> CodePage;
    TLineEndStyle LineEnds = leCRLF;
    bool Mixed = false;
    bool ByteOrderMark = false;
  } format;
  try {
    // The whole text is read, normalised (line ends to CR, control characters to a visible
    // stand-in) and made into lines chunk by chunk apart from the store: nothing of the editor
    // changes until the new text is complete, and no copy of the whole text is held meanwhile.
    std::int64_t expected = 0;
    try {
      expected = stream.Size() - stream.Position();
    } catch (const Exception&) {
      expected = 0;  // a stream without a size is read to its end all the same
    }
    // A text holds at most 2 GiB characters: a stream known to be larger is refused at once.
    if (expected > INT32_MAX) throw EKiv(kNotEnoughMemory);
    // In UTF-8 (in force or perhaps detected) long lines are cut between characters.
    TTextStore::TBuilder builder(GetCurrentParser() != nullptr, false, detect || GetCodePage() == cpUTF8);
    TLineBreakNormaliser normaliser;
    std::vector<Byte> buf(static_cast<std::size_t>(kLoadChunk));
    std::vector<Byte> normalised;
    normalised.reserve(static_cast<std::size_t>(kLoadChunk));
    for (bool first = true;; first = false) {
      std::int32_t n = stream.Read(buf.data(), kLoadChunk);
      // The byte-order mark is looked for in the first three bytes, however the stream hands
      // them out.
      while (first && n > 0 && n < 3) {
        const std::int32_t more = stream.Read(buf.data() + n, kLoadChunk - n);
        if (more <= 0) break;
        n += more;
      }
      if (n <= 0) break;
      const Byte* data = buf.data();
      std::size_t count = static_cast<std::size_t>(n);
      if (first && bomRead && count >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        format.ByteOrderMark = true;
        data += 3;
        count -= 3;
      }
      lineEnds.Feed(data, count);
      if (detect) utf8.Feed(data, count);
      normalised.clear();
      normaliser.Feed(data, count, normalised);
      builder.Append(normalised.data(), normalised.size());
    }
    builder.Finish(fresh);
    if (detect) format.CodePage = format.ByteOrderMark || utf8.Valid() ? cpUTF8 : cpWindows1252;
    format.LineEnds = lineEnds.Dominant(store_->LineEnds);
    format.Mixed = lineEnds.Mixed();
    if (format.Mixed) lineEnds.ApplyTo(fresh.Buffer, format.LineEnds);
  } catch (const std::bad_alloc&) {
    throw EKiv(kNotEnoughMemory);
  } catch (const EOutOfMemory&) {
    throw EKiv(kNotEnoughMemory);
  }

  // From here on nothing fails: the new lines go in, the old ones go with `fresh`.
  const bool redraw = redrawEnabled_;
  redrawEnabled_ = false;
  DoUndoNotify(8, 0);
  capturePending_ = false;
  captureNewStream_.reset();
  const CharIndex oldChars = store_->NumChars;
  // The old lines go with `fresh`: other editors of the store drop their pointers to them.
  store_->LinesFreeing(this, nullptr, nullptr, nullptr);
  SwapLines(*store_, fresh);
  if (store_->TopLineOwner == this) store_->TopLineOwner = nullptr;
  store_->LineEnds = format.LineEnds;
  store_->MixedLineEnds = format.Mixed;
  store_->ByteOrderMark = format.ByteOrderMark;
  if (format.CodePage) store_->CodePage = format.CodePage;
  // This editor measures the new text in its code page from the start; others of the store
  // catch up (StoreFormatChanged) below.
  shownCodePage_ = GetCodePage();
  pendingSequence_.clear();
  paintedMaxLength_ = 0;
  refPoint_ = TRefPoint{};
  pendingLine_ = nullptr;
  posLine_ = nullptr;
  selection_ = TChRange{};
  // Marks and named bookmarks end as replacing the whole text would leave them: the old text's
  // are gone with it (or, over an empty text, shifted past the new one).
  store_->RangeMarks->RangeDeleted(TChRange{0, oldChars}, true);
  if (store_->NumChars > 0) store_->RangeMarks->RangeInserted(0, store_->NumChars);
  if (oldChars > 0) {
    BookmarksTextEmptied();
  } else if (store_->NumChars > 0) {
    BookmarksAdding(static_cast<std::int32_t>(std::min<CharIndex>(store_->NumChars, INT32_MAX)), 0);
  }
  TextEdited(0, store_->NumChars - oldChars);
  InvalidateFormats();
  AddChangeReason(kivrcTEXT);
  if (GetWordWrap()) ReformatAllLines();
  if (GetCurrentParser() != nullptr) Int_Perform(KM_SETTINGSCHANGED);
  selection_ = TChRange{};
  caretColumn_ = 0;
  caretPastEOL_ = false;
  CaretIntoView();
  DoUndoNotify(8, 0);
  SetModified(false);
  if (format.CodePage) {
    const auto editors = store_->Editors;
    for (TTextStoreClient* e : editors)
      if (e != this) e->StoreFormatChanged();
  }
  store_->UpdateEditors();
  if (redraw) Int_Perform(WM_SETREDRAW, 1);
}

void TCustomKiv::LoadFromFile(const std::string& fileName) {
  if (!FileExists(fileName)) throw EFOpenError(Format(kCannotOpen, fileName.c_str()));
  {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
  }
  DoUndoNotify(8, 0);
  if (CurrentSettings().HasOption(kivoTitleAsFilename)) DocumentTitle = fileName;
}

void TCustomKiv::SetTextBuf(const char* text) {
  TFastMemoryStream stream(text);
  LoadFromStream(stream);
}

// ---- Saving -----------------------------------------------------------------------------------------

void TCustomKiv::WriteText(TStream& stream) {
  const bool wasLocked = updateLocked_;
  if (!wasLocked) Int_Perform(KM_UPDATELOCK, kmSet, 1);
  TScopeExit unlock([this, wasLocked] {
    if (!wasLocked) Int_Perform(KM_UPDATELOCK, kmSet, 0);
  });
  Byte flags = 0;
  switch (SaveFormat) {
    case sfRTF: flags = kExportRTF; break;
    case sfHTML: flags = kExportHTML; break;
    case sfUNIX: flags = kExportUNIX; break;
    case sfTEXT: flags = store_->SelLineStyle == lsCRLF ? kExportCRLF : kExportUNIX; break;
    case sfKEEP: break;
  }
  // The whole text, without moving the selection there and back.
  const TChRange saved = selection_;
  selection_ = TChRange{0, store_->NumChars};
  TScopeExit restore([this, saved] { selection_ = saved; });
  try {
    if (SaveFormat == sfKEEP) {
      static constexpr Byte kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
      if (store_->ByteOrderMark && Utf8()) stream.WriteBuffer(kByteOrderMark, 3);
      DoExportKept(stream);
    } else {
      DoExport(stream, flags);
    }
  } catch (const EWriteError&) {
    // A stream that takes fewer bytes than it is given: the save failed. Writing the text again
    // after what was taken would leave a damaged copy behind, so it is not retried.
    throw EFileSaveError(kCouldNotSave);
  }
}

void TCustomKiv::SaveToStream(TStream* stream) {
  if (stream == nullptr) throw EFileSaveError(kBadStream);
  WriteText(*stream);
  // The history goes once the text is written: after a failed save it is all still there.
  DoUndoNotify(8, 0);
  SetModified(false);
}

void TCustomKiv::SaveToFile(const std::string& fileName) {
  // Only once the file holds the whole text (the temporary file renamed over it) is the text
  // saved: before that a failure leaves the history and the Modified flag as they were.
  WriteFileAtomically(fileName, [this](TStream& stream) { WriteText(stream); });
  DoUndoNotify(8, 0);
  SetModified(false);
  if (CurrentSettings().HasOption(kivoTitleAsFilename)) DocumentTitle = fileName;
}

// ---- The text and the selection as characters ---------------------------------------------------------

std::int32_t TCustomKiv::GetTextLen() {
  if (store_->SelLineStyle != lsCRLF) return store_->NumChars;
  std::int64_t n = store_->NumChars;
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next)
    if (l->EndsWithCR()) ++n;
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

std::string TCustomKiv::GetText() {
  const TChRange saved = selection_;
  selection_ = TChRange{0, store_->NumChars};
  TScopeExit restore([this, saved] { selection_ = saved; });
  return ExportToString(*this, store_->SelLineStyle == lsCRLF ? kExportCRLF : kExportUNIX);
}

std::string TCustomKiv::GetSelText() {
  return ExportToString(*this, store_->SelLineStyle == lsCRLF ? kExportCRLF : kExportUNIX);
}

std::int32_t TCustomKiv::GetTextBuf(char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  const TChRange saved = selection_;
  selection_ = TChRange{0, std::clamp(size, 0, store_->NumChars)};
  TScopeExit restore([this, saved] { selection_ = saved; });
  return CopyOut(GetSelText(), buffer, size);
}

std::int32_t TCustomKiv::GetSelTextBuf(char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  const TChRange saved = selection_;
  const TChRange r = Normalise(selection_);
  if (r.End - r.Start > size) selection_ = TChRange{r.Start, r.Start + size};
  TScopeExit restore([this, saved] { selection_ = saved; });
  return CopyOut(GetSelText(), buffer, size);
}

void TCustomKiv::SetSelTextBuf(const char* text) {
  Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text));
}

void TCustomKiv::SetSelText(const std::string& text) { SetSelTextBuf(text.c_str()); }

CharIndex TCustomKiv::GetSelLength() const {
  const TChRange r = Normalise(selection_);
  if (r.End <= r.Start) return 0;
  CharIndex n = r.End - r.Start;
  if (store_->SelLineStyle != lsCRLF) return n;
  // Each line end inside the selection is read out as CR LF. The lookup only moves the editor's
  // lookup caches.
  const TLineInfo info = const_cast<TCustomKiv*>(this)->InfoFromIndex(r.Start);
  CharIndex ls = info.LineStart;
  for (const TLine* l = info.Line; l != nullptr && ls < r.End; ls += l->Length, l = l->Next)
    if (l->EndsWithCR() && ls + l->Length <= r.End && ls + l->Length > r.Start) ++n;
  return n;
}

void TCustomKiv::Clear() {
  const bool redraw = redrawEnabled_;
  if (redraw) Int_Perform(WM_SETREDRAW, 0);
  {
    TScopeExit redrawOn([this, redraw] {
      if (redraw) Int_Perform(WM_SETREDRAW, 1);
    });
    ApplySelection(TChRange{0, store_->NumChars}, true);
    DoReplaceSel(nullptr);
  }
  DoUndoNotify(8, 0);
  SetModified(false);
}

TKivStrings& TCustomKiv::Lines() {
  if (lines_ == nullptr) lines_ = std::make_shared<TKivStrings>(*this);
  return *lines_;
}

void TCustomKiv::SetLines(const TStrings& lines) { Lines().Assign(lines); }

}  // namespace kiv
