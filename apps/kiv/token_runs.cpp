// Printing an editor's token values as runs (token_runs.hpp).
#include "token_runs.hpp"

#include <ostream>

#include "settings/kiv_settings.hpp"
#include "text/line.hpp"
#include "text/text_store.hpp"

namespace kivcli {
namespace {

void PrintRun(std::ostream& out, kiv::CharIndex start, kiv::CharIndex length, kiv::Byte value,
              const TokenNameFn* names) {
  out << start << '\t' << length << '\t';
  if (names != nullptr)
    out << (*names)(value);
  else
    out << static_cast<int>(value);
  out << '\n';
}

}  // namespace

void PrintTokenRuns(std::ostream& out, const kiv::TCustomKiv& editor, const TokenNameFn* names) {
  kiv::CharIndex index = 0;
  kiv::CharIndex runStart = 0;
  kiv::Byte runValue = 0;
  for (const kiv::TLine* line = editor.TextStore().Buffer; line != nullptr; line = line->Next) {
    for (int i = 0; i < line->Length; ++i, ++index) {
      const kiv::Byte value = line->Styles != nullptr ? line->Styles[i] : 0;
      if (index > runStart && value != runValue) {
        PrintRun(out, runStart, index - runStart, runValue, names);
        runStart = index;
      }
      runValue = value;
    }
  }
  if (index > runStart) PrintRun(out, runStart, index - runStart, runValue, names);
}

TokenNameFn StyleNames(const kiv::TCustomKiv& editor) {
  const kiv::TKiv_Settings* settings = &editor.CurrentSettings();
  return [settings](kiv::Byte value) { return settings->StyleName(settings->GetMapEntry(value)); };
}

}  // namespace kivcli
