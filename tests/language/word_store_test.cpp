// The word trie: case-insensitive insertion and lookup, replacement of texts, the longest match
// at a word boundary and clearing.
#include "language/word_store.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kiv {
namespace {

// Exercises a trie whose nodes hold one character each, linked by Sibling within a level and by
// Child to the next. AddText attaches a string to a word and AddValue a number. FindText,
// IsDefined and FindWord need the whole word, while MatchLongest reads from a position in running
// text, returns the value and moves the position past the word, or returns -1 and leaves it alone.
// FirstChar leads to the top-level nodes by character and must agree with the list that starts at
// Root.
const Byte* B(const char* s) { return reinterpret_cast<const Byte*>(s); }

TEST(WordStore, AddTextIsFoundIgnoringCase) {
  TWordStore store;
  store.AddText("clRed", "255");
  EXPECT_TRUE(store.IsDefined("clred"));
  EXPECT_TRUE(store.IsDefined("CLRED"));
  EXPECT_STREQ(store.FindText("ClReD"), "255");
  EXPECT_FALSE(store.IsDefined("clRe"));  // a prefix is not a stored word
  EXPECT_FALSE(store.IsDefined("clRedX"));
  EXPECT_EQ(store.FindText("cl"), nullptr);
  EXPECT_FALSE(store.IsDefined(""));
  ASSERT_NE(store.FirstChar['c'], nullptr);
  EXPECT_EQ(store.FirstChar['C'], nullptr);  // the index holds lower-case characters only
  EXPECT_EQ(store.FirstChar['c']->Ch, 'c');
  EXPECT_EQ(store.Root, store.FirstChar['c']);
}

TEST(WordStore, NodesKeepTheirCharacterInLowerCaseAndShareCommonPrefixes) {
  TWordStore store;
  store.AddValue("ABC", 1);
  store.AddValue("abd", 2);
  store.AddValue("b", 3);
  const TWordNode* a = store.FirstChar['a'];
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Sibling, store.FirstChar['b']);  // top-level list in insertion order
  ASSERT_NE(a->Child, nullptr);
  EXPECT_EQ(a->Child->Ch, 'b');
  EXPECT_EQ(a->Child->Sibling, nullptr);
  // "ABC" and "abd" share the nodes for 'a' and 'b' and part only here, so 'c' and 'd' are
  // siblings.
  const TWordNode* c = a->Child->Child;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Ch, 'c');
  EXPECT_EQ(c->Terminal, 1);
  EXPECT_EQ(c->Value, 1);
  ASSERT_NE(c->Sibling, nullptr);
  EXPECT_EQ(c->Sibling->Ch, 'd');
  EXPECT_EQ(c->Sibling->Value, 2);
  // 'a' is only a prefix, so its node ends no word and its value stays at -1, the number
  // MatchLongest returns for no match.
  EXPECT_EQ(a->Terminal, 0);
  EXPECT_EQ(a->Value, -1);
  EXPECT_EQ(a->Text, nullptr);
}

TEST(WordStore, AddingAWordAgainReplacesItsTextAndKeepsTheOldTextReadable) {
  TWordStore store;
  store.AddText("a", "one");
  const char* old = store.FindText("a");
  store.AddText("A", "two");
  EXPECT_STREQ(store.FindText("a"), "two");
  EXPECT_STREQ(old, "one");  // a reader may still be inside the replaced text
  store.AddValue("v", 1);
  store.AddValue("V", 7);
  EXPECT_EQ(store.FindWord("v")->Value, 7);
}

TEST(WordStore, MatchLongestTakesTheLongestWordAtABoundary) {
  TWordStore store;
  store.AddValue("%%handler", 1);
  store.AddValue("%%handlers", 1);
  store.AddValue("or", 2);
  store.AddValue("=", 3);
  store.AddValue("name", 4);
  struct Case {
    const char* text;
    std::int32_t value;
    int advance;
  };
  // Whether a boundary is needed depends on the word's last character: "or" is refused in "order",
  // but "=" is taken before 'x'. In "%%handlersx" both candidates fail, the shorter one before 's'
  // and the longer one before 'x'. The byte E9 does not continue a word, so "name" is accepted in
  // front of it.
  const Case cases[] = {
      {"%%handlers x", 1, 10},
      {"%%HANDLER(", 1, 9},
      {"%%handlersx", -1, 0},
      {"or(", 2, 2},
      {"order", -1, 0},
      {"or_", -1, 0},
      {"or1", -1, 0},
      {"==", 3, 1},
      {"=x", 3, 1},
      {"NAME", 4, 4},
      {"nam", -1, 0},
      {"", -1, 0},
      {"x", -1, 0},
      {"name\xE9", 4, 4},
  };
  for (const Case& c : cases) {
    const Byte* pos = B(c.text);
    EXPECT_EQ(store.MatchLongest(pos), c.value) << c.text;
    EXPECT_EQ(pos - B(c.text), c.advance) << c.text;
  }
}

TEST(WordStore, MatchLongestFallsBackToAShorterWordAtABoundary) {
  TWordStore store;
  store.AddValue("a", 1);
  store.AddValue("a-b", 2);
  store.AddValue("ab", 3);
  // The search goes on past 'a' to '-' and fails at 'c', so it must remember the end after 'a',
  // where the '-' is a boundary.
  const char* text = "a-c";
  const Byte* pos = B(text);
  EXPECT_EQ(store.MatchLongest(pos), 1);  // "a-b" does not match, "a" does
  EXPECT_EQ(pos - B(text), 1);
  const char* glued = "abc";
  pos = B(glued);
  EXPECT_EQ(store.MatchLongest(pos), -1);  // neither "a" nor "ab" may be followed by 'b'/'c'
  EXPECT_EQ(pos, B(glued));
}

TEST(WordStore, ClearEmptiesTheStore) {
  TWordStore store;
  store.AddText("x", "1");
  store.AddValue("y", 2);
  store.Clear();
  EXPECT_FALSE(store.IsDefined("x"));
  EXPECT_FALSE(store.IsDefined("y"));
  EXPECT_EQ(store.Root, nullptr);
  // The index must be emptied along with the list, or a later lookup would start from a node that
  // was removed.
  for (const TWordNode* n : store.FirstChar) EXPECT_EQ(n, nullptr);
  store.AddValue("x", 5);  // usable again
  EXPECT_EQ(store.FindWord("X")->Value, 5);
}

}  // namespace
}  // namespace kiv
