// Editing operations: insertion (fast path, chunks, line splitting), deletion with the line
// attributes, replacement of the selection, padding, block indent and unindent, caret positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "editing_test_support.hpp"
#include "editor_fixture.hpp"
#include "text/undo_stack.hpp"

namespace kiv::test {
namespace {

// Drives text edits through the editor and compares what they leave in the text store: the stored
// characters, the chain of line records, the counters, the selection and the undo log. A typical
// test loads text with SetText, selects a range, runs one edit and reads the store back. Positions
// are zero-based character indexes in which a stored line end counts as one CR, so expected
// offsets differ from byte offsets of the text passed in. Handlers that throw are installed to see
// which edits roll back and which run to their end. ExpectSound adds a structural check of the
// line list, which plain text comparison would miss.
class EditFixture : public EditorFixture {
 protected:
  TTextStore& Store() { return editor->TextStore(); }
  // The reason is streamed only if the check fails, so the null starting value is not printed on
  // success.
  void ExpectSound() {
    const char* why = nullptr;
    EXPECT_TRUE(CheckLineInvariants(Store(), &why)) << why;
  }
};

TEST_F(EditFixture, InsertingInsideALineChangesItInPlaceAndDropsItsStyles) {
  SetText(*editor, "ab");
  // Keeps the address of the record, because equal text alone could not tell an edit in place from
  // a replaced line.
  TLine* line = Store().Buffer;
  AllocLineStyles(line);
  // Starts from cleared flags, so the repaint bit found later must have been set by the insertion.
  line->Flags = 0;
  Select(*editor, 1, 1);
  editor->DoReplaceSel("x");
  EXPECT_EQ(Store().Buffer, line);  // the same line record: the fast path
  EXPECT_EQ(StoreText(Store()), "axb");
  EXPECT_FALSE(line->HasTab());
  EXPECT_NE(line->Flags & lfRepaint, 0u);
  // Goes in at the selection the first insertion left. The count of 4 (a, x, tab, b) shows that
  // this selection was empty and nothing was overwritten.
  editor->DoReplaceSel("\t");
  EXPECT_TRUE(line->HasTab());
  EXPECT_EQ(Store().NumChars, 4);
  ExpectSound();
}

TEST_F(EditFixture, InsertingALineBreakAtTheEndMakesTwoLines) {
  SetText(*editor, "ab");
  Select(*editor, 2, 2);
  editor->DoReplaceSel("1\r\n2");
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"ab1\r", "2"}));
  EXPECT_EQ(Store().NumLines, 2);
  // CR LF is stored as a single CR, so "ab" plus the four bytes "1\r\n2" gives 5 characters, and
  // the caret ends at 5.
  EXPECT_EQ(Store().NumChars, 5);
  EXPECT_EQ(editor->Selection(), (TChRange{5, 5}));
  ExpectSound();
}

TEST_F(EditFixture, DeletingFromALineStartGivesTheFollowingLineTheDeletedLinesAttributes) {
  SetText(*editor, "ab\rcd");
  TLine* first = Store().Buffer;
  first->Marks = 0x0004;  // bookmark 2
  first->SetGlyphs(3);
  first->SetLineColor(0x123456);
  first->SetLineTextColor(0x654321);
  // The range 0 to 3 takes "ab" and its CR, so the whole first line goes and "cd" moves up to its
  // place.
  Select(*editor, 0, 3);
  // The cast selects the overload taking a byte pointer. A null text deletes the selection and
  // inserts nothing.
  editor->DoReplaceSel(static_cast<const Byte*>(nullptr));
  ASSERT_EQ(StoreLines(Store()), (std::vector<std::string>{"cd"}));
  const TLine* line = Store().Buffer;
  // These values were set on the record of "ab"; finding them on "cd" means they were carried
  // over, since "cd" was given none of its own.
  EXPECT_EQ(line->Marks, 0x0004);
  EXPECT_EQ(line->GetGlyphs(), 3);
  EXPECT_EQ(line->GetLineColor(), 0x123456);
  EXPECT_EQ(line->GetLineTextColor(), 0x654321);
  EXPECT_EQ(Store().NumLines, 1);
  EXPECT_EQ(Store().NumChars, 2);
  ExpectSound();
}

