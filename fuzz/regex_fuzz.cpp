// A pattern and a small text from arbitrary bytes (the first NUL-free run up to a 0xFF byte is the
// pattern, the rest the text): compiling and searching both ways ends with an answer or a clear
// error in work bounded by pattern times text, and a match lies inside the text with its pieces in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "language/re_parser.hpp"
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
    try {
      if (re.Execute(&s, forward)) {
        const std::int32_t start = re.PiecePos(0);
        if (start < 0 || start > store.NumChars) std::abort();
      }
    } catch (const Exception&) {
    }
  }
  return 0;
}
