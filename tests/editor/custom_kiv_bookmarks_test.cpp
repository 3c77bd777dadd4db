// The editor's bookmarks, marks and line tracks: numbered bookmarks set, toggled, jumped to and
// cleared; named bookmarks moved and removed by edits; range marks behind checked ids; line
// tracks that follow their lines and raise for unknown identifiers; gutter glyphs and colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing_test_support.hpp"
#include "editor/kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::test {
namespace {

// Gives each test a fresh headless platform with one attached editor. Tests change text through
// the editor or straight through its store, then check stored lines, returned values and the ids
// or names that the event handlers collected.
class BookmarkFixture : public ::testing::Test {
 protected:
  // The editor is built from the platform's services and then attached to its host as a raw
  // pointer. The fixture keeps ownership through the unique_ptr.
  BookmarkFixture() : editor(std::make_unique<TKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  // A destructor body runs before the members are destroyed, so the host lets go of its raw
  // pointer while the editor still exists.
  ~BookmarkFixture() override { platform.Host.Attach(nullptr); }

  TTextStore& Store() { return editor->TextStore(); }
  // Goes straight to the store instead of through an editing command. The tests separate lines
  // with a bare CR, which counts as one character, so in "one\rtwo" the second line starts at
  // offset 4.
  void SetText(const std::string& crText) {
    Store().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                              static_cast<std::int64_t>(crText.size()));
  }
  // Counts stored lines from 1 by walking the Next links, so under word wrap each piece of a text
  // line counts. Any n below 2 gives the first line, and a number past the end gives null, which
  // the callers dereference without a check.
  TLine* Line(int n) {
    TLine* l = Store().Buffer;
    while (l != nullptr && --n > 0) l = l->Next;
    return l;
  }

  // Declared before the editor on purpose: members are destroyed in reverse order, so the platform
  // outlives the editor that was built from its services.
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
};

// Turns an expected EKiv into its text, so that a test can compare the message and a missing
// exception in one EXPECT_EQ. Exceptions of other types pass through and fail the test.
template <typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const EKiv& e) {
    return e.what();
  }
  return "no exception";
}

// ---- Numbered bookmarks ---------------------------------------------------------------------------

TEST_F(BookmarkFixture, SettingABookmarkWhereItIsRemovesItAndAnotherOnTheLineReplacesIt) {
  SetText("one\rtwo\rthree");
  std::vector<std::int32_t> set;
  editor->OnBookmarkSet = [&set](TCustomKiv&, std::int32_t n) { set.push_back(n); };
  Select(*editor, 5, 5);  // line 2, offset 1
  editor->SetBookmark(1, -1, 0);
  std::int32_t line = 0;
  std::int32_t column = 0;
  ASSERT_TRUE(editor->IsBookmarkSet(1, line, column));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 2);
  // Bookmark n is held as bit n of the line's marks, so bookmark 1 is 0x0002 and bookmark 2 is
  // 0x0004.
  EXPECT_EQ(Line(2)->Marks & lmBookmarkMask, 0x0002);
  // Bookmark 2 on the same line replaces bookmark 1 there.
  editor->SetBookmark(2, -1, 0);
  EXPECT_EQ(Line(2)->Marks & lmBookmarkMask, 0x0004);
  // A line carries one numbered bookmark at a time, so the replaced one is gone altogether and not
  // just hidden behind the new one.
  EXPECT_FALSE(editor->IsBookmarkSet(1, line, column));
  EXPECT_TRUE(editor->IsBookmarkSet(2, line, column));
  // Setting bookmark 2 again on its line toggles it off.
  editor->SetBookmark(2, -1, 0);
  EXPECT_FALSE(editor->IsBookmarkSet(2, line, column));
  EXPECT_EQ(Line(2)->Marks & lmBookmarkMask, 0);
  // The set event came for the two settings. The third call, which toggled bookmark 2 off, did not
  // raise it.
  EXPECT_EQ(set, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(BookmarkFixture, SettingKeepsTheOtherMarkBitsAndMovesTheBookmarkBetweenLines) {
  SetText("one\rtwo\rthree");
  Line(3)->Marks = 0x2000;  // a bit outside the bookmark bits
  editor->SetBookmark(4, 1, 3);
  editor->SetBookmark(4, 3, 0);  // column below 1 counts as 1
  std::int32_t line = 0;
  std::int32_t column = 0;
  ASSERT_TRUE(editor->IsBookmarkSet(4, line, column));
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 1);
  // The move has to take the bit off the old line, or two lines would claim the same bookmark.
  EXPECT_EQ(Line(1)->Marks, 0);
  // Bookmark 4 adds 0x0010 and the foreign bit 0x2000 survives, so the bookmark bits must be
  // changed by masking and not by assigning the whole field.
  EXPECT_EQ(Line(3)->Marks, 0x2000 | 0x0010);
}

