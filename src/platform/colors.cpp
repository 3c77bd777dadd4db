// The fixed system colour table (a classic light scheme).
#include "platform/colors.hpp"

namespace kiv {

TColor ColorToRGB(TColor c) {
  static constexpr TColor kSystem[] = {
      RGB(200, 200, 200),  // scroll bar
      RGB(0, 128, 128),    // background
      RGB(0, 0, 128),      // active caption
      RGB(128, 128, 128),  // inactive caption
      RGB(192, 192, 192),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(192, 192, 192),  // active border
      RGB(192, 192, 192),  // inactive border
      RGB(128, 128, 128),  // app work space
      RGB(0, 0, 128),      // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(192, 192, 192),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // grey text
      RGB(0, 0, 0),        // button text
      RGB(192, 192, 192),  // inactive caption text
      RGB(255, 255, 255),  // button highlight
      RGB(64, 64, 64),     // 3D dark shadow
      RGB(223, 223, 223),  // 3D light
      RGB(0, 0, 0),        // info text
      RGB(255, 255, 225),  // info background
  };
  if (c == clNone) return clBlack;
  if (c == clDefault) return clWhite;
  if (c < 0) {
    const int index = c & 0xFF;
    if (index < static_cast<int>(sizeof(kSystem) / sizeof(kSystem[0]))) return kSystem[index];
    return clBlack;
  }
  return c & 0xFFFFFF;
}

}  // namespace kiv
