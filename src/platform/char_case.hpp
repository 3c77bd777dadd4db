// ASCII-only case mapping: only A..Z and a..z change, every other byte is returned as it is.
// Used by the script reader, keyword matching, style strings, key and template sections and search.
#pragma once
#pragma GCC visibility push(default)

#include <string>

#include "platform/types.hpp"

namespace kiv {

constexpr Byte lower(Byte c) { return (c >= 'A' && c <= 'Z') ? static_cast<Byte>(c + 32) : c; }
constexpr Byte upper(Byte c) { return (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : c; }

inline std::string LowerCase(std::string s) {
  for (auto& c : s) c = ToChar(lower(static_cast<Byte>(c)));
  return s;
}

inline std::string UpperCase(std::string s) {
  for (auto& c : s) c = ToChar(upper(static_cast<Byte>(c)));
  return s;
}

// Case-insensitive comparison under the ASCII mapping above; <0, 0, >0 like strcmp.
int CompareText(const std::string& a, const std::string& b);
inline bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

}  // namespace kiv

#pragma GCC visibility pop