TEST_F(EditFixture, DeletingEverythingLeavesAnEmptyText) {
  SetText(*editor, "ab\rcd\r");
  editor->SelectAll();
  editor->ClearSelection();
  // An empty text has no line records at all, not one empty line, so code that starts at Buffer
  // must cope with null.
  EXPECT_EQ(Store().Buffer, nullptr);
  EXPECT_EQ(Store().NumLines, 0);
  EXPECT_EQ(Store().NumChars, 0);
  EXPECT_EQ(Store().MaxLength, 0);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
}

TEST_F(EditFixture, TenThousandCharactersWithoutALineEndAreCutIntoContinuationLines) {
  SetText(*editor, "");
  editor->DoReplaceSel(std::string(10000, 'q'));
  std::vector<int> lengths;
  std::vector<bool> continuation;
  for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) {
    lengths.push_back(l->Length);
    continuation.push_back(l->IsContinuation());
  }
  // Four full pieces of 2047 make 8188 characters and the remaining 1812 form the last one. The
  // insertion arrives in chunks, yet no short piece is left where one chunk ends and the next
  // begins.
  EXPECT_EQ(lengths, (std::vector<int>{2047, 2047, 2047, 2047, 1812}));
  // The first piece starts the text line and is no continuation; the later ones are, as no CR
  // separates them.
  EXPECT_EQ(continuation, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(Store().MaxLength, 2047);
  ExpectSound();
}

TEST_F(EditFixture, LargeInsertionKeepsLineEndPairsTogetherAcrossChunks) {
  // CR LF and LF CR pairs placed exactly on the chunk boundary.
  for (const std::string pair : {"\r\n", "\n\r"}) {
    SetText(*editor, "");
    // With 8191 letters in front, the first byte of the pair is the last of an 8192-byte chunk and
    // its partner opens the next one.
    std::string text(8191, 'a');
    text += pair;
    text += std::string(10, 'b');
    editor->DoReplaceSel(text);
    // The pair counts once: 8191 + 1 + 10 = 8202. Treating its halves separately would give 8203
    // and an extra empty line.
    EXPECT_EQ(Store().NumChars, 8191 + 1 + 10);
    EXPECT_EQ(StoreText(Store()), std::string(8191, 'a') + "\r" + std::string(10, 'b'));
    ExpectSound();
  }
}

// The stored form of inserted text, one byte at a time: CR LF, LF CR, CR and LF each one CR,
// every other byte itself.
std::string StoredForm(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' || c == '\n') {
      out += '\r';
      // Skips the second byte only if it is the other line-end character. "\r\n" gives one CR,
      // "\r\r" gives two, and "\r\n\r" gives two because the pair is consumed before the last CR
      // is looked at.
      if (i + 1 < in.size() && (in[i + 1] == '\r' || in[i + 1] == '\n') && in[i + 1] != c) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(EditFixture, ALongInsertionIsStoredTheSameWhereverItsChunksAreCut) {
  // Line-end pairs and control characters at and around the ends of the 8 KB chunks a long
  // insertion is made of, through each way an application replaces the selection.
  const std::string pieces[] = {"\n\r", "\r\n", "\r\r", "\n\n", "\x07", std::string(1, '\0'), "\x1b"};
  const std::function<void(const std::string&)> ways[] = {
      [this](const std::string& t) { editor->DoReplaceSel(t); },
      [this](const std::string& t) { editor->SetSelText(t); },
      [this](const std::string& t) {
        // The message carries a bare pointer and no length, so the text ends at its first NUL.
        editor->Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(t.c_str()));
      },
  };
  int way = 0;
  for (const auto& replace : ways) {
    // The increment happens here, before the pieces are tried, so way is already 1 while the first
    // entry runs. The test "way > 1" below therefore leaves out the second and third entries, not
    // the first.
    SCOPED_TRACE(way++);
    for (const std::string& piece : pieces) {
      // A NUL ends the text of the NUL-terminated ways: it is inserted through DoReplaceSel only.
      if (piece[0] == '\0' && way > 1) continue;
      // Counted in steps of 8192 bytes, a two-byte piece at 8190 ends the first chunk, at 8191 it
      // straddles the boundary, at 8192 it opens the second chunk, and at 16383 it straddles the
      // next boundary.
      for (const std::size_t at : {std::size_t{8190}, std::size_t{8191}, std::size_t{8192}, std::size_t{16383}}) {
        std::string text(at, 'a');
        text += piece;
        // More than a chunk of text follows the piece, so a character lost or doubled at the cut
        // shifts everything after it.
        text += std::string(9000, 'b');
        SetText(*editor, "x");
        Select(*editor, 1, 1);
        replace(text);
        const std::string stored = StoreText(Store());
        const std::string expected = "x" + StoredForm(text);
        // Both ends are passed, so the search stays in range even if the two texts differ in
        // length.
        const auto differ = std::mismatch(stored.begin(), stored.end(), expected.begin(), expected.end());
        // Compares to a bool and reports the first differing position, which keeps a failure from
        // printing two texts of many thousand characters.
        EXPECT_TRUE(stored == expected) << "the piece " << static_cast<int>(piece[0]) << " at " << at
                                        << ": first difference at " << (differ.first - stored.begin())
                                        << ", lengths " << stored.size() << " and " << expected.size();
        ExpectSound();
      }
    }
  }
}

