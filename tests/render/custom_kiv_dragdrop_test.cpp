// Drag and drop: what a drag offers and where its drop goes, the kinds OnDataDrop may change and
// the format a drop takes, file names for OnFilesDropped, the effect a drop answers, drags of the
// editor's own selection within it and to another editor, and the shell's file drops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_mouse.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"
#include "render/kiv_drag_source.hpp"
#include "render/kiv_drop_target.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// Line ends are counted in each line's Length, so joining the lines without separators gives the
// stored text with its CRs.
std::string StoreText(const TCustomKiv& editor) {
  std::string s;
  for (const TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

// Replaces the content of the store itself, with single CRs as line ends, and records no undo
// step. Drops and drags are therefore the first steps on the stack.
void SetText(TCustomKiv& editor, const std::string& crText) {
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                                       static_cast<std::int64_t>(crText.size()));
}

std::int32_t NewestStep(TCustomKiv& editor) {
  TUndoStack& log = *editor.TextStore().UndoStack;
  TStack::TStackNode* out = nullptr;
  // Sets `out` to the starting place and its result is not used. The next call moves to the newest
  // entry and returns that entry's transaction.
  log.Iterator(kIterStart, out);
  return log.Iterator(kIterOlder, out);
}

TMemoryDataObject TextData(const std::string& text) {
  TMemoryDataObject data;
  // The NUL is added even to an empty string, so TextData("") offers a text format whose data is
  // one NUL byte.
  data.SetData(CF_TEXT, text + '\0');
  return data;
}

// A drag service that loses the result of the drag it ran, as a host may whose loop ended oddly.
class TForgetfulDragDrop : public THeadlessDragDrop {
 public:
  TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed, TDropSource& source) override {
    // The drag runs to its end, drop included, and then its result is thrown away: the text has
    // moved while the editor is told that nothing was dropped.
    THeadlessDragDrop::DoDragDrop(data, allowed, source);
    return deNone;
  }
};

// One editor in a window placed on the screen at (100, 200), with its own drag service.
struct TWindow {
  explicit TWindow(TDragDropService* dragDrop = nullptr) {
    TPlatformServices services = platform.Services();
    // A null argument keeps the platform's own drag service. It cannot be used to build an editor
    // without one.
    if (dragDrop != nullptr) services.DragDrop = dragDrop;
    // An origin other than zero makes screen and client points differ by (100, 200), so a mix-up
    // of the two shows in the results.
    platform.Host.SetScreenOrigin(TPoint{100, 200});
    editor = std::make_unique<TKiv>(services);
    platform.Host.Attach(editor.get());
    platform.Host.SetFocused(true);
  }
  // Detaches the editor before the members are destroyed, so the host does not hold a pointer to
  // an editor that is gone.
  ~TWindow() { platform.Host.Attach(nullptr); }
  // The screen point of the character at `index` (a little inside its cell).
  TPoint ScreenAt(CharIndex index) {
    TPoint p;
    editor->PosFromIndex(index, p);
    // One pixel right and down of the cell's corner: the point lies in the character's cell and
    // not on its edge, so it leads back to the same index.
    return platform.Host.ClientToScreen(TPoint{p.X + 1, p.Y + 1});
  }
  // Enters and drops at the same point through the platform's own service, so it does not use a
  // service that was passed to the constructor.
  TDropEffect Drop(TDataObject& data, CharIndex at, TDragKeyState keys = 0) {
    return platform.DragDrop.PlayDrop(data, keys, ScreenAt(at), ScreenAt(at));
  }
  // What a finished, cancelled or failed drop must leave behind: redrawing switched on and no open
  // undo transaction.
  bool DropClosed() { return editor->RedrawEnabled() && !editor->TextStore().UndoStack->InTrans; }
  // Declared before the editor so that it is destroyed after it, since the editor uses its
  // services.
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
};

class DragDropFixture : public ::testing::Test {
 protected:
  // `window` is declared first and so already exists when `editor` is bound to the object inside
  // it.
  DragDropFixture() : editor(*window.editor) { window.platform.Host.PaintNow(); }
  TWindow window;
  TKiv& editor;
};

