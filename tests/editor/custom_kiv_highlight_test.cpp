// The highlight update pipeline: restart points, the stop test, containers, the pass's events,
// failures inside a pass, passes nested through another editor, and the property that a series
// of edits leaves exactly the token values of a highlight from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "library/bundled_parsers.hpp"

namespace kiv::test {
namespace {

// One call of OnTokenSeen. A pass reports its start with value -1 and its end with -2; in between
// come the tokens, with `End` exclusive: "int" at the start of the text is 0 to 3.
struct TSeen {
  std::int32_t Value;
  CharIndex Start;
  CharIndex End;
};

class HighlightFixture : public ::testing::Test {
 protected:
  HighlightFixture() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  // The highlighter is taken out and the host detached while the editor still exists; the members
  // are destroyed after this body has run.
  ~HighlightFixture() override {
    editor->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  void Use(const std::string& scriptName) {
    CompileScriptText(parser, ReadTestScript(scriptName));
    editor->InstallNewParser(1, &parser);
  }
  // Highlights the whole text at once. Tests usually call RecordTokens after it, so `seen` holds
  // just the pass that follows the edit.
  void Load(const std::string& text) {
    SetEditorText(*editor, text);
    editor->ParseAllRequired();
  }
  // Appends to `seen` without clearing it; a test that runs several rounds clears it itself.
  void RecordTokens() {
    editor->OnTokenSeen = [this](TCustomKiv&, std::int32_t& v, CharIndex s, CharIndex e) {
      seen.push_back({v, s, e});
    };
  }
  // Wipes the lfInsideToken marks as well. Tests that need a pass to resume inside a long token
  // use ClearRepaint, which leaves them in place.
  void ClearFlags() {
    for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) l->Flags = 0;
  }
  void ClearRepaint() {
    for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) l->Flags &= ~lfRepaint;
  }
  // The numbers of the lines a pass wrote (they gain lfRepaint).
  std::vector<int> RepaintedLines() {
    std::vector<int> out;
    int n = 0;
    for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next, ++n)
      if ((l->Flags & lfRepaint) != 0) out.push_back(n);
    return out;
  }
  // Scans the current text from scratch with the same `parser`, so a custom parse handler set on
  // it runs here too and has to behave as it did in the pass being checked.
  std::vector<std::string> Reference() {
    return FullHighlight(platform.Services(), parser, AllText(*editor));
  }

  // The order of these members matters: the editor is built from the platform's services and
  // refers to the parser, so it is declared after both and destroyed before them.
  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<THighlightKiv> editor;
  std::vector<TSeen> seen;
};

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST_F(HighlightFixture, FullHighlightGivesEveryCharacterItsValue) {
  Use("c_like.kvs");
  Load("int x = 12; // n\r\"s\" 'c' /* a\rb */ #x\r#define y");
  const auto styles = AllStyles(*editor);
  ASSERT_EQ(styles.size(), 4u);
  // One octal value for each character, the CR included: 1 for "int", 9 for a space, 7 for the
  // name, 6 for the number, 2 for the line comment. The explicit length is needed because value 0
  // is a NUL in the string.
  EXPECT_EQ(styles[0], std::string("\1\1\1\11\7\11\0\11\6\6\0\11\2\2\2\2\0", 17));
  // The CR inside the block comment carries the comment's value 3, whereas the CR after the line
  // comment above has value 0.
  EXPECT_EQ(styles[1], std::string("\4\4\4\11\5\5\5\11\3\3\3\3\3", 13));
  // '#' away from a line start is plain text.
  EXPECT_EQ(styles[2], std::string("\3\3\3\3\11\0\7\0", 8));
  EXPECT_EQ(styles[3], std::string(9, '\10'));
  EXPECT_EQ(editor->PendingLine(), nullptr);
}

TEST_F(HighlightFixture, TypingThatChangesNoValueRescansTheLineBeforeItAndTheNextAndStops) {
  Use("c_like.kvs");
  Load(Repeat("int alpha = beta + 1;\r", 10));
  // The full highlight in Load has flagged lines already; clearing the flags leaves just what the
  // next pass writes.
  ClearFlags();
  RecordTokens();
  TLine* p = LineAt(*editor, 5);
  // The "x" lands inside "alpha", which stays an identifier, so the values around it do not change
  // and the pass can stop early.
  InsertText(*editor, p, 6, "x");
  editor->ParseRequired(p);
  // Lines 4 and 5 are written; line 6 is read, comes out unchanged and the pass stops there.
  EXPECT_EQ(RepaintedLines(), (std::vector<int>{4, 5}));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1].Start, 4 * 22 + 20);             // the run of plain text before line 4's line end
  EXPECT_EQ(seen[seen.size() - 2].End, 7 * 22 + 1);  // the end of line 6
  EXPECT_EQ(AllStyles(*editor), Reference());
  EXPECT_EQ(p->Flags & (lfReparse | lfParsePending), 0u);
}

// The restart line lies before the line whose start is known (the reference line, or the last
// lookup at the edited line): its index is found by walking forward to it, not from the start of
// the text, and is the true one.
TEST_F(HighlightFixture, ARestartBeforeTheKnownLinesGetsItsTrueIndex) {
  Use("c_like.kvs");
  for (const bool viaReference : {true, false}) {
    SCOPED_TRACE(viaReference ? "reference line" : "last lookup");
    Load(Repeat("int alpha = beta + 1;\r", 10));
    TTextStore& store = editor->TextStore();
    TLine* p = LineAt(*editor, 5);
    InsertText(*editor, p, 6, "x");
    if (viaReference) {
      store.TopLine = p;
      store.TopLineOwner = editor.get();
      editor->RefPoint().TopLineNo = 5;
      editor->RefPoint().TopCharIndex = 5 * 22;
    } else {
      store.TopLine = nullptr;
      // With no reference line left, the cache is the nearest known point. It carries the store's
      // current Generation, read after the insertion, so that it counts as up to date.
      store.LastLookup = TLookupCache{p, 5, 5 * 22, store.Generation};
    }
    seen.clear();
    RecordTokens();
    editor->ParseRequired(p);
    editor->OnTokenSeen = nullptr;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1].Start, 4 * 22 + 20);  // line 4's last run, found from line 5 ahead of it
    EXPECT_EQ(seen[seen.size() - 2].End, 7 * 22 + 1);
    EXPECT_EQ(AllStyles(*editor), Reference());
  }
}