TEST_F(BookmarkFixture, JumpingToABookmarkBeyondAShortenedLineGoesToItsLastCharacter) {
  SetText("abcdefgh\rxy\r");
  editor->SetBookmark(3, 1, 7);
  // Offsets 2 to 8 are "cdefgh". Removing them leaves the line with three characters while the
  // bookmark was set at column 7.
  Select(*editor, 2, 8);
  editor->ClearSelection();  // line 1 is now "ab" + CR
  Select(*editor, 5, 5);
  editor->JumpToBookmark(3);
  EXPECT_EQ(editor->Selection(), (TChRange{2, 2}));  // the CR of "ab"
  std::int32_t line = 0;
  std::int32_t column = 0;
  ASSERT_TRUE(editor->IsBookmarkSet(3, line, column));
  EXPECT_EQ(column, 3);       // limited to the line's length
  editor->JumpToBookmark(9);  // not set: nothing happens
  EXPECT_EQ(editor->Selection(), (TChRange{2, 2}));
}

TEST_F(BookmarkFixture, ClearingABookmarkTellsTheApplicationOnlyWhenALineCarriedIt) {
  SetText("one\rtwo");
  std::vector<std::int32_t> cleared;
  editor->OnBookmarkClear = [&cleared](TCustomKiv&, std::int32_t n) { cleared.push_back(n); };
  editor->SetBookmark(0, 2, 1);
  editor->ClearBookmark(0);
  // The second call finds no line with bookmark 0, so the list below still holds a single entry.
  editor->ClearBookmark(0);
  EXPECT_EQ(cleared, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Line(2)->Marks, 0);
  // A stored column of 0 stands for "not set", which works because real columns start at 1.
  EXPECT_EQ(Store().GetBookmarkCol(0), 0);
}

TEST_F(BookmarkFixture, ABookmarkIndexAboveNineIsAnError) {
  SetText("x");
  std::int32_t line = 0;
  std::int32_t column = 0;
  // The valid numbers are 0 to 9. The four entry points check the index themselves and raise the
  // same message, whatever the line and column are.
  EXPECT_EQ(MessageOf([&] { editor->SetBookmark(10, 1, 1); }), "Bookmark index range error");
  EXPECT_EQ(MessageOf([&] { editor->JumpToBookmark(10); }), "Bookmark index range error");
  EXPECT_EQ(MessageOf([&] { editor->IsBookmarkSet(10, line, column); }), "Bookmark index range error");
  EXPECT_EQ(MessageOf([&] { editor->ClearBookmark(10); }), "Bookmark index range error");
}

TEST_F(BookmarkFixture, WithWordWrapABookmarkOnAContinuationGoesToTheStartOfItsTextLine) {
  editor->SetWrapColumn(20);
  editor->SetWordWrap(true);
  SetText(std::string(50, 'a'));
  editor->UpdateFormat(nullptr, nullptr);
  // Fifty characters wrapped at column 20 give pieces of 20, 20 and 10. The assertion stops the
  // test here if wrapping did not happen, since Line(3) below would then be null.
  ASSERT_EQ(Store().NumLines, 3);
  editor->SetBookmark(5, 3, 1);
  EXPECT_EQ(Line(1)->Marks & lmBookmarkMask, 0x0020);
  EXPECT_EQ(Line(3)->Marks & lmBookmarkMask, 0);
  // Setting it again on a piece of the same text line removes it.
  editor->SetBookmark(5, 2, 1);
  std::int32_t line = 0;
  std::int32_t column = 0;
  EXPECT_FALSE(editor->IsBookmarkSet(5, line, column));
}

// ---- Named bookmarks ------------------------------------------------------------------------------

