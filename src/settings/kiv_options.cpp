// Translation between the option set and the option word through the fixed bit table.
#include "settings/kiv_options.hpp"

namespace kiv {

std::uint32_t OptionsToFlags(TKivOptions options) {
  std::uint32_t flags = 0;
  for (int i = 0; i < kKivOptionCount; ++i)
    if (options.Has(static_cast<TKivOption>(i))) flags |= kKivOptionFlag[i];
  return flags;
}

TKivOptions FlagsToOptions(std::uint32_t flags) {
  TKivOptions options;
  for (int i = 0; i < kKivOptionCount; ++i)
    if (flags & kKivOptionFlag[i]) options.Include(static_cast<TKivOption>(i));
  return options;
}

}  // namespace kiv