TEST_F(DragDropFixture, TextFromAnotherProgramMovesOrWithCtrlCopiesAtTheDropPoint) {
  SetText(editor, "one two");
  TMemoryDataObject data = TextData("NEW ");
  // Index 4 is the "t" of "two", so the text goes in front of that word. Without a modifier key
  // the answer is a move.
  EXPECT_EQ(window.Drop(data, 4), deMove);  // the source deletes its text
  EXPECT_EQ(StoreText(editor), "one NEW two");
  EXPECT_EQ(NewestStep(editor), kTransDrag);
  EXPECT_EQ(window.Drop(data, 0, mkControl), deCopy);
  EXPECT_EQ(StoreText(editor), "NEW one NEW two");
  EXPECT_TRUE(window.DropClosed());
  EXPECT_FALSE(editor.Dragging());
  EXPECT_FALSE(editor.DragCaretShown());
  // Two drops were made, and one undo takes back only the second: each drop is a step of its own.
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "one NEW two");
}

TEST_F(DragDropFixture, ADragOverShowsTheDropPositionAndLeavingEndsIt) {
  SetText(editor, "abc\rdefg");
  TMemoryDataObject data = TextData("x");
  // The target is called directly, without a drag service, so that the state between entering and
  // leaving can be looked at.
  TKivDropTarget& target = editor.DropTarget();
  EXPECT_EQ(target.DragEnter(data, 0, window.ScreenAt(1)), deMove);
  EXPECT_TRUE(target.AcceptsDrop());
  EXPECT_EQ(target.OfferedKinds(), (TSourceTypes{stText}));
  EXPECT_TRUE(editor.Dragging());
  // Index 6 is the "f" on the second line, as the CR counts as index 3. The effect is worked out
  // anew from the keys of this call, so it changes from move to copy in the middle of the drag.
  EXPECT_EQ(target.DragOver(mkControl, window.ScreenAt(6)), deCopy);
  EXPECT_TRUE(editor.DragCaretShown());
  EXPECT_EQ(editor.DropIndex(), 6);
  TPoint at;
  editor.PosFromIndex(6, at);
  // ScreenAt added one pixel each way before converting to screen coordinates, so DropPoint must
  // be the same point back in the editor's own coordinates.
  EXPECT_EQ(editor.DropPoint(), (TPoint{at.X + 1, at.Y + 1}));
  // The caret is painted at the drop position, not at the selection.
  window.platform.Host.PaintNow();
  EXPECT_EQ(window.platform.Host.CaretPos(), at);
  target.DragLeave();
  EXPECT_FALSE(editor.Dragging());
  EXPECT_FALSE(editor.DragCaretShown());
  EXPECT_EQ(StoreText(editor), "abc\rdefg");
}

TEST_F(DragDropFixture, HtmlOfferedWithTextWinsInADropWhileAPasteTakesText) {
  const std::string html = "<html><body><!--StartFragment--><i>fragment of html</i><!--EndFragment--></body></html>";
  TMemoryDataObject data = TextData("plain");
  data.SetData(editor.HtmlClipFormat(), html + '\0');
  // As it comes, the HTML goes in whole (a drop is text unless the handler says otherwise).
  TSourceTypes seen;
  editor.OnDataDrop = [&seen](TCustomKiv&, TSourceTypes& kinds) { seen = kinds; };
  EXPECT_EQ(window.Drop(data, 0), deMove);
  // A drop carries stAsText and stFileDropEvent and lacks stPaste, so a handler can tell it from a
  // paste.
  EXPECT_EQ(seen, (TSourceTypes{stText, stHTML, stAsText, stFileDropEvent}));
  EXPECT_EQ(StoreText(editor), html);
  // Not as text, the fragment.
  SetText(editor, "");
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) {
    // While stAsText is set the HTML goes in whole even if extraction is asked for, so it has to
    // be removed for the fragment to be cut out.
    kinds.Exclude(stAsText);
    kinds += stExtractHTML;
  };
  EXPECT_EQ(window.Drop(data, 0), deMove);
  EXPECT_EQ(StoreText(editor), "<i>fragment of html</i>");

  THeadlessPlatform& platform = window.platform;
  platform.Clipboard.Open();
  platform.Clipboard.SetData(editor.HtmlClipFormat(), html + '\0');
  platform.Clipboard.SetData(CF_TEXT, std::string("plain") + '\0');
  platform.Clipboard.Close();
  SetText(editor, "");
  // The same two formats, now from the clipboard, and the handler from above is still set. Even
  // its request for a fragment does not turn the paste from the plain text.
  editor.PasteFromClipboard();
  EXPECT_EQ(StoreText(editor), "plain");
}

