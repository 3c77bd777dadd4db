// The key table and the character rules of the desktop's translation: Ctrl with a letter types
// its control character, Ctrl+Return a line feed, Ctrl+Backspace 127; movement and function keys
// type nothing; Backspace, Tab, Return and Escape type 8, 9, 13 and 27.
#include "qt/qt_keys.hpp"

#include "platform/keyboard_layout.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/qt_code_page.hpp"

namespace kiv {
namespace {

struct TKeyEntry {
  int Qt;
  Byte Vk;
};

constexpr TKeyEntry kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},   {Qt::Key_SysReq, VK_SNAPSHOT}, {Qt::Key_Help, VK_HELP},
    {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Select, VK_SELECT},   {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},       {Qt::Key_Meta, VK_LWIN},       {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},     {Qt::Key_Menu, VK_APPS},       {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
};

// Keys that type no character whatever text the platform attaches (X11 gives Delete "\x7f").
bool TypesNothing(Byte vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_PAUSE: case VK_SNAPSHOT: case VK_HELP:
    case VK_CLEAR: case VK_SELECT: case VK_EXECUTE: case VK_APPS: case VK_LWIN: case VK_RWIN:
      return true;
    default: return IsModifierKey(vk) || (vk >= VK_F1 && vk <= VK_F24);
  }
}

Byte KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<Byte>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
  switch (qtKey) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

}  // namespace

Byte VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if ((modifiers & Qt::KeypadModifier) != 0)
    if (const Byte vk = KeypadKey(qtKey)) return vk;
  for (const TKeyEntry& e : kNamedKeys)
    if (e.Qt == qtKey) return e.Vk;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<Byte>(VK_F1 + (qtKey - Qt::Key_F1));
  // The printable ASCII keys carry their character's code: the key of the US layout that types it.
  if (qtKey > 0x20 && qtKey < 0x7F) {
    const std::int16_t key = CharToKey(static_cast<Byte>(qtKey));
    if (key >= 0) return static_cast<Byte>(key & 0xFF);
  }
  return 0;
}

TKeyTranslation TranslateKey(const QKeyEvent& event, bool utf8) {
  TKeyTranslation t;
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  // Alt's own key is a system key going down and coming up.
  const bool alt = (mods & Qt::AltModifier) != 0 || event.key() == Qt::Key_Alt;
  t.VirtualKey = VirtualKeyOf(event.key(), mods);
  t.System = alt && !ctrl;
  if (alt) t.LParam |= std::intptr_t{1} << 29;
  if (event.isAutoRepeat()) t.LParam |= std::intptr_t{1} << 30;
  const Byte vk = t.VirtualKey;
  if (vk != 0 && TypesNothing(vk)) return t;
  if (ctrl && !alt) {
    // The control characters of the desktop's translation; other keys type nothing with Ctrl.
    if (vk >= 'A' && vk <= 'Z') t.Chars += static_cast<char>(vk - 'A' + 1);
    else if (vk == VK_RETURN) t.Chars += static_cast<char>(kLF);
    else if (vk == VK_BACK) t.Chars += static_cast<char>(127);
    else if (vk == VK_OEM_4) t.Chars += '\x1B';
    else if (vk == VK_OEM_5) t.Chars += '\x1C';
    else if (vk == VK_OEM_6) t.Chars += '\x1D';
    return t;
  }
  switch (vk) {
    case VK_BACK: t.Chars += '\b'; return t;
    case VK_TAB: t.Chars += '\t'; return t;
    case VK_RETURN: t.Chars += '\r'; return t;
    case VK_ESCAPE: t.Chars += '\x1B'; return t;
    default: break;
  }
  // Control characters come only from the rules above.
  QString typed;
  for (const QChar c : event.text())
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) typed += c;
  if (utf8) {
    // Whole characters as their bytes (a pair of surrogates is one character).
    const QByteArray bytes = typed.toUtf8();
    t.Chars.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return t;
  }
  for (const QChar c : typed) {
    const int b = QCharToByte(c);
    if (b >= 0) t.Chars += static_cast<char>(b);
  }
  return t;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

}  // namespace kiv
