// The editor frame on the headless host: defaults, the option set, the highlighter slots and the
// settings object they select, batched change notification, and the property setter rules.
#include "editor/custom_kiv.hpp"

#include <gtest/gtest.h>

#include "editor/kiv.hpp"
#include "editor_fixture.hpp"
#include "platform/exceptions.hpp"
#include "platform/messages.hpp"

namespace kiv::test {
namespace {

// Exercises one editor on a headless platform and compares what it stores, what it reports and
// what it asks of its window. The properties live in a settings object: the editor's own while the
// active slot is empty, otherwise that of the highlighter in the slot, so installing, switching or
// destroying a highlighter redirects later getters and setters. Effects are observed through the
// log of change reasons, the count of reformats and the calls recorded by the host. These
// accumulate, so a test clears them or takes a base count just before the step it measures.
// Reasons gather in a pending set until a notification delivers them, and an update lock, redraw
// off or loading holds that delivery back.
TChangeReasons Reasons(std::initializer_list<TChangeReason> r) { return TChangeReasons(r); }

// ---- Defaults -------------------------------------------------------------------------------------

TEST_F(EditorFixture, StartsWithTheDocumentedDefaults) {
  // The fixture's editor is read before anything is set, so these values are what construction
  // alone leaves.
  TCustomKiv& e = *editor;
  EXPECT_EQ(e.GetGutter(), 34);
  EXPECT_EQ(e.GetMargin(), 2);
  EXPECT_EQ(e.GetRightMargin(), 80);
  EXPECT_EQ(e.GetIndentStep(), 1);
  EXPECT_EQ(e.GetWrapOverride(), ">|:");
  EXPECT_EQ(e.GetDefTabStop(), 4);
  EXPECT_EQ(e.GetWrapColumn(), 0);
  EXPECT_EQ(e.GetTabColumns(), "");
  EXPECT_EQ(e.Getdef_TextColor(), 0);
  EXPECT_EQ(e.Getdef_BackColor(), 0xFFFFFF);
  EXPECT_EQ(e.Getdef_FontStyle(), 0);
  // The whole option word is compared, so a change to the default of a single option fails here.
  EXPECT_EQ(OptionsToFlags(e.GetOptions()), 0x03FFDBF0u);
  EXPECT_FALSE(e.GetWordWrap());
  EXPECT_EQ(e.GetActiveParser(), 1);
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(e.GetParser(slot), nullptr);
  EXPECT_TRUE(e.UsesOwnSettings());
  // With its own settings in use the editor is registered there once. A highlighter's settings
  // count two registrations, one for being attached and one for being in use.
  EXPECT_EQ(e.CurrentSettings().RegistrationsOf(e), 1);
  EXPECT_EQ(e.ClipCopyFormats, TKiv_ClipFormats({kivTEXT, kivRTF}));
  EXPECT_EQ(e.SaveFormat, sfKEEP);
  EXPECT_EQ(e.GetCodePage(), cpWindows1252);
  EXPECT_FALSE(e.DetectCodePage);
  EXPECT_EQ(e.GetLineEndStyle(), leCRLF);
  EXPECT_FALSE(e.HasMixedLineEnds());
  EXPECT_FALSE(e.GetByteOrderMark());
  EXPECT_EQ(e.HyperCursor, crDefault);
  EXPECT_EQ(e.VisiblePropEdPages, kAllPropEdPages);
  EXPECT_TRUE(e.WantTab);
  EXPECT_TRUE(e.WantReturns);
  EXPECT_TRUE(e.HideSelection);
  EXPECT_FALSE(e.ReadOnly);
  EXPECT_FALSE(e.GetShowFocusLine());
  EXPECT_EQ(e.GetBorderStyle(), bsSingle);
  EXPECT_EQ(e.GetScrollBars(), ssBoth);
  EXPECT_FALSE(e.FlatScrollBars);
  EXPECT_EQ(e.FlatScrollBarStyle, TFlatScrollStyle::fssFLAT);
  EXPECT_EQ(e.GetFont().Name, "Courier New");
  EXPECT_EQ(e.GetFont().Size, 10);
  EXPECT_TRUE(e.InsMode());
  EXPECT_FALSE(e.UpdateLocked());
  EXPECT_TRUE(e.RedrawEnabled());
  EXPECT_EQ(e.Selection(), (TChRange{0, 0}));
  EXPECT_EQ(e.PendingLine(), nullptr);
  EXPECT_EQ(e.CellWidth(), 8);
  EXPECT_TRUE(e.PendingChangeReasons().Empty());
  EXPECT_EQ(e.TextStore().Editors, std::vector<TTextStoreClient*>{&e});
}

TEST_F(EditorFixture, VisibleColumnsAndRowsFollowTheClientSize) {
  // (client width - gutter - margin) / character width; client height / line height.
  ASSERT_GT(editor->LineHeight(), 0);
  // With the default gutter of 34 and margin of 2 this is 364 / 8 = 45 columns; the half column
  // left over is dropped by the integer division.
  EXPECT_EQ(editor->VisibleColumns(), (400 - 34 - 2) / editor->CellWidth());
  EXPECT_EQ(editor->VisibleRows(), 300 / editor->LineHeight());
  platform.Host.Resize(TSize{200, 100});
  EXPECT_EQ(editor->VisibleColumns(), (200 - 34 - 2) / editor->CellWidth());
  EXPECT_EQ(editor->VisibleRows(), 100 / editor->LineHeight());
  // The resize leaves its reason in the pending set. It is read from there because no notification
  // has been asked for.
  EXPECT_TRUE(editor->PendingChangeReasons().Contains(kivrcUPDATE));
}

TEST_F(EditorFixture, WrappingAtTheWindowEdgeFollowsWidthChanges) {
  platform.Host.Resize(TSize{300, 200});
  EXPECT_EQ(editor->Reformats, 0);  // no word wrap
  editor->SetWordWrap(true);
  // Switching word wrap on reformats by itself, so the count starts after it.
  const int base = editor->Reformats;
  platform.Host.Resize(TSize{300, 250});  // height only
  EXPECT_EQ(editor->Reformats, base);
  platform.Host.Resize(TSize{320, 250});
  // The wrap column is still 0 here, which makes the window edge the wrap limit, so a new width
  // must reformat exactly once.
  EXPECT_EQ(editor->Reformats, base + 1);
  editor->SetWrapColumn(40);  // a fixed wrap column does not follow the window
  // Setting the column while word wrap is on also reformats; the base is taken again so that the
  // next check sees the resize alone.
  const int fixed = editor->Reformats;
  platform.Host.Resize(TSize{200, 250});
  EXPECT_EQ(editor->Reformats, fixed);
}

TEST_F(EditorFixture, VersionCannotBeChangedAndIdentifiesTheControl) {
  // The setter must leave no trace: the identity text read below still has to end in the version
  // that the class itself reports.
  editor->SetVersion("something else");
  EXPECT_FALSE(TCustomKiv::Version().empty());
  // The message result is an integer that carries a pointer to characters. It is checked for null
  // before a std::string is built from it, since building one from a null pointer is undefined.
  const auto* text = reinterpret_cast<const char*>(editor->Int_Perform(KM_IDENTIFY));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "<TKiv>:" + TCustomKiv::Version());
}

// ---- Options ------------------------------------------------------------------------------------

TEST_F(EditorFixture, OptionSetMapsOntoTheOptionWord) {
  editor->SetOptions(TKivOptions{kivoWordWrap, kivoLineNumbers, kivoShowAllChars});
  // The three bits combine to 0x04000401, the value that the message returns on the next line. The
  // set, the stored word and the message must agree in both directions.
  EXPECT_EQ(editor->CurrentSettings().OptionFlags, 0x00000400u | 0x00000001u | 0x04000000u);
  EXPECT_EQ(editor->Int_Perform(KM_OPTIONS), static_cast<std::intptr_t>(0x04000401u));
  EXPECT_EQ(editor->GetOptions(), (TKivOptions{kivoWordWrap, kivoLineNumbers, kivoShowAllChars}));
  EXPECT_TRUE(editor->GetWordWrap());
}

TEST_F(EditorFixture, OptionsMessageReportsOneOptionsChange) {
  changes.clear();
  // With kmSet the message writes the word; without it, as in the test above, it reads it.
  editor->Int_Perform(KM_OPTIONS, kmSet, 0x10);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].Contains(kivrcOPTIONS));
  changes.clear();
  // The quiet flag suppresses the notification but not the store, so the word must still become
  // 0x30.
  editor->Int_Perform(KM_OPTIONS, kmSet | kmQuiet, 0x30);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(editor->CurrentSettings().OptionFlags, 0x30u);
}

