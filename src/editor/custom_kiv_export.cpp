// The editor's export and import: the selection written as plain text, LF text, HTML or RTF
// through the writers, pasted HTML reduced to what was asked for, and a stream's bytes inserted
// in place of the selection as one undoable step whose log keeps the imported bytes.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "platform/exceptions.hpp"
#include "text/line_breaks.hpp"

namespace kiv {
namespace {

constexpr const char* kNotEnoughMemory = "Not enough memory for operation";
// Raw bytes inserted at a time by an insertion or an import.
constexpr std::int64_t kImportChunk = 8192;

std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[64] = {};
  if (local == nullptr || std::strftime(text, sizeof text, "%x", local) == 0) return {};
  return text;
}

}  // namespace

TExportRange TCustomKiv::SelectionExportRange() {
  const TChRange r = Normalise(selection_);
  if (store_->Buffer == nullptr || r.End <= r.Start) return {};
  const TLineInfo info = InfoFromIndex(r.Start);
  return TExportRange{info.Line, r.Start - info.LineStart, r.End - r.Start};
}

void TCustomKiv::DoExport(TStream& stream, Byte flags) {
  if ((flags & kExportRTF) != 0) {
    DoExportRTF(stream);
  } else if ((flags & kExportHTML) != 0) {
    DoExportHTML(stream);
  } else if ((flags & kExportUNIX) != 0) {
    DoExportUNIX(stream);
  } else {
    WritePlainText(stream, SelectionExportRange(), (flags & kExportCRLF) != 0);
  }
}

void TCustomKiv::DoExportUNIX(TStream& stream) { WriteLfText(stream, SelectionExportRange()); }

void TCustomKiv::DoExportKept(TStream& stream) { WriteKeptText(stream, SelectionExportRange(), store_->LineEnds); }

void TCustomKiv::DoExportHTML(TStream& stream) {
  ParseAllRequired();
  THtmlFrame frame;
  frame.Title = DocumentTitle;
  frame.FontName = font_.Name;
  frame.Generator = "TCustomKiv - " + ExportContactAddress;
  frame.Date = ExportDateText ? ExportDateText() : TodayShortDate();
  frame.CodePage = GetCodePage();
  WriteHtml(stream, SelectionExportRange(), CurrentSettings(), frame);
}

void TCustomKiv::DoExportRTF(TStream& stream) {
  ParseAllRequired();
  WriteRtf(stream, SelectionExportRange(), CurrentSettings(), TRtfFrame{font_.Name, font_.Size, GetCodePage()});
}

void TCustomKiv::ExportSelection(TStream& stream, std::uintptr_t flags) {
  DoExport(stream, static_cast<Byte>(flags & 0xFF));
}

void TCustomKiv::ProcessTextFormat(std::string& text, TSourceTypes sourceTypes) {
  if (!sourceTypes.Contains(stHTML) || sourceTypes.Contains(stAsText)) return;
  if (!sourceTypes.Contains(stFullHTML) && !sourceTypes.Contains(stExtractHTML)) return;
  const std::size_t tag = text.find('<');
  if (tag != std::string::npos) text.erase(0, tag);
  if (sourceTypes.Contains(stFullHTML)) return;
  static constexpr std::string_view kStart = "<!--StartFragment-->";
  static constexpr std::string_view kEnd = "<!--EndFragment-->";
  const std::size_t start = text.find(kStart);
  const std::size_t end = text.find(kEnd);
  if (start == std::string::npos || end == std::string::npos || end <= start + kStart.size()) return;
  text = text.substr(start + kStart.size(), end - start - kStart.size());
}

// ---- Import -----------------------------------------------------------------------------------------

void TCustomKiv::ImportBytes(const Byte* data, std::int64_t count) {
  if (count > static_cast<std::int64_t>(INT32_MAX) - store_->NumChars) throw EKiv(kNotEnoughMemory);
  TLineBreakNormaliser normaliser;
  std::vector<Byte> chunk;
  chunk.reserve(static_cast<std::size_t>(kImportChunk));
  std::int64_t pos = 0;
  TScopeExit endChunks([this] { continuingInsert_ = false; });
  // The normaliser keeps what a chunk ends in (the CR of a CR LF pair) for the next one, so the
  // text stored does not depend on where the chunks are cut.
  while (pos < count) {
    const std::int64_t n = std::min(kImportChunk, count - pos);
    chunk.clear();
    normaliser.Feed(data + pos, static_cast<std::size_t>(n), chunk);
    if (!chunk.empty()) {
      const CharIndex at = Normalise(selection_).Start;
      const auto stored = static_cast<std::int32_t>(chunk.size());
      ReplaceStoreRange(at, at, chunk.data(), stored, kLineSplitLength);
      selection_ = TChRange{at + stored, at + stored};
      continuingInsert_ = true;
    }
    pos += n;
  }
}

