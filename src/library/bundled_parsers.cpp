// Finding and loading the embedded stored highlighters.
#include "library/bundled_parsers.hpp"

#include <string>

#include "language/language_table.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {

// Resolves a language name to its embedded stored form and loads that into a parser; the language
// table settles the spelling first, so the comparison with the bundled names can be exact.
const TBundledParser* FindBundledParser(std::string_view name) {
  const TLanguageInfo* language = FindLanguageByName(name);
  if (language == nullptr) return nullptr;
  for (const TBundledParser& p : BundledParsers())
    if (std::string_view(p.Name) == language->Name) return &p;
  return nullptr;
}

void LoadBundledLanguage(std::string_view name, TKivParser& parser) {
  const TBundledParser* bundled = FindBundledParser(name);
  if (bundled == nullptr) throw Exception("unknown language '" + std::string(name) + "'");
  // Uses the bundled spelling, not the caller's, and comes before the data is read.
  parser.SetName(bundled->Name);
  TCustomMemoryStream stream(bundled->Data, static_cast<std::int64_t>(bundled->Size));
  parser.ReadParserData(stream);
}

}  // namespace kiv
