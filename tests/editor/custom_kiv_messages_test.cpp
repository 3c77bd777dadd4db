// The editor's control messages on the headless host: selection set and get with clamping,
// buffers that carry their size, pending lines checked against the store, and stores and undo
// stacks shared with clear ownership.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/custom_kiv.hpp"
#include "editing_test_support.hpp"
#include "editor_fixture.hpp"
#include "platform/messages.hpp"

namespace kiv::test {
namespace {

// The messages take addresses as integers. The cast also drops const, so pass a const object only
// where the message reads it; the get messages write through the same parameter.
std::intptr_t Ptr(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// Sets the selection by message and reads it back by message, so both directions are tested at
// once. Flags must include kmSet, or the first call would be a get as well. The -9 values can't be
// a real selection, so a get that wrote nothing would show up as a mismatch.
TChRange SelectByMessage(TCustomKiv& e, CharIndex start, CharIndex end, std::uintptr_t flags = kmSet) {
  TKivSelPair pair{start, end};
  e.Int_Perform(KM_SELECTION, flags, Ptr(&pair));
  TKivSelPair out{-9, -9};
  e.Int_Perform(KM_SELECTION, 0, Ptr(&out));
  return TChRange{out.Start, out.End};
}

// ---- Selection ------------------------------------------------------------------------------------

TEST_F(EditorFixture, SelectionMessageSelectsAllAndClamps) {
  // The CR counts as one character: 3 + 1 + 3 = 7.
  SetText(*editor, "abc\rdef");  // 7 characters
  struct Case {
    CharIndex start, end;
    TChRange expected;
  };
  // Only -1 is special as a start: it selects all, while -5 is merely clamped to 0. The clamp
  // works on both ends, so 100 to 200 collapses to an empty selection at 7.
  const Case cases[] = {
      {0, -1, {0, 7}},   // the edit control's select-all
      {-1, 3, {0, 7}},   // start -1 selects all as well
      {2, 5, {2, 5}},    // anchor and caret kept as given
      {5, 2, {5, 2}},    // reversed: the end is the caret
      {3, 100, {3, 7}},  // beyond the text: clamped
      {100, 200, {7, 7}}, {-5, 2, {0, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectByMessage(*editor, c.start, c.end), c.expected) << c.start << "," << c.end;
  }
}

TEST_F(EditorFixture, EditSetSelectionWithZeroMinusOneSelectsTheWholeText) {
  SetText(*editor, "one\rtwo\r");
  // Each line is three letters and a CR, so the whole text is 8 characters and the selection
  // includes the final CR.
  editor->Int_Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 8}));
  CharIndex start = -1, end = -1;
  // The edit control's get message returns its two results through pointers, the start in the
  // first parameter and the end in the second.
  editor->Int_Perform(EM_GETSEL, reinterpret_cast<std::uintptr_t>(&start), Ptr(&end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 8);
}

TEST_F(EditorFixture, SelectionChangeIsReportedOnceAndAnUnchangedOneNotAtAll) {
  SetText(*editor, "hello world");
  // Setting the text may have recorded changes of its own; clearing them makes the count below
  // belong to the selection alone.
  changes.clear();
  editor->SetSelection(1, 4);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], TChangeReasons({kivrcSELECTION}));
  changes.clear();
  editor->SetSelection(4, 1);  // the same range the other way round
  EXPECT_TRUE(changes.empty());
  // This really moves the selection, from 1..4 to 6, and kmQuiet alone keeps it from being
  // reported. The next check proves the move took place.
  SelectByMessage(*editor, 6, 6, kmSet | kmQuiet);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(editor->Selection(), (TChRange{6, 6}));
  EXPECT_EQ(editor->GetSelStart(), 6);
  // The length is applied from the current start: 6 + 3 gives an end of 9.
  editor->SetSelLength(3);
  EXPECT_EQ(editor->Selection(), (TChRange{6, 9}));
  EXPECT_EQ(editor->GetSelLength(), 3);
}

