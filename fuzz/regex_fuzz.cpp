// A pattern and a small text from arbitrary bytes (the first NUL-free run up to a 0xFF byte is the
// pattern, the rest the text): compiling and searching both ways ends with an answer or a clear
// error in work bounded by pattern times text, a match lies inside the text, and the answer, the
// pieces and the stream position are those of a plain recursive run of the program.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "language/re_parser.hpp"
#include "language/re_reference_matcher.hpp"
#include "platform/exceptions.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  const void* sep = std::memchr(data, 0xFF, size);
  const std::size_t patLen = sep != nullptr ? static_cast<const std::uint8_t*>(sep) - data : size;
  const std::string pattern(reinterpret_cast<const char*>(data), patLen);
  std::vector<Byte> text;
  if (patLen < size) {
    TLineBreakNormaliser n;
    n.Feed(data + patLen + 1, size - patLen - 1, text);
  }
  TTextStore store;
  store.SetNormalisedText(text.data(), static_cast<std::int64_t>(text.size()));
  TREParser re;
  try {
    if (!re.Compile(pattern)) return 0;
  } catch (const Exception&) {
    return 0;
  }
  for (bool forward : {true, false}) {
    TEdStream s(&store);
    s.PlaceAt(forward ? 0 : store.NumChars);
    bool found = false;
    bool failed = false;
    try {
      found = re.Execute(&s, forward);
      if (found) {
        const std::int32_t start = re.PiecePos(0);
        if (start < 0 || start > store.NumChars) std::abort();
      }
    } catch (const Exception&) {
      failed = true;
    }
    // Without counted repeats (whose counters multiply the states) the work is bounded by the
    // program's size times the text's length.
    if (re.CounterCount == 0 && re.Steps > 64 * static_cast<std::int64_t>(re.CodeSize + 16) * (store.NumChars + 2))
      std::abort();
    // The reference explores every path; where it gives up or fills its piece log (on a path the
    // engine may skip as explored) there is nothing to compare.
    TEdStream r(&store);
    r.PlaceAt(forward ? 0 : store.NumChars);
    const testing::TReferenceResult want = testing::TReferenceMatcher(re, 100000).Execute(r, forward);
    if (want.gaveUp || !want.error.empty()) continue;
    if (failed || found != want.found || s.Position != want.streamPos) std::abort();
    if (found) {
      if (want.pieces.size() != static_cast<std::size_t>(re.PieceCount) + 1) std::abort();
      for (int k = 0; k <= re.PieceCount; ++k)
        if (re.PiecePos(k) != want.pieces[static_cast<std::size_t>(k)]) std::abort();
    }
  }
  return 0;
}