TEST_F(EditorFixture, WordWrapChangeReformatsAllLinesOnce) {
  // The first reformat comes from the change from off to on. Setting the same value again has to
  // return before it reformats or reports.
  editor->SetWordWrap(true);
  EXPECT_EQ(editor->Reformats, 1);
  EXPECT_TRUE(editor->GetWordWrap());
  changes.clear();
  editor->SetWordWrap(true);  // unchanged: no message at all
  EXPECT_EQ(editor->Reformats, 1);
  EXPECT_TRUE(changes.empty());
  editor->SetWordWrap(false);
  EXPECT_EQ(editor->Reformats, 2);
}

// ---- Highlighter slots ------------------------------------------------------------------------------

TEST_F(EditorFixture, InstallingIntoTheActiveSlotSwitchesToTheHighlightersSettings) {
  TTestParser parser("Pascal");
  // Slot 1 is the active one by default, so filling it changes the current settings at once,
  // without a call to SetActiveParser.
  editor->SetParser1(&parser);
  EXPECT_EQ(editor->GetCurrentParser(), &parser);
  EXPECT_EQ(&editor->CurrentSettings(), &parser.Settings());
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  EXPECT_GT(parser.Settings().RegistrationsOf(*editor), 0);
  editor->SetParser1(nullptr);
  EXPECT_TRUE(editor->UsesOwnSettings());
  EXPECT_FALSE(parser.IsAttached(editor.get()));
  // Emptying the slot must give up both registrations, the one for being attached and the one for
  // being in use. A remaining one would leave the settings pointing at an editor that no longer
  // uses them.
  EXPECT_EQ(parser.Settings().RegistrationsOf(*editor), 0);
}