TEST_F(EditorFixture, SelectionMarksTheLinesOfOldAndNewRangeForRepaint) {
  // What the operation leaves in the flags, as the next paint finds them: no paint runs here.
  platform.Host.Attach(nullptr);
  SetText(*editor, "aa\rbb\rcc\rdd");
  // Lines may already be marked after the text is set, so the flags are cleared to give a known
  // start.
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) l->Flags &= ~lfRepaint;
  editor->SetSelection(0, 1);  // line 0
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) l->Flags &= ~lfRepaint;
  editor->SetSelection(7, 7);  // line 2
  std::vector<bool> flagged;
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
    flagged.push_back(l->Flags & lfRepaint);
  EXPECT_EQ(flagged, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EditorFixture, VerticalMovesKeepTheCaretColumnAcrossShortLines) {
  SetText(*editor, "abcdef\rab\rabcdef");  // lines start at 0, 7 and 10
  editor->SetSelection(5, 5);              // column 5
  // KeepCaretColumn affects the selection change that follows it, so it is called again before
  // each vertical move. Without it the offset is taken as given, as with the plain change to 11
  // below.
  editor->KeepCaretColumn();
  // Offset 8 only picks the line. Column 5 doesn't exist in "ab" CR, so the caret goes to the CR
  // at 7 + 2 = 9.
  editor->SetSelection(8, 8);  // down onto "ab": the caret stops at the line's last character
  EXPECT_EQ(editor->Selection(), (TChRange{9, 9}));
  editor->KeepCaretColumn();
  // The remembered column is still 5, not the 2 the short line forced, so the caret lands at 10 +
  // 5 = 15 instead of 11.
  editor->SetSelection(2, 11);  // down again: column 5 comes back, and the start collapses
  EXPECT_EQ(editor->Selection(), (TChRange{15, 15}));
  editor->SetSelection(11, 11);  // a plain change remembers the new column and keeps the offset
  editor->KeepCaretColumn();
  // Offset 11 was column 1 of the line starting at 10, so the move to the first line ends at 0 + 1
  // = 1, not 3.
  editor->SetSelection(3, 3);
  EXPECT_EQ(editor->Selection(), (TChRange{1, 1}));
}

TEST_F(EditorFixture, ColumnIsNotKeptWithoutColumnTrackOrWithCaretAfterEOL) {
  SetText(*editor, "abcdef\rab\rabcdef");
  for (TKivOptions change : {TKivOptions{kivoColumnTrack}, TKivOptions{kivoCaretAfterEOL}}) {
    TKivOptions options = editor->GetOptions();
    // The set in `change` just names the option to alter: column tracking is switched off, the
    // caret after the line end is switched on.
    options =
        change.Has(kivoColumnTrack) ? options.Exclude(kivoColumnTrack) : options.Include(kivoCaretAfterEOL);
    editor->SetOptions(options);
    editor->SetSelection(5, 5);
    editor->KeepCaretColumn();
    editor->SetSelection(8, 8);
    // The offset stays at 8, where the same move with a kept column gives 9 in the test above.
    EXPECT_EQ(editor->Selection(), (TChRange{8, 8}));
  }
}

TEST_F(EditorFixture, DialogCodeAsksForTabAndReturnOnlyWhenWanted) {
  struct Case {
    bool wantTab, wantReturns;
    std::uint32_t expected;
  };
  // Arrows and characters are asked for in all four cases. WantTab adds DLGC_WANTTAB, and
  // WantReturns adds DLGC_WANTALLKEYS, independently of each other.
  const Case cases[] = {
      {true, true, DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTALLKEYS},
      {true, false, DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB},
      {false, true, DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS},
      {false, false, DLGC_WANTARROWS | DLGC_WANTCHARS},
  };
  for (const Case& c : cases) {
    editor->WantTab = c.wantTab;
    editor->WantReturns = c.wantReturns;
    EXPECT_EQ(static_cast<std::uint32_t>(platform.Host.Send(WM_GETDLGCODE)), c.expected)
        << c.wantTab << c.wantReturns;
  }
}

TEST_F(EditorFixture, CaretWithinLineComparesWithTheLastCharactersColumn) {
  SetText(*editor, "ab\r\tx");  // "ab" CR, then TAB x: x stands in column 4
  EXPECT_TRUE(editor->IsCaretWithinLine(2, 0));
  EXPECT_FALSE(editor->IsCaretWithinLine(3, 0));
  EXPECT_TRUE(editor->IsCaretWithinLine(4, 1));
  EXPECT_FALSE(editor->IsCaretWithinLine(5, 1));
  EXPECT_FALSE(editor->IsCaretWithinLine(0, 2));
  EXPECT_FALSE(editor->IsCaretWithinLine(0, -1));
}

// ---- Buffers --------------------------------------------------------------------------------------

