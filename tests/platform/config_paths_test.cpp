// The folders of the XDG base directory rules: an absolute XDG_CONFIG_HOME or XDG_STATE_HOME is
// taken, a relative or empty one is ignored for the folder under the home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/config_paths.hpp"

namespace kiv::test {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class TEnvironment {
 public:
  TEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* Xdg;  // null: unset
  const char* Expected;
};

TEST(ConfigPaths, StateFolderFollowsTheBaseDirectoryRules) {
  const TEnvironment home("HOME", "/home/someone");
  const FolderCase cases[] = {
      {"/var/state", "/var/state/kiv"},
      {"relative/state", "/home/someone/.local/state/kiv"},
      {"", "/home/someone/.local/state/kiv"},
      {nullptr, "/home/someone/.local/state/kiv"},
  };
  for (const FolderCase& c : cases) {
    const TEnvironment xdg("XDG_STATE_HOME", c.Xdg);
    EXPECT_EQ(KivStateFolder(), c.Expected) << (c.Xdg != nullptr ? c.Xdg : "(unset)");
  }
}

TEST(ConfigPaths, ConfigFolderFollowsTheBaseDirectoryRules) {
  const TEnvironment home("HOME", "/home/someone");
  const FolderCase cases[] = {
      {"/etc/user", "/etc/user/kiv"},
      {"relative", "/home/someone/.config/kiv"},
      {nullptr, "/home/someone/.config/kiv"},
  };
  for (const FolderCase& c : cases) {
    const TEnvironment xdg("XDG_CONFIG_HOME", c.Xdg);
    EXPECT_EQ(KivConfigFolder(), c.Expected) << (c.Xdg != nullptr ? c.Xdg : "(unset)");
    EXPECT_EQ(UserRegistryFile(), std::string(c.Expected) + "/registry");
  }
}

}  // namespace
}  // namespace kiv::test
