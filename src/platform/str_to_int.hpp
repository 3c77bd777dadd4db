// The platform's string-to-integer conversion, as settings texts (styles strings, registry
// values) are read: a decimal or hexadecimal 32-bit integer, or the conversion error.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/exceptions.hpp"

namespace kiv {

// A text that is not a number of the form StrToInt reads.
class EConvertError : public Exception {
  using Exception::Exception;
};

// Leading blanks, an optional sign, then decimal digits or a hexadecimal number after "$" or
// "0x"; nothing may follow. Decimal values must fit a signed 32-bit integer; hexadecimal ones
// may use all 32 bits ($FFFFFFFF is -1). Anything else raises EConvertError
// "'%s' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);
// The same, answering false instead of raising.
bool TryStrToInt(const std::string& text, std::int32_t& value);

}  // namespace kiv

#pragma GCC visibility pop
