// Shortcut text in both directions and character-to-key translation.
#include "platform/shortcut.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Checks that shortcut strokes and their texts convert into each other without loss. A stroke is
// one 16-bit value with the key in the low byte and the modifiers in bits above it. Writing puts
// Shift, Ctrl and Alt in that fixed order before the key name, while reading accepts other orders
// and letter cases. Zero stands for "no key" in both directions.
TEST(ShortCutText, WritesModifiersThenTheKeyName) {
  struct Case {
    TStroke stroke;
    const char* text;
  };
  // Each row is tested both ways. Function key codes are consecutive, so VK_F1 + 3 is F4. A key
  // without a name of its own falls back to its hex code, as in "Key 0xE2". In the last row the
  // Ctrl key is itself the key, so the word appears twice.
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
  // Modifiers without a key have no text, not even "Ctrl+".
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
      // Changing the case also touches the fallback names: "Key 0xE2" becomes "key 0xe2" and must
      // still be read.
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
    // Reading ignores case, so two names that differ just in case would make one of the keys
    // unreachable.
    EXPECT_TRUE(seen.insert(LowerCase(name)).second) << name;
  }
}

TEST(ShortCutText, ReadsModifiersInAnyOrderAndCase) {
  EXPECT_EQ(TextToShortCut("ctrl+j"), scCtrl | 'J');
  EXPECT_EQ(TextToShortCut("Ctrl+Shift+K"), scShift | scCtrl | 'K');
  EXPECT_EQ(TextToShortCut("alt+SHIFT+pgdn"), scShift | scAlt | VK_NEXT);
  // The key name itself ends in "+", so the text cannot simply be split at its last plus sign.
  EXPECT_EQ(TextToShortCut("Ctrl+Num +"), scCtrl | VK_ADD);
}

TEST(ShortCutText, TextNamingNoKeyGivesZero) {
  // Blanks at either end are not trimmed, and F25 lies past the last function key, F24.
  for (const char* text :
       {"", "Ctrl+", "Shift+Ctrl+", "Bogus", "Ctrl+Bogus", " Ctrl+J", "Ctrl+J ", "F25", "Ctrl-J"})
    EXPECT_EQ(TextToShortCut(text), 0) << text;
}

TEST(ShortCut, CombinesKeyAndShiftState) {
  EXPECT_EQ(ShortCut('K', ssCtrl), scCtrl | 'K');
  // ssLeft has no counterpart in a stroke and is dropped.
  EXPECT_EQ(ShortCut('K', ssShift | ssAlt | ssLeft), scShift | scAlt | 'K');
  EXPECT_EQ(ShortCut(0x100, ssCtrl), 0);  // a key code that does not fit in the stroke
  std::uint16_t key = 0;
  TShiftState shift = 0;
  ShortCutToKey(scShift | scCtrl | scAlt | VK_F1, key, shift);
  EXPECT_EQ(key, VK_F1);
  EXPECT_EQ(shift, ssShift | ssCtrl | ssAlt);
}

}  // namespace
}  // namespace kiv
