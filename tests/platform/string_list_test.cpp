// String lists: objects, sorted lists with binary find, the CR LF stream form.
#include "platform/string_list.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

// Checks a string list in its plain, sorted and streamed uses. Sorting changes the contract: Add
// picks the position and applies the duplicates setting, Find can search by halving, and Insert at
// a chosen index is refused. Text is split into lines on loading and joined with CR LF on saving.
TEST(StringList, KeepsObjectsWithStrings) {
  TStringList l;
  int a = 1, b = 2;
  l.AddObject("one", &a);
  l.AddObject("two", &b);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetObject(1), &b);
  EXPECT_EQ(l.IndexOf("TWO"), 1);  // case-insensitive by default
  l.Delete(0);
  EXPECT_EQ(l[0], "two");
  EXPECT_THROW(l.Get(5), EKiv);
}

TEST(StringList, SortedListFindsByBinarySearch) {
  TStringList l;
  l.SetSorted(true);
  // Ends up as alpha, bravo, Charlie, delta; case does not affect the order here.
  for (const char* s : {"delta", "alpha", "Charlie", "bravo", "alpha"}) l.Add(s);
  ASSERT_EQ(l.Count(), 4);  // duplicates ignored
  EXPECT_EQ(l[0], "alpha");
  EXPECT_EQ(l[2], "Charlie");
  int index = -1;
  EXPECT_TRUE(l.Find("charlie", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(l.Find("beta", index));
  EXPECT_EQ(index, 1);  // where it would go
  EXPECT_THROW(l.Insert(0, "x"), EKiv);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add("delta"), EKiv);
  l.SetCaseSensitive(true);
  // The stored string is "Charlie", which no longer matches.
  EXPECT_FALSE(l.Find("charlie", index));
}

TEST(StringList, StreamFormIsEachStringFollowedByCRLF) {
  TStringList l;
  // CR LF, a lone LF and a lone CR each end one line.
  l.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  TMemoryStream ms;
  l.SaveToStream(ms);
  EXPECT_EQ(ms.AsString(), "a\r\nb\r\nc\r\nd\r\n");
  TStringList back;
  ms.SetPosition(0);
  back.LoadFromStream(ms);
  EXPECT_EQ(back.GetText(), l.GetText());
  TStringList copy;
  copy.Assign(l);
  EXPECT_EQ(copy.GetText(), l.GetText());
}

}  // namespace
}  // namespace kiv
