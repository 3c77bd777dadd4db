// The editor's search and replace where play cases cannot reach: the replacement escapes, the
// message boxes' texts, a host without dialogs, the section operations, Replace All's undo step,
// hourglass and failure, the dialogs' set-up, and the token text at a position.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor_fixture.hpp"
#include "editor/kiv_messages.hpp"
#include "platform/string_table.hpp"

namespace kiv::test {
namespace {

class SearchTest : public EditorFixture {
 protected:
  void Text(const std::string& crText) {
    SetText(*editor, crText);
    editor->SetSelection(0, 0);
  }
  std::string All() { return editor->GetTextRange(0, editor->GetNumChars()); }
  // Finds `pattern` as a regular expression from the start, so that its sections are there.
  void Match(const std::string& pattern) {
    editor->SetSelection(0, 0);
    CharIndex at = -1;
    ASSERT_TRUE(editor->FindText(pattern, at, TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex)) << pattern;
  }
};

TEST_F(SearchTest, ReplacementEscapesAndSections) {
  Text("key=value;");
  Match("\"key\"=(\\w+)");
  // Sections: "key" [0,3), "=" [3,4), group 1 opening [4,4), the word [4,9).
  ASSERT_EQ(editor->GetFindRESectionCount(), 4);
  EXPECT_EQ(editor->GetFindRESection(0), 0);
  EXPECT_EQ(editor->GetFindRESection(4), 9);
  EXPECT_EQ(editor->GetFindRESection(99), 9);  // above the count: the count
  const struct {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"%4:%1", "value:key"},
      {"%%", "%"},
      {"100%", "100%"},
      {"%x%", "x%"},
      {"%0|%5|%256", "||"},  // no such sections
      {"%99999999999999999999999|", "|"},  // far too large: nothing, and no overflow
      {"%04", "value"},
      {"a\\\\b", "a\\b"},
      {"end\\", "end\\"},
      {"\\101\\x42\\x4", "AB\x04"},
      {"\\b\\f\\n\\r\\s\\t", std::string("\b\f\r\n \t")},
      {"\\q\\%", "q%"},
      {"cut\\400here", "cut"},  // no character has the code: the replacement ends
      {"cut\\xghere", "cut"},
  };
  for (const auto& c : cases) EXPECT_EQ(editor->FormReplaceText(c.pattern), c.expected) << c.pattern;
}

TEST_F(SearchTest, PatternErrorBoxPutsTheCaretUnderTheErrorsColumn) {
  Text("abc");
  CharIndex at = 0;
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_FALSE(editor->FindText("ab(c", at, TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex));
  // An error at the pattern's first character: no space before the caret.
  EXPECT_FALSE(editor->FindText("*a", at, TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex));
  ASSERT_EQ(platform.Dialogs.Calls().size(), 2u);
  EXPECT_EQ(platform.Dialogs.Calls()[0],
            "message error [OK] \"Unmatched parenthesis\\x0aab(c\\x0a    ^\" -> mrOk");
  EXPECT_EQ(platform.Dialogs.Calls()[1], "message error [OK] \"Invalid repeat\\x0a*a\\x0a^\" -> mrOk");
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
}

TEST_F(SearchTest, NotFoundGoesToOnSearchFailOrTheBox) {
  Text("abc");
  editor->SearchText = "zz";
  CharIndex at = 0;
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_FALSE(editor->FindNext(at));
  ASSERT_EQ(platform.Dialogs.Calls().size(), 1u);
  EXPECT_EQ(platform.Dialogs.Calls()[0], "message information [OK] \"Search string \\x22zz\\x22 not found.\" -> mrOk");
  std::string failed;
  editor->OnSearchFail = [&failed](TCustomKiv&, const std::string& text) { failed = text; };
  EXPECT_FALSE(editor->FindNext(at));
  EXPECT_EQ(failed, "zz");
  EXPECT_EQ(platform.Dialogs.Calls().size(), 1u);
  EXPECT_STREQ(LoadStr(SReplaceConfirm), "Replace this occurence of '%s' with '%s' ?");
}

TEST(SearchWithoutDialogs, AHostWithoutDialogsShowsNothing) {
  THeadlessPlatform platform;
  TPlatformServices services = platform.Services();
  services.Dialogs = nullptr;
  TKiv editor(services);
  platform.Host.Attach(&editor);
  SetText(editor, "one two");
  EXPECT_EQ(editor.DoFindText(0, "one"), -1);  // the find dialog would open
  editor.DoReplaceText(0);
  EXPECT_EQ(editor.FindDialog(), nullptr);
  EXPECT_EQ(editor.ReplaceDialog(), nullptr);
  editor.SearchText = "zz";
  CharIndex at = 0;
  EXPECT_FALSE(editor.FindNext(at));
  EXPECT_FALSE(editor.FindText("(", at, TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex));
  EXPECT_TRUE(editor.FindText("two", at, TCustomKiv::kSearchDirect));
  EXPECT_EQ(at, 4);
  platform.Host.Attach(nullptr);
}

TEST_F(SearchTest, FindTextMessageAnswersTheMatchStart) {
  Text("alpha beta alpha");
  const auto find = [this](std::uint16_t flags, const char* text) {
    return editor->Int_Perform(KM_FINDTEXT, flags, reinterpret_cast<std::intptr_t>(text));
  };
  EXPECT_EQ(find(TCustomKiv::kSearchDirect, "beta"), 6);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));  // a plain direct search leaves the selection
  EXPECT_EQ(find(TCustomKiv::kSearchDirect, "gamma"), -1);
  EXPECT_EQ(find(TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex, "b[a-z]+"), 6);
  EXPECT_EQ(editor->Selection(), (TChRange{6, 10}));
  EXPECT_EQ(editor->LastFound, 6);
  // Backwards a regular expression starts before the selection: not the selected match again.
  const std::uint16_t up = TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex | TCustomKiv::kSearchBackward;
  editor->SetSelection(11, 16);
  EXPECT_EQ(find(up, "al[a-z]+"), 0);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 5}));
  EXPECT_EQ(find(up, "al[a-z]+"), -1);
}

