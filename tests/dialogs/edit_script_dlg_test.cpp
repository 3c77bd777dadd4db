// The script dialog through the headless form service: its placement in the registry and on the
// screen, the caption, Save, Save As and Open, the closing rules (a modified script is never
// lost), the reopening at a script error, its highlighter, and the property editors.
#include "dialogs/edit_script_dlg.hpp"

#include <gtest/gtest.h>

#include "dialogs/dialog_pictures.hpp"
#include "dialogs/options_dialog.hpp"
#include "dialogs/property_editors.hpp"
#include "dialogs/script_highlighter.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/registry.hpp"
#include "support/temp_file.hpp"
#include "text/line.hpp"

namespace kiv {
namespace {

// Runs the script dialog on a headless platform, with no real window or user. A typical test
// queues answers for the message and file dialogs, queues a script that plays the user on the
// form, and then calls Execute or a property editor that shows the form. The script runs while
// that call is in progress, so checks on the open form sit inside the lambda, and checks on the
// result, the files and the registry follow the call. Answers are queued in the order the dialog
// will ask for them. The log in platform.Dialogs.Calls() shows which questions were put and with
// what wording.
constexpr const char* kKey = TEditScriptDlg::kRegistryKey;

// A new platform is made for each test, so registry values, queued answers and the call log do not
// carry over from one test to the next.
struct EditScriptDlgTest : ::testing::Test {
  THeadlessPlatform platform;

  // The expected bounds in the placement tests are worked out from this 1024 x 768 area, so
  // changing it means recalculating them.
  void SetUp() override { platform.Forms.SetWorkArea(TRect{0, 0, 1024, 768}); }
  void TearDown() override {
    // The checks live inside the queued lambdas. A form that was never shown would skip its checks
    // without a sound, so a script left over has to fail the test.
    EXPECT_EQ(platform.Forms.PendingScripts(), 0u) << "a scripted form was never shown";
    EXPECT_EQ(platform.Dialogs.PendingAnswers(), 0u) << "a scripted answer was never used";
  }
  // A missing key and a missing value give two different markers, so a failed comparison tells
  // which of the two was absent.
  std::string Value(const char* name) {
    TRegistry reg(platform.Registry);
    if (!reg.OpenKey(kKey, false)) return "<no key>";
    return reg.ValueExists(name) ? reg.ReadString(name) : "<none>";
  }
  // Opens the key with creation allowed, unlike Value, because a test may store a placement before
  // a dialog has made the key.
  void SetValue(const char* name, const std::string& v) {
    TRegistry reg(platform.Registry);
    reg.OpenKey(kKey, true);
    reg.WriteString(name, v);
  }
  // The "editor" box must hold a TCustomKiv, because the result of the cast is dereferenced
  // directly.
  static TCustomKiv& EditorOf(THeadlessForm& f) {
    return *dynamic_cast<TCustomKiv*>(f.Get<TFormEditorBox>("editor").Client());
  }
  // Puts an empty selection at the end of the text first, so SetSelText inserts there and replaces
  // nothing. Line ends are passed as a single '\r'.
  static void TypeText(THeadlessForm& f, const std::string& text) {
    TCustomKiv& e = EditorOf(f);
    e.SetSelection(e.GetNumChars(), e.GetNumChars());
    e.SetSelText(text);
  }
};

// ---- Placement ------------------------------------------------------------------------------

TEST_F(EditScriptDlgTest, TheFirstRunCreatesTheKeyWithTheDefaultsAndTheStyles) {
  TEditScriptDlg dialog(platform.Services());
  std::string file;
  // The registry is read while the form is still open, so the values found are those written at
  // the start and not the bounds stored on closing.
  platform.Forms.Expect(TEditScriptDlg::kFormName, [this, &dialog](THeadlessForm& f) {
    EXPECT_EQ(Value("Width"), "350");
    EXPECT_EQ(Value("Height"), "250");
    EXPECT_EQ(Value("Left"), "191");
    EXPECT_EQ(Value("Top"), "107");
    EXPECT_EQ(Value("Highlighting - TKiv Script"), dialog.ScriptParser().StylesAsString());
    TRegistry reg(platform.Registry);
    reg.OpenKey(kKey, false);
    EXPECT_TRUE(reg.ValueExists("Key Assignments - TKiv Script"));
    EXPECT_EQ(f.Bounds(), Bounds(191, 107, 350, 250));
    // The caption is the title, the file or <untitled> in brackets, and a space. A '*' follows
    // that space once the text is modified.
    EXPECT_EQ(f.Caption(), "Parser1.Script [<untitled>] ");
    EXPECT_TRUE(f.Get<TFormEditorBox>("editor").Focused());
    f.Click("cancel");
  });
  EXPECT_FALSE(dialog.Execute("Parser1.Script", file));
  EXPECT_EQ(platform.Dialogs.Calls().size(), 0u);
}

// Each stored value is judged by itself. In the last case Top is a number and stays 50, while
// Width, Height and Left fall back to the defaults 350, 250 and 191.
TEST_F(EditScriptDlgTest, AStoredPlacementIsKeptOnTheScreen) {
  struct Case {
    const char* width;
    const char* height;
    const char* left;
    const char* top;
    TRect expected;
  };
  // Sizes are cut to the work area and positions are moved back until the window fits. Left 900
  // with width 400 would end at 1300, so Left becomes 1024 - 400 = 624. Top 700 with height 300
  // becomes 768 - 300 = 468. A height of 9000 is cut to 768, which leaves 0 as the one possible
  // Top.
  const Case cases[] = {
      {"400", "300", "100", "50", Bounds(100, 50, 400, 300)},
      {"5000", "300", "100", "50", Bounds(0, 50, 1024, 300)},   // wider than the screen
      {"400", "300", "900", "50", Bounds(624, 50, 400, 300)},   // past the right edge
      {"400", "300", "100", "700", Bounds(100, 468, 400, 300)}, // past the bottom
      {"400", "9000", "100", "50", Bounds(100, 0, 400, 768)},
      {"wide", "", "x", "50", Bounds(191, 50, 350, 250)},       // not numbers: the defaults
  };
  for (const Case& c : cases) {
    SetValue("Width", c.width);
    SetValue("Height", c.height);
    SetValue("Left", c.left);
    SetValue("Top", c.top);
    // The dialog is built anew in each pass, after the values are stored, so it starts from this
    // case's placement.
    TEditScriptDlg dialog(platform.Services());
    std::string file;
    platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
      EXPECT_EQ(f.Bounds(), c.expected) << c.width << " " << c.left;
      f.Click("cancel");
    });
    dialog.Execute("T", file);
  }
}