TEST_F(EditorFixture, SwitchingToAnEmptySlotAndBackChangesSettingsAndWrapsOnlyOnDifference) {
  TTestParser parser("C");
  editor->SetParser1(&parser);
  // Installing the highlighter may have reformatted already, so the later counts are relative to
  // this point.
  const int wrapsBefore = editor->Reformats;

  editor->SetActiveParser(2);  // empty slot: the editor's own settings
  EXPECT_TRUE(editor->UsesOwnSettings());
  EXPECT_EQ(editor->GetCurrentParser(), nullptr);
  EXPECT_EQ(parser.Settings().RegistrationsOf(*editor), 1);  // still attached, no longer in use
  EXPECT_EQ(editor->Reformats, wrapsBefore);                 // same wrap and wrap column

  editor->SetActiveParser(1);
  EXPECT_EQ(&editor->CurrentSettings(), &parser.Settings());
  EXPECT_EQ(parser.Settings().RegistrationsOf(*editor), 2);  // attached and in use
  EXPECT_EQ(editor->Reformats, wrapsBefore);

  // The highlighter's settings now wrap. The comparison is with what the editor saw at its last
  // switch, so leaving for the own settings (as the editor saw them) does not re-wrap, but each
  // switch between the wrapping and the plain settings does.
  parser.Settings().OptionFlags |= OptionFlag(kivoWordWrap);
  editor->SetActiveParser(2);
  EXPECT_EQ(editor->Reformats, wrapsBefore);
  // The editor last saw its own settings without wrap and now meets settings with wrap, which
  // gives the first reformat. Going back to the plain settings gives the second.
  editor->SetActiveParser(1);
  EXPECT_EQ(editor->Reformats, wrapsBefore + 1);
  editor->SetActiveParser(2);
  EXPECT_EQ(editor->Reformats, wrapsBefore + 2);
  // A different wrap column is a difference too; re-selecting the same settings is not.
  parser.Settings().WrapAtColumn = 60;
  editor->SetActiveParser(1);
  EXPECT_EQ(editor->Reformats, wrapsBefore + 3);
  parser.Settings().OptionFlags &= ~OptionFlag(kivoWordWrap);
  parser.Settings().OptionFlags |= OptionFlag(kivoWordWrap);
  // The wrap flag was cleared and set again between two selections, so the editor finds the same
  // values as at its last switch. The comparison is of values and not of writes, and nothing is
  // reformatted.
  editor->SetActiveParser(1);
  EXPECT_EQ(editor->Reformats, wrapsBefore + 3);
  parser.Settings().WrapAtColumn = 70;
  // Selecting the slot that is already active still runs the comparison. The column went from 60
  // to 70, so the text is wrapped again although the slot did not change.
  editor->SetActiveParser(1);
  EXPECT_EQ(editor->Reformats, wrapsBefore + 4);
}

TEST_F(EditorFixture, ParserIndexOutOfRangeRaisesAndChangesNothing) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  // Valid slots are 1 to 6; 0 and 7 lie just outside either end and -1 covers negative input.
  for (int bad : {0, 7, -1}) {
    try {
      editor->SetActiveParser(bad);
      // FAIL returns from the test, so the checks after the handler are reached when the exception
      // was raised.
      FAIL() << "no exception for " << bad;
    } catch (const EKiv& e) {
      EXPECT_STREQ(e.what(), "Parser index out of range");
    }
    // The index has to be checked before anything is assigned: both the slot number and the
    // settings in use must be those from before the call.
    EXPECT_EQ(editor->GetActiveParser(), 1);
    EXPECT_EQ(&editor->CurrentSettings(), &parser.Settings());
  }
}

