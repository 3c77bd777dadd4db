// A read-only stream over a NUL-terminated buffer (setting the whole text from a character
// buffer); it never copies or frees the block.
#pragma once

#include <cstring>

#include "platform/memory_stream.hpp"

namespace kiv {

class TFastMemoryStream final : public TCustomMemoryStream {
 public:
  explicit TFastMemoryStream(const char* buffer) { Initialize(buffer); }
  void Initialize(const char* buffer) {
    SetPointer(buffer, buffer != nullptr ? static_cast<std::int64_t>(std::strlen(buffer)) : 0);
    position_ = 0;
  }
};

}  // namespace kiv
