// Named bookmarks: order by position, moves and removals on edits with their notifications,
// case-insensitive names, the stored form and loads that fail.
#include "text/custom_bookmarks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/stream_io.hpp"

namespace kiv {
namespace {

using Entries = std::vector<std::pair<std::string, CharIndex>>;

// The records in list order, checking the back links and that the names agree.
Entries InOrder(const TCustomBookmarks& b) {
  Entries out;
  // The walk follows only the forward links. Each step also checks that the next record points
  // back here. Equal positions are allowed, hence LE and not LT.
  for (const TCustBookmark* r = b.First; r != nullptr; r = r->Next) {
    out.emplace_back(r->Name, r->Position);
    if (r->Next != nullptr) {
      EXPECT_EQ(r->Next->Prev, r);
      EXPECT_LE(r->Position, r->Next->Position);
    }
    // Looking the name up again ties the two ways of finding a record together: the list and the
    // search by name must give the same position.
    EXPECT_EQ(b.SeekBookmarkByName(r->Name), r->Position);
  }
  // The number of records reached by the links must match the reported count, which shows up a
  // record that was counted but dropped out of the list, or the reverse.
  EXPECT_EQ(out.size(), b.Count());
  return out;
}

class CustomBookmarksTest : public ::testing::Test {
 protected:
  CustomBookmarksTest() {
    // The handler records names in the fixture, so each test can tell removals that notify from
    // those that stay silent.
    marks.OnBookmarkFree = [this](const std::string& name) { freed.push_back(name); };
  }
  std::vector<std::string> freed;  // before the bookmarks: their destructor reports into it
  TCustomBookmarks marks;
};

TEST_F(CustomBookmarksTest, RecordsStayInPositionOrder) {
  marks.AddBookmark("c", 30);
  marks.AddBookmark("a", 10);
  marks.AddBookmark("b", 20);
  marks.AddBookmark("d", 20);
  // "d" was added after "b" at the same position 20 and comes out ahead of it: a new record goes
  // in front of those already at its position.
  EXPECT_EQ(InOrder(marks), (Entries{{"a", 10}, {"d", 20}, {"b", 20}, {"c", 30}}));
}

TEST_F(CustomBookmarksTest, DeletingFiveCharactersRemovesTheBookmarksInsideAndMovesTheOnesAfter) {
  marks.AddBookmark("inside", 102);
  marks.AddBookmark("after", 110);
  marks.AddBookmark("before", 99);
  marks.AddBookmark("atEnd", 105);
  // The count comes first, then the start: characters 100 to 104 go. 102 lies inside and is
  // removed, 105 is just past the range and moves to 100, 110 moves to 105, and 99 stays.
  marks.Removing(5, 100);
  EXPECT_EQ(InOrder(marks), (Entries{{"before", 99}, {"atEnd", 100}, {"after", 105}}));
  EXPECT_EQ(freed, (std::vector<std::string>{"inside"}));
  EXPECT_EQ(marks.SeekBookmarkByName("inside"), -1);
}

TEST_F(CustomBookmarksTest, InsertingAtABookmarksPositionMovesItForward) {
  marks.AddBookmark("at", 7);
  marks.AddBookmark("before", 6);
  // Three characters go in at 7. A bookmark exactly at the insertion point moves with the text
  // behind it, from 7 to 10, while the one at 6 stays.
  marks.Adding(3, 7);
  EXPECT_EQ(InOrder(marks), (Entries{{"before", 6}, {"at", 10}}));
}

TEST_F(CustomBookmarksTest, ANameInAnotherLetterCaseReplacesTheBookmark) {
  marks.AddBookmark("Here", 5);
  marks.AddBookmark("HERE", 9);
  // The new spelling and the new position both replace the old ones, and a single record is left.
  EXPECT_EQ(InOrder(marks), (Entries{{"HERE", 9}}));
  EXPECT_EQ(marks.SeekBookmarkByName("here"), 9);
  EXPECT_TRUE(freed.empty());  // replacing does not notify
  EXPECT_TRUE(marks.DeleteBookmark("hErE"));
  EXPECT_FALSE(marks.DeleteBookmark("here"));
  EXPECT_TRUE(marks.Empty());
  EXPECT_TRUE(freed.empty());
}

TEST_F(CustomBookmarksTest, SeekBMOffsetFindsTheFirstAtOrAfterThePositionOrTheLast) {
  // With no bookmarks there is no last one to fall back on, so the result is null. Callers must
  // check for that before using it.
  EXPECT_EQ(marks.SeekBMOffset(0), nullptr);
  marks.AddBookmark("a", 10);
  marks.AddBookmark("b", 20);
  EXPECT_EQ(marks.SeekBMOffset(5)->Name, "a");
  EXPECT_EQ(marks.SeekBMOffset(10)->Name, "a");
  EXPECT_EQ(marks.SeekBMOffset(11)->Name, "b");
  EXPECT_EQ(marks.SeekBMOffset(99)->Name, "b");
}

TEST_F(CustomBookmarksTest, ClearAllNotifiesInPositionOrder) {
  marks.AddBookmark("z", 1);
  marks.AddBookmark("a", 3);
  marks.AddBookmark("m", 2);
  marks.ClearAll();
  // The positions are 1, 2 and 3 for "z", "m" and "a", so this order differs from both the order
  // of adding and the order of names.
  EXPECT_EQ(freed, (std::vector<std::string>{"z", "m", "a"}));
  EXPECT_TRUE(marks.Empty());
  EXPECT_EQ(marks.Count(), 0u);
}

TEST_F(CustomBookmarksTest, AHandlerMayChangeTheBookmarksWhileBeingTold) {
  marks.AddBookmark("a", 1);
  marks.AddBookmark("b", 2);
  marks.AddBookmark("keep", 50);
  // The handler deletes a bookmark that the running removal has yet to move and adds others, so
  // Removing must not depend on a record or link the handler may have changed.
  marks.OnBookmarkFree = [this](const std::string& name) {
    freed.push_back(name);
    marks.DeleteBookmark("keep");
    marks.AddBookmark("new-" + name, 40);
  };
  // Characters 0 to 9 go, which takes "a" and "b". The first call deletes "keep" and adds "new-a"
  // at 40; the second finds no "keep" and adds "new-b" at 40. Neither is shifted down by 10, as
  // positions given by the handler already count as final.
  marks.Removing(10, 0);
  EXPECT_EQ(freed, (std::vector<std::string>{"a", "b"}));
  // A new record goes before the first one at its position.
  EXPECT_EQ(InOrder(marks), (Entries{{"new-b", 40}, {"new-a", 40}}));
}

TEST_F(CustomBookmarksTest, DeleteBookmarkRangeTakesEitherOrderInclusiveWithoutNotifying) {
  for (auto [name, pos] : Entries{{"a", 1}, {"b", 5}, {"c", 9}, {"d", 12}}) marks.AddBookmark(name, pos);
  // The bounds are given high to low, and both ends belong to the range: "c" at 9 and "b" at 5 go,
  // while 1 and 12 stay.
  marks.DeleteBookmarkRange(9, 5);
  EXPECT_EQ(InOrder(marks), (Entries{{"a", 1}, {"d", 12}}));
  EXPECT_EQ(marks.SeekBookmarkByName("b"), -1);
  EXPECT_TRUE(freed.empty());
}

TEST_F(CustomBookmarksTest, TheStoredFormIsACountThenNamesInNameOrderWithPositions) {
  marks.AddBookmark("beta", 300);
  marks.AddBookmark("Alpha", 7);
  TMemoryStream s;
  marks.SaveToStream(s);
  // The explicit length of 4 keeps the zero bytes. The length bytes stand in literals of their own
  // because a hex escape takes in every hex digit after it, and the "A" of "Alpha" and the "b" of
  // "beta" are such digits. Position 300 is 0x12C, stored as 2C 01 00 00.
  const std::string expected = std::string("\x02\x00\x00\x00", 4) + "\x05" + "Alpha" +
                               std::string("\x07\x00\x00\x00", 4) + "\x04" + "beta" +
                               std::string("\x2c\x01\x00\x00", 4);
  ASSERT_EQ(s.Size(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), expected.size()), expected);

