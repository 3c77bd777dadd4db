// Arbitrary bytes loaded as a stored highlighter ("Parser" property): every input either loads,
// and the loaded highlighter writes a form that loads back to the same bytes and scans text
// without fault, or raises one of the system's errors and leaves the highlighter reset (the
// settings' stream version restored, the compressor holding no stream of the caller's).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "text/ed_stream.hpp"
#include "text/text_store.hpp"

namespace {

using namespace kiv;

std::string Emit(TKivParser& p) {
  TMemoryStream out;
  p.EmitToStream(out);
  return out.AsString();
}

// Scans a text that meets many kinds of rule, as a highlighting pass would.
void Scan(TKivParser& p) {
  static const std::string text = "begin x := $1F; // c\r<!-- a --> {b} 'q' \"s\" 12.5e3 a@b.c\r\t(x) END\r";
  TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  TEdStream s(&store);
  s.UseBuffer(store.Buffer, 0, 0);
  s.PlaceAt(0);
  p.ParseInit(0);
  for (int guard = 0; !s.yyeof() && guard < 4 * static_cast<int>(text.size()); ++guard) {
    const CharIndex start = s.GetYYpos();
    std::int32_t length = 0;
    try {
      const std::int32_t v = p.ParseStream(nullptr, s, length);
      if (v < 0 || v > 255) std::abort();
    } catch (const Exception&) {
      // A state pop on an empty stack is the scanner's own error.
      p.ParseInit(0);
    }
    if (s.GetYYpos() <= start) s.SetYYpos(start + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string fresh = [] {
    TKivParser p("F");
    return Emit(p);
  }();
  TKivParser parser("F");
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    parser.SetFromStream(in);
  } catch (const Exception&) {
    if (Emit(parser) != fresh) std::abort();  // nothing of a failed load is left
    if (parser.Settings().StreamVersion != TKiv_Settings::kNoStreamVersion) std::abort();
    if (parser.Compressor->InputStream != nullptr || parser.Compressor->OutputStream != nullptr) std::abort();
    return 0;
  }
  if (parser.Settings().StreamVersion != TKiv_Settings::kNoStreamVersion) std::abort();
  const std::string once = Emit(parser);
  TKivParser again("G");
  TCustomMemoryStream in2(once.data(), static_cast<std::int64_t>(once.size()));
  again.SetFromStream(in2);
  if (Emit(again) != once) std::abort();
  Scan(parser);
  return 0;
}