TEST_F(SearchTest, FindNextGoesPastAnEmptyRegularExpressionMatch) {
  Text("ab1");
  CharIndex at = -1;
  ASSERT_TRUE(editor->FindText("[0-9]*", at, TCustomKiv::kSearchDirect | TCustomKiv::kSearchRegex));
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
  ASSERT_TRUE(editor->FindNext(at));
  EXPECT_EQ(editor->Selection(), (TChRange{1, 1}));
  ASSERT_TRUE(editor->FindNext(at));
  EXPECT_EQ(editor->Selection(), (TChRange{2, 3}));
}

TEST_F(SearchTest, FindReplaceGivesTheReplacementWithoutReplacing) {
  Text("x=1 y=22");
  CharIndex at = -1;
  std::string replacement;
  // Sections: "y", "=", group 1 opening (empty), the digits.
  ASSERT_TRUE(editor->FindReplace("y=(\\d+)", "<%4>", at, replacement, TCustomKiv::kSearchRegex));
  EXPECT_EQ(at, 4);
  EXPECT_EQ(replacement, "<22>");
  EXPECT_EQ(editor->Selection(), (TChRange{4, 8}));
  editor->SetSelection(0, 0);
  ASSERT_TRUE(editor->FindReplace("x=", "%1\\n", at, replacement, 0));
  EXPECT_EQ(replacement, "%1\\n");  // plain replacements are taken literally
  EXPECT_EQ(editor->Selection(), (TChRange{0, 2}));
  EXPECT_EQ(All(), "x=1 y=22");
}

