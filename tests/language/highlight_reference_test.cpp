// Reference outputs of the bundled languages: every sample tests/highlight/<lang>/<file> is
// highlighted and its text, marked up with the style names of its runs, is compared with the
// expected output beside it (<file>.ref). A mismatch leaves the actual output under
// <build>/highlight-actual/<lang>/ and shows the differing lines; tests/highlight/bless.sh copies
// the actual outputs over the expected ones for review. The same samples also check that the three
// line-end conventions and the embedded stored form give the same styles as the script.
// (That a re-highlight after random edits equals a full highlight is checked for every sample in
// tests/editor/bundled_languages_editing_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/highlight_test_support.hpp"
#include "language/language_table.hpp"
#include "library/bundled_parsers.hpp"
#include "text/line_breaks.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

const fs::path kSamplesDir = fs::path(KIV_SOURCE_DIR) / "tests" / "highlight";
const fs::path kActualDir = fs::path(KIV_BUILD_DIR) / "highlight-actual";

struct TSample {
  std::string Language;  // the folder's name, a bundled language's short name
  fs::path Path;
  std::string Relative() const { return Language + "/" + Path.filename().string(); }
};

void PrintTo(const TSample& sample, std::ostream* out) { *out << sample.Relative(); }

// Every sample: each file of a language folder that is not an expected output.
std::vector<TSample> Samples() {
  std::vector<TSample> samples;
  for (const auto& dir : fs::directory_iterator(kSamplesDir)) {
    if (!dir.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(dir.path()))
      if (file.is_regular_file() && file.path().extension() != ".ref")
        samples.push_back({dir.path().filename().string(), file.path()});
  }
  std::sort(samples.begin(), samples.end(),
            [](const TSample& a, const TSample& b) { return a.Path < b.Path; });
  return samples;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  return raw.str();
}

// The text as the editor loads it: every line end becomes one CR.
std::string Loaded(const std::string& raw) {
  std::vector<Byte> out;
  TLineBreakNormaliser normaliser;
  normaliser.Feed(reinterpret_cast<const Byte*>(raw.data()), raw.size(), out);
  return std::string(out.begin(), out.end());
}

// The same lines with every line end written as `end`.
std::string WithLineEnds(const std::string& loaded, const std::string& end) {
  std::string out;
  for (const char c : loaded)
    if (c == '\r')
      out += end;
    else
      out += c;
  return out;
}

