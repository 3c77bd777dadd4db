// The editor's own gutter pictures, drawn in code: the glyph strip (bookmarks 0 to 9, a red and
// a grey stop sign, a black arrow, a crossed-out grey stop sign) and the wrap glyph, each image
// 15 x 16 pixels on the button-face colour, which is their transparent colour.
#pragma once
#pragma GCC visibility push(default)

#include <memory>

#include "platform/image_list.hpp"

namespace kiv {

constexpr std::int32_t kGlyphWidth = 15;
constexpr std::int32_t kGlyphHeight = 16;
constexpr std::int32_t kGutterGlyphCount = 14;
// Images of the strip after the ten bookmark digits.
constexpr std::int32_t kGlyphRedStop = 10;
constexpr std::int32_t kGlyphGreyStop = 11;
constexpr std::int32_t kGlyphArrow = 12;
constexpr std::int32_t kGlyphCrossedStop = 13;

// The 14-image strip, named "gutter glyphs" (or `name`).
std::unique_ptr<TImageList> MakeGutterGlyphs(const char* name = "gutter glyphs");
// One image: lines with an arrow turning back, named "wrap glyph".
std::unique_ptr<TImageList> MakeWrapGlyph();

}  // namespace kiv

#pragma GCC visibility pop
