// The bundled language scripts under the editor's highlight pipeline: random edits to each of a
// language's samples (typing quotes, comment openers, brackets, line breaks; deleting; joining
// lines) must leave exactly the token values a highlight from scratch gives, so that every
// script's Anchor, ContextStates and BoundStates let re-scans restart and stop correctly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "highlight_test_support.hpp"
#include "platform/file_stream.hpp"

namespace kiv::test {
namespace {

// Every sample of a language (each file of its folder but the expected outputs), line ends
// turned into CR, in name order.
std::vector<std::string> ReadSamples(const std::string& stem) {
  const std::filesystem::path dir = std::filesystem::path(KIV_SOURCE_DIR) / "tests/highlight" / stem;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() != ".ref") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> samples;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text;
    for (const char c : raw.str())
      if (c == '\n')
        text += '\r';
      else if (c != '\r')
        text += c;
    samples.push_back(text);
  }
  return samples;
}

class BundledEditingFixture : public ::testing::Test {
 protected:
  BundledEditingFixture() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  ~BundledEditingFixture() override {
    editor->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<THighlightKiv> editor;
};

TEST_F(BundledEditingFixture, RandomEditsToEverySampleLeaveTheValuesOfAFullHighlight) {
  const std::string typed = "/*\"'`\\#{}()[]<>!-$:;=@% a1\t";
  const std::string dir = std::string(KIV_SOURCE_DIR) + "/languages";
  int languages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".kvs") continue;
    ++languages;
    const std::string stem = entry.path().stem().string();
    parser.Script = entry.path().string();
    {
      TFileStream script(parser.Script, fmOpenRead);
      parser.CompileFromStream(script);
    }
    const std::vector<std::string> samples = ReadSamples(stem);
    ASSERT_FALSE(samples.empty()) << stem;
    editor->InstallNewParser(1, &parser);
    for (std::size_t which = 0; which < samples.size(); ++which)
      for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        SetEditorText(*editor, samples[which]);
        editor->ParseAllRequired();
        for (int step = 0; step < 60; ++step) {
          TTextStore& store = editor->TextStore();
          TLine* line = LineAt(*editor, std::uniform_int_distribution<int>(0, store.NumLines - 1)(rng));
          const int len = line->Length;
          const int body = line->EndsWithCR() ? len - 1 : len;
          const int op = std::uniform_int_distribution<int>(0, 9)(rng);
          if (op <= 5) {
            const char c = typed[std::uniform_int_distribution<std::size_t>(0, typed.size() - 1)(rng)];
            InsertText(*editor, line, std::uniform_int_distribution<int>(0, body)(rng), std::string(1, c));
          } else if (op <= 7) {
            if (body == 0) continue;
            DeleteChar(*editor, line, std::uniform_int_distribution<int>(0, body - 1)(rng));
          } else if (op == 8) {
            if (len < 2) continue;
            SplitLine(*editor, line, std::uniform_int_distribution<int>(1, len - 1)(rng));
          } else {
            if (line->Next == nullptr || !line->EndsWithCR()) continue;
            JoinWithNext(*editor, line);
          }
          editor->ParseRequired(line);
          const auto actual = AllStyles(*editor);
          const auto expected = FullHighlight(platform.Services(), parser, AllText(*editor));
          if (actual != expected) {
            std::size_t n = 0;
            while (n < actual.size() && n < expected.size() && actual[n] == expected[n]) ++n;
            std::string values[2];
            for (int k = 0; k < 2; ++k)
              for (const char v : (k == 0 ? actual : expected)[n]) values[k] += std::to_string(Byte(v)) + " ";
            FAIL() << stem << " sample " << which << ", seed " << seed << ", step " << step << ", op " << op
                   << ": line " << n << " \"" << LineText(LineAt(*editor, static_cast<int>(n))) << "\" is "
                   << values[0] << "instead of " << values[1];
          }
        }
      }
    editor->InstallNewParser(1, nullptr);
  }
  EXPECT_GE(languages, 21);
}

}  // namespace
}  // namespace kiv::test