TEST_F(DragDropFixture, AHandlerThatRemovesHtmlGetsTheTextAndUnicodeComesLastAsAnsi) {
  TMemoryDataObject data = TextData("plain");
  data.SetData(editor.HtmlClipFormat(), "<b>html</b>");
  // With stHTML gone the drop falls back to the next format offered, the plain text.
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) { kinds.Exclude(stHTML); };
  window.Drop(data, 0);
  EXPECT_EQ(StoreText(editor), "plain");

  // Only Unicode text: turned into the editor's bytes (é and the euro sign, a character without one).
  SetText(editor, "");
  editor.OnDataDrop = nullptr;
  TMemoryDataObject wide;
  // UTF-16 with the low byte first: U+00E9 becomes E9, U+20AC becomes 80, U+263A has no byte and
  // becomes "?", then "a". The two zero bytes end the text, so "z" must not appear.
  const std::string utf16{'\xE9', '\x00', '\xAC', '\x20', '\x3A', '\x26', 'a', '\x00', '\x00', '\x00', 'z', '\x00'};
  wide.SetData(CF_UNICODETEXT, utf16);
  EXPECT_EQ(window.Drop(wide, 0), deMove);
  EXPECT_EQ(StoreText(editor), "\xE9\x80?a");
}

TEST_F(DragDropFixture, AFileListAloneIsRefusedWhileDroppedFilesAreNotProcessed) {
  TKivOptions options = editor.GetOptions();
  // File names are all the data has, and with this option off they do not count as something to
  // drop. The refusal must hold on entering, on moving over and in a complete drop.
  options.Exclude(kivoProcessDroppedFiles);
  editor.SetOptions(options);
  TMemoryDataObject files;
  files.SetFileNames({"/tmp/a.txt", "/tmp/b.txt"});
  bool called = false;
  editor.OnFilesDropped = [&called](TCustomKiv&, TStrings&, TPoint) { called = true; };
  EXPECT_EQ(editor.DropTarget().DragEnter(files, 0, window.ScreenAt(0)), deNone);
  EXPECT_FALSE(editor.DropTarget().AcceptsDrop());
  EXPECT_EQ(editor.DropTarget().DragOver(0, window.ScreenAt(0)), deNone);
  editor.DropTarget().DragLeave();
  EXPECT_EQ(window.Drop(files, 0), deNone);
  EXPECT_FALSE(called);
  EXPECT_EQ(StoreText(editor), "");
}

TEST_F(DragDropFixture, FilesGoToOnFilesDroppedAndOnlyThereWhenAsTextIsRemoved) {
  SetText(editor, "text");
  TMemoryDataObject files;
  files.SetFileNames({"/tmp/a.txt", "/tmp/b.txt"});
  std::vector<std::string> got;
  // A starting value unlike any point a drop in the window gives, so the comparison fails if the
  // handler is not called.
  TPoint gotAt{-5, -5};
  editor.OnFilesDropped = [&](TCustomKiv&, TStrings& list, TPoint at) {
    got.clear();
    for (int i = 0; i < list.Count(); ++i) got.push_back(list.Get(i));
    gotAt = at;
  };
  // Taking stAsText away leaves the event as the only place for the names, and no text goes in.
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) { kinds.Exclude(stAsText); };
  // The names were taken: copy, so that the source keeps its files; the text is as it was.
  EXPECT_EQ(window.Drop(files, 2), deCopy);
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
  EXPECT_EQ(gotAt, editor.DropPoint());
  EXPECT_EQ(StoreText(editor), "text");
  EXPECT_TRUE(window.DropClosed());
  EXPECT_FALSE(editor.Dragging());

  // With stAsText kept, the names also go in as text, one a line.
  editor.OnDataDrop = nullptr;
  got.clear();
  // Index 4 is the end of "text". The handler still gets both names, and each also goes in as text
  // with a CR after it. As text went in, the answer is a move and no longer a copy.
  EXPECT_EQ(window.Drop(files, 4), deMove);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(StoreText(editor), "text/tmp/a.txt\r/tmp/b.txt\r");
  // Without a handler the names are text.
  editor.OnFilesDropped = nullptr;
  SetText(editor, "");
  EXPECT_EQ(window.Drop(files, 0), deMove);
  EXPECT_EQ(StoreText(editor), "/tmp/a.txt\r/tmp/b.txt\r");
}

