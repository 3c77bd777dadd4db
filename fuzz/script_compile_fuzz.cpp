// Arbitrary bytes compiled as a language script: every input either compiles or raises one of
// the system's own errors (a script error with a position inside the script, a plain EKiv, the
// general exception of a character specifier or the stack); nothing reads out of bounds, leaks
// or leaves the highlighter unusable for the next compilation.
#include <cstdint>
#include <cstdlib>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  static TKivParser parser;
  // Includes resolve against a folder that does not exist, so the fuzzer reads no real files.
  parser.Script = "/nonexistent-kiv-fuzz-dir/fuzz.kvs";
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    parser.CompileFromStream(in);
  } catch (const EKIV_COMP_ERROR& e) {
    if (e.Line() < 1 || e.Column() < 1) std::abort();
    if (parser.ErrorLine != e.Line() - 1 || parser.ErrorColumn != e.Column() - 1) std::abort();
  } catch (const Exception&) {
  }
  if (parser.Reader) std::abort();  // the reader never outlives a compilation
  // Whatever the tables hold refers only to groups that exist.
  const std::int32_t groups = parser.Keywords->Groups.Count();
  for (int c = 0; c < 256; ++c)
    if (const TTokenRule* r = parser.DefaultTable[static_cast<Byte>(c)])
      if (r->Start.GroupId >= groups || r->Body.GroupId >= groups) std::abort();
  return 0;
}
