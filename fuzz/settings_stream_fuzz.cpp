// Arbitrary bytes loaded as a stored settings object: either a clear error with the object
// unchanged, or an object whose stream form reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"

namespace {

std::string Save(const kiv::TKiv_Settings& s) {
  kiv::TMemoryStream ms;
  s.SaveToStream(ms);
  return ms.AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  TKiv_Settings s;
  const std::string before = Save(s);
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    s.LoadFromStream(in);
  } catch (const Exception&) {
    if (Save(s) != before) std::abort();  // a failed load changes nothing
    return 0;
  }
  const std::string once = Save(s);
  TKiv_Settings again;
  TCustomMemoryStream in2(once.data(), static_cast<std::int64_t>(once.size()));
  again.LoadFromStream(in2);
  if (Save(again) != once) std::abort();
  return 0;
}
