// Compress, Decompress and Advise: the container around the two coders, the stream and file
// plumbing, and the texts every failure carries. Compressed input is untrusted: sizes are checked
// against what the input can hold before any work, and every block is bounded.
#include "compress/compressor.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "compress/lzhuf_coder.hpp"
#include "compress/lzrw1kh_coder.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {
namespace {

constexpr std::int32_t kIOBufferSize = TLzrw1KhCoder::kBufferSize;  // 32768 + 16 spare bytes
constexpr std::int32_t kBlock = TLzrw1KhCoder::kBlockSize;
// The largest count handled in either direction: DecompressBody reads the header's size field as a
// signed 32-bit number, and Compress and Decompress return their counts as std::int32_t.
constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

// Bounds on what a body of `bytes` bytes can decode to. An LZRW1/KH block of up to 32768 bytes
// costs at least 9 stream bytes (length, flag, control word, one item); an LZHUF symbol costs at
// least one bit per literal and ten bits per match of at most 60 bytes, so six bytes per bit.
std::int64_t MaxKHOutput(std::int64_t bytes) { return (bytes / 9 + 1) * kBlock; }
// Six bytes per bit times eight bits gives 48, so a body of 100 bytes is credited with at most
// 4800 decoded bytes.
std::int64_t MaxLZHOutput(std::int64_t bytes) { return bytes * 48; }

const char* const kMsgBuffers = "Compressor (de)compression : Failed to get memory for I/O buffers !";
const char* const kMsgInitInput = "Compressor (de)compression : Failed to initialize input stream !";
const char* const kMsgInitOutput = "Compressor (de)compression : Failed to initialize output stream !";
const char* const kMsgKHSize =
    "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !";
const char* const kMsgLZHSize =
    "Compressor (LZH decompression) : Original and compressed sizes do not match !";

// Marked noreturn, as are the Fail methods of TJob, so callers can carry on after a failed check
// without a return of their own.
[[noreturn]] void Fail(const std::string& message) { throw ECompressorException(message); }

// The pair of work buffers for one run. The KH code keeps one block at a time in them, while the
// LZHUF coder is handed the bare pointers, so this object has to outlive the coder.
struct TIOBuffers {
  std::unique_ptr<Byte[]> In;
  std::unique_ptr<Byte[]> Out;
  // False when the memory could not be had.
  bool Get() {
    In.reset(new (std::nothrow) Byte[kIOBufferSize]);
    Out.reset(new (std::nothrow) Byte[kIOBufferSize]);
    return In != nullptr && Out != nullptr;
  }
};

// Turns a failed allocation into the coder's own exception type. The buffers and io stay the
// caller's and must live as long as the returned coder is used.
std::unique_ptr<TLzhufCoder> NewLzhCoder(Byte* in, Byte* out, TLzhufCoder::TIo& io) {
  try {
    return std::make_unique<TLzhufCoder>(in, out, io);
  } catch (const std::bad_alloc&) {
    throw ElzhException("LZH : Cannot get memory for dictionary tables");
  }
}

// Writes the lowest byte first whatever the machine's own byte order: 0x12345678 becomes 78 56 34
// 12.
void PutLE32(Byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(v >> (8 * i));
}
// The bytes are widened to unsigned before shifting; a top byte of 0x80 or more would otherwise be
// shifted into the sign bit of an int.
std::uint32_t GetLE32(const Byte* p) {
  return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}

// One run of Compress or Decompress: the two streams, the mode's texts and the count written.
class TJob {
 public:
  TJob(TStream& in, TStream& out, bool streams, const std::string& inName, const std::string& outName)
      : In(in), Out(out), streams_(streams), inName_(inName), outName_(outName) {}

  TStream& In;
  TStream& Out;
  // Counts what has gone out through Write: header and coded bytes when compressing, decoded bytes
  // alone when decompressing. The final size check and the return values rest on it.
  std::int64_t Written = 0;