TEST_F(HighlightFixture, OpeningABlockCommentRecoloursUntilALineComesOutUnchanged) {
  Use("c_like.kvs");
  Load(Repeat("int a;\r", 3) + "b */ c\r" + Repeat("int a;\r", 4));
  ClearFlags();
  TLine* p = LineAt(*editor, 1);
  InsertText(*editor, p, 0, "/*");
  editor->ParseRequired(p);
  EXPECT_EQ(RepaintedLines(), (std::vector<int>{0, 1, 2, 3}));
  const auto styles = AllStyles(*editor);
  EXPECT_EQ(styles[2], std::string(7, '\3'));
  EXPECT_EQ(styles[3].substr(0, 4), std::string(4, '\3'));
  EXPECT_EQ(styles, Reference());
}

TEST_F(HighlightFixture, PlainTextRestartsAtTheLineBeforeThePendingOne) {
  CompileScriptText(parser, "%%Language\nName = 'Plain'\n");
  editor->InstallNewParser(1, &parser);
  Load("aa\rbb\rcc\rdd\r");
  RecordTokens();
  TLine* p = LineAt(*editor, 2);
  InsertText(*editor, p, 1, "x");
  editor->ParseRequired(p);
  ASSERT_GE(seen.size(), 2u);
  // The first entry is the call for the start of the pass, so the first token is seen[1]. It
  // begins at 3, the length of "aa" and its CR.
  EXPECT_EQ(seen[0].Value, -1);
  EXPECT_EQ(seen[1].Start, 3);  // the first character of line 1
}

TEST_F(HighlightFixture, LineWithoutStylesBeforeThePendingOneIsTheRestartPoint) {
  Use("c_like.kvs");
  Load("/* a\rb\rc\rd */\r");
  TLine* before = LineAt(*editor, 2);
  FreeLineStyles(before);
  RecordTokens();
  TLine* p = LineAt(*editor, 3);
  InsertText(*editor, p, 0, " ");
  editor->ParseRequired(p);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1].Start, 7);  // line 2's first character, read with value 0: not a comment
  // A full highlight would give this line the comment's value. With no stored values to tell the
  // pass that it is inside a comment, "c" is read as an identifier, so this result is not compared
  // with Reference().
  EXPECT_EQ(AllStyles(*editor)[2], std::string("\7\0", 2));
}

TEST_F(HighlightFixture, WithoutAHighlighterThePassOnlyClearsThePendingLineAndSignalsTheEnd) {
  SetEditorText(*editor, "abc\rdef");
  RecordTokens();
  editor->ParseRequired(LineAt(*editor, 1));
  EXPECT_EQ(editor->PendingLine(), nullptr);
  // Without a highlighter there is no -1 call, just the closing one.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Value, -2);
  EXPECT_EQ(seen[0].Start, -2);
  EXPECT_EQ(seen[0].End, -2);
  EXPECT_EQ(LineAt(*editor, 1)->Styles(), nullptr);
}

TEST_F(HighlightFixture, TokenSeenHearsTheStartOnceAndTheEndOnceForEachPass) {
  Use("c_like.kvs");
  SetEditorText(*editor, "int a;\rb");
  RecordTokens();
  const int before = editor->PostProcessCalls;
  editor->ParseAllRequired();
  // Nothing is left to highlight the second time, yet the pass still reports its start and end and
  // runs the post-processing.
  editor->ParseAllRequired();
  std::vector<std::int32_t> marks;
  for (const TSeen& s : seen)
    if (s.Value < 0) marks.push_back(s.Value);
  EXPECT_EQ(marks, (std::vector<std::int32_t>{-1, -2, -1, -2}));
  EXPECT_EQ(seen.front().Start, -1);
  EXPECT_EQ(seen[1].Value, 1);
  EXPECT_EQ(seen[1].Start, 0);
  EXPECT_EQ(seen[1].End, 3);
  EXPECT_EQ(editor->PostProcessCalls, before + 2);
}

TEST_F(HighlightFixture, TokenSeenHandlerMayChangeTheValue) {
  Use("c_like.kvs");
  SetEditorText(*editor, "int a");
  editor->OnTokenSeen = [](TCustomKiv&, std::int32_t& v, CharIndex, CharIndex) {
    // The value is passed by reference, so what the handler leaves in it is what gets stored: 42
    // is octal 52 for the three characters of "int".
    if (v == 1) v = 42;
  };
  editor->ParseAllRequired();
  EXPECT_EQ(AllStyles(*editor)[0], std::string("\52\52\52\11\7", 5));
}

TEST_F(HighlightFixture, ContainerTokenIsReReadAndPlainTextInsideKeepsItsValue) {
  Use("containers.kvs");
  Load("x <ab\r c> \"s\"");
  const auto styles = AllStyles(*editor);
  // The container is first one token of value 7, then its inside is read again: the letters become
  // 8, and "<", ">", the space and the line end keep 7. Outside it the letter "x" gets 0.
  EXPECT_EQ(styles[0], std::string("\0\0\7\10\10\7", 6));
  EXPECT_EQ(styles[1], std::string("\7\10\7\0\3\3\3", 7));
  EXPECT_FALSE(parser.Busy());
}