TEST_F(SearchTest, ReplaceAllIsOneUndoStepThatGivesTheTextBack) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += (i % 7 == 0 ? "needle" : "hay") + std::string(i % 11 == 0 ? "\r" : " ");
  Text(text);
  editor->SetSelection(5, 5);
  TCursor during = crDefault;
  editor->OnTextChange = [&](TCustomKiv&, CharIndex, std::int32_t) { during = platform.Host.Cursor(); };
  const std::int32_t replaced = editor->ReplaceAll("needle", "pin\r\n", 0);
  EXPECT_EQ(replaced, 428);  // every 7th word from the 8th on
  EXPECT_EQ(during, crHourGlass);
  EXPECT_EQ(platform.Host.Cursor(), crDefault);
  std::string expected = text.substr(0, 6);
  for (std::size_t at = 6; at < text.size();) {
    if (text.compare(at, 6, "needle") == 0) {
      expected += "pin\r";
      at += 6;
    } else {
      expected += text[at++];
    }
  }
  EXPECT_EQ(All(), expected);
  editor->OnTextChange = nullptr;
  editor->DoUndo();
  EXPECT_EQ(All(), text);
  EXPECT_EQ(editor->Int_Perform(KM_CANREDO), 1);
  editor->DoReDo();
  EXPECT_EQ(All(), expected);
}

TEST_F(SearchTest, ReplaceAllThatRaisesRestoresTheCursorAndClosesItsStep) {
  Text("a a a a a");
  // The end of the highlighting pass after the third replacement raises.
  int passes = 0;
  editor->OnTokenSeen = [&passes](TCustomKiv&, std::int32_t&, CharIndex, CharIndex) {
    if (++passes == 3) throw std::runtime_error("application handler failed");
  };
  EXPECT_THROW(editor->ReplaceAll("a", "bb", 0), std::runtime_error);
  editor->OnTokenSeen = nullptr;
  EXPECT_EQ(platform.Host.Cursor(), crDefault);
  ASSERT_NE(editor->GetUndoStack(), nullptr);
  EXPECT_FALSE(editor->GetUndoStack()->InTrans);
  // The next edit is a step of its own.
  editor->SetSelection(0, 0);
  editor->Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("z"));
  EXPECT_EQ(editor->GetUndoStack()->TransId, 0);
}

TEST_F(SearchTest, RegularExpressionReplaceAllUpwardsKeepsTheFirstOfOverlappingMatches) {
  Text("aaa");
  editor->SetSelection(3, 3);
  // Upwards from the end: "aa" at 1, then "aa" at 0, which overlaps it.
  EXPECT_EQ(editor->ReplaceAll("aa", "X", TCustomKiv::kSearchRegex | TCustomKiv::kSearchBackward), 1);
  EXPECT_EQ(All(), "Xa");
  Text("a bb ccc");
  editor->SetSelection(8, 8);
  EXPECT_EQ(editor->ReplaceAll("[a-z]+", "<%1>", TCustomKiv::kSearchRegex | TCustomKiv::kSearchBackward), 3);
  EXPECT_EQ(All(), "<a> <bb> <ccc>");
  // A pattern that matches nothing first collects nothing, and says so.
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_EQ(editor->ReplaceAll("x*", "y", TCustomKiv::kSearchRegex), 0);
  EXPECT_EQ(platform.Dialogs.PendingAnswers(), 0u);
}

TEST_F(SearchTest, DialogsOpenWithTheSelectionAndCloseEachOther) {
  Text("one two one");
  editor->SetSelection(4, 7);
  EXPECT_EQ(editor->DoFindText(TCustomKiv::kSearchMatchCase, ""), -1);
  TFindDialog* find = editor->FindDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->Showing());
  EXPECT_EQ(find->FindText(), "two");
  EXPECT_TRUE(find->Options().MatchCase);
  EXPECT_FALSE(editor->HideSelection);
  editor->LastFound = 3;
  editor->DoReplaceText(TCustomKiv::kSearchRegex);
  TFindDialog* replace = editor->ReplaceDialog();
  ASSERT_NE(replace, nullptr);
  EXPECT_FALSE(find->Showing());
  EXPECT_TRUE(replace->Showing());
  EXPECT_EQ(replace->FindText(), "");  // a regular expression is not made from the selection
  EXPECT_EQ(editor->LastFound, -1);
  EXPECT_TRUE(editor->RegexMode);
}

