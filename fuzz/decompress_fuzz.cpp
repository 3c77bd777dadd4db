// Arbitrary bytes given to the decompressor: it either raises one of its own errors or produces
// exactly the number of bytes the header announces, and never reads or writes out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compress/compressor.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  TMemoryStream out;
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  try {
    const std::int32_t n = c.Decompress();
    std::int32_t announced = 0;
    if (size >= 8) std::memcpy(&announced, data + 4, 4);
    if (n != out.Size() || n != announced) std::abort();
  } catch (const ECompressorException&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