TEST_F(HighlightFixture, BoundStateKeepsThePassGoingPastUnchangedLines) {
  // "{" enters state 1, which BoundStates lists, and "}" leaves it; in between, token 5 takes
  // everything up to the "}".
  CompileScriptText(parser,
                    "%%Language\nBoundStates = [1]\n%%Words\n'{' '' 4\n'}' '' 6 [1]\n%%Tokens\n"
                    "InState 1 ( 5 '[^}]' '[^}]' ? '[}]' _discard_ )\n%%States\n4 ( +1 -0 )\n6 ( -1 +0 )\n");
  editor->InstallNewParser(1, &parser);
  Load("{\ra\rb\rc\r}\rd\r");
  ClearFlags();
  TLine* p = LineAt(*editor, 1);
  InsertText(*editor, p, 0, "x");
  editor->ParseRequired(p);
  // Lines 2 and 3 come out unchanged, but the states are bound until '}'; line 4 stops it.
  EXPECT_EQ(RepaintedLines(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(AllStyles(*editor), Reference());
}

TEST_F(HighlightFixture, MarkLinesChangedFlagsTheLineAndAllAfterIt) {
  SetEditorText(*editor, "a\rb\rc\r");
  ClearFlags();
  editor->MarkLinesChanged(LineAt(*editor, 1));
  EXPECT_EQ(LineAt(*editor, 0)->Flags & lfReparse, 0u);
  EXPECT_NE(LineAt(*editor, 1)->Flags & lfReparse, 0u);
  EXPECT_NE(LineAt(*editor, 2)->Flags & lfReparse, 0u);
}

TEST_F(HighlightFixture, InvalidateFormatsDropsEveryStyleAndMakesTheFirstLinePending) {
  Use("c_like.kvs");
  Load("int a;\rint b;");
  editor->InvalidateFormats();
  // AllStyles gives "-" for a line that has no styles at all, which differs from a line whose
  // values are 0.
  EXPECT_EQ(AllStyles(*editor), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(editor->PendingLine(), editor->TextStore().Buffer);
  editor->ParseText();
  EXPECT_EQ(AllStyles(*editor), Reference());
}

TEST_F(HighlightFixture, ScreenInvalidMarksTheVisibleLinesAndThreeMore) {
  // Ten lines more than fit on the screen, so that the three extra lines are not cut short by the
  // end of the text.
  SetEditorText(*editor, Repeat("a\r", editor->VisibleRows() + 10));
  ClearFlags();
  editor->ScreenInvalid();
  EXPECT_EQ(static_cast<int>(RepaintedLines().size()), editor->VisibleRows() + 3);
}

TEST_F(HighlightFixture, ScanningForAnEditorAttachesItToTheHighlighter) {
  Use("c_like.kvs");
  SetEditorText(*editor, "int a;");
  parser.DetachEditor(editor.get());
  ASSERT_FALSE(parser.IsAttached(editor.get()));
  editor->ParseAllRequired();
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  // Attaching must not enter the editor twice.
  EXPECT_EQ(parser.Editors().size(), 1u);
}

// ---- Failures inside a pass ------------------------------------------------------------------

TEST_F(HighlightFixture, StackUnderflowInsideAPassStillEndsThePass) {
  CompileScriptText(parser, "%%Tokens\n1 'x' 'x' ? '' _discard_\n%%States\n1 ( +1 ) pop\n");
  editor->InstallNewParser(1, &parser);
  SetEditorText(*editor, "ab\rcx\rd");
  RecordTokens();
  const int before = editor->PostProcessCalls;
  try {
    editor->ParseAllRequired();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stack underflow");
  }
  // The next pass starts at the line this one did not finish.
  EXPECT_EQ(editor->PendingLine(), LineAt(*editor, 1));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().Value, -2);
  EXPECT_FALSE(parser.Busy());
  EXPECT_EQ(editor->PostProcessCalls, before + 1);
  // The first line was committed, the line holding the failing token keeps what it had.
  EXPECT_EQ(AllStyles(*editor), (std::vector<std::string>{std::string(3, '\0'), "-", "-"}));
}

TEST_F(HighlightFixture, ThrowingCustomParseInsideAContainerLeavesNothingBusy) {
  CompileScriptText(
      parser,
      "%%Tokens\n7 '<' '[^>]' ? '>' _use_\nInState 4 ( 8 'a' match(1) )\n%%Containers\n7 ( +4 -0 )\n");
  editor->InstallNewParser(1, &parser);
  parser.OnCustomParse = [](TKivParser&, std::int32_t, TEdStream&, std::int32_t&, std::int32_t&) -> bool {
    throw EKiv("handler failed");
  };
  SetEditorText(*editor, "<ab>\rc");
  RecordTokens();
  EXPECT_THROW(editor->ParseAllRequired(), EKiv);
  EXPECT_EQ(editor->PendingLine(), LineAt(*editor, 0));  // left for the next pass
  EXPECT_EQ(seen.back().Value, -2);
  EXPECT_FALSE(parser.Busy());
  EXPECT_FALSE(parser.InContainer);
  // A later pass over a text without the failing token works.
  parser.OnCustomParse = nullptr;
  editor->ParseAllRequired();
  EXPECT_EQ(AllStyles(*editor), Reference());
}

TEST_F(HighlightFixture, ThrowingTokenSeenHandlerStillGetsTheClosingCall) {
  Use("c_like.kvs");
  SetEditorText(*editor, "int a;");
  std::vector<std::int32_t> values;
  editor->OnTokenSeen = [&values](TCustomKiv&, std::int32_t& v, CharIndex, CharIndex) {
    values.push_back(v);
    if (v == 1) throw EKiv("handler failed");
  };
  EXPECT_THROW(editor->ParseAllRequired(), EKiv);
  editor->OnTokenSeen = nullptr;  // it refers to this test's locals
  EXPECT_EQ(values, (std::vector<std::int32_t>{-1, 1, -2}));
  EXPECT_EQ(editor->PendingLine(), LineAt(*editor, 0));  // left for the next pass
}

TEST_F(HighlightFixture, AfterATokenSeenHandlerRaisedTheNextPassFinishesTheLinesItLeft) {
  Use("c_like.kvs");
  Load("a\rb\rc\rd\re\rf");
  // Opening a comment colours every later line; the handler raises at the comment, before the
  // pass has written any line.
  int calls = 0;
  editor->OnTokenSeen = [&calls](TCustomKiv&, std::int32_t&, CharIndex start, CharIndex end) {
    if (start >= 0 && end - start > 3 && ++calls == 1) throw EKiv("handler failed");
  };
  editor->SetSelection(0, 0);
  EXPECT_THROW(TypeText(*editor, "/*"), EKiv);
  EXPECT_EQ(StoreText(editor->TextStore()), "/*a\rb\rc\rd\re\rf");  // the edit stands
  EXPECT_NE(AllStyles(*editor), Reference());
  // Any later pass (here the one a change notification runs) reads on from where the failed
  // one stopped.
  editor->SetSelection(1, 1);
  editor->DoChange();
  EXPECT_EQ(editor->PendingLine(), nullptr);
  EXPECT_EQ(AllStyles(*editor), Reference());
  editor->OnTokenSeen = nullptr;
}

TEST_F(HighlightFixture, AHandlerFailingOnEveryPassIsRetriedOnce) {
  Use("c_like.kvs");
  Load("a\rb\rc");
  editor->OnTokenSeen = [](TCustomKiv&, std::int32_t&, CharIndex start, CharIndex) {
    if (start == 4) throw EKiv("handler failed");
  };
  editor->SetSelection(0, 0);
  EXPECT_THROW(TypeText(*editor, "/"), EKiv);
  ASSERT_NE(editor->PendingLine(), nullptr);
  EXPECT_THROW(editor->DoChange(), EKiv);  // the retry fails where the pass did
  EXPECT_EQ(editor->PendingLine(), nullptr);
  EXPECT_NO_THROW(editor->DoChange());
  editor->OnTokenSeen = nullptr;
}

// ---- Wrapped and over-long text lines ---------------------------------------------------------

// The token values along the text, whatever the stored lines (-1 for a line without them).
std::vector<int> ValuesAlongText(TCustomKiv& editor) {
  std::vector<int> out;
  for (const TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next)
    for (int i = 0; i < l->Length; ++i) out.push_back(l->Styles() != nullptr ? l->Styles()[i] : -1);
  return out;
}

std::vector<int> ValuesAlongText(const std::vector<std::string>& lines) {
  std::vector<int> out;
  for (const auto& s : lines)
    for (const char c : s) out.push_back(static_cast<Byte>(c));
  return out;
}

TEST_F(HighlightFixture, TypingOnALaterPieceOfAWrappedLineColoursATokenBegunOnAnEarlierOne) {
  // Markdown wraps by default; emphasis opened on the paragraph's first piece is closed on a
  // later one. Every place of the closing '*' gives what a highlight from scratch gives.
  TKivParser markdown;
  LoadBundledLanguage("markdown", markdown);
  editor->InstallNewParser(1, &markdown);
  ASSERT_TRUE(editor->GetWordWrap());
  const std::string text = "Intro\r\r*word word ab word word ab word word ab word word ab word word ab end\r\rlast\r";
  int wrongs = 0;
  int cases = 0;
  for (const std::uint16_t width : {20, 33}) {
    editor->SetWrapColumn(width);
    for (CharIndex at = 8; at <= 77; ++at) {
      SetEditorText(*editor, text);
      editor->UpdateFormat(nullptr, nullptr);
      editor->ParseAllRequired();
      editor->SetSelection(at, at);
      TypeChar(*editor, '*');
      ++cases;
      const auto full = FullHighlight(platform.Services(), markdown, StoreText(editor->TextStore()));
      if (ValuesAlongText(*editor) != ValuesAlongText(full)) ++wrongs;
    }
  }
  EXPECT_EQ(wrongs, 0) << "of " << cases;
  // The paragraph is emphasis once closed at its end.
  SetEditorText(*editor, text);
  editor->UpdateFormat(nullptr, nullptr);
  editor->ParseAllRequired();
  editor->SetSelection(76, 76);  // after "end"
  TypeChar(*editor, '*');
  EXPECT_GT(editor->TextStore().NumLines, 6);
  EXPECT_NE(ValuesAlongText(*editor)[8], ValuesAlongText(*editor)[1]);
  editor->InstallNewParser(1, nullptr);
}

TEST_F(HighlightFixture, TypingInAnOverLongLineColoursATokenBegunThousandsOfCharactersBefore) {
  // Without word wrap a text line of 5000 characters is stored in pieces of 2048; emphasis opened
  // at its start is closed on the third piece.
  TKivParser markdown;
  LoadBundledLanguage("markdown", markdown);
  editor->InstallNewParser(1, &markdown);
  editor->SetWordWrap(false);
  std::string line = "*";
  while (line.size() < 5000) line += "word ";
  line += "end";
  const std::string text = "Intro\r\r" + line + "\r\rlast\r";
  for (const CharIndex at : {CharIndex{4500}, CharIndex{2100}, static_cast<CharIndex>(7 + line.size())}) {
    SCOPED_TRACE(at);
    SetEditorText(*editor, text);
    editor->ParseAllRequired();
    ASSERT_GE(editor->TextStore().NumLines, 6);
    editor->SetSelection(at, at);
    TypeChar(*editor, '*');
    EXPECT_EQ(ValuesAlongText(*editor),
              ValuesAlongText(FullHighlight(platform.Services(), markdown, StoreText(editor->TextStore()))));
  }
  editor->InstallNewParser(1, nullptr);
}

TEST_F(HighlightFixture, NulAndControlBytesAreOrdinaryCharactersToEveryScanner) {
  // Loading keeps them: every bundled highlighter reads past a NUL (no end of text there) and
  // an edit next to one is highlighted as a fresh pass highlights it.
  const std::string text("a\0b \"s\0t\" /* \0 */ x\r\x0c\x1b[0m\0\r# h\0\r\0", 33);
  int languages = 0;
  for (const TBundledParser& bundled : BundledParsers()) {
    SCOPED_TRACE(bundled.Name);
    ++languages;
    TKivParser language;
    LoadBundledLanguage(bundled.Name, language);
    editor->InstallNewParser(1, &language);
    editor->SetWordWrap(false);
    SetEditorText(*editor, text);
    editor->ParseAllRequired();
    for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) EXPECT_NE(l->Styles(), nullptr);
    EXPECT_EQ(ValuesAlongText(*editor), ValuesAlongText(FullHighlight(platform.Services(), language, text)));
    for (const CharIndex at : {CharIndex{1}, CharIndex{9}, CharIndex{20}, CharIndex{32}}) {
      editor->SetSelection(at, at);
      TypeChar(*editor, '"');
      EXPECT_EQ(ValuesAlongText(*editor),
                ValuesAlongText(FullHighlight(platform.Services(), language, StoreText(editor->TextStore()))))
          << at;
    }
    editor->InstallNewParser(1, nullptr);
  }
  EXPECT_GE(languages, 21);
}

TEST_F(HighlightFixture, ANulInsideAMultiLineConstructIsPartOfIt) {
  // A NUL used to refuse a block comment (or a fenced block) that reached it: a refusal that
  // depends on text lines away, which a pass restarting near an edit cannot see. Found by the
  // edit fuzzer: a comment left open by deleting its end ran on to a NUL further down, and
  // closing it again (undo) left it uncoloured.
  struct TCase {
    const char* Language;
    std::string Open;    // the construct over lines, its end last
    std::string Closer;
  };
  const TCase cases[] = {
      {"sql", "/* a\rb\rc\rd */", "*/"},
      {"kiv", "/* a\rb\rc\rd */", "*/"},
      {"markdown", "```\ra\rb\rc\r```", "```"},
      {"markdown", "<!-- a\rb\rc -->", "-->"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + " " + c.Closer);
    TKivParser language;
    LoadBundledLanguage(c.Language, language);
    editor->InstallNewParser(1, &language);
    editor->SetWordWrap(false);
    const auto full = [&] {
      return ValuesAlongText(FullHighlight(platform.Services(), language, StoreText(editor->TextStore())));
    };
    // With a NUL inside, the construct's value reaches over it.
    std::string inside = "x\r" + c.Open + "\ry\r";
    inside.insert(inside.find('b'), 1, '\0');
    SetEditorText(*editor, inside);
    editor->ParseAllRequired();
    const std::size_t nul = inside.find('\0');
    EXPECT_EQ(ValuesAlongText(*editor)[nul], ValuesAlongText(*editor)[2]);
    EXPECT_EQ(ValuesAlongText(*editor)[nul], ValuesAlongText(*editor)[nul + 2]);
    // With a NUL after it: the construct without its end (running on past the NUL), then its
    // end typed, then taken back.
    const std::string text = "x\r" + c.Open + "\ry\rz\0\rw\r";
    const CharIndex at = static_cast<CharIndex>(text.rfind(c.Closer));
    std::string open = text;
    open.erase(static_cast<std::size_t>(at), c.Closer.size());
    SetEditorText(*editor, open);
    editor->ParseAllRequired();
    ASSERT_EQ(ValuesAlongText(*editor), full());
    editor->SetSelection(at, at);
    editor->DoReplaceSel(c.Closer);
    EXPECT_EQ(StoreText(editor->TextStore()), text);
    EXPECT_EQ(ValuesAlongText(*editor), full());
    editor->DoUndo();
    EXPECT_EQ(StoreText(editor->TextStore()), open);
    EXPECT_EQ(ValuesAlongText(*editor), full());
    editor->InstallNewParser(1, nullptr);
  }
}

// ---- Passes nested through another editor -------------------------------------------------------

TEST_F(HighlightFixture, PassNestedThroughAnotherEditorLeavesTheOuterPassIntact) {
  for (const char* script : {"containers.kvs", "state_comments.kvs"}) {
    SCOPED_TRACE(script);
    CompileScriptText(parser, ReadTestScript(script));
    editor->InstallNewParser(1, &parser);
    THighlightKiv other(platform.Services());
    other.InstallNewParser(1, &parser);
    const std::string text = "<a b>{ x\ry } 12 <c\rd> 'q' { z";
    SetEditorText(other, "{ <q r> }\r<s {\rt>");
    SetEditorText(*editor, text);
    int nested = 0;
    editor->OnTokenSeen = [&](TCustomKiv&, std::int32_t& v, CharIndex, CharIndex) {
      // Start and end calls have negative values and are skipped, so a nested pass runs at each
      // real token of the outer one.
      if (v >= 0) {
        ++nested;
        other.ParseAllRequired();  // as if a message loop ran here
        // The highlighter's own state is used by direct callers meanwhile.
        parser.ParseInit(5);
      }
    };
    editor->ParseAllRequired();
    // The handler refers to `nested` and `other`, which end with this round of the loop.
    editor->OnTokenSeen = nullptr;
    EXPECT_GT(nested, 5);
    EXPECT_EQ(AllStyles(*editor), Reference());
    EXPECT_EQ(AllStyles(other), FullHighlight(platform.Services(), parser, AllText(other)));
    // `other` is destroyed at the end of the round while `parser` lives on, so the two are
    // separated first.
    other.InstallNewParser(1, nullptr);
  }
}

TEST_F(HighlightFixture, EditorSharingAStoreDoesNotTakeTheOthersReferenceLineForItsOwn) {
  for (const char* script : {"c_like.kvs", "containers.kvs"}) {
    SCOPED_TRACE(script);
    Use(script);
    Load(Repeat("int a = 1; { <b c> }\r", 40));
    THighlightKiv other(platform.Services());
    std::shared_ptr<TTextStore> shared = editor->SharedTextStore();
    // The message takes the address of the shared pointer; `shared` stays in scope during the call
    // and the test.
    other.Int_Perform(KM_TEXTSTORE, 1, reinterpret_cast<std::intptr_t>(&shared));
    // The other editor scrolls: the store's reference line becomes line 20, with the other
    // editor's start index for it.
    other.Int_Perform(KM_TOPLINE, 1, 20);
    other.FixRefPoint();
    ASSERT_EQ(editor->TextStore().TopLine, LineAt(other, 20));
    TLine* p = LineAt(*editor, 25);
    InsertText(*editor, p, 0, "/* x */ { <");
    seen.clear();
    RecordTokens();
    editor->ParseRequired(p);
    editor->OnTokenSeen = nullptr;
    EXPECT_EQ(AllStyles(*editor), Reference());
    // Token extents are indexes of the whole text: the pass restarts in line 23 or later.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GE(seen[1].Start, 23 * 21);
  }
}

TEST_F(HighlightFixture, PassNestedInsideACustomParseHandlerLeavesTheOuterTokenIntact) {
  CompileScriptText(parser,
                    "%%Words\n'{' '' 4\n'}' '' 6 [1]\n%%Tokens\n7 '<' '[^>]' ? '>' _use_\n"
                    "InState 1 ( 5 '[a-z]' match(1) )\nInState 4 ( 8 '[a-z]' match(2) )\n"
                    "%%States\n4 ( +1 -0 )\n6 ( -1 +0 )\n%%Containers\n7 ( +4 -0 )\n");
  editor->InstallNewParser(1, &parser);
  THighlightKiv other(platform.Services());
  other.InstallNewParser(1, &parser);
  SetEditorText(other, "<ab> { cd }\r{ e");
  bool nest = true;
  // Each custom element takes the letters that follow; the first of them runs a pass of the
  // other editor before it reads on.
  parser.OnCustomParse = [&](TKivParser&, std::int32_t id, TEdStream& s, std::int32_t& len, std::int32_t& v) {
    // `other` uses the same highlighter, so its pass calls this handler again. Clearing `nest`
    // around the inner pass keeps that from recursing without end.
    if (nest) {
      nest = false;
      other.ParseAllRequired();
      nest = true;
    }
    // The stream and `len` move together: each letter taken advances the one and adds to the
    // other, and the end of the text is tested before the character is read.
    while (!s.yyeof() && s.GetYYchar() >= 'a' && s.GetYYchar() <= 'z') {
      s.yyadvance();
      ++len;
    }
    // The id is the number in match(): element 1 belongs to state 1 and gives 5, element 2 belongs
    // to state 4 and gives 8.
    v = id == 1 ? 5 : 8;
    return true;
  };
  SetEditorText(*editor, "{ ab cd } <ef gh> { ij\rkl }");
  editor->ParseAllRequired();
  // Reference() and FullHighlight scan with the same handler, and they are meant to be plain
  // passes without nesting.
  nest = false;
  EXPECT_EQ(AllStyles(*editor), Reference());
  EXPECT_EQ(AllStyles(other), FullHighlight(platform.Services(), parser, AllText(other)));
  EXPECT_EQ(AllStyles(*editor)[0].substr(0, 9), std::string("\4\0\5\5\0\5\5\0\6", 9));
  other.InstallNewParser(1, nullptr);
}

// ---- The bounded restart walk --------------------------------------------------------------------

TEST_F(HighlightFixture, RestartInsideAHugeStateCommentWalksBackOnlyAFewLines) {
  Use("state_comments.kvs");
  Load("begin {\r" + Repeat("comment text\r", 5000) + "} end\r");
  RecordTokens();
  TLine* p = LineAt(*editor, 4000);
  const CharIndex pStart = 8 + 3999 * 13;
  InsertText(*editor, p, 3, "x");
  editor->ParseRequired(p);
  ASSERT_GE(seen.size(), 2u);
  // Limits the walk back to a fixed number of lines; without it a keystroke would go back nearly
  // 4000 lines to the opening brace.
  EXPECT_GE(seen[1].Start, pStart - (TCustomKiv::kMaxRestartRunLines + 1) * 13);
  EXPECT_LT(seen.size(), 10u);
  EXPECT_EQ(AllStyles(*editor), Reference());
}

// ---- Resuming inside a long token -----------------------------------------------------------------

// "int a;", a block comment of `n` lines of 13 characters, and "*/ int b;" (c_like.kvs).
std::string HugeComment(int n) { return "int a;\r/* start\r" + Repeat("comment text\r", n) + "*/ int b;\r"; }

TEST_F(HighlightFixture, LinesInsideAMultiLineTokenAreMarkedAsStartingInsideIt) {
  Use("c_like.kvs");
  Load(HugeComment(3) + "/*\rx */\r");
  std::vector<bool> inside;
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
    inside.push_back((l->Flags & lfInsideToken) != 0);
  // The opener's lines start at a token boundary; the closer's lines start inside the comment.
  EXPECT_EQ(inside, (std::vector<bool>{false, false, true, true, true, true, false, true}));
}

TEST_F(HighlightFixture, KeystrokeInsideAHugeBlockCommentReadsOnlyTheLinesAroundIt) {
  Use("c_like.kvs");
  Load(HugeComment(5000));
  // ClearFlags would also wipe lfInsideToken, which this pass needs in order to resume inside the
  // comment.
  ClearRepaint();
  RecordTokens();
  TLine* p = LineAt(*editor, 2500);
  const CharIndex pStart = 16 + 2498 * 13;
  InsertText(*editor, p, 3, "x");
  editor->ParseRequired(p);
  // One token from the start of the line before, up to the end of the line after.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].Value, 3);
  EXPECT_EQ(seen[1].Start, pStart - 13);
  // The edited line has grown to 14 characters and the next one still has 13. That next line is
  // read but comes out unchanged, so it is missing from the repainted lines below.
  EXPECT_EQ(seen[1].End, pStart + 14 + 13);
  EXPECT_EQ(RepaintedLines(), (std::vector<int>{2499, 2500}));
  EXPECT_EQ(AllStyles(*editor), Reference());
  EXPECT_NE(p->Flags & lfInsideToken, 0u);
}

TEST_F(HighlightFixture, KeystrokeAfterAnEmptyLineInsideACommentStartsFarEnoughBack) {
  Use("c_like.kvs");
  Load("/* a\r" + Repeat("\r", 50) + "b */\r");
  RecordTokens();
  TLine* p = LineAt(*editor, 30);
  InsertText(*editor, p, 0, "*");
  editor->ParseRequired(p);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1].Start, 5 + 25);  // four empty lines back: four characters before the edit
  EXPECT_EQ(AllStyles(*editor), Reference());
  InsertText(*editor, p, 1, "/");  // "*/": the comment ends here
  editor->ParseRequired(p);
  EXPECT_EQ(AllStyles(*editor), Reference());
}

