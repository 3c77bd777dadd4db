// The editor's clipboard: cut, copy and paste through the host's clipboard service and the window
// messages that run them. A copy writes plain text and RTF with the same writers as export and
// saving; a paste reads text or HTML, reduced as the source kinds ask, as one undo step.
#include <new>
#include <optional>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"
#include "platform/string_table.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// Runs `put` between an open and a close of the clipboard; the close happens whatever `put` does.
template <typename F>
void WithClipboardOpen(TClipboard& clipboard, F put) {
  clipboard.Open();
  TScopeExit close([&clipboard] { clipboard.Close(); });
  put();
}

std::string ExportSelectionAs(TCustomKiv& editor, bool rtf) {
  TMemoryStream stream;
  if (rtf)
    editor.DoExportRTF(stream);
  else
    editor.DoExport(stream, TCustomKiv::kExportCRLF);
  return stream.AsString();
}

}  // namespace

void TCustomKiv::DoCutSelection() {
  // Without a clipboard the text would be lost: nothing is cut.
  if (ReadOnly || services_.Clipboard == nullptr) return;
  const TChRange sel = Normalise(selection_);
  if (sel.End <= sel.Start) return;
  UndoTransBegin(kTransCut);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransCut); });
  DoCopySelection();
  DoReplaceSel(nullptr);
}

void TCustomKiv::DoCopySelection() {
  TClipboard* clipboard = services_.Clipboard;
  if (clipboard == nullptr) return;
  // An empty selection would only wipe out what the clipboard holds.
  const TChRange sel = Normalise(selection_);
  if (sel.End <= sel.Start) return;
  // Both forms are made before the clipboard is touched: a failed export leaves it as it was.
  const bool text = ClipCopyFormats.Contains(kivTEXT);
  const bool rtf = ClipCopyFormats.Contains(kivRTF) && cfRTF_ != 0;
  std::string plain;
  std::string rich;
  // UTF-8 text goes as Unicode text too (CF_TEXT is in Windows-1252, as the desktop has it);
  // a host that keeps one text puts the Unicode text, which comes last.
  std::string unicode;
  if (text) plain = ExportSelectionAs(*this, false);
  if (text && Utf8()) {
    unicode = Utf8ToUtf16Bytes(plain);
    plain = Utf8ToCp1252(plain);
  }
  if (text) plain += '\0';
  if (rtf) rich = ExportSelectionAs(*this, true);
  WithClipboardOpen(*clipboard, [clipboard] { clipboard->Empty(); });
  if (text) WithClipboardOpen(*clipboard, [&] { clipboard->SetData(CF_TEXT, plain); });
  if (!unicode.empty()) WithClipboardOpen(*clipboard, [&] { clipboard->SetData(CF_UNICODETEXT, unicode); });
  if (rtf) WithClipboardOpen(*clipboard, [&] { clipboard->SetData(cfRTF_, rich); });
}

bool TCustomKiv::ClipboardText(TSourceTypes& kinds, std::string& text) {
  TClipboard* clipboard = services_.Clipboard;
  if (clipboard == nullptr) return false;
  kinds.Clear();
  if (cfHTML_ != 0 && clipboard->HasFormat(cfHTML_)) kinds += stHTML;
  // UTF-8 text takes the clipboard's Unicode text when there is some.
  const bool unicode = Utf8() && clipboard->HasFormat(CF_UNICODETEXT);
  if (unicode || clipboard->HasFormat(CF_TEXT)) kinds += stText;
  if (kinds.Empty()) return false;
  kinds += stPaste;
  if (OnDataDrop) OnDataDrop(*this, kinds);
  if (kinds.Contains(stIgnore)) return false;
  std::optional<std::string> data;
  try {
    if (kinds.Contains(stText)) {
      if (unicode) {
        data = clipboard->GetData(CF_UNICODETEXT);
        if (data) data = Utf16BytesToUtf8(*data);
      } else {
        data = clipboard->GetData(CF_TEXT);
        // Windows-1252 text into UTF-8 text: its characters, not its bytes.
        if (data && Utf8()) data = Cp1252ToUtf8(data->substr(0, data->find('\0')));
      }
      // Plain text is not HTML: the HTML kinds must not cut it down.
      kinds.Exclude(stHTML);
    } else if (kinds.Contains(stHTML)) {
      data = clipboard->GetData(cfHTML_);
    }
    if (!data) return false;
    // The data is read up to its first NUL.
    const std::size_t nul = data->find('\0');
    if (nul != std::string::npos) data->resize(nul);
    text = std::move(*data);
  } catch (const std::bad_alloc&) {
    throw Exception(LoadStr(SCannotAllocBuffer));
  } catch (const EOutOfMemory&) {
    throw Exception(LoadStr(SCannotAllocBuffer));
  }
  return !text.empty();
}

void TCustomKiv::DoPasteSelection() {
  if (ReadOnly) return;
  TSourceTypes kinds;
  std::string text;
  if (!ClipboardText(kinds, text)) return;
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);

  // Redrawing comes back on and the transaction closes whatever the insertion does.
  const bool redraw = redrawEnabled_;
  if (redraw) Int_Perform(WM_SETREDRAW, 0);
  TScopeExit redrawOn([this, redraw] {
    if (redraw) Int_Perform(WM_SETREDRAW, 1);
  });
  keepColumn_ = false;
  UndoTransBegin(kTransPaste);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransPaste); });
  ProcessTextFormat(text, kinds);
  TCustomMemoryStream stream(text.data(), static_cast<std::int64_t>(text.size()));
  Int_Perform(KM_IMPORT, 0, reinterpret_cast<std::intptr_t>(&stream));
  CaretIntoView();
}

void TCustomKiv::CutToClipboard() { Int_Perform(WM_CUT); }
void TCustomKiv::CopyToClipboard() { Int_Perform(WM_COPY); }
void TCustomKiv::PasteFromClipboard() { Int_Perform(WM_PASTE); }

void TCustomKiv::WmClipboard(TMessage& m) {
  // A cut or paste that changed nothing (ReadOnly, nothing selected or on the clipboard) reports
  // no text change.
  const std::uint32_t generation = store_->Generation;
  const auto textChanged = [this, generation] {
    if (store_->Generation == generation) return;
    AddChangeReason(kivrcTEXT);
    AddChangeReason(kivrcUSEREDIT);
  };
  switch (m.Msg) {
    case WM_CUT:
      DoCutSelection();
      CaretIntoView();
      textChanged();
      DoChange();
      UpdateScrollBars();
      Repaint();
      break;
    case WM_COPY: DoCopySelection(); break;
    case WM_PASTE:
      DoPasteSelection();
      CaretIntoView();
      textChanged();
      DoChange();
      FullRepaint();
      Repaint();
      break;
    case EM_CANPASTE:
      m.Result = (m.WParam == 0 || m.WParam == CF_TEXT) && services_.Clipboard != nullptr &&
                         services_.Clipboard->HasFormat(CF_TEXT)
                     ? 1
                     : 0;
      break;
    default: break;
  }
}

}  // namespace kiv
