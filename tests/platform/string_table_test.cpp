// The string table and the ASCII-only case mapping.
#include "platform/string_table.hpp"

#include <gtest/gtest.h>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Checks text lookup by number, then case mapping and comparison that touch nothing outside ASCII.
TEST(StringTable, LooksUpTextsByNumber) {
  EXPECT_STREQ(LoadStr(SStackUnderflow), "Stack underflow");
  EXPECT_STREQ(LoadStr(4246), "No errors detected");
  EXPECT_STREQ(LoadStr(4135), "#include filename not enclosed in \"...\" or <...>");
  EXPECT_FALSE(HasStr(1));
  // An unknown number gives an empty text rather than null; HasStr tells the two cases apart.
  EXPECT_STREQ(LoadStr(1), "");
}

TEST(CharCase, ChangesOnlyAsciiLetters) {
  // Covers all byte values; the expected results are computed from the fixed distance of 32
  // between the cases.
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<Byte>(c);
    const Byte lo = (c >= 'A' && c <= 'Z') ? static_cast<Byte>(c + 32) : b;
    const Byte up = (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : b;
    EXPECT_EQ(lower(b), lo) << c;
    EXPECT_EQ(upper(b), up) << c;
  }
  EXPECT_EQ(CompareText("ABC\xC4", "abc\xC4"), 0);
  EXPECT_NE(CompareText("\xC4", "\xE4"), 0);  // no folding outside ASCII
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
}

}  // namespace
}  // namespace kiv