TEST_F(EditorFixture, SetStylesCopiesWholeLinesThatFitTheBuffer) {
  SetText(*editor, "ab\rcd\re");  // lines of 3, 3 and 1
  // The second line is made pending so that the test can see whether a style message clears it or
  // leaves it.
  TLine* second = editor->TextStore().Buffer->Next;
  ASSERT_EQ(editor->Int_Perform(KM_PENDINGLINE, kmSet, Ptr(second)), 1);
  Byte bytes[5] = {1, 2, 3, 4, 5};
  TKivBuffer buffer{bytes, sizeof bytes};
  // Five bytes cover the first line's 3 and leave 2, too few for the second line's 3. Copying
  // stops there, and the result is the number of bytes used, 3.
  EXPECT_EQ(editor->Int_Perform(KM_SETSTYLES, 0, Ptr(&buffer)), 3);
  TLine* first = editor->TextStore().Buffer;
  ASSERT_NE(first->Styles(), nullptr);
  EXPECT_EQ(std::vector<Byte>(first->Styles(), first->Styles() + 3), (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(second->Styles(), nullptr);      // would not fit: untouched
  EXPECT_EQ(editor->PendingLine(), second);  // did not reach the end

  Byte all[7] = {9, 8, 7, 6, 5, 4, 3};
  TKivBuffer whole{all, sizeof all};
  // The host's record is emptied so that the single invalidate expected below can only come from
  // this message.
  platform.Host.ClearCalls();
  EXPECT_EQ(editor->Int_Perform(KM_SETSTYLES, 0, Ptr(&whole)), 7);
  // All 7 bytes (3 + 3 + 1) were used up to the end of the text, so no line is left pending.
  EXPECT_EQ(editor->PendingLine(), nullptr);
  EXPECT_EQ(platform.Host.CallsText(), "invalidate\n");
  TLine* third = second->Next;
  EXPECT_EQ(third->Styles()[0], 3);
  EXPECT_TRUE(third->Flags & lfReparse);
}

TEST_F(EditorFixture, StylesMessagesTakeALineRange) {
  SetText(*editor, "ab\rcd\ref\r");
  Byte in[3] = {4, 5, 6};
  TKivBuffer inBuf{in, sizeof in};
  // Line numbers count from 0 and both ends are included, so 1 to 1 is the second line alone. A
  // zero parameter in place of the pair, as in the test above, means the whole text.
  TKivLinePair pair{1, 1};
  EXPECT_EQ(editor->Int_Perform(KM_SETSTYLES, reinterpret_cast<std::uintptr_t>(&pair), Ptr(&inBuf)), 3);
  EXPECT_EQ(editor->TextStore().Buffer->Styles(), nullptr);

  Byte out[10];
  std::memset(out, 0xEE, sizeof out);
  TKivBuffer outBuf{out, sizeof out};
  TKivLinePair firstTwo{0, 1};
  EXPECT_EQ(editor->Int_Perform(KM_GETSTYLES, reinterpret_cast<std::uintptr_t>(&firstTwo), Ptr(&outBuf)), 6);
  // The first line has no styles and reads as three zeros, yet still takes its place in the
  // buffer. The seventh byte keeps its 0xEE fill, which shows that just 6 were written.
  EXPECT_EQ(std::vector<Byte>(out, out + 7), (std::vector<Byte>{0, 0, 0, 4, 5, 6, 0xEE}));

  TKivLinePair bad{5, 6};
  EXPECT_EQ(editor->Int_Perform(KM_GETSTYLES, reinterpret_cast<std::uintptr_t>(&bad), Ptr(&outBuf)), 0);
  // A reversed pair is not swapped; it copies nothing, like a range beyond the text.
  TKivLinePair reversed{1, 0};
  EXPECT_EQ(editor->Int_Perform(KM_GETSTYLES, reinterpret_cast<std::uintptr_t>(&reversed), Ptr(&outBuf)), 0);
}

TEST_F(EditorFixture, GetStylesNeverWritesPastTheBuffer) {
  SetText(*editor, "abcdef\rgh");
  Byte in[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  TKivBuffer inBuf{in, sizeof in};
  editor->Int_Perform(KM_SETSTYLES, 0, Ptr(&inBuf));
  Byte out[8];
  std::memset(out, 0xEE, sizeof out);
  // The declared size is smaller than the array on purpose: bytes 4 to 7 would show an overrun.
  // Unlike setting, getting may stop inside a line, here after 4 of the first line's 7 bytes.
  TKivBuffer outBuf{out, 4};  // room for four bytes only
  EXPECT_EQ(editor->Int_Perform(KM_GETSTYLES, 0, Ptr(&outBuf)), 4);
  EXPECT_EQ(std::vector<Byte>(out, out + 8), (std::vector<Byte>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(EditorFixture, ExportBufferCopiesWhatFitsAndReturnsTheWholeSize) {
  SetText(*editor, "ab\rcd");
  editor->SetSelection(0, -1);
  // With no buffer the message only reports the size. The store holds 5 characters, but the CR is
  // exported as CR LF, which makes 6.
  EXPECT_EQ(editor->Int_Perform(KM_EXPORTBUFFER, 1, 0), 6);  // "ab" CR LF "cd"
  char big[16];
  std::memset(big, '#', sizeof big);
  TKivBuffer all{reinterpret_cast<Byte*>(big), sizeof big};
  EXPECT_EQ(editor->Int_Perform(KM_EXPORTBUFFER, 1, Ptr(&all)), 6);
  // The string compare also checks the terminating zero, which is written after the 6 bytes and
  // isn't counted in the result. A full copy therefore needs 7 bytes.
  EXPECT_STREQ(big, "ab\r\ncd");

  char small[8];
  std::memset(small, '#', sizeof small);
  TKivBuffer cut{reinterpret_cast<Byte*>(small), 4};
  EXPECT_EQ(editor->Int_Perform(KM_EXPORTBUFFER, 1, Ptr(&cut)), 6);
  // A buffer of 4 holds three characters and the zero, even though this splits the CR LF pair. The
  // result stays 6, so a caller can tell that the text was cut.
  EXPECT_EQ(std::string(small, 8), std::string("ab\r\0####", 8));
}

// ---- Lines, stores and stacks by pointer ------------------------------------------------------------

TEST_F(EditorFixture, PendingLineMustBelongToTheEditorsStore) {
  SetText(*editor, "one\rtwo");
  TLine* own = editor->TextStore().Buffer->Next;
  TTextStore foreign;
  const std::string text = "x\ry";
  foreign.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), 3);

  EXPECT_EQ(editor->Int_Perform(KM_PENDINGLINE, kmSet, Ptr(own)), 1);
  // Without kmSet the message returns the pending line's address as its result.
  EXPECT_EQ(editor->Int_Perform(KM_PENDINGLINE), Ptr(own));
  EXPECT_EQ(editor->Int_Perform(KM_PENDINGLINE, kmSet, Ptr(foreign.Buffer)), 0);
  EXPECT_EQ(editor->PendingLine(), own);  // unchanged
  // Null belongs to no store but is accepted: it is the way to clear the pending line.
  EXPECT_EQ(editor->Int_Perform(KM_PENDINGLINE, kmSet, 0), 1);
  EXPECT_EQ(editor->PendingLine(), nullptr);
}

TEST_F(EditorFixture, SharedTextStoreOutlivesTheEditorThatMadeIt) {
  auto first = std::make_unique<TKiv>(platform.Services());
  SetText(*first, "shared text");
  std::shared_ptr<TTextStore> store;
  // The get fills in the caller's shared_ptr, so the test becomes an owner of the store and
  // doesn't merely see its address.
  first->Int_Perform(KM_TEXTSTORE, 0, Ptr(&store));
  ASSERT_EQ(store.get(), &first->TextStore());

  // A weak reference, because a shared one held here would keep the old store alive and defeat the
  // check.
  std::weak_ptr<TTextStore> oldStore = editor->SharedTextStore();
  editor->SetSelection(0, 0);
  editor->Int_Perform(KM_TEXTSTORE, 1, Ptr(&store));
  EXPECT_TRUE(oldStore.expired());  // nobody held the editor's previous store any more
  EXPECT_EQ(&editor->TextStore(), store.get());
  EXPECT_EQ(store->Editors.size(), 2u);

  first.reset();
  store.reset();
  EXPECT_EQ(editor->TextStore().NumChars, 11);
  // The destroyed editor must have left the store's client list, or the store would keep a
  // dangling pointer to it.
  EXPECT_EQ(editor->TextStore().Editors, std::vector<TTextStoreClient*>{editor.get()});
  editor->SetSelection(0, -1);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 11}));
}

TEST_F(EditorFixture, TakingAnotherStoreForgetsThePendingLineAndClampsTheSelection) {
  SetText(*editor, "a long first text");
  editor->SetSelection(10, 15);
  editor->Int_Perform(KM_PENDINGLINE, kmSet, Ptr(editor->TextStore().Buffer));
  auto other = std::make_shared<TTextStore>();
  const std::string text = "short";
  other->SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), 5);
  editor->Int_Perform(KM_TEXTSTORE, 1, Ptr(&other));
  // The pending line pointed into the old store, whose lines may be freed once the editor lets go
  // of it.
  EXPECT_EQ(editor->PendingLine(), nullptr);
  // Both 10 and 15 lie beyond the 5 characters of the new text, so the selection collapses to its
  // end.
  EXPECT_EQ(editor->Selection(), (TChRange{5, 5}));
  std::shared_ptr<TTextStore> none;
  editor->Int_Perform(KM_TEXTSTORE, 1, Ptr(&none));  // an empty reference is ignored
  EXPECT_EQ(&editor->TextStore(), other.get());
}