TEST_F(DragDropFixture, ADropThatPutsNoTextInAnswersNone) {
  SetText(editor, "keep");
  TMemoryDataObject data = TextData("x");
  // Ignored by the handler.
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) { kinds += stIgnore; };
  EXPECT_EQ(window.Drop(data, 0), deNone);
  // Every source kind taken away.
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) { kinds.Exclude(stText); };
  // The data offers plain text and nothing else, so without stText no source is left.
  EXPECT_EQ(window.Drop(data, 0), deNone);
  editor.OnDataDrop = nullptr;
  // Text over a read-only editor.
  editor.ReadOnly = true;
  // Holding Ctrl makes no difference to a read-only editor: a copy would change its text as much
  // as a move would.
  EXPECT_EQ(window.Drop(data, 0), deNone);
  EXPECT_EQ(window.Drop(data, 0, mkControl), deNone);
  editor.ReadOnly = false;
  // Data that offers text and has none to give: no handler call.
  class TEmptyData : public TMemoryDataObject {
   public:
    bool HasFormat(TClipFormat format) const override { return format == CF_TEXT; }
    // The format is announced but reading it throws. The drop has to turn that into deNone and
    // must not let the exception out.
    std::optional<std::string> GetData(TClipFormat) const override { throw Exception("data went away"); }
  } broken;
  bool asked = false;
  editor.OnDataDrop = [&asked](TCustomKiv&, TSourceTypes&) { asked = true; };
  EXPECT_EQ(window.Drop(broken, 0), deNone);
  // The announced format alone is enough for the handler to be asked.
  EXPECT_TRUE(asked);
  // An empty text.
  TMemoryDataObject empty = TextData("");
  // The data is a single NUL, so there are no characters to insert and no undo step may be
  // recorded.
  EXPECT_EQ(window.Drop(empty, 0), deNone);
  EXPECT_EQ(StoreText(editor), "keep");
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);
  EXPECT_TRUE(window.DropClosed());
  EXPECT_FALSE(editor.DragCaretShown());
}

TEST_F(DragDropFixture, AReadOnlyEditorTakesFilesOnlyIntoTheEvent) {
  editor.ReadOnly = true;
  TMemoryDataObject files;
  files.SetFileNames({"/tmp/a.txt"});
  int calls = 0;
  editor.OnFilesDropped = [&calls](TCustomKiv&, TStrings&, TPoint) { ++calls; };
  // Read-only protects the text, not the event: the names are delivered and the answer is a copy,
  // as when the names go to the handler alone.
  EXPECT_EQ(window.Drop(files, 0), deCopy);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(StoreText(editor), "");
}

// ---- Drags of the editor's own selection ---------------------------------------------------------

TEST_F(DragDropFixture, DroppingTheOwnSelectionInsideItselfCancelsAndChangesNothing) {
  SetText(editor, "one two three");
  editor.SetSelection(4, 7);
  // The selection covers 4 to 6 and ends at 7. Both borders are tried along with a point inside,
  // because a drop on either would put the text back where it was.
  for (const CharIndex at : {4, 5, 7}) {
    // This only queues the drag. The drag service plays it when StartOleDrag runs its loop, so it
    // has to come first.
    window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(5), window.ScreenAt(at));
    EXPECT_EQ(editor.StartOleDrag(), deNone) << at;
    EXPECT_EQ(StoreText(editor), "one two three");
    EXPECT_EQ(editor.Selection(), (TChRange{4, 7}));
    EXPECT_TRUE(window.DropClosed());
    EXPECT_FALSE(editor.Dragging());
  }
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);
}

TEST_F(DragDropFixture, MovingForwardInsertsWhereTheDropCaretWasInTheTextBeforeTheMove) {
  SetText(editor, "one two three");
  editor.SetSelection(0, 4);  // "one "
  window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(1), window.ScreenAt(8));
  EXPECT_EQ(editor.StartOleDrag(), deMove);
  // The drop index 8 refers to the text before the move. Deleting the four characters "one " in
  // front of it shifts it to 4, and inserting there gives "two one three" with 4 to 8 selected.
  EXPECT_EQ(StoreText(editor), "two one three");
  EXPECT_EQ(Normalise(editor.Selection()), (TChRange{4, 8}));
  EXPECT_EQ(editor.OwnDataObject(), window.platform.DragDrop.LastDragData());
  EXPECT_TRUE(window.DropClosed());
  EXPECT_EQ(NewestStep(editor), kTransDrag);
  // Deletion and insertion share one transaction, so a single undo restores both.
  editor.DoUndo();  // one step
  EXPECT_EQ(StoreText(editor), "one two three");
}

