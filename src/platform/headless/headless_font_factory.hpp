// Deterministic fonts for tests and headless hosts. Metrics follow from the pixel size alone:
// em = |height| (10 points at 96 dpi is 13), height = em + (em + 3) / 4, descent = (em + 4) / 5,
// external leading = em / 16. Monospaced faces give every character the cell (3 em + 2) / 5;
// other faces give narrow, wide, capital and plain characters their own widths, so that "i" and
// "W" differ. Bold widens each character of a proportional face by one pixel (monospaced bold
// keeps its cells); italic adds an overhang of max(1, em / 6).
// UTF-8 text is measured by code points: in a monospaced face an East Asian wide character
// takes two cells and every other character one; in other faces a wide character is em wide and
// any other character beyond ASCII as wide as a plain letter.
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <string>
#include <vector>

#include "platform/font_factory.hpp"

namespace kiv {

class THeadlessFont : public TPlatformFont {
 public:
  explicit THeadlessFont(const TFontDesc& desc);

 protected:
  std::int32_t MeasureCodePoint(char32_t c) const override;

 private:
  struct Tables;
  THeadlessFont(const TFontDesc& desc, const Tables& tables);
  std::int32_t em_ = 1;
};

class THeadlessFontFactory : public TFontFactory {
 public:
  std::unique_ptr<TPlatformFont> CreateFont(const TFontDesc& desc) override;
  // The faces of a fixed list, sorted by name; for the Symbol set only "Symbol".
  std::vector<std::string> FontFaces(Byte charSet) override;
  // "Arial" 8 points.
  TFontDesc DefaultVariablePitchFont() override;
  std::int32_t ScreenPixelsPerInch() override { return screenPixelsPerInch_; }
  void SetScreenPixelsPerInch(std::int32_t ppi) { screenPixelsPerInch_ = ppi; }

  // True for the monospaced faces of the fixed list (compared without regard to case).
  static bool IsMonospacedFace(const std::string& name);
  // Number of fonts made so far (resource accounting in tests).
  int FontsMade() const { return fontsMade_; }

 private:
  int fontsMade_ = 0;
  std::int32_t screenPixelsPerInch_ = kScreenPixelsPerInch;
};

}  // namespace kiv

#pragma GCC visibility pop
