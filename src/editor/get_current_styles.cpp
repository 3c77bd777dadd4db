// The editor's styles from its highlighter's registry entry.
#include "editor/get_current_styles.hpp"

#include "editor/custom_kiv.hpp"
#include "language/kiv_parser.hpp"

namespace kiv {

void GetCurrentStyles(TCustomKiv& editor) {
  if (auto* parser = dynamic_cast<TKivParser*>(editor.GetCurrentParser())) parser->StylesFromRegistry(true, "");
}

}  // namespace kiv
