// Streams over the editor's text for applications, the token text a highlighting pass gathers
// while token gathering is on, and the editor's current highlighter as a plain function.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "highlight_test_support.hpp"

namespace kiv::test {
namespace {

class TextStreamFixture : public ::testing::Test {
 protected:
  TextStreamFixture() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  ~TextStreamFixture() override {
    editor->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<THighlightKiv> editor;
};

TEST_F(TextStreamFixture, GetTextStreamIsPlacedAtTheIndexClampedToTheText) {
  SetEditorText(*editor, "ab\rcd\r");  // 6 characters on two stored lines
  struct Case {
    CharIndex index;
    CharIndex position;
    int line;
    std::int32_t offset;
    Byte c;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 'a'}, {2, 2, 0, 2, '\r'}, {3, 3, 1, 0, 'c'}, {5, 5, 1, 2, '\r'},
      // The end: the last stored line at its Length, nothing to read.
      {6, 6, 1, 3, 0}, {1000, 6, 1, 3, 0},
      // Negative indexes other than -1 mean 0.
      {-2, 0, 0, 0, 'a'}, {-100, 0, 0, 0, 'a'},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TEdStream> s = editor->GetTextStream(c.index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Position, c.position) << c.index;
    EXPECT_EQ(s->Line, LineAt(*editor, c.line)) << c.index;
    EXPECT_EQ(s->LineOffset, c.offset) << c.index;
    EXPECT_EQ(s->GetYYchar(), c.c) << c.index;
    EXPECT_EQ(s->Size, 6) << c.index;
    EXPECT_EQ(s->yyeof(), c.position == 6) << c.index;
  }
  // The stream reads on across lines, and it is the caller's: the editor is not bound to it.
  std::unique_ptr<TEdStream> s = editor->GetTextStream(1);
  char buffer[8] = {};
  EXPECT_EQ(s->Read(buffer, 8), 5);
  EXPECT_EQ(std::string(buffer, 5), "b\rcd\r");
}

TEST_F(TextStreamFixture, GetTextStreamAtMinusOneIsTheCaret) {
  SetEditorText(*editor, "one\rtwo");
  editor->SetSelection(1, 5);  // the caret is the selection's end
  std::unique_ptr<TEdStream> s = editor->GetTextStream(-1);
  EXPECT_EQ(s->Position, 5);
  EXPECT_EQ(s->GetYYchar(), 'w');
  editor->SetSelection(6, 2);
  EXPECT_EQ(editor->GetTextStream(-1)->Position, 2);
}

TEST_F(TextStreamFixture, GetTextStreamOverAnEmptyTextReadsNothing) {
  std::unique_ptr<TEdStream> s = editor->GetTextStream(-1);
  EXPECT_EQ(s->Position, 0);
  EXPECT_TRUE(s->yyeof());
  EXPECT_EQ(s->GetYYchar(), 0);
}

TEST_F(TextStreamFixture, GatheredTokenTextIsTheTextOfEachTokenAsItIsReported) {
  CompileScriptText(parser, ReadTestScript("containers.kvs"));
  editor->InstallNewParser(1, &parser);
  const std::string text = "x <ab\r c> \"s\" <d>";
  SetEditorText(*editor, text);
  struct TToken {
    std::int32_t value;
    CharIndex start, end;
    std::string gathered;
  };
  std::vector<TToken> tokens;
  editor->OnTokenSeen = [&tokens](TCustomKiv& sender, std::int32_t& v, CharIndex s, CharIndex e) {
    if (v >= 0) tokens.push_back({v, s, e, sender.GetGatheredTokenText()});
  };
  // Off at first: nothing is gathered.
  editor->ParseAllRequired();
  ASSERT_FALSE(tokens.empty());
  for (const TToken& t : tokens) EXPECT_EQ(t.gathered, "");

  editor->SetTokenGathering(true);
  tokens.clear();
  editor->ParseAllRequired();
  ASSERT_FALSE(tokens.empty());
  bool sawInner = false;
  for (const TToken& t : tokens) {
    EXPECT_EQ(t.gathered, text.substr(static_cast<std::size_t>(t.start), static_cast<std::size_t>(t.end - t.start)))
        << t.start << ".." << t.end;
    sawInner |= t.value == 8;  // a name read again inside a tag (the stream went back for it)
  }
  EXPECT_TRUE(sawInner);
  EXPECT_EQ(editor->GetGatheredTokenText(), tokens.back().gathered);
  EXPECT_EQ(tokens.back().gathered, ">");

  // A pass that starts in the middle of the text (after an edit) gathers from its restart point.
  tokens.clear();
  TLine* second = LineAt(*editor, 1);
  InsertText(*editor, second, 1, "\"q\"");
  editor->ParseRequired(second);
  ASSERT_FALSE(tokens.empty());
  const std::string edited = AllText(*editor);
  for (const TToken& t : tokens)
    EXPECT_EQ(t.gathered,
              edited.substr(static_cast<std::size_t>(t.start), static_cast<std::size_t>(t.end - t.start)));

  // Without a handler there is nothing to report.
  editor->OnTokenSeen = nullptr;
  EXPECT_EQ(editor->GetGatheredTokenText(), "");
}

TEST_F(TextStreamFixture, GetActiveParserInstanceIsTheHighlighterOfTheActiveSlot) {
  EXPECT_EQ(GetActiveParserInstance(*editor), nullptr);
  editor->InstallNewParser(1, &parser);
  EXPECT_EQ(GetActiveParserInstance(*editor), &parser);
  TKivParser other;
  editor->InstallNewParser(3, &other);
  editor->SetActiveParser(3);
  EXPECT_EQ(GetActiveParserInstance(*editor), &other);
  editor->SetActiveParser(2);  // an empty slot
  EXPECT_EQ(GetActiveParserInstance(*editor), nullptr);
  editor->InstallNewParser(3, nullptr);
}

}  // namespace
}  // namespace kiv::test
