// A compiled highlighter and the editors that use it: compiling a script hands the new settings
// to every attached editor, and an editor that goes away leaves the highlighter cleanly.
#include <gtest/gtest.h>

#include <memory>

#include "editor/kiv.hpp"
#include "parser_test_support.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kiv::testing {
namespace {

TEST(KivParserEditors, CompilingAScriptUpdatesTheAttachedEditors) {
  THeadlessPlatform platform;
  TKivParser parser("Parser");
  auto editor = std::make_unique<TKiv>(platform.Services());
  editor->SetParser1(&parser);
  editor->SetActiveParser(1);
  ASSERT_TRUE(parser.IsAttached(editor.get()));
  EXPECT_EQ(&editor->CurrentSettings(), &parser.Settings());
  parser.Script = ScriptPath("small.kvs");
  parser.CompileScript();
  EXPECT_TRUE(parser.EditorsUpdated());
  EXPECT_EQ(editor->CurrentSettings().LanguageName, "Small");
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  editor.reset();
  EXPECT_TRUE(parser.Editors().empty());
  EXPECT_EQ(parser.Settings().RefCount(), 0);
}

TEST(KivParserEditors, AHighlighterThatGoesFirstReleasesItsEditors) {
  THeadlessPlatform platform;
  auto editor = std::make_unique<TKiv>(platform.Services());
  {
    TKivParser parser("Parser");
    CompileText(parser, "%%language Name = 'Gone'");
    editor->SetParser1(&parser);
    editor->SetActiveParser(1);
    EXPECT_EQ(editor->CurrentSettings().LanguageName, "Gone");
  }
  EXPECT_TRUE(editor->UsesOwnSettings());
}

}  // namespace
}  // namespace kiv::testing
