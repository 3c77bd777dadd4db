// The headless font model.
#include "platform/headless/headless_font_factory.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Derives a font from its description alone: EmOf turns size and resolution into a pixel em,
// AdvancesFor gives a width to every byte, and MetricsFor reads the average and maximum widths
// from that table. The constructors build these tables first and hand them to the TPlatformFont
// base. This list of faces decides which width rule applies, and FontFaces joins it with the
// proportional list.
constexpr const char* kMonospaced[] = {"Courier New",    "Courier",  "Consolas",
                                       "Lucida Console", "Fixedsys", "Terminal"};
constexpr const char* kProportional[] = {"Arial", "MS Sans Serif", "Tahoma", "Times New Roman", "Verdana"};

// strchr also finds the terminating zero, so the test against 0 keeps the zero byte from counting
// as narrow.
bool IsNarrow(Byte c) { return std::strchr("ijlI!|.,:;'`", c) != nullptr && c != 0; }
bool IsWide(Byte c) { return std::strchr("WMmw@%", c) != nullptr && c != 0; }

std::int32_t EmOf(const TFontDesc& desc) {
  const std::int32_t ppi = desc.PixelsPerInch > 0 ? desc.PixelsPerInch : kScreenPixelsPerInch;
  std::int32_t em = FontHeightFromSize(desc.Size, ppi);
  if (em < 0) em = -em;
  // A zero height means "the default size", as the desktop reads it.
  if (em == 0) em = -FontHeightFromSize(10, ppi);
  // The floor of 1 keeps tiny sizes from giving an em of zero.
  return std::max<std::int32_t>(em, 1);
}

TTextMetrics MetricsFor(const TFontDesc& desc, std::int32_t em,
                        const std::array<std::int32_t, 256>& advances) {
  TTextMetrics m;
  // For an em of 13 the leading is 4, the height 17, the descent 3 and the ascent 14, so ascent
  // and descent add up to the height.
  m.InternalLeading = (em + 3) / 4;
  m.Height = em + m.InternalLeading;
  m.Descent = (em + 4) / 5;
  m.Ascent = m.Height - m.Descent;
  m.ExternalLeading = em / 16;
  m.AveCharWidth = advances['x'];
  m.MaxCharWidth = *std::max_element(advances.begin(), advances.end());
  m.Overhang = desc.Italic() ? std::max<std::int32_t>(1, em / 6) : 0;
  return m;
}

std::array<std::int32_t, 256> AdvancesFor(const TFontDesc& desc, std::int32_t em) {
  std::array<std::int32_t, 256> a{};
  if (THeadlessFontFactory::IsMonospacedFace(desc.Name)) {
    // An em of 13 gives (39 + 2) / 5 = 8 pixels per cell.
    a.fill(std::max<std::int32_t>(1, (em * 3 + 2) / 5));
    return a;
  }
  const std::int32_t bold = desc.Bold() ? 1 : 0;
  for (int i = 0; i < 256; ++i) {
    const Byte c = static_cast<Byte>(i);
    std::int32_t w;
    if (IsNarrow(c))
      w = (em * 3 + 5) / 10;
    else if (IsWide(c))
      w = (em * 9 + 5) / 10;
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      w = (em * 13 + 10) / 20;
    else
      w = (em + 1) / 2;
    a[c] = std::max<std::int32_t>(1, w) + bold;
  }
  return a;
}

}  // namespace

struct THeadlessFont::Tables {
  explicit Tables(const TFontDesc& desc)
      : Advances(AdvancesFor(desc, EmOf(desc))), Metrics(MetricsFor(desc, EmOf(desc), Advances)) {}
  // Must stay declared before Metrics: members are initialised in declaration order, and
  // MetricsFor reads this table.
  std::array<std::int32_t, 256> Advances;
  TTextMetrics Metrics;
};

// The base needs the finished tables, so they are built as an argument before the private
// constructor starts.
THeadlessFont::THeadlessFont(const TFontDesc& desc) : THeadlessFont(desc, Tables(desc)) {}

THeadlessFont::THeadlessFont(const TFontDesc& desc, const Tables& tables)
    : TPlatformFont(desc, tables.Metrics, tables.Advances), em_(EmOf(desc)) {}

std::int32_t THeadlessFont::MeasureCodePoint(char32_t c) const {
  const bool wide = CharCells(c) == 2;
  if (THeadlessFontFactory::IsMonospacedFace(Desc().Name)) return CharWidth('x') * (wide ? 2 : 1);
  if (wide) return em_ + (Desc().Bold() ? 1 : 0);
  return CharWidth('a');
}

bool THeadlessFontFactory::IsMonospacedFace(const std::string& name) {
  return std::any_of(std::begin(kMonospaced), std::end(kMonospaced),
                     [&](const char* f) { return SameText(name, f); });
}

std::unique_ptr<TPlatformFont> THeadlessFontFactory::CreateFont(const TFontDesc& desc) {
  ++fontsMade_;
  return std::make_unique<THeadlessFont>(desc);
}

std::vector<std::string> THeadlessFontFactory::FontFaces(Byte charSet) {
  if (charSet == SYMBOL_CHARSET) return {"Symbol"};
  std::vector<std::string> faces(std::begin(kMonospaced), std::end(kMonospaced));
  faces.insert(faces.end(), std::begin(kProportional), std::end(kProportional));
  std::sort(faces.begin(), faces.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return faces;
}

TFontDesc THeadlessFontFactory::DefaultVariablePitchFont() {
  TFontDesc d;
  d.Name = "Arial";
  d.Size = 8;
  return d;
}

}  // namespace kiv
