// The editor's coordinates on the headless host: index walks from the reference line, columns and
// tab stops of the settings in use, text lines across wrapped pieces, pixels measured with the
// headless fonts, the metrics, word tests and moves, the cursor rule and the tab properties.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "columns_support.hpp"
#include "editor/custom_kiv.hpp"
#include "editor_fixture.hpp"
#include "platform/exceptions.hpp"
#include "platform/messages.hpp"

namespace kiv::test {
namespace {

using ColumnsFixture = EditorFixture;

// ---- Index walks ----------------------------------------------------------------------------------

TEST_F(ColumnsFixture, VirtualLineAfterAFinalCR) {
  // The text holds 3 characters, so index 3 lies behind the final CR, on a virtual line that has
  // no record of its own.
  SetText(*editor, "ab\r");
  TLine* line = nullptr;
  LineNumber no = -1;
  CharIndex start = -1;
  // The number counts the virtual line (1), while the record and the start still belong to the
  // last stored line. Subtracting the start from the index would therefore give 3, not the offset
  // 0 that OffsetIntoLine returns.
  editor->InfoFromIndex(3, line, no, start);
  EXPECT_EQ(line, editor->TextStore().Buffer);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(editor->OffsetIntoLine(3), 0);
  EXPECT_EQ(editor->OffsetIntoLine(2), 2);
  CharIndex lineStart = -1;
  EXPECT_EQ(editor->LineFromIndex(3, lineStart), editor->TextStore().Buffer);
  EXPECT_EQ(lineStart, 0);
}

TEST_F(ColumnsFixture, EmptyTextHasNoLineAnywhere) {
  const TLineInfo info = editor->InfoFromIndex(5);
  EXPECT_EQ(info.Line, nullptr);
  EXPECT_EQ(info.LineNo, 0);
  EXPECT_EQ(info.LineStart, 0);
  EXPECT_EQ(editor->OffsetIntoLine(0), 0);
  EXPECT_EQ(editor->GetLongestLineLength(), 0);
  // The point starts at 99, 99 so that the check can tell a written result from one left
  // untouched.
  TPoint p{99, 99};
  editor->PosFromIndex(0, p);
  EXPECT_EQ(p, (TPoint{editor->LeftRefPoint(), 0}));
  EXPECT_EQ(editor->IndexFromPos(TPoint{200, 200}), 0);
  EXPECT_EQ(editor->UnwrappedCharOffset(3, 7), 0);
  // Columns and rows of the current view count from 1, so both outputs become 1 even when there is
  // no line, and the zeros set here must be overwritten.
  std::int32_t column = 0, row = 0;
  editor->UnwrappedToCurrentView(2, 5, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(editor->WordBefore(), 0);
  EXPECT_EQ(editor->WordAfter(), 0);
  EXPECT_FALSE(editor->IsLineWrapped(0));
}

TEST_F(ColumnsFixture, ReferencePointIsTheTopLine) {
  SetText(*editor, "one\rtwo\rthree\rfour\r");
  editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 2);
  EXPECT_EQ(editor->TopLineNo(), 2);
  EXPECT_EQ(editor->TopCharIndex(), 8);
  ASSERT_NE(editor->TopLine(), nullptr);
  EXPECT_EQ(editor->TopLine()->Text()[0], 't');
  // An edit clears the store's TopLine; the next walk recomputes it from TopLineNo.
  editor->TextStore().SetTopLine(nullptr);
  const TLineInfo info = editor->InfoFromIndex(15);
  EXPECT_EQ(info.LineNo, 3);
  EXPECT_EQ(info.LineStart, 14);
  EXPECT_EQ(editor->TopCharIndex(), 8);
  EXPECT_EQ(editor->TopLine()->Text()[0], 't');
}

TEST_F(ColumnsFixture, EditorsSharingAStoreKeepTheirOwnReferenceLines) {
  SetText(*editor, "one\rtwo\rthree\rfour\rfive");
  TKiv other(platform.Services());
  // The message takes the address of this shared pointer as its parameter, so the variable has to
  // stay alive while the message is handled.
  std::shared_ptr<TTextStore> shared = editor->SharedTextStore();
  other.Int_Perform(KM_TEXTSTORE, 1, reinterpret_cast<std::intptr_t>(&shared));
  ASSERT_EQ(&other.TextStore(), &editor->TextStore());
  // The two editors now have different top lines, 3 and 1, over one store that has a single
  // TopLine field. The line starts are 0, 4, 8, 14 and 19.
  editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 3);
  other.Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 1);
  // The second round starts with the reference line the first round left behind, which is the
  // other editor's, so the first lookup of each round meets a foreign reference as well.
  for (int round = 0; round < 2; ++round) {
    // Each lookup finds the right line whichever editor set the store's reference line last.
    EXPECT_EQ(editor->InfoFromIndex(0).LineNo, 0);
    EXPECT_EQ(other.InfoFromIndex(16).LineNo, 3);
    EXPECT_EQ(editor->InfoFromIndex(5).LineStart, 4);
    EXPECT_EQ(other.InfoFromIndex(22).LineNo, 4);
    TPoint p;
    editor->PosFromIndex(14, p);  // "four", editor's top line
    EXPECT_EQ(p.Y, 0);
    other.PosFromIndex(14, p);
    EXPECT_EQ(p.Y, 2 * other.LineHeight());
    EXPECT_EQ(editor->TopLineNo(), 3);
    EXPECT_EQ(other.TopLineNo(), 1);
    EXPECT_EQ(other.TopCharIndex(), 4);
  }
  // The last lookup of the loop came from the other editor, so the store's field holds that
  // editor's line.
  EXPECT_EQ(other.TopLine(), other.TextStore().TopLine);
  EXPECT_EQ(editor->TopLine(), nullptr);  // the store holds the other's line now
}