TEST_F(EditorFixture, RemovalNoticeClearsOnlyTheFirstSlotHoldingTheHighlighter) {
  TTestParser parser("Shared");
  // The same highlighter sits in two slots, neither of them active, to show how far one removal
  // notice reaches.
  editor->SetParser2(&parser);
  editor->SetParser4(&parser);
  // Slots are searched in ascending order and the search ends at the first match, so slot 2 is
  // emptied and slot 4 keeps its highlighter.
  editor->Notification(parser, opRemove);
  EXPECT_EQ(editor->GetParser2(), nullptr);
  EXPECT_EQ(editor->GetParser4(), &parser);
  editor->Notification(parser, opInsert);  // not a removal: nothing
  EXPECT_EQ(editor->GetParser4(), &parser);
}

TEST_F(EditorFixture, DestroyingAHighlighterClearsEverySlotAndFallsBackToOwnSettings) {
  // Held by pointer so that its destructor can run in the middle of the test, while the editor is
  // still alive.
  auto parser = std::make_unique<TTestParser>("Gone");
  editor->SetParser1(parser.get());
  editor->SetParser3(parser.get());
  ASSERT_EQ(&editor->CurrentSettings(), &parser->Settings());
  // In contrast to a single removal notice, destruction has to empty slots 1 and 3 both, because a
  // pointer left in either would outlive the object.
  parser.reset();
  for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(editor->GetParser(slot), nullptr) << slot;
  EXPECT_TRUE(editor->UsesOwnSettings());
  // The editor is back in its own settings with a single registration, as after construction;
  // falling back must not register it a second time.
  EXPECT_EQ(editor->CurrentSettings().RegistrationsOf(*editor), 1);
  editor->SetActiveParser(3);  // the slot is empty, not dangling
  EXPECT_TRUE(editor->UsesOwnSettings());
}

TEST_F(EditorFixture, DestroyingAHighlighterSurvivesAThrowingChangeHandler) {
  auto parser = std::make_unique<TTestParser>("Gone");
  editor->SetParser1(parser.get());
  // The handler raises on each notification, including the one that the editor sends while it lets
  // go of the highlighter.
  editor->OnChange = [](TCustomKiv&) { throw EKiv("handler failed"); };
  parser.reset();  // the editor's refresh raises inside the highlighter's destructor
  // An exception that left the destructor would end the program, so reaching this line shows that
  // it was caught. The slot and the settings must have been put right all the same.
  EXPECT_EQ(editor->GetParser1(), nullptr);
  EXPECT_TRUE(editor->UsesOwnSettings());
}

TEST(EditorLifetime, DestroyedEditorLeavesItsHighlighters) {
  THeadlessPlatform platform;
  // Declared outside the inner block so that the highlighter outlives the editor, the reverse of
  // the tests above.
  TTestParser parser("Survivor");
  {
    TKiv editor(platform.Services());
    editor.SetParser1(&parser);
    // A second slot holds the same highlighter, so the editor's destructor must undo both uses to
    // bring the reference count to 0 and empty the list of sites.
    editor.SetParser5(&parser);
  }
  EXPECT_TRUE(parser.Editors().empty());
  EXPECT_EQ(parser.Settings().RefCount(), 0);
  EXPECT_TRUE(parser.Settings().Sites().empty());
}

TEST_F(EditorFixture, LanguageNamesListsTheNonEmptySlotsInOrder) {
  TTestParser a("A"), b("B");
  a.Settings().LanguageName = "Pascal";
  b.Settings().LanguageName = "C";
  // Slot 5 is filled before slot 2. The expected order, C and then Pascal, therefore shows that
  // the list follows the slot numbers and not the order of installation.
  editor->SetParser5(&a);
  editor->SetParser2(&b);
  TStrings& names = editor->GetLanguageNames();
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Get(0), "C");
  EXPECT_EQ(names.Get(1), "Pascal");
  editor->SetParser2(nullptr);
  // The list is fetched again after the slot was emptied, so that the getter can bring it up to
  // date.
  EXPECT_EQ(editor->GetLanguageNames().Count(), 1);
}

