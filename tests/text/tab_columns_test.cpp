// Tab stops, columns and the tab-column notation.
#include "text/tab_columns.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"
#include "text/text_fixture.hpp"

namespace kiv {
namespace {

using kivtest::LoadStore;

// Checks the parsing of tab stops and the mapping between character offsets and columns in both
// directions. The notation counts columns from 1 while the stops and the mapping count from 0, so
// "3 7" is stored as 2 and 6. Stops fills the array with -1, the mark of an unused entry, before
// TextToTabColumns writes the parsed values.
TTabStops Stops(const std::string& text) {
  TTabStops t;
  t.fill(-1);
  TextToTabColumns(text, t);
  return t;
}

TEST(TabColumns, DefaultStopsAndExplicitColumns) {
  TTabSettings def{nullptr, 4};
  TTextStore s;
  LoadStore(s, "a\tb");
  EXPECT_EQ(CharOffsetToColumn(def, s.Buffer, 2), 4);  // b in column 4
  const TTabStops t = Stops("3 7");
  TTabSettings cols{&t, 4};
  EXPECT_EQ(NextTabStop(cols, 0), 2);
  EXPECT_EQ(NextTabStop(cols, 2), 6);
  EXPECT_EQ(NextTabStop(cols, 6), 8);                      // after the last stop: default stops
  EXPECT_EQ(NextTabStop(TTabSettings{nullptr, 0}, 5), 6);  // a zero width counts as 1
}

TEST(TabColumns, OffsetsAndColumnsOnLinesWithoutTabs) {
  TTabSettings def{nullptr, 4};
  TTextStore s;
  LoadStore(s, "ab\rxyz");
  EXPECT_EQ(CharOffsetToColumn(def, s.Buffer, 2), 2);
  // Offset 3 lies behind the CR, which takes up no column, so the result stays 2.
  EXPECT_EQ(CharOffsetToColumn(def, s.Buffer, 3), 2);
  EXPECT_EQ(CharOffsetToColumn(def, s.Buffer->Next, 9), 3);
  EXPECT_EQ(ColumnToCharOffset(def, s.Buffer, 1), 1);
  // A column past the end gives the offset of the CR, Length - 1 = 2; the next line has no CR and
  // gives its full Length, 3.
  EXPECT_EQ(ColumnToCharOffset(def, s.Buffer, 9), 2);
  EXPECT_EQ(ColumnToCharOffset(def, s.Buffer->Next, 9), 3);
  EXPECT_EQ(ColumnToCharOffset(def, nullptr, 3), 0);
  EXPECT_EQ(ColumnToCharOffset(def, s.Buffer, -3), 0);  // left of the margin
  EXPECT_EQ(CharOffsetToColumn(def, s.Buffer, -3), 0);
}

TEST(TabColumns, ColumnsAcrossTabs) {
  TTabSettings def{nullptr, 4};
  TTextStore s;
  LoadStore(s, "\tab\tc\r");
  const TLine* l = s.Buffer;
  EXPECT_EQ(CharOffsetToColumn(def, l, 1), 4);
  EXPECT_EQ(CharOffsetToColumn(def, l, 3), 6);
  // The second TAB stands in column 6 and reaches to the stop at 8, where c begins.
  EXPECT_EQ(CharOffsetToColumn(def, l, 4), 8);
  EXPECT_EQ(ColumnToCharOffset(def, l, 2), 1);  // inside the TAB: the character after it
  EXPECT_EQ(ColumnToCharOffset(def, l, 4), 1);
  EXPECT_EQ(ColumnToCharOffset(def, l, 8), 4);
  EXPECT_EQ(ColumnToCharOffset(def, l, 50), 5);  // ran to the end: Length - 1
}

TEST(TabColumns, NotationRoundTrips) {
  EXPECT_EQ(TabColumnsAsText(Stops("5;9 13")), "5 9 13");
  const TTabStops t = Stops("  5;9 13 ");
  EXPECT_EQ(t[0], 4);
  EXPECT_EQ(t[2], 12);
  EXPECT_EQ(t[3], -1);
  EXPECT_EQ(TabColumnsAsText(Stops("")), "");
}

TEST(TabColumns, NotationErrorsKeepThePreviousStops) {
  struct Case {
    std::string text, message;
  };
  std::string many;
  // The values 2 to 34 make 33 stops, one more than the maximum.
  for (int i = 2; i <= 34; ++i) many += std::to_string(i) + " ";
  // The twenty-digit number does not fit in 64 bits, so the upper limit has to hold without the
  // value wrapping round.
  const Case cases[] = {
      {"5 5", "Tab columns must be in order and unique"},
      {"9 5", "Tab columns must be in order and unique"},
      {"1", "Tab column must be > 1"},
      {"x", "Tab stop column value expected"},
      {"5 x", "Tab stop column value expected"},
      {many, "Too many tab stops - maximum of 32"},
      {"99999999999999999999", "Tab column must be <= 65535"},
  };
  for (const auto& c : cases) {
    TTabStops t = Stops("3 7");
    try {
      TextToTabColumns(c.text, t);
      ADD_FAILURE() << c.text;
    } catch (const EKiv& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    // In "5 x" the 5 is valid, so a parser that wrote stops into t as it went would fail here.
    EXPECT_EQ(TabColumnsAsText(t), "3 7") << c.text;
  }
}

}  // namespace
}  // namespace kiv
