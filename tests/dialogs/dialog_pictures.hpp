// Pictures of the dialogs for reviewers: a test that shows a form can write it as a PNG under the
// build tree (tests/dialogs/pictures/NAME.png), to be opened and looked at.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless_forms.hpp"

namespace kiv::testing {

inline std::string WriteFormPicture(THeadlessForm& form, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KIV_BUILD_DIR) / "tests" / "dialogs" / "pictures";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".png");
  std::ofstream(file, std::ios::binary) << form.PngBytes();
  return file.string();
}

}  // namespace kiv::testing