  [[noreturn]] void FailWrite() const {
    Fail(streams_ ? std::string("Compressor : Error writing to output stream !")
                  : "Compressor : Error writing to output file : " + outName_);
  }
  [[noreturn]] void FailRead() const {
    Fail(streams_ ? std::string("Compressor : Error reading from input stream !")
                  : "Compressor : Error reading from input file : " + inName_);
  }
  // A failed read while coding; `coder` is "Compressor/KH" or "LZH".
  [[noreturn]] void FailCodingRead(const char* coder) const {
    Fail((streams_ ? std::string("Compressor : Error reading from input stream !")
                   : "Compressor : Error reading from input file : " + inName_) +
         " (" + coder + ")");
  }
  [[noreturn]] void FailHeader() const {
    Fail(streams_ ? std::string("Compressor decompression : input stream contains no valid header !")
                  : inName_ + " : Compressor decompression : this file has no valid header !");
  }

  // A short write counts as a failure, and Written grows only after the whole buffer was accepted.
  // Zero or negative counts are ignored.
  void Write(const void* buffer, std::int32_t count) {
    if (count <= 0) return;
    if (Out.Write(buffer, count) != count) FailWrite();
    Written += count;
  }
  // For data that must be there, such as headers and coded blocks: input that ends early fails
  // here like a read error. A zero count does not touch the stream.
  void ReadExact(void* buffer, std::int32_t count) {
    if (count > 0 && In.Read(buffer, count) != count) FailRead();
  }

 private:
  bool streams_;
  // Held by reference, so the names given to the constructor must outlive the job.
  const std::string& inName_;
  const std::string& outName_;
};

// The LZHUF coder's view of a job.
class TLzhJobIo final : public TLzhufCoder::TIo {
 public:
  TLzhJobIo(TJob& job, bool coding) : job_(job), coding_(coding) {}
  // A negative result becomes an exception, worded by direction, while a short count is passed on
  // to the coder. The result is capped at the count asked for, so the coder is never told of more
  // bytes than it requested.
  std::int32_t ReadInput(Byte* buffer, std::int32_t count) override {
    const std::int32_t got = job_.In.Read(buffer, count);
    if (got < 0) {
      if (coding_) job_.FailCodingRead("LZH");
      job_.FailRead();
    }
    return got < count ? got : count;
  }
  void WriteOutput(const Byte* buffer, std::int32_t count) override { job_.Write(buffer, count); }