TEST_F(ColumnsFixture, LineFromLineIndexAgreesWithTheWalkFromTheFirstLine) {
  SetText(*editor, "a\rbb\r\rccc\rd");
  // Tops at the first, a middle and the last line make the walk run forwards, backwards or not at
  // all for the same target line.
  for (std::int32_t top : {0, 2, 4}) {
    editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, top);
    // The text has five lines, 0 to 4, so -1 and 5 to 7 lie outside it. The line, the start and
    // the count have to agree for these misses too.
    for (std::int32_t n = -1; n <= 7; ++n) {
      CharIndex s1 = -1, s2 = -1;
      std::int32_t c1 = -1, c2 = -1;
      TLine* a = editor->LineFromLineIndex(n, s1, c1);
      // The free function serves as the yardstick here, because it is given only the store and not
      // the editor with its top line.
      TLine* b = kiv::LineFromLineIndex(editor->TextStore(), n, s2, c2);
      EXPECT_EQ(a, b) << top << " " << n;
      EXPECT_EQ(s1, s2) << top << " " << n;
      EXPECT_EQ(c1, c2) << top << " " << n;
    }
  }
}

// ---- Columns and tabs ------------------------------------------------------------------------------

TEST_F(ColumnsFixture, DefaultTabStopPutsTheCharacterAfterATabInColumnFour) {
  SetText(*editor, "a\tb");
  const TLine* line = editor->TextStore().Buffer;
  // "a" fills column 0 and the TAB runs from column 1 to the next stop, 4, so "b" at offset 2 is
  // in column 4.
  EXPECT_EQ(editor->CharOffsetToColumn(2, line), 4);
  EXPECT_EQ(editor->ColumnToCharOffset(4, line), 2);
  EXPECT_EQ(editor->ColumnToCharOffset(2, line), 2);  // inside the TAB: the character after it
}

TEST_F(ColumnsFixture, TabColumnsAndTheDefaultStopsAfterTheLast) {
  // Tab columns are written counting from 1, while NextTabStop counts from 0: "3 7" gives stops at
  // columns 2 and 6.
  editor->SetTabColumns("3 7");
  struct Case {
    std::int32_t from, to;
  };
  // After the last stop (column 6) the default stops of 4 take over.
  for (const Case c : {Case{0, 2}, Case{2, 6}, Case{6, 8}, Case{8, 12}, Case{9, 12}})
    EXPECT_EQ(editor->NextTabStop(c.from), c.to) << c.from;
  // The three TABs go from 0 to 2, from 2 to 6 and, by the default stops, from 6 to 8. So "x" is
  // in column 8 and the expanded line is 9 characters long.
  SetText(*editor, "\t\t\tx");
  const TLine* line = editor->TextStore().Buffer;
  EXPECT_EQ(editor->CharOffsetToColumn(3, line), 8);
  const TTabExpansion& e = editor->ExpandTabs(line, TChRange{}, 0);
  EXPECT_EQ(e.ExpLength(), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.ExpText()), 9), "        x");
}

TEST_F(ColumnsFixture, ColumnOfALineEndWithAFollowingLine) {
  SetText(*editor, "ab\rcd");
  const TLine* line = editor->TextStore().Buffer;
  EXPECT_EQ(editor->CharOffsetToColumn(2, line), 2);
  // Offset 3 is behind the CR and would be the first character of the next line. It keeps the CR's
  // column 2, so the column does not run on past the line end.
  EXPECT_EQ(editor->CharOffsetToColumn(3, line), 2);
}

TEST_F(ColumnsFixture, ColumnsAndOffsetsAreNeverNegative) {
  SetText(*editor, "a\tbc\rd");
  const TLine* line = editor->TextStore().Buffer;
  EXPECT_EQ(editor->CharOffsetToColumn(-4, line), 0);
  EXPECT_EQ(editor->ColumnToCharOffset(-4, line), 0);
  // Both the conversion to an offset and the one back to a column clamp their input, so a caller
  // may pass the result of a subtraction. The second call also passes row 0, which is above the
  // first row.
  EXPECT_EQ(editor->CurrentViewColumnToCharOffset(-2, 1), 0);
  EXPECT_EQ(editor->CharOffsetToCurrentViewColumn(-2, 0), 0);
  // A point left of the margin, and one above the view, is column 0 of the top line.
  EXPECT_EQ(editor->XCoordToColumn(0, line), 0);
  EXPECT_EQ(editor->XCoordToColumn(-50, line), 0);
  EXPECT_EQ(editor->IndexFromPos(TPoint{-50, -50}), 0);
}

TEST_F(ColumnsFixture, CurrentViewColumnsCountRowsFromOne) {
  SetText(*editor, "x\r\tab\r");
  // The pair is not symmetric: this call returns a column counted from 0, while the call back
  // expects one counted from 1. "a" follows the TAB, so it gives 4 here and is found again with 5.
  EXPECT_EQ(editor->CharOffsetToCurrentViewColumn(1, 2), 4);
  EXPECT_EQ(editor->CurrentViewColumnToCharOffset(5, 2), 1);  // column 5 from 1 is column 4
  EXPECT_EQ(editor->CurrentViewColumnToCharOffset(6, 2), 2);
}

