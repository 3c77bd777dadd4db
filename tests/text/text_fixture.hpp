// Building stores from test strings.
#pragma once

#include <string>

#include "text/text_store.hpp"

namespace kivtest {

// Loads already normalised text (CR line ends) into the store.
inline void LoadStore(kiv::TTextStore& store, const std::string& text) {
  store.SetNormalisedText(reinterpret_cast<const kiv::Byte*>(text.data()),
                          static_cast<std::int64_t>(text.size()));
}

inline std::string LineText(const kiv::TLine* line) {
  return line == nullptr ? std::string()
                         : std::string(reinterpret_cast<const char*>(line->Text()), line->Length);
}

}  // namespace kivtest