TEST_F(BookmarkFixture, EditsMoveNamedBookmarksAndRemoveTheOnesTheyDelete) {
  SetText(std::string(200, 'c'));
  std::vector<std::string> freed;
  editor->OnCustomBookmarkFree = [&freed](TCustomKiv&, const std::string& name) { freed.push_back(name); };
  editor->AddCustomBookmark("inside", 102);
  editor->AddCustomBookmark("after", 110);
  editor->AddCustomBookmark("at", 50);
  // Five characters go. The bookmark at 102 lies inside the range and is freed, the one at 110
  // drops to 105, and the one at 50 stays.
  Select(*editor, 100, 105);
  editor->ClearSelection();
  EXPECT_EQ(editor->HasCustomBookmark("inside"), -1);
  EXPECT_EQ(editor->HasCustomBookmark("after"), 105);
  EXPECT_EQ(freed, (std::vector<std::string>{"inside"}));
  // Inserting at a bookmark's exact position moves it forward.
  Select(*editor, 50, 50);
  // Three characters go in at 50, so the bookmark there moves to 53 and the one at 105 moves to
  // 108.
  editor->DoReplaceSel("xyz");
  EXPECT_EQ(editor->HasCustomBookmark("at"), 53);
  EXPECT_EQ(editor->HasCustomBookmark("after"), 108);
  // Typing (one character at a time, inside the line) moves them too.
  Select(*editor, 0, 0);
  TypeText(*editor, "ab");
  EXPECT_EQ(editor->HasCustomBookmark("at"), 55);
  // Undo moves them back with the text (each typed character is a step of its own).
  editor->DoUndo();
  EXPECT_EQ(editor->HasCustomBookmark("at"), 54);
  editor->DoUndo();
  EXPECT_EQ(editor->HasCustomBookmark("at"), 53);
}

TEST_F(BookmarkFixture, BlockIndentAndUnindentMoveNamedBookmarks) {
  SetText("ab\rcd\ref");
  editor->AddCustomBookmark("c", 3);
  editor->AddCustomBookmark("e", 6);
  Select(*editor, 0, 8);
  editor->DoIndent(2, 0);
  EXPECT_EQ(editor->HasCustomBookmark("c"), 7);
  EXPECT_EQ(editor->HasCustomBookmark("e"), 12);
  editor->DoUndent(2);
  EXPECT_EQ(editor->HasCustomBookmark("c"), 3);
  EXPECT_EQ(editor->HasCustomBookmark("e"), 6);
}

TEST_F(BookmarkFixture, DeletingEverythingClearsAllBookmarks) {
  SetText("ab\rcd\r");
  std::vector<std::string> freed;
  editor->OnCustomBookmarkFree = [&freed](TCustomKiv&, const std::string& name) { freed.push_back(name); };
  editor->AddCustomBookmark("end", 6);  // just after the final CR: not inside the deletion
  editor->AddCustomBookmark("start", 0);
  editor->SetBookmark(1, 2, 1);
  editor->SelectAll();
  editor->ClearSelection();
  EXPECT_EQ(Store().Buffer, nullptr);
  // An ordinary deletion of offsets 0 to 6 would leave a bookmark at 6 alone. It goes here because
  // the store has become empty, which drops the remaining bookmarks as well.
  EXPECT_EQ(editor->HasCustomBookmark("end"), -1);
  EXPECT_EQ(editor->GetCustBMList().Count(), 0);
  // Both names are reported once, "start" before "end" although "end" was added first.
  EXPECT_EQ(freed, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(Store().GetBookmarkCol(1), 0);
}

TEST_F(BookmarkFixture, LoadingANewTextClearsTheOldTextsBookmarks) {
  SetText("ab\rcd\r");
  std::vector<std::string> freed;
  editor->OnCustomBookmarkFree = [&freed](TCustomKiv&, const std::string& name) { freed.push_back(name); };
  editor->AddCustomBookmark("late", 5);
  editor->SetBookmark(1, 2, 1);
  TMemoryStream text;
  text.WriteBuffer("x\r\n", 3);
  // Writing leaves the stream at its end, so it has to be rewound before the editor reads from it.
  text.Seek(0, soBeginning);
  editor->LoadFromStream(text);
  // CR LF in the stream is stored as a single CR, so three bytes become two characters.
  EXPECT_EQ(Store().NumChars, 2);
  EXPECT_EQ(editor->HasCustomBookmark("late"), -1);  // it pointed past the new text
  EXPECT_EQ(freed, (std::vector<std::string>{"late"}));
  EXPECT_EQ(Store().GetBookmarkCol(1), 0);
}

TEST_F(BookmarkFixture, NamedBookmarksAreFoundWithoutRegardToCaseAndTravelThroughStreams) {
  SetText("0123456789");
  editor->AddCustomBookmark("Mark", 4);
  editor->AddCustomBookmark("MARK", 6);
  // The second add met the same name in another case, so it moved the existing bookmark from 4 to
  // 6 and did not create a new one.
  EXPECT_EQ(editor->HasCustomBookmark("mark"), 6);
  EXPECT_TRUE(editor->GotoCustomBookmark("mArK"));
  EXPECT_EQ(editor->Selection(), (TChRange{6, 6}));
  EXPECT_FALSE(editor->GotoCustomBookmark("none"));
  editor->AddCustomBookmark("Alpha", 2);
  TStrings& list = editor->GetCustBMList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "Alpha");
  // The list keeps each position in the object slot of its string, as an integer cast to a
  // pointer. It must be cast back and never dereferenced.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(list.GetObject(1)), 6);

  TMemoryStream s;
  editor->CustomBookmarksToStream(s);
  TKiv other(platform.Services());
  s.SetPosition(0);
  // The second editor was given no text, yet the positions 2 and 6 come back unchanged, so reading
  // does not limit them to the text's length.
  other.CustomBookmarksFromStream(s);
  EXPECT_EQ(other.HasCustomBookmark("alpha"), 2);
  EXPECT_EQ(other.HasCustomBookmark("mark"), 6);
  editor->RemoveCustomBookmark("MaRk");
  EXPECT_EQ(editor->HasCustomBookmark("Mark"), -1);
}

