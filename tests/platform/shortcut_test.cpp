// Shortcut text in both directions and character-to-key translation.
#include "platform/shortcut.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

TEST(ShortCutText, WritesModifiersThenTheKeyName) {
  struct Case {
    TStroke stroke;
    const char* text;
  };
  const Case cases[] = {
      {scCtrl | 'J', "Ctrl+J"},
      {scShift | scCtrl | 'K', "Shift+Ctrl+K"},
      {scShift | scCtrl | scAlt | VK_HOME, "Shift+Ctrl+Alt+Home"},
      {scAlt | (VK_F1 + 3), "Alt+F4"},
      {VK_F1, "F1"},
      {VK_F24, "F24"},
      {VK_DELETE, "Del"},
      {VK_INSERT, "Ins"},
      {VK_PRIOR, "PgUp"},
      {VK_NEXT, "PgDn"},
      {VK_LEFT, "Left"},
      {VK_RIGHT, "Right"},
      {VK_UP, "Up"},
      {VK_DOWN, "Down"},
      {VK_RETURN, "Enter"},
      {VK_ESCAPE, "Esc"},
      {VK_SPACE, "Space"},
      {scCtrl | VK_BACK, "Ctrl+BkSp"},
      {VK_TAB, "Tab"},
      {'0', "0"},
      {VK_NUMPAD0 + 5, "Num 5"},
      {VK_ADD, "Num +"},
      {VK_OEM_1, ";"},
      {scCtrl | VK_OEM_6, "Ctrl+]"},
      {VK_OEM_5, "\\"},
      {0xE2, "Key 0xE2"},
      {VK_CONTROL | scCtrl, "Ctrl+Ctrl"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.stroke), c.text) << std::hex << c.stroke;
    EXPECT_EQ(TextToShortCut(c.text), c.stroke) << c.text;
  }
}

TEST(ShortCutText, NoKeyGivesEmptyText) {
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(scCtrl), "");
  EXPECT_EQ(ShortCutToText(scShift | scAlt), "");
}

TEST(ShortCutText, EveryStrokeReadsBackToItself) {
  const TStroke modifierSets[] = {
      0, scShift, scCtrl, scAlt, scShift | scCtrl, scShift | scAlt, scCtrl | scAlt, scShift | scCtrl | scAlt};
  for (int key = 1; key < 256; ++key) {
    for (TStroke mods : modifierSets) {
      const auto stroke = static_cast<TStroke>(mods | key);
      const std::string text = ShortCutToText(stroke);
      ASSERT_FALSE(text.empty()) << key;
      EXPECT_EQ(TextToShortCut(text), stroke) << text;
      EXPECT_EQ(TextToShortCut(LowerCase(text)), stroke) << text;
      EXPECT_EQ(TextToShortCut(UpperCase(text)), stroke) << text;
    }
  }
}

TEST(ShortCutText, KeyNamesAreUniqueIgnoringCase) {
  std::set<std::string> seen;
  EXPECT_EQ(KeyName(0), "");
  for (int key = 1; key < 256; ++key) {
    const std::string name = KeyName(static_cast<Byte>(key));
    EXPECT_FALSE(name.empty()) << key;
    EXPECT_TRUE(seen.insert(LowerCase(name)).second) << name;
  }
}

TEST(ShortCutText, ReadsModifiersInAnyOrderAndCase) {
  EXPECT_EQ(TextToShortCut("ctrl+j"), scCtrl | 'J');
  EXPECT_EQ(TextToShortCut("Ctrl+Shift+K"), scShift | scCtrl | 'K');
  EXPECT_EQ(TextToShortCut("alt+SHIFT+pgdn"), scShift | scAlt | VK_NEXT);
  EXPECT_EQ(TextToShortCut("Ctrl+Num +"), scCtrl | VK_ADD);
}

TEST(ShortCutText, TextNamingNoKeyGivesZero) {
  for (const char* text :
       {"", "Ctrl+", "Shift+Ctrl+", "Bogus", "Ctrl+Bogus", " Ctrl+J", "Ctrl+J ", "F25", "Ctrl-J"})
    EXPECT_EQ(TextToShortCut(text), 0) << text;
}

TEST(ShortCut, CombinesKeyAndShiftState) {
  EXPECT_EQ(ShortCut('K', ssCtrl), scCtrl | 'K');
  EXPECT_EQ(ShortCut('K', ssShift | ssAlt | ssLeft), scShift | scAlt | 'K');
  EXPECT_EQ(ShortCut(0x100, ssCtrl), 0);  // a key code that does not fit in the stroke
  std::uint16_t key = 0;
  TShiftState shift = 0;
  ShortCutToKey(scShift | scCtrl | scAlt | VK_F1, key, shift);
  EXPECT_EQ(key, VK_F1);
  EXPECT_EQ(shift, ssShift | ssCtrl | ssAlt);
}

TEST(VkKeyScan, TranslatesCharactersOfTheUsLayout) {
  struct Case {
    Byte ch;
    std::int16_t expected;
  };
  const Case cases[] = {
      {'a', 0x41},  {'z', 0x5A},  {'A', 0x141}, {'Z', 0x15A}, {'0', 0x30},  {'9', 0x39},  {'!', 0x131},
      {')', 0x130}, {'(', 0x139}, {';', 0xBA},  {':', 0x1BA}, {'=', 0xBB},  {'+', 0x1BB}, {',', 0xBC},
      {'<', 0x1BC}, {'.', 0xBE},  {'?', 0x1BF}, {'[', 0xDB},  {'{', 0x1DB}, {'\\', 0xDC}, {'|', 0x1DC},
      {'"', 0x1DE}, {' ', 0x20},  {13, 0x0D},   {9, 0x09},    {8, 0x08},    {27, 0x1B},   {0, -1},
      {10, -1},     {127, -1},    {128, -1},    {200, -1},    {255, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(VkKeyScan(c.ch), c.expected) << int(c.ch);
}

TEST(VkKeyScan, EveryPrintableCharacterHasItsOwnKey) {
  std::set<std::int16_t> seen;
  for (int ch = 32; ch < 127; ++ch) {
    const std::int16_t k = VkKeyScan(static_cast<Byte>(ch));
    ASSERT_NE(k, -1) << ch;
    EXPECT_TRUE(seen.insert(k).second) << ch;
    EXPECT_LE(k >> 8, 1) << ch;  // at most Shift
  }
}

}  // namespace
}  // namespace kiv