void TCustomKiv::DoImport(TStream& stream, bool) {
  // The bytes are read before anything changes: a stream that fails leaves the text and the log
  // as they were. Inserting from the copy keeps every byte, NUL included.
  auto bytes = std::make_unique<TMemoryStream>();
  selection_ = Normalise(selection_);
  if (caretPastEOL_ && selection_.Start == selection_.End) {
    // Typing past the line's end fills up to the caret first; the fill is part of the import so
    // that redo puts it back too.
    const TLineInfo info = InfoFromIndex(selection_.Start);
    if (info.Line != nullptr) {
      const std::int32_t lastOffset = info.Line->EndsWithCR() ? info.Line->Length - 1 : info.Line->Length;
      // On the empty line after a final CR the fill starts at column 0, not after the CR before.
      const bool afterFinalCR = info.Line->EndsWithCR() && selection_.Start >= info.LineStart + info.Line->Length;
      const std::string pad =
          FormPadding(afterFinalCR ? 0 : CharOffsetToColumn(lastOffset, info.Line), caretColumn_, true);
      bytes->WriteBuffer(pad.data(), static_cast<std::int32_t>(pad.size()));
    }
  }
  {
    std::vector<Byte> buf(1 << 16);
    for (;;) {
      const std::int32_t n = stream.Read(buf.data(), static_cast<std::int32_t>(buf.size()));
      if (n <= 0) break;
      bytes->WriteBuffer(buf.data(), n);
    }
  }
  const bool entryPastEOL = caretPastEOL_;
  caretPastEOL_ = false;

  TOperationScope scope(*this, false);
  TUndoStack* log = store_->UndoStack.get();
  // As for a replacement: the transaction is logged once the import has succeeded.
  const bool ownTransaction = log != nullptr && !log->InTrans;
  const TChRange entry = selection_;
  const bool capture = !capturePending_ && !undoReplaying_ && undoEnabled_ && log != nullptr;
  const Byte* data = bytes->Memory();
  const std::int64_t count = bytes->GetSize();
  if (capture) StartStreamCapture(std::move(bytes));
  const TChRange sel = Normalise(selection_);
  const CharIndex start = std::min(sel.Start, store_->NumChars);
  const CharIndex suffix = store_->NumChars - std::clamp(sel.End, start, store_->NumChars);
  std::string oldCopy;
  if (!capture && sel.End > start) oldCopy = GetTextRange(start, sel.End);
  const std::string& old = capture ? captureOldText_ : oldCopy;
  try {
    DeleteSelectionRange(selection_);
    selection_ = TChRange{start, start};
    ImportBytes(data, count);
  } catch (...) {
    // All or nothing: the text goes back to what it was and the log stays as it was.
    RestoreReplaced(start, suffix, old);
    selection_ = entry;
    caretPastEOL_ = entryPastEOL;
    if (capture && capturePending_) {
      capturePending_ = false;
      captureNewStream_.reset();
      captureOldText_.clear();
    }
    throw;
  }
  if (ownTransaction) {
    const TChRange after = selection_;
    selection_ = entry;
    UndoTransBegin(kTransReplaceSel);
    selection_ = after;
  }
  TScopeExit closeTransaction([this, ownTransaction] {
    if (ownTransaction) UndoTransEnd(kTransReplaceSel);
  });
  if (capturePending_ && captureKind_ == 4) DoUndoNotify(4, 2);
  if (pendingLine_ != nullptr) ParseRequired(pendingLine_);
  AddChangeReason(kivrcTEXT);
  DoChange();
  UpdateScrollBars();
  scope.Finish();
}

void TCustomKiv::KmImport(TMessage& m) {
  auto* stream = reinterpret_cast<TStream*>(m.LParam);
  if (stream == nullptr) return;
  DoImport(*stream, (m.WParam & 4) != 0);
  if ((m.WParam & kmQuiet) != 0) return;
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);
  DoChange();
  ApplySelection(selection_, true);
  CaretIntoView();
  Repaint();
}

}  // namespace kiv