TEST_F(BookmarkFixture, TheEditorThatTookTheStoreLastIsToldOfFreedNamedBookmarks) {
  SetText(std::string(20, 'x'));
  std::vector<std::string> first;
  std::vector<std::string> second;
  editor->OnCustomBookmarkFree = [&first](TCustomKiv&, const std::string& name) { first.push_back(name); };
  editor->AddCustomBookmark("a", 2);
  editor->AddCustomBookmark("b", 4);
  auto other = std::make_unique<TKiv>(platform.Services());
  other->OnCustomBookmarkFree = [&second](TCustomKiv&, const std::string& name) { second.push_back(name); };
  std::shared_ptr<TTextStore> shared = editor->SharedTextStore();
  // The address of the shared_ptr itself travels as an integer parameter, so the variable has to
  // be alive during the call. From here on both editors work on one store.
  other->Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&shared));
  Select(*editor, 1, 3);
  editor->ClearSelection();  // an edit through the first editor
  // The notice goes to one editor, and it is not the one that made the edit or added the
  // bookmarks, but the one that took the store last.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<std::string>{"a"}));
  // Once that editor is gone the next one that edits is told.
  other.reset();
  Select(*editor, 1, 3);
  // The first deletion moved "b" from 4 to 2, so the same range 1 to 3 now catches it.
  editor->ClearSelection();
  EXPECT_EQ(first, (std::vector<std::string>{"b"}));
}

TEST_F(BookmarkFixture, AFreeHandlerThatRaisesLeavesTheTextSound) {
  SetText("ab\rcd\ref\rgh");
  editor->AddCustomBookmark("c", 4);
  editor->OnCustomBookmarkFree = [](TCustomKiv&, const std::string&) { throw EKiv("handler failed"); };
  Select(*editor, 3, 7);
  // The handler's exception reaches the caller of the edit, unlike one raised by a track's free
  // handler.
  EXPECT_EQ(MessageOf([&] { editor->ClearSelection(); }), "handler failed");
  const char* why = nullptr;
  EXPECT_TRUE(CheckLineInvariants(Store(), &why)) << why;
  EXPECT_EQ(StoreText(Store()), "ab\rf\rgh");
  EXPECT_EQ(editor->HasCustomBookmark("c"), -1);
  // Lookups and edits go on from the changed lines.
  editor->OnCustomBookmarkFree = nullptr;
  // Offset 5 is the "g" after the changed lines, so finding it goes through the links and counts
  // that the interrupted edit left behind.
  Select(*editor, 5, 5);
  editor->DoReplaceSel("X");
  EXPECT_EQ(StoreText(Store()), "ab\rf\rXgh");
  EXPECT_TRUE(CheckLineInvariants(Store(), &why)) << why;
}

TEST_F(BookmarkFixture, ATrackFreeHandlerThatRaisesDoesNotStopTheEdit) {
  SetText("ab\rcd\ref");
  editor->AddLineTrack(2, 1);
  editor->OnTrackFree = [](TCustomKiv&, std::int32_t) { throw EKiv("handler failed"); };
  Select(*editor, 3, 6);
  // Deliberately without MessageOf: an exception leaving this call would fail the test, so the
  // handler's error has to be swallowed inside.
  editor->ClearSelection();
  EXPECT_EQ(StoreText(Store()), "ab\ref");
  EXPECT_EQ(editor->GetFirstLineTrackID(), -1);
}

// ---- Range marks ----------------------------------------------------------------------------------

