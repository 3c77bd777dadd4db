// The gutter pictures. Shapes are computed (octagons, the arrow) or drawn from small character
// pictures (the digits, the wrap glyph), so that no resource file is needed.
#include "render/gutter_glyphs.hpp"

#include <cstdlib>

#include "platform/colors.hpp"

namespace kiv {
namespace {

// Digits 3 x 5, drawn at twice the size inside the bookmark tag.
constexpr const char* kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// One string per pixel row, kGlyphWidth characters each. MakeWrapGlyph passes '#' as the only key,
// so a second ink needs its own key and colour there.
constexpr const char* kWrap[kGlyphHeight] = {
    "...............",  //
    "...............",  //
    ".##########....",  //
    ".###########...",  //
    "..........###..",  //
    "...........##..",  //
    "...........##..",  //
    "...........##..",  //
    "....#......##..",  //
    "...##.....###..",  //
    "..###########..",  //
    ".###########...",  //
    "..###..........",  //
    "...##..........",  //
    "....#..........",  //
    "...............",  //
};

TColor Face() { return ColorToRGB(clBtnFace); }

// The index picks both the image and the digit, so it must stay within 0 to 9, the rows of
// kDigits.
void DrawBookmark(TImageList& list, int index) {
  const TColor border = RGB(0, 0, 128);
  const TColor paper = RGB(255, 255, 160);
  // The tag leaves columns 0 and 14 and rows 0 and 15 in the background colour.
  for (int y = 1; y <= 14; ++y)
    for (int x = 1; x <= 13; ++x) {
      const bool edge = x == 1 || x == 13 || y == 1 || y == 14;
      list.SetPixel(index, x, y, edge ? border : paper);
    }
  // Each '#' becomes a 2 x 2 block, painted after the paper so that it stays on top. The digit
  // spans x 4 to 9 and y 3 to 12, inside the border.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      if (kDigits[index][r][c] == '#')
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) list.SetPixel(index, 4 + 2 * c + dx, 3 + 2 * r + dy, RGB(0, 0, 0));
}

// An octagon of radius 6 around (7, 7) with a white bar, optionally crossed out.
void DrawStop(TImageList& list, int index, TColor fill, bool crossed) {
  for (int y = 1; y <= 13; ++y)
    for (int x = 1; x <= 13; ++x) {
      const int dx = std::abs(x - 7);
      const int dy = std::abs(y - 7);
      // Cuts the square's corners: (1, 1) gives 6 + 6 = 12 and is skipped, while (1, 4) gives 6 +
      // 3 = 9 and belongs to the edge.
      if (dx + dy > 9) continue;
      const bool edge = dx == 6 || dy == 6 || dx + dy == 9;
      list.SetPixel(index, x, y, edge ? RGB(64, 0, 0) : fill);
    }
  for (int x = 4; x <= 10; ++x)
    for (int y = 6; y <= 8; ++y) list.SetPixel(index, x, y, RGB(255, 255, 255));
  // One diagonal from top left to bottom right, two pixels thick, drawn last so that it crosses
  // the bar. At k = 13 the lower pixel is held at row 13 instead of falling to 14.
  if (crossed)
    for (int k = 1; k <= 13; ++k) {
      list.SetPixel(index, k, k, RGB(0, 0, 0));
      list.SetPixel(index, k, k + 1 > 13 ? 13 : k + 1, RGB(0, 0, 0));
    }
}

void DrawArrow(TImageList& list, int index) {
  const TColor ink = RGB(0, 0, 0);
  for (int y = 6; y <= 9; ++y)
    for (int x = 2; x <= 7; ++x) list.SetPixel(index, x, y, ink);
  // The head: a triangle from x = 8 to 13.
  for (int x = 8; x <= 13; ++x) {
    // The head narrows by one row on each side per column: rows 2 to 13 at x = 8, rows 7 and 8 at
    // x = 13. Like the shaft, it is centred between rows 7 and 8.
    const int half = 13 - x;
    for (int y = 7 - half; y <= 8 + half; ++y) list.SetPixel(index, x, y, ink);
  }
}

}  // namespace

std::unique_ptr<TImageList> MakeGutterGlyphs(const char* name) {
  // The ten digits and the four named images fill all kGutterGlyphCount places; another image
  // needs a larger count as well as its own index.
  auto list = std::make_unique<TImageList>(name, kGlyphWidth, kGlyphHeight, kGutterGlyphCount, Face());
  for (int i = 0; i < 10; ++i) DrawBookmark(*list, i);
  DrawStop(*list, kGlyphRedStop, RGB(220, 0, 0), false);
  DrawStop(*list, kGlyphGreyStop, RGB(128, 128, 128), false);
  DrawArrow(*list, kGlyphArrow);
  DrawStop(*list, kGlyphCrossedStop, RGB(160, 160, 160), true);
  return list;
}

std::unique_ptr<TImageList> MakeWrapGlyph() {
  auto list = std::make_unique<TImageList>("wrap glyph", kGlyphWidth, kGlyphHeight, 1, Face());
  const char keys[] = "#";
  const TColor colors[] = {RGB(0, 0, 128)};
  list->SetImage(0, kWrap, kGlyphHeight, keys, colors);
  return list;
}

}  // namespace kiv
