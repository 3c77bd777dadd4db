// ASCII-only case-insensitive comparison.
#include "platform/char_case.hpp"

namespace kiv {

// Compares lowercased bytes up to the shorter length; if those match, the shorter string sorts
// first, so "ab" comes before "ABC".
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = lower(Ch(a, i));
    const int cb = lower(Ch(b, i));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace kiv