TEST_F(EditorFixture, UndoStackIsSharedAndSettingItNotifies) {
  // The editor only passes the stack on: its holders show who shares it.
  std::shared_ptr<TUndoStack> stack = editor->MakeUnDoStack();
  std::weak_ptr<TUndoStack> watch = stack;
  // The count is taken as a baseline, and the test checks only that setting the stack adds exactly
  // one holder.
  const long holdersBefore = stack.use_count();
  editor->AddChangeReason(kivrcTEXT);
  changes.clear();
  EXPECT_EQ(editor->Int_Perform(KM_UNDOSTACK, kmSet, Ptr(&stack)), 1);
  ASSERT_EQ(changes.size(), 1u);  // set runs the change notification
  EXPECT_EQ(stack.use_count(), holdersBefore + 1);

  std::shared_ptr<TUndoStack> got;
  editor->Int_Perform(KM_UNDOSTACK, 0, Ptr(&got));
  EXPECT_EQ(got.get(), stack.get());

  // The stack outlives both the caller's reference and, while a reader holds it, the store.
  stack.reset();
  editor.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(watch.use_count(), 1);  // `got`
}

TEST_F(EditorFixture, AnUndoLogIsSharedOnlyByTheEditorsOfOneTextStore) {
  SetText(*editor, "abc");
  Select(*editor, 3, 3);
  editor->DoReplaceSel("d");
  TCountingKiv other(platform.Services());
  SetText(other, "xyz");
  // Another text's log would replay its edits onto this text: it is refused.
  std::shared_ptr<TUndoStack> log = editor->GetUndoStack();
  const std::shared_ptr<TUndoStack> own = other.GetUndoStack();
  EXPECT_EQ(other.Int_Perform(KM_UNDOSTACK, kmSet, Ptr(&log)), 0);
  EXPECT_EQ(other.GetUndoStack(), own);
  // The refused log holds the insertion of "d". Undo here must use this editor's own log and leave
  // "xyz" alone.
  other.DoUndo();
  EXPECT_EQ(StoreText(other.TextStore()), "xyz");
  // An editor sharing the store shares its log; a new log goes to one store only.
  std::shared_ptr<TTextStore> store = editor->SharedTextStore();
  TCountingKiv sharing(platform.Services());
  // The store has to be taken over first; the log is accepted only because both editors now share
  // one store.
  sharing.Int_Perform(KM_TEXTSTORE, kmSet, Ptr(&store));
  EXPECT_EQ(sharing.Int_Perform(KM_UNDOSTACK, kmSet, Ptr(&log)), 1);
  std::shared_ptr<TUndoStack> fresh = editor->MakeUnDoStack();
  // The editor that makes a stack isn't bound to it. The first store to receive it is, so the
  // maker itself is refused two lines further on.
  EXPECT_EQ(other.Int_Perform(KM_UNDOSTACK, kmSet, Ptr(&fresh)), 1);
  EXPECT_EQ(other.GetUndoStack(), fresh);
  EXPECT_EQ(editor->Int_Perform(KM_UNDOSTACK, kmSet, Ptr(&fresh)), 0);
  EXPECT_EQ(editor->GetUndoStack(), log);
  // The refusal left the editor's old log in place, so undo still takes "abcd" back to "abc".
  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), "abc");
}

}  // namespace
}  // namespace kiv::test