TEST_F(ColumnsFixture, ManyTabsWithWideStopsExpandWithoutOverrun) {
  // Each of the 100 TABs expands to 1000 columns, so a stored line of 101 characters needs 100001
  // expanded ones. A buffer sized from the stored length would be far too small.
  editor->SetDefTabStop(1000);
  SetText(*editor, std::string(100, '\t') + "x");
  const TLine* line = editor->TextStore().Buffer;
  const TTabExpansion& e = editor->ExpandTabs(line, TChRange{0, 101}, 0);
  EXPECT_EQ(e.ExpLength(), 100001);
  EXPECT_EQ(e.ExpText()[100000], 'x');
  // The selection end is translated as well: offset 101, behind the "x", becomes column 100001.
  EXPECT_EQ(e.ExpSelEnd(), 100001);
  EXPECT_EQ(editor->CharOffsetToColumn(100, line), 100000);
  EXPECT_EQ(editor->ColumnToXCoord(100000, line), editor->LeftRefPoint() + 100000 * editor->CellWidth());
}

TEST_F(ColumnsFixture, HugeDefaultTabWidthIsBoundedNotOverflowed) {
  // A stored default width can be anything positive; columns must neither overflow nor make the
  // expansion of a short line enormous.
  editor->CurrentSettings().SetDefTabStop(INT32_MAX);
  EXPECT_EQ(editor->GetDefTabStop(), INT32_MAX);
  SetText(*editor, "\t\t\tx");
  const TLine* line = editor->TextStore().Buffer;
  // A stop that lies beyond the limit is cut to kMaxTabColumn instead of being computed from the
  // huge width.
  EXPECT_EQ(editor->NextTabStop(5), kMaxTabColumn);
  // The first TAB reaches the limit, and the two after it advance by one column each. This keeps
  // columns strictly rising, so "x" at kMaxTabColumn + 2 can still be mapped back to offset 3.
  EXPECT_EQ(editor->CharOffsetToColumn(3, line), kMaxTabColumn + 2);
  const TTabExpansion& e = editor->ExpandTabs(line, TChRange{}, 0);
  EXPECT_EQ(e.ExpLength(), kMaxTabColumn + 3);
  EXPECT_EQ(e.ExpText()[kMaxTabColumn + 2], 'x');
  EXPECT_EQ(editor->ColumnToCharOffset(kMaxTabColumn + 2, line), 3);
  // Column times cell width would not fit 32 bits here, so the pixel position stops at the largest
  // value instead of wrapping to a negative one.
  EXPECT_EQ(editor->ColumnToXCoord(INT32_MAX, line), INT32_MAX);
  EXPECT_GT(editor->ColumnToXCoord(kMaxTabColumn + 2, line), 0);
}

// ---- Wrapped text lines ------------------------------------------------------------------------------

// One text line "abcd efgh " + "ij\r" wrapped into two pieces, then "x\t" + "yz" (no final CR).
class WrappedFixture : public ColumnsFixture {
 protected:
  // The pieces start at indexes 0, 10, 13 and 15 and the text ends at 17; the flag of a piece is
  // true when it ends its text line. The checks use EXPECT because the fatal ASSERT macros cannot
  // be used in a constructor.
  WrappedFixture() {
    SetPieces(*editor, {{"abcd efgh ", false}, {"ij\r", true}, {"x\t", false}, {"yz", true}});
    const char* why = nullptr;
    EXPECT_TRUE(CheckLineInvariants(editor->TextStore(), &why)) << why;
  }
};

TEST_F(WrappedFixture, IsLineWrappedTestsTheContinuationBitOnly) {
  EXPECT_FALSE(editor->IsLineWrapped(0));
  EXPECT_TRUE(editor->IsLineWrapped(1));
  EXPECT_FALSE(editor->IsLineWrapped(2));
  EXPECT_TRUE(editor->IsLineWrapped(3));
  EXPECT_FALSE(editor->IsLineWrapped(4));
  // Numbered bookmarks 0, 2 and 3 are no wrap; a continuation keeps its bit under bookmarks.
  StoredLine(*editor, 0)->Marks |= 0x000D;
  StoredLine(*editor, 2)->Marks |= 0x000D;
  StoredLine(*editor, 1)->Marks |= 0x0004;
  EXPECT_FALSE(editor->IsLineWrapped(0));
  EXPECT_TRUE(editor->IsLineWrapped(1));
  EXPECT_FALSE(editor->IsLineWrapped(2));
  EXPECT_TRUE(editor->CaretControl().IsLineWrapped(2));
  EXPECT_FALSE(editor->CaretControl().IsLineWrapped(3));
}

TEST_F(WrappedFixture, UnwrappedCharOffsetWalksTextLinesByTheContinuationBit) {
  StoredLine(*editor, 0)->Marks |= 0x000D;  // bookmarks must not change the walk
  editor->SetWordWrap(true);
  struct Case {
    std::int32_t textLine, column;
    CharIndex index;
  };
  const Case cases[] = {
      {1, 1, 0},   {1, 6, 5},  {1, 11, 10}, {1, 12, 11}, {1, 40, 12},  // to the CR at most
      {2, 1, 13},  {2, 2, 14}, {2, 4, 15},  {2, 5, 15},  {2, 6, 16},   // "x" TAB "yz": y at column 4
      {2, 99, 17}, {3, 1, 17},                                         // the end of the text
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor->UnwrappedCharOffset(c.textLine, c.column), c.index) << c.textLine << ":" << c.column;
  // The index depends on the text lines alone and not on the word wrap option, so the same table
  // has to hold again with the option off.
  editor->SetWordWrap(false);
  for (const Case& c : cases)
    EXPECT_EQ(editor->UnwrappedCharOffset(c.textLine, c.column), c.index) << c.textLine << ":" << c.column;
}