// A text built up chunk by chunk at its end (after a final CR, or in an empty text) remembers
// where each chunk's new lines start, so the next chunk is placed from there: no lookup during
// the insertion falls back on the checkpoints (which cost a walk over the whole list whenever the
// text changed), and the lookups after it are true.
TEST_F(EditFixture, InsertingAtTheEndPlacesEachChunkFromTheLastOne) {
  // Grows in steps of 13 characters until it reaches 200000, so it stops at 15385 lines or 200005
  // characters and ends in a CR.
  std::string big;
  while (big.size() < 200000) big += "line of text\r";
  for (const std::string& before : {std::string(), std::string("ab\rcd\r")}) {
    SCOPED_TRACE(before.empty() ? "empty text" : "after a final CR");
    SetText(*editor, before);
    const CharIndex end = Store().NumChars;
    Select(*editor, end, end);
    // Taken just before the insertion. If it is the same afterwards, the checkpoints were not
    // rebuilt on the way.
    const std::uint32_t checkpoints = Store().CheckpointGeneration;
    editor->DoReplaceSel(big);
    EXPECT_EQ(Store().CheckpointGeneration, checkpoints);
    ExpectSound();
    EXPECT_EQ(StoreText(Store()), before + big);
    const TLookupCache& c = Store().LastLookup;
    // The cache is meaningful only while its generation equals the store's. This and the null
    // check are assertions because the comparisons below rely on a current entry.
    ASSERT_EQ(c.Generation, Store().Generation);
    ASSERT_NE(c.Line, nullptr);
    LineNumber no = 0;
    CharIndex start = 0;
    const TLine* l = Store().Buffer;
    // Recomputes the line number and start by walking from the head, independently of the cache.
    // For a line after "ab\r" and "cd\r" the walk gives number 2 and start 6.
    for (; l != nullptr && l != c.Line; l = l->Next, ++no) start += l->Length;
    // If the cached record were no longer in the list, the walk would run off the end and leave l
    // null.
    ASSERT_EQ(l, c.Line);
    EXPECT_EQ(c.LineNo, no);
    EXPECT_EQ(c.LineStart, start);
  }
}

TEST_F(EditFixture, SingleLineFeedIsStoredAsCRWithoutChangingTheCallersBuffer) {
  SetText(*editor, "ab");
  Select(*editor, 1, 1);
  const Byte lf[2] = {kLF, 0};
  EXPECT_EQ(editor->InsertSel(lf, 1), 1);
  // The stored text has a CR, yet the byte passed in is still LF: the conversion must not be
  // written back into the caller's memory.
  EXPECT_EQ(lf[0], kLF);
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"a\r", "b"}));
  ExpectSound();
}

TEST_F(EditFixture, InsertSelIgnoresNullAndEmptyTexts) {
  SetText(*editor, "ab");
  // A null pointer wins over the length given with it: nothing is read and 0 is returned.
  EXPECT_EQ(editor->InsertSel(nullptr, 3), 0);
  const Byte empty[1] = {0};
  EXPECT_EQ(editor->InsertSel(empty, -1), 0);
  EXPECT_EQ(StoreText(Store()), "ab");
}

