// The platform's multi-line edit-control messages, so that code written for a plain edit control
// drives the editor: the text as a whole, the selection's replacement, lines, undo, the caret and
// positions. Buffers are written only within the sizes their messages give.
//
// Lines here are stored lines, the rows the editor shows, as a wrapping edit control counts its
// lines: a text line that word wrap (or a very long line) spreads over several rows is several
// lines, and the empty line after a final line break is one too. Offsets are character indexes,
// each line end counting one.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/custom_kiv.hpp"
#include "platform/messages.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// A message's first parameter as a signed number: sizes, lines and offsets may be -1 or less.
std::int64_t Signed(std::uintptr_t wParam) { return static_cast<std::int64_t>(static_cast<std::intptr_t>(wParam)); }

std::int32_t Clamped(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

bool EndsWithFinalCR(const TTextStore& store) {
  const TLine* last = store.LastLine();
  return last != nullptr && last->EndsWithCR();
}

// The stored lines and the empty one after a final line break; an empty text has one line.
std::int32_t RowCount(const TTextStore& store) {
  return std::max(store.NumLines + (EndsWithFinalCR(store) ? 1 : 0), 1);
}

// Client coordinates packed as the edit control packs them: x in the low 16 bits, y in the high.
std::intptr_t PackPoint(TPoint p) {
  const std::uint32_t packed = (static_cast<std::uint32_t>(p.Y & 0xFFFF) << 16) | static_cast<std::uint32_t>(p.X & 0xFFFF);
  return static_cast<std::intptr_t>(static_cast<std::int32_t>(packed));
}

TPoint UnpackPoint(std::intptr_t lParam) {
  return TPoint{static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFF)),
                static_cast<std::int16_t>(static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF))};
}

}  // namespace

bool TCustomKiv::WheelTaken(const TMouseWheelUpDownEvent& handler) {
  if (!handler) return false;
  bool handled = false;
  handler(*this, KeyShiftState(), Host().CursorPos(), handled);
  return handled;
}

void TCustomKiv::EditControlMessage(TMessage& m) {
  const TTextStore& store = *store_;
  // A row's first stored line and its start; null on the empty row after a final line break and
  // in an empty text; false for a row that does not exist.
  const auto row = [&](std::int64_t n, TLine*& line, CharIndex& start) {
    line = nullptr;
    start = store.NumChars;
    if (n < 0 || n >= RowCount(store)) return false;
    if (n >= store.NumLines) return true;
    std::int32_t reached = 0;
    line = LineFromLineIndex(static_cast<std::int32_t>(n), start, reached);
    return line != nullptr;
  };
  const auto caretRow = [&] { return static_cast<std::int64_t>(InfoFromIndex(selection_.End).LineNo); };
  const auto rowLength = [](const TLine* line) -> std::int32_t {
    return line == nullptr ? 0 : line->Length - (line->EndsWithCR() ? 1 : 0);
  };

  switch (m.Msg) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char*>(m.LParam);
      SetTextBuf(text != nullptr ? text : "");
      m.Result = 1;
      break;
    }
    case WM_GETTEXT: {
      // A size of 0 or less leaves the buffer as it was.
      const std::int64_t size = Signed(m.WParam);
      auto* buffer = reinterpret_cast<char*>(m.LParam);
      m.Result = size > 0 && buffer != nullptr ? GetTextBuf(buffer, Clamped(size)) : 0;
      break;
    }
    case WM_GETTEXTLENGTH: m.Result = GetTextLen(); break;
    case EM_REPLACESEL: Int_Perform(KM_REPLACESEL, 0, m.LParam); break;
    case EM_GETLINECOUNT: m.Result = RowCount(store); break;
    case EM_LINEINDEX: {
      const std::int64_t n = Signed(m.WParam) == -1 ? caretRow() : Signed(m.WParam);
      TLine* line = nullptr;
      CharIndex start = 0;
      m.Result = row(n, line, start) ? start : -1;
      break;
    }
    case EM_LINELENGTH: {
      const std::int64_t offset = Signed(m.WParam) == -1 ? selection_.End : Signed(m.WParam);
      if (offset < 0 || offset > store.NumChars) {
        m.Result = 0;
        break;
      }
      const TLineInfo info = InfoFromIndex(static_cast<CharIndex>(offset));
      const bool afterFinalCR = info.Line != nullptr && info.Line->EndsWithCR() &&
                                offset >= info.LineStart + info.Line->Length;
      m.Result = afterFinalCR ? 0 : rowLength(info.Line);
      break;
    }
    case EM_LINEFROMCHAR: {
      const std::int64_t offset = Signed(m.WParam) == -1 ? selection_.End : Signed(m.WParam);
      m.Result = InfoFromIndex(static_cast<CharIndex>(std::clamp<std::int64_t>(offset, 0, store.NumChars))).LineNo;
      break;
    }
    case EM_GETLINE: {
      // The buffer's first 16-bit word is its capacity; the row is copied over it, without its
      // line end and without a terminator.
      auto* buffer = reinterpret_cast<Byte*>(m.LParam);
      m.Result = 0;
      TLine* line = nullptr;
      CharIndex start = 0;
      if (buffer == nullptr || !row(Signed(m.WParam), line, start) || line == nullptr) break;
      std::uint16_t capacity = 0;
      std::memcpy(&capacity, buffer, sizeof capacity);
      const std::int32_t n = std::min<std::int32_t>(rowLength(line), capacity);
      if (n > 0) std::memcpy(buffer, line->Text(), static_cast<std::size_t>(n));
      m.Result = n;
      break;
    }
    case EM_GETMODIFY: m.Result = GetModified() ? 1 : 0; break;
    case EM_SETMODIFY: SetModified(m.WParam != 0); break;
    case EM_CANUNDO: m.Result = store.UndoStack != nullptr && store.UndoStack->Count > 0 ? 1 : 0; break;
    case EM_UNDO:
      DoUndo();
      Repaint();
      m.Result = 1;
      break;
    case EM_EMPTYUNDOBUFFER: DoUndoNotify(8, 0); break;
    case EM_SCROLLCARET:
      // The same selection again: its caret keeps its column and comes into view.
      CaretStateSet();
      SetSelection(selection_.Start, selection_.End);
      m.Result = 1;
      break;
    case EM_GETFIRSTVISIBLELINE: m.Result = refPoint_.TopLineNo; break;
    case EM_POSFROMCHAR: {
      const std::int64_t offset = Signed(m.WParam);
      if (offset < 0 || offset > store.NumChars) {
        m.Result = -1;
        break;
      }
      TPoint p;
      PosFromIndex(static_cast<CharIndex>(offset), p);
      // Above the view there is no position: PosFromIndex answers (-1, -1), packed as -1.
      m.Result = PackPoint(p);
      break;
    }
    case EM_CHARFROMPOS: {
      // The character index itself (a text may hold more than 65535 characters).
      const TPoint p = UnpackPoint(m.LParam);
      if (p.X >= Get_ClientWidth() || p.X < LeftRefPoint() || p.Y >= Get_ClientHeight()) {
        m.Result = -1;
        break;
      }
      m.Result = IndexFromPos(p);
      break;
    }
    default: break;
  }
}

}  // namespace kiv