TEST_F(HighlightFixture, ClosingAHugeCommentFromInsideRecoloursTheRestAsAFullHighlight) {
  Use("c_like.kvs");
  Load(HugeComment(2000));
  TLine* p = LineAt(*editor, 1000);
  InsertText(*editor, p, 7, "*/");
  editor->ParseRequired(p);
  EXPECT_EQ(AllStyles(*editor)[1001].substr(0, 7), std::string(7, '\7'));  // "comment": an identifier
  EXPECT_EQ(AllStyles(*editor), Reference());
  EXPECT_EQ(LineAt(*editor, 1001)->Flags & lfInsideToken, 0u);
  // Leaves a lone "/" in the line, which closes nothing, so the lines below have to turn back into
  // comment and regain their marks.
  DeleteChar(*editor, p, 7);  // "*" gone: the comment runs on again
  editor->ParseRequired(p);
  EXPECT_EQ(AllStyles(*editor), Reference());
  EXPECT_NE(LineAt(*editor, 1500)->Flags & lfInsideToken, 0u);
}

// A long insertion goes in 8 KB chunk by chunk; comments cut by the chunk boundaries must not
// re-colour the rest of the text as a comment between two chunks.
TEST_F(HighlightFixture, LongPasteOrImportIsHighlightedOnceNotPerChunk) {
  Use("c_like.kvs");
  std::string pasted;
  for (const int boundary : {8192, 16384, 24576}) {
    while (pasted.size() + 4 < static_cast<std::size_t>(boundary)) pasted += "x;\r";
    pasted += "/* c c */\r";  // runs across the boundary
  }
  pasted += "z;\r";
  const std::string old = Repeat("int a;\r", 3000);
  const auto pastedLength = static_cast<CharIndex>(pasted.size());
  for (const bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "paste");
    Load(old);
    seen.clear();
    RecordTokens();
    editor->SetSelection(0, 0);
    if (import) {
      TMemoryStream stream;
      stream.WriteBuffer(pasted.data(), static_cast<std::int32_t>(pasted.size()));
      // The import reads from the stream's position, which stands at the end after writing.
      stream.Seek(0, soBeginning);
      editor->DoImport(stream, false);
    } else {
      editor->DoReplaceSel(pasted);
    }
    editor->OnTokenSeen = nullptr;
    EXPECT_EQ(AllText(*editor), pasted + old);
    EXPECT_EQ(AllStyles(*editor), Reference());
    // The pass read the pasted lines and stopped within a few lines after them (a pass between
    // two chunks would have read the old text to its end as a comment).
    CharIndex furthest = 0;
    for (const TSeen& t : seen) furthest = std::max(furthest, t.End);
    // Allows three lines of the old text, 7 characters each, for the pass to find values that come
    // out unchanged.
    EXPECT_LE(furthest, pastedLength + 3 * 7);
  }
}

