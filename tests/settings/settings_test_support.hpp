// Test helpers for the settings object: a registered party that counts its repaints and can hand
// out a font factory, and the pieces of hand-built stored forms.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/font_factory.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv::settings_test {

class TTestSite : public TSettingsSite {
 public:
  explicit TTestSite(TFontFactory* factory = nullptr) : factory_(factory) {}
  void SiteInvalidate() override {
    ++invalidations;
    if (onInvalidate) onInvalidate();
    if (raise) throw std::runtime_error("site failed");
  }
  TFontFactory* SiteFontFactory() override { return factory_; }

  int invalidations = 0;
  bool raise = false;
  std::function<void()> onInvalidate;

 private:
  TFontFactory* factory_;
};

inline std::string Le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}
inline std::string B(int v) { return std::string(1, static_cast<char>(v)); }
// A stream string: 32-bit length, then the characters.
inline std::string Str(const std::string& s) { return Le32(static_cast<std::int32_t>(s.size())) + s; }

template <class T>
std::string Saved(const T& object) {
  TMemoryStream ms;
  object.SaveToStream(ms);
  return ms.AsString();
}

inline void LoadBytes(TKiv_Base& object, const std::string& bytes) {
  TCustomMemoryStream ms(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  object.LoadFromStream(ms);
}

}  // namespace kiv::settings_test
