// Key strokes for the headless host.
#include "platform/headless/headless_keys.hpp"

#include <iterator>

#include "platform/keyboard_layout.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// lParam bit 29: the Alt key was down (the context code of a key message).
constexpr std::intptr_t kAltContext = std::intptr_t{1} << 29;

// Where a key message goes: the focused list box, or else the host's client.
struct TKeyTarget {
  THeadlessListBox* Box = nullptr;
};

TKeyTarget FocusTarget(const THeadlessHost& host) { return TKeyTarget{host.FocusedListBox()}; }

void SendKey(THeadlessHost& host, const TKeyTarget& target, std::uint32_t msg, Byte vk, std::intptr_t lParam) {
  if (target.Box == nullptr) {
    host.Send(msg, vk, lParam);
    return;
  }
  // A list box hears of key-downs; key-ups change nothing in it.
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) target.Box->KeyDown(vk, HeldShiftState(host));
}

void SendChar(THeadlessHost& host, const TKeyTarget& target, std::uint32_t msg, Byte c, std::intptr_t lParam) {
  if (target.Box == nullptr) {
    host.Send(msg, c, lParam);
    return;
  }
  if (msg == WM_CHAR) target.Box->Char(c);
}

struct TModifier {
  TStroke Bit;
  Byte Vk;
};
constexpr TModifier kModifiers[] = {{scShift, VK_SHIFT}, {scCtrl, VK_CONTROL}, {scAlt, VK_MENU}};

}  // namespace

TShiftState HeldShiftState(const THeadlessHost& host) {
  TShiftState s = 0;
  if (host.IsKeyDown(VK_SHIFT)) s |= ssShift;
  if (host.IsKeyDown(VK_CONTROL)) s |= ssCtrl;
  if (host.IsKeyDown(VK_MENU)) s |= ssAlt;
  return s;
}

void PressStroke(THeadlessHost& host, TStroke stroke) {
  const Byte vk = static_cast<Byte>(stroke & 0xFF);
  const bool alt = (stroke & scAlt) != 0;
  const bool system = alt && (stroke & scCtrl) == 0;
  const std::intptr_t context = alt ? kAltContext : 0;
  // A handler that raises does not keep the modifiers held down.
  struct TRelease {
    THeadlessHost& Host;
    TStroke Stroke;
    ~TRelease() {
      for (const TModifier& m : kModifiers)
        if ((Stroke & m.Bit) != 0) Host.SetKeyDown(m.Vk, false);
    }
  } release{host, stroke};
  for (const TModifier& m : kModifiers) {
    if ((stroke & m.Bit) == 0) continue;
    host.SetKeyDown(m.Vk, true);
    const bool isAlt = m.Vk == VK_MENU;
    SendKey(host, FocusTarget(host), isAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, m.Vk,
            host.IsKeyDown(VK_MENU) ? kAltContext : 0);
  }
  if (vk != 0) {
    const TKeyTarget target = FocusTarget(host);
    SendKey(host, target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, context);
    std::int16_t modifiers = 0;
    if ((stroke & scShift) != 0) modifiers |= kcShift;
    if ((stroke & scCtrl) != 0) modifiers |= kcCtrl;
    if (alt) modifiers |= kcAlt;
    // The system character is the one the key types without Alt (Alt+X gives WM_SYSCHAR 'x').
    const std::int16_t c = KeyToChar(vk, system ? static_cast<std::int16_t>(modifiers & ~kcAlt) : modifiers);
    if (c >= 0) SendChar(host, target, system ? WM_SYSCHAR : WM_CHAR, static_cast<Byte>(c), context);
    SendKey(host, FocusTarget(host), system ? WM_SYSKEYUP : WM_KEYUP, vk, context);
  }
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
    if ((stroke & it->Bit) == 0) continue;
    host.SetKeyDown(it->Vk, false);
    const bool isAlt = it->Vk == VK_MENU;
    // Alt's own release carries the Alt context.
    SendKey(host, FocusTarget(host), isAlt ? WM_SYSKEYUP : WM_KEYUP, it->Vk,
            isAlt || host.IsKeyDown(VK_MENU) ? kAltContext : 0);
  }
}

void TypeCharacter(THeadlessHost& host, Byte c) {
  const std::int16_t key = CharToKey(c);
  if (key < 0) {
    SendChar(host, FocusTarget(host), WM_CHAR, c, 0);
    return;
  }
  TStroke stroke = static_cast<TStroke>(key & 0xFF);
  if ((key & kcShift) != 0) stroke |= scShift;
  if ((key & kcCtrl) != 0) stroke |= scCtrl;
  if ((key & kcAlt) != 0) stroke |= scAlt;
  PressStroke(host, stroke);
}

}  // namespace kiv