TEST_F(DragDropFixture, MovingBackwardAndCopyingWithinTheEditor) {
  SetText(editor, "one two three");
  editor.SetSelection(8, 13);  // "three"
  window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(9), window.ScreenAt(0));
  EXPECT_EQ(editor.StartOleDrag(), deMove);
  // The drop lies before the selection, so index 0 needs no shift when "three" is deleted behind
  // it.
  EXPECT_EQ(StoreText(editor), "threeone two ");
  EXPECT_EQ(Normalise(editor.Selection()), (TChRange{0, 5}));

  editor.SetSelection(0, 5);
  window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(1), window.ScreenAt(9), mkControl);
  EXPECT_EQ(editor.StartOleDrag(), deCopy);
  // A copy deletes nothing: "three" goes in at index 9, in front of "two", and the inserted text
  // from 9 to 14 becomes the selection.
  EXPECT_EQ(StoreText(editor), "threeone threetwo ");
  EXPECT_EQ(Normalise(editor.Selection()), (TChRange{9, 14}));
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "threeone two ");
}

TEST_F(DragDropFixture, EscapeAndARefusedDropLeaveTheTextAndOpenNothing) {
  SetText(editor, "one two");
  editor.SetSelection(0, 3);
  window.platform.DragDrop.QueueDragEscape(editor.DropTarget(), window.ScreenAt(5));
  EXPECT_EQ(editor.StartOleDrag(), deNone);
  // This one reports a plain refusal without touching the editor's drop target, while the first is
  // broken off by Escape over it. Both have to end in the same state.
  window.platform.DragDrop.QueueDragResult(deNone);
  EXPECT_EQ(editor.StartOleDrag(), deNone);
  EXPECT_EQ(StoreText(editor), "one two");
  EXPECT_TRUE(window.DropClosed());
  EXPECT_FALSE(editor.DragCaretShown());
  EXPECT_EQ(window.platform.DragDrop.Calls().back(), "drag start copy,move -> none");
}

TEST_F(DragDropFixture, AReadOnlyEditorDragsCopiesOnlyAndMovesNothingOut) {
  SetText(editor, "one two");
  editor.SetSelection(0, 3);
  editor.ReadOnly = true;
  // A read-only editor allows only copying, so a move reported by the other side counts as no drop
  // and the selection stays.
  window.platform.DragDrop.QueueDragResult(deMove);
  EXPECT_EQ(editor.StartOleDrag(), deNone);
  window.platform.DragDrop.QueueDragResult(deCopy);
  EXPECT_EQ(editor.StartOleDrag(), deCopy);
  EXPECT_EQ(window.platform.DragDrop.Calls().back(), "drag start copy -> copy");
  EXPECT_EQ(StoreText(editor), "one two");
}

TEST_F(DragDropFixture, AMoveElsewhereDeletesTheSelectionAsOneUndoStep) {
  SetText(editor, "one two");
  editor.SetSelection(3, 7);
  // The move is reported without a drop on this editor, as if another program took the text.
  // Deleting the selection is then the editor's own task.
  window.platform.DragDrop.QueueDragResult(deMove);
  EXPECT_EQ(editor.StartOleDrag(), deMove);
  EXPECT_EQ(StoreText(editor), "one");
  EXPECT_TRUE(editor.GetModified());
  EXPECT_EQ(NewestStep(editor), kTransDrag);
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "one two");
}

