// Checking forms of the byte stream.
#include "platform/stream.hpp"

#include <algorithm>
#include <vector>

#include "platform/exceptions.hpp"

namespace kiv {

// Builds the checking and whole-stream operations on the virtual Read, Write and Seek, turning
// short transfers into exceptions.
void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

std::int64_t TStream::GetSize() {
  // Measuring moves the stream to its end, so the old position is saved first and restored
  // afterwards.
  const std::int64_t pos = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int32_t count) {
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int32_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::int64_t total = count;
  // The extra byte keeps the buffer non-empty when the source is empty. Copying 100000 bytes takes
  // a chunk of 65537 and then one of 34463.
  std::vector<char> buf(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)) + 1);
  while (count > 0) {
    const auto n =
        static_cast<std::int32_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(buf.size())));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

}  // namespace kiv
