// The data-aware editor over a data set in memory, driven by the headless keys, mouse and
// clipboard as a user drives it: what it shows, when the record goes into edit mode, what is
// stored and what never is.
#include "dialogs/db_kiv.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/headless_keys.hpp"
#include "platform/headless/headless_mouse.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/headless/memory_data_set.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// The members are declared in the order they depend on each other: the data source is built over
// the set and the editor from the platform's services, so destruction in reverse order never
// leaves one of them pointing at something already gone.
struct DBKivTest : ::testing::Test {
  THeadlessPlatform platform;
  TMemoryDataSet set;
  TMemoryField* notes = nullptr;
  TMemoryField* amount = nullptr;
  std::unique_ptr<TDataSource> source = std::make_unique<TDataSource>(&set);
  std::unique_ptr<TDBKiv> editor;
  THeadlessMouse mouse;

  // Leaves two records, numbered 0 and 1, in an open set and an editor attached to the host but
  // bound to nothing, so a test can still alter a field before Bind makes the editor read it.
  void SetUp() override {
    notes = &set.AddField("NOTES", true);
    notes->SetDisplayLabel("Notes");
    amount = &set.AddField("AMOUNT", false);
    amount->SetDisplayFormat("%s EUR");
    amount->SetRejectedChars("abcdefghijklmnopqrstuvwxyz");
    set.AddRecord({{"NOTES", "first note"}, {"AMOUNT", "12"}});
    set.AddRecord({{"NOTES", "second note"}, {"AMOUNT", "30"}});
    set.Open();
    editor = std::make_unique<TDBKiv>(platform.Services());
    platform.Host.Attach(editor.get());
  }
  // The editor goes first, while the set and the platform it works with still exist.
  void TearDown() override {
    editor.reset();
    platform.Host.Attach(nullptr);
  }
  // Auto display is set before the source and the field, so the very first value already obeys it:
  // with false, a blob comes up as its label instead of being loaded.
  void Bind(const std::string& field, bool autoDisplay = true) {
    editor->SetAutoDisplay(autoDisplay);
    editor->SetDataSource(source.get());
    editor->SetDataField(field);
  }
  std::string Text() { return editor->GetText(); }
  // Sends one key at a time through the host, so each character passes the editor's own checks. It
  // does not set the focus; tests call Focus first.
  void Type(const std::string& text) {
    for (char c : text) TypeCharacter(platform.Host, static_cast<Byte>(c));
  }
  void Focus() { platform.Host.SetFocused(true); }
  void Leave() { platform.Host.SetFocused(false); }
  // Both clicks hit the same point through the same mouse object, which is what makes them count
  // as a double click.
  void DoubleClick() {
    mouse.Click(platform.Host, TPoint{30, 5});
    mouse.Click(platform.Host, TPoint{30, 5});
  }
};

TEST_F(DBKivTest, StartsReadOnlyWithAutoDisplayAndAnsweresWithItsLink) {
  // Two separate flags: EditorReadOnly follows whether the record is being edited and so starts
  // true, while ReadOnly is the setting that forbids editing altogether and starts false.
  EXPECT_TRUE(editor->EditorReadOnly());
  EXPECT_TRUE(editor->AutoDisplay());
  EXPECT_FALSE(editor->ReadOnly());
  EXPECT_FALSE(editor->MemoLoaded());
  EXPECT_EQ(editor->Int_Perform(CM_GETDATALINK), reinterpret_cast<std::intptr_t>(&editor->DataLink()));
}

TEST_F(DBKivTest, ABlobWithoutAutoDisplayShowsItsLabelUntilADoubleClick) {
  Bind("NOTES", false);
  EXPECT_EQ(Text(), "(Notes)");
  EXPECT_FALSE(editor->MemoLoaded());
  Focus();
  Type("xy");  // keys are swallowed while the value is not loaded
  EXPECT_EQ(Text(), "(Notes)");
  EXPECT_EQ(set.State(), dsBrowse);
  DoubleClick();
  EXPECT_TRUE(editor->MemoLoaded());
  EXPECT_EQ(Text(), "first note");
  // The next record shows its label again.
  set.MoveTo(1);
  EXPECT_EQ(Text(), "(Notes)");
}

TEST_F(DBKivTest, ReturnLoadsABlobThatIsNotLoaded) {
  Bind("NOTES", false);
  Focus();
  PressStroke(platform.Host, VK_RETURN);
  EXPECT_TRUE(editor->MemoLoaded());
  EXPECT_EQ(Text(), "first note");  // the Return itself is not typed
  // Loading by Return held for that one record; with auto display on, moving to the next record
  // shows its value at once.
  editor->SetAutoDisplay(true);
  set.MoveTo(1);
  EXPECT_EQ(Text(), "second note");
}

