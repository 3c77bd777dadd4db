// Auto-replace key codes and the key conversions the template lists use: stroke values, shortcut
// text, the key-name table and the US character-to-key translation.
#include "settings/kiv_short_cut.hpp"

#include <gtest/gtest.h>

#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

using namespace keys_interim;

// Checks two separate ways of packing a key with its modifiers, and the conversions between keys,
// names and characters. Auto-replace codes put Shift, Ctrl and Alt at 0x100, 0x200 and 0x400,
// while strokes put them at 0x2000, 0x4000 and 0x8000, so values of one kind must not be compared
// with the other. Strokes also have to survive a round trip through their text.
constexpr std::uint16_t kF5 = VK_F1 + 4;

TEST(KivShortCut, AddsModifierBitsAboveTheKey) {
  struct Case {
    std::uint16_t key;
    TShiftState shift;
    std::uint16_t expected;
  };
  // With all three modifiers, 0xDB + 0x700 gives 0x7DB. A key above 0xFF would collide with the
  // modifier bits, so it gives 0.
  const Case cases[] = {
      {0x41, 0, 0x041},
      {0x41, ssShift, 0x141},
      {0x41, ssCtrl, 0x241},
      {0x41, ssAlt, 0x441},
      {0x38, ssCtrl | ssAlt, 0x638},
      {0xDB, ssShift | ssCtrl | ssAlt, 0x7DB},
      {0x41, 0x08 /* a mouse button bit */, 0x041},
      {0x141, 0, 0},        // a key value that already has a high byte
      {0x100, ssShift, 0},  // likewise, whatever the shift state
      {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TKiv_ShortCut(c.key, c.shift), c.expected) << "key " << c.key << " shift " << int(c.shift);
}

TEST(KivShortCut, StrokeValueUsesTheKeyMapEncoding) {
  EXPECT_EQ(ShortCut('J', ssCtrl), 0x404A);
  // F5 is 0x74, and Shift with Alt adds 0x2000 + 0x8000, giving 0xA074.
  EXPECT_EQ(ShortCut(kF5, ssShift | ssAlt), 0xA074);
  EXPECT_EQ(ShortCut(0x100, ssCtrl), 0);
}

TEST(KivShortCut, ShortcutTextOfTypicalStrokes) {
  struct Case {
    TStroke stroke;
    const char* text;
  };
  const Case cases[] = {
      {0x404A, "Ctrl+J"},
      {scShift | scCtrl | 'K', "Shift+Ctrl+K"},
      {scAlt | kF5, "Alt+F5"},
      {VK_RETURN, "Enter"},
      {scCtrl | VK_OEM_4, "Ctrl+["},
      {0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.stroke), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.stroke) << c.text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+alt+j"), scCtrl | scAlt | 'J');
  // An unknown or absent key gives 0, not a stroke made of the modifiers alone.
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
}

TEST(KivShortCut, EveryStrokeReadsBackFromItsText) {
  for (int key = 1; key < 256; ++key)
    for (int mods = 0; mods < 8; ++mods) {
      // Shifting by 13 puts the three modifier bits at 0x2000 and up. Keys without a common name
      // also need a text of their own, or two strokes would read back alike.
      const auto stroke = static_cast<TStroke>(key | (mods << 13));
      ASSERT_EQ(TextToShortCut(ShortCutToText(stroke)), stroke) << ShortCutToText(stroke);
    }
}

TEST(KivShortCut, KeyNameTableHoldsTheActivationKeyNames) {
  struct Case {
    const char* name;
    Byte key;
  };
  const Case cases[] = {
      {"backspace", 8}, {"delete", 46}, {"down", 40},  {"end", 35},   {"home", 36}, {"insert", 45},
      {"left", 37},     {"f1", 112},    {"f5", 116},   {"f10", 121},  {"f12", 123}, {"pagedown", 34},
      {"pageup", 33},   {"return", 13}, {"right", 39}, {"space", 32}, {"up", 38},   {"tab", 9},
      {"Return", 13},   {"F5", 116},    {"f13", 0},    {"enter", 0},  {"", 0},      {"retur", 0},
  };
  // Lookup ignores case but needs the whole name, and 0 means not found.
  for (const Case& c : cases) EXPECT_EQ(KeyNameToVirtualKey(c.name), c.key) << c.name;
}

TEST(KivShortCut, UsLayoutTranslatesCharactersToKeys) {
  struct Case {
    Byte ch;
    std::int16_t expected;
  };
  const Case cases[] = {
      {'a', 0x41}, {'A', 0x141}, {'7', 0x37}, {'(', 0x139}, {')', 0x130}, {';', 0xBA},  {':', 0x1BA},
      {',', 0xBC}, {'.', 0xBE},  {'=', 0xBB}, {'[', 0xDB},  {']', 0xDD},  {'\\', 0xDC}, {'|', 0x1DC},
      {' ', 0x20}, {9, 0x09},    {13, 0x0D},  {0xE9, -1},   {0, -1},
  };
  // The low byte is the key and 0x100 means Shift, so '(' is Shift+9, 0x139; -1 means no key types
  // it.
  for (const Case& c : cases) EXPECT_EQ(VkKeyScanUS(c.ch), c.expected) << "character " << int(c.ch);
}

}  // namespace
}  // namespace kiv