TEST_F(EditorFixture, PropertySetterStoresIntoTheActiveHighlightersSettings) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  // The setter writes to whichever settings are current. The 100 lands in the highlighter's
  // object, and the editor's own 80 shows again once an empty slot is active.
  editor->SetRightMargin(100);
  EXPECT_EQ(parser.Settings().RightMargin, 100);
  editor->SetActiveParser(2);
  EXPECT_EQ(editor->GetRightMargin(), 80);  // own settings untouched
}

TEST_F(EditorFixture, AHighlighterBeingReadWaitsForLoadedToAttach) {
  TTestParser parser("Reading");
  // While the highlighter is still being read its settings are not final, so putting it in a slot
  // must not attach it yet.
  parser.SetReading(true);
  editor->BeginLoading();
  editor->SetParser1(&parser);
  EXPECT_FALSE(parser.IsAttached(editor.get()));
  parser.SetReading(false);
  // Loaded makes up for the postponed attachment and ends the loading state. The highlighter has
  // to be finished by then, which is why its reading flag is cleared first.
  editor->Loaded();
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  EXPECT_FALSE(editor->Loading());
}

TEST_F(EditorFixture, ShowChangesInUIRefreshesEveryEditorSharingTheHighlighter) {
  TTestParser parser("Shared");
  // Declared after the highlighter, so this editor is destroyed first and leaves the slot while
  // the highlighter still exists.
  TKiv other(platform.Services());
  TChangeLog otherChanges;
  RecordChanges(other, otherChanges);
  editor->SetParser1(&parser);
  other.SetParser1(&parser);
  // Installing a highlighter may report changes of its own; both logs are emptied so that the next
  // entries come from the colour alone.
  changes.clear();
  otherChanges.clear();
  editor->SetMarginColor(0x123456);
  // Both editors read the same settings object, so the value arrives without copying. What has to
  // be passed on to the second editor is the notification.
  EXPECT_EQ(other.GetMarginColor(), 0x123456);
  ASSERT_FALSE(changes.empty());
  ASSERT_FALSE(otherChanges.empty());
  EXPECT_TRUE(otherChanges.back().Contains(kivrcEFFECT));
}

TEST_F(EditorFixture, SetUIBindsTheSharedKeyMapToTheFocusedEditorOnly) {
  TTestParser parser("Keys");
  // Held by pointer so that this editor can be destroyed while the key map it has bound lives on.
  auto other = std::make_unique<TKiv>(platform.Services());
  other->SetParser1(&parser);
  editor->SetParser1(&parser);
  other->SetUI();
  ASSERT_TRUE(parser.Settings().KeyController().OnKeyRecognised());
  // The handler an editor leaves behind on a shared key map must be harmless once it is gone.
  other.reset();
  ActionCode code = 3;
  // The stored handler is called directly, as the key map would call it. The editor that bound it
  // is gone, so it must neither reach into that editor nor alter the code of 3.
  parser.Settings().KeyController().OnKeyRecognised()(parser.Settings().KeyController(), code);
  EXPECT_EQ(code, 3);
  platform.Host.SetFocused(true);  // focus: the editor binds the key map to itself
  EXPECT_TRUE(parser.Settings().KeyController().OnKeyRecognised());
}

TEST_F(EditorFixture, ModifyPropertiesWithoutHighlighterShowsAnInformationBox) {
  // The answer is set up beforehand because the box is shown and answered inside the call that
  // follows.
  platform.Dialogs.AnswerMessageBox(mrOk);
  editor->ModifyProperties();
  ASSERT_EQ(platform.Dialogs.Calls().size(), 1u);
  EXPECT_NE(platform.Dialogs.Calls()[0].find("No active parser"), std::string::npos);
}

TEST_F(EditorFixture, ModifyPropertiesRunsTheDialogDetachedAndReattaches) {
  TTestParser parser("Dialog");
  editor->SetParser1(&parser);
  changes.clear();
  editor->ModifyProperties();
  EXPECT_EQ(parser.ModifyCalls, 1);
  // The highlighter notes during its dialog whether an editor is attached. The editor has to
  // detach before the dialog opens, and it cannot be seen from outside once the call has returned.
  EXPECT_FALSE(parser.AttachedDuringDialog);
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  // Two registrations mean attached and in use again. One would show that just half of the
  // connection was restored, and three that the old one had not been dropped.
  EXPECT_EQ(parser.Settings().RegistrationsOf(*editor), 2);
  EXPECT_FALSE(changes.empty());  // confirmed: the editors are refreshed
}

// ---- Change notification --------------------------------------------------------------------------