TEST_F(HighlightFixture, ANulInsideAHugeCommentRefusesItAsAFullHighlightDoes) {
  Use("c_like.kvs");
  Load(HugeComment(1000));
  TLine* p = LineAt(*editor, 500);
  // Built by count, because a literal "\0" passed as a C string would be empty.
  InsertText(*editor, p, 2, std::string(1, '\0'));
  editor->ParseRequired(p);
  const auto styles = AllStyles(*editor);
  EXPECT_EQ(styles, Reference());
  EXPECT_EQ(styles[1][0], '\0');  // the opener is refused: a plain character
}

TEST_F(HighlightFixture, ValuesSetFromOutsideAreNotTakenUpInsideAToken) {
  Use("c_like.kvs");
  Load(HugeComment(20));
  ASSERT_NE(LineAt(*editor, 10)->Flags & lfInsideToken, 0u);
  // The same value the line has already. The mark must go all the same, because values set through
  // the message do not prove that a scan passed here inside a token.
  std::string values(13, '\3');
  TKivBuffer buffer{reinterpret_cast<Byte*>(values.data()), values.size()};
  // First and last line of the range; both are 10, so one line of 13 characters is set.
  TKivLinePair pair{10, 10};
  EXPECT_EQ(editor->Int_Perform(KM_SETSTYLES, reinterpret_cast<std::uintptr_t>(&pair),
                                reinterpret_cast<std::intptr_t>(&buffer)),
            13);
  EXPECT_EQ(LineAt(*editor, 10)->Flags & lfInsideToken, 0u);
}

