// The themes a host offers: those bundled with Kiv (themes/*.kvt, embedded at build time) and
// the user's own, NAME.kvt files in $XDG_CONFIG_HOME/kiv/themes. Hosts choose one by name or by
// the path of a theme file and apply it with ApplyTheme (settings/theme.hpp). Part of the
// `kivlibrary` side of the tree, not of the core.
#pragma once
#pragma GCC visibility push(default)

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/theme.hpp"

namespace kiv {

struct TBundledTheme {
  const char* Name;       // the file name without ".kvt"
  std::string_view Text;  // the file as it stands
};

// Every embedded theme file, sorted by name. Defined in the generated file.
std::span<const TBundledTheme> BundledThemeFiles();

// The bundled themes, read.
std::vector<TTheme> BundledThemes();

// One theme as a listing shows it.
struct TThemeListing {
  std::string Name;
  std::string Title;
  std::string File;     // the user's file; empty for a bundled theme
  std::string Problem;  // why a user's file cannot be used; empty when it can
  bool Shadowed = false;  // a bundled theme that a user's theme of the same name replaces
};

// The bundled themes, then the user's (every regular NAME.kvt in `userFolder`), each sorted by
// name. A user's file that cannot be read or is malformed is listed with its problem.
std::vector<TThemeListing> ListThemes(const std::string& userFolder);

// True when `nameOrFile` names a file rather than a theme: it holds a "/" or ends in ".kvt".
bool NamesThemeFile(const std::string& nameOrFile);

// A theme file, named after its file name. A file that cannot be read raises the stream's error;
// a malformed one raises Exception "FILE: message".
TTheme LoadThemeFile(const std::string& path);

// The theme of that name (the user's NAME.kvt in `userFolder` first, then the bundled one) or,
// when it names a file, that file. An unknown name raises Exception "unknown theme 'NAME'".
TTheme LoadTheme(const std::string& nameOrFile, const std::string& userFolder);

}  // namespace kiv

#pragma GCC visibility pop
