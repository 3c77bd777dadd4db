// Saving without ever losing the old file: the new contents go to a temporary file in the same
// directory, which is flushed and then renamed over the target. On any failure the target is
// untouched, the temporary file is removed and the error is raised.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <string>

#include "platform/stream.hpp"

namespace kiv {

void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write);

}  // namespace kiv

#pragma GCC visibility pop