TEST_F(WrappedFixture, UnwrappedAndViewCoordinatesConvertBothWays) {
  struct Case {
    std::int32_t textLine, offset, column, row;
  };
  const Case cases[] = {
      {1, 1, 1, 1}, {1, 10, 10, 1}, {1, 11, 1, 2}, {1, 13, 3, 2},  // the CR of the text line
      {2, 1, 1, 3}, {2, 3, 1, 4},   {2, 4, 2, 4},
  };
  for (const Case& c : cases) {
    std::int32_t column = 0, row = 0;
    editor->UnwrappedToCurrentView(c.textLine, c.offset, column, row);
    EXPECT_EQ(column, c.column) << c.textLine << ":" << c.offset;
    EXPECT_EQ(row, c.row) << c.textLine << ":" << c.offset;
    std::int32_t offset = 0, textLine = 0;
    // The parameters are ordered differently here: row comes before column on input and offset
    // before text line on output. All four are plain integers, so the compiler does not notice a
    // swapped pair.
    editor->CurrentViewToUnwrapped(c.row, c.column, offset, textLine);
    EXPECT_EQ(offset, c.offset) << c.row << ":" << c.column;
    EXPECT_EQ(textLine, c.textLine) << c.row << ":" << c.column;
  }
  // An offset past its text line's end stays at that end, on the same row count.
  std::int32_t column = 0, row = 0;
  editor->UnwrappedToCurrentView(1, 50, column, row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 2);
}

TEST_F(ColumnsFixture, LongTextLineSplitWithoutWordWrapIsOneTextLine) {
  SetText(*editor, std::string(5000, 'a') + "\rz");
  // The 5000 letters and their CR make 5001 characters: two full pieces of 2047 and a rest of 907,
  // so "z" starts at index 5001.
  ASSERT_EQ(editor->TextStore().NumLines, 4);  // 2047 + 2047 + 907, then "z"
  EXPECT_FALSE(editor->GetWordWrap());
  EXPECT_EQ(editor->UnwrappedCharOffset(1, 4500), 4499);
  EXPECT_EQ(editor->UnwrappedCharOffset(2, 1), 5001);
  std::int32_t column = 0, row = 0;
  editor->UnwrappedToCurrentView(1, 4500, column, row);
  EXPECT_EQ(row, 3);
  // Offset 4500 lies in the third piece: 4500 - 4094 leaves column 406.
  EXPECT_EQ(column, 4500 - 2 * 2047);
  std::int32_t offset = 0, textLine = 0;
  editor->CurrentViewToUnwrapped(4, 1, offset, textLine);
  EXPECT_EQ(textLine, 2);
  EXPECT_EQ(offset, 1);
}

TEST_F(ColumnsFixture, VirtualLineInUnwrappedCoordinates) {
  SetText(*editor, "ab\rcd\r");
  std::int32_t column = 0, row = 0;
  editor->UnwrappedToCurrentView(3, 1, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 3);
  std::int32_t offset = 0, textLine = 0;
  editor->CurrentViewToUnwrapped(3, 1, offset, textLine);
  EXPECT_EQ(textLine, 3);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(editor->UnwrappedCharOffset(3, 1), 6);
}

// ---- Metrics -----------------------------------------------------------------------------------------

TEST_F(ColumnsFixture, FixedPitchMetricsComeFromTheTextFont) {
  // A second font factory builds the expected fonts independently, so the metrics are compared
  // with the fonts themselves and not with values taken from the editor.
  THeadlessFontFactory fonts;
  const auto plain = fonts.CreateFont(TFontDesc{"Courier New", 10, 0, DEFAULT_CHARSET, kScreenPixelsPerInch});
  const auto bi = fonts.CreateFont(
      TFontDesc{"Courier New", 10, fbBold | fbItalic, DEFAULT_CHARSET, kScreenPixelsPerInch});
  EXPECT_TRUE(editor->FixedPitch());
  EXPECT_EQ(editor->CellWidth(), plain->Metrics().AveCharWidth);
  EXPECT_EQ(editor->WideCellWidth(), plain->CharWidth('W'));
  // Width and height come from different fonts: the cell width is that of the plain font, while
  // the line height is that of the bold italic one.
  EXPECT_EQ(editor->BaseLineHeight(), bi->Metrics().Height);
  EXPECT_EQ(editor->LHExtra(), bi->Metrics().ExternalLeading + 1);
  EXPECT_EQ(editor->LineHeight(), editor->BaseLineHeight() + editor->LHExtra());
  // The divisions drop the remainder, so a row or column that fits only in part is not counted.
  // The text width is what remains to the right of the gutter and margin.
  EXPECT_EQ(editor->VisibleRows(), 300 / editor->LineHeight());
  EXPECT_EQ(editor->VisibleColumns(), (400 - editor->LeftRefPoint()) / editor->CellWidth());
  TKivOptions options = editor->GetOptions();
  options.Include(kivoCaretAfterEOL);
  editor->SetOptions(options);
  EXPECT_TRUE(editor->CanProcessCaretAfterEOL());
}

