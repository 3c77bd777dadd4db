// The font service a host gives the editor: makes fonts from descriptions and lists the faces
// of a character set (for the options dialog). Fonts are device-independent once the
// description carries the reference device's resolution, so one made font serves any canvas.
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <string>
#include <vector>

#include "platform/font.hpp"

namespace kiv {

class TFontFactory {
 public:
  virtual ~TFontFactory() = default;

  // Never fails: an unknown face falls back to the backend's substitute, as the desktop does.
  virtual std::unique_ptr<TPlatformFont> CreateFont(const TFontDesc& desc) = 0;
  // The face names installed for a character set, in the backend's order (may repeat).
  virtual std::vector<std::string> FontFaces(Byte charSet) = 0;
  // The platform's default variable-pitch face (used for the show-all-characters marks).
  virtual TFontDesc DefaultVariablePitchFont() = 0;
  // Vertical resolution of the screen, the reference device of fonts made outside printing.
  virtual std::int32_t ScreenPixelsPerInch() = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
