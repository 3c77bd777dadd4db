// The key-name table, kept sorted at compile time so that lookups are a binary search.
#include "settings/key_name_table.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/char_case.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Translates a key name into its virtual key by binary search in a fixed table. The lookup and the
// compile-time check share the order defined by NameLess, so a new row must stand in its sorted
// place or the build stops. Its name must be in lower case, because the searched name is lowered
// first.
struct KeyNameEntry {
  const char* name;
  Byte key;
};

constexpr bool NameLess(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// Rows follow text order, not key number: "f1" is a prefix of "f10" and comes before it, and "f12"
// comes before "f2".
constexpr KeyNameEntry kKeyNames[] = {
    {"backspace", VK_BACK},
    {"delete", VK_DELETE},
    {"down", VK_DOWN},
    {"end", VK_END},
    {"f1", 112},
    {"f10", 121},
    {"f11", 122},
    {"f12", 123},
    {"f2", 113},
    {"f3", 114},
    {"f4", 115},
    {"f5", 116},
    {"f6", 117},
    {"f7", 118},
    {"f8", 119},
    {"f9", 120},
    {"home", VK_HOME},
    {"insert", VK_INSERT},
    {"left", VK_LEFT},
    {"pagedown", VK_NEXT},
    {"pageup", VK_PRIOR},
    {"return", VK_RETURN},
    {"right", VK_RIGHT},
    {"space", VK_SPACE},
    {"tab", VK_TAB},
    {"up", VK_UP},
};

static_assert(std::is_sorted(std::begin(kKeyNames), std::end(kKeyNames),
                             [](const KeyNameEntry& a, const KeyNameEntry& b) {
                               return NameLess(a.name, b.name);
                             }),
              "the key-name table must stay sorted");

}  // namespace

Byte KeyNameToVirtualKey(const std::string& name) {
  const std::string key = LowerCase(name);
  const auto it = std::lower_bound(
      std::begin(kKeyNames), std::end(kKeyNames), key,
      [](const KeyNameEntry& e, const std::string& k) { return NameLess(e.name, k.c_str()); });
  // lower_bound gives the first row not less than the name, which may be a different one: "f13"
  // lands on "f2" and is rejected here.
  if (it == std::end(kKeyNames) || key != it->name) return 0;
  return it->key;
}

}  // namespace kiv