 private:
  TJob& job_;
  bool coding_;
};

// Codes everything from the input's current position on. The header first announces
// `expected` bytes; when the input delivers another count the size field is rewritten, so that the
// header always records what was actually read.
void CompressBody(TJob& job, bool useKH, std::int64_t expected, std::int64_t outStart, TLzrw1KhCoder& kh,
                  TIOBuffers& buf) {
  Byte header[TCompressor::kHeaderSize];
  PutLE32(header, useKH ? TCompressor::kSignatureKH : TCompressor::kSignatureLZH);
  PutLE32(header + 4, static_cast<std::uint32_t>(expected));
  job.Write(header, TCompressor::kHeaderSize);

  std::int64_t read = 0;
  if (useKH) {
    std::int32_t got = 0;
    // Each block goes out as a two-byte length, low byte first, then its coded bytes. A read of
    // less than a full block ends the loop but is still written as a block, even when it is empty:
    // 65536 input bytes give two full blocks and one from zero bytes. DecompressBody relies on
    // that short last block to know where to stop.
    do {
      got = job.In.Read(buf.In.get(), kBlock);
      if (got < 0) job.FailCodingRead("Compressor/KH");
      if (got > kBlock) got = kBlock;
      read += got;
      // Checked as the input is read, because the stream may deliver more than its announced size
      // and a larger total would not fit the header's size field.
      if (read > kMaxSize) Fail("Compressor compression : Failed to obtain the size of the input stream !");
      const std::int32_t length = kh.CompressBlock(buf.In.get(), got, buf.Out.get());
      const Byte prefix[2] = {static_cast<Byte>(length), static_cast<Byte>(length >> 8)};
      job.Write(prefix, 2);
      job.Write(buf.Out.get(), length);
    } while (got == kBlock);
  } else {
    TLzhJobIo io(job, true);
    auto coder = NewLzhCoder(buf.In.get(), buf.Out.get(), io);
    // Encode pulls its input and pushes its output through io, and returns the number of input
    // bytes it read.
    read = coder->Encode();
    if (read > kMaxSize) Fail("Compressor compression : Failed to obtain the size of the input stream !");
  }

  if (read != expected) {
    // With outStart 100 and 508 bytes written, the size field lies at 104 and the stream must
    // return to 608, so that whatever the caller writes next follows the body.
    const std::int64_t end = outStart + job.Written;
    PutLE32(header + 4, static_cast<std::uint32_t>(read));
    if (job.Out.Seek(outStart + 4, soBeginning) != outStart + 4) job.FailWrite();
    // Goes straight to Out instead of through job.Write, since these four bytes replace ones
    // already counted in Written.
    if (job.Out.Write(header + 4, 4) != 4) job.FailWrite();
    if (job.Out.Seek(end, soBeginning) != end) job.FailWrite();
  }
  // Compress narrows this count to 32 bits for its result.
  if (job.Written > kMaxSize) job.FailWrite();
}

// Restores one compressed stream from the input's current position.
void DecompressBody(TJob& job, TIOBuffers& buf) {
  Byte header[TCompressor::kHeaderSize];
  job.ReadExact(header, 4);
  // The signature alone selects the decoder; the Method setting plays no part in decompression.
  const std::uint32_t signature = GetLE32(header);
  const bool useKH = signature == TCompressor::kSignatureKH;
  if (!useKH && signature != TCompressor::kSignatureLZH) job.FailHeader();
  job.ReadExact(header + 4, 4);
  // A stored value of 2^31 or more turns negative here and is refused below.
  const auto size = static_cast<std::int32_t>(GetLE32(header + 4));
  const char* const sizeMessage = useKH ? kMsgKHSize : kMsgLZHSize;

  // Refuse a size that the rest of the input cannot possibly hold before doing any work for it.
  std::int64_t left = -1;
  // left stays -1 when the stream cannot tell its position or size; the plausibility test is then
  // skipped and only the checks made during decoding apply. With 20 bytes left, a KH body may
  // claim up to (20 / 9 + 1) * 32768 = 98304 bytes.
  const std::int64_t here = job.In.Seek(0, soCurrent);
  const std::int64_t total = here >= 0 ? job.In.Size() : -1;
  if (here >= 0 && total >= here) left = total - here;
  if (size < 0 || (left >= 0 && size > (useKH ? MaxKHOutput(left) : MaxLZHOutput(left)))) Fail(sizeMessage);

  if (useKH) {
    std::int32_t got = 0;
    // Mirrors the loop in CompressBody: a block that decodes to exactly 32768 bytes promises
    // another one, and any shorter block is the last.
    do {
      Byte prefix[2];
      job.ReadExact(prefix, 2);
      const std::int32_t length = prefix[0] | (prefix[1] << 8);
      // The prefix can announce up to 65535 bytes, more than the input buffer holds, so it has to
      // be checked before the read.
      if (length > TLzrw1KhCoder::kMaxBlockLength) Fail(sizeMessage);
      job.ReadExact(buf.In.get(), length);
      // Limits a block to what the header still allows: for a size of 40000 the first block gets
      // 32768 and the second 7232. After an exact multiple of 32768 the room is 0, which fits the
      // empty closing block.
      const std::int64_t room = std::min<std::int64_t>(kBlock, size - job.Written);
      got = TLzrw1KhCoder::DecompressBlock(buf.In.get(), length, buf.Out.get(),
                                           static_cast<std::int32_t>(room));
      if (got < 0) Fail(sizeMessage);
      job.Write(buf.Out.get(), got);
    } while (got == kBlock);
  } else if (size > 0) {
    TLzhJobIo io(job, false);
    auto coder = NewLzhCoder(buf.In.get(), buf.Out.get(), io);
    const TLzhufCoder::TDecodeResult result = coder->Decode(size);
    // The coder reads ahead by whole buffers; give back what lies past the body.
    const std::int64_t unused = coder->BytesFetched() - coder->BytesConsumed();
    if (unused > 0) {
      // If 500 bytes were fetched and 420 consumed, the input steps back 80, leaving it just
      // behind this body for data that follows. This happens before the result is examined, so a
      // failed decode is repositioned too.
      const std::int64_t after = job.In.Seek(0, soCurrent) - unused;
      if (job.In.Seek(-unused, soCurrent) != after) job.FailRead();
    }
    if (result != TLzhufCoder::ldOk) Fail(sizeMessage);
  }
  // Catches a KH body whose short block came before the announced size was reached.
  if (job.Written != size) Fail(sizeMessage);
}

// Returns -1 for any failure; the error_code overload reports a missing or unreadable file without
// throwing.
std::int64_t FileSize(const std::string& name) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(name, ec);
  if (ec || n > static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max())) return -1;
  return static_cast<std::int64_t>(n);
}

