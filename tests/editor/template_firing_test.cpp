// Template firing and the pop-up list where a `kiv play` case cannot reach: the events, the
// drawing of the items, and the lifetimes of the pop-up (the shared list refers to it weakly; the
// editor that shows it owns it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/template_popup.hpp"
#include "keyboard_test_support.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"

namespace kiv::test {
namespace {

class TemplateFixture : public KeyboardFixture {
 protected:
  TemplateFixture() {
    TCodeTemplates& t = editor->GetTemplates();
    t.Define("while", "Loop", "while (|) {\n}");
    t.Define("with", "", "with | do");
    editor->GetAutoReplace().AddEntry("teh", "the");
  }
  THeadlessListBox* Box() { return platform.Host.ListBox(); }
};

TEST_F(TemplateFixture, ThePopUpDrawsEachDescriptionAndTheNameInBold) {
  Text("wh");
  Caret(2);
  Keys("Ctrl+J");
  ASSERT_NE(Box(), nullptr);
  const TTemplatePopup* popup = editor->TemplatePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->Showing());
  EXPECT_TRUE(Box()->Focused());
  EXPECT_EQ(editor->GetTemplates().Seed, "wh");
  EXPECT_EQ(Box()->Item(0), "Loop\twhile");
  EXPECT_EQ(Box()->Item(1), "\twith");
  // The columns: the widest description, the widest name in bold, and the room beside them.
  THeadlessFont plain(TFontDesc{"Arial", 8});
  THeadlessFont bold(TFontDesc{"Arial", 8, fbBold});
  EXPECT_EQ(popup->DescriptionWidth(), plain.TextWidth("Loop"));
  EXPECT_EQ(popup->NameWidth(), std::max(bold.TextWidth("while"), bold.TextWidth("with")));
  EXPECT_EQ(Box()->Bounds().Width(), popup->DescriptionWidth() + popup->NameWidth() + 48);
  TRecordingCanvas canvas;
  Box()->Paint(canvas);
  const std::int32_t h = bold.Metrics().Height + 2;
  const std::string w = std::to_string(Box()->Bounds().Width());
  const std::string nameX = std::to_string(popup->DescriptionWidth() + 24);
  EXPECT_EQ(canvas.Text(),
            "fill 0,0 " + w + "x" + std::to_string(h) + " #000080\n"
            "text 2,1 \"Loop\" Arial 8 #ffffff\n"
            "text " + nameX + ",1 \"while\" Arial 8 bold #ffffff\n"
            "fill 0," + std::to_string(h) + " " + w + "x" + std::to_string(h) + " #ffffff\n"
            "text " + nameX + "," + std::to_string(h + 1) + " \"with\" Arial 8 bold #000000\n");
}

TEST_F(TemplateFixture, WithoutListBoxesNoPopUpOpensAndNothingIsTyped) {
  platform.Host.SetListBoxesAvailable(false);
  Text("wh");
  Caret(2);
  Keys("Ctrl+J");
  EXPECT_EQ(editor->TemplatePopup(), nullptr);
  EXPECT_EQ(Text(), "wh");
  EXPECT_EQ(editor->Selection(), (TChRange{2, 2}));
  // Found names still fire.
  Type("ile");
  Keys("Ctrl+J");
  EXPECT_EQ(Text(), "while () {\n}");
}

TEST_F(TemplateFixture, TheSharedListRefersToThePopUpOnlyWhileItsEditorHasIt) {
  Text("x ");
  Caret(2);
  Keys("Ctrl+J");
  std::weak_ptr<TMacroPopup> weak = editor->GetTemplates().PopupBox;
  ASSERT_FALSE(weak.expired());
  platform.Host.ClearCalls();
  // The editor goes while its pop-up shows: the box is freed with it, and the list's reference
  // ends.
  editor.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(platform.Host.ListBox(), nullptr);
  EXPECT_NE(platform.Host.CallsText().find("listbox free"), std::string::npos);
}

TEST_F(TemplateFixture, AnotherEditorTakingTheListClosesThePopUp) {
  TTestParser parser;
  parser.Settings().Templates().Define("for", "", "for (|)");
  editor->InstallNewParser(1, &parser);
  THeadlessPlatform other;
  auto second = std::make_unique<TKiv>(other.Services());
  other.Host.Attach(second.get());
  second->InstallNewParser(1, &parser);
  Text("a ");
  Caret(2);
  editor->HideSelection = true;
  Keys("Ctrl+J");
  ASSERT_TRUE(editor->TemplatePopup()->Showing());
  // The second editor gets the focus: the shared templates now fire into it.
  other.Host.SetFocused(true);
  EXPECT_FALSE(editor->TemplatePopup()->Showing());
  EXPECT_TRUE(editor->HideSelection);
  // A fire from the closed pop-up does nothing.
  parser.Settings().Templates().FireFromPopUp(0);
  EXPECT_EQ(Text(), "a ");
  second->InstallNewParser(1, nullptr);
  editor->InstallNewParser(1, nullptr);
  other.Host.Attach(nullptr);
}

TEST_F(TemplateFixture, SwitchingTheSettingsClosesThePopUp) {
  TTestParser parser;
  Text("a ");
  Caret(2);
  Keys("Ctrl+J");
  ASSERT_TRUE(editor->TemplatePopup()->Showing());
  editor->InstallNewParser(1, &parser);
  EXPECT_FALSE(editor->TemplatePopup()->Showing());
  EXPECT_FALSE(Box()->Visible());
  editor->InstallNewParser(1, nullptr);
}

TEST_F(TemplateFixture, OnTemplateEventMayChangeTheBody) {
  std::string seenName;
  editor->OnTemplateEvent = [&seenName](TCustomKiv&, const std::string& name, std::string& text) {
    seenName = name;
    text = "WITH|";
  };
  Text("xWith");
  Caret(5);
  Keys("Ctrl+J");
  EXPECT_EQ(seenName, "With");  // the characters as they stand in the text
  EXPECT_EQ(Text(), "xWITH");
  EXPECT_EQ(editor->Selection(), (TChRange{5, 5}));
}

TEST_F(TemplateFixture, OnAutoReplaceSeesTheNameAndMayRefuse) {
  Byte atStart = 0;
  editor->OnAutoReplace = [&atStart](TCustomKiv&, TEdStream& stream, const std::string& item, std::string& with,
                                     bool& canReplace) {
    atStart = stream.GetYYchar();
    EXPECT_EQ(item, "teh");
    EXPECT_EQ(with, "the");
    canReplace = with.size() > 10;
  };
  // Refused even with the key consumed: the text stays and the Space takes its normal effect.
  editor->GetAutoReplace().ConsumeKey = true;
  Text("");
  Type("a teh ");
  EXPECT_EQ(atStart, 't');
  EXPECT_EQ(Text(), "a teh ");
  editor->OnAutoReplace = [](TCustomKiv&, TEdStream&, const std::string&, std::string& with, bool&) {
    with = "THE";
  };
  Type("teh.");
  EXPECT_EQ(Text(), "a teh THE");
}

TEST_F(TemplateFixture, AnAutoReplaceListWithAPopUpFiresFromIt) {
  editor->GetAutoReplace().ShowPopup = true;
  Text("");
  Type("te ");
  ASSERT_NE(Box(), nullptr);
  ASSERT_TRUE(editor->TemplatePopup()->Showing());
  EXPECT_EQ(Box()->Item(0), "\tteh");
  EXPECT_EQ(Text(), "te");  // the Space opened the list and was used up
  Box()->DoubleClick();
  EXPECT_EQ(Text(), "the");
  EXPECT_TRUE(platform.Host.Focused());
}

TEST_F(TemplateFixture, AFireForAnotherListReplacesTheNameWithoutEvents) {
  bool event = false;
  editor->OnTemplateEvent = [&event](TCustomKiv&, const std::string&, std::string&) { event = true; };
  TCodeTemplates foreign;
  foreign.IndentBody = false;
  foreign.CaretMarker = false;
  Text("  abc");
  editor->SetSelection(1, 5);
  std::string body = "X|\nY";
  editor->TemplateFire(foreign, "bc", body);
  EXPECT_FALSE(event);
  EXPECT_EQ(Text(), "  aX|\nY");
}

}  // namespace
}  // namespace kiv::test
