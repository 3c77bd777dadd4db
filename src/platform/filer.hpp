// Component streaming without a component library: a stored component names its raw-data
// properties to a filer, each with the procedures that read and write its bytes. A writer collects
// the values of the properties that have data; a reader hands each stored value to its property.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/stream.hpp"

namespace kiv {

class TFiler {
 public:
  using TStreamProc = std::function<void(TStream&)>;
  virtual ~TFiler() = default;

  // `hasData` false: the property is not stored (a writer skips it).
  virtual void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;
};

// A property's name and its stored bytes.
using TBinaryPropertyValues = std::vector<std::pair<std::string, std::string>>;

// Calls the writer of every property that has data and keeps its bytes, in definition order.
class TBinaryPropertyWriter : public TFiler {
 public:
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  TBinaryPropertyValues Values;
};

// Calls the reader of every defined property that has a stored value, over exactly those bytes;
// a property without a stored value is left alone.
class TBinaryPropertyReader : public TFiler {
 public:
  explicit TBinaryPropertyReader(TBinaryPropertyValues values) : Values(std::move(values)) {}
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  TBinaryPropertyValues Values;
};

}  // namespace kiv

#pragma GCC visibility pop
