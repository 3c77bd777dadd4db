// The token values an editor's highlighting left in its lines, printed as runs: one line per run
// of equal values, "start<TAB>length<TAB>value", where start is the run's character index (every
// line end counts one character) and value the token value or, given a namer, its style's name.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "editor/custom_kiv.hpp"

namespace kivcli {

// Turns a token value into the text of the third column.
using TokenNameFn = std::function<std::string(kiv::Byte value)>;

// Prints the runs of the editor's text; a line that holds no token values (no highlighter, or
// not highlighted) counts as plain text, value 0. With `names` null the values are printed.
void PrintTokenRuns(std::ostream& out, const kiv::TCustomKiv& editor, const TokenNameFn* names = nullptr);

// The style name users see for a token value under the editor's current settings (see
// kiv::TKiv_Settings::StyleName).
TokenNameFn StyleNames(const kiv::TCustomKiv& editor);

}  // namespace kivcli