// ---- Incremental highlighting equals highlighting from scratch -----------------------------------

struct TLanguageCase {
  const char* Script;
  std::vector<std::string> Snippets;  // pieces the texts are made of
  std::string Typed;                  // characters the random edits insert
};

// Each line gets 0 to 4 snippets and a CR. Many snippets open a comment or string without closing
// it, so tokens run across lines and states are left unbalanced.
std::string MakeText(std::mt19937& rng, const TLanguageCase& lang, int lines) {
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, lang.Snippets.size() - 1);
  std::uniform_int_distribution<int> count(0, 4);
  for (int i = 0; i < lines; ++i) {
    const int n = count(rng);
    for (int k = 0; k < n; ++k) text += lang.Snippets[pick(rng)];
    text += '\r';
  }
  return text;
}

TEST_F(HighlightFixture, RandomEditsLeaveTheValuesOfAFullHighlight) {
  const std::vector<TLanguageCase> languages = {
      {"c_like.kvs",
       {"int x = 12; ", "return f(a, 'c'); ", "/* note ", "*/ ", "// line ", "\"str\\\"ing\" ",
        "#include <x>", "  if (a < 1.5e3) ", "{ ", "} ", "static char *s = \"a\\", "unsigned ", "0x1F "},
       "/*\"'\\ a1#e."},
      {"state_comments.kvs",
       {"begin ", "end ", "{ comment ", "} ", "x := 12; ", "'it''s' ", "'open ", "end{", " 3"},
       "{}' a1"},
      {"containers.kvs", {"<tag a=\"1\">", " text ", "</tag>", "<open ", "> ", "\"q\" ", "x"}, "<>\" a"},
  };
  for (const TLanguageCase& lang : languages) {
    CompileScriptText(parser, ReadTestScript(lang.Script));
    editor->InstallNewParser(1, &parser);
    for (unsigned seed = 1; seed <= 10; ++seed) {
      // The same generator makes the text and all the edits, so the seed and step in a failure
      // message are enough to repeat it.
      std::mt19937 rng(seed);
      Load(MakeText(rng, lang, 30));
      for (int step = 0; step < 80; ++step) {
        TTextStore& store = editor->TextStore();
        std::uniform_int_distribution<int> lineDist(0, store.NumLines - 1);
        TLine* line = LineAt(*editor, lineDist(rng));
        const int len = line->Length;
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        TLine* pending = line;
        if (op <= 4) {
          // In a line that ends with a CR the last place is before it, so the CR stays the last
          // character of its line.
          const int at = std::uniform_int_distribution<int>(0, line->EndsWithCR() ? len - 1 : len)(rng);
          const char c =
              lang.Typed[std::uniform_int_distribution<std::size_t>(0, lang.Typed.size() - 1)(rng)];
          InsertText(*editor, line, at, std::string(1, c));
        } else if (op <= 6) {
          const int body = line->EndsWithCR() ? len - 1 : len;
          // An empty line has nothing to delete and the step is skipped. Its random draws are
          // spent all the same, so the run stays repeatable.
          if (body == 0) continue;
          DeleteChar(*editor, line, std::uniform_int_distribution<int>(0, body - 1)(rng));
        } else if (op <= 8) {
          const int last = line->EndsWithCR() ? len - 1 : len - 1;
          // Splits lie between 1 and the last index, so neither part is empty; a line of one
          // character can't be split.
          if (last < 1) continue;
          SplitLine(*editor, line, std::uniform_int_distribution<int>(1, last)(rng));
        } else {
          if (line->Next == nullptr || !line->EndsWithCR()) continue;
          JoinWithNext(*editor, line);
        }
        editor->ParseRequired(pending);
        const auto expected = Reference();
        const auto actual = AllStyles(*editor);
        // Compared after each edit and not just at the end, so the failing step is the one that
        // broke the values and later passes can't cover it up.
        ASSERT_EQ(actual, expected) << "script " << lang.Script << ", seed " << seed << ", step " << step
                                    << ", op " << op;
      }
    }
  }
}

