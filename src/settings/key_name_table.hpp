// The names by which key sections and auto-replace activation keys write special keys
// ("\{Return}", "\{F5}"): a fixed, sorted table from lower-case name to virtual key.
#pragma once

#include <string>

#include "platform/types.hpp"

namespace kiv {

// The virtual key named `name` (compared ignoring ASCII case), or 0 for a name the table lacks.
Byte KeyNameToVirtualKey(const std::string& name);

}  // namespace kiv
