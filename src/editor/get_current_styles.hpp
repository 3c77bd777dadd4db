// GetCurrentStyles: an editor takes the styles and key map its current highlighter keeps in the
// registry (the highlighter's own key), so that what the user chose last time shows again.
#pragma once
#pragma GCC visibility push(default)

namespace kiv {

class TCustomKiv;

// When the editor's current highlighter is a compiled one, its StylesFromRegistry(true, ""):
// raises as that does (the registry disabled, or a bad entry). Nothing without a highlighter.
void GetCurrentStyles(TCustomKiv& editor);

}  // namespace kiv

#pragma GCC visibility pop