TEST_F(BookmarkFixture, MarksAreHandledThroughIdsThatAStaleHandleCannotMisuse) {
  SetText("0123456789abcdef");
  // The arguments are start, length and user data. The end is start plus length, so this mark
  // covers 2 up to but not including 5.
  const TRangeMarkId a = editor->AddMark(2, 3, 11);
  const TRangeMarkId b = editor->AddMark(10, 2, 22);
  // An id of 0 means "no mark", so a real mark may never get it.
  ASSERT_NE(a, 0u);
  EXPECT_TRUE(editor->IsMarkIDValid(a));
  EXPECT_EQ(editor->GetMarkStartPos(a), 2);
  EXPECT_EQ(editor->GetMarkEndPos(a), 5);
  EXPECT_EQ(editor->GetMarkUserData(b), 22);
  EXPECT_EQ(editor->GetFirstMark(), a);
  EXPECT_EQ(editor->GetLastMark(), b);
  TRangeMarkId walk = a;
  EXPECT_TRUE(editor->NextMark(walk));
  EXPECT_EQ(walk, b);
  // A failed step returns false and leaves the id on the last mark, which is why PrevMark can go
  // on from it.
  EXPECT_FALSE(editor->NextMark(walk));
  EXPECT_TRUE(editor->PrevMark(walk));
  EXPECT_EQ(walk, a);

  editor->RemoveMark(a);
  EXPECT_FALSE(editor->IsMarkIDValid(a));
  EXPECT_EQ(editor->GetMarkStartPos(a), -1);
  EXPECT_EQ(editor->GetMarkEndPos(a), -1);
  EXPECT_EQ(editor->GetMarkUserData(a), 0);
  // With a stale id the setters and RemoveMark do nothing and the getters return fixed values.
  // Nothing is raised, in contrast to invalid track ids.
  editor->SetMarkStartPos(a, 0);
  editor->SetMarkUserData(a, 5);
  editor->SetMarkExtents(a, 1, 1, 1, 3);
  editor->RemoveMark(a);
  std::int32_t l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  EXPECT_FALSE(editor->GetMarkExtents(a, l1, c1, l2, c2));
  walk = a;
  EXPECT_FALSE(editor->NextMark(walk));
  // A new mark never gets the old id.
  const TRangeMarkId c = editor->AddMark(2, 3, 33);
  EXPECT_NE(c, a);
  // The new mark comes first although it was added last, because the marks are walked by position:
  // 2 lies before 10.
  EXPECT_EQ(editor->GetFirstMark(), c);
  EXPECT_EQ(editor->GetMarkUserData(b), 22);
}

TEST_F(BookmarkFixture, MarkEndsAreOrderedAndMarksStayWithinTheText) {
  SetText("0123456789");
  const TRangeMarkId m = editor->AddMark(6, -4, 0);  // a negative length counts backwards
  EXPECT_EQ(editor->GetMarkStartPos(m), 2);
  EXPECT_EQ(editor->GetMarkEndPos(m), 6);
  editor->SetMarkStartPos(m, 8);  // past the end: the ends swap
  EXPECT_EQ(editor->GetMarkStartPos(m), 6);
  EXPECT_EQ(editor->GetMarkEndPos(m), 8);
  // The mark was 6 to 8. Moving its end to 1 puts the end before the start, so the two swap and
  // give 1 to 6.
  editor->SetMarkEndPos(m, 1);
  EXPECT_EQ(editor->GetMarkStartPos(m), 1);
  EXPECT_EQ(editor->GetMarkEndPos(m), 6);
  const TRangeMarkId far = editor->AddMark(5, 1000, 0);
  // 5 plus 1000 is cut to the text's length of 10.
  EXPECT_EQ(editor->GetMarkEndPos(far), 10);
}

TEST_F(BookmarkFixture, IsMarkPresentAnswersForOverlappingRanges) {
  SetText("0123456789abcdef");
  const TRangeMarkId m = editor->AddMark(4, 3, 0);  // [4, 7)
  TRangeMarkId found = 0;
  EXPECT_TRUE(editor->IsMarkPresent(5, 1, found));
  EXPECT_EQ(found, m);
  EXPECT_TRUE(editor->IsMarkPresent(2, 2, found));  // [2, 4] reaches the mark's start
  // A range starting at 9 lies past the end at 7. The id is set back to 0, so an earlier hit does
  // not remain in the variable.
  EXPECT_FALSE(editor->IsMarkPresent(9, 2, found));
  EXPECT_EQ(found, 0u);
}

