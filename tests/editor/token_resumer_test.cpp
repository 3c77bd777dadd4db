// Which token values a highlighting pass may take up again at a line start inside them: the
// bundled languages, the test scripts, and the script features that rule resuming out.
#include "editor/token_resumer.hpp"

#include <gtest/gtest.h>

#include <set>

#include "highlight_test_support.hpp"
#include "platform/file_stream.hpp"

namespace kiv::test {
namespace {

std::set<int> ResumableValues(const TKivParser& parser) {
  TTokenResumer resumer(&parser);
  std::set<int> out;
  for (int v = 0; v < 256; ++v)
    if (resumer.LoopOf(static_cast<Byte>(v)) != nullptr) out.insert(v);
  return out;
}

TEST(TokenResumer, BundledLanguages) {
  struct TCase {
    const char* Stem;
    std::set<int> Values;
  };
  // Block comments (also in the languages with states: C, C++, C#, Java, JavaScript, TypeScript,
  // CSS), raw strings (Go, C#, Rust; C++'s end at their own delimiter), HTML and XML comments and CDATA, shell strings
  // (its here-documents end at their own word, which a line start does not show; a command
  // substitution in backticks is shell text, not one token), Pascal's
  // comments and directives, YAML's quoted strings, JSON's multi-line
  // blank runs, Markdown's fenced blocks and HTML comments. Python's triple-quoted strings and the
  // other long constructs have bodies that refuse their token at some byte, and more than one such
  // loop rules each other out.
  const TCase cases[] = {
      {"c", {32}},
      {"cpp", {32}},
      {"go", {32, 40}},
      {"sql", {2, 32}},
      {"kiv", {32}},
      {"yaml", {32, 43}},
      {"pascal", {32, 33, 35, 36}},
      {"markdown", {34, 35, 42}},
      {"makefile", {}},
      {"java", {32}},
      {"javascript", {26, 28}},
      {"typescript", {26, 28}},
      {"csharp", {32, 40, 42}},
      {"css", {23, 24}},
      {"python", {}},
      {"rust", {37, 40, 41, 42}},
      {"html", {90, 92, 119, 120, 128, 129, 130, 141, 142, 144}},
      {"xml", {128, 129, 130, 136, 137, 139, 140}},
      {"json", {38}},
      {"shell", {33, 36}},
      {"ini", {}},
  };
  for (const TCase& c : cases) {
    TKivParser parser;
    parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/" + c.Stem + ".kvs";
    TFileStream script(parser.Script, fmOpenRead);
    parser.CompileFromStream(script);
    EXPECT_EQ(ResumableValues(parser), c.Values) << c.Stem;
  }
}

TEST(TokenResumer, Scripts) {
  struct TCase {
    const char* What;
    std::string Script;
    std::set<int> Values;
  };
  const std::string head = "%%Language\nName = 'T'\n";
  const TCase cases[] = {
      {"c_like: the block comment handler", ReadTestScript("c_like.kvs"), {3}},
      {"states: the string over lines", ReadTestScript("state_comments.kvs"), {5}},
      {"containers", ReadTestScript("containers.kvs"), {}},
      {"a token rule over lines", head + "%%Tokens\n2 '`' '[^`]' ? '`' _use_\n", {2}},
      {"a body without the line end", head + "%%Tokens\n2 '`' '[^`\\n]' ? '`' _use_\n", {}},
      {"two rules of one value", head + "%%Tokens\n2 '`' '[^`]' ? '`' _use_\n2 '~' '[^~]' ? '~' _use_\n", {}},
      {"a rule and a handler of one value",
       head + "%%Words\n'<<' '' 2\n%%Handlers\n2 '[^>]' ? '>' _use_\n%%Tokens\n2 '`' '[^`]' ? '`' _use_\n",
       {}},
      {"two loops that may refuse",
       head + "%%Words\n'/*' '' 2\n'(*' '' 3\n%%Handlers\n2 '[^\\0]' ? '*/' _use_\n3 '[^\\0]' ? '*)' _use_\n",
       {}},
      {"one loop that may refuse beside one that cannot",
       head + "%%Words\n'/*' '' 2\n'{' '' 3\n%%Handlers\n2 '[^\\0]' ? '*/' _use_\n3 '[^}]' ? '}' _use_\n",
       {2}},
      {"a word holding a line end",
       head + "%%Words\n'/*' '' 2\n'a\\nb' '' 4\n%%Handlers\n2 '[^\\0]' ? '*/' _use_\n",
       {}},
      {"a custom end", head + "%%Words\n'/*' '' 2\n%%Handlers\n2 '[^\\0]' ? match(1) _use_\n", {}},
  };
  for (const TCase& c : cases) {
    TKivParser parser;
    CompileScriptText(parser, c.Script);
    EXPECT_EQ(ResumableValues(parser), c.Values) << c.What;
  }
}

TEST(TokenResumer, ReadingOnStopsAtTheEndOrWhereTheCallerSays) {
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  SetEditorText(editor, "a */b\rc\rd*/e\r");
  TKivParser parser;
  CompileScriptText(parser, ReadTestScript("c_like.kvs"));
  TTokenResumer resumer(&parser);
  const TResumableLoop* loop = resumer.LoopOf(3);
  ASSERT_NE(loop, nullptr);
  TEdStream s(&editor.TextStore());
  TLine* stopped = nullptr;
  s.UseBuffer(editor.TextStore().Buffer, 0, 0);
  EXPECT_TRUE(ReadOnInside(
      *loop, s, [](const TLine*) { return true; }, stopped));
  EXPECT_EQ(s.Position, 4);  // "*/" belongs to the token
  EXPECT_EQ(stopped, nullptr);
  s.UseBuffer(editor.TextStore().Buffer->Next, 0, 6);
  int crossed = 0;
  EXPECT_TRUE(ReadOnInside(
      *loop, s, [&crossed](const TLine*) { return ++crossed == 1; }, stopped));
  EXPECT_EQ(stopped, editor.TextStore().Buffer->Next);
  EXPECT_EQ(s.Position, 8);
  SetEditorText(editor, std::string("a\r\0b*/", 6));
  s.UseBuffer(editor.TextStore().Buffer, 0, 0);
  s.Size = editor.TextStore().NumChars;
  EXPECT_FALSE(ReadOnInside(
      *loop, s, [](const TLine*) { return false; }, stopped));
}

}  // namespace
}  // namespace kiv::test
