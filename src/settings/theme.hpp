// Themes: a colour scheme for every highlighter at once. A theme is a style string whose style
// list is numbered by the standard styles of the bundled languages (1 Comment, 2 String, ...,
// the numbering of languages/include/styles.kvi; 0 is the default style), and it is applied to
// any highlighter by style name: each style the highlighter draws takes the theme's entry for
// its editable name. Theme files (".kvt") hold the string, split over lines as convenient, after
// "//" comment lines of which the first is the theme's title.
#pragma once
#pragma GCC visibility push(default)

#include <string>
#include <string_view>

#include "settings/styles_string.hpp"

namespace kiv {

class TKiv_Settings;

// The standard style names, 1..kStandardStyleCount.
inline constexpr int kStandardStyleCount = 23;
// The name of standard style n (1..23); empty for any other number.
std::string_view StandardStyleName(int n);
// The number of a standard style name (ASCII case ignored), or 0 when it is none.
int StandardStyleNumber(std::string_view name);

class TTheme {
 public:
  // Reads a theme file's text: blank lines and "//" comments are skipped (the first comment is
  // the title), every other line is trimmed of blanks and the lines joined form the style
  // string. A malformed string raises as TStylesString::Read does; one without any item raises
  // EKiv "Invalid data in style string" too.
  static TTheme FromText(const std::string& name, const std::string& text);

  const std::string& Name() const { return name_; }
  const std::string& Title() const { return title_; }
  // The file's text as it was read, and the style string its lines make.
  const std::string& Text() const { return text_; }
  const std::string& Styles() const { return styles_; }
  const TStylesString& Values() const { return values_; }

 private:
  std::string name_;
  std::string title_;
  std::string text_;
  std::string styles_;
  TStylesString values_;
};

// Applies `theme` to `settings`. The theme's fields other than the style list (selection,
// gutter and gutter font colours, and whatever else it carries) are applied as a style string
// is. The default style takes the theme's entry 0, and the left margin its background. Every
// other style that is in use, drawn for a token value or named takes the theme's entry of its
// name; one whose name is not standard, or that the theme leaves out, follows the default
// style's colours and keeps its font style. Fonts are not remade.
void ApplyTheme(TKiv_Settings& settings, const TTheme& theme);

// The colours of `settings` as the text of a theme file titled `title`: the selection, gutter
// and gutter font colours and the entries of the styles whose names are standard, numbered as
// the standard styles. FromText of it, applied to the same settings, changes none of them.
std::string ThemeText(const TKiv_Settings& settings, const std::string& title);

}  // namespace kiv

#pragma GCC visibility pop
