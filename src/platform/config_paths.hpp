// Where a user's own Kiv files live on this system: the folder of the XDG base directory rules
// ($XDG_CONFIG_HOME/kiv, or ~/.config/kiv), which the `kiv` tools and the desktop editor share,
// with the registry file and the folder of the user's own themes in it.
#pragma once
#pragma GCC visibility push(default)

#include <string>

namespace kiv {

// The registry key under which the `kiv` tools and the desktop editor keep the highlighters'
// styles and key maps (their RegistryKey).
inline constexpr const char* kKivRegistryKey = "Software\\Kiv\\Highlighters";

// $XDG_CONFIG_HOME/kiv when that variable holds an absolute path, otherwise $HOME/.config/kiv
// (the home folder taken from the password database when HOME is unset). Not created here.
std::string KivConfigFolder();
// The per-user registry file: KivConfigFolder() + "/registry".
std::string UserRegistryFile();
// The user's own themes: KivConfigFolder() + "/themes".
std::string UserThemesFolder();

// ---- The state folder (the desktop editor's recovery files and session) ----
// $XDG_STATE_HOME/kiv when that variable holds an absolute path, otherwise $HOME/.local/state/kiv:
// what a program keeps between runs that is not configuration. Not created here.
std::string KivStateFolder();

}  // namespace kiv

#pragma GCC visibility pop
