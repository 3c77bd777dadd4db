// Throughput of the block compressor on source text: compression and decompression in both
// methods, in MB/s of uncompressed data, with the compression ratio beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compress/compressor.hpp"
#include "platform/memory_stream.hpp"

namespace {

// 4 << 20 is 4,194,304 bytes; the input of both benchmarks is exactly this long.
constexpr std::size_t kTextSize = 4 << 20;

// About 4 MB of the project's own sources, repeated as needed.
const std::string& SourceText() {
  // Built on the first call and kept for the process, so later calls cost nothing and both
  // benchmarks work on the same bytes.
  static const std::string text = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(KIV_SOURCE_DIR) + "/src")) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) files.push_back(e.path());
    }
    // Directory iteration has no specified order; sorting makes the text the same on every run
    // over the same tree.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without a fallback the loop below would never end, since appending an empty string does not
    // grow the text.
    if (all.empty()) all = "procedure TKivParser.Compile; begin Result := 0; end;\r\n";
    std::string text;
    while (text.size() < kTextSize) text += all;
    // Cuts the last copy short: 3 MB of sources are appended twice and trimmed from 6 MB to 4 MB.
    text.resize(kTextSize);
    return text;
  }();
  return text;
}

// The compressor holds plain pointers to both streams, so they must outlive the call. A caller
// that compresses sets Method first.
void Run(kiv::TCompressor& c, kiv::TStream& in, kiv::TStream& out, bool decompress) {
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  if (decompress)
    c.Decompress();
  else
    c.Compress();
}

// Prepares the input for decompression; the caller owns the returned stream, while the reader and
// the compressor end here.
std::unique_ptr<kiv::TMemoryStream> Packed(kiv::Byte method) {
  const std::string& text = SourceText();
  kiv::TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
  auto out = std::make_unique<kiv::TMemoryStream>();
  kiv::TCompressor c;
  c.Method = method;
  Run(c, in, *out, false);
  return out;
}

void BM_Compress(benchmark::State& state) {
  const auto method = static_cast<kiv::Byte>(state.range(0));
  const std::string& text = SourceText();
  std::int64_t packedSize = 0;
  for (auto _ : state) {
    // Streams and compressor are new in each iteration, so output starts empty and their
    // construction is part of the time.
    kiv::TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    kiv::TMemoryStream out;
    kiv::TCompressor c;
    c.Method = method;
    Run(c, in, out, false);
    packedSize = out.Size();
    benchmark::DoNotOptimize(out.Memory());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  // Packed size as a percentage of the original, so lower is better: 1 MB left of 4 MB gives 25.
  state.counters["ratio_pct"] = 100.0 * static_cast<double>(packedSize) / static_cast<double>(text.size());
  state.SetLabel(method == 1 ? "LZRW1/KH" : "LZH");
}

void BM_Decompress(benchmark::State& state) {
  const auto method = static_cast<kiv::Byte>(state.range(0));
  // Packing happens once, before the loop, and stays out of the timing.
  const auto packed = Packed(method);
  for (auto _ : state) {
    kiv::TCustomMemoryStream in(packed->Memory(), packed->Size());
    kiv::TMemoryStream out;
    // Method is not set here; the benchmark's argument reaches only Packed and the label.
    kiv::TCompressor c;
    Run(c, in, out, true);
    benchmark::DoNotOptimize(out.Memory());
  }
  // Counts uncompressed bytes, not packed ones, so the rate compares directly with that of
  // BM_Compress.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SourceText().size()));
  state.counters["ratio_pct"] =
      100.0 * static_cast<double>(packed->Size()) / static_cast<double>(SourceText().size());
  state.SetLabel(method == 1 ? "LZRW1/KH" : "LZH");
}

BENCHMARK(BM_Compress)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
