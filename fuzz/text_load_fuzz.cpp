// Arbitrary bytes loaded as text: normalised in two chunk layouts, stored, walked by a character
// stream forwards and backwards, exported. The two layouts must give the same text, the line list
// must keep its invariants, and the stream must agree with the export.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/memory_stream.hpp"
#include "text/ed_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  std::vector<Byte> whole, split;
  TLineBreakNormaliser a, b;
  a.Feed(data, size, whole);
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  b.Feed(data, cut, split);
  b.Feed(data + cut, size - cut, split);
  if (whole != split) std::abort();

  TTextStore store;
  store.SetNormalisedText(whole.data(), static_cast<std::int64_t>(whole.size()));
  if (!CheckLineInvariants(store)) std::abort();

  TMemoryStream ms;
  store.SetSelLineStyle(lsLF);
  store.ExportTextToStream(ms);
  if (ms.Size() != store.NumChars) std::abort();
  if (ms.Size() > 0 && std::vector<Byte>(ms.Memory(), ms.Memory() + ms.Size()) != whole) std::abort();

  TEdStream s(&store);
  s.PlaceAt(0);
  for (CharIndex i = 0; i < store.NumChars; ++i) {
    if (s.GetYYpos() != i || s.GetYYchar() != whole[static_cast<std::size_t>(i)]) std::abort();
    s.yyadvance();
  }
  if (!s.yyeof()) std::abort();
  for (CharIndex i = store.NumChars - 1; i >= 0; --i) {
    s.yyretard();
    if (s.GetYYpos() != i || s.GetYYchar() != whole[static_cast<std::size_t>(i)]) std::abort();
  }
  if (size >= 4) {
    const CharIndex target = static_cast<CharIndex>(data[1] | (data[2] << 8)) - 100;
    s.SetYYpos(target);
    if (s.GetYYpos() < 0 || s.GetYYpos() > store.NumChars) std::abort();
  }
  return 0;
}