TEST_F(DragDropFixture, TheDataOfAnOwnDragIsTheSelectionAsTextOnly) {
  SetText(editor, "ab\rcd");
  // With this line style the CR inside the selection is handed out as CR LF.
  editor.SetSelLineStyle(lsCRLF);
  editor.SetSelection(1, 4);
  TKivDataObject data(editor);
  EXPECT_TRUE(data.HasFormat(CF_TEXT));
  EXPECT_FALSE(data.HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(data.HasFormat(editor.HtmlClipFormat()));
  EXPECT_EQ(data.GetData(CF_TEXT), std::string("b\r\nc") + '\0');
  // Asking for a format the object does not have gives an empty result and does not throw.
  EXPECT_EQ(data.GetData(CF_HDROP), std::nullopt);
  EXPECT_TRUE(data.FileNames().empty());
  TKivDragSource source;
  // Escape is looked at before the buttons, so it cancels even while the left one is held.
  // Otherwise a released left button drops, and Ctrl has no say in it.
  EXPECT_EQ(source.QueryContinueDrag(true, mkLButton), TDragAction::daCancel);
  EXPECT_EQ(source.QueryContinueDrag(false, 0), TDragAction::daDrop);
  EXPECT_EQ(source.QueryContinueDrag(false, mkLButton | mkControl), TDragAction::daContinue);
  EXPECT_TRUE(source.GiveFeedback(deMove));
  // Ctrl asks for a copy. Shift, like no key at all, gives a move.
  EXPECT_EQ(TKivDropTarget::GetDropEffect(mkControl | mkLButton), deCopy);
  EXPECT_EQ(TKivDropTarget::GetDropEffect(mkShift), deMove);
}

TEST(OwnDragEnd, TheTransactionAndLinesUpdateCloseEvenWhenTheLoopReportsNoDrop) {
  // Declared before the window so that it outlives the editor using it. The drag is queued on this
  // object, because the platform's own service is not the one the editor calls.
  TForgetfulDragDrop dragDrop;
  TWindow window(&dragDrop);
  TKiv& editor = *window.editor;
  window.platform.Host.PaintNow();
  SetText(editor, "one two three");
  editor.SetSelection(0, 4);
  dragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(1), window.ScreenAt(8));
  EXPECT_EQ(editor.StartOleDrag(), deNone);
  EXPECT_EQ(StoreText(editor), "two one three");  // the drop itself happened
  EXPECT_TRUE(window.DropClosed());
  std::vector<TChangeReasons> changes;
  editor.OnChange = [&changes](TCustomKiv& e) { changes.push_back(e.ChangeReasons()); };
  // Typing replaces the selection and should raise OnChange. If the drag had left its update block
  // open, the notification would be held back.
  editor.Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("!"));
  EXPECT_FALSE(changes.empty());  // notifications flow again
  // The first undo takes back the typed character, the second the whole move.
  editor.DoUndo();
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "one two three");
}

TEST(OwnDragEnd, AFailingDropClosesWhatItOpened) {
  TWindow window;
  TKiv& editor = *window.editor;
  SetText(editor, "one two three");
  editor.SetSelection(0, 4);
  int edits = 0;
  editor.OnTextChange = [&edits](TCustomKiv&, CharIndex, std::int32_t) {
    // A move within the editor is two edits, the deletion and then the insertion. Throwing at the
    // second leaves the drop half done, with everything it opened still open.
    if (++edits == 2) throw EKiv("handler failed");  // the insertion after the deletion
  };
  window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.ScreenAt(1), window.ScreenAt(8));
  EXPECT_THROW(editor.StartOleDrag(), EKiv);
  EXPECT_TRUE(window.DropClosed());
  EXPECT_FALSE(editor.Dragging());
}

TEST_F(DragDropFixture, ADragNearTheBottomEdgeScrollsTheView) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r";
  SetText(editor, text);
  THeadlessHost& host = window.platform.Host;
  host.PaintNow();
  TMemoryDataObject data = TextData("x");
  TKivDropTarget& target = editor.DropTarget();
  const TSize client = host.ClientSize();
  // The state of the button is set on the host as well as passed in the key flags, because
  // scrolling goes on between drag calls, when no flags arrive.
  host.SetKeyDown(VK_LBUTTON, true);  // the drag's button, held
  // Enters well away from the edges, so the view must not have moved yet.
  ASSERT_EQ(target.DragEnter(data, mkLButton, host.ClientToScreen(TPoint{60, 20})), deMove);
  EXPECT_EQ(editor.TopLineNo(), 0);
  // Within two rows of the bottom each move (the drag loop repeats them) scrolls a line.
  const TPoint nearBottom{60, client.cy - 5};
  host.SetCursorPos(nearBottom);
  target.DragOver(mkLButton, host.ClientToScreen(nearBottom));
  EXPECT_EQ(editor.TopLineNo(), 1);
  // The clock is moved on by one interval, after which the same point scrolls one more line.
  host.AdvanceTime(TCustomKiv::kAutoScrollInterval);
  target.DragOver(mkLButton, host.ClientToScreen(nearBottom));
  EXPECT_EQ(editor.TopLineNo(), 2);
  // Below the window the view scrolls on by itself while the button is held.
  const TPoint below{60, client.cy + 10};
  host.SetCursorPos(below);
  host.AdvanceTime(TCustomKiv::kAutoScrollInterval);
  target.DragOver(mkLButton, host.ClientToScreen(below));
  // No drag call is made during these five intervals: a line for each takes the view from at least
  // 2 to at least 7.
  host.AdvanceTime(5 * TCustomKiv::kAutoScrollInterval);
  EXPECT_GE(editor.TopLineNo(), 7);
  host.SetKeyDown(VK_LBUTTON, false);
  // One interval for the release to be noticed. The top line is read after it, and five more
  // intervals must not change it.
  host.AdvanceTime(TCustomKiv::kAutoScrollInterval);
  const LineNumber top = editor.TopLineNo();
  host.AdvanceTime(5 * TCustomKiv::kAutoScrollInterval);
  EXPECT_EQ(editor.TopLineNo(), top);
  target.DragLeave();
  EXPECT_FALSE(editor.DragCaretShown());
  EXPECT_FALSE(editor.Dragging());
}