// Texts of short pieces around multi-line tokens of a few hundred lines: most random edits land
// inside a long token, where a pass reads on inside it instead of from its start.
const char* const kRawStrings =
    "%%Language\nName = 'Raw'\n%%Words\n'if' '[^a-z]' 1\n%%Tokens\n2 '`' '[^`]' ? '`' _use_\n"
    "3 __STD_IDENTIFIER\n4 '[0-9]' '[0-9]' ? '[^0-9]' _discard_\n";

std::string MakeTextWithHugeTokens(std::mt19937& rng, const TLanguageCase& lang, const std::string& open,
                                   const std::string& close) {
  std::string text;
  for (int k = 0; k < 3; ++k) {
    text += MakeText(rng, lang, 6);
    // The third token is left open, so what follows it starts out inside it. Where opener and
    // closer are the same character, one unbalanced snippet swaps inside and outside for the rest
    // of the text.
    text += open + Repeat("inside a long token\r", 150) + (k == 2 ? "" : close) + " ";
  }
  return text + MakeText(rng, lang, 4);
}

TEST_F(HighlightFixture, RandomEditsAroundHugeMultiLineTokensLeaveTheValuesOfAFullHighlight) {
  struct TCase {
    TLanguageCase Lang;
    std::string ScriptText;  // instead of the file when not empty
    std::string Open, Close;
  };
  const std::vector<TCase> cases = {
      {{"c_like.kvs", {"int x = 12; ", "/* note ", "*/ ", "// line ", "\"s\" ", "x"}, "/*\"\\ a\r"},
       "",
       "/*",
       "*/"},
      {{"raw", {"if x ", "`raw` ", "12 ", "`open ", "y"}, "` a1\r"}, kRawStrings, "`", "`"},
      {{"state_comments.kvs", {"begin ", "end ", "{ comment ", "} ", "x := 12; "}, "{}' a1\r"}, "", "{", "}"},
  };
  for (const TCase& c : cases) {
    CompileScriptText(parser, c.ScriptText.empty() ? ReadTestScript(c.Lang.Script) : c.ScriptText);
    editor->InstallNewParser(1, &parser);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      std::mt19937 rng(seed);
      Load(MakeTextWithHugeTokens(rng, c.Lang, c.Open, c.Close));
      for (int step = 0; step < 50; ++step) {
        TTextStore& store = editor->TextStore();
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        if (op <= 6) {
          // Through the store: a typed character (a NUL now and then) or a deleted one.
          TLine* line = LineAt(*editor, std::uniform_int_distribution<int>(0, store.NumLines - 1)(rng));
          const int body = line->EndsWithCR() ? line->Length - 1 : line->Length;
          if (op <= 4) {
            // Each Typed string of this test ends in a CR, which is cut off here: line breaks go
            // through the editing operations in the other branch.
            std::string typed = c.Lang.Typed.substr(0, c.Lang.Typed.size() - 1);
            // Puts in a NUL when op is 0 at steps 0, 7, 14 and so on. A NUL inside a block comment
            // makes the opener far above it invalid, the case where resuming inside the token
            // would give wrong values.
            if (op == 0 && step % 7 == 0) typed = std::string(1, '\0');
            const char ch = typed[std::uniform_int_distribution<std::size_t>(0, typed.size() - 1)(rng)];
            InsertText(*editor, line, std::uniform_int_distribution<int>(0, body)(rng), std::string(1, ch));
          } else {
            if (body == 0) continue;
            DeleteChar(*editor, line, std::uniform_int_distribution<int>(0, body - 1)(rng));
          }
          // Edits made directly in the store need this call. The other branch has none, because
          // DoReplaceSel must bring the highlighting up to date itself.
          editor->ParseRequired(line);
        } else {
          // Through the editing operations: a line break, a closer or an opener typed.
          const CharIndex at = std::uniform_int_distribution<CharIndex>(0, store.NumChars)(rng);
          editor->SetSelection(at, at);
          const std::string pieces[] = {"\r", c.Close, c.Open, "ab"};
          editor->DoReplaceSel(pieces[std::uniform_int_distribution<int>(0, 3)(rng)]);
        }
        ASSERT_EQ(AllStyles(*editor), Reference())
            << "script " << c.Lang.Script << ", seed " << seed << ", step " << step << ", op " << op;
      }
    }
  }
}