TEST_F(EditorFixture, UpdateLockHoldsBackNotificationsAndReportsThemOnce) {
  SetText(*editor, "hello\rworld\r");
  // The lock is set by message, and the same message without kmSet reads back the lock count of 1.
  editor->Int_Perform(KM_UPDATELOCK, kmSet, 1);
  EXPECT_EQ(editor->Int_Perform(KM_UPDATELOCK), 1);
  changes.clear();
  // Two selection changes and one change of insert mode follow under the lock. A set holds each
  // reason once, so they merge into a single report.
  editor->SetSelection(2, 4);
  editor->SetSelection(7, 7);
  editor->SetInsMode(false);
  EXPECT_TRUE(changes.empty());
  editor->Int_Perform(KM_UPDATELOCK, kmSet, 0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].Contains(kivrcSELECTION));
  EXPECT_TRUE(changes[0].Contains(kivrcINSMODE));
  // Releasing the lock adds the update reason to those gathered, since the display may be out of
  // date after the locked period.
  EXPECT_TRUE(changes[0].Contains(kivrcUPDATE));
  EXPECT_TRUE(editor->PendingChangeReasons().Empty());
}

TEST_F(EditorFixture, RedrawOffHoldsBackNotifications) {
  changes.clear();
  editor->Int_Perform(WM_SETREDRAW, 0);
  editor->SetInsMode(false);
  EXPECT_TRUE(changes.empty());
  editor->Int_Perform(WM_SETREDRAW, 1);
  ASSERT_EQ(changes.size(), 1u);
  // The set is compared whole: the insert mode change that was held back plus the update reason
  // that switching redraw on adds, and nothing else.
  EXPECT_EQ(changes[0], Reasons({kivrcINSMODE, kivrcUPDATE}));
}

TEST_F(EditorFixture, LoadingHoldsBackNotifications) {
  editor->BeginLoading();
  changes.clear();
  editor->SetInsMode(false);
  // Even an explicit request is held back while loading, and the reason must stay pending instead
  // of being lost.
  editor->DoChange();
  EXPECT_TRUE(changes.empty());
  editor->Loaded();
  // Delivery is asked for after loading has ended. One entry in total shows that the reason is
  // reported once, whichever of the two calls sends it.
  editor->DoChange();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].Contains(kivrcINSMODE));
}

TEST_F(EditorFixture, ReasonsAddedByTheChangeHandlerAreReportedNextTime) {
  TChangeLog log;
  editor->OnChange = [&log](TCustomKiv& sender) {
    log.push_back(sender.ChangeReasons());
    // The reason is added during the first call alone; adding it each time would leave a reason
    // pending after every notification.
    if (log.size() == 1) sender.AddChangeReason(kivrcSCROLL);
  };
  editor->SetInsMode(false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], Reasons({kivrcINSMODE}));
  // The reasons being reported are kept apart from the pending set. The scroll reason added by the
  // handler is therefore neither mixed into the running report nor wiped when it ends.
  EXPECT_EQ(editor->PendingChangeReasons(), Reasons({kivrcSCROLL}));
  editor->DoChange();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], Reasons({kivrcSCROLL}));
}

TEST_F(EditorFixture, NoNotificationWithoutReasons) {
  // The first call delivers whatever is still pending from the set-up, so that the second one
  // finds an empty set.
  editor->DoChange();
  changes.clear();
  editor->DoChange();
  EXPECT_TRUE(changes.empty());
}

TEST_F(EditorFixture, InsModeReportsOnlyRealChanges) {
  changes.clear();
  // Insert mode is on by default, so this sets the value it already has and must stay silent.
  editor->SetInsMode(true);
  EXPECT_TRUE(changes.empty());
  editor->SetInsMode(false);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], Reasons({kivrcINSMODE}));
}

// ---- Property setter rules ------------------------------------------------------------------------

TEST_F(EditorFixture, GutterRejectsNarrowAndWideValues) {
  // The client is 400 pixels wide: more than a fifth (integer percent above 20) is too wide.
  struct Case {
    std::int32_t value;
    std::int32_t expected;
  };
  // At 400 pixels, 84 gives 84 * 100 / 400 = 21 percent and is refused, while 80 gives exactly 20
  // and is taken. The values 1, 20 and 33 are refused as too narrow and -5 as negative, but 0 is
  // accepted.
  const Case cases[] = {{20, 34}, {1, 34}, {33, 34}, {-5, 34}, {84, 34}, {80, 80}, {40, 40}, {0, 0}};
  for (const Case& c : cases) {
    // The field is written directly, past the setter's checks, so that each case starts from 34
    // and a refused value is recognised by the 34 that remains.
    editor->CurrentSettings().Gutter = 34;
    editor->SetGutter(c.value);
    EXPECT_EQ(editor->GetGutter(), c.expected) << "value " << c.value;
  }
  editor->CurrentSettings().Gutter = 34;
  platform.Host.Resize(TSize{0, 100});
  // A gutter of 0 is accepted at normal widths, so the refusal here comes from the client width of
  // 0, of which no percentage can be taken.
  editor->SetGutter(0);
  EXPECT_EQ(editor->GetGutter(), 34);  // no client width: ignored
}