TEST_F(SearchTest, FindingUpInTheDialogFindsTheAdjacentPreviousMatch) {
  Text("abab");
  editor->DoFindText(0, "ab");
  auto* dialog = platform.Dialogs.LastFindDialog();
  ASSERT_NE(dialog, nullptr);
  TFindOptions up;
  up.Down = false;
  editor->SetSelection(4, 4);
  dialog->PressFind("ab", up);
  EXPECT_EQ(editor->Selection(), (TChRange{2, 4}));
  dialog->PressFind("ab", up);
  EXPECT_EQ(editor->Selection(), (TChRange{0, 2}));
}

TEST_F(SearchTest, ReadOnlyTextIsNotReplacedThroughTheDialog) {
  Text("cat cat");
  editor->ReadOnly = true;
  editor->DoReplaceText(0);
  auto* dialog = platform.Dialogs.LastFindDialog();
  ASSERT_NE(dialog, nullptr);
  TFindOptions all;
  all.ReplaceAll = true;
  const int beeps = platform.Host.BeepCount();
  dialog->PressReplace("cat", "dog", all);
  EXPECT_EQ(All(), "cat cat");
  EXPECT_EQ(platform.Host.BeepCount(), beeps + 1);
}

TEST_F(SearchTest, TokenTextIsTheRunOfOneStyleInItsLine) {
  Text("int x = 10;\rnext");
  Byte styles[17] = {1, 1, 1, 0, 2, 0, 0, 0, 3, 3, 0, 0, 4, 4, 4, 4};
  TKivBuffer buffer{styles, 12};
  TKivLinePair first{0, 0};
  ASSERT_EQ(editor->Int_Perform(KM_SETSTYLES, reinterpret_cast<std::uintptr_t>(&first),
                                reinterpret_cast<std::intptr_t>(&buffer)),
            12);
  CharIndex start = -1;
  std::string text;
  editor->TokenTextAtPos(1, start, text);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(text, "int");
  editor->TokenTextAtPos(9, start, text);
  EXPECT_EQ(start, 8);
  EXPECT_EQ(text, "10");
  editor->TokenTextAtPos(6, start, text);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(text, " = ");
  // The line end is no part of a token; a line without style bytes has no token text.
  editor->TokenTextAtPos(11, start, text);
  EXPECT_EQ(start, 11);
  EXPECT_EQ(text, "");
  editor->TokenTextAtPos(13, start, text);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(text, "");
  editor->TokenTextAtPos(99, start, text);
  EXPECT_EQ(start, 99);
  EXPECT_EQ(text, "");
}

TEST_F(SearchTest, TokenTextIsCutAtItsLongestLength) {
  // A block indent grows a stored line past the longest line a load makes, so one stored line
  // can hold a token longer than the cap.
  Text(std::string(2000, 'w'));
  editor->SetSelection(0, 2000);
  editor->Int_Perform(KM_INDENT, 3000, 0);
  ASSERT_EQ(editor->TextStore().Buffer->Length, 5000);
  std::vector<Byte> styles(5000, 7);
  TKivBuffer buffer{styles.data(), 5000};
  TKivLinePair first{0, 0};
  ASSERT_EQ(editor->Int_Perform(KM_SETSTYLES, reinterpret_cast<std::uintptr_t>(&first),
                                reinterpret_cast<std::intptr_t>(&buffer)),
            5000);
  CharIndex start = -1;
  std::string text;
  editor->TokenTextAtPos(100, start, text);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(text, std::string(3000, ' ') + std::string(TCustomKiv::kMaxTokenText - 3000, 'w'));
  editor->TokenTextAtPos(4999, start, text);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(text.size(), static_cast<std::size_t>(TCustomKiv::kMaxTokenText));
}

}  // namespace
}  // namespace kiv::test