TEST_F(ColumnsFixture, ProportionalFontIsNotFixedPitch) {
  TFontDesc font = editor->GetFont();
  font.Name = "Arial";
  font.Size = 12;
  editor->SetFont(font);
  THeadlessFontFactory fonts;
  const auto bi =
      fonts.CreateFont(TFontDesc{"Arial", 12, fbBold | fbItalic, DEFAULT_CHARSET, kScreenPixelsPerInch});
  // This guards the test itself: if the headless font gave "i" and "W" the same width, the checks
  // below would say nothing about proportional fonts.
  ASSERT_NE(bi->CharWidth('i'), bi->CharWidth('W'));
  EXPECT_FALSE(editor->FixedPitch());
  // Unlike with a fixed pitch font, the cell width is the average width of the bold italic font
  // here.
  EXPECT_EQ(editor->CellWidth(), bi->Metrics().AveCharWidth);
  EXPECT_EQ(editor->WideCellWidth(), 8);
  EXPECT_EQ(editor->LineHeight(), bi->Metrics().Height + bi->Metrics().ExternalLeading + 1);
  EXPECT_EQ(editor->VisibleRows(), 300 / editor->LineHeight());
  EXPECT_FALSE(editor->CanProcessCaretAfterEOL());
}

TEST(ColumnsWithoutFonts, MetricsFallBackToTheFixedCell) {
  THeadlessPlatform platform;
  TPlatformServices services = platform.Services();
  // Only the font service is taken away from this copy. The platform is declared before the
  // editor, so it is destroyed after it and its other services outlive the editor.
  services.Fonts = nullptr;
  TKiv editor(services);
  EXPECT_EQ(editor.CellWidth(), 7);
  EXPECT_EQ(editor.LineHeight(), 17);
  // Without a font nothing is known about the pitch, so the editor does not claim a fixed one
  // although it has a fixed fallback cell.
  EXPECT_FALSE(editor.FixedPitch());
}

// ---- Pixels --------------------------------------------------------------------------------------------

TEST_F(ColumnsFixture, FixedPitchColumnsAreCells) {
  SetText(*editor, "a\tbc\rnext");
  const TLine* line = editor->TextStore().Buffer;
  const std::int32_t left = editor->LeftRefPoint();
  const std::int32_t cell = editor->CellWidth();
  // Expanded, the line has "a" in 0, the TAB in 1 to 3, "b" in 4, "c" in 5 and the CR in 6. The
  // columns inside the TAB are cells of their own here, whereas an offset lookup would skip to
  // "b".
  for (std::int32_t c = 0; c < 8; ++c) {
    EXPECT_EQ(editor->ColumnToXCoord(c, line), left + c * cell) << c;
    const std::int32_t x = left + c * cell;
    EXPECT_EQ(editor->XCoordToColumn(x, line), c) << c;
    EXPECT_EQ(editor->XCoordToColumn(x + cell / 2 - 1, line), c) << c;  // left half
    // A click in the right half of a cell goes to the next column. With a cell of 7 pixels, x + 2
    // still gives column c and x + 3 gives c + 1. The CR's cell in column 6 is left out of this
    // check.
    if (c < 6) {
      EXPECT_EQ(editor->XCoordToColumn(x + cell / 2, line), c + 1) << c;  // right half
    }
  }
  // Beyond the text: the column after the last character (the CR's cell included).
  EXPECT_EQ(editor->XCoordToColumn(left + 50 * cell, line), 7);
  // Without a line there is nothing to measure, so any column gives the left edge of the text.
  EXPECT_EQ(editor->ColumnToXCoord(3, nullptr), left);
}

TEST_F(ColumnsFixture, ScrolledViewMeasuresFromTheLeftColumn) {
  SetText(*editor, "abcdefgh");
  const TLine* line = editor->TextStore().Buffer;
  editor->Int_Perform(KM_LEFTCOLUMN, kmSet | kmQuiet, 2);
  const std::int32_t left = editor->LeftRefPoint();
  // Column 1 is scrolled out on the left. The result -1 marks it as not visible and is no pixel
  // position to calculate with.
  EXPECT_EQ(editor->ColumnToXCoord(1, line), -1);
  EXPECT_EQ(editor->ColumnToXCoord(2, line), left);
  // Three columns, 5 - 2, lie between the first visible column and this one.
  EXPECT_EQ(editor->ColumnToXCoord(5, line), left + 3 * editor->CellWidth());
  EXPECT_EQ(editor->XCoordToColumn(left + 3 * editor->CellWidth(), line), 5);
  EXPECT_EQ(editor->XCoordToColumn(left - 1, line), 2);  // left of the text: the first visible column
}

TEST_F(ColumnsFixture, LeftRefPointFollowsTheGutterOption) {
  EXPECT_EQ(editor->LeftRefPoint(), editor->GetGutter() + editor->GetMargin());
  TKivOptions options = editor->GetOptions();
  options.Exclude(kivoShowGutter);
  editor->SetOptions(options);
  // A hidden gutter takes no width, even though its configured width has not been changed.
  EXPECT_EQ(editor->LeftRefPoint(), editor->GetMargin());
}

// A proportional italic text font, so that pieces, runs and overhangs all show in the widths.
class ProportionalFixture : public ColumnsFixture {
 protected:
  // Style byte 7 is mapped to format entry 1, which is bold, while byte 0 stays with the default
  // entry 0, which is italic. The resources are refreshed before the handles are read, because the
  // handles have to belong to the formats just set.
  ProportionalFixture() {
    TFontDesc font = editor->GetFont();
    font.Name = "Arial";
    editor->SetFont(font);
    editor->Setdef_FontStyle(fbItalic);
    TFormatEntry bold = editor->GetFormatEntry(1);
    bold.Style = fbBold;
    bold.InUse = 1;
    editor->SetFormatEntry(1, bold);
    editor->SetMapEntry(7, 1);
    editor->CurrentSettings().RefreshResources();
    font0 = editor->GetFormatEntry(0).FontHandle;
    font1 = editor->GetFormatEntry(1).FontHandle;
  }
  std::int32_t Width(const TPlatformFont* f, const std::string& s) const { return f->TextWidth(s); }
  // Both pointers are borrowed from the editor's format entries. They must be fetched again after
  // any change that makes the editor rebuild its fonts.
  const TPlatformFont* font0 = nullptr;
  const TPlatformFont* font1 = nullptr;
};

