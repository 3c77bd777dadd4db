// Token runs over the stored lines.
#include "token_runs.hpp"

#include <ostream>

namespace kivcli {

void WriteTokenRuns(const kiv::TTextStore& store, std::ostream& out) {
  kiv::CharIndex runStart = 0;
  kiv::CharIndex index = 0;
  int value = -1;
  for (const kiv::TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    for (int i = 0; i < l->Length; ++i, ++index) {
      const int v = l->Styles != nullptr ? l->Styles[i] : 0;
      if (v == value) continue;
      if (value >= 0) out << runStart << '\t' << index - runStart << '\t' << value << '\n';
      runStart = index;
      value = v;
    }
  }
  if (value >= 0) out << runStart << '\t' << index - runStart << '\t' << value << '\n';
}

}  // namespace kivcli