TEST_F(EditScriptDlgTest, ClosingAnUnmodifiedTextAsksNothingAndStoresTheBounds) {
  TEditScriptDlg dialog(platform.Services());
  std::string file;
  platform.Forms.Expect(TEditScriptDlg::kFormName, [](THeadlessForm& f) {
    f.UserSetBounds(Bounds(-20, 30, 2000, 400));  // the user moved and widened the window
    f.CloseBox();
  });
  EXPECT_FALSE(dialog.Execute("T", file));
  EXPECT_TRUE(platform.Dialogs.Calls().empty());
  // The stored bounds are the fitted ones: Left -20 becomes 0 and width 2000 becomes 1024. Top 30
  // and height 400 fit the screen and are stored unchanged.
  EXPECT_EQ(Value("Left"), "0");
  EXPECT_EQ(Value("Top"), "30");
  EXPECT_EQ(Value("Width"), "1024");
  EXPECT_EQ(Value("Height"), "400");
}

// ---- Closing a modified script (the mend) ---------------------------------------------------

// An untitled script used to be lost: OK with a cancelled Save As closed the dialog with an empty
// file name, and closing ran Save As and closed when that was cancelled. Now a cancelled save
// keeps the dialog open.
TEST_F(EditScriptDlgTest, OkWithACancelledSaveAsKeepsTheUntitledScript) {
  TEditScriptDlg dialog(platform.Services());
  // With no file name to take a folder from, Save As starts in this folder, as the logged call at
  // the end shows.
  dialog.ApplicationFolder = "/apps/kiv";
  kivtest::TempFile saved(".kvs", "", false);
  std::string file;
  // The first OK uses up the empty answer, which stands for a cancelled Save As, and the second OK
  // gets the path.
  platform.Dialogs.AnswerSaveFile(std::nullopt);
  platform.Dialogs.AnswerSaveFile(saved.Path());
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    TypeText(f, "%%Language\rName = 'X'\r");
    // OK on an untitled script goes straight to Save As without asking whether to save, so no
    // message box answer is queued here.
    f.Click("ok");
    EXPECT_TRUE(f.Showing());
    EXPECT_EQ(f.Caption(), "T [<untitled>] *");
    f.Click("ok");
    // The form is already closed here although the script is still running. Execute returns after
    // the script has ended.
    EXPECT_FALSE(f.Showing());
  });
  EXPECT_TRUE(dialog.Execute("T", file));
  EXPECT_EQ(file, saved.Path());
  // The editor was given '\r' alone, and the file has '\r\n' for each line end.
  EXPECT_EQ(saved.Read(), "%%Language\r\nName = 'X'\r\n");
  EXPECT_EQ(platform.Dialogs.Calls()[0],
            "save \"Save As\" dir \"/apps/kiv\" file \"\" filter \"Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files "
            "(*.*)|*.*\" -> cancelled");
}