// Gives null in place of the stream error, so that each caller can raise its own message.
std::unique_ptr<TFileStream> OpenInputFile(const std::string& name) {
  try {
    return std::make_unique<TFileStream>(name, fmOpenRead);
  } catch (const EStreamError&) {
    return nullptr;
  }
}

// Runs `work` on a temporary file that replaces OutputFile only when all went well: a failure
// leaves no output behind (and an earlier file of that name untouched).
template <class Work>
void WriteOutputFile(const std::string& inName, const std::string& outName, Work&& work) {
  // Checked first, because the finished output would otherwise replace the very file being read.
  if (SameFile(inName, outName)) Fail("Compressor (de)compression : Failed to open output file : " + outName);
  bool started = false;
  bool finished = false;
  try {
    WriteFileAtomically(outName, [&](TStream& out) {
      started = true;
      work(out);
      finished = true;
    });
  } catch (...) {
    // The two flags tell where a failure arose: work never began, so the output could not be
    // opened; work had ended, so putting the file in place failed; otherwise the exception came
    // from work itself and passes through with its own text.
    if (!started) Fail("Compressor (de)compression : Failed to open output file : " + outName);
    if (finished) Fail("Compressor : Error writing to output file : " + outName);
    throw;
  }
}

}  // namespace

// The KH coder is made once and reused by Compress and Advise; decompression calls only its static
// function.
TCompressor::TCompressor() {
  try {
    kh_ = std::make_unique<TLzrw1KhCoder>();
  } catch (const std::bad_alloc&) {
    throw ECompressorKHCompressor("CompressorKH : no memory for HASH table");
  }
}

// Defined in this file, where TLzrw1KhCoder is a complete type, as unique_ptr needs in order to
// delete it.
TCompressor::~TCompressor() = default;

// Method 1 selects LZRW1/KH, 2 lets Advise decide, and any other value means LZHUF. The result is
// the number of bytes written, header included.
std::int32_t TCompressor::Compress() {
  bool useKH = Method == 1;
  if (Method == 2) useKH = Advise();
  TIOBuffers buf;
  if (!buf.Get()) Fail(kMsgBuffers);

  if (UseStreams) {
    if (InputStream == nullptr) Fail(kMsgInitInput);
    const std::int64_t size = InputStream->Size();
    if (size < 0) Fail("Compressor compression : Failed to obtain the size of the input stream !");
    const std::int64_t inPos = InputStream->Seek(0, soCurrent);
    if (inPos < 0) Fail(kMsgInitInput);
    // The output position is kept because the header may have to be rewritten there; -1 covers
    // both a missing stream and one that cannot report its position.
    const std::int64_t outPos = OutputStream != nullptr ? OutputStream->Seek(0, soCurrent) : -1;
    if (outPos < 0) Fail(kMsgInitOutput);
    // Coding starts at the current position, so a stream of 1000 bytes standing at 200 announces
    // 800. A position past the end announces 0.
    const std::int64_t expected = size > inPos ? size - inPos : 0;
    if (expected > kMaxSize) Fail("Compressor compression : Failed to obtain the size of the input stream !");
    TJob job(*InputStream, *OutputStream, true, InputFile, OutputFile);
    CompressBody(job, useKH, expected, outPos, *kh_, buf);
    return static_cast<std::int32_t>(job.Written);
  }

  const std::int64_t size = FileSize(InputFile);
  if (size < 0 || size > kMaxSize)
    Fail("Compressor compression : Failed to obtain the size of : " + InputFile);
  auto in = OpenInputFile(InputFile);
  if (!in) Fail("Compressor (de)compression : Failed to open input file : " + InputFile);
  std::int64_t written = 0;
  WriteOutputFile(InputFile, OutputFile, [&](TStream& out) {
    TJob job(*in, out, false, InputFile, OutputFile);
    // The output file starts empty, hence an outStart of 0. If the input file changes length after
    // it was measured, CompressBody corrects the header.
    CompressBody(job, useKH, size, 0, *kh_, buf);
    written = job.Written;
  });
  return static_cast<std::int32_t>(written);
}

