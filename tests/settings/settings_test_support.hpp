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

// The font factory is borrowed: the site keeps the pointer and does not delete it. With no
// argument it is null, and SiteFontFactory then returns null.
class TTestSite : public TSettingsSite {
 public:
  explicit TTestSite(TFontFactory* factory = nullptr) : factory_(factory) {}
  void SiteInvalidate() override {
    // Counting comes first, so a repaint request that goes on to throw still shows in the count.
    // The callback also runs before the throw, so a test can use both in one call.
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
  // The unsigned copy makes the shifts work on the plain bit pattern, so negative values are
  // stored in two's complement. The low byte goes first: 300 is 0x12C and becomes 2C 01 00 00, and
  // -1 becomes four FF bytes.
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
          static_cast<char>(u >> 24)};
}
// The count-and-character constructor keeps a zero byte, so B(0) is a string of length one and not
// an empty one.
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
  // The length is passed along with the pointer because stored forms contain zero bytes, which
  // must not end the data.
  TCustomMemoryStream ms(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  object.LoadFromStream(ms);
}

// Gives every stored value of the object a value other than its default.
inline void ChangeEverything(TKiv_Settings& s) {
  s.SampleText = "sample";
  s.LanguageName = "Pascal";
  s.WrapOverrideMarks = "#";
  s.FontCharSet = 0;
  s.OptionFlags = 0x1;
  s.SetDefTabStop(8);
  s.Margin = 5;
  s.RightMargin = 100;
  s.WrapAtColumn = 60;
  s.Gutter = 40;
  s.IndentStep = 3;
  s.MarginColor = clRed;
  s.GutterColor = clGreen;
  s.SelTextColor = clBlue;
  s.SelTextBack = clYellow;
  s.SetTabStop(0, 4);
  s.SetTabStop(1, 9);
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Style = fbBold | fbItalic;
  e.Foreground = clNavy;
  e.Background = clSilver;
  e.DefaultBackground = true;
  e.ActiveSite = true;
  s.SetFormatEntry(7, e);
  // The same entry is reused, so entry 0 gets all that entry 7 got, plus DefaultForeground and an
  // InUse of 3.
  e.DefaultForeground = true;
  e.InUse = 3;
  s.SetFormatEntry(0, e);
  s.SetMapEntry(12, 7);
  s.SetMapEntry(255, 1);
  s.SetEditableEntry(1, TEditableEntry{"Comment", 7});
  s.SetEditableEntry(2, TEditableEntry{"Keyword", 3});
  s.FontName = "Consolas";
  s.FontSize = 12;
  s.MarginColorDefault = s.SelTextColorDefault = s.SelTextBackDefault = s.GutterColorDefault = true;
  TStringList words;
  words.AddObject("begin", TokenValueObject(5));
  s.DefineKeywordTable(TByteSet{1, 2}, "[ ;]", words, true);
  s.KeyController().Clear();
  s.AutoReplace().AddEntry("teh", "the");
  s.Templates().Define("fori", "for loop", "for i := 0 to | do");
}

}  // namespace kiv::settings_test