TEST_F(EditorFixture, IndentStepAcceptsOneToNineteen) {
  // 20 and 0 are the first values beyond either end of the range. They are ignored without an
  // error and leave the earlier step in place.
  editor->SetIndentStep(20);
  EXPECT_EQ(editor->GetIndentStep(), 1);
  editor->SetIndentStep(0);
  EXPECT_EQ(editor->GetIndentStep(), 1);
  editor->SetIndentStep(19);
  EXPECT_EQ(editor->GetIndentStep(), 19);
}

TEST_F(EditorFixture, MarginWiderThanACharacterCellIsIgnored) {
  // The character cell is 8 pixels wide by default, so 9 is one too many and 8 is the widest
  // margin accepted.
  editor->SetMargin(9);
  EXPECT_EQ(editor->GetMargin(), 2);
  editor->SetMargin(8);
  EXPECT_EQ(editor->GetMargin(), 8);
}

TEST_F(EditorFixture, DesignerIsToldOnlyAtDesignTime) {
  editor->SetGutterColor(0x0000FF);
  EXPECT_EQ(platform.Host.DesignerModifiedCount(), 0);
  editor->SetDesigning(true);
  // The colour differs from the one before and the editor is now in design mode, so the designer
  // is told once. The repeat below stops at the comparison with the stored value.
  editor->SetGutterColor(0x00FF00);
  EXPECT_EQ(platform.Host.DesignerModifiedCount(), 1);
  editor->SetGutterColor(0x00FF00);  // unchanged
  EXPECT_EQ(platform.Host.DesignerModifiedCount(), 1);
}

TEST_F(EditorFixture, DefaultStyleColoursAreFormatEntryZero) {
  changes.clear();
  // These three properties have no storage of their own; they write the foreground, background and
  // style of format entry 0, which is read back below.
  editor->Setdef_TextColor(0x000080);
  editor->Setdef_BackColor(0xEEEEEE);
  editor->Setdef_FontStyle(fbBold);
  const TFormatEntry e = editor->GetFormatEntry(0);
  EXPECT_EQ(e.Foreground, 0x000080);
  EXPECT_EQ(e.Background, 0xEEEEEE);
  EXPECT_EQ(e.Style, fbBold);
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes[0].Contains(kivrcEFFECT));
}

TEST_F(EditorFixture, MapEntryForwardsToTheCurrentSettings) {
  editor->SetMapEntry(7, 3);
  EXPECT_EQ(editor->GetMapEntry(7), 3);
  EXPECT_EQ(editor->CurrentSettings().GetMapEntry(7), 3);
}

TEST_F(EditorFixture, TemplatesSetterCopiesIntoTheCurrentSettings) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  TCodeTemplates templates;
  templates.Define("fori", "for loop", "for i := 0 to n do");
  editor->SetTemplates(templates);
  std::string body;
  EXPECT_TRUE(parser.Settings().Templates().IsTemplateKnown("fori", body));
  EXPECT_EQ(body, "for i := 0 to n do");
  // The addresses are compared: the getter hands out the object inside the highlighter's settings,
  // whereas the setter copied the contents of the local one into it.
  EXPECT_EQ(&editor->GetTemplates(), &parser.Settings().Templates());
  EXPECT_EQ(&editor->GetAutoReplace(), &parser.Settings().AutoReplace());
}

TEST_F(EditorFixture, TabColumnsRoundTripAndErrorsKeepTheStops) {
  // Semicolons and blanks both separate the stops on input; the getter writes them with single
  // blanks.
  editor->SetTabColumns("5;9 13");
  EXPECT_EQ(editor->GetTabColumns(), "5 9 13");
  try {
    // The repeated 5 breaks the rule that stops strictly ascend. The list has to be checked before
    // the old stops are replaced, so 5, 9 and 13 survive the exception.
    editor->SetTabColumns("5 5");
    FAIL();
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Tab columns must be in order and unique");
  }
  EXPECT_EQ(editor->GetTabColumns(), "5 9 13");
}

