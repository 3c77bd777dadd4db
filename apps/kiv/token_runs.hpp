// The token values the highlighting left in an editor's lines, as runs: one line per run of equal
// values, "start<TAB>length<TAB>value", over the stored text where every line end counts one
// character. `kiv tokens` and `kiv play --tokens` print them this way.
#pragma once

#include <iosfwd>

#include "text/text_store.hpp"

namespace kivcli {

// Characters of lines that carry no token values count as value 0.
void WriteTokenRuns(const kiv::TTextStore& store, std::ostream& out);

}  // namespace kivcli
