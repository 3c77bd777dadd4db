// Arbitrary bytes loaded as a stored key map: either a clear error with the map unchanged, or a
// map whose stream form reads back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "settings/keyboard_action_controller.hpp"

namespace {

std::string Save(const kiv::TKeyboardActionContoller& k) {
  kiv::TMemoryStream ms;
  k.SaveToStream(ms);
  return ms.AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  TKeyboardActionContoller k;
  k.Assign(defKeyController());
  const std::string before = Save(k);
  TCustomMemoryStream in(data, static_cast<std::int64_t>(size));
  try {
    k.LoadFromStream(in);
  } catch (const Exception&) {
    if (Save(k) != before) std::abort();  // a failed load changes nothing
    return 0;
  }
  const std::string once = Save(k);
  TKeyboardActionContoller again;
  TCustomMemoryStream in2(once.data(), static_cast<std::int64_t>(once.size()));
  again.LoadFromStream(in2);
  if (Save(again) != once) std::abort();
  return 0;
}
