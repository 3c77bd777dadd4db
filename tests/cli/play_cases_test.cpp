// The `kiv play` reference cases under tests/play/: each NAME.act is an actions file, played on
// the text beside it (NAME, the .act name without its ending, or the file its "# input:" line
// names), and NAME.out holds what standard output must be. Header lines at the top of the actions
// file (comments to the player) set the run:
//   # input: ../../highlight/c/sample.c    the text, relative to the actions file
//   # options: --state --paint @           options; "@" after an option is a file the runner
//                                          names and compares with NAME.<option without dashes>
//   # status: 1                            the exit status (default 0); with a non-zero status
//                                          standard error is compared with NAME.err
// The player runs in the case's folder, so messages name files as the case does. A mismatch or a
// missing expected file writes the actual output to <build>/play-actual/<same path> and shows a
// diff; tests/play/bless.sh copies the actual outputs over the expected ones after review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kCasesDir = fs::path(KIV_TEST_DATA_DIR) / "play";
const fs::path kActualDir = fs::path(KIV_BUILD_DIR) / "play-actual";

std::string ReadFile(const fs::path& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists != nullptr) *exists = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct PlayCase {
  fs::path actions;  // absolute
  std::string name;  // relative to tests/play, without ".act"
};

std::vector<PlayCase> FindCases() {
  std::vector<PlayCase> cases;
  if (!fs::is_directory(kCasesDir)) return cases;
  for (const auto& entry : fs::recursive_directory_iterator(kCasesDir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".act") continue;
    std::string rel = fs::relative(entry.path(), kCasesDir).generic_string();
    rel.resize(rel.size() - 4);
    cases.push_back(PlayCase{entry.path(), rel});
  }
  std::sort(cases.begin(), cases.end(), [](const PlayCase& a, const PlayCase& b) { return a.name < b.name; });
  return cases;
}

struct Header {
  std::string input;
  std::vector<std::string> options;
  int status = 0;
};

Header ReadHeader(const fs::path& actions) {
  Header h;
  std::istringstream in(ReadFile(actions));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) != 0) break;
    const auto value = [&](const std::string& key) -> std::string {
      const std::string prefix = "# " + key + ":";
      if (line.rfind(prefix, 0) != 0) return std::string("\x01");
      const std::size_t at = line.find_first_not_of(' ', prefix.size());
      return at == std::string::npos ? std::string() : line.substr(at);
    };
    if (const std::string v = value("input"); v != "\x01") h.input = v;
    if (const std::string v = value("options"); v != "\x01") {
      std::istringstream words(v);
      for (std::string w; words >> w;) h.options.push_back(w);
    }
    if (const std::string v = value("status"); v != "\x01") h.status = std::stoi(v);
  }
  return h;
}

// Compares, and on a difference writes the actual bytes and returns a diff for the message.
std::string Check(const std::string& what, const fs::path& expectedPath, const std::string& actual,
                  const fs::path& actualPath) {
  bool exists = false;
  const std::string expected = ReadFile(expectedPath, &exists);
  if (exists && expected == actual) return std::string();
  WriteFile(actualPath, actual);
  if (!exists)
    return what + ": no expected output " + expectedPath.string() + " (actual in " + actualPath.string() +
           ")\n";
  const auto d =
      kivtest::RunShell("diff -u " + Quote(expectedPath.string()) + " " + Quote(actualPath.string()));
  return what + " differs (actual in " + actualPath.string() + "):\n" + d.out.substr(0, 6000);
}

class PlayReference : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayReference, MatchesTheExpectedOutput) {
  const PlayCase& c = GetParam();
  const Header h = ReadHeader(c.actions);
  const fs::path folder = c.actions.parent_path();
  const fs::path base = kCasesDir / c.name;
  const fs::path actualBase = kActualDir / c.name;
  const std::string input = h.input.empty() ? base.filename().string() : h.input;
  ASSERT_TRUE(fs::exists(folder / input)) << "no input text " << (folder / input);

  std::string args = "play " + Quote(input) + " " + Quote(c.actions.filename().string());
  std::vector<std::pair<std::string, fs::path>> files;  // option name, actual file
  for (std::size_t i = 0; i < h.options.size(); ++i) {
    if (h.options[i] == "@" && i > 0) {
      std::string option = h.options[i - 1];
      option.erase(0, option.find_first_not_of('-'));
      const fs::path produced = actualBase.string() + "." + option + ".produced";
      fs::create_directories(produced.parent_path());
      fs::remove(produced);
      files.emplace_back(option, produced);
      args += " " + Quote(produced.string());
    } else {
      args += " " + Quote(h.options[i]);
    }
  }
  const auto r = kivtest::RunKivIn(folder.string(), args);
  std::string failures;
  if (r.status != h.status)
    failures +=
        "exit status " + std::to_string(r.status) + ", expected " + std::to_string(h.status) + "\n" + r.err;
  failures += Check("standard output", base.string() + ".out", r.out, actualBase.string() + ".out");
  if (h.status != 0)
    failures += Check("standard error", base.string() + ".err", r.err, actualBase.string() + ".err");
  for (const auto& [option, produced] : files)
    failures += Check("--" + option, base.string() + "." + option, ReadFile(produced),
                      actualBase.string() + "." + option);
  EXPECT_TRUE(failures.empty()) << c.name << ".act:\n" << failures;
}

std::string CaseName(const testing::TestParamInfo<PlayCase>& info) {
  std::string name;
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayReference, testing::ValuesIn(FindCases()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlayReference);

}  // namespace
