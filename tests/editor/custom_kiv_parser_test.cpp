// The abstract highlighter's bookkeeping: attaching and detaching editors, registering them with
// its settings object, updating them, and leaving no editor behind when it is destroyed.
#include "language/custom_kiv_parser.hpp"

#include <gtest/gtest.h>

#include "editor_fixture.hpp"
#include "platform/exceptions.hpp"

namespace kiv::test {
namespace {

TEST_F(EditorFixture, AttachingTwiceRegistersOnce) {
  TTestParser parser("P");
  parser.AttachEditor(editor.get());
  parser.AttachEditor(editor.get());
  EXPECT_EQ(parser.Editors().size(), 1u);
  // A second attach of the same editor must not add a second registration, or the one effective
  // detach below would leave RefCount() at 1 instead of 0.
  EXPECT_EQ(parser.Settings().RegistrationsOf(*editor), 1);
  parser.DetachEditor(editor.get());
  parser.DetachEditor(editor.get());  // not attached: nothing
  EXPECT_TRUE(parser.Editors().empty());
  EXPECT_EQ(parser.Settings().RefCount(), 0);
}

TEST_F(EditorFixture, UpdateEditorsRefreshesEachAttachedEditor) {
  TTestParser parser("P");
  TKiv other(platform.Services());
  TChangeLog otherChanges;
  RecordChanges(other, otherChanges);
  editor->SetParser1(&parser);
  other.SetParser1(&parser);
  // Installing the parser may itself notify, so both logs are emptied here; the counts of one
  // below then belong to UpdateEditors alone.
  changes.clear();
  otherChanges.clear();
  parser.UpdateEditors();
  EXPECT_TRUE(parser.EditorsUpdated());
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(otherChanges.size(), 1u);
  EXPECT_TRUE(changes[0].Contains(kivrcEFFECT));
}

TEST_F(EditorFixture, UpdateEditorsDoesNothingWhileReading) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  // Set after the parser is installed, so the editor is already attached and the silence below
  // comes from the reading flag, not from an empty editor list.
  parser.SetReading(true);
  changes.clear();
  parser.UpdateEditors();
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(parser.EditorsUpdated());
  parser.Loaded();  // reading ends and the editors are updated
  EXPECT_FALSE(parser.Reading());
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(EditorFixture, AFailingEditorClearsEditorsUpdatedAndTheOthersStillUpdate) {
  TTestParser parser("P");
  TKiv other(platform.Services());
  TChangeLog otherChanges;
  RecordChanges(other, otherChanges);
  editor->SetParser1(&parser);
  other.SetParser1(&parser);
  // Installed only after both editors are attached, so the exception is raised from UpdateEditors
  // and not from SetParser1. UpdateEditors has to contain it: the call below has no try block, and
  // the other editor must still get its one notification.
  editor->OnChange = [](TCustomKiv&) { throw EKiv("handler failed"); };
  otherChanges.clear();
  parser.UpdateEditors();
  EXPECT_FALSE(parser.EditorsUpdated());
  EXPECT_EQ(otherChanges.size(), 1u);
}

TEST_F(EditorFixture, ModifyPropertiesHookIsAField) {
  TTestParser parser("P");
  int calls = 0;
  parser.OnModifyProperties = [&calls](TCustomKivParser&) { ++calls; };
  parser.OnModifyProperties(parser);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(parser.Name(), "P");
}

}  // namespace
}  // namespace kiv::test