TEST_F(BookmarkFixture, MarkExtentsAreLinesAndTabExpandedColumnsFromOne) {
  SetText("ab\r\tcd\rxyz");
  const TRangeMarkId m = editor->AddMark(4, 4, 0);  // from "c" to "y"
  std::int32_t l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ASSERT_TRUE(editor->GetMarkExtents(m, l1, c1, l2, c2));
  EXPECT_EQ(std::vector<int>({l1, c1, l2, c2}), std::vector<int>({2, editor->GetDefTabStop() + 1, 3, 2}));
  editor->SetMarkExtents(m, 3, 3, 1, 2);  // given backwards: swapped
  EXPECT_EQ(editor->GetMarkStartPos(m), 1);
  EXPECT_EQ(editor->GetMarkEndPos(m), 9);
  // A mark that ends just after a final CR ends at the start of the virtual line after it.
  SetText("ab\rcd\r");
  const TRangeMarkId n = editor->AddMark(4, 2, 0);
  ASSERT_TRUE(editor->GetMarkExtents(n, l1, c1, l2, c2));
  EXPECT_EQ(std::vector<int>({l1, c1, l2, c2}), std::vector<int>({2, 2, 3, 1}));
}

TEST_F(BookmarkFixture, MarksReportChangesAndFreesThroughTheEditorsEvents) {
  SetText("0123456789");
  std::vector<TRangeMarkId> changed;
  std::vector<TRangeMarkId> freed;
  editor->OnMarkChange = [&changed](TCustomKiv&, TRangeMarkId id) { changed.push_back(id); };
  editor->OnMarkFree = [&freed](TCustomKiv&, TRangeMarkId id) { freed.push_back(id); };
  const TRangeMarkId a = editor->AddMark(5, 2, 0);
  const TRangeMarkId b = editor->AddMark(8, 1, 0);
  Select(*editor, 0, 0);
  editor->DoReplaceSel("+");
  // One character inserted at 0 shifts both marks, and each is reported once. They are now at 6 to
  // 8 and 9 to 10.
  EXPECT_EQ(changed, (std::vector<TRangeMarkId>{a, b}));
  // This range covers exactly the shifted first mark, which is therefore freed and not shrunk to
  // an empty one.
  Select(*editor, 6, 8);
  editor->ClearSelection();
  EXPECT_EQ(freed, (std::vector<TRangeMarkId>{a}));
  editor->ClearCustomMarks();
  EXPECT_EQ(freed, (std::vector<TRangeMarkId>{a, b}));
  EXPECT_EQ(editor->GetFirstMark(), 0u);
  EXPECT_FALSE(editor->IsMarkIDValid(b));
  // Marks made after clearing never take the ids of the cleared ones.
  const TRangeMarkId c = editor->AddMark(0, 1, 0);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(editor->GetMarkStartPos(b), -1);
}

// ---- Line tracks ----------------------------------------------------------------------------------

TEST_F(BookmarkFixture, TracksFollowTheirLinesThroughEdits) {
  SetText("one\rtwo\rthree");
  std::vector<std::int32_t> added;
  editor->OnTrackAdd = [&added](TCustomKiv&, std::int32_t id) { added.push_back(id); };
  // Lines run from 1 to 3 here. A line outside that range gives -1 and raises no add event, as the
  // list below shows.
  EXPECT_EQ(editor->AddLineTrack(0, 1), -1);
  EXPECT_EQ(editor->AddLineTrack(4, 1), -1);
  const TTrackId t2 = editor->AddLineTrack(2, 20);
  const TTrackId t3 = editor->AddLineTrack(3, 30);
  const TTrackId t3b = editor->AddLineTrack(3, 31);
  EXPECT_EQ(added, (std::vector<std::int32_t>{t2, t3, t3b}));
  Select(*editor, 0, 0);
  editor->DoReplaceSel("new\rlines\r");
  EXPECT_EQ(editor->LineTrackIDToLineNo(t2), 4);
  EXPECT_EQ(editor->LineTrackIDToLineNo(t3), 5);
  // Typing and splitting a line keep the track on the line's first part.
  Select(*editor, 16, 16);  // "tw|o"
  editor->DoReplaceSel("\r");
  EXPECT_EQ(editor->LineTrackIDToLineNo(t2), 4);
  EXPECT_EQ(editor->LineTrackIDToLineNo(t3), 6);
  EXPECT_EQ(editor->GetFirstLineTrackID(), t2);
  // Tracks are walked in line order, and tracks on the same line in the order they were added. -1
  // ends the walk.
  EXPECT_EQ(editor->NextLineTrackID(t2), t3);
  EXPECT_EQ(editor->NextLineTrackID(t3), t3b);
  EXPECT_EQ(editor->NextLineTrackID(t3b), -1);
  EXPECT_EQ(editor->GetFirstTrackIDOnLine(6), t3);
  EXPECT_EQ(editor->GetFirstTrackIDOnLine(5), -1);
  EXPECT_EQ(editor->GetLineTrackData(t3b), 31);
  editor->SetLineTrackData(t3b, 32);
  EXPECT_EQ(editor->GetLineTrackData(t3b), 32);
}