TEST_F(EditFixture, TypingIntoALineAtTheLengthLimitSplitsItInsteadOfOverflowing) {
  SetText(*editor, "");
  // The record is built and linked by hand to get a single line of exactly kMaxLineLength. The
  // temporary string lives until the end of this statement, so its bytes can be read only during
  // the NewLine call.
  TLine* line =
      NewLine(reinterpret_cast<const Byte*>(std::string(kMaxLineLength, 'z').data()), kMaxLineLength);
  Store().Buffer = line;
  Store().NumLines = 1;
  // Linking a record directly bypasses the code that keeps the counters, so they have to be set to
  // match before an edit relies on them.
  Store().NumChars = Store().MaxLength = kMaxLineLength;
  Select(*editor, 5, 5);
  editor->DoReplaceSel("y");
  EXPECT_EQ(Store().NumChars, kMaxLineLength + 1);
  // After the split each piece has to respect kLineSplitLength, not merely the limit the original
  // line stood at.
  for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) EXPECT_LE(l->Length, kLineSplitLength);
  EXPECT_EQ(StoreText(Store()), std::string(5, 'z') + "y" + std::string(kMaxLineLength - 5, 'z'));
  ExpectSound();
}

TEST_F(EditFixture, IndentingALineAtTheLengthLimitSplitsIt) {
  SetText(*editor, "");
  const std::string body(kMaxLineLength - 2, 'z');
  // With its CR the line is kMaxLineLength - 1 long. Four blanks would bring it to kMaxLineLength
  // + 3, so it cannot be shifted in place.
  const std::string text = body + "\r";
  TLine* line = NewLine(reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()));
  Store().Buffer = line;
  Store().NumLines = 1;
  Store().NumChars = Store().MaxLength = static_cast<int>(text.size());
  Select(*editor, 0, Store().NumChars);
  editor->DoIndent(4, 0);
  EXPECT_EQ(StoreText(Store()), "    " + text);
  for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) EXPECT_LE(l->Length, kMaxLineLength);
  ExpectSound();
}

TEST_F(EditFixture, ChangeHandlerThatThrowsStillClosesTheTransaction) {
  SetText(*editor, "ab");
  editor->OnTextChange = [](TCustomKiv&, CharIndex, std::int32_t) { throw std::runtime_error("handler"); };
  Select(*editor, 1, 1);
  EXPECT_THROW(editor->DoReplaceSel("x"), std::runtime_error);
  // Both states are opened by the edit before the handler runs and have to be closed on the
  // exceptional path too; the second replacement below depends on it.
  EXPECT_FALSE(Store().UndoStack->InTrans);
  EXPECT_FALSE(editor->CapturePending());
  editor->OnTextChange = nullptr;
  editor->DoReplaceSel("y");  // the log is usable again
  EXPECT_FALSE(Store().UndoStack->InTrans);
  ExpectSound();
}

