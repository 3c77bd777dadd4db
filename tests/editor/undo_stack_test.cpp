// The undo log on its own and through the editor: record groups, undo and redo, the memory
// bound, the step iterator and jumps, the Modified flag and failure handling.
#include "text/undo_stack.hpp"

#include <gtest/gtest.h>

#include "editing_test_support.hpp"
#include "editor_fixture.hpp"

namespace kiv::test {
namespace {

// Drives the undo log through an editor and checks the log's own list of records beside the
// resulting text and selection. Typing and replacing add groups of records, which the tests then
// undo, redo, trim, iterate over or damage. The groups are framed by markers, so Markers() shows
// the structure in pairs: tag 2 opens a transaction, 0 frames an edit and 3 closes the
// transaction, with the transaction id as the argument of 2 and 3. Store() and Log() return
// references into the fixture's editor, not copies.
class UndoFixture : public EditorFixture {
 protected:
  TTextStore& Store() { return editor->TextStore(); }
  TUndoStack& Log() { return *Store().UndoStack; }
  int Beeps() { return platform.Host.BeepCount(); }
  // The markers from the bottom up as "tag:arg".
  std::vector<std::string> Markers() {
    std::vector<std::string> out;
    // Follows Next up to the end of the list, so undone records that still await a redo are listed
    // too.
    for (auto* n = Log().Bottom; n != nullptr; n = n->Next) {
      const TUndoRecord* r = TUndoStack::Rec(n);
      if (r->Kind == urMarker) out.push_back(std::to_string(r->Tag) + ":" + std::to_string(r->Arg));
    }
    return out;
  }
};

TEST_F(UndoFixture, TheStoreCreatesItsLog) {
  ASSERT_NE(Store().UndoStack, nullptr);
  EXPECT_EQ(Log().MemLimit, -1);
  EXPECT_EQ(editor->GetUndoMemUsed(), 0);
  // MakeUnDoStack() must not return the log that the store already uses.
  EXPECT_NE(editor->MakeUnDoStack(), Store().UndoStack);
}

TEST_F(UndoFixture, TypingOneCharacterLogsTwelveRecordsAndUndoRedoRoundTrips) {
  TypeChar(*editor, 'a');
  // Twelve is three records to open the transaction, six for the edit and three to close it. Each
  // costs 32 bytes, and the typed letter adds one more.
  EXPECT_EQ(LogRecords(*editor), 12);
  EXPECT_EQ(Log().Count, 12);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"2:12", "2:12", "0:1", "0:1", "3:12", "3:12"}));
  EXPECT_TRUE(editor->GetModified());
  EXPECT_EQ(editor->GetUndoMemUsed(), 12 * 32 + 1);
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "");
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
  // Count falls to 0 on undo although the redo below still finds the records: it covers the steps
  // that are done, not what the list holds.
  EXPECT_EQ(Log().Count, 0);
  EXPECT_FALSE(editor->GetModified());
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "a");
  EXPECT_EQ(editor->Selection(), (TChRange{1, 1}));
  EXPECT_TRUE(editor->GetModified());
}

// With no transaction open, a replacement gets its own begin and end groups, here with id 22.
// Inside an open one it adds just its six records, as the nested case below shows.
TEST_F(UndoFixture, ReplacementOutsideATransactionIsItsOwnTransaction) {
  SetText(*editor, "abc");
  Select(*editor, 1, 2);
  editor->DoReplaceSel("X");
  EXPECT_EQ(Markers(), (std::vector<std::string>{"2:22", "2:22", "0:1", "0:1", "3:22", "3:22"}));
}

TEST_F(UndoFixture, NewEditAfterUndoDiscardsTheUndoneSteps) {
  TypeText(*editor, "ab");
  editor->DoUndo();
  TypeChar(*editor, 'c');
  // The undone 'b' went when 'c' was typed, so this redo finds nothing, and the insertion point is
  // at the top of the log.
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "ac");
  EXPECT_TRUE(Log().InsAtTop());
}

TEST_F(UndoFixture, UndoRestoresADeletedSelectionWithItsLineBreaks) {
  SetText(*editor, "one\rtwo\rthree");
  // Positions 2 to 10 span both line ends, so "on" and "ree" are left. Undo must rebuild the three
  // lines as well as the characters, hence the invariant check.
  Select(*editor, 2, 10);
  editor->ClearSelection();
  EXPECT_EQ(StoreText(Store()), "onree");
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "one\rtwo\rthree");
  EXPECT_EQ(editor->Selection(), (TChRange{2, 10}));
  const char* why = nullptr;
  EXPECT_TRUE(CheckLineInvariants(Store(), &why)) << why;
}