TEST_F(EditScriptDlgTest, ClosingAModifiedUntitledScriptAsksAndACancelledSaveKeepsItOpen) {
  TEditScriptDlg dialog(platform.Services());
  std::string file;
  // Three attempts to close use these four answers. The first takes Yes and the cancelled save,
  // the second takes Cancel, and the third takes No.
  platform.Dialogs.AnswerMessageBox(mrYes);
  platform.Dialogs.AnswerSaveFile(std::nullopt);
  platform.Dialogs.AnswerMessageBox(mrCancel);
  platform.Dialogs.AnswerMessageBox(mrNo);
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    TypeText(f, "// draft");
    f.CloseBox();  // Yes, then the save dialog is cancelled
    EXPECT_TRUE(f.Showing());
    f.Click("cancel");  // Cancel
    EXPECT_TRUE(f.Showing());
    // Neither the cancelled save nor the Cancel answer may touch the text.
    EXPECT_EQ(EditorOf(f).GetText(), "// draft");
    f.Click("cancel");  // No: the user gives the draft up
  });
  // Giving the draft up counts as a cancel, so the caller gets false.
  EXPECT_FALSE(dialog.Execute("T", file));
  EXPECT_EQ(platform.Dialogs.Calls()[0],
            "message confirmation [Yes,No,Cancel] \"Script has been modified, save changes ?\" -> mrYes");
}

TEST_F(EditScriptDlgTest, ClosingAModifiedFileAsksWithItsName) {
  kivtest::TempFile script(".kvs", "%%Words\r\n");
  TEditScriptDlg dialog(platform.Services());
  // The variable is both input and output: Execute loads the file named here and leaves the final
  // name in it.
  std::string file = script.Path();
  platform.Dialogs.AnswerMessageBox(mrCancel);
  platform.Dialogs.AnswerMessageBox(mrYes);
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    EXPECT_EQ(f.Caption(), "T [" + script.Path() + "] ");
    TypeText(f, "// more\r");
    EXPECT_EQ(f.Caption(), "T [" + script.Path() + "] *");
    // A modified script that has a file name is asked about even on OK, unlike an untitled one.
    // The first answer, Cancel, must keep the form open.
    f.Click("ok");
    EXPECT_TRUE(f.Showing());
    f.Click("ok");  // Yes: saved, then closed
  });
  EXPECT_TRUE(dialog.Execute("T", file));
  EXPECT_EQ(file, script.Path());
  // The typed line was appended to the old content, and Yes wrote it to the same file without a
  // Save As dialog.
  EXPECT_EQ(script.Read(), "%%Words\r\n// more\r\n");
  EXPECT_EQ(platform.Dialogs.Calls()[0], "message confirmation [Yes,No,Cancel] \"'" + script.Path() +
                                              "' has been modified, save changes ?\" -> mrCancel");
}

// ---- The buttons ----------------------------------------------------------------------------

