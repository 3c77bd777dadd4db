// The window seam. The editor is a window client: its host (a headless host in tests, a widget
// on the desktop) delivers messages to it and asks it to paint, and the editor asks the host for
// everything a window offers: size, invalidation, focus, caret, cursor, capture, timers, time,
// key state, scroll bars, a beep and the form designer's change notice. The editor is given its
// host at construction and never learns what kind of host it is.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/list_box.hpp"
#include "platform/types.hpp"

namespace kiv {

// A window message as the editor's window procedure receives it.
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// What a host calls on the control it hosts.
class TWindowClient {
 public:
  virtual ~TWindowClient() = default;
  // Every message, including timers (WM_TIMER with the timer id in WParam) and input.
  virtual void WndProc(TMessage& message) = 0;
  // Paints onto `canvas` what changed since the last paint on it. A host whose surface lost what
  // it showed (an exposure, a new backing store) sends WM_PAINT first, or WM_PAINT with the
  // canvas in LParam, so that everything is drawn again.
  virtual void Paint(TCanvas& canvas) = 0;
};

// Mouse cursor shapes, numbered as stored forms and applications know them.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;

enum class TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };

struct TScrollInfo {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Page = 0;
  std::int32_t Pos = 0;
  std::int32_t TrackPos = 0;
  friend bool operator==(const TScrollInfo&, const TScrollInfo&) = default;
};

// Looks of the optional flat scroll bars, with the mode numbers the flat service takes.
enum class TFlatScrollStyle : std::uint8_t { fssEncarta = 1, fssFLAT = 2, fssREGULAR = 0 };

// ---- The window's frame (window creation) ----
// The border a window is made with: none, a plain line, or a sunken edge (the 3D look).
enum class TWindowFrame : std::uint8_t { wfNone, wfSingle, wfSunken };

class TWindowHost {
 public:
  virtual ~TWindowHost() = default;

  // Geometry and painting.
  virtual TSize ClientSize() const = 0;
  virtual TPoint ClientToScreen(TPoint p) const = 0;
  virtual TPoint ScreenToClient(TPoint p) const = 0;
  // Vertical resolution of the screen the window is on.
  virtual std::int32_t PixelsPerInch() const = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateRect(const TRect& rect) = 0;
  // Paints the invalid part now (the client's Paint runs before this returns).
  virtual void Update() = 0;

  // Focus.
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;

  // The caret: one per window, created with a size, hidden until shown.
  virtual void CreateCaret(std::int32_t width, std::int32_t height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void SetCaretPos(std::int32_t x, std::int32_t y) = 0;

  // Mouse.
  virtual TCursor Cursor() const = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  // Where the mouse is, in client coordinates.
  virtual TPoint CursorPos() const = 0;

  // Keyboard and mouse-button state now (VK_LBUTTON, VK_SHIFT, VK_CONTROL, ...).
  virtual bool IsKeyDown(Byte virtualKey) const = 0;

  // Timers deliver WM_TIMER with the id; setting an id that runs restarts it.
  virtual void SetTimer(std::uint32_t id, std::uint32_t intervalMs) = 0;
  virtual void KillTimer(std::uint32_t id) = 0;
  // Milliseconds since some fixed start; wraps around.
  virtual std::uint32_t TickCount() const = 0;
  virtual std::uint32_t DoubleClickTime() const = 0;

  // Scroll bars. Which bars the window has is set at window creation; a bar that the window has
  // shows while its range exceeds its page, as the platform's bars do.
  virtual void SetScrollBarsShown(bool horizontal, bool vertical) = 0;
  virtual void SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info, bool redraw) = 0;
  virtual TScrollInfo GetScrollInfo(TScrollBarKind kind) const = 0;
  virtual bool ScrollBarVisible(TScrollBarKind kind) const = 0;
  // The flat scroll bar service, which may be missing; flat bars lie inside the client area, so
  // the editor subtracts FlatScrollBarSize (vertical bar width, horizontal bar height).
  virtual bool FlatScrollBarsAvailable() const = 0;
  virtual void SetFlatScrollBars(bool on, TFlatScrollStyle style) = 0;
  virtual std::int32_t FlatScrollBarSize(TScrollBarKind kind) const = 0;

  virtual void Beep() = 0;
  // Tells the form designer that the form changed (design time only; a no-op elsewhere).
  virtual void DesignerModified() = 0;

  // ---- The window's frame (window creation) ----
  // The border the window is drawn with, outside its client area; it never has a caption. Sent
  // when the window is made and again when it is made anew. A host that draws no frame ignores it.
  virtual void SetWindowFrame(TWindowFrame frame) { (void)frame; }

  // ---- Pop-up list boxes (the code templates' list) ----
  // A new, hidden list box over the window whose handlers are `client`'s; the caller owns it and
  // frees it before the client. A host without list boxes answers null, and no pop-up shows.
  virtual std::unique_ptr<TListBox> CreateListBox(TListBoxClient& client, const TListBoxStyle& style) {
    (void)client;
    (void)style;
    return nullptr;
  }
};

}  // namespace kiv

#pragma GCC visibility pop
