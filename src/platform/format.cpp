// printf-style formatting into a std::string.
#include "platform/format.hpp"

#include <cstdarg>
#include <cstdio>

namespace kiv {

// Formats in two vsnprintf passes, one to measure and one to write; each needs its own va_list
// because a pass uses its list up.
std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
  }
  va_end(ap2);
  return out;
}

}  // namespace kiv
