// Every script shown in the script language guide compiles, and the guide shows every section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parser_test_support.hpp"

namespace kiv::testing {
namespace {

// Reads the guide from the source tree and uses its fenced blocks as test input. GuideScripts
// reads the file again for each test and returns the blocks in document order. The tests then
// compile each block with a parser of its own, search the blocks for section heads, or compile the
// one complete script and look into the tables it fills.
struct TGuideScript {
  int line;  // of the opening fence
  std::string text;
};

// The contents of every ```kiv block of the guide.
std::vector<TGuideScript> GuideScripts() {
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/docs/SCRIPT_LANGUAGE.md");
  EXPECT_TRUE(in) << "guide not found";
  std::vector<TGuideScript> scripts;
  std::string line;
  int number = 0;
  bool inside = false;
  while (std::getline(in, line)) {
    ++number;
    // The fence must match exactly, so a line with trailing blanks neither opens nor closes a
    // block.
    if (!inside && line == "```kiv") {
      inside = true;
      scripts.push_back({number, ""});
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      // getline drops the line end, so each script line, the last one included, gets a CR LF pair
      // here.
      scripts.back().text += line + "\r\n";
    }
  }
  EXPECT_FALSE(inside) << "unterminated block";
  return scripts;
}

TEST(ScriptGuide, EveryScriptCompiles) {
  const auto scripts = GuideScripts();
  // Without this floor a guide with no recognised blocks would pass, because the loop below would
  // not run at all.
  EXPECT_GE(scripts.size(), 20u);
  for (const auto& s : scripts) {
    TKivParser parser;
    EXPECT_EQ(CompileError(parser, s.text), "no error") << "block at line " << s.line << ":\n" << s.text;
  }
}

TEST(ScriptGuide, EverySectionHasAnExample) {
  const auto scripts = GuideScripts();
  for (const char* head :
       {"%%Language", "%%Words", "%%KwTables", "%%Handlers", "%%Tokens", "%%Map", "%%Effects", "%%States",
        "%%Containers", "%%Keys", "%%AutoReplace", "%%Templates"}) {
    bool found = false;
    for (const auto& s : scripts) found = found || s.text.find(head) != std::string::npos;
    EXPECT_TRUE(found) << head;
  }
}

TEST(ScriptGuide, TheCompleteScriptFillsTheTables) {
  const auto scripts = GuideScripts();
  // Points into scripts, which must stay unchanged while it is used; if several blocks carry the
  // name, the last one wins.
  const TGuideScript* complete = nullptr;
  for (const auto& s : scripts)
    if (s.text.find("Name = 'Mini Pascal'") != std::string::npos) complete = &s;
  ASSERT_NE(complete, nullptr);
  TKivParser p;
  CompileText(p, complete->text);
  EXPECT_EQ(p.Settings().LanguageName, "Mini Pascal");
  EXPECT_EQ(p.Keywords->WordList().size(), 5u);
  EXPECT_NE(p.DefaultTable['{'], nullptr);
  EXPECT_NE(p.DefaultTable['\''], nullptr);
  EXPECT_EQ(p.DefaultTable['x']->Start.HandlerId, 10);
  EXPECT_EQ(p.Settings().GetMapEntry(5), 1);
  EXPECT_EQ(p.Settings().GetFormatEntry(1).Style, 1);
  EXPECT_EQ(p.Settings().Templates().Count(), 1);
  EXPECT_EQ(p.Settings().AutoReplace().Count(), 1);
}

}  // namespace
}  // namespace kiv::testing