TEST_F(EditFixture, AReplacementWhoseChangeHandlerRaisesLeavesTheTextAndTheLogAsTheyWere) {
  SetText(*editor, "one\rtwo\rthree");
  Select(*editor, 0, 0);
  TypeText(*editor, "0");
  Select(*editor, 4, 4);
  TypeText(*editor, "1");
  // Typing gave "0one1\rtwo\rthree"; this takes the "1" away again. The log now holds a step to
  // undo and one to redo, and a failed replacement must lose neither.
  editor->DoUndo();  // a step to redo
  const std::string text = StoreText(Store());
  const std::int32_t records = LogRecords(*editor);
  // The handler raises at the deletion, then at the insertion (of each chunk of a long text).
  for (const int failAt : {1, 2, 3}) {
    SCOPED_TRACE(failAt);
    int calls = 0;
    editor->OnTextChange = [&calls, failAt](TCustomKiv&, CharIndex, std::int32_t) {
      // Testing for equality makes the handler raise once per round, so notices sent while the
      // edit is being taken back do not raise again.
      if (++calls == failAt) throw std::runtime_error("handler");
    };
    // Covers "ne\rtwo\r" in "0one\rtwo\rthree", so the deletion joins lines and taking it back has
    // to split them again.
    Select(*editor, 2, 9);
    // The 20003 bytes need three chunks, so failAt 1 stops at the deletion, 2 at the first
    // inserted chunk and 3 at the second, with more and more work to take back.
    EXPECT_THROW(editor->DoReplaceSel(std::string(20000, 'x') + "\r\ny"), std::runtime_error);
    editor->OnTextChange = nullptr;
    EXPECT_EQ(StoreText(Store()), text);
    EXPECT_EQ(editor->Selection(), (TChRange{2, 9}));
    // An unchanged record count means the failed edit neither added its own records nor discarded
    // the step waiting to be redone.
    EXPECT_EQ(LogRecords(*editor), records);
    EXPECT_FALSE(Store().UndoStack->InTrans);
    EXPECT_FALSE(editor->CapturePending());
    ExpectSound();
  }
  // The log still describes the text: redo and undo go on from it.
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "0one1\rtwo\rthree");
  editor->DoUndo();
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "one\rtwo\rthree");
}

TEST_F(EditFixture, AnInsertionWhoseChangeHandlerRaisesInsertsNothing) {
  SetText(*editor, "ab");
  int calls = 0;
  editor->OnTextChange = [&calls](TCustomKiv&, CharIndex, std::int32_t) {
    if (++calls == 2) throw std::runtime_error("handler");
  };
  Select(*editor, 1, 1);
  const std::string text(10000, 'z');  // two chunks: the second one's notice raises
  EXPECT_THROW(editor->InsertSel(text), std::runtime_error);
  editor->OnTextChange = nullptr;
  // The first chunk was in the text when the second notice raised, so it has been removed again.
  EXPECT_EQ(StoreText(Store()), "ab");
  EXPECT_EQ(editor->Selection(), (TChRange{1, 1}));
  ExpectSound();
}

TEST_F(EditFixture, ABlockOperationWhoseChangeHandlerRaisesFinishesAndReportsItAfterwards) {
  // A block indent does not take back the lines it shifted: it shifts every line, logs every
  // step, and raises the handler's failure at its end.
  SetText(*editor, "a\rb\rc");
  int calls = 0;
  editor->OnTextChange = [&calls](TCustomKiv&, CharIndex, std::int32_t) {
    ++calls;
    throw std::runtime_error("handler");
  };
  Select(*editor, 0, 5);
  EXPECT_THROW(editor->DoIndent(2, 0), std::runtime_error);
  // One call for each of the three lines, although the first one already threw.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(StoreText(Store()), "  a\r  b\r  c");
  // The handler is still installed, so the unindent raises too and still finishes its work.
  EXPECT_THROW(editor->DoUndent(2), std::runtime_error);
  EXPECT_EQ(StoreText(Store()), "a\rb\rc");
  editor->OnTextChange = nullptr;
  EXPECT_FALSE(Store().UndoStack->InTrans);
  // The indent and the unindent each became a step of their own despite raising: the first undo
  // brings the blanks back, the second removes them.
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "  a\r  b\r  c");
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "a\rb\rc");
  ExpectSound();
}

TEST_F(EditFixture, UndoAndRedoPutBackTextHoldingNulBytes) {
  // Loaded text keeps its NUL bytes; the log holds texts by length, not up to a NUL.
  const std::string text("ab\0cd\0\ref", 9);
  // The nine bytes are a, b, NUL, c, d, NUL, CR, e, f. The length is given explicitly because a
  // string built from the literal alone would stop after "ab".
  SetText(*editor, text);
  // Leaves only the first and the last character, so the removed text in the log holds both NULs
  // and the CR.
  Select(*editor, 1, 8);
  editor->ClearSelection();
  EXPECT_EQ(StoreText(Store()), "af");
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), text);
  Select(*editor, 0, 0);
  editor->DoReplaceSel(std::string("x\0y", 3));
  EXPECT_EQ(StoreText(Store()), std::string("x\0y", 3) + text);
  editor->DoUndo();
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), std::string("x\0y", 3) + text);
  ExpectSound();
}