TEST_F(DBKivTest, AValueThatCannotBeReadShowsItsErrorInParentheses) {
  // Must come before Bind, because binding already reads the value.
  notes->SetReadError("Invalid BLOB handle");
  Bind("NOTES");
  EXPECT_EQ(Text(), "(Invalid BLOB handle)");
  EXPECT_FALSE(editor->MemoLoaded());
}

TEST_F(DBKivTest, APlainFieldShowsItsDisplayTextUntilFocusedThenItsEditText) {
  Bind("AMOUNT");
  // The display format "%s EUR" turns the stored "12" into "12 EUR"; the focused editor shows the
  // bare "12", so the suffix can never be edited into the value.
  EXPECT_EQ(Text(), "12 EUR");
  EXPECT_TRUE(editor->MemoLoaded());
  Focus();
  EXPECT_TRUE(editor->FieldFocused());
  EXPECT_EQ(Text(), "12");
  Leave();
  EXPECT_EQ(Text(), "12 EUR");
}

TEST_F(DBKivTest, TypingWhileBrowsingEntersEditModeAndEscapeRestoresTheValue) {
  Bind("NOTES");
  Focus();
  EXPECT_EQ(set.State(), dsBrowse);
  // The caret starts at the beginning of the text, so without End the "!" would land before
  // "first".
  PressStroke(platform.Host, VK_END);
  Type("!");
  EXPECT_EQ(set.State(), dsEdit);
  EXPECT_FALSE(editor->EditorReadOnly());
  EXPECT_EQ(Text(), "first note!");
  PressStroke(platform.Host, VK_ESCAPE);
  EXPECT_EQ(Text(), "first note");
  Leave();
  set.Post();
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note");
}

TEST_F(DBKivTest, AnEditReachesTheRecordWhenTheControlIsLeftAndPosted) {
  Bind("NOTES");
  Focus();
  PressStroke(platform.Host, VK_END);
  Type(" and more");
  Leave();
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note");  // updated, not yet posted
  set.Post();
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note and more");
  EXPECT_TRUE(editor->EditorReadOnly());  // browsing again
}

TEST_F(DBKivTest, LeavingWithAValueTheFieldRejectsKeepsTheFocusAndReportsIt) {
  // These characters are refused only when the value is stored, unlike those of SetRejectedChars,
  // which are refused as they are typed. That is why "#" gets into the text and the failure comes
  // on leaving.
  notes->SetRejectedValueChars("#");
  Bind("NOTES");
  Focus();
  PressStroke(platform.Host, VK_END);
  Type("#");
  EXPECT_THROW(Leave(), EDatabaseError);
  EXPECT_TRUE(platform.Host.Focused());
  EXPECT_TRUE(editor->FieldFocused());
  EXPECT_EQ(Text(), "first note#");  // nothing the user typed is lost
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note");
  // Mended, the value goes.
  PressStroke(platform.Host, VK_BACK);
  Leave();
  set.Post();
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note");
  EXPECT_FALSE(platform.Host.Focused());
}

TEST_F(DBKivTest, RemovingTheDataSourceClearsIt) {
  Bind("NOTES");
  ASSERT_EQ(editor->DataSource(), source.get());
  // The source dies before the editor here, so the editor must drop its pointer to it by itself.
  source.reset();
  EXPECT_EQ(editor->DataSource(), nullptr);
  EXPECT_EQ(editor->Field(), nullptr);
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(editor->MemoLoaded());
}

TEST_F(DBKivTest, WithoutAFieldTheTextIsTheNameAtDesignTimeOnly) {
  editor->Name = "DBKiv1";
  editor->SetDesigning(true);
  editor->BeginLoading();
  editor->Loaded();
  EXPECT_EQ(Text(), "DBKiv1");
  editor->SetDesigning(false);
  Bind("NOTES");
  editor->SetDataField("");
  EXPECT_EQ(Text(), "");
}

TEST_F(DBKivTest, ACharacterTheFieldDoesNotTakeBeepsAndIsDropped) {
  Bind("AMOUNT");
  Focus();
  PressStroke(platform.Host, VK_END);
  // Compared as a difference, so that beeps from earlier keys do not matter.
  const int beeps = platform.Host.BeepCount();
  Type("x");
  EXPECT_EQ(platform.Host.BeepCount(), beeps + 1);
  EXPECT_EQ(Text(), "12");
  EXPECT_EQ(set.State(), dsBrowse);
  Type("5");
  EXPECT_EQ(Text(), "125");
  EXPECT_EQ(set.State(), dsEdit);
}