TEST_F(EditScriptDlgTest, SaveSaveAsAndOpen) {
  kivtest::TempFile first(".kvs", "%%Map\r\n1 2\r\n");
  kivtest::TempFile second(".kvs", "", false);
  kivtest::TempFile other(".txt", "// other\r\n");
  TEditScriptDlg dialog(platform.Services());
  std::string file = first.Path();
  // The answers are used by Save As, by the first Open (Cancel), and by the second Open (No, then
  // the file to load). Plain Save needs none, since the script already has a file.
  platform.Dialogs.AnswerSaveFile(second.Path());
  platform.Dialogs.AnswerMessageBox(mrCancel);  // Open with a modified text: Cancel stops
  platform.Dialogs.AnswerMessageBox(mrNo);      // ... No opens without saving
  platform.Dialogs.AnswerOpenFile(other.Path());
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    TypeText(f, "2 3\r");
    f.Click("save");
    EXPECT_EQ(first.Read(), "%%Map\r\n1 2\r\n2 3\r\n");
    EXPECT_EQ(f.Caption(), "T [" + first.Path() + "] ");
    TypeText(f, "x");
    f.Click("save_as");
    // The "x" goes to the new file. From here on the dialog works on that file, which the file
    // name and the caption confirm.
    EXPECT_EQ(second.Read(), "%%Map\r\n1 2\r\n2 3\r\nx");
    EXPECT_EQ(dialog.FileName(), second.Path());
    EXPECT_EQ(f.Caption(), "T [" + second.Path() + "] ");
    // This change makes the text modified again. Without it Open would have nothing to ask about,
    // and both message box answers would be left over.
    TypeText(f, "y");
    f.Click("open");
    EXPECT_EQ(EditorOf(f).GetText(), "%%Map\r\n1 2\r\n2 3\r\nxy");
    f.Click("open");
    EXPECT_EQ(EditorOf(f).GetText(), "// other\r\n");
    EXPECT_EQ(f.Caption(), "T [" + other.Path() + "] ");
    // The text has just been loaded and is unmodified, so OK closes without a question.
    f.Click("ok");
  });
  EXPECT_TRUE(dialog.Execute("T", file));
  // Execute gives back the file opened last, not the one it was called with.
  EXPECT_EQ(file, other.Path());
  EXPECT_EQ(second.Read(), "%%Map\r\n1 2\r\n2 3\r\nx");  // the "y" was given up
  const auto& calls = platform.Dialogs.Calls();
  const std::string dir = std::filesystem::path(first.Path()).parent_path().string();
  // Save As proposes the folder and name of the current file. The entry is cut before the filter,
  // whose wording the test of the untitled script compares in full.
  EXPECT_EQ(calls[0].substr(0, calls[0].find(" filter")),
            "save \"Save As\" dir \"" + dir + "\" file \"" + std::filesystem::path(first.Path()).filename().string() + "\"");
  // Entry 0 is Save As, entries 1 and 2 are the two questions, and entry 3 is the Open dialog.
  EXPECT_EQ(calls[3].substr(0, 12), "open \"Open\" ");
}

TEST_F(EditScriptDlgTest, ASaveThatFailsIsShownAndTheDialogStaysOpen) {
  TEditScriptDlg dialog(platform.Services());
  std::string file;
  platform.Dialogs.AnswerSaveFile("/no/such/folder/x.kvs");
  // This answers the error message of the failed save. The mrNo below is for the question on
  // cancel, since the text is still modified.
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerMessageBox(mrNo);
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    TypeText(f, "text");
    // The write error has to be dealt with inside the dialog and reach the user as a message, so
    // nothing may be thrown out of the click.
    EXPECT_NO_THROW(f.Click("ok"));
    EXPECT_TRUE(f.Showing());
    // The name chosen for the failed save is not taken over, so the script stays untitled.
    EXPECT_EQ(dialog.FileName(), "");
    f.Click("cancel");
  });
  EXPECT_FALSE(dialog.Execute("T", file));
  EXPECT_EQ(platform.Dialogs.Calls()[1].substr(0, 14), "message error ");
}

// ---- The error position ---------------------------------------------------------------------

TEST_F(EditScriptDlgTest, AScriptErrorOnLine12Column5ReopensTheDialogThere) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "// line " + std::to_string(i) + "\r\n";
  // Line 12: reading stops after the '$', at column 5, where the error is reported.
  text += "%%Map\r\n1 2$\r\n";
  kivtest::TempFile script(".kvs", text);
  TKivParser parser("Parser1");
  std::string caption;
  CharIndex caret = -1;
  // The form is shown twice. OK in the first showing accepts the faulty file, its compilation
  // fails, and the second showing opens at the error.
  platform.Forms.Expect(TEditScriptDlg::kFormName, [](THeadlessForm& f) { f.Click("ok"); });
  platform.Forms.Expect(TEditScriptDlg::kFormName, [&](THeadlessForm& f) {
    caption = f.Caption();
    caret = EditorOf(f).Selection().End;
    kiv::testing::WriteFormPicture(f, "edit_script_error");
    // The error goes from the caption with the first change.
    TypeText(f, " ");
    EXPECT_EQ(f.Caption(), "Parser1.Script [" + script.Path() + "] *");
    // Undo takes the typed space back, so the text is unmodified again and cancel asks nothing. No
    // message box answer is queued for it.
    EditorOf(f).DoUndo();
    f.Click("cancel");
  });
  parser.Script = script.Path();
  EXPECT_FALSE(EditScriptProperty(parser, platform.Services()));
  // Finding the prefix at position 0 is a "starts with" test. The wording of the error after the
  // position is left open.
  EXPECT_EQ(caption.rfind("Parser1.Script [" + script.Path() + "]   ** ERROR near line 12, Column 5: ", 0), 0u)
      << caption;
  // Line 12 starts after 11 lines; the editor counts a line end as one character.
  const std::size_t line12 = text.find("1 2$");
  // Worked through: "1 2$" is found at offset 118 of the file text. The 11 line ends before it
  // count one character less each in the editor, which gives 107. Column 5 lies after four
  // characters, so the caret is at 111.
  EXPECT_EQ(caret, static_cast<CharIndex>(line12 - 11 + 4));
}