TEST_F(EditFixture, TextChangeEventReportsStartAndExtent) {
  SetText(*editor, "abc\rdef");
  std::vector<std::pair<CharIndex, std::int32_t>> calls;
  editor->OnTextChange = [&calls](TCustomKiv&, CharIndex s, std::int32_t n) { calls.emplace_back(s, n); };
  Select(*editor, 2, 5);
  editor->DoReplaceSel("XY");
  // Replacing 2 to 5 removes "c\rd" and is reported as -3, then "XY" as +2. Both notices carry the
  // start 2, and the deletion comes first.
  EXPECT_EQ(calls, (std::vector<std::pair<CharIndex, std::int32_t>>{{2, -3}, {2, 2}}));
  EXPECT_EQ(StoreText(Store()), "abXYef");
}

TEST_F(EditFixture, EveryChangeBumpsTheStoreGeneration) {
  SetText(*editor, "ab");
  const auto before = Store().Generation;
  Select(*editor, 1, 1);
  editor->DoReplaceSel("x");
  // Only inequality is required: a cache needs to see that its generation no longer matches, not
  // by how much.
  EXPECT_NE(Store().Generation, before);
}

TEST_F(EditFixture, RangeMarksMoveWithTheText) {
  SetText(*editor, "abcdef");
  TRangeMark* mark = editor->RangeMarks().AddRange(TChRange{3, 5}, 1, 0);
  const TRangeMarkId id = mark->Id;
  Select(*editor, 0, 0);
  editor->DoReplaceSel("XX");
  ASSERT_NE(editor->RangeMarks().Find(id), nullptr);
  // Two characters inserted before the mark shift both ends from 3 and 5 to 5 and 7. The values
  // are read through the pointer AddRange returned, so the record has to stay in place during
  // edits.
  EXPECT_EQ(mark->StartPos, 5);
  EXPECT_EQ(mark->EndPos, 7);
  Select(*editor, 0, 2);
  editor->ClearSelection();
  EXPECT_EQ(mark->StartPos, 3);
  EXPECT_EQ(mark->EndPos, 5);
}

TEST_F(EditFixture, GetCPosCountsColumnsAndLinesFromOne) {
  SetText(*editor, "");
  EXPECT_EQ(editor->GetCPos(), (TPoint{1, 1}));
  editor->DoReplaceSel("ab");
  EXPECT_EQ(editor->GetCPos(), (TPoint{3, 1}));
  editor->DoReplaceSel("\r");
  // A caret behind a final CR belongs to the next line, at column 1, even though no characters
  // follow.
  EXPECT_EQ(editor->GetCPos(), (TPoint{1, 2}));
}

TEST_F(EditFixture, SetCPosPlacesTheCaretByLineAndCharacterOffset) {
  SetText(*editor, "abc\rdef\r");
  editor->SetCPos(TPoint{2, 2});
  EXPECT_EQ(editor->Selection(), (TChRange{5, 5}));
  editor->SetCPos(TPoint{99, 1});  // clamped before the line end
  EXPECT_EQ(editor->Selection(), (TChRange{3, 3}));
  editor->SetCPos(TPoint{1, 9});  // beyond the last line that ends in CR: the end of the text
  EXPECT_EQ(editor->Selection(), (TChRange{8, 8}));
  // Values below 1 are accepted and lead to the start of the text.
  editor->SetCPos(TPoint{0, 0});
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
}

