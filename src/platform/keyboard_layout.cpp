// The fixed US layout.
#include "platform/keyboard_layout.hpp"

#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Finds the key for a character by trying letters, digits, the shifted digit row, the punctuation
// table and then the control characters. The first match wins and no state is kept. Modifiers are
// ORed in above the low byte that holds the virtual key.
struct Punct {
  char plain;
  char shifted;
  Byte vk;
};

constexpr Punct kPunct[] = {
    {';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},    {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5},     {']', '}', VK_OEM_6},    {'\'', '"', VK_OEM_7},
};

// The shifted characters of the digit row, from 0 to 9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

std::int16_t CharToKey(Byte c) {
  // A letter's virtual key equals its uppercase ASCII code, so 'a' gives 0x41 and 'A' gives 0x141
  // with the shift bit.
  if (c >= 'a' && c <= 'z') return static_cast<std::int16_t>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<std::int16_t>(kcShift | c);
  if (c >= '0' && c <= '9') return static_cast<std::int16_t>(c);
  // The index in the string is the digit itself: '@' stands at 2 and gives Shift with '2', 0x132.
  for (int d = 0; d < 10; ++d)
    if (c == static_cast<Byte>(kShiftedDigits[d])) return static_cast<std::int16_t>(kcShift | ('0' + d));
  for (const Punct& p : kPunct) {
    if (c == static_cast<Byte>(p.plain)) return p.vk;
    if (c == static_cast<Byte>(p.shifted)) return static_cast<std::int16_t>(kcShift | p.vk);
  }
  // Backspace, Tab, LF and CR must be matched before the Ctrl+letter range below, which also
  // covers them: 8 would come out as Ctrl+H.
  switch (c) {
    case ' ': return VK_SPACE;
    case 8: return VK_BACK;
    case 9: return VK_TAB;
    case 13: return VK_RETURN;
    case 10: return static_cast<std::int16_t>(kcCtrl | VK_RETURN);
    case 27: return VK_ESCAPE;
    case 127: return static_cast<std::int16_t>(kcCtrl | VK_BACK);
    case 0: return static_cast<std::int16_t>(kcCtrl | kcShift | '2');  // Ctrl+@
    case 28: return static_cast<std::int16_t>(kcCtrl | VK_OEM_5);
    case 29: return static_cast<std::int16_t>(kcCtrl | VK_OEM_6);
    case 30: return static_cast<std::int16_t>(kcCtrl | kcShift | '6');           // Ctrl+^
    case 31: return static_cast<std::int16_t>(kcCtrl | kcShift | VK_OEM_MINUS);  // Ctrl+_
    default: break;
  }
  // The remaining control characters are Ctrl with a letter.
  if (c >= 1 && c <= 26) return static_cast<std::int16_t>(kcCtrl | ('A' + c - 1));
  return -1;
}

std::int16_t KeyToChar(Byte vk, std::int16_t modifiers) {
  if ((modifiers & kcAlt) != 0) return -1;
  const bool shift = (modifiers & kcShift) != 0;
  const bool ctrl = (modifiers & kcCtrl) != 0;
  const auto ch = [](int c) { return static_cast<std::int16_t>(c); };
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return ch(vk - 'A' + 1);
    return ch(shift ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) {
      if (shift && vk == '2') return 0;   // Ctrl+@
      if (shift && vk == '6') return 30;  // Ctrl+^
      return -1;
    }
    return ch(shift ? kShiftedDigits[vk - '0'] : vk);
  }
  for (const Punct& p : kPunct) {
    if (p.vk != vk) continue;
    if (!ctrl) return ch(static_cast<Byte>(shift ? p.shifted : p.plain));
    switch (vk) {
      case VK_OEM_4: return shift ? -1 : 27;  // Ctrl+[
      case VK_OEM_5: return shift ? -1 : 28;  // Ctrl+backslash
      case VK_OEM_6: return shift ? -1 : 29;  // Ctrl+]
      case VK_OEM_MINUS: return shift ? 31 : -1;  // Ctrl+_
      default: return -1;
    }
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return ctrl ? -1 : ch('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_BACK: return ch(ctrl ? 127 : 8);
    case VK_TAB: return ctrl ? -1 : 9;
    case VK_RETURN: return ch(ctrl ? 10 : 13);
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return ctrl ? -1 : '*';
    case VK_ADD: return ctrl ? -1 : '+';
    case VK_SUBTRACT: return ctrl ? -1 : '-';
    case VK_DECIMAL: return ctrl ? -1 : '.';
    case VK_DIVIDE: return ctrl ? -1 : '/';
    default: return -1;
  }
}

}  // namespace kiv
