// The names key sections and activation keys use for special keys.
#include "settings/key_name_table.hpp"

#include <gtest/gtest.h>

namespace kiv {
namespace {

// Matching ignores case, so Return and PAGEUP resolve like their lower-case forms. The whole name
// has to match: retur and returns both give 0, the answer for a name without a key.
TEST(KeyNameTable, NamesTheirVirtualKeys) {
  struct Case {
    const char* name;
    int key;
  };
  const Case cases[] = {
      {"backspace", 8}, {"delete", 46}, {"down", 40},   {"end", 35},   {"home", 36},  {"insert", 45},
      {"left", 37},     {"f1", 112},    {"f2", 113},    {"f9", 120},   {"f10", 121},  {"f12", 123},
      {"pagedown", 34}, {"pageup", 33}, {"return", 13}, {"right", 39}, {"space", 32}, {"up", 38},
      {"tab", 9},       {"Return", 13}, {"PAGEUP", 33}, {"F5", 116},   {"f13", 0},    {"", 0},
      {"enter", 0},     {"f", 0},       {"returns", 0}, {"retur", 0},  {"zzz", 0},    {"aaa", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyNameToVirtualKey(c.name), c.key) << c.name;
}

TEST(KeyNameTable, EmbeddedNulDoesNotMatchAShorterName) {
  // The explicit length of 5 keeps the NUL and the x in the string; built from the literal alone
  // it would end at tab and match key 9.
  EXPECT_EQ(KeyNameToVirtualKey(std::string("tab\0x", 5)), 0);
}

}  // namespace
}  // namespace kiv