TEST_F(UndoFixture, UnindentUndoBringsBackTheTabsThatWereRemoved) {
  SetText(*editor, "\t\tx\r \ty");
  editor->SetIndentStep(4);
  Select(*editor, 0, Store().NumChars);
  editor->DoUndent(0);
  EXPECT_EQ(StoreText(Store()), "x\ry");
  // Undo has to bring back the very characters, two tabs on the first line and a blank with a tab
  // on the second, not blanks of the same width.
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "\t\tx\r \ty");
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "x\ry");
}

TEST_F(UndoFixture, EditWithRecordingOffStillMarksTheTextModified) {
  SetText(*editor, "abc");
  // Code 7 turns recording off and 6 turns it on again. The edit between them leaves no record, so
  // Modified cannot depend on the log's records alone.
  editor->DoUndoNotify(7, 0);
  Select(*editor, 0, 0);
  editor->DoReplaceSel("x");
  editor->DoUndoNotify(6, 0);
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_TRUE(editor->GetModified());
}

TEST_F(UndoFixture, SavingClearsModifiedButKeepsTheHistory) {
  TypeText(*editor, "ab");
  // Makes the present point of the log the saved one: undoing away from it sets Modified and
  // redoing back to it clears the flag. The 24 records of both steps stay.
  editor->SetModified(false);
  EXPECT_FALSE(editor->GetModified());
  EXPECT_EQ(LogRecords(*editor), 24);
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "a");
  EXPECT_TRUE(editor->GetModified());  // differs from the saved text
  editor->DoReDo();
  EXPECT_FALSE(editor->GetModified());  // back at the saved text
  TypeChar(*editor, 'c');
  EXPECT_TRUE(editor->GetModified());
}

// The memory bound and the Modified flag: once the log has dropped a step done after the last save
// (or the step that led to the saved text), no undo or redo can say the text is the saved one
// again, so it stays modified until it is saved again.
TEST_F(UndoFixture, StepsTheBoundDropsKeepTheTextModifiedUntilItIsSaved) {
  // Saved as it was loaded: empty, with an empty log.
  TypeText(*editor, "abcdef");
  const std::int32_t perStep = Log().MemUsed / 6;
  Log().MemLimit = perStep * 2 + perStep / 2;
  TypeChar(*editor, 'g');
  ASSERT_LT(Log().Count, 7 * 12);
  while (Log().Count > 0) editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "abcde");  // the dropped steps stay done
  EXPECT_TRUE(editor->GetModified());
  while (!Log().InsAtTop()) editor->DoReDo();
  EXPECT_TRUE(editor->GetModified());
  // Saving makes the present text the saved one again.
  editor->SetModified(false);
  EXPECT_FALSE(editor->GetModified());
  editor->DoUndo();
  EXPECT_TRUE(editor->GetModified());
  editor->DoReDo();
  EXPECT_FALSE(editor->GetModified());
}

TEST_F(UndoFixture, DroppingTheStepThatLedToTheSavedTextKeepsItModified) {
  TypeText(*editor, "ab");
  editor->SetModified(false);
  TypeChar(*editor, 'c');
  const std::int32_t perStep = Log().MemUsed / 3;
  Log().MemLimit = perStep + perStep / 2;  // only "c" stays
  Log().ConstrainMemoryUse();
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "ab");  // the saved text, but the log cannot tell any more
  EXPECT_TRUE(editor->GetModified());
}

TEST_F(UndoFixture, DroppingOnlyStepsOlderThanTheSaveKeepsTheSavedState) {
  TypeText(*editor, "abc");
  editor->SetModified(false);
  TypeText(*editor, "de");
  const std::int32_t perStep = Log().MemUsed / 5;
  Log().MemLimit = perStep * 3 + perStep / 2;  // "a" and "b" go
  Log().ConstrainMemoryUse();
  editor->DoUndo();
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "abc");
  EXPECT_FALSE(editor->GetModified());
  editor->DoUndo();
  EXPECT_TRUE(editor->GetModified());
  editor->DoReDo();
  EXPECT_FALSE(editor->GetModified());
}

TEST_F(UndoFixture, ClearingTheLogEmptiesIt) {
  TypeText(*editor, "ab");
  editor->DoUndoNotify(8, 0);
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_EQ(editor->GetUndoMemUsed(), 0);
  editor->DoUndo();  // nothing to undo
  EXPECT_EQ(StoreText(Store()), "ab");
}