TEST_F(DBKivTest, TheLinksReadOnlyFlagKeepsTheRecordUnchanged) {
  Bind("NOTES");
  // Set after binding, so that a record already shown is covered too; typing and Delete are tried
  // separately.
  editor->SetReadOnly(true);
  Focus();
  Type("zz");
  PressStroke(platform.Host, VK_DELETE);
  EXPECT_EQ(Text(), "first note");
  EXPECT_EQ(set.State(), dsBrowse);
  EXPECT_TRUE(editor->EditorReadOnly());
}

TEST_F(DBKivTest, DeleteAndPasteKeysPutTheRecordInEditMode) {
  Bind("NOTES");
  Focus();
  PressStroke(platform.Host, VK_DELETE);
  EXPECT_EQ(set.State(), dsEdit);
  // Delete at caret position 0 takes the "f".
  EXPECT_EQ(Text(), "irst note");
  set.Cancel();
  EXPECT_EQ(Text(), "first note");
  platform.Clipboard.Open();
  platform.Clipboard.Empty();
  // CF_TEXT data ends with a zero byte; the expected text below shows that it is not pasted along.
  platform.Clipboard.SetData(CF_TEXT, std::string("pasted ") + '\0');
  platform.Clipboard.Close();
  PressStroke(platform.Host, scCtrl | 'V');
  EXPECT_EQ(set.State(), dsEdit);
  EXPECT_EQ(Text(), "pasted first note");
}

TEST_F(DBKivTest, CutAndPasteMessagesPutTheRecordInEditMode) {
  Bind("NOTES");
  // Selects the six characters "first ", so the cut leaves "note" and the paste at the same place
  // restores the whole text. The messages work without the focus.
  editor->SetSelection(0, 6);
  editor->Int_Perform(WM_CUT);
  EXPECT_EQ(set.State(), dsEdit);
  EXPECT_EQ(Text(), "note");
  editor->Int_Perform(WM_PASTE);
  EXPECT_EQ(Text(), "first note");
}

// The control's own texts (a record's value, the placeholder of a blob not loaded) are never
// reported as modifications, so they never reach the record.
TEST_F(DBKivTest, ThePlaceholderIsNeverWrittenIntoTheBlob) {
  Bind("NOTES", false);
  ASSERT_EQ(Text(), "(Notes)");
  EXPECT_FALSE(editor->MemoLoaded());
  EXPECT_FALSE(editor->DataLink().IsModified());
  Focus();
  Type("x");
  PressStroke(platform.Host, VK_DELETE);
  editor->Int_Perform(WM_PASTE);
  Leave();
  // Editing and posting by hand gives a link wrongly marked as modified its chance to store
  // "(Notes)" over the blob.
  set.Edit();
  set.Post();
  EXPECT_EQ(set.Stored(0, "NOTES"), "first note");
}

TEST_F(DBKivTest, ANewRecordsValueIsNotAnEdit) {
  // Unfocused, a plain field shows its display text, which must never go back as its value.
  Bind("AMOUNT");
  bool sawModified = false;
  // Accumulates over every change reported, since a flag raised during the change and cleared
  // afterwards would escape a check made only at the end.
  editor->OnChange = [&](TCustomKiv&) { sawModified = sawModified || editor->DataLink().IsModified(); };
  set.MoveTo(1);
  EXPECT_EQ(Text(), "30 EUR");
  EXPECT_FALSE(sawModified);  // not even while the change is reported
  EXPECT_FALSE(editor->DataLink().IsModified());
  set.Edit();
  set.Post();
  EXPECT_EQ(set.Stored(1, "AMOUNT"), "30");
  EXPECT_EQ(set.Stored(0, "AMOUNT"), "12");
}

TEST_F(DBKivTest, TheValuesLineEndsComeBack) {
  // Added behind the two records of SetUp, these become numbers 2 and 3, one with LF line ends and
  // one with CR LF.
  set.AddRecord({{"NOTES", "one\ntwo\n"}});
  set.AddRecord({{"NOTES", "one\r\ntwo"}});
  Bind("NOTES");
  set.MoveTo(2);
  Focus();
  PressStroke(platform.Host, VK_END);
  Type("!");
  Leave();
  set.Post();
  // End stops at the end of the first line, so the "!" goes before the first break; the last break
  // survives as well.
  EXPECT_EQ(set.Stored(2, "NOTES"), "one!\ntwo\n");
  // The same editor now takes a record with the other kind of line end, which shows that the kind
  // is found anew for each value and not kept from the previous one.
  set.MoveTo(3);
  Focus();
  PressStroke(platform.Host, VK_END);
  Type("!");
  Leave();
  set.Post();
  EXPECT_EQ(set.Stored(3, "NOTES"), "one!\r\ntwo");
}

}  // namespace
}  // namespace kiv