// Returns the number of decoded bytes, which DecompressBody has matched against the header's size.
// Streams are read and written from their current positions.
std::int32_t TCompressor::Decompress() {
  TIOBuffers buf;
  if (!buf.Get()) Fail(kMsgBuffers);

  if (UseStreams) {
    if (InputStream == nullptr || InputStream->Seek(0, soCurrent) < 0) Fail(kMsgInitInput);
    if (OutputStream == nullptr || OutputStream->Seek(0, soCurrent) < 0) Fail(kMsgInitOutput);
    TJob job(*InputStream, *OutputStream, true, InputFile, OutputFile);
    DecompressBody(job, buf);
    return static_cast<std::int32_t>(job.Written);
  }

  auto in = OpenInputFile(InputFile);
  if (!in) Fail("Compressor (de)compression : Failed to open input file : " + InputFile);
  std::int64_t written = 0;
  WriteOutputFile(InputFile, OutputFile, [&](TStream& out) {
    TJob job(*in, out, false, InputFile, OutputFile);
    DecompressBody(job, buf);
    written = job.Written;
  });
  return static_cast<std::int32_t>(written);
}

// Test-compresses two blocks of the input with the KH coder and returns true when they shrink
// enough to choose KH, false for LZHUF.
bool TCompressor::Advise() {
  const bool streams = UseStreams;
  std::int64_t remembered = -1;
  if (streams) {
    if (InputStream == nullptr) Fail("Compressor edvise : can not initialize the input stream!");
    remembered = InputStream->Seek(0, soCurrent);
  }
  // Puts a stream input back where it was, also when a sample fails.
  struct TRestore {
    TStream* s;
    std::int64_t pos;
    ~TRestore() {
      // Runs on every way out, exceptions included. A null s means the input is a file, which has
      // no caller's position to restore.
      if (s != nullptr && pos >= 0) s->Seek(pos, soBeginning);
    }
  } restore{streams ? InputStream : nullptr, remembered};

  TIOBuffers buf;
  if (!buf.Get()) Fail("Compressor advise : Error getting I/O buffers");

  std::unique_ptr<TFileStream> file;
  TStream* in = InputStream;
  std::int64_t size = 0;
  if (streams) {
    size = InputStream->Size();
    if (size < 0) Fail("Compressor advise : can not get size of inputstream !");
    if (remembered < 0 || InputStream->Seek(0, soBeginning) != 0)
      Fail("Compressor edvise : can not initialize the input stream!");
  } else {
    size = FileSize(InputFile);
    if (size < 0) Fail("Compressor advise : can not get the size of : " + InputFile);
    file = OpenInputFile(InputFile);
    if (!file) Fail("Compressor advise : can open input file : " + InputFile);
    in = file.get();
  }

  // Input below the minimum is not sampled. Method itself is set to 0 here, so a setting of 2 does
  // not survive and later calls go directly to LZHUF.
  if (size < kAdviseMinimum) {
    Method = 0;
    return false;
  }
  const std::string readError = streams ? std::string("Compressor advise : input stream read error !")
                                        : "Compressor advise : read error on input file : " + InputFile;
  std::int64_t samples = 0;
  std::int64_t coded = 0;
  for (int k = 1; k <= 2; ++k) {
    // Samples start one third and two thirds into the input, rounded down to a block boundary: for
    // 300000 bytes, 100000 becomes 98304 and 200000 becomes 196608.
    const std::int64_t at = k * size / 3 / kBlock * kBlock;
    if (in->Seek(at, soBeginning) != at) Fail(readError);
    std::int32_t n = in->Read(buf.In.get(), kBlock);
    if (n < 0) Fail(readError);
    if (n > kBlock) n = kBlock;
    samples += n;
    coded += kh_->CompressBlock(buf.In.get(), n, buf.Out.get());
  }
  // AdviseRatio is a percentage: at 50, two full samples (65536 bytes) must code to fewer than
  // 32768 bytes for KH to be chosen. If nothing was read, 0 < 0 is false and LZHUF is the answer.
  return coded < samples * AdviseRatio / 100;
}

}  // namespace kiv