TEST(MouseDrag, PressingInsideTheSelectionAndMovingDragsIt) {
  TWindow window;
  TKiv& editor = *window.editor;
  SetText(editor, "one two three");
  window.platform.Host.PaintNow();
  editor.SetSelection(0, 4);
  THeadlessMouse mouse;
  TPoint inside;
  editor.PosFromIndex(1, inside);
  TPoint target;
  editor.PosFromIndex(8, target);
  // Queued before the mouse is touched, because the drag loop runs inside the Move call below and
  // needs its script by then.
  window.platform.DragDrop.QueueDragOnto(editor.DropTarget(), window.platform.Host.ClientToScreen(inside),
                                         window.platform.Host.ClientToScreen(TPoint{target.X + 1, target.Y + 1}));
  mouse.Press(window.platform.Host, TPoint{inside.X + 1, inside.Y + 1});
  // Eleven pixels to the right of the press, far enough for the move to count as the start of a
  // drag.
  mouse.Move(window.platform.Host, TPoint{inside.X + 12, inside.Y + 1});
  EXPECT_EQ(window.platform.DragDrop.Calls().back(), "drag start copy,move -> move");
  EXPECT_EQ(StoreText(editor), "two one three");
  EXPECT_EQ(Normalise(editor.Selection()), (TChRange{4, 8}));
  EXPECT_FALSE(editor.Dragging());
  EXPECT_FALSE(window.platform.Host.HasCapture());  // the drag loop took the release
  EXPECT_TRUE(window.DropClosed());
}

// Built by hand because TWindow takes a null service to mean the platform's own.
TEST(MouseDrag, WithoutADragServiceThePressSelectsFromWhereItWentDown) {
  THeadlessPlatform platform;
  TPlatformServices services = platform.Services();
  services.DragDrop = nullptr;
  TKiv editor(services);
  platform.Host.Attach(&editor);
  SetText(editor, "one two three");
  platform.Host.PaintNow();
  editor.SetSelection(0, 7);
  THeadlessMouse mouse;
  TPoint inside;
  editor.PosFromIndex(1, inside);
  mouse.Press(platform.Host, TPoint{inside.X + 1, inside.Y + 1});
  // Two cells to the right of the press at index 1, so the new selection runs from 1 to 3. The old
  // one, 0 to 7, is given up and not dragged.
  mouse.Move(platform.Host, TPoint{inside.X + 1 + 2 * editor.CellWidth(), inside.Y + 1});
  EXPECT_EQ(StoreText(editor), "one two three");
  EXPECT_EQ(editor.Selection(), (TChRange{1, 3}));
  mouse.Release(platform.Host, TPoint{inside.X + 1 + 2 * editor.CellWidth(), inside.Y + 1});
  // The editor is destroyed before the platform at the end of the scope, so the host has to let go
  // of it first.
  platform.Host.Attach(nullptr);
}

// ---- Two editors ------------------------------------------------------------------------------

TEST(DragBetweenEditors, AMoveTakesTheTextOutOfOneAndIntoTheOther) {
  TWindow a;
  TWindow b;
  SetText(*a.editor, "alpha beta");
  SetText(*b.editor, "one two");
  a.editor->SetSelection(6, 10);
  // The drag runs on the service of the first window but ends on the target of the second, so the
  // points must come from the second window.
  a.platform.DragDrop.QueueDragOnto(b.editor->DropTarget(), b.ScreenAt(0), b.ScreenAt(4));
  EXPECT_EQ(a.editor->StartOleDrag(), deMove);
  EXPECT_EQ(StoreText(*a.editor), "alpha ");
  EXPECT_EQ(StoreText(*b.editor), "one betatwo");
  EXPECT_TRUE(a.DropClosed());
  EXPECT_TRUE(b.DropClosed());
  // Text from elsewhere leaves the caret behind it, at 4 + 4 = 8, whereas text moved within one
  // editor ends up selected.
  EXPECT_EQ(Normalise(b.editor->Selection()), (TChRange{8, 8}));
  // Each undoes its own part.
  b.editor->DoUndo();
  // Each editor has its own undo stack: one holds the insertion, the other the deletion, and
  // undoing one leaves the other alone.
  EXPECT_EQ(StoreText(*b.editor), "one two");
  a.editor->DoUndo();
  EXPECT_EQ(StoreText(*a.editor), "alpha beta");
}

