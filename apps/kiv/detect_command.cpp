// `kiv detect FILE...`: for each file, the language the detector chooses and what chose it
// (name, extension, shebang, modeline, content or none), tab-separated, one file a line.
#include <fstream>
#include <iostream>
#include <string>

#include "command.hpp"
#include "language/language_table.hpp"

namespace kivcli {
namespace {

constexpr const char* kDetectUsage = "detect FILE...";
// The detector reads a shebang and modelines from the start of a file, and C++ marks from the
// start of a header: so much of it is enough.
constexpr std::size_t kHeadBytes = 16384;

int RunDetect(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "usage: kiv " << kDetectUsage << '\n';
    return 2;
  }
  int status = 0;
  for (const std::string& path : args) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << "kiv detect: cannot open " << path << '\n';
      status = 1;
      continue;
    }
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const kiv::TDetection d = kiv::DetectLanguage(path, head);
    out << path << '\t' << (d.Language != nullptr ? d.Language->Name : "-") << '\t'
        << kiv::DetectedByName(d.By) << '\n';
  }
  return status;
}

}  // namespace

KIV_COMMAND("detect", kDetectUsage,
            "print each file's language and what chose it (name, extension, shebang, modeline, content, none)",
            RunDetect);

}  // namespace kivcli