TEST_F(ProportionalFixture, UnstyledTextIsMeasuredInPiecesOfFiveWithTheDefaultFont) {
  ASSERT_NE(font0, nullptr);
  ASSERT_FALSE(editor->FixedPitch());
  const std::int32_t overhang = font0->Metrics().Overhang;
  // With an overhang of 0 the piece count would not show in any width, and the loop below would
  // pass for every way of cutting the text.
  ASSERT_GT(overhang, 0);
  SetText(*editor, "iWabcdefWiW");
  const TLine* line = editor->TextStore().Buffer;
  const std::int32_t left = editor->LeftRefPoint();
  const std::string text = "iWabcdefWiW";
  for (std::int32_t c = 0; c <= 11; ++c) {
    // Every whole piece before the column adds its overhang; at the end the last, short piece
    // is whole as well.
    const std::int32_t pieces = c < 11 ? c / 5 : 3;
    const std::int32_t expected =
        left + Width(font0, text.substr(0, static_cast<std::size_t>(c))) + pieces * overhang;
    EXPECT_EQ(editor->ColumnToXCoord(c, line), expected) << c;
  }
  // Two columns beyond the text have no characters to measure, so they count as average cells.
  EXPECT_EQ(editor->ColumnToXCoord(13, line),
            left + Width(font0, text) + 3 * overhang + 2 * editor->CellWidth());
}

TEST_F(ProportionalFixture, StyledRunsUseTheFontOfTheirStyle) {
  ASSERT_NE(font1, nullptr);
  SetText(*editor, "abWWcd");
  TLine* line = editor->TextStore().Buffer;
  Byte* styles = AllocLineStyles(line);
  // One byte per character cuts the line into the runs "ab", "WW" and "cd", with the middle one in
  // format entry 1.
  const Byte tokens[] = {0, 0, 7, 7, 0, 0};
  std::copy(std::begin(tokens), std::end(tokens), styles);
  const std::int32_t left = editor->LeftRefPoint();
  // A run adds its overhang once, when it has been passed completely. Column 3 lies inside "WW",
  // so it gets the overhang of "ab" but not yet that of the bold font.
  const std::int32_t run0 = Width(font0, "ab") + font0->Metrics().Overhang;
  const std::int32_t run1 = Width(font1, "WW") + font1->Metrics().Overhang;
  EXPECT_EQ(editor->ColumnToXCoord(1, line), left + Width(font0, "a"));
  EXPECT_EQ(editor->ColumnToXCoord(2, line), left + run0);
  EXPECT_EQ(editor->ColumnToXCoord(3, line), left + run0 + Width(font1, "W"));
  EXPECT_EQ(editor->ColumnToXCoord(4, line), left + run0 + run1);
  EXPECT_EQ(editor->ColumnToXCoord(5, line), left + run0 + run1 + Width(font0, "c"));
  // The bold W is wider than the plain one, so the fonts really differ here.
  EXPECT_GT(font1->CharWidth('W'), font0->CharWidth('W'));

  // Every column's left edge maps back to it; the right half of a character to the next column.
  for (std::int32_t c = 0; c < 6; ++c) {
    const std::int32_t x = editor->ColumnToXCoord(c, line);
    EXPECT_EQ(editor->XCoordToColumn(x, line), c) << c;
    // The half is rounded up here: with an advance of 7, x + 3 stays on the character and x + 4
    // goes to the next column; an advance of 8 splits at the same place.
    const std::int32_t advance = (tokens[c] == 7 ? font1 : font0)->CharWidth(line->Text()[c]);
    EXPECT_EQ(editor->XCoordToColumn(x + advance / 2 + advance % 2, line), c + 1) << c;
    EXPECT_EQ(editor->XCoordToColumn(x + (advance - 1) / 2, line), c) << c;
  }
  EXPECT_EQ(editor->XCoordToColumn(left + 1000, line), 6);

  // With highlighting off every run is measured in the default font. (The option change remakes
  // the fonts and drops the style bytes: take both again.)
  TKivOptions options = editor->GetOptions();
  options.Exclude(kivoSyntaxHighlight);
  editor->SetOptions(options);
  font0 = editor->GetFormatEntry(0).FontHandle;
  line = editor->TextStore().Buffer;
  styles = AllocLineStyles(line);
  std::copy(std::begin(tokens), std::end(tokens), styles);
  // The style bytes still cut the line into runs, so "ab" adds its overhang at the run end
  // although the "W" behind it now uses the same font.
  EXPECT_EQ(editor->ColumnToXCoord(3, line),
            left + Width(font0, "ab") + font0->Metrics().Overhang + Width(font0, "W"));
}

