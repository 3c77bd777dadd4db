// Character-to-key translation over the fixed US layout.
#include "platform/keyboard_layout.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Checks CharToKey, which turns one byte into a 16-bit code with the key in the low byte and
// modifier flags above it, so 'a' gives 0x41 and 'A' gives 0x141. Two tables pin single results,
// and loops then cover whole ranges: bytes 0 to 127 must give a positive code without kcAlt, and
// bytes 128 to 255 must give -1. A last loop proves that no two printable characters share a code.
TEST(KeyboardLayout, TranslatesEveryTypableCharacter) {
  struct Case {
    int c;
    int key;
  };
  const Case cases[] = {
      {'a', 0x41},  {'z', 0x5A},  {'A', 0x141}, {'Z', 0x15A}, {'0', 0x30},  {'9', 0x39},  {')', 0x130},
      {'!', 0x131}, {'@', 0x132}, {'(', 0x139}, {' ', 0x20},  {';', 0xBA},  {':', 0x1BA}, {'=', 0xBB},
      {'+', 0x1BB}, {',', 0xBC},  {'<', 0x1BC}, {'-', 0xBD},  {'_', 0x1BD}, {'.', 0xBE},  {'>', 0x1BE},
      {'/', 0xBF},  {'?', 0x1BF}, {'`', 0xC0},  {'~', 0x1C0}, {'[', 0xDB},  {'{', 0x1DB}, {'\\', 0xDC},
      {'|', 0x1DC}, {']', 0xDD},  {'}', 0x1DD}, {'\'', 0xDE}, {'"', 0x1DE}, {8, 0x08},    {9, 0x09},
      {13, 0x0D},   {10, 0x20D},  {27, 0x1B},   {127, 0x208}, {1, 0x241},   {26, 0x25A},  {0, 0x332},
      {28, 0x2DC},  {29, 0x2DD},  {30, 0x336},  {31, 0x3BD},
  };
  for (const Case& c : cases) EXPECT_EQ(CharToKey(static_cast<Byte>(c.c)), c.key) << c.c;
}

TEST(KeyboardLayout, HighBytesHaveNoKey) {
  // The counter is an int so that it can reach 256 and end the loop; a byte would wrap from 255 to
  // 0.
  for (int c = 128; c < 256; ++c) EXPECT_EQ(CharToKey(static_cast<Byte>(c)), -1) << c;
}

TEST(KeyboardLayout, EveryLowCharacterHasAKeyWithoutAlt) {
  for (int c = 0; c < 128; ++c) {
    const std::int16_t k = CharToKey(static_cast<Byte>(c));
    EXPECT_GT(k, 0) << c;
    EXPECT_EQ(k & kcAlt, 0) << c;
  }
}

TEST(CharToKey, TranslatesCharactersOfTheUsLayout) {
  struct Case {
    Byte ch;
    std::int16_t expected;
  };
  const Case cases[] = {
      {'a', 0x41},  {'z', 0x5A},  {'A', 0x141}, {'Z', 0x15A}, {'0', 0x30},  {'9', 0x39},  {'!', 0x131},
      {')', 0x130}, {'(', 0x139}, {';', 0xBA},  {':', 0x1BA}, {'=', 0xBB},  {'+', 0x1BB}, {',', 0xBC},
      {'<', 0x1BC}, {'.', 0xBE},  {'?', 0x1BF}, {'[', 0xDB},  {'{', 0x1DB}, {'\\', 0xDC}, {'|', 0x1DC},
      {'"', 0x1DE}, {' ', 0x20},  {13, 0x0D},   {9, 0x09},    {8, 0x08},    {27, 0x1B},   {0, 0x332},
      {10, 0x20D},  {127, 0x208}, {128, -1},    {200, -1},    {255, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CharToKey(c.ch), c.expected) << int(c.ch);
}

TEST(CharToKey, EveryPrintableCharacterHasItsOwnKey) {
  std::set<std::int16_t> seen;
  for (int ch = 32; ch < 127; ++ch) {
    const std::int16_t k = CharToKey(static_cast<Byte>(ch));
    // Stops the test at -1, because -1 >> 8 is still -1 and would pass the Shift check below.
    ASSERT_NE(k, -1) << ch;
    // insert reports false when an earlier character already gave this code.
    EXPECT_TRUE(seen.insert(k).second) << ch;
    EXPECT_LE(k >> 8, 1) << ch;  // at most Shift
  }
}

TEST(KeyboardLayout, KeyToCharGivesBackEveryCharacterAKeyTypes) {
  for (int c = 0; c < 256; ++c) {
    const std::int16_t key = CharToKey(static_cast<Byte>(c));
    if (key < 0) continue;
    EXPECT_EQ(KeyToChar(static_cast<Byte>(key & 0xFF), static_cast<std::int16_t>(key & 0x700)), c) << c;
  }
}

TEST(KeyboardLayout, KeyToCharOfKeysThatTypeNothingOrSomethingElse) {
  struct Case {
    int vk;
    std::int16_t modifiers;
    int c;
  };
  const Case cases[] = {
      {'Q', 0, 'q'},
      {'Q', kcShift, 'Q'},
      {'J', kcCtrl, 10},
      {'J', kcCtrl | kcShift, 10},
      {'5', kcCtrl, -1},
      {'5', kcShift, '%'},
      {VK_RETURN, kcShift, 13},
      {VK_TAB, kcCtrl, -1},
      {VK_LEFT, 0, -1},
      {VK_F1, 0, -1},
      {VK_DELETE, 0, -1},
      {VK_NUMPAD0 + 7, 0, '7'},
      {VK_ADD, 0, '+'},
      {VK_OEM_4, kcCtrl | kcShift, -1},
      {VK_OEM_MINUS, kcCtrl, -1},
      {'X', kcAlt, -1},
      {'X', kcCtrl | kcAlt, -1},
      {VK_SHIFT, kcShift, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyToChar(static_cast<Byte>(c.vk), c.modifiers), c.c) << c.vk << " " << c.modifiers;
}

}  // namespace
}  // namespace kiv
