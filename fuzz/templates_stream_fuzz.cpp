// Arbitrary bytes loaded as stored code templates and as a stored auto-replace list (the first
// byte chooses which): a failed load changes nothing, a successful one reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"

namespace {

template <class T>
std::string Save(const T& list) {
  kiv::TMemoryStream ms;
  list.SaveToStream(ms);
  return ms.AsString();
}

template <class T>
void Check(const std::uint8_t* data, std::size_t size) {
  T list;
  const std::string before = Save(list);
  kiv::TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    list.LoadFromStream(in);
  } catch (const kiv::Exception&) {
    if (Save(list) != before) std::abort();
    return;
  }
  const std::string once = Save(list);
  T again;
  kiv::TCustomMemoryStream in2(once.data(), static_cast<std::int64_t>(once.size()));
  again.LoadFromStream(in2);
  if (Save(again) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    Check<kiv::TAutoReplace>(data + 1, size - 1);
  else
    Check<kiv::TCodeTemplates>(data + 1, size - 1);
  return 0;
}
