// Word tests, word moves and the default word-break rule.
#include "text/word_tests.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "text/text_fixture.hpp"

namespace kiv {
namespace {

using kivtest::LoadStore;

CharIndex Before(const std::string& text, CharIndex caret, const TWordTests& t = {}) {
  TTextStore s;
  LoadStore(s, text);
  TEdStream e(&s);
  return WordBefore(e, t, caret);
}

CharIndex After(const std::string& text, CharIndex caret) {
  TTextStore s;
  LoadStore(s, text);
  TEdStream e(&s);
  return WordAfter(e, {}, caret);
}

TEST(WordTests, DefaultCharacterClasses) {
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<Byte>(c);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    EXPECT_EQ(DefaultIsWordStart(b), letter) << c;
    EXPECT_EQ(DefaultIsWordChar(b), letter || (c >= '0' && c <= '9') || c == '\'' || c == '-') << c;
  }
  TWordTests custom;
  custom.CharIsInWord = [](Byte c) { return c == '$'; };
  EXPECT_TRUE(custom.IsWordChar('$'));
  EXPECT_FALSE(custom.IsWordChar('a'));
}

TEST(WordTests, WordBeforeAndAfter) {
  EXPECT_EQ(Before("foo_bar", 4), 0);
  EXPECT_EQ(Before("foo  bar", 4), 0);
  EXPECT_EQ(After("foo  bar", 0), 5);
  EXPECT_EQ(Before("ab cd", 3), 0);  // at the start of a word: the word before
  EXPECT_EQ(Before(" foo", 3), 1);
  EXPECT_EQ(Before("x = yy", 6), 4);  // from the end of the text
  EXPECT_EQ(After("x = yy", 5), 6);
  EXPECT_EQ(Before("abc", 0), 0);
}

TEST(WordTests, WordBeforeNeverPointsAfterTheCaretOrBeforeTheText) {
  // No word before the caret: the start of what lies before it, never -1.
  EXPECT_EQ(Before("   x", 2), 0);
  EXPECT_EQ(Before("\r\r", 1), 0);
  const std::string samples[] = {"'x", "-a b", "a  'b", "  ", "x\ry z", "9a b_c"};
  for (const auto& t : samples)
    for (CharIndex caret = 0; caret <= static_cast<CharIndex>(t.size()); ++caret) {
      const CharIndex r = Before(t, caret);
      EXPECT_GE(r, 0) << t << " " << caret;
      EXPECT_LE(r, caret) << t << " " << caret;
    }
}

TEST(WordTests, DefaultWordBreak) {
  const char* text = "hello world";
  const auto n = static_cast<std::int32_t>(std::strlen(text));
  const Byte* t = reinterpret_cast<const Byte*>(text);
  EXPECT_EQ(DefaultWordBreak(t, 8, n, 0), 6);
  EXPECT_EQ(DefaultWordBreak(t, 5, n, 0), 6);  // at a delimiter: after the delimiters
  EXPECT_EQ(DefaultWordBreak(t, 3, n, 0), 3);  // first word: cut where it stands
  EXPECT_EQ(DefaultWordBreak(t, 0, n, 0), 0);
  EXPECT_EQ(DefaultWordBreak(t, 1, n, 1), 6);
  EXPECT_EQ(DefaultWordBreak(t, 5, n, 2), 1);
  EXPECT_EQ(DefaultWordBreak(t, 4, n, 2), 0);
  EXPECT_EQ(DefaultWordBreak(t, 4, n, 9), 0);
  EXPECT_EQ(DefaultWordBreak(t, 99, n, 1), n);  // positions bounded by the length
  const Byte nbsp[] = {'a', 160, 'b'};
  EXPECT_EQ(DefaultWordBreak(nbsp, 1, 3, 2), 1);
}

}  // namespace
}  // namespace kiv