TEST_F(UndoFixture, NestedTransactionsAreOneStepWithTheOutermostId) {
  editor->UndoTransBegin(kTransPaste);
  editor->DoReplaceSel("ab");
  editor->DoReplaceSel("cd");
  editor->UndoTransEnd(kTransTyping);  // another id: ignored
  EXPECT_TRUE(Log().InTrans);
  editor->UndoTransEnd(kTransPaste);
  EXPECT_FALSE(Log().InTrans);
  // Three records open the paste, each replacement adds six and three close it.
  EXPECT_EQ(LogRecords(*editor), 6 + 6 + 6);
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "");
}

TEST_F(UndoFixture, FinishingACaptureThatWasNotStartedClearsTheLogAndFails) {
  TypeChar(*editor, 'a');
  try {
    // Code 1 with 2 finishes a capture, which 1 with 1 starts. The error also costs the step typed
    // before it: the log is emptied, with one beep.
    editor->DoUndoNotify(1, 2);
    FAIL() << "no exception";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad transaction log entry");
  }
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(UndoFixture, StartingACaptureWhileOneIsPendingFails) {
  editor->DoUndoNotify(1, 1, reinterpret_cast<const Byte*>("x"));
  EXPECT_THROW(editor->DoUndoNotify(1, 1, reinterpret_cast<const Byte*>("y")), EKiv);
  // The refused second start drops the first capture as well, so none is left pending.
  EXPECT_FALSE(editor->CapturePending());
}

TEST_F(UndoFixture, BrokenGroupEndsTheUndoClearsTheLogAndBeeps) {
  TypeText(*editor, "ab");
  // Damage the closing marker of the newest edit group.
  auto* n = Log().Top;
  // The top three records close the transaction, so three steps back lands on the ninth of its
  // twelve, the second 0:1 marker.
  for (int i = 0; i < 3; ++i) n = n->Prev;
  TUndoStack::Rec(n)->Arg = 4;
  editor->DoUndo();
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(UndoFixture, EndGroupWithoutItsBeginRunsToTheBottomAndClearsTheLog) {
  TypeChar(*editor, 'a');
  // Remove the begin group by hand, as an unbounded trim of an older log could have done.
  for (int i = 0; i < 3; ++i) {
    Log().Synch();
    auto* bottom = Log().Bottom;
    Log().Bottom = bottom->Next;
    Log().Bottom->Prev = nullptr;
    // Unlinking a node by hand bypasses the log's accounting, so its 16 bytes of overhead and its
    // data size are subtracted here, and Count is recomputed after the loop.
    Log().MemUsed -= 16 + bottom->Size;
    TUndoStack::ClearUpProc(bottom->Data);
    delete bottom;
  }
  Log().Synch();
  Log().Count = Log().RecordCount();
  editor->DoUndo();
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(UndoFixture, MemoryBoundDropsOnlyWholeClosedTransactions) {
  for (int i = 0; i < 20; ++i) TypeChar(*editor, 'a');
  const std::int32_t perStep = Log().MemUsed / 20;
  // Room for five and a half steps. At 385 bytes for a typed letter that is 5 * 385 + 192 = 2117,
  // so five whole steps (1925) fit and the half must not leave a cut one.
  Log().MemLimit = perStep * 5 + perStep / 2;
  TypeChar(*editor, 'b');
  EXPECT_LE(Log().MemUsed, Log().MemLimit);
  // What is left starts with a begin group and ends with an end group, in whole transactions.
  const auto markers = Markers();
  ASSERT_EQ(markers.size() % 6, 0u);
  for (std::size_t i = 0; i < markers.size(); i += 6) {
    EXPECT_EQ(markers[i], "2:12");
    EXPECT_EQ(markers[i + 5], "3:12");
  }
  // Undoing everything that is left works without an error.
  while (Log().Count > 0) editor->DoUndo();
  EXPECT_EQ(Beeps(), 0);
  // Undo takes back only the steps that were kept. With five of the 21 left, the 16 dropped ones
  // stay in the text: 20 - 5 + 1 = 16.
  EXPECT_EQ(StoreText(Store()), std::string(20 - markers.size() / 6 + 1, 'a'));
}

TEST_F(UndoFixture, MemoryBoundNeverDropsTheOpenTransaction) {
  Log().MemLimit = 0;
  editor->UndoTransBegin(kTransPaste);
  for (int i = 0; i < 5; ++i) editor->DoReplaceSel("x");
  EXPECT_EQ(LogRecords(*editor), 3 + 5 * 6);  // nothing of the open transaction went
  EXPECT_EQ(Markers().front(), "2:14");
  editor->UndoTransEnd(kTransPaste);
  // Closed now: the whole transaction goes at once.
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_EQ(Log().MemUsed, 0);
}

TEST_F(UndoFixture, MemoryBoundKeepsUndoneRecords) {
  TypeText(*editor, "abc");
  editor->DoUndo();
  editor->DoUndo();
  const std::int32_t records = LogRecords(*editor);
  Log().MemLimit = 0;
  // Setting the limit trims nothing by itself, so the trim is called directly. One of the three
  // steps is done; the two undone ones must survive for the redos.
  Log().ConstrainMemoryUse();
  EXPECT_EQ(LogRecords(*editor), records - 12);  // only the done step goes
  editor->DoReDo();
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "abc");
}

TEST_F(UndoFixture, IteratorListsTransactionsNewestFirst) {
  TypeChar(*editor, 'a');
  editor->DoReplaceSel("pasted");
  TypeChar(*editor, 'b');
  TStack::TStackNode* out = nullptr;
  EXPECT_EQ(Log().Iterator(kIterStart, out), kIterStarted);
  EXPECT_EQ(Log().Iterator(kIterOlder, out), kTransTyping);
  EXPECT_EQ(Log().Iterator(kIterOlder, out), kTransReplaceSel);
  EXPECT_EQ(Log().Iterator(kIterOlder, out), kTransTyping);
  EXPECT_EQ(Log().Iterator(kIterOlder, out), kIterEnd);
  EXPECT_EQ(Log().Iterator(77, out), kIterBadCommand);
}

TEST_F(UndoFixture, IteratorMergesCharactersTypedOneAfterAnother) {
  TypeText(*editor, "ab");
  TStack::TStackNode* out = nullptr;
  Log().Iterator(kIterStart, out);
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kTransTyping);
  // Merging goes on down to the older step, so out is the end marker of 'a', the twelfth of 24
  // records.
  EXPECT_EQ(
      out,
      Log().Bottom->Next->Next->Next->Next->Next->Next->Next->Next->Next->Next->Next);  // first end marker
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kIterEnd);
  // Walking back up lists the same single step.
  Log().IterPos = nullptr;
  // With no position and the done flag off, the newer command begins at the bottom.
  Log().IterDone = false;
  EXPECT_EQ(Log().Iterator(kIterNewer | kIterMerge, out), kTransTyping);
  EXPECT_EQ(out, Log().Top);
  EXPECT_EQ(Log().Iterator(kIterNewer | kIterMerge, out), kIterEnd);
}

