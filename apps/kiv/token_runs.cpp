// Token runs over the stored lines.
#include "token_runs.hpp"

#include <ostream>

namespace kivcli {
namespace {

void WriteRun(std::ostream& out, kiv::CharIndex start, kiv::CharIndex length, int value,
              const TokenNameFn* names) {
  out << start << '\t' << length << '\t';
  if (names != nullptr)
    out << (*names)(static_cast<kiv::Byte>(value));
  else
    out << value;
  out << '\n';
}

}  // namespace

void WriteTokenRuns(const kiv::TTextStore& store, std::ostream& out, const TokenNameFn* names) {
  kiv::CharIndex runStart = 0;
  kiv::CharIndex index = 0;
  // -1 means that no run is open yet, so the first character writes nothing and an empty store
  // prints nothing.
  int value = -1;
  for (const kiv::TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    // index keeps counting across lines, so a run can span them: lines with values 1 1 and 1 2
    // give a run of three 1s at 0 and one 2 at 3.
    for (int i = 0; i < l->Length; ++i, ++index) {
      const int v = l->Styles() != nullptr ? l->Styles()[i] : 0;
      if (v == value) continue;
      if (value >= 0) WriteRun(out, runStart, index - runStart, value, names);
      runStart = index;
      value = v;
    }
  }
  // The loop writes a run only when the value changes, so the last one is closed here.
  if (value >= 0) WriteRun(out, runStart, index - runStart, value, names);
}

TokenNameFn StyleNames(const kiv::TKiv_Settings& settings) {
  const kiv::TKiv_Settings* s = &settings;
  // Captures a pointer rather than a copy of the settings.
  return [s](kiv::Byte value) { return s->StyleName(s->GetMapEntry(value)); };
}

}  // namespace kivcli
