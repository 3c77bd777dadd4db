// printf-style formatting into a std::string, for the string table's "%s"/"%d" texts.
#pragma once

#include <string>

namespace kiv {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kiv
