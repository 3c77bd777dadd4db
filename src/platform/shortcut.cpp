// Shortcut text and character-to-key translation with fixed English key names.
#include "platform/shortcut.hpp"

#include <array>

#include "platform/char_case.hpp"
#include "platform/format.hpp"

namespace kiv {
namespace {

// Converts a key stroke between three forms: a key code with a shift state, one packed stroke
// value, and fixed text. Packing keeps the key code in the low byte and adds a flag for each of
// Shift, Ctrl and Alt. Both text directions use the same prefix constants and the same lazily
// built name table, so a change to a name alters what is written and what can be read back.
constexpr const char* kShiftText = "Shift+";
constexpr const char* kCtrlText = "Ctrl+";
constexpr const char* kAltText = "Alt+";

struct NamedKey {
  Byte key;
  const char* name;
};

// Keys whose names are not simply their digit, letter or function-key number.
constexpr NamedKey kNamedKeys[] = {
    {VK_CANCEL, "Break"},
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_CLEAR, "Clear"},
    {VK_RETURN, "Enter"},
    {VK_SHIFT, "Shift"},
    {VK_CONTROL, "Ctrl"},
    {VK_MENU, "Alt"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "Caps Lock"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_SELECT, "Select"},
    {VK_PRINT, "Print"},
    {VK_EXECUTE, "Execute"},
    {VK_SNAPSHOT, "Print Screen"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_HELP, "Help"},
    {VK_LWIN, "Left Win"},
    {VK_RWIN, "Right Win"},
    {VK_APPS, "Application"},
    {0x5F, "Sleep"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SEPARATOR, "Separator"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num ."},
    {VK_DIVIDE, "Num /"},
    {VK_NUMLOCK, "Num Lock"},
    {VK_SCROLL, "Scroll Lock"},
    {VK_LSHIFT, "Left Shift"},
    {VK_RSHIFT, "Right Shift"},
    {VK_LCONTROL, "Left Ctrl"},
    {VK_RCONTROL, "Right Ctrl"},
    {VK_LMENU, "Left Alt"},
    {VK_RMENU, "Right Alt"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
    {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},
    {VK_OEM_7, "'"},
};

// The table is built on the first call and shared afterwards. Later assignments overwrite earlier
// ones, so the hexadecimal filler has to come first: slot 0x41 starts as "Key 0x41" and ends as
// "A". Slot 0 stays empty.
const std::array<std::string, 256>& KeyNames() {
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> n;
    for (int k = 1; k < 256; ++k) n[k] = Format("Key 0x%02X", k);  // keys without a common name
    for (int k = 0; k <= 9; ++k) n[VK_0 + k] = std::string(1, static_cast<char>('0' + k));
    for (int k = 0; k < 26; ++k) n[VK_A + k] = std::string(1, static_cast<char>('A' + k));
    for (int k = 0; k <= 9; ++k) n[VK_NUMPAD0 + k] = Format("Num %d", k);
    for (int k = VK_F1; k <= VK_F24; ++k) n[k] = Format("F%d", k - VK_F1 + 1);
    for (const auto& nk : kNamedKeys) n[nk.key] = nk.name;
    return n;
  }();
  return names;
}

// True when `text` starts with `prefix` under ASCII case folding; `pos` then moves past it.
bool TakePrefix(const std::string& text, std::size_t& pos, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    // The length test comes first so that a text shorter than the prefix is never read past its
    // end.
    if (pos + i >= text.size() || lower(Ch(text, pos + i)) != lower(static_cast<Byte>(prefix[i])))
      return false;
  }
  // Reached only on a full match, so a failed attempt leaves the position where the next prefix
  // can be tried.
  pos += i;
  return true;
}

}  // namespace

TStroke ShortCut(std::uint16_t key, TShiftState shift) {
  // A wider code would spill into the modifier bits of the stroke.
  if (key > 0xFF) return 0;
  TStroke result = key;
  if (shift & ssShift) result |= scShift;
  if (shift & ssCtrl) result |= scCtrl;
  if (shift & ssAlt) result |= scAlt;
  return result;
}

void ShortCutToKey(TStroke shortCut, std::uint16_t& key, TShiftState& shift) {
  // The shift state is rebuilt from nothing, so mouse button and double-click bits never come out
  // of a stroke.
  key = shortCut & 0xFF;
  shift = 0;
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

std::string KeyName(Byte key) { return KeyNames()[key]; }

std::string ShortCutToText(TStroke shortCut) {
  const Byte key = static_cast<Byte>(shortCut & 0xFF);
  // Modifiers without a key have no text form, not even their prefixes.
  if (key == 0) return std::string();
  std::string result;
  if (shortCut & scShift) result += kShiftText;
  if (shortCut & scCtrl) result += kCtrlText;
  if (shortCut & scAlt) result += kAltText;
  return result + KeyNames()[key];
}

TStroke TextToShortCut(const std::string& text) {
  TStroke modifiers = 0;
  std::size_t pos = 0;
  // Each pass takes one prefix, which allows any order and harmless repeats. "ctrl+J" sets the
  // Ctrl flag, moves to position 5 and leaves "J" as the name.
  for (;;) {
    if (TakePrefix(text, pos, kShiftText))
      modifiers |= scShift;
    else if (TakePrefix(text, pos, kCtrlText))
      modifiers |= scCtrl;
    else if (TakePrefix(text, pos, kAltText))
      modifiers |= scAlt;
    else
      break;
  }
  const std::string name = text.substr(pos);
  if (name.empty()) return 0;
  const auto& names = KeyNames();
  // The search starts at 1 because slot 0 has no name. An unknown name gives plain 0, dropping
  // modifiers already collected.
  for (int k = 1; k < 256; ++k) {
    if (SameText(names[k], name)) return static_cast<TStroke>(modifiers | k);
  }
  return 0;
}

}  // namespace kiv
