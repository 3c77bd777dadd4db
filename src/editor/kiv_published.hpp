// The editor's published fields and events: plain values and handlers an application sets on
// the editor as they stand (editor.ReadOnly, editor.OnChange). A base of TCustomKiv so that they
// read as its own; the properties with rules of their own stay on the editor.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <string>

#include "editor/kiv_types.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/shift_state.hpp"
#include "platform/string_list.hpp"
#include "platform/window_host.hpp"
#include "settings/kiv_settings.hpp"
#include "text/ed_stream.hpp"
#include "text/object_list.hpp"
#include "text/word_tests.hpp"

namespace kiv {

struct TLineDrawData;

class TCustomKiv;
using TNotifyEvent = std::function<void(TCustomKiv& sender)>;
using TAutoReplaceEvent =
    std::function<void(TCustomKiv& sender, TEdStream& iStream, const std::string& replaceItem,
                       std::string& replaceWith, bool& canReplace)>;
using TBookmarkEvent = std::function<void(TCustomKiv& sender, std::int32_t index)>;
using TKeyboardActionEvent = std::function<void(TCustomKiv& sender, ActionCode& actionCode)>;
using TCustomBookmarkFreeEvent = std::function<void(TCustomKiv& sender, const std::string& bmName)>;
using TFileDropEvent = std::function<void(TCustomKiv& sender, TStrings& fileList, TPoint atPoint)>;
// Raised by a paste and by a drop with the kinds of data offered; the handler may change them:
// remove kinds, or add stIgnore, stExtractHTML or stFullHTML, or remove stAsText (a drop of files
// then only reaches OnFilesDropped).
using TDataDropEvent = std::function<void(TCustomKiv& sender, TSourceTypes& sourceTypes)>;
// ---- The wheel (custom_kiv_edit_messages.cpp) ----
// Raised for each notch of the wheel with the keys held and the mouse in client coordinates; a
// handler that sets `handled` takes the notch, which then does not scroll.
using TMouseWheelUpDownEvent =
    std::function<void(TCustomKiv& sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TGutterClick = std::function<void(TCustomKiv& sender, std::int32_t lineNo)>;
using THyperEvent =
    std::function<void(TCustomKiv& sender, const std::string& hyperData, std::int32_t hyperType)>;
using TSearchFailEvent = std::function<void(TCustomKiv& sender, const std::string& searchString)>;
using TSpellWordEvent = std::function<void(TCustomKiv& sender, const std::string& spellWord, bool& result)>;
using TMacroFireEvent =
    std::function<void(TCustomKiv& sender, const std::string& templateName, std::string& replacement)>;
using TTextEvent = std::function<void(TCustomKiv& sender, CharIndex start, std::int32_t extent)>;
using TTokenSeenEvent = std::function<void(TCustomKiv& sender, std::int32_t& tokenValue,
                                           CharIndex extentStart, CharIndex extentEnd)>;
using TLineTrackEvent = std::function<void(TCustomKiv& sender, std::int32_t trackId)>;
using TMultiClickEvent = std::function<void(TCustomKiv& sender, TPoint clickPos, CharIndex charOffset)>;
// ---- Mouse events (custom_kiv_mouse.cpp) ----
using TMouseEvent =
    std::function<void(TCustomKiv& sender, TMouseButton button, TShiftState shift, std::int32_t x, std::int32_t y)>;
using TMouseMoveEvent = std::function<void(TCustomKiv& sender, TShiftState shift, std::int32_t x, std::int32_t y)>;
// Range marks reach applications as opaque ids.
using TMarkChangeEvent = std::function<void(TCustomKiv& sender, TRangeMarkId aMark)>;
using TMarkDrawEvent =
    std::function<void(TCustomKiv& sender, TCanvas& aDC, const TRect* aRect, TRangeMarkId aMark)>;
using THeaderFooterEvent =
    std::function<void(TCustomKiv& sender, TCanvas& renderCanvas, TRect& renderRect, bool& transparentText)>;
// ---- Key events (custom_kiv_keyboard.cpp) ----
// A key-down or key-up: the virtual key (a handler may set it to 0 to take the key) and the
// modifiers held. A typed character: a handler may change it or set it to 0.
using TKeyEvent = std::function<void(TCustomKiv& sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TCustomKiv& sender, Byte& key)>;
// ---- Painting events and hooks (render/render_data.hpp) ----
// Raised for each row drawn, before its text; the handler sets Handled to draw the row itself.
// The result is ignored.
using TLineDrawEvent = std::function<std::int32_t(TCustomKiv& sender, TLineDrawData* lineDrawData)>;
// A plain procedure that draws a range mark instead of the underline (no OnDrawMark assigned).
using TMarkDrawHook = void (*)(TCanvas& dc, const TRect& rect, TRangeMarkId mark);

class TKivPublished {
 public:
  std::string About;     // design-time hook; no effect
  std::string Settings;  // design-time hook; no effect
  TKiv_ClipFormats ClipCopyFormats{kivTEXT, kivRTF};
  TSaveFormat SaveFormat = sfKEEP;
  TCursor HyperCursor = crDefault;
  TKiv_PropEdPages VisiblePropEdPages = kAllPropEdPages;
  bool ReadOnly = false;
  bool WantTab = true;
  bool WantReturns = true;
  bool HideSelection = true;
  bool FlatScrollBars = false;
  TFlatScrollStyle FlatScrollBarStyle = TFlatScrollStyle::fssFLAT;
  TCharTest fn_CharIsInWord;
  TCharTest fn_CharStartsWord;
  // A hidden (SetVisible) or disabled editor takes no keys; typing also needs TabStop.
  bool TabStop = true;

  // Events.
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TDataDropEvent OnDataDrop;
  // Asked by DoMouseWheelDown / DoMouseWheelUp before they scroll.
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TLineDrawEvent OnDrawLine;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TAutoReplaceEvent OnAutoReplace;
  TBookmarkEvent OnBookmarkClear;
  TBookmarkEvent OnBookmarkSet;
  TNotifyEvent OnChange;
  TKeyboardActionEvent OnCommandRecognised;
  TCustomBookmarkFreeEvent OnCustomBookmarkFree;
  TFileDropEvent OnFilesDropped;
  TGutterClick OnGutterClick;
  THyperEvent OnHyperlinkClick;
  TNotifyEvent OnHyperlinkHover;
  TSearchFailEvent OnSearchFail;
  TSpellWordEvent OnSpellWord;
  TMacroFireEvent OnTemplateEvent;
  TTextEvent OnTextChange;
  TTokenSeenEvent OnTokenSeen;
  TLineTrackEvent OnTrackAdd;
  TLineTrackEvent OnTrackFree;
  TMultiClickEvent OnTripleClick;
  TMarkChangeEvent OnMarkChange;
  TMarkChangeEvent OnMarkFree;
  TMarkDrawEvent OnDrawMark;
  THeaderFooterEvent OnPrintHeaderFooter;
  TKiv_WordBreakProc OnWordBreakProc;
};

}  // namespace kiv

#pragma GCC visibility pop
