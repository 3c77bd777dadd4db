// Window and edit-control message numbers the editor answers, with the values of the platform
// the stored forms and applications know. The editor's own control messages start at 0xC00.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

namespace kiv {

// Gives names to the numbers that identify messages and to the flag bits of a dialog-code answer.
// The enums are unscoped over a 32-bit unsigned type, so their values convert to plain integers
// without a cast. The numbers are the Win32 ones and act as an interface, so they must not be
// renumbered.
enum WindowMessage : std::uint32_t {
  WM_NULL = 0x0000,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_ERASEBKGND = 0x0014,
  WM_SETCURSOR = 0x0020,
  WM_SETFONT = 0x0030,
  WM_GETDLGCODE = 0x0087,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MOUSEWHEEL = 0x020A,
  WM_DROPFILES = 0x0233,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304,
  // Numbers from here up belong to the individual window class, so the same number can mean
  // different things to different controls.
  WM_USER = 0x0400,
};

enum EditMessage : std::uint32_t {
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_GETRECT = 0x00B2,
  EM_SCROLL = 0x00B5,
  EM_LINESCROLL = 0x00B6,
  EM_SCROLLCARET = 0x00B7,
  EM_GETMODIFY = 0x00B8,
  EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA,
  EM_LINEINDEX = 0x00BB,
  EM_LINELENGTH = 0x00C1,
  EM_REPLACESEL = 0x00C2,
  EM_GETLINE = 0x00C4,
  EM_LIMITTEXT = 0x00C5,
  EM_CANUNDO = 0x00C6,
  EM_UNDO = 0x00C7,
  EM_LINEFROMCHAR = 0x00C9,
  EM_EMPTYUNDOBUFFER = 0x00CD,
  EM_GETFIRSTVISIBLELINE = 0x00CE,
  EM_SETREADONLY = 0x00CF,
  EM_POSFROMCHAR = 0x00D6,
  EM_CHARFROMPOS = 0x00D7,
  // Unlike the other edit messages this one lies above WM_USER, at WM_USER + 50, so a control
  // message of one's own must not reuse 0x0432.
  EM_CANPASTE = 0x0432,
};

// Component-library notifications the control reacts to.
enum ControlMessage : std::uint32_t {
  CM_BASE = 0xB000,
  CM_ENABLEDCHANGED = CM_BASE + 3,
  CM_FONTCHANGED = CM_BASE + 8,
  // ---- Data-aware controls (dialogs/db_kiv.*) ----
  // Asks a control for its field data link: the result is the link's address (0 for none).
  CM_GETDATALINK = CM_BASE + 49,
  // ---- end of data-aware controls ----
};

// ---- Mouse messages ----
// Further mouse messages, numbered as the platform numbers them. Every mouse message but the wheel
// packs the point in client pixels into LParam (x in the low 16 bits, y in the high 16 bits, both
// signed, so that a captured mouse outside the window gives negative values) and the buttons and
// keys held into WParam (MK_*). The wheel carries its delta (a multiple of WHEEL_DELTA, positive
// away from the user) in the high 16 bits of WParam, the keys in the low 16 bits and the point in
// screen pixels in LParam. The mouse messages carry no Alt key; the window reads it from the key
// state. A second press within the double-click time arrives as a double-click message instead
// of a press.
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The window lost the mouse capture (another window took it, or it was released).
constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr std::uintptr_t MK_LBUTTON = 0x0001;
constexpr std::uintptr_t MK_RBUTTON = 0x0002;
constexpr std::uintptr_t MK_SHIFT = 0x0004;
constexpr std::uintptr_t MK_CONTROL = 0x0008;
constexpr std::uintptr_t MK_MBUTTON = 0x0010;
constexpr std::int32_t WHEEL_DELTA = 120;

constexpr std::intptr_t MouseLParam(std::int32_t x, std::int32_t y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr std::int32_t MouseX(std::intptr_t lParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFF));
}
constexpr std::int32_t MouseY(std::intptr_t lParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF));
}
constexpr std::uintptr_t WheelWParam(std::int32_t delta, std::uintptr_t keys) {
  return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16) | (keys & 0xFFFF);
}
// ---- end of mouse messages ----

// Dialog-code answers.
constexpr std::uint32_t DLGC_WANTARROWS = 0x0001;
// Each code is a single bit, so answers combine with OR: arrows, Tab and characters together give
// 0x0083.
constexpr std::uint32_t DLGC_WANTTAB = 0x0002;
constexpr std::uint32_t DLGC_WANTALLKEYS = 0x0004;
constexpr std::uint32_t DLGC_WANTCHARS = 0x0080;

}  // namespace kiv

#pragma GCC visibility pop
