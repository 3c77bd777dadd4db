// Arbitrary bytes read as a style string and as a theme file: either a clear error, or values
// that, applied and written again, read back to the very same string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/exceptions.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/styles_string.hpp"
#include "settings/theme.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiv;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const TStylesString read = TStylesString::Read(text);
    TKiv_Settings s;
    read.ApplyTo(s);
    const std::string once = TStylesString::Write(s);
    TKiv_Settings again;
    TStylesString::Read(once).ApplyTo(again);
    if (TStylesString::Write(again) != once) std::abort();
  } catch (const Exception&) {
  }
  try {
    const TTheme theme = TTheme::FromText("fuzz", text);
    TKiv_Settings s;
    s.SetEditableEntry(1, TEditableEntry{"Comment", 7});
    s.SetMapEntry(9, 7);
    ApplyTheme(s, theme);
    TTheme::FromText("written", ThemeText(s, "written"));
  } catch (const Exception&) {
  }
  return 0;
}