// One output line per source line; a run of a named style is written «Style:text», plain text
// as it is. A run that crosses a line end is closed at the end and opened again on the next line.
std::string MarkedUp(const TKivParser& parser, const testing::THighlighted& h) {
  std::string out;
  std::size_t i = 0;
  while (i < h.Text.size()) {
    std::size_t end = h.Text.find('\r', i);
    if (end == std::string::npos) end = h.Text.size();
    while (i < end) {
      std::size_t j = i;
      while (j < end && h.Styles[j] == h.Styles[i]) ++j;
      const std::string piece = h.Text.substr(i, j - i);
      if (h.Styles[i] == 0)
        out += piece;
      else
        out += "\xC2\xAB" + testing::StyleName(parser, h.Styles[i]) + ":" + piece + "\xC2\xBB";
      i = j;
    }
    out += '\n';
    i = end + 1;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines that differ, at most `limit` of them, as "-expected" / "+actual" pairs.
std::string LineDiff(const std::string& expected, const std::string& actual, int limit = 12) {
  const auto e = Lines(expected);
  const auto a = Lines(actual);
  std::ostringstream out;
  int shown = 0;
  for (std::size_t n = 0; n < std::max(e.size(), a.size()) && shown < limit; ++n) {
    const std::string* el = n < e.size() ? &e[n] : nullptr;
    const std::string* al = n < a.size() ? &a[n] : nullptr;
    if (el && al && *el == *al) continue;
    out << "line " << n + 1 << ":\n";
    if (el) out << "  -" << *el << "\n";
    if (al) out << "  +" << *al << "\n";
    ++shown;
  }
  return out.str();
}

class HighlightReference : public ::testing::TestWithParam<TSample> {};

TEST_P(HighlightReference, MatchesTheExpectedOutput) {
  const TSample& sample = GetParam();
  TKivParser parser;
  testing::CompileLanguage(parser, sample.Language + ".kvs");
  const std::string actual = MarkedUp(parser, testing::Highlight(parser, Loaded(ReadFile(sample.Path))));

  const fs::path actualPath = kActualDir / sample.Language / (sample.Path.filename().string() + ".ref");
  fs::create_directories(actualPath.parent_path());
  std::ofstream(actualPath, std::ios::binary) << actual;

  const fs::path expectedPath = sample.Path.string() + ".ref";
  ASSERT_TRUE(fs::exists(expectedPath)) << "no expected output " << expectedPath << "; the actual output is "
                                        << actualPath << " (tests/highlight/bless.sh copies it over)";
  const std::string expected = ReadFile(expectedPath);
  EXPECT_TRUE(expected == actual) << sample.Relative() << " differs from " << expectedPath << "\n"
                                  << LineDiff(expected, actual) << "actual output: " << actualPath
                                  << "\n(diff -u " << expectedPath << " " << actualPath << ")";
}

// A style the script draws with but does not offer among its editable styles cannot be given a
// colour by the user (and shows as «#n:...» in the reference output).
TEST_P(HighlightReference, EveryStyleItDrawsWithIsAnEditableStyle) {
  const TSample& sample = GetParam();
  TKivParser parser;
  testing::CompileLanguage(parser, sample.Language + ".kvs");
  const auto h = testing::Highlight(parser, Loaded(ReadFile(sample.Path)));
  for (std::size_t i = 0; i < h.Styles.size(); ++i)
    if (testing::StyleName(parser, h.Styles[i])[0] == '#') {
      ADD_FAILURE() << sample.Relative() << ": style " << int(h.Styles[i]) << " at character " << i
                    << " is not an editable style";
      break;
    }
}

TEST_P(HighlightReference, ItsExtensionChoosesItsLanguage) {
  const TSample& sample = GetParam();
  const TLanguageInfo* language = FindLanguageForFile(sample.Path.string());
  ASSERT_NE(language, nullptr) << sample.Relative();
  EXPECT_EQ(language->Name, sample.Language);
}

TEST_P(HighlightReference, EveryLineEndGivesTheSameStyles) {
  const TSample& sample = GetParam();
  TKivParser parser;
  testing::CompileLanguage(parser, sample.Language + ".kvs");
  const std::string loaded = Loaded(ReadFile(sample.Path));
  const auto reference = testing::Highlight(parser, loaded);
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const auto h = testing::Highlight(parser, Loaded(WithLineEnds(loaded, end)));
    EXPECT_EQ(h.Text, reference.Text) << sample.Relative() << " with line ends "
                                      << (end[0] == '\n' ? "LF"
                                          : end[1]       ? "CR LF"
                                                         : "CR");
    EXPECT_EQ(h.Styles, reference.Styles) << sample.Relative();
    EXPECT_EQ(h.Values, reference.Values) << sample.Relative();
  }
}

TEST_P(HighlightReference, TheEmbeddedStoredFormGivesTheSameStylesAsTheScript) {
  const TSample& sample = GetParam();
  TKivParser script;
  testing::CompileLanguage(script, sample.Language + ".kvs");
  TKivParser embedded;
  LoadBundledLanguage(sample.Language, embedded);
  const std::string text = Loaded(ReadFile(sample.Path));
  const auto fromScript = testing::Highlight(script, text);
  const auto fromEmbedded = testing::Highlight(embedded, text);
  EXPECT_EQ(fromEmbedded.Values, fromScript.Values) << sample.Relative();
  EXPECT_EQ(fromEmbedded.Styles, fromScript.Styles) << sample.Relative();
  EXPECT_EQ(MarkedUp(embedded, fromEmbedded), MarkedUp(script, fromScript)) << sample.Relative();
}

TEST(HighlightReferenceSamples, EveryBundledLanguageHasASample) {
  std::vector<std::string> covered;
  for (const TSample& s : Samples()) covered.push_back(s.Language);
  for (const TLanguageInfo& language : BundledLanguages())
    EXPECT_NE(std::find(covered.begin(), covered.end(), language.Name), covered.end()) << language.Name;
}

std::string SampleName(const ::testing::TestParamInfo<TSample>& info) {
  std::string name = info.param.Language + "_" + info.param.Path.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, HighlightReference, ::testing::ValuesIn(Samples()), SampleName);

}  // namespace
}  // namespace kiv
