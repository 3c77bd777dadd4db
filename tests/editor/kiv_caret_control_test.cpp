// The caret control on the headless host: offset and visible columns, rows, the empty line after a
// final CR, the view's top line and left indent, and distances in the CR LF form of the text.
#include "editor/kiv_caret_control.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "columns_support.hpp"
#include "editor/custom_kiv.hpp"
#include "platform/messages.hpp"

namespace kiv::test {
namespace {

class CaretControlFixture : public ::testing::Test {
 protected:
  CaretControlFixture() : editor(std::make_unique<TCaretKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    SetText(*editor, "ab\tc\rxy\r");  // lines "ab" TAB "c" CR, "xy" CR, then the empty line
  }
  ~CaretControlFixture() override { platform.Host.Attach(nullptr); }

  TKiv_CaretControl& Caret() { return editor->CaretControl(); }
  void CaretAt(CharIndex index) { editor->SetSelection(index, index); }
  CharIndex CaretIndex() const { return editor->Selection().End; }

  THeadlessPlatform platform;
  std::unique_ptr<TCaretKiv> editor;
};

TEST_F(CaretControlFixture, TheEditorOwnsOne) { EXPECT_EQ(&Caret().Editor(), editor.get()); }

TEST_F(CaretControlFixture, ColumnsAndRowsCountFromOne) {
  struct Case {
    CharIndex caret;
    std::int32_t offsetColumn, visibleColumn, row;
  };
  const Case cases[] = {
      {0, 1, 1, 1}, {2, 3, 3, 1},                // the TAB
      {3, 4, 5, 1},                              // c after the TAB, in column 4 from 0
      {4, 5, 6, 1},                              // the CR
      {5, 1, 1, 2}, {7, 3, 3, 2}, {8, 1, 1, 3},  // the empty line after the final CR
  };
  for (const Case& c : cases) {
    CaretAt(c.caret);
    EXPECT_EQ(Caret().GetOffsetColumn(), c.offsetColumn) << c.caret;
    EXPECT_EQ(Caret().GetVisibleColumn(), c.visibleColumn) << c.caret;
    EXPECT_EQ(Caret().GetVisibleRow(), c.row) << c.caret;
    EXPECT_EQ(Caret().GetOffsetLocation(), (TPoint{c.offsetColumn, c.row})) << c.caret;
    EXPECT_EQ(Caret().GetVisibleLocation(), (TPoint{c.visibleColumn, c.row})) << c.caret;
  }
}

TEST_F(CaretControlFixture, EmptyTextIsColumnOneRowOne) {
  SetText(*editor, "");
  EXPECT_EQ(Caret().GetOffsetColumn(), 1);
  EXPECT_EQ(Caret().GetVisibleColumn(), 1);
  EXPECT_EQ(Caret().GetVisibleRow(), 1);
  Caret().SetVisibleLocation(TPoint{5, 5});
  EXPECT_EQ(CaretIndex(), 0);
  EXPECT_EQ(Caret().CharDistanceFromByteDistance(0, 10), 0);
}

TEST_F(CaretControlFixture, PastTheLineEndTheKeptColumnCounts) {
  CaretAt(1);
  editor->SetCaretPastEOL(true, 12);
  EXPECT_EQ(Caret().GetVisibleColumn(), 13);
  editor->SetCaretPastEOL(false, 0);
  EXPECT_EQ(Caret().GetVisibleColumn(), 2);
}

TEST_F(CaretControlFixture, OffsetSettersStayInsideTheRow) {
  CaretAt(1);
  Caret().SetOffsetColumn(4);
  EXPECT_EQ(CaretIndex(), 3);
  Caret().SetOffsetColumn(99);  // at most the CR
  EXPECT_EQ(CaretIndex(), 4);
  Caret().SetOffsetColumn(-5);
  EXPECT_EQ(CaretIndex(), 0);
  Caret().SetOffsetLocation(TPoint{2, 2});
  EXPECT_EQ(CaretIndex(), 6);
  Caret().SetOffsetLocation(TPoint{1, 3});  // past the last stored line: the end of the text
  EXPECT_EQ(CaretIndex(), 8);
  Caret().SetOffsetLocation(TPoint{1, 40});
  EXPECT_EQ(CaretIndex(), 8);
}

TEST_F(CaretControlFixture, WithoutAFinalCRTheEndOfTheTextIsReachable) {
  SetText(*editor, "ab\rxy");
  CaretAt(3);
  Caret().SetOffsetColumn(99);
  EXPECT_EQ(CaretIndex(), 5);
  Caret().SetVisibleLocation(TPoint{1, 9});  // past the last line: stays on it
  EXPECT_EQ(CaretIndex(), 3);
  Caret().SetVisibleColumn(3);
  EXPECT_EQ(CaretIndex(), 5);
  EXPECT_EQ(Caret().GetVisibleColumn(), 3);
}

TEST_F(CaretControlFixture, VisibleSettersGoThroughTheTabColumns) {
  CaretAt(0);
  Caret().SetVisibleColumn(5);  // column 4 from 0: the c after the TAB
  EXPECT_EQ(CaretIndex(), 3);
  Caret().SetVisibleColumn(4);  // inside the TAB: the character after it
  EXPECT_EQ(CaretIndex(), 3);
  Caret().SetVisibleColumn(3);
  EXPECT_EQ(CaretIndex(), 2);
  Caret().SetVisibleColumn(50);  // at most the CR
  EXPECT_EQ(CaretIndex(), 4);
  CaretAt(2);
  Caret().SetVisibleRow(2);  // keeps the visible column 3
  EXPECT_EQ(CaretIndex(), 7);
  Caret().SetVisibleLocation(TPoint{1, 1});
  EXPECT_EQ(CaretIndex(), 0);
  Caret().SetVisibleRow(3);  // the empty line after the final CR
  EXPECT_EQ(CaretIndex(), 8);
  Caret().SetVisibleLocation(TPoint{3, 7});
  EXPECT_EQ(CaretIndex(), 8);
}

TEST_F(CaretControlFixture, TopLineAndLeftIndentCountFromOne) {
  Caret().SetTopLine(2);
  EXPECT_EQ(editor->Int_Perform(KM_TOPLINE), 1);
  EXPECT_EQ(Caret().GetTopLine(), 2);
  Caret().SetLeftIndent(4);
  EXPECT_EQ(editor->LeftColumn(), 3);
  EXPECT_EQ(Caret().GetLeftIndent(), 4);
}

TEST_F(CaretControlFixture, ByteAndCharacterOffsetsAreTheSame) {
  for (CharIndex i : {0, 3, 1000}) {
    EXPECT_EQ(Caret().GetByteOffsetFromCharOffset(i), i);
    EXPECT_EQ(Caret().GetCharOffsetFromByteOffset(i), i);
  }
}

TEST_F(CaretControlFixture, ByteDistancesCountEachLineEndTwice) {
  SetText(*editor, "ab\rcd\r\re");
  struct Case {
    CharIndex index, bytes, chars;
  };
  const Case cases[] = {
      {0, 0, 0},  {0, 2, 2},  {0, 3, 3},   // the CR's first byte counts the CR
      {0, 4, 3},  {0, 5, 4},  {0, 8, 6},   // "ab" CR LF "cd" CR LF
      {0, 10, 7}, {0, 11, 8}, {0, 99, 8},  // never past the end
      {4, 1, 1},  {4, 3, 2},  {4, 5, 3},   // from inside the second line
      {8, 5, 0},                           // at the end of the text
  };
  for (const Case& c : cases)
    EXPECT_EQ(Caret().CharDistanceFromByteDistance(c.index, c.bytes), c.chars) << c.index << "+" << c.bytes;
}

TEST_F(CaretControlFixture, WrappedRowsAreReportedByTheContinuationBit) {
  SetPieces(*editor, {{"abcd ", false}, {"ef\r", true}, {"g", false}});
  StoredLine(*editor, 2)->Marks |= 0x000D;  // bookmarks 0, 2 and 3
  EXPECT_FALSE(Caret().IsLineWrapped(1));
  EXPECT_TRUE(Caret().IsLineWrapped(2));
  EXPECT_FALSE(Caret().IsLineWrapped(3));
  EXPECT_FALSE(Caret().IsLineWrapped(0));
  EXPECT_FALSE(Caret().IsLineWrapped(9));
  CaretAt(6);  // the f, on the second row
  EXPECT_EQ(Caret().GetVisibleRow(), 2);
  EXPECT_EQ(Caret().GetOffsetColumn(), 2);
}

}  // namespace
}  // namespace kiv::test