  TCustomBookmarks loaded;
  loaded.AddBookmark("beta", 1);  // a repeated name is replaced, others stay
  loaded.AddBookmark("other", 2);
  // Saving leaves the stream at its end, so it must be rewound before loading.
  s.SetPosition(0);
  loaded.LoadFromStream(s);
  EXPECT_EQ(InOrder(loaded), (Entries{{"other", 2}, {"Alpha", 7}, {"beta", 300}}));
}

TEST_F(CustomBookmarksTest, AStreamThatEndsEarlyLeavesTheBookmarksUnchanged) {
  marks.AddBookmark("x", 4);
  TMemoryStream s;
  // The count promises two records but only the first is complete. "one" must not turn up
  // afterwards either, so a load may not add records before the whole stream has been read.
  SWriteLongint(s, 2);
  SWriteShortString(s, "one");
  SWriteLongint(s, 10);
  SWriteShortString(s, "two");  // its position is missing
  s.SetPosition(0);
  // The inner handler checks the message and throws again, as EXPECT_THROW needs to see the
  // exception itself.
  EXPECT_THROW(
      {
        try {
          marks.LoadFromStream(s);
        } catch (const EReadError& e) {
          EXPECT_STREQ(e.what(), "Stream read error");
          throw;
        }
      },
      EReadError);
  EXPECT_EQ(InOrder(marks), (Entries{{"x", 4}}));

  TMemoryStream negative;
  // A negative count is an error of the same type as a short stream, not an empty list.
  SWriteLongint(negative, -1);
  negative.SetPosition(0);
  EXPECT_THROW(marks.LoadFromStream(negative), EReadError);
  EXPECT_EQ(InOrder(marks), (Entries{{"x", 4}}));
}

TEST_F(CustomBookmarksTest, RetrieveBookmarksListsNamesWithPositionsAsObjects) {
  marks.AddBookmark("b", 8);
  marks.AddBookmark("a", 3);
  TStringList list;
  // The entry already in the list must be gone afterwards: retrieving replaces the content and
  // does not append.
  list.Add("stale");
  marks.RetrieveBookmarks(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "a");
  // The object slot carries the position as a number cast to a pointer. It points at nothing and
  // must not be dereferenced or freed.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(list.GetObject(0)), 3);
  EXPECT_EQ(list[1], "b");
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(list.GetObject(1)), 8);
}

TEST(CustomBookmarksLifetime, TheDestructorTellsOfEveryBookmark) {
  // Declared outside the inner block so that it outlives the bookmarks, whose destructor still
  // writes into it.
  std::vector<std::string> freed;
  {
    TCustomBookmarks marks;
    marks.OnBookmarkFree = [&freed](const std::string& name) { freed.push_back(name); };
    marks.AddBookmark("q", 2);
    marks.AddBookmark("p", 1);
  }
  EXPECT_EQ(freed, (std::vector<std::string>{"p", "q"}));
}

}  // namespace
}  // namespace kiv