TEST_F(EditFixture, FormPaddingUsesTabsOnlyWithSmartFill) {
  TKivOptions o = editor->GetOptions();
  o.Exclude(kivoUseTAB);
  o.Exclude(kivoSmartFill);
  editor->SetOptions(o);
  EXPECT_EQ(editor->FormPadding(2, 6, true), "    ");
  o.Include(kivoUseTAB);
  editor->SetOptions(o);
  // Allowing tabs is not enough: without kivoSmartFill the gap from 2 to 6 is still four spaces.
  EXPECT_EQ(editor->FormPadding(2, 6, true), "    ");
  o.Include(kivoSmartFill);
  editor->SetOptions(o);
  // Read from the editor, so the expectations hold for whatever tab width is set.
  const std::int32_t stop = editor->NextTabStop(0);
  EXPECT_EQ(editor->FormPadding(0, stop + 2, true), "\t  ");
  // The target lies short of the first stop, where a tab would overshoot, so spaces are used
  // alone.
  EXPECT_EQ(editor->FormPadding(0, stop - 1, true), std::string(static_cast<std::size_t>(stop - 1), ' '));
  SetText(*editor, "ab");
  Select(*editor, 2, 2);
  const std::string built = editor->FormPadding(2, stop + 1, true);
  // With false as the last argument the padding goes into the text at the caret and an empty
  // string is returned; with true it is built and returned without touching the text.
  EXPECT_EQ(editor->FormPadding(2, stop + 1, false), "");
  EXPECT_EQ(StoreText(Store()), "ab" + built);
}

TEST_F(EditFixture, IndentInsertsBeforeEverySelectedLineAndUndoRemovesItInOneStep) {
  SetText(*editor, "ab\rcd\ref");
  Select(*editor, 0, 6);  // two full lines; the third starts at the end
  editor->DoIndent(2, 0);
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"  ab\r", "  cd\r", "ef"}));
  // Two lines gained two blanks each, so the selection end moves from 6 to 10 and still covers
  // both lines.
  EXPECT_EQ(editor->Selection(), (TChRange{0, 10}));
  ExpectSound();
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), "ab\rcd\ref");
  EXPECT_EQ(editor->Selection(), (TChRange{0, 6}));
}

TEST_F(EditFixture, IndentShiftsATextLineOnceNotEachOfItsPieces) {
  SetText(*editor, std::string(5000, 'a') + "\rb");
  Select(*editor, 0, Store().NumChars);
  editor->DoIndent(1, 0);
  // The 5000 letters exceed one line record and are stored as several pieces. A blank before each
  // piece would show up inside the run of letters.
  EXPECT_EQ(StoreText(Store()), " " + std::string(5000, 'a') + "\r b");
  ExpectSound();
}

TEST_F(EditFixture, UnindentRemovesLeadingBlanksUpToTheStep) {
  SetText(*editor, "\t\tx\r     y\r\rz");
  editor->SetIndentStep(4);
  Select(*editor, 0, Store().NumChars);
  // A step of 0 falls back on the indent step set above. The five spaces lose four, both tabs go,
  // and the empty line stays as it is.
  editor->DoUndent(0);
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"x\r", " y\r", "\r", "z"}));
  ExpectSound();
}

TEST_F(EditFixture, ReplaceSelMessageNotifiesUnlessQuiet) {
  SetText(*editor, "ab");
  Select(*editor, 1, 1);
  // Drops the notices caused by loading and selecting, so the count below belongs to the message
  // alone.
  changes.clear();
  platform.Host.Send(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("xy"));
  EXPECT_EQ(StoreText(Store()), "axyb");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].Contains(kivrcTEXT));
  EXPECT_TRUE(changes[0].Contains(kivrcSELECTION));
  platform.Host.Send(KM_REPLACESEL, kmQuiet, reinterpret_cast<std::intptr_t>("z"));
  EXPECT_EQ(StoreText(Store()), "axyzb");
  // The quiet message changed the text but added no entry.
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(EditFixture, IndentMessagesAndRedoMessages) {
  SetText(*editor, "ab\rcd\r");
  Select(*editor, 0, 6);
  platform.Host.Send(KM_INDENT, 3, 0);
  EXPECT_EQ(StoreText(Store()), "   ab\r   cd\r");
  platform.Host.Send(KM_UNDENT, 2, 0);
  EXPECT_EQ(StoreText(Store()), " ab\r cd\r");
  // The messages above were new edits, so there is nothing to redo until an undo has run.
  EXPECT_EQ(platform.Host.Send(KM_CANREDO), 0);
  editor->DoUndo();
  EXPECT_EQ(platform.Host.Send(KM_CANREDO), 1);
  platform.Host.Send(KM_REDO);
  EXPECT_EQ(StoreText(Store()), " ab\r cd\r");
  EXPECT_EQ(platform.Host.Send(KM_CANREDO), 0);
}

}  // namespace
}  // namespace kiv::test
