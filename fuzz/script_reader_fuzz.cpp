// Arbitrary bytes read as a language script, token by token: every input ends, with the end token
// or a script error carrying a position inside the script; nothing reads out of bounds or loops.
#include <cstdint>
#include <cstdlib>

#include "language/kiv_compiler.hpp"
#include "language/kiv_script_words.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    // Includes resolve against a folder that does not exist, so the fuzzer reads no real files.
    TKIV_Compiler reader(in, "/nonexistent-kiv-fuzz-dir/");
    for (std::size_t tokens = 0;; ++tokens) {
      if (reader.yylex() == kivtkEND) break;
      if (tokens > size + 1000000) std::abort();  // no input yields endless tokens
    }
  } catch (const EKIV_COMP_ERROR& e) {
    if (e.Line() < 1 || e.Column() < 1) std::abort();
  } catch (const EKiv&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
