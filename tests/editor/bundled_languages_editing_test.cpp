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

// The stems of the language scripts, in name order: one run each, so that they run side by side
// and each stays within its time limit under the sanitizers.
std::vector<std::string> ScriptStems() {
  std::vector<std::string> stems;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KIV_SOURCE_DIR) + "/languages"))
    if (entry.path().extension() == ".kvs") stems.push_back(entry.path().stem().string());
  std::sort(stems.begin(), stems.end());
  return stems;
}

class BundledEditing : public BundledEditingFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(BundledEditing, RandomEditsToEverySampleLeaveTheValuesOfAFullHighlight) {
  const std::string typed = "/*\"'`\\#{}()[]<>!-$:;=@% a1\t";
  {
    const std::string stem = GetParam();
    parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/" + stem + ".kvs";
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
}

INSTANTIATE_TEST_SUITE_P(Languages, BundledEditing, ::testing::ValuesIn(ScriptStems()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(BundledEditingCoverage, EveryScriptHasItsRun) { EXPECT_GE(ScriptStems().size(), 51u); }

// A sample with a multi-line construct of the language (a block comment, a raw or triple-quoted
// string) of `lines` lines between two copies of it.
struct THugeCase {
  const char* Stem;
  const char* Open;
  const char* Close;
};
const THugeCase kHugeCases[] = {
    {"c", "/*", "*/"},          {"cpp", "/*", "*/"},
    {"cpp", "R\"(", ")\""},     {"go", "/*", "*/"},
    {"go", "`", "`"},           {"sql", "/*", "*/"},
    {"kiv", "/*", "*/"},        {"yaml", "'", "'"},
    {"pascal", "{", "}"},       {"pascal", "(*", "*)"},
    {"markdown", "```", "```"},

    {"java", "/*", "*/"},       {"javascript", "`", "`"},
    {"typescript", "/*", "*/"}, {"python", "\"\"\"", "\"\"\""},
    {"rust", "/*", "*/"},       {"csharp", "/*", "*/"},
    {"css", "/*", "*/"},        {"html", "<!--", "-->"},
    {"xml", "<!--", "-->"},     {"shell", "cat <<EOF\r", "\rEOF"},
    {"rust", "r#\"", "\"#"},    {"xml", "<![CDATA[", "]]>"},
};

std::string WithHugeConstruct(const std::string& sample, const THugeCase& c, int lines) {
  std::string inside;
  for (int i = 0; i < lines; ++i) inside += "inside the construct, line " + std::to_string(i) + "\r";
  return sample + c.Open + " " + inside + c.Close + "\r" + sample;
}

void Compile(TKivParser& parser, const std::string& stem) {
  parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/" + stem + ".kvs";
  TFileStream script(parser.Script, fmOpenRead);
  parser.CompileFromStream(script);
}

TEST_F(BundledEditingFixture, RandomEditsInsideAHugeMultiLineConstructLeaveTheValuesOfAFullHighlight) {
  for (const THugeCase& c : kHugeCases) {
    Compile(parser, c.Stem);
    editor->InstallNewParser(1, &parser);
    const std::string text = WithHugeConstruct(ReadSamples(c.Stem).front(), c, 300);
    const std::string typed = std::string("a1 \r") + c.Open + c.Close;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::mt19937 rng(seed);
      SetEditorText(*editor, text);
      editor->ParseAllRequired();
      for (int step = 0; step < 30; ++step) {
        const CharIndex at = std::uniform_int_distribution<CharIndex>(0, editor->TextStore().NumChars)(rng);
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        if (op <= 6) {
          editor->SetSelection(at, at);
          editor->DoReplaceSel(
              std::string(1, typed[std::uniform_int_distribution<std::size_t>(0, typed.size() - 1)(rng)]));
        } else {
          editor->SetSelection(at, std::min(editor->TextStore().NumChars, at + 2));
          editor->ClearSelection();
        }
        // Character by character: a language that wraps its lines (Markdown) lays the text out
        // in other stored lines than a text loaded in one piece.
        std::string actual, expected;
        for (const std::string& l : AllStyles(*editor)) actual += l;
        for (const std::string& l : FullHighlight(platform.Services(), parser, AllText(*editor)))
          expected += l;
        if (actual != expected) {
          std::size_t n = 0;
          while (n < actual.size() && n < expected.size() && actual[n] == expected[n]) ++n;
          FAIL() << c.Stem << " " << c.Open << ", seed " << seed << ", step " << step << ", op " << op
                 << ": character " << n << " of \"" << AllText(*editor).substr(n > 20 ? n - 20 : 0, 40)
                 << "\"";
        }
      }
    }
    editor->InstallNewParser(1, nullptr);
  }
}

TEST_F(BundledEditingFixture, TypingInsideAHugeCommentReadsOnlyTheLinesAroundTheEdit) {
  // The languages whose construct a pass takes up at a line start inside it (with states too:
  // C reads its preprocessor in states, Java and the script-like languages their own constructs).
  // C++ raw strings end at their own delimiter, which a line start does not show: a pass reads
  // them from their opener.
  const THugeCase cases[] = {
      {"c", "/*", "*/"},    {"cpp", "/*", "*/"},     {"go", "/*", "*/"},         {"go", "`", "`"},
      {"sql", "/*", "*/"},  {"kiv", "/*", "*/"},        {"pascal", "{", "}"},       {"pascal", "(*", "*)"},
      {"java", "/*", "*/"}, {"javascript", "/*", "*/"}, {"typescript", "/*", "*/"}, {"css", "/*", "*/"},
      {"yaml", "'", "'"},
  };
  for (const THugeCase& c : cases) {
    Compile(parser, c.Stem);
    editor->InstallNewParser(1, &parser);
    const std::string sample = ReadSamples(c.Stem).front();
    SetEditorText(*editor, WithHugeConstruct(sample, c, 20000));
    editor->ParseAllRequired();
    int tokens = 0;
    editor->OnTokenSeen = [&tokens](TCustomKiv&, std::int32_t& v, CharIndex, CharIndex) { tokens += v >= 0; };
    const CharIndex middle = static_cast<CharIndex>(sample.size()) + 10000 * 34;
    editor->SetSelection(middle, middle);
    editor->DoReplaceSel("x");
    editor->OnTokenSeen = nullptr;
    EXPECT_EQ(tokens, 1) << c.Stem;
    EXPECT_EQ(AllStyles(*editor), FullHighlight(platform.Services(), parser, AllText(*editor))) << c.Stem;
    editor->InstallNewParser(1, nullptr);
  }
}

TEST_F(BundledEditingFixture, WithStatesAResumedCommentStopsOnlyInsideItself) {
  // Java reads text blocks in states. Removing the first comment's end makes it run into the
  // second comment: the lines after the edit start inside a comment as before, but inside
  // another one, so the pass may not stop there; it reads from the first comment's start.
  Compile(parser, "java");
  editor->InstallNewParser(1, &parser);
  const std::string head = "int a;\r/* one\rx\ry */ int b; /* two\r";
  std::string text = head;
  for (int i = 0; i < 50; ++i) text += "z\r";
  text += "*/ int c;\r";
  SetEditorText(*editor, text);
  editor->ParseAllRequired();
  std::vector<CharIndex> starts;
  editor->OnTokenSeen = [&starts](TCustomKiv&, std::int32_t& v, CharIndex s, CharIndex) {
    if (v >= 0) starts.push_back(s);
  };
  const CharIndex close = static_cast<CharIndex>(head.find("*/"));
  editor->SetSelection(close, close + 1);
  editor->ClearSelection();  // "y / int b; /* two": one comment from "/* one" to the end
  editor->OnTokenSeen = nullptr;
  ASSERT_FALSE(starts.empty());
  EXPECT_LE(starts.front(), 7);
  EXPECT_EQ(AllStyles(*editor), FullHighlight(platform.Services(), parser, AllText(*editor)));
  EXPECT_EQ(AllStyles(*editor)[10], AllStyles(*editor)[2]);  // "z" is comment, as "x" is
}

TEST_F(BundledEditingFixture, ANulInsideAMultiLineCommentOrRawStringBelongsToIt) {
  const struct {
    const char* Stem;
    std::string Text;
    int Length;  // characters of the construct, from the first
  } cases[] = {
      {"c", std::string("/* a\0\rb */ x\r", 14), 10},
      {"pascal", std::string("(* a\0\rb *) x\r", 14), 10},
  };
  for (const auto& c : cases) {
    Compile(parser, c.Stem);
    const auto styles = FullHighlight(platform.Services(), parser, c.Text);
    const std::string all = styles[0] + styles[1];
    EXPECT_EQ(all.substr(0, static_cast<std::size_t>(c.Length)),
              std::string(static_cast<std::size_t>(c.Length), all[0]))
        << c.Stem;
    EXPECT_NE(all[0], '\0') << c.Stem;
  }
}

}  // namespace
}  // namespace kiv::test