TEST_F(ColumnsFixture, PositionsAndIndexesOfRows) {
  SetText(*editor, "ab\r\tc\rlast\r");
  const std::int32_t left = editor->LeftRefPoint();
  const std::int32_t cell = editor->CellWidth();
  const std::int32_t h = editor->LineHeight();
  struct Case {
    CharIndex index;
    TPoint pos;
  };
  // The lines start at 0, 3 and 6, and the virtual line is at 11. Each pair is checked in both
  // directions, so the positions must be the exact left edges of their characters.
  const Case cases[] = {
      {0, {left, 0}},     {2, {left + 2 * cell, 0}}, {4, {left + 4 * cell, h}},  // c after the TAB
      {6, {left, 2 * h}}, {11, {left, 3 * h}},  // the virtual line after the final CR
  };
  for (const Case& c : cases) {
    TPoint p;
    editor->PosFromIndex(c.index, p);
    EXPECT_EQ(p, c.pos) << c.index;
    EXPECT_EQ(editor->IndexFromPos(c.pos), c.index) << c.index;
  }
  EXPECT_EQ(editor->IndexFromPos(TPoint{left + cell, h + 1}), 4);    // inside the TAB: c
  EXPECT_EQ(editor->IndexFromPos(TPoint{left + 100 * cell, 0}), 2);  // right of a line: its CR
  EXPECT_EQ(editor->IndexFromPos(TPoint{left, 3 * h}), 11);          // below the last line
  EXPECT_EQ(editor->IndexFromPos(TPoint{left, 30 * h}), 11);
  editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 1);
  TPoint p;
  editor->PosFromIndex(1, p);
  EXPECT_EQ(p, (TPoint{-1, -1}));
  editor->PosFromIndex(6, p);
  EXPECT_EQ(p, (TPoint{left, h}));
  EXPECT_EQ(editor->IndexFromPos(TPoint{left, 0}), 3);
}

TEST_F(ColumnsFixture, PositionOfTheEndOfATextWithoutFinalCR) {
  SetText(*editor, "ab\rcd");
  TPoint p;
  // Without a final CR there is no virtual line, so the end of the text stays on the last line,
  // two cells to the right.
  editor->PosFromIndex(5, p);
  EXPECT_EQ(p, (TPoint{editor->LeftRefPoint() + 2 * editor->CellWidth(), editor->LineHeight()}));
  // PosLine gives the line that the PosFromIndex call before it ended on, so it has to be read
  // before the next position is asked for.
  EXPECT_EQ(editor->PosLine(), editor->TextStore().Buffer->Next);
}

// ---- Words ---------------------------------------------------------------------------------------------

TEST_F(ColumnsFixture, WordMovesFromTheCaret) {
  struct Case {
    const char* text;
    CharIndex caret;
    CharIndex before, after;
  };
  // The underscore belongs to the word, so "foo_bar" is crossed in one move. From the second blank
  // of "foo  bar" a move back skips the blank as well as the word, and a move on stops at "bar".
  // At either end of the text the caret stays there.
  const Case cases[] = {
      {"foo_bar", 4, 0, 7},
      {"foo  bar", 4, 0, 5},
      {"foo  bar", 0, 0, 5},
      {"one two", 7, 4, 7},
  };
  for (const Case& c : cases) {
    SetText(*editor, c.text);
    editor->SetSelection(c.caret, c.caret);
    EXPECT_EQ(editor->WordBefore(), c.before) << c.text << " " << c.caret;
    EXPECT_EQ(editor->WordAfter(), c.after) << c.text << " " << c.caret;
  }
}

TEST_F(ColumnsFixture, WordBeforeNeverLiesAfterTheCaretOrBeforeTheText) {
  // The seed is fixed and the standard defines the engine's sequence, so a failing round can be
  // repeated exactly. The messages print the seed and the round for that.
  const std::uint32_t seed = 20261222;
  std::mt19937 rng(seed);
  const std::string alphabet = "ab_1 .-'\t#\r";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    SetText(*editor, text);
    // The added 1 lets the caret also fall on the end of the text, behind the last character.
    const CharIndex caret = static_cast<CharIndex>(rng() % (editor->TextStore().NumChars + 1));
    editor->SetSelection(caret, caret);
    const CharIndex r = editor->WordBefore();
    EXPECT_GE(r, 0) << "seed " << seed << " round " << round << " caret " << caret;
    EXPECT_LE(r, caret) << "seed " << seed << " round " << round << " caret " << caret;
    const CharIndex a = editor->WordAfter();
    EXPECT_GE(a, caret) << "seed " << seed << " round " << round;
    EXPECT_LE(a, editor->TextStore().NumChars) << "seed " << seed << " round " << round;
  }
}

TEST_F(ColumnsFixture, ApplicationCharacterTestsReplaceTheDefaults) {
  EXPECT_TRUE(editor->IsWordChar('-'));
  // The two tests differ: a hyphen may continue a word but not begin one.
  EXPECT_FALSE(editor->IsWordStart('-'));
  EXPECT_FALSE(editor->IsWordChar('.'));
  // The replacement takes the place of the default test completely, so it calls the default itself
  // to keep the usual word characters.
  editor->fn_CharIsInWord = [](Byte c) { return c == '.' || DefaultIsWordChar(c); };
  editor->fn_CharStartsWord = [](Byte c) { return c == '.' || DefaultIsWordStart(c); };
  EXPECT_TRUE(editor->IsWordChar('.'));
  EXPECT_TRUE(editor->IsWordStart('.'));
  SetText(*editor, "x a.b.c");
  editor->SetSelection(7, 7);
  // With the dots as word characters, "a.b.c" is one word from 2 to 7. By the default rule the
  // move would have stopped at the "c", at 6.
  EXPECT_EQ(editor->WordBefore(), 2);
}