TEST(DragBetweenEditors, ACopyWithCtrlLeavesTheSourceAsItWas) {
  TWindow a;
  TWindow b;
  SetText(*a.editor, "alpha beta");
  a.editor->SetSelection(0, 5);
  a.platform.DragDrop.QueueDragOnto(b.editor->DropTarget(), b.ScreenAt(0), b.ScreenAt(0), mkControl);
  EXPECT_EQ(a.editor->StartOleDrag(), deCopy);
  EXPECT_EQ(StoreText(*a.editor), "alpha beta");
  EXPECT_EQ(StoreText(*b.editor), "alpha");
  EXPECT_EQ(Normalise(a.editor->Selection()), (TChRange{0, 5}));
  // The other editor's drop onto its own selection is no drop of its own data: it is replaced
  // at the caret as any foreign text.
  b.editor->SelectAll();
  a.platform.DragDrop.QueueDragOnto(b.editor->DropTarget(), b.ScreenAt(1), b.ScreenAt(2), mkControl);
  EXPECT_EQ(a.editor->StartOleDrag(), deCopy);
  // Index 2 lies inside the selected "alpha", yet the drop is not cancelled, as the drag did not
  // start in this editor. "alpha" goes in between "al" and "pha", and the selected text stays.
  EXPECT_EQ(StoreText(*b.editor), "alalphapha");
}

// ---- The shell's file drops ---------------------------------------------------------------------

TEST_F(DragDropFixture, ShellFileDropsReachOnFilesDroppedWhileProcessed) {
  std::vector<std::string> got;
  TPoint gotAt;
  editor.OnFilesDropped = [&](TCustomKiv&, TStrings& list, TPoint at) {
    for (int i = 0; i < list.Count(); ++i) got.push_back(list.Get(i));
    gotAt = at;
  };
  // The point (-1, -1) lies outside the window and must reach the handler unchanged.
  window.platform.DragDrop.SetShellDrop({"/x/one", "/x/two"}, TPoint{-1, -1});
  window.platform.Host.Send(WM_DROPFILES);
  EXPECT_EQ(got, (std::vector<std::string>{"/x/one", "/x/two"}));
  EXPECT_EQ(gotAt, (TPoint{-1, -1}));
  got.clear();
  TKivOptions options = editor.GetOptions();
  // The same option that governs file names in a drag governs this message: with it off, no
  // handler is called.
  options.Exclude(kivoProcessDroppedFiles);
  editor.SetOptions(options);
  window.platform.Host.Send(WM_DROPFILES);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(StoreText(editor), "");
}

TEST(UnicodeToAnsi, TakesWindows1252AndMarksWhatItLacks) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  };
  // U+0080 turns into "?" because byte 80 stands for the euro sign in this code page, while U+0081
  // and U+008D keep their values.
  const Case cases[] = {
      {u"abc", "abc"},
      {u"\u00e9\u00ff\u00a0", "\xE9\xFF\xA0"},
      {u"\u20ac\u2122\u0178", "\x80\x99\x9F"},
      {u"\u0081\u008d", "\x81\x8D"},  // the code page's holes stand for themselves
      {u"\u0080\u4e2d", "??"},
      {u"x\U0001F600y", "x?y"},  // a surrogate pair is one character
      {u"a", "a"},
  };
  for (const Case& c : cases) {
    std::string utf16;
    // Splits each UTF-16 unit into two bytes, low byte first. A surrogate pair therefore goes in
    // as four bytes and must still come out as one "?".
    for (const char16_t ch : c.wide) {
      utf16 += static_cast<char>(ch & 0xFF);
      utf16 += static_cast<char>(ch >> 8);
    }
    EXPECT_EQ(UnicodeToAnsi(utf16), c.bytes);
    // The two zero bytes make one UTF-16 NUL, so the result must be the same as without the tail.
    EXPECT_EQ(UnicodeToAnsi(utf16 + std::string(2, '\0') + "z\0"), c.bytes);  // up to the NUL
  }
}

}  // namespace
}  // namespace kiv