TEST_F(HighlightFixture, RandomEditsThroughTheEditingOperationsLeaveTheValuesOfAFullHighlight) {
  const std::vector<TLanguageCase> languages = {
      {"c_like.kvs",
       {"int x = 12; ", "return f(a, 'c'); ", "/* note ", "*/ ", "// line ", "\"str\\\"ing\" ",
        "#include <x>", "  if (a < 1.5e3) ", "{ ", "} ", "static char *s = \"a\\", "unsigned ", "0x1F "},
       "/*\"'\\ a1#e.\r"},
      {"state_comments.kvs",
       {"begin ", "end ", "{ comment ", "} ", "x := 12; ", "'it''s' ", "'open ", "end{", " 3"},
       "{}' a1\r"},
      {"containers.kvs", {"<tag a=\"1\">", " text ", "</tag>", "<open ", "> ", "\"q\" ", "x"}, "<>\" a\r"},
  };
  for (const TLanguageCase& lang : languages) {
    CompileScriptText(parser, ReadTestScript(lang.Script));
    editor->InstallNewParser(1, &parser);
    for (unsigned seed = 1; seed <= 8; ++seed) {
      std::mt19937 rng(seed);
      Load(MakeText(rng, lang, 30));
      for (int step = 0; step < 60; ++step) {
        const CharIndex size = editor->TextStore().NumChars;
        const CharIndex at = std::uniform_int_distribution<CharIndex>(0, size)(rng);
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        if (op <= 5) {
          editor->SetSelection(at, at);
          const char c =
              lang.Typed[std::uniform_int_distribution<std::size_t>(0, lang.Typed.size() - 1)(rng)];
          editor->DoReplaceSel(std::string(1, c));
        } else if (op <= 7) {
          const CharIndex len = std::uniform_int_distribution<CharIndex>(1, 12)(rng);
          // The end is held to the text size. When `at` is the size itself the selection is empty
          // and there is nothing to clear.
          editor->SetSelection(at, std::min(size, at + len));
          editor->ClearSelection();
        } else {
          // A length of 0 makes this a plain insertion; otherwise the snippet replaces up to six
          // characters, which may include line ends and halves of comment markers.
          const CharIndex len = std::uniform_int_distribution<CharIndex>(0, 6)(rng);
          editor->SetSelection(at, std::min(size, at + len));
          editor->DoReplaceSel(
              lang.Snippets[std::uniform_int_distribution<std::size_t>(0, lang.Snippets.size() - 1)(rng)]);
        }
        // No ParseRequired comes before this: the editing operation alone has to leave the values
        // of a full highlight behind.
        const auto expected = Reference();
        const auto actual = AllStyles(*editor);
        ASSERT_EQ(actual, expected) << "script " << lang.Script << ", seed " << seed << ", step " << step
                                    << ", op " << op;
      }
    }
  }
}

}  // namespace
}  // namespace kiv::test
