// One style of the style table (colours, font style bits, default-colour and hyperlink flags)
// and the named styles end users may edit. The font handle is a view of a font that the settings
// object owning the entry made; copying an entry copies the view, never the font.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/types.hpp"

namespace kiv {

struct TFormatEntry {
  TFontStyles Style = 0;  // bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out
  TColor Foreground = clBlack;
  TColor Background = clWhite;
  bool DefaultForeground = false;  // show the default style's foreground instead
  bool DefaultBackground = false;  // show the default style's background instead
  bool ActiveSite = false;         // text of this style is a hyperlink
  std::int32_t InUse = 0;          // non-zero: defined; only defined entries get a font and are stored
  // Made by the settings object's MakeResources, owned by it and valid until its next
  // FreeResources. Never stored. The settings object ignores this field when an entry is written
  // into it, so a handle can neither move to another object nor be overwritten and lost.
  const TPlatformFont* FontHandle = nullptr;

  friend bool operator==(const TFormatEntry&, const TFormatEntry&) = default;
};

inline constexpr TFormatEntry fmt_DEFAULT{};
inline constexpr TFormatEntry fmt_DEFAULT_ON{0, clBlack, clWhite, false, false, false, 1, nullptr};
inline constexpr TFormatEntry def_Format = fmt_DEFAULT_ON;

// A style that end users may edit by name.
struct TEditableEntry {
  static constexpr std::size_t kMaxNameLength = 25;
  std::string Name;     // at most kMaxNameLength characters; empty ends the list
  Byte StyleIndex = 0;  // the format entry edited under this name

  friend bool operator==(const TEditableEntry&, const TEditableEntry&) = default;
};

}  // namespace kiv

#pragma GCC visibility pop