// ---- The highlighter and the options dialog -------------------------------------------------

TEST_F(EditScriptDlgTest, TheScriptHighlighterHasTheDialogsStylesAndReadsScripts) {
  TKivParser parser;
  LoadScriptHighlighter(parser);
  const TKiv_Settings& s = parser.Settings();
  EXPECT_EQ(s.LanguageName, "TKiv Script");
  const char* names[] = {"Comment",      "Section name", "Field name",   "Reserved words", "Pre-processor",
                         "Symbols",      "String value", "Number value", "Default"};
  // Entries are numbered from 1 while the array starts at 0. The empty name at entry 10 shows that
  // the list ends after nine.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.GetEditableEntry(i + 1).Name, names[i]);
  EXPECT_EQ(s.GetEditableEntry(10).Name, "");
  // Each kind of text gets its style.
  THeadlessPlatform p;
  TKiv editor(p.Services());
  p.Host.Attach(&editor);
  editor.SetParser1(&parser);
  editor.SetTextBuf("%%Language Name = 'x' 12 _use_ #define A // c");
  // The styles have to be computed before they are read from the line below.
  editor.ParseAllRequired();
  const std::string text = editor.GetTextRange(0, editor.GetNumChars());
  CharIndex start = 0;
  // The whole text is one line starting at index 0, so an offset in the text can be used directly
  // as an index into the line's styles.
  const TLine* line = editor.LineFromIndex(0, start);
  ASSERT_NE(line->Styles(), nullptr);
  // Looks up the first place where the word occurs and maps the style of its first character to an
  // entry number. The word must occur in the text, since the search result is used unchecked.
  const auto styleAt = [&](const std::string& word) {
    const auto at = text.find(word);
    return static_cast<int>(s.GetMapEntry(line->Styles()[at]));
  };
  EXPECT_EQ(styleAt("%%Language"), 2);
  EXPECT_EQ(styleAt("Name"), 3);
  EXPECT_EQ(styleAt("="), 6);
  EXPECT_EQ(styleAt("'x'"), 7);
  EXPECT_EQ(styleAt("12"), 8);
  EXPECT_EQ(styleAt("_use_"), 4);
  EXPECT_EQ(styleAt("#define"), 5);
  // A plain identifier maps to 0, which is none of the nine named entries.
  EXPECT_EQ(styleAt("A "), 0);
  EXPECT_EQ(styleAt("// c"), 1);
  // Detaches the parser before the editor and the parser go out of scope.
  editor.SetParser1(nullptr);
}

