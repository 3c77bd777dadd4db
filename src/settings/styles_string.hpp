// The style string: the one-line text form of a settings object's look (option word, margins,
// gutter, fonts, tab stops and the style list) that highlighters store in the registry and
// applications keep in their own files. Reading is kept apart from applying: a string is read
// whole into a TStylesString first, so that a malformed one raises before anything changes.
//
// Current form (written, versions 5..9 read alike): "Tovrin6:" then items KEY#LENGTH#VALUE
// ("OPT#8#67099632GWD#2#34..."), then "#END#". The style list, the value of "EFF":
// "COUNT,INDEX,FG,BG,LETTERS;..." with the letters X, Y (default background, foreground) and
// B, I, U. Older forms (versions 1..4, read only): fields in a fixed order after "Tovrin1:".
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/types.hpp"
#include "text/tab_columns.hpp"

namespace kiv {

class TKiv_Settings;

// One entry of a style list: what the list carries of a format entry. Applying it marks the
// entry in use and keeps its hyperlink flag; strike-out is not carried and is cleared.
struct TStyleListEntry {
  TColor Foreground = clBlack;
  TColor Background = clWhite;
  TFontStyles Style = 0;  // bold, italic, underline
  bool DefaultForeground = false;
  bool DefaultBackground = false;
  friend bool operator==(const TStyleListEntry&, const TStyleListEntry&) = default;
};

class TStylesString {
 public:
  static constexpr const char* kPrefix = "Tovrin";
  static constexpr int kWrittenVersion = 6;
  static constexpr int kEntryCount = 256;
  // A style list never counts more than this: with all 256 entries in use it says 255.
  static constexpr int kMaxWrittenCount = 255;

  // The current form of `settings`.
  static std::string Write(const TKiv_Settings& settings);
  // The style list of `settings`, the value of "EFF".
  static std::string StyleList(const TKiv_Settings& settings);

  // Reads a style string of any form without touching any settings. Raises EKiv "Invalid data
  // in style string" for a wrong prefix or version, a style-list index of 256 or more, and any
  // length, count or number that runs past its value or overflows; EConvertError for a
  // malformed number of the current form; the tab-column errors for a bad "TBC". An item whose
  // key is not a known one, or a malformed item head, ends the reading without an error: the
  // items before it count.
  static TStylesString Read(const std::string& text);

  // Stores every field read into `settings`; fields the string did not carry keep their
  // values. Format entries start from their current contents. Fonts are not remade.
  void ApplyTo(TKiv_Settings& settings) const;

  // The form's version digit, 1..9.
  int Version() const { return version_; }

  // ---- The fields read; empty for those the string did not carry.
  std::optional<std::uint32_t> OptionFlags;
  std::optional<std::int32_t> Gutter;
  std::optional<TColor> GutterColor;
  std::optional<std::int32_t> WrapAtColumn;
  std::optional<std::int32_t> IndentStep;
  std::optional<std::string> WrapOverrideMarks;
  std::optional<std::string> FontName;
  std::optional<std::int32_t> FontSize;
  std::optional<TColor> SelTextColor;
  std::optional<TColor> SelTextBack;
  std::optional<TTabStops> TabStops;
  std::optional<std::int32_t> DefTabStop;
  std::optional<bool> GutterColorDefault;
  std::optional<bool> MarginColorDefault;
  std::optional<bool> SelTextColorDefault;
  std::optional<bool> SelTextBackDefault;
  std::optional<Byte> FontCharSet;
  std::optional<std::int32_t> RightMargin;
  std::optional<std::string> GutterFontName;
  std::optional<std::int32_t> GutterFontSize;
  std::optional<TColor> GutterFontColor;
  std::optional<Byte> GutterFontCharSet;
  std::optional<TFontStyles> GutterFontStyle;
  // The style list's entries by format entry index; a later entry of one index wins.
  std::array<std::optional<TStyleListEntry>, kEntryCount> Entries;

 private:
  int version_ = kWrittenVersion;
};

}  // namespace kiv

#pragma GCC visibility pop