TEST_F(EditorFixture, DefaultTabStopMustBePositive) {
  // 0 is the boundary value and -3 a plain negative; after both refusals the default of 4 must
  // still stand.
  for (int bad : {0, -3}) {
    try {
      editor->SetDefTabStop(bad);
      FAIL();
    } catch (const EKiv& e) {
      EXPECT_STREQ(e.what(), "=Illegal default tab stop value, must be > 0");
    }
  }
  EXPECT_EQ(editor->GetDefTabStop(), 4);
  editor->SetDefTabStop(8);
  EXPECT_EQ(editor->GetDefTabStop(), 8);
}

TEST_F(EditorFixture, WrapOverrideAndWrapColumnReWrapOnlyWithWordWrap) {
  // Without word wrap both values are stored, but there are no wrapped lines to recompute.
  editor->SetWrapOverride("|");
  editor->SetWrapColumn(40);
  EXPECT_EQ(editor->Reformats, 0);
  EXPECT_EQ(editor->GetWrapOverride(), "|");
  EXPECT_EQ(editor->GetWrapColumn(), 40);
  editor->SetWordWrap(true);
  const int base = editor->Reformats;
  changes.clear();
  editor->SetWrapOverride(">");
  editor->SetWrapColumn(60);
  // The second 60 changes nothing, so the three calls give two reformats and two notifications.
  editor->SetWrapColumn(60);
  EXPECT_EQ(editor->Reformats, base + 2);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].Contains(kivrcOPTIONS));
}

TEST_F(EditorFixture, FontChangeIsWrittenToTheSettings) {
  // The getter's result is copied, so editing the name and size has no effect on the editor until
  // SetFont is called.
  TFontDesc font = editor->GetFont();
  font.Name = "Lucida Console";
  font.Size = 12;
  changes.clear();
  editor->SetFont(font);
  EXPECT_EQ(editor->CurrentSettings().FontName, "Lucida Console");
  EXPECT_EQ(editor->CurrentSettings().FontSize, 12);
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back().Contains(kivrcUPDATE));
}

TEST_F(EditorFixture, SettingsFontReachesTheEditorOnRefresh) {
  // Writing to the settings directly bypasses the setters, so the editor does not know of the new
  // font until the message below makes it read the settings again.
  editor->CurrentSettings().FontName = "Fixedsys";
  editor->CurrentSettings().FontSize = 9;
  platform.Host.ClearCalls();
  editor->Int_Perform(KM_SETTINGSCHANGED);
  EXPECT_EQ(editor->GetFont().Name, "Fixedsys");
  EXPECT_EQ(editor->GetFont().Size, 9);
  // The repaint is requested and then carried out at once; the two calls must follow each other
  // directly in the host's log.
  EXPECT_NE(platform.Host.CallsText().find("invalidate\nupdate\n"), std::string::npos);
}

TEST_F(EditorFixture, GutterFontChangeRepaintsTheEditorsSharingTheSettings) {
  TKivFont font(editor->GetGutterFont());
  // The size is derived from the current one, so it is certain to differ and the setter cannot
  // skip it as unchanged.
  font.SetSize(font.Size() + 2);
  platform.Host.ClearCalls();
  editor->SetGutterFont(font);
  EXPECT_EQ(editor->GetGutterFont().Size(), font.Size());
  EXPECT_NE(platform.Host.CallsText().find("invalidate"), std::string::npos);
}

TEST_F(EditorFixture, TopLineAndLeftColumnMessages) {
  SetText(*editor, "a\rb\rc\rd");
  changes.clear();
  editor->Int_Perform(KM_TOPLINE, kmSet, 2);
  EXPECT_EQ(editor->Int_Perform(KM_TOPLINE), 2);
  EXPECT_EQ(editor->RefPoint().TopCharIndex, 4);
  EXPECT_TRUE(editor->PendingChangeReasons().Contains(kivrcSCROLL));
  editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 99);  // clamped to the last line
  EXPECT_EQ(editor->Int_Perform(KM_TOPLINE), 3);
  editor->Int_Perform(KM_LEFTCOLUMN, kmSet, 7);
  EXPECT_EQ(editor->Int_Perform(KM_LEFTCOLUMN), 7);
  EXPECT_EQ(editor->LeftColumn(), 7);
}

TEST_F(EditorFixture, ShowFocusLineInvalidatesOnChange) {
  platform.Host.ClearCalls();
  editor->SetShowFocusLine(true);
  EXPECT_TRUE(editor->GetShowFocusLine());
  // The text is compared whole, so a second invalidation or an immediate update would fail the
  // test as well.
  EXPECT_EQ(platform.Host.CallsText(), "invalidate\n");
  platform.Host.ClearCalls();
  editor->SetShowFocusLine(true);
  EXPECT_TRUE(platform.Host.Calls().empty());
}

}  // namespace
}  // namespace kiv::test