TEST_F(UndoFixture, IteratorKeepsStepsApartWhenTheCaretMovedOrTheIdDiffers) {
  SetText(*editor, "xyz");
  Select(*editor, 0, 0);
  TypeChar(*editor, 'a');
  Select(*editor, 3, 3);
  // The caret moved from 1 to 3 before this letter, so the two typed steps do not join. The "c"
  // follows directly at 4 and is kept apart by its id alone.
  TypeChar(*editor, 'b');
  editor->UndoTransBegin(kTransPaste);
  editor->DoReplaceSel("c");
  editor->UndoTransEnd(kTransPaste);
  TStack::TStackNode* out = nullptr;
  Log().Iterator(kIterStart, out);
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kTransPaste);
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kTransTyping);
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kTransTyping);
  EXPECT_EQ(Log().Iterator(kIterOlder | kIterMerge, out), kIterEnd);
}

TEST_F(UndoFixture, ExecuteToUndoesAndRedoesUpToAStep) {
  TypeText(*editor, "abc");
  TStack::TStackNode* out = nullptr;
  Log().Iterator(kIterStart, out);
  Log().Iterator(kIterOlder, out);  // "c"
  Log().Iterator(kIterOlder, out);  // "b"
  // The step named by out is undone too, which takes back 'c' and 'b'.
  Log().ExecuteTo(out, *editor);
  EXPECT_EQ(StoreText(Store()), "a");
  Log().ExecuteTo(Log().Top, *editor);
  EXPECT_EQ(StoreText(Store()), "abc");
  TStack::TStackNode stranger;
  Log().ExecuteTo(&stranger, *editor);  // not in the log: nothing
  EXPECT_EQ(StoreText(Store()), "abc");
}

}  // namespace
}  // namespace kiv::test