TEST_F(BookmarkFixture, ATrackGoesWithItsLineAndItsIdentifierIsThenInvalid) {
  SetText("one\rtwo\rthree");
  std::vector<std::int32_t> freed;
  editor->OnTrackFree = [&freed](TCustomKiv&, std::int32_t id) { freed.push_back(id); };
  const TTrackId t = editor->AddLineTrack(2, 5);
  Select(*editor, 4, 8);  // "two" and its CR
  editor->ClearSelection();
  EXPECT_EQ(freed, (std::vector<std::int32_t>{t}));
  EXPECT_FALSE(editor->IsLineTrackIDValid(t));
  const std::string expected = "Invalid track ID (" + std::to_string(t) + ")";
  // The message carries the id, and the five calls raise it alike. IsLineTrackIDValid is the way
  // to ask without an exception.
  EXPECT_EQ(MessageOf([&] { editor->GetLineTrackData(t); }), expected);
  EXPECT_EQ(MessageOf([&] { editor->SetLineTrackData(t, 1); }), expected);
  EXPECT_EQ(MessageOf([&] { editor->NextLineTrackID(t); }), expected);
  EXPECT_EQ(MessageOf([&] { editor->LineTrackIDToLineNo(t); }), expected);
  EXPECT_EQ(MessageOf([&] { editor->RemoveLineTrack(t); }), expected);
  EXPECT_EQ(MessageOf([&] { editor->GetLineTrackData(12345678); }), "Invalid track ID (12345678)");
}

TEST_F(BookmarkFixture, DeletingTheLinesBeforeALineKeepsThatLinesTrack) {
  SetText("ab\rcd\ref");
  std::vector<std::int32_t> freed;
  editor->OnTrackFree = [&freed](TCustomKiv&, std::int32_t id) { freed.push_back(id); };
  const TTrackId first = editor->AddLineTrack(1, 1);
  const TTrackId second = editor->AddLineTrack(2, 2);
  Select(*editor, 0, 3);  // the whole of "ab" + CR
  editor->ClearSelection();
  EXPECT_EQ(freed, (std::vector<std::int32_t>{first}));
  ASSERT_TRUE(editor->IsLineTrackIDValid(second));
  EXPECT_EQ(editor->LineTrackIDToLineNo(second), 1);
  // Deleting the first characters of a line keeps its track as well.
  Select(*editor, 0, 1);
  editor->ClearSelection();
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"d\r", "ef"}));
  EXPECT_EQ(editor->LineTrackIDToLineNo(second), 1);
  // And replacing them.
  Select(*editor, 0, 1);
  editor->DoReplaceSel("xy");
  // The replaced "d" was the line's last character before its CR, and the track still stays, since
  // the line itself was not removed.
  EXPECT_EQ(editor->LineTrackIDToLineNo(second), 1);
  EXPECT_EQ(freed.size(), 1u);
}

TEST_F(BookmarkFixture, RemovingAndClearingTracksTellsTheApplicationPerItem) {
  SetText("one\rtwo");
  std::vector<std::int32_t> freed;
  editor->OnTrackFree = [&freed](TCustomKiv&, std::int32_t id) { freed.push_back(id); };
  const TTrackId a = editor->AddLineTrack(1, 1);
  const TTrackId b = editor->AddLineTrack(1, 2);
  const TTrackId c = editor->AddLineTrack(2, 3);
  editor->RemoveLineTrack(a);
  EXPECT_EQ(freed, (std::vector<std::int32_t>{a}));
  EXPECT_EQ(editor->GetFirstLineTrackID(), b);
  editor->ClearLineTracks();
  // Clearing reports the two remaining tracks one by one. The one removed earlier is not reported
  // again.
  EXPECT_EQ(freed, (std::vector<std::int32_t>{a, b, c}));
  EXPECT_EQ(editor->GetFirstLineTrackID(), -1);
  EXPECT_FALSE(editor->IsLineTrackIDValid(c));
}

