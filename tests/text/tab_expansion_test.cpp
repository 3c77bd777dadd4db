// Tab expansion: spaces up to each stop, the offset and column maps, styles, the selection ends
// and growth for lines of many wide TABs.
#include "text/tab_expansion.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/text_fixture.hpp"

namespace kiv {
namespace {

using kivtest::LoadStore;

std::string Expanded(const TTabExpansion& e) {
  return std::string(reinterpret_cast<const char*>(e.ExpText()), static_cast<std::size_t>(e.ExpLength()));
}

TEST(TabExpansion, TabsBecomeSpacesUpToTheirStops) {
  TTextStore s;
  LoadStore(s, "a\tbc\td\r");
  Byte* styles = AllocLineStyles(s.Buffer);
  for (int i = 0; i < s.Buffer->Length; ++i) styles[i] = static_cast<Byte>(i + 1);
  TTabExpansion e;
  e.ExpandTabs(s.Buffer, {0, 0}, 0, TTabSettings{nullptr, 4});
  EXPECT_EQ(Expanded(e), "a   bc  d\r");
  EXPECT_EQ(e.ColOfChar(1), 1);
  EXPECT_EQ(e.ColOfChar(2), 4);
  EXPECT_EQ(e.ColOfChar(5), 8);
  EXPECT_EQ(e.ColOfChar(7), 10);  // the end
  EXPECT_EQ(e.CharOfCol(2), 1);   // inside the first TAB
  EXPECT_EQ(e.CharOfCol(4), 2);
  EXPECT_EQ(e.CharOfCol(99), 7);
  ASSERT_NE(e.ExpStyles(), nullptr);
  EXPECT_EQ(e.ExpStyles()[3], 2);  // the TAB's style over all its spaces
  EXPECT_EQ(e.ExpStyles()[4], 3);
}

TEST(TabExpansion, LinesWithoutTabsAreUsedInPlace) {
  TTextStore s;
  LoadStore(s, "plain\r");
  TTabExpansion e;
  e.ExpandTabs(s.Buffer, {2, 4}, 0, TTabSettings{nullptr, 4});
  EXPECT_EQ(e.ExpText(), s.Buffer->Text());
  EXPECT_EQ(e.ExpLength(), 6);
  EXPECT_EQ(e.ExpStyles(), nullptr);
  EXPECT_EQ(e.ColOfChar(3), 3);
  EXPECT_EQ(e.CharOfCol(3), 3);
  EXPECT_EQ(e.ExpSelStart(), 2);
  EXPECT_EQ(e.ExpSelEnd(), 4);
}

TEST(TabExpansion, SelectionEndsMoveByTheSpacesBeforeThem) {
  TTextStore s;
  LoadStore(s, "xx\r\tab\r");
  TTabExpansion e;
  // Selection from index 1 (on the first line) to index 5 (the b), expanding the second line
  // which starts at 3.
  e.ExpandTabs(s.Buffer->Next, {1, 5}, 3, TTabSettings{nullptr, 8});
  EXPECT_EQ(e.ExpSelStart(), -2);  // before the line: unchanged
  EXPECT_EQ(e.ExpSelEnd(), 9);
}

TEST(TabExpansion, ManyWideTabsGrowTheBuffers) {
  TTextStore s;
  LoadStore(s, std::string(2000, '\t') + "end");
  TTabExpansion e;
  e.ExpandTabs(s.Buffer, {0, 0}, 0, TTabSettings{nullptr, 64});
  EXPECT_EQ(e.ExpLength(), 2000 * 64 + 3);
  EXPECT_GE(e.Capacity(), e.ExpLength());
  EXPECT_EQ((e.Capacity() - TTabExpansion::kInitialColumns) % TTabExpansion::kGrowBy, 0);
  EXPECT_EQ(Expanded(e).substr(2000 * 64), "end");
  EXPECT_EQ(e.CharOfCol(64 * 1999 + 5), 1999);
}

TEST(TabExpansion, NoLineGivesAnEmptyExpansion) {
  TTabExpansion e;
  e.ExpandTabs(nullptr, {0, 0}, 0, TTabSettings{});
  EXPECT_EQ(e.ExpLength(), 0);
  EXPECT_EQ(e.ColOfChar(3), 3);
}

}  // namespace
}  // namespace kiv
