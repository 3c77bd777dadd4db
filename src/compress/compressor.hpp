// The block compressor that shrinks stored highlighters: one container format (signature, size,
// body) over two coders, the fast LZRW1/KH block coder and the stronger LZHUF coder, working from
// stream to stream or from file to file.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream.hpp"
#include "platform/types.hpp"

namespace kiv {

class TLzrw1KhCoder;

class TCompressor {
 public:
  // The signatures "WRZL" and "!HZL" read as little-endian 32-bit values.
  static constexpr std::uint32_t kSignatureKH = 0x4C5A5257;
  static constexpr std::uint32_t kSignatureLZH = 0x4C5A4821;
  static constexpr std::int32_t kHeaderSize = 8;
  // Inputs below this size are always given to the LZH coder by Advise.
  static constexpr std::int64_t kAdviseMinimum = 3 * 32768;

  // Method 1 (LZRW1/KH), file mode. Each compressor has its own hash table, so compressors on
  // different threads do not meet; when the table cannot be had this raises
  // ECompressorKHCompressor.
  TCompressor();
  ~TCompressor();
  TCompressor(const TCompressor&) = delete;
  TCompressor& operator=(const TCompressor&) = delete;

  std::string InputFile;   // file mode
  std::string OutputFile;  // file mode: written through a temporary file, never half-written
  // 1 = LZRW1/KH, 2 = let Advise choose, anything else = LZH.
  Byte Method = 1;
  // true: InputStream to OutputStream, from their current positions; false: InputFile to
  // OutputFile.
  bool UseStreams = false;
  TStream* InputStream = nullptr;   // not owned
  TStream* OutputStream = nullptr;  // not owned
  // Advise picks LZRW1/KH when its samples shrink below this percentage.
  static constexpr std::int32_t AdviseRatio = 40;

  // Codes the input (from its current position to its end) into the output; returns the bytes
  // written, header included. The header records the count of bytes actually read.
  std::int32_t Compress();
  // Restores the bytes of one compressed stream; returns the count written. The input is left
  // just after the compressed body. Damaged or truncated input raises ECompressorException.
  std::int32_t Decompress();
  // True when the LZRW1/KH coder is the better choice for the input, judged from two samples of
  // it; an input below kAdviseMinimum bytes answers false and sets Method to 0. The input stream
  // is left where it was.
  bool Advise();

 private:
  std::unique_ptr<TLzrw1KhCoder> kh_;
};

}  // namespace kiv

#pragma GCC visibility pop