TEST_F(BookmarkFixture, WithWordWrapATrackIsAddedToTheFirstPieceOfItsTextLine) {
  editor->SetWrapColumn(20);
  editor->SetWordWrap(true);
  SetText(std::string(50, 'a') + "\rb");
  editor->UpdateFormat(nullptr, nullptr);
  const TTrackId t = editor->AddLineTrack(3, 1);
  EXPECT_EQ(editor->LineTrackIDToLineNo(t), 1);
  // Asking by a continuation piece leads back to the first piece too, so callers may pass any
  // stored line of the text line.
  EXPECT_EQ(editor->GetFirstTrackIDOnLine(2), t);
  // Typing that re-wraps the text line keeps the track on its first piece.
  Select(*editor, 0, 0);
  TypeText(*editor, "zz");
  EXPECT_EQ(editor->LineTrackIDToLineNo(t), 1);
  // The link has to hold in both directions: the line knows its track, and the track's Line must
  // point back to the first stored line after re-wrapping.
  EXPECT_EQ(Store().Buffer->GetTrack()->Line, Store().Buffer);
}

TEST_F(BookmarkFixture, TracksOfADestroyedEditorNoLongerReachIt) {
  SetText("one\rtwo");
  auto other = std::make_unique<TKiv>(platform.Services());
  std::shared_ptr<TTextStore> shared = editor->SharedTextStore();
  other->Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&shared));
  int otherFreed = 0;
  other->OnTrackFree = [&otherFreed](TCustomKiv&, std::int32_t) { ++otherFreed; };
  // Makes sure the store is really shared. Otherwise the deletion through the first editor would
  // never touch this track and the test would prove nothing.
  ASSERT_EQ(&other->TextStore(), &Store());
  const TTrackId t = other->AddLineTrack(1, 1);
  ASSERT_NE(t, -1);
  other.reset();
  // The line goes after the editor that made its track: nothing is called on the old editor.
  Select(*editor, 0, 4);
  editor->ClearSelection();
  // The track outlived its editor in the shared store. Its handler must have been cut off when
  // that editor was destroyed, or freeing the track would call into a dead object.
  EXPECT_EQ(otherFreed, 0);
  EXPECT_FALSE(editor->IsLineTrackIDValid(t));
}

// ---- Decorations ----------------------------------------------------------------------------------

TEST_F(BookmarkFixture, GlyphsAndLineColoursAreSetPerLineAndAMissingLineIsIgnored) {
  SetText("one\rtwo");
  editor->AddLineGlyph(0, 1);
  EXPECT_EQ(editor->GetLineGlyph(1), 0);
  EXPECT_FALSE(editor->LineHasGlyph(0, 1));
  editor->AddLineGlyph(1, 2);
  editor->AddLineGlyph(16, 2);
  // Glyph n is bit n - 1, so glyph 1 gives 0x0001 and glyph 16 gives 0x8000. The valid numbers are
  // 1 to 16; 0 and 17 change nothing.
  EXPECT_EQ(editor->GetLineGlyph(2), 0x8001);
  EXPECT_TRUE(editor->LineHasGlyph(16, 2));
  editor->RemoveLineGlyph(1, 2);
  EXPECT_EQ(editor->GetLineGlyph(2), 0x8000);
  editor->AddLineGlyph(17, 2);
  EXPECT_EQ(editor->GetLineGlyph(2), 0x8000);
  editor->SetLineGlyph(0, 3);  // line 0 counts as line 1
  // SetLineGlyph takes the line first and then the whole bit mask, while AddLineGlyph takes a
  // glyph number and then the line. The 3 here therefore means glyphs 1 and 2.
  EXPECT_EQ(editor->GetLineGlyph(1), 3);
  editor->SetLineColor(2, 0x00FF00);
  editor->SetLineTextColor(2, 0x0000FF);
  EXPECT_EQ(editor->GetLineColor(2), 0x00FF00);
  EXPECT_EQ(editor->GetLineTextColor(2), 0x0000FF);
  // Changing the colours marks the line for repainting, so callers need not ask for it themselves.
  EXPECT_NE(Line(2)->Flags & lfRepaint, 0u);
  editor->SetLineColor(9, 1);
  editor->AddLineGlyph(2, 9);
  // For a line that does not exist the colour getters give -1 and the glyph getter gives 0, which
  // is also what an existing line without glyphs returns.
  EXPECT_EQ(editor->GetLineColor(9), -1);
  EXPECT_EQ(editor->GetLineTextColor(9), -1);
  EXPECT_EQ(editor->GetLineGlyph(9), 0);
}

}  // namespace
}  // namespace kiv::test
