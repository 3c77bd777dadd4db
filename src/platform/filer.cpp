// The two filers of raw-data properties: collecting values and handing them back.
#include "platform/filer.hpp"

#include "platform/memory_stream.hpp"

namespace kiv {

// The writer runs a property's write procedure on a fresh memory stream and appends the resulting
// bytes to Values; the reader searches its Values by name and runs the read procedure over the
// stored bytes.
void TBinaryPropertyWriter::DefineBinaryProperty(const std::string& name, const TStreamProc&,
                                                 const TStreamProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  TMemoryStream bytes;
  writeData(bytes);
  Values.emplace_back(name, bytes.AsString());
}

void TBinaryPropertyReader::DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                                                 const TStreamProc&, bool) {
  if (!readData) return;
  for (const auto& [n, bytes] : Values) {
    if (n != name) continue;
    TCustomMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    readData(stream);
    // Stopping here means the first entry wins if a name is stored twice.
    return;
  }
}

}  // namespace kiv
