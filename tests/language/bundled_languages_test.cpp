// The language scripts shipped in languages/: every one compiles, names its language, and names
// its editable styles with the shared names and numbers of languages/include/styles.kvi.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {
namespace {

const std::string kLanguagesDir = std::string(KIV_SOURCE_DIR) + "/languages";

// The standard style names and numbers every script shares.
const std::map<std::string, int>& StandardStyles() {
  static const std::map<std::string, int> styles = {
      {"Comment", 1},   {"String", 2},     {"Character", 3}, {"Number", 4},      {"Keyword", 5},
      {"Type", 6},      {"Preprocessor", 7}, {"Operator", 8}, {"Identifier", 9},  {"Tag", 10},
      {"Attribute", 11}, {"Annotation", 12}, {"Built-in", 13}, {"Heading", 14},  {"Emphasis", 15},
      {"Code", 16},     {"Link", 17},      {"Variable", 18}, {"Key", 19},        {"Section", 20},
      {"Entity", 21},   {"Strong", 22},    {"Escape", 23}};
  return styles;
}

struct LanguageCase {
  const char* file;  // in languages/
  const char* name;  // the language name the script gives
  std::vector<std::string> styles;  // editable styles the script must offer
};

const std::vector<LanguageCase>& Languages() {
  static const std::vector<LanguageCase> cases = {
      {"c.kvs", "C", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator"}},
      {"cpp.kvs", "C++",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator", "Annotation"}},
      {"python.kvs", "Python", {"Comment", "String", "Number", "Keyword", "Built-in", "Annotation", "Operator"}},
      {"javascript.kvs", "JavaScript", {"Comment", "String", "Escape", "Number", "Keyword", "Built-in", "Operator"}},
      {"typescript.kvs", "TypeScript",
       {"Comment", "String", "Escape", "Number", "Keyword", "Type", "Built-in", "Operator"}},
      {"html.kvs", "HTML",
       {"Comment", "Tag", "Attribute", "String", "Entity", "Preprocessor", "Keyword", "Number", "Key"}},
      {"css.kvs", "CSS", {"Comment", "Tag", "Attribute", "Keyword", "Key", "Number", "String", "Preprocessor"}},
      {"java.kvs", "Java", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Annotation", "Operator"}},
      {"csharp.kvs", "C#",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator"}},
      {"go.kvs", "Go", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Built-in", "Operator"}},
      {"rust.kvs", "Rust",
       {"Comment", "String", "Escape", "Character", "Number", "Keyword", "Type", "Annotation", "Operator"}},
      {"json.kvs", "JSON", {"Key", "String", "Number", "Keyword", "Operator"}},
      {"xml.kvs", "XML", {"Comment", "Tag", "Attribute", "String", "Entity", "Preprocessor"}},
      {"ini.kvs", "INI", {"Comment", "Section", "Key", "String", "Operator"}},
      {"yaml.kvs", "YAML", {"Comment", "Key", "String", "Number", "Keyword", "Variable", "Type", "Preprocessor"}},
      {"shell.kvs", "Shell", {"Comment", "String", "Escape", "Variable", "Number", "Keyword", "Built-in", "Operator"}},
      {"sql.kvs", "SQL", {"Comment", "String", "Identifier", "Number", "Keyword", "Type", "Built-in", "Variable"}},
      {"pascal.kvs", "Pascal",
       {"Comment", "Preprocessor", "String", "Character", "Number", "Keyword", "Type", "Operator"}},
      {"makefile.kvs", "Makefile", {"Comment", "Section", "Variable", "Keyword", "Built-in", "Operator"}},
      {"markdown.kvs", "Markdown", {"Heading", "Emphasis", "Strong", "Code", "Link", "Comment"}},
      {"kiv.kvs", "Kiv script",
       {"Comment", "Section", "Preprocessor", "String", "Number", "Keyword", "Built-in", "Operator"}},
  };
  return cases;
}

std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kLanguagesDir))
    if (entry.is_regular_file() && entry.path().extension() == ".kvs")
      files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

void CompileLanguage(TKivParser& parser, const std::string& file) {
  parser.Script = kLanguagesDir + "/" + file;
  TFileStream stream(parser.Script, fmOpenRead);
  parser.CompileFromStream(stream);
}

TEST(BundledLanguages, EveryScriptCompilesWithStandardStyleNames) {
  const std::vector<std::string> files = ScriptFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TKivParser parser;
    try {
      CompileLanguage(parser, file);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
      continue;
    }
    const TKiv_Settings& s = parser.Settings();
    EXPECT_FALSE(s.LanguageName.empty());
    std::set<std::string> seen;
    for (int slot = 1; slot <= TKiv_Settings::kEditableEntryCount; ++slot) {
      const TEditableEntry entry = s.GetEditableEntry(slot);
      if (entry.Name.empty()) break;
      const auto standard = StandardStyles().find(entry.Name);
      ASSERT_NE(standard, StandardStyles().end()) << "non-standard style name " << entry.Name;
      EXPECT_EQ(entry.StyleIndex, standard->second) << entry.Name;
      EXPECT_TRUE(seen.insert(entry.Name).second) << entry.Name << " listed twice";
      // Every offered style is defined by the colour scheme and used by some token value.
      const auto& map = s.StyleMap();
      EXPECT_NE(std::find(map.begin() + 1, map.end(), entry.StyleIndex), map.end()) << entry.Name;
    }
    EXPECT_FALSE(seen.empty());
  }
}

TEST(BundledLanguages, EachLanguageHasItsScriptNameAndStyles) {
  const std::vector<std::string> files = ScriptFiles();
  for (const LanguageCase& c : Languages()) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(std::find(files.begin(), files.end(), c.file), files.end()) << "missing script";
    TKivParser parser;
    CompileLanguage(parser, c.file);
    const TKiv_Settings& s = parser.Settings();
    EXPECT_EQ(s.LanguageName, c.name);
    std::set<std::string> names;
    for (int slot = 1; slot <= TKiv_Settings::kEditableEntryCount; ++slot)
      names.insert(s.GetEditableEntry(slot).Name);
    for (const std::string& style : c.styles) EXPECT_TRUE(names.count(style)) << style;
  }
}

TEST(BundledLanguages, EveryScriptIsListed) {
  for (const std::string& file : ScriptFiles())
    EXPECT_TRUE(std::any_of(Languages().begin(), Languages().end(),
                            [&](const LanguageCase& c) { return file == c.file; }))
        << file << " is not in the table of this test";
}

TEST(BundledLanguages, EveryScriptHasASample) {
  for (const LanguageCase& c : Languages()) {
    const std::string stem = std::filesystem::path(c.file).stem().string();
    const std::filesystem::path dir = std::filesystem::path(KIV_SOURCE_DIR) / "tests/highlight" / stem;
    bool found = false;
    if (std::filesystem::is_directory(dir))
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        found = found || entry.path().stem() == "sample";
    EXPECT_TRUE(found) << "no tests/highlight/" << stem << "/sample.*";
  }
}

}  // namespace
}  // namespace kiv
