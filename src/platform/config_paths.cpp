// The user's configuration and state folders.
#include "platform/config_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kiv {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // sysconf gives -1 when the system sets no limit; 16384 bytes are used then.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry {};
  passwd* found = nullptr;
  // A user without an entry gives a result of 0 with `found` left null, so both are tested.
  // `pw_dir` points into `buffer`; the returned string copies it before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return ".";
}

}  // namespace

std::string KivConfigFolder() {
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Unset, empty and relative values fall through to the home folder; "/x" gives "/x/kiv".
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kiv";
  return HomeFolder() + "/.config/kiv";
}

std::string UserRegistryFile() { return KivConfigFolder() + "/registry"; }

std::string UserThemesFolder() { return KivConfigFolder() + "/themes"; }

std::string KivStateFolder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kiv";
  return HomeFolder() + "/.local/state/kiv";
}

}  // namespace kiv
