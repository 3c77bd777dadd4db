// SetToDelphi: copies the host IDE's own editor colours (Delphi 1 to 4) into a highlighter's
// styles, from the INI file or registry key each version keeps them in, through the elements
// table below. Version 1's INI file lies in the Windows folder; its path is a parameter, so
// that a host (and a test) can point elsewhere.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <string>

#include "platform/colors.hpp"

namespace kiv {

class TKivParser;

// The 16 basic colours, indexed as the IDE's version 4 stores them (0 black .. 15 white).
extern const std::array<TColor, 16> kBasicColors;

// One colour element of the IDE and the format entry it sets.
struct TDelphiElement {
  const char* OldName;  // versions 1 to 3 ("Plain_text")
  const char* Name;     // version 4 ("Plain text")
  int FormatEntry;      // kSelectionElement: the selection colours
};
inline constexpr int kSelectionElement = -1;
// In the order they are applied ("Whitespace" after "Plain text", both setting entry 0).
extern const std::array<TDelphiElement, 9> kDelphiElements;

// "delphi.ini" in the folder the WINDIR environment variable names ("C:\Windows" without one).
std::string DefaultDelphiIniFile();

// Version '1' reads section "highlight" of `iniFile`; '2' and '3' the values of
// Software\Borland\Delphi\V.0\Highlight and '4' the subkeys of
// Software\Borland\Delphi\4.0\Editor\Highlight, in the highlighter's registry store. Then the
// fonts are remade and the editors updated. A missing registry key raises EKiv
// "Delphi %s.x is not installed" (version 4: the plain Exception); any other version EKiv
// "SetToDelphi: Invalid version number (%s)".
void SetToDelphi(TKivParser& parser, char version, const std::string& iniFile = DefaultDelphiIniFile());

}  // namespace kiv

#pragma GCC visibility pop
