// Tests of the editor's Lines: text lines as users see them, whole however long, and changes made
// through the editor's undoable replace-selection.
#include "editor/kiv_strings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "editor/editing_test_support.hpp"
#include "editor/editor_fixture.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::test {
namespace {

// Goes through both Count and the index operator, so a Count that admits an index Get refuses ends
// the test with EKiv.
std::vector<std::string> AllLines(TKivStrings& lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  return out;
}

// A CR ends a line here and doesn't open another: "x\r" is one line and "x\r\r" is "x" and an
// empty one. The caret control, by contrast, has a row after the final CR.
TEST_F(EditorFixture, LinesOfEmptyTextAndOfTextEndingInCr) {
  TKivStrings& lines = editor->Lines();
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(editor->GetTextLen(), 0);
  SetText(*editor, "x\r");
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Get(0), "x");
  SetText(*editor, "x\r\r");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"x", ""}));
  SetText(*editor, "a\rb");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(lines.Get(2), EKiv);
  EXPECT_THROW(lines.Get(-1), EKiv);
}

TEST_F(EditorFixture, LongLinesComeBackWholeAndCountOnce) {
  // Stored in pieces of at most 2047 characters; one text line to the user.
  const std::string longLine(10000, 'w');
  SetText(*editor, "first\r" + longLine + "\rlast");
  // Makes sure the long line really is stored in pieces: 10001 characters with the CR need at
  // least five, so the counts below can't come from stored lines.
  ASSERT_GT(editor->TextStore().NumLines, 3);
  TKivStrings& lines = editor->Lines();
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], "last");
  EXPECT_EQ(lines[0], "first");
}

TEST_F(EditorFixture, TheCountFollowsEveryEditMadeThroughTheLines) {
  // Count, then a change through the list, then a read: the read must not take over the count
  // of the text before the change.
  SetText(*editor, "a\rb\rc");
  TKivStrings& lines = editor->Lines();
  ASSERT_EQ(lines.Count(), 3);
  lines.Insert(1, "new");
  EXPECT_EQ(lines.Get(0), "a");
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"a", "new", "b", "c"}));
  lines.Delete(0);
  EXPECT_EQ(lines.Get(2), "c");
  EXPECT_EQ(lines.Count(), 3);
  lines.Put(0, "x\r\ny");  // a line end in the new text makes two lines
  EXPECT_EQ(lines.Get(1), "y");
  EXPECT_EQ(lines.Count(), 4);
  // Inserting at the count adds a line at the end, where the list's end now is.
  lines.Insert(lines.Count(), "end");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"x", "y", "b", "c", "end"}));
  // An edit made by the editor itself, between a read and a count.
  EXPECT_EQ(lines.Get(4), "end");
  Select(*editor, 0, 0);
  editor->DoReplaceSel("top\r");
  EXPECT_EQ(lines.Get(0), "top");
  EXPECT_EQ(lines.Count(), 6);
}

TEST_F(EditorFixture, PutReplacesOneLineAsAnUndoableEdit) {
  SetText(*editor, "one\rtwo\rthree");
  TKivStrings& lines = editor->Lines();
  // The replacement leaves the line's CR in place, and a single DoUndo must bring the old line
  // back.
  lines.Put(1, "TWO!");
  EXPECT_EQ(StoreText(editor->TextStore()), "one\rTWO!\rthree");
  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), "one\rtwo\rthree");
  const std::string longLine(5000, 'z');
  SetText(*editor, "a\r" + longLine + "\rb");
  // Index 1 is the text line, whose 5001 characters span at least three stored lines; all of them
  // must go.
  lines.Put(1, "short");
  EXPECT_EQ(StoreText(editor->TextStore()), "a\rshort\rb");
}

TEST_F(EditorFixture, InsertAddsLinesBeforeOrAtTheEnd) {
  TKivStrings& lines = editor->Lines();
  lines.Insert(0, "b");
  EXPECT_EQ(StoreText(editor->TextStore()), "b\r");
  lines.Insert(0, "a");
  EXPECT_EQ(StoreText(editor->TextStore()), "a\rb\r");
  lines.Add("c");
  EXPECT_EQ(StoreText(editor->TextStore()), "a\rb\rc\r");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"a", "b", "c"}));
  SetText(*editor, "x");  // last line without a line end
  // Add supplies the CR that "x" lacks and leaves the new last line without one, giving "x\ry" and
  // not "x\ry\r".
  lines.Add("y");
  EXPECT_EQ(StoreText(editor->TextStore()), "x\ry");
  // A negative index is ignored here, whereas Get throws on it.
  lines.Insert(-1, "never");
  EXPECT_EQ(StoreText(editor->TextStore()), "x\ry");
}

TEST_F(EditorFixture, DeleteRemovesTheLineAndItsLineEnd) {
  SetText(*editor, "a\rb\rc");
  TKivStrings& lines = editor->Lines();
  lines.Delete(1);
  EXPECT_EQ(StoreText(editor->TextStore()), "a\rc");
  // The last line has no line end of its own; the CR before it belongs to "a" and stays.
  lines.Delete(1);
  EXPECT_EQ(StoreText(editor->TextStore()), "a\r");
  lines.Delete(5);
  EXPECT_EQ(StoreText(editor->TextStore()), "a\r");
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(EditorFixture, AssignReplacesTheWholeText) {
  SetText(*editor, "old");
  TStringList list;
  list.Add("alpha");
  list.Add("beta");
  editor->SetLines(list);
  EXPECT_EQ(StoreText(editor->TextStore()), "alpha\rbeta\r");
  EXPECT_EQ(AllLines(editor->Lines()), (std::vector<std::string>{"alpha", "beta"}));
  // Unlike Put, assigning a whole list leaves nothing in the undo log.
  EXPECT_EQ(LogRecords(*editor), 0);
}

TEST_F(EditorFixture, TextOfLinesIsTheWholeTextAndSettingTheSameTextDoesNothing) {
  SetText(*editor, "a\rb");
  TKivStrings& lines = editor->Lines();
  EXPECT_EQ(lines.GetText(), "a\r\nb");
  int edits = 0;
  editor->OnTextChange = [&edits](TCustomKiv&, CharIndex, std::int32_t) { ++edits; };
  // The store's CR, the LF given here and the CR LF from GetText count as the same line end, so no
  // change is notified.
  lines.SetText("a\nb");
  EXPECT_EQ(edits, 0);
  lines.SetText("a\nc");
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(StoreText(editor->TextStore()), "a\rc");
}

TEST_F(EditorFixture, UpdatesTurnRedrawingOffUntilTheOutermostEnd) {
  TKivStrings& lines = editor->Lines();
  // Calls nest: two begins need two ends before redrawing resumes.
  lines.BeginUpdate();
  lines.BeginUpdate();
  EXPECT_FALSE(editor->RedrawEnabled());
  lines.EndUpdate();
  EXPECT_FALSE(editor->RedrawEnabled());
  lines.EndUpdate();
  EXPECT_TRUE(editor->RedrawEnabled());
}

TEST_F(EditorFixture, LinesLoadAndSaveThroughTheEditor) {
  TKivStrings& lines = editor->Lines();
  const std::string bytes = "p\r\nq";
  TCustomMemoryStream in(bytes.data(), 4);
  lines.LoadFromStream(in);
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"p", "q"}));
  TMemoryStream out;
  lines.SaveToStream(out);
  EXPECT_EQ(out.AsString(), "p\r\nq");
}

}  // namespace
}  // namespace kiv::test