TEST_F(EditScriptDlgTest, ARightClickOpensTheOptionsDialogOfTheScriptHighlighter) {
  TEditScriptDlg dialog(platform.Services());
  std::string file;
  platform.Forms.Expect(TEditScriptDlg::kFormName, [this](THeadlessForm& f) {
    // Queued from inside the outer script because the options dialog opens on top of the script
    // dialog, during the right click below.
    platform.Forms.Expect(TOptionsDialog::kFormName, [](THeadlessForm& o) {
      EXPECT_EQ(o.Get<TFormEdit>("language_name").Text(), "TKiv Script");
      // Row 1 of the list, counted from 0, is entry 2 of the settings, counted from 1. The colour
      // is therefore read back with GetFormatEntry(2).
      EXPECT_EQ(o.Get<TFormList>("elements").Items()[1], "Section name");
      o.Select("elements", "Section name");
      o.ChooseColor("foreground", clOlive);
      o.Click("ok");
    });
    f.MouseDown("editor", TMouseButton::mbRight, TPoint{20, 10});
    // The mouse call returns after the options dialog has closed, so the new colour is already in
    // the editor here.
    EXPECT_EQ(EditorOf(f).GetFormatEntry(2).Foreground, clOlive);
    f.Click("cancel");
  });
  dialog.Execute("T", file);
  // The styles went to the dialog's key, and the next dialog reads them.
  TEditScriptDlg next(platform.Services());
  platform.Forms.Expect(TEditScriptDlg::kFormName, [](THeadlessForm& f) {
    EXPECT_EQ(EditorOf(f).GetFormatEntry(2).Foreground, clOlive);
    kiv::testing::WriteFormPicture(f, "edit_script");
    f.Click("cancel");
  });
  next.Execute("T", file);
}

// ---- The property editors -------------------------------------------------------------------

TEST_F(EditScriptDlgTest, TheCompilePropertyEditor) {
  // Covers three outcomes: a warning and false without a script, true with a good one, and an
  // exception with a faulty one.
  TKivParser parser("P");
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_FALSE(EditCompileProperty(parser, platform.Dialogs));
  EXPECT_EQ(platform.Dialogs.Calls()[0], "message warning [OK] \"No script file specified\" -> mrOk");
  kivtest::TempFile good(".kvs", "%%Language\r\nName = 'Tiny'\r\n");
  parser.Script = good.Path();
  EXPECT_TRUE(EditCompileProperty(parser, platform.Dialogs));
  EXPECT_EQ(parser.Compile, "Compiled");
  EXPECT_EQ(parser.Settings().LanguageName, "Tiny");
  kivtest::TempFile bad(".kvs", "%%Language\r\nName = \r\n");
  parser.Script = bad.Path();
  // A compile error is passed on to the caller and not shown as a message, so no further answer is
  // queued.
  EXPECT_THROW(EditCompileProperty(parser, platform.Dialogs), EKIV_COMP_ERROR);
  // Stops the test if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(PropertyEditors().size(), 3u);
  EXPECT_STREQ(PropertyEditors()[0].ShownValue, "<Syntax effects>");
  EXPECT_STREQ(PropertyEditors()[1].ShownValue, "Compile");
}

TEST_F(EditScriptDlgTest, TheScriptPropertyEditorTakesTheFileAndWarnsOfAMissingOne) {
  TKivParser parser("P");
  // The file does not exist, so a warning comes first and the dialog then opens untitled. That is
  // why OK leads to Save As, which takes the second answer.
  parser.Script = "/no/such/script.kvs";
  kivtest::TempFile saved(".kvs", "", false);
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerSaveFile(saved.Path());
  platform.Forms.Expect(TEditScriptDlg::kFormName, [](THeadlessForm& f) {
    EXPECT_EQ(f.Caption(), "P.Script [<untitled>] ");
    TypeText(f, "%%Language\rName = 'Saved'\r");
    f.Click("ok");
  });
  EXPECT_TRUE(EditScriptProperty(parser, platform.Services()));
  // The log writes a double quote inside a message as \x22.
  EXPECT_EQ(platform.Dialogs.Calls()[0],
            "message warning [OK] \"Script file \\x22/no/such/script.kvs\\x22 not located\" -> mrOk");
  EXPECT_EQ(parser.Script, saved.Path());
  // The language name shows that the saved script was also compiled into the parser, not just
  // stored as its file name.
  EXPECT_EQ(parser.Settings().LanguageName, "Saved");
}

TEST_F(EditScriptDlgTest, TheSettingsPropertyEditorOpensTheOptionsDialog) {
  TKivParser parser("P");
  LoadScriptHighlighter(parser);
  UseOptionsDialog(parser, platform.Services());
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  editor.SetParser1(&parser);
  // With templates as the one visible page, the dialog must open on it.
  editor.VisiblePropEdPages = TKiv_PropEdPages{ppTEMPLATES};
  platform.Forms.Expect(TOptionsDialog::kFormName, [](THeadlessForm& o) {
    EXPECT_EQ(o.Get<TFormPageSet>("pages").ActivePage()->Name(), "templates_page");
    o.Click("cancel");
  });
  EditSettingsProperty(editor);
  editor.SetParser1(nullptr);
}

}  // namespace
}  // namespace kiv
