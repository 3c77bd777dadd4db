// The print wrap rule: where a printed row of a stored line ends, with and without TABs, and that
// every row takes at least one character however narrow the page.
#include <gtest/gtest.h>

#include <string>

#include "render/print_wrap.hpp"

namespace kiv {
namespace {

std::int32_t RowLength(const std::string& text, std::int32_t width, std::int32_t defTab = 4) {
  TTabSettings tabs;
  tabs.DefTabStop = defTab;
  const bool hasTab = text.find('\t') != std::string::npos;
  return PrintRowLength(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int32_t>(text.size()), width,
                        hasTab, tabs);
}

struct Case {
  const char* name;
  std::string text;
  std::int32_t width;
  std::int32_t expected;
};

TEST(PrintWrap, RowsEndWhereTheRulesSay) {
  const Case cases[] = {
      {"a short remainder is one row", "abc def\r", 10, 8},
      {"a word longer than the row is cut at the width", std::string(30, 'x'), 10, 10},
      {"the row ends after the last blank within the width", "abcd efgh ijkl", 10, 10},
      {"blanks right after the cut stay on the row", "abcdefg   hij", 8, 10},
      {"a control character is a place to cut too", "abc\x01xyzxyzxyz", 6, 4},
      {"the line end takes no column", "abcd efghij\r", 11, 12},
      {"a remainder one longer than the row is cut", "abcd efghijk\r", 11, 5},
      {"a blank at the start is still a cut", " bcdefghijklmn", 5, 1},
      // With TABs the columns walk to a default tab width before the width.
      {"TAB: the walk stops a tab width early and cuts after the last blank", "ab\tcd\tef\tgh\tij", 12, 6},
      {"TAB: without a blank walked the row is what was walked", "abcdefghijklmnop\tq", 12, 8},
      {"TAB: a remainder that fits is one row", "a\tb c\r", 40, 6},
      {"TAB: a blank at offset 0 is no cut", "\tbcdefghijkl", 10, 3},
      // Mended: rows of nothing never ended.
      {"a width of 0 takes one character", "abcdef", 0, 1},
      {"a negative width takes one character", "ab cd", -3, 1},
      {"TAB: a width no wider than a tab stop takes one character", "a\tbc", 4, 1},
      {"TAB: a width below a tab stop takes one character", "\tbc", 2, 1},
      {"one character is one row", "x", 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RowLength(c.text, c.width), c.expected) << c.name;
}

TEST(PrintWrap, ExplicitTabStopsCountInTheWalk) {
  TTabStops stops{};
  stops.fill(-1);
  stops[0] = 10;  // the first TAB jumps to column 10
  TTabSettings tabs{&stops, 4};
  const std::string text = "ab\tcdefghijklmn";
  // Columns: a 1, b 2, TAB 10 (>= 14 - 4): the walk stops after the TAB, which is the blank.
  EXPECT_EQ(PrintRowLength(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int32_t>(text.size()), 14,
                           true, tabs),
            3);
}

}  // namespace
}  // namespace kiv
