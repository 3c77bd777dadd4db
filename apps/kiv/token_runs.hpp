// The token values the highlighting left in an editor's lines, as runs: one line per run of equal
// values, "start<TAB>length<TAB>value", over the stored text where every line end counts one
// character. `kiv tokens` and `kiv play --tokens` print them this way; given a namer, the third
// column is the run's style name instead of its value.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "settings/kiv_settings.hpp"
#include "text/text_store.hpp"

namespace kivcli {

// Turns a token value into the text of the third column.
using TokenNameFn = std::function<std::string(kiv::Byte value)>;

// Characters of lines that carry no token values count as value 0. With `names` null the values
// are printed.
void WriteTokenRuns(const kiv::TTextStore& store, std::ostream& out, const TokenNameFn* names = nullptr);

// The style name users see for a token value under these settings (kiv::TKiv_Settings::StyleName
// of the style the value is mapped to). The settings must outlive the namer.
TokenNameFn StyleNames(const kiv::TKiv_Settings& settings);

}  // namespace kivcli