TEST_F(ColumnsFixture, WordBreakTestUsesTheApplicationRuleWhenGiven) {
  const std::string text = "hello world";
  const Byte* t = reinterpret_cast<const Byte*>(text.data());
  // The arguments are position, code and length. Code 0 finds the start of the word around
  // position 8, the "w" at 6; code 2 in the next call asks whether position 5 is a separator and
  // gives 1 for the blank.
  EXPECT_EQ(editor->DoWordBreakTest(t, 8, 0, 11), 6);
  EXPECT_EQ(editor->DoWordBreakTest(t, 5, 2, 11), 1);
  std::int32_t gotPosition = -1, gotLength = -1, gotCode = -1;
  // The handler receives length before code, the reverse of the order in DoWordBreakTest. The
  // distinct values 8, 11 and 1 would reveal a mix-up.
  editor->OnWordBreakProc = [&](const Byte*, std::int32_t position, std::int32_t length, std::int32_t code) {
    gotPosition = position;
    gotLength = length;
    gotCode = code;
    return 42;
  };
  // The handler's result is passed on unchanged, even though 42 lies beyond the 11 characters of
  // the text.
  EXPECT_EQ(editor->DoWordBreakTest(t, 8, 1, 11), 42);
  EXPECT_EQ(gotPosition, 8);
  EXPECT_EQ(gotLength, 11);
  EXPECT_EQ(gotCode, 1);
}

// ---- Cursor and properties ----------------------------------------------------------------------------

TEST_F(ColumnsFixture, SetToCursorLeavesAnApplicationsCursor) {
  editor->SetToCursor(crIBeam);
  EXPECT_EQ(platform.Host.Cursor(), crIBeam);
  // SetToCursor replaces the current cursor only if it recognises it as one of the editor's own.
  // This one and crHSplit count as such, so each call here takes effect.
  editor->SetToCursor(TCursor{25});
  EXPECT_EQ(platform.Host.Cursor(), 25);
  editor->SetToCursor(crHSplit);
  EXPECT_EQ(platform.Host.Cursor(), crHSplit);
  editor->SetToCursor(crHandPoint);  // hyperlink cursor, not yet the HyperCursor
  editor->SetToCursor(crIBeam);
  EXPECT_EQ(platform.Host.Cursor(), crHandPoint);
  // Once the hand is registered as the HyperCursor, it counts as the editor's own and can be
  // replaced again.
  editor->HyperCursor = crHandPoint;
  editor->SetToCursor(crIBeam);
  EXPECT_EQ(platform.Host.Cursor(), crIBeam);
  platform.Host.SetCursor(crCross);  // the application's
  editor->SetToCursor(crIBeam);
  EXPECT_EQ(platform.Host.Cursor(), crCross);
}

TEST_F(ColumnsFixture, TabColumnErrorsKeepTheStops) {
  // The earlier calls are cleared so that the "invalidate" found below can only come from setting
  // the tab columns.
  platform.Host.ClearCalls();
  editor->SetTabColumns("5;9 13");
  EXPECT_NE(platform.Host.CallsText().find("invalidate"), std::string::npos);  // refreshed
  struct Case {
    const char* text;
    const char* message;
  };
  // In "5 5" the first value is valid and only the second one fails, so this case shows that a
  // text is accepted as a whole or not at all.
  for (const Case c : {Case{"5 5", "Tab columns must be in order and unique"},
                       Case{"1", "Tab column must be > 1"}, Case{"x", "Tab stop column value expected"}}) {
    try {
      editor->SetTabColumns(c.text);
      // Reaching this line means that no exception was thrown, which the catch block alone would
      // not notice.
      ADD_FAILURE() << c.text;
    } catch (const EKiv& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The stops are read back with single blanks between them, whatever separators were used to
    // set them.
    EXPECT_EQ(editor->GetTabColumns(), "5 9 13");
  }
  EXPECT_EQ(editor->NextTabStop(5), 8);
}

TEST_F(ColumnsFixture, TabColumnsReachAHighlighterStillBeingRead) {
  TTestParser parser("P");
  // The reading state is set before the parser is attached, so the editor keeps using its own
  // settings. The tab columns then have to be written to both places, or the parser's settings
  // would miss them.
  parser.SetReading(true);
  editor->SetParser1(&parser);
  ASSERT_TRUE(editor->UsesOwnSettings());
  editor->SetDesigning(true);
  platform.Host.ClearCalls();
  editor->SetTabColumns("3 7");
  EXPECT_EQ(editor->GetTabColumns(), "3 7");
  EXPECT_EQ(TabColumnsAsText(parser.Settings().TabStops()), "3 7");
  // The count is checked as at least 1, because one change may be reported to the designer more
  // than once.
  EXPECT_GE(platform.Host.DesignerModifiedCount(), 1);
  // The parser is a local variable while the editor belongs to the fixture and lives longer, so it
  // has to be detached before the test ends.
  editor->SetParser1(nullptr);
}

TEST_F(ColumnsFixture, TabColumnsGoToTheActiveHighlightersSettings) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  ASSERT_FALSE(editor->UsesOwnSettings());
  editor->SetTabColumns("3 7");
  EXPECT_EQ(TabColumnsAsText(parser.Settings().TabStops()), "3 7");
  editor->SetDefTabStop(8);
  EXPECT_EQ(parser.Settings().GetDefTabStop(), 8);
  // The last explicit stop is column 6, so both lookups use the new default width: multiples of 8
  // give 8 after 7 and 16 after 8.
  EXPECT_EQ(editor->NextTabStop(7), 8);
  EXPECT_EQ(editor->NextTabStop(8), 16);
  editor->SetParser1(nullptr);
}

}  // namespace
}  // namespace kiv::test
