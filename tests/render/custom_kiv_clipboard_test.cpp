// The clipboard: a copy's formats, each in an open and close of its own after the clipboard is
// emptied; cut as one undo step; paste preferring text, the HTML paths, OnDataDrop, one undo step
// (transaction 14) and the caret brought into view; a failed paste restores redrawing and closes
// its transaction; without a clipboard nothing happens. Copy and paste between two editors on
// one clipboard carry the text, the RTF and HTML.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// The in-memory clipboard that also writes what was asked of it, and can be made to fail.
class TLoggingClipboard : public TMemoryClipboard {
 public:
  // This override and the next three put the call in `log` before passing it to the base class, so
  // the log keeps the order of requests while the base still holds the data.
  void Open() override {
    log.push_back("open");
    TMemoryClipboard::Open();
  }
  void Close() override {
    log.push_back("close");
    TMemoryClipboard::Close();
  }
  void Empty() override {
    log.push_back("empty");
    TMemoryClipboard::Empty();
  }
  void SetData(TClipFormat format, const std::string& data) override {
    // A format without a registered name is logged by its number, so CF_TEXT appears as "set 1"
    // and the RTF format as "set Rich Text Format".
    const std::string name = FormatName(format);
    log.push_back("set " + (name.empty() ? std::to_string(format) : name));
    TMemoryClipboard::SetData(format, data);
  }
  std::optional<std::string> GetData(TClipFormat format) const override {
    // Stands in for a failed allocation while the data is being fetched. The method is const and
    // adds nothing to `log`, so reads never show up in the expected call lists.
    if (outOfMemory) throw std::bad_alloc();
    return TMemoryClipboard::GetData(format);
  }
  // Puts `data` under `format` as another program would.
  void Put(TClipFormat format, const std::string& data) {
    // The qualified calls go past the logging overrides, so test data leaves no trace in `log`.
    // Nothing is emptied here: a second Put with another format adds to the first, which is how
    // the tests offer HTML and text together.
    TMemoryClipboard::Open();
    TMemoryClipboard::SetData(format, data);
    TMemoryClipboard::Close();
  }
  // Since Put only adds, a loop over several cases needs this to drop the formats that the case
  // before it left behind.
  void Clear() {
    TMemoryClipboard::Open();
    TMemoryClipboard::Empty();
    TMemoryClipboard::Close();
  }
  std::vector<std::string> log;
  bool outOfMemory = false;
};

// Joins the bytes of the linked lines without adding separators: a line's Length counts its
// closing CR, so "a\rb" comes back as "a\rb".
std::string StoreText(const TCustomKiv& editor) {
  std::string s;
  for (const TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next)
    s.append(reinterpret_cast<const char*>(l->Text()), l->Length);
  return s;
}

// Writes to the text store directly, not through an edit. Line ends must already be a single CR,
// and no undo step results, so tests can count undo steps from zero after it.
void SetText(TCustomKiv& editor, const std::string& crText) {
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                                       static_cast<std::int64_t>(crText.size()));
}

// The transaction of the newest undo step.
std::int32_t NewestStep(TCustomKiv& editor) {
  TUndoStack& log = *editor.TextStore().UndoStack;
  TStack::TStackNode* out = nullptr;
  // This call only places `out` at the start, so its result is dropped. The step to the older side
  // then returns the transaction number of the newest entry.
  log.Iterator(kIterStart, out);
  return log.Iterator(kIterOlder, out);
}

// One editor on a headless platform whose clipboard may be shared with another's.
struct TWindow {
  explicit TWindow(TClipboard* clipboard) {
    // The clipboard is swapped in the services before the editor is built from them. A null
    // pointer is allowed and gives an editor without a clipboard.
    TPlatformServices services = platform.Services();
    services.Clipboard = clipboard;
    editor = std::make_unique<TKiv>(services);
    platform.Host.Attach(editor.get());
    // A constant date text keeps an export from changing with the day the test runs.
    editor->ExportDateText = [] { return std::string("12/22/26"); };
    editor->DocumentTitle = "Example";
  }
  // The host is given a null editor first, because the destructor body runs before the members go
  // and the host would otherwise keep a pointer to a destroyed editor.
  ~TWindow() { platform.Host.Attach(nullptr); }
  // Must stay declared before `editor`: members are destroyed in reverse order, so the editor goes
  // while the services it was built on still exist.
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
};

class ClipboardFixture : public ::testing::Test {
 protected:
  ClipboardFixture() : window(&clipboard), editor(*window.editor) {}
  // The placeholder tells a format that is missing from one that holds empty data.
  std::string Clip(TClipFormat format) const { return clipboard.GetData(format).value_or("<none>"); }

  // Declaration order matters: `window` takes the address of `clipboard` and `editor` refers into
  // `window`, so each must be constructed after the one it uses.
  TLoggingClipboard clipboard;
  TWindow window;
  TKiv& editor;
};

// The worked example of the export: "if" bold navy, the rest plain.
void Highlight(TKiv& editor) {
  SetText(editor, "if a<b\r  x");
  TFormatEntry bold = fmt_DEFAULT_ON;
  bold.Style = 1;
  bold.Foreground = RGB(0, 0, 128);
  editor.SetFormatEntry(1, bold);
  // Links style value 1, written into the lines below, to format entry 1, the bold navy one.
  editor.SetMapEntry(1, 1);
  // One value for each of the ten stored bytes: "if a<b" and its CR make seven, "  x" three. The
  // index runs on from line to line, so a change to the text needs a matching change here.
  const std::vector<Byte> values{1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  for (TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next) {
    Byte* s = AllocLineStyles(l);
    for (int k = 0; k < l->Length; ++k) s[k] = values[i++];
  }
}

// The colour table counts from 0: black, white, navy, so \cf2 switches "if" to navy and \cf0 goes
// back to black. \fs20 is in half points, that is 10 points, and the CR of the text becomes "\line
// " followed by a line break.
const char* const kExampleRtf =
    "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}\r\n"
    "{\\f1\\fs20\\cf0\\cb1 \\b1 \\cf2 if\\b0 \\cf0  a<b\\line \r\n"
    "  x\r\n"
    "}}";

TEST_F(ClipboardFixture, CopyEmptiesTheClipboardThenPutsEachFormatInAnOpenAndCloseOfItsOwn) {
  Highlight(editor);
  editor.SelectAll();
  // An old format that the copy does not write itself: it can vanish only if the clipboard is
  // really emptied.
  clipboard.Put(CF_UNICODETEXT, "old");
  clipboard.log.clear();
  editor.CopyToClipboard();
  EXPECT_EQ(clipboard.log, (std::vector<std::string>{"open", "empty", "close", "open", "set 1", "close", "open",
                                                     "set Rich Text Format", "close"}));
  EXPECT_FALSE(clipboard.IsOpen());
  EXPECT_FALSE(clipboard.HasFormat(CF_UNICODETEXT));
  // On the clipboard the stored CR becomes CR LF and a closing NUL is part of the data.
  EXPECT_EQ(Clip(CF_TEXT), std::string("if a<b\r\n  x") + '\0');
  EXPECT_EQ(Clip(editor.RtfClipFormat()), kExampleRtf);
  EXPECT_EQ(clipboard.FormatName(editor.RtfClipFormat()), "Rich Text Format");
}

TEST_F(ClipboardFixture, CopyPutsTheFormatsOfClipCopyFormats) {
  SetText(editor, "one\rtwo");
  // Characters 2 to 5 of "one\rtwo" are "e", CR, "t" and "w", so the selection crosses a line end
  // and both formats must translate it.
  editor.SetSelection(2, 6);
  struct Case {
    TKiv_ClipFormats formats;
    bool text;
    bool rtf;
  };
  // The empty set is a case of its own: the copy then puts nothing, yet the old content still has
  // to go.
  for (const Case& c : {Case{{kivTEXT}, true, false}, Case{{kivRTF}, false, true}, Case{{}, false, false},
                        Case{{kivTEXT, kivRTF}, true, true}}) {
    clipboard.Put(CF_UNICODETEXT, "old");
    editor.ClipCopyFormats = c.formats;
    editor.Int_Perform(WM_COPY);
    EXPECT_FALSE(clipboard.HasFormat(CF_UNICODETEXT));  // emptied in every case
    EXPECT_EQ(clipboard.HasFormat(CF_TEXT), c.text);
    EXPECT_EQ(clipboard.HasFormat(editor.RtfClipFormat()), c.rtf);
    if (c.text) {
      EXPECT_EQ(Clip(CF_TEXT), std::string("e\r\ntw") + '\0');
    }
    if (c.rtf) {
      EXPECT_NE(Clip(editor.RtfClipFormat()).find("e\\line \r\ntw"), std::string::npos);
    }
  }
}

TEST_F(ClipboardFixture, CopyAndCutOfAnEmptySelectionLeaveTheClipboardAsItWas) {
  SetText(editor, "abc");
  // A caret without a selection. Both commands must return before they open the clipboard, since
  // even an open and close would appear in `log`.
  editor.SetSelection(1, 1);
  clipboard.Put(CF_TEXT, std::string("kept") + '\0');
  clipboard.log.clear();
  editor.CopyToClipboard();
  editor.CutToClipboard();
  EXPECT_TRUE(clipboard.log.empty());
  EXPECT_EQ(Clip(CF_TEXT), std::string("kept") + '\0');
  EXPECT_EQ(StoreText(editor), "abc");
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);  // no empty undo step either
}

TEST_F(ClipboardFixture, CutCopiesAndDeletesAsOneUndoStep) {
  SetText(editor, "one two three");
  // Characters 4 to 7 are "two " with its trailing blank, so what is left reads "one three".
  editor.SetSelection(4, 8);
  std::vector<TChangeReasons> changes;
  editor.OnChange = [&changes](TCustomKiv& e) { changes.push_back(e.ChangeReasons()); };
  editor.CutToClipboard();
  EXPECT_EQ(StoreText(editor), "one three");
  EXPECT_EQ(Clip(CF_TEXT), std::string("two ") + '\0');
  EXPECT_EQ(NewestStep(editor), kTransCut);
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back().Contains(kivrcTEXT));
  EXPECT_TRUE(changes.back().Contains(kivrcUSEREDIT));
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "one two three");
  // One undo brings the text back and leaves the stack empty, which shows that the cut recorded a
  // single step.
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);
}

TEST_F(ClipboardFixture, ReadOnlyCutAndPasteDoNothingWhileCopyWorks) {
  SetText(editor, "abc");
  editor.SetSelection(0, 2);
  editor.ReadOnly = true;
  clipboard.Put(CF_TEXT, std::string("zz") + '\0');
  std::vector<TChangeReasons> changes;
  editor.OnChange = [&changes](TCustomKiv& e) { changes.push_back(e.ChangeReasons()); };
  editor.CutToClipboard();
  editor.PasteFromClipboard();
  EXPECT_EQ(StoreText(editor), "abc");
  EXPECT_EQ(Clip(CF_TEXT), std::string("zz") + '\0');
  // A change event may still come, but none of them may report a text change.
  for (const TChangeReasons& r : changes) EXPECT_FALSE(r.Contains(kivrcTEXT));
  editor.CopyToClipboard();
  EXPECT_EQ(Clip(CF_TEXT), std::string("ab") + '\0');
}

TEST_F(ClipboardFixture, PasteInsertsTheTextUpToItsNulAsOneUndoStep) {
  SetText(editor, "[]");
  editor.SetSelection(1, 1);
  // The bytes after the NUL belong to the clipboard's data but not to its text, so "junk" must not
  // arrive in the editor.
  clipboard.Put(CF_TEXT, std::string("one\r\ntwo") + '\0' + "junk");
  editor.PasteFromClipboard();
  EXPECT_EQ(StoreText(editor), "[one\rtwo]");
  // The pasted CR LF is stored as one CR, so seven characters go in after "[" and the caret ends
  // at 1 + 7 = 8 with nothing selected.
  EXPECT_EQ(editor.Selection(), (TChRange{8, 8}));
  EXPECT_EQ(NewestStep(editor), kTransPaste);
  EXPECT_TRUE(editor.RedrawEnabled());
  editor.DoUndo();
  EXPECT_EQ(StoreText(editor), "[]");
  editor.Int_Perform(KM_REDO);
  EXPECT_EQ(StoreText(editor), "[one\rtwo]");
}

TEST_F(ClipboardFixture, PasteBringsTheCaretIntoView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "x\r\n";
  clipboard.Put(CF_TEXT, text + '\0');
  window.platform.Host.PaintNow();
  editor.PasteFromClipboard();
  // A hundred lines of "x" and CR are 200 stored characters, the LFs being dropped, and the caret
  // stands behind the last of them.
  EXPECT_EQ(editor.Selection().End, 200);
  EXPECT_GT(editor.TopLineNo(), 0);
  EXPECT_GE(editor.TopLineNo() + editor.VisibleRows(), 100);
}

TEST_F(ClipboardFixture, PasteOffersTheKindsToOnDataDropAndPrefersText) {
  const std::string html = "Version:0.9\r\n<html><body><!--StartFragment--><b>bold words here</b><!--EndFragment--></body></html>";
  clipboard.Put(editor.HtmlClipFormat(), html + '\0');
  clipboard.Put(CF_TEXT, std::string("plain") + '\0');
  TSourceTypes seen;
  editor.OnDataDrop = [&seen](TCustomKiv&, TSourceTypes& kinds) { seen = kinds; };
  editor.PasteFromClipboard();
  // The handler sees both formats and stPaste, which marks the source as a paste. It changes
  // nothing here, so the choice of the text is the editor's own.
  EXPECT_EQ(seen, (TSourceTypes{stHTML, stText, stPaste}));
  EXPECT_EQ(StoreText(editor), "plain");
}

TEST_F(ClipboardFixture, PasteOfHtmlFollowsTheSourceKinds) {
  // The text before the first "<" imitates the header of clipboard HTML. The cases differ in
  // whether that header, the page around the fragment or the markers survive the paste.
  const std::string html =
      "Version:0.9\r\nStartHTML:00000097\r\n<html><body><!--StartFragment--><b>bold words here</b>"
      "<!--EndFragment--></body></html>";
  struct Case {
    const char* what;
    bool withText;  // plain text on the clipboard too
    TSourceTypes add;
    TSourceTypes remove;
    std::string expected;
  };
  const Case cases[] = {
      {"only HTML, no handler", false, {}, {}, html},
      {"extract the fragment", false, {stExtractHTML}, {}, "<b>bold words here</b>"},
      {"full: from the first tag", false, {stFullHTML}, {}, html.substr(html.find('<'))},
      {"as text: whole", false, {stExtractHTML, stAsText}, {}, html},
      {"text removed: HTML though text is there", true, {stExtractHTML}, {stText}, "<b>bold words here</b>"},
      {"text there: text", true, {stExtractHTML}, {}, "plain"},
      {"ignored", true, {stIgnore}, {}, ""},
  };
  for (const Case& c : cases) {
    // Text and clipboard start empty for each case, so a paste that does nothing cannot pass by
    // means of the result of the case before.
    SetText(editor, "");
    clipboard.Clear();
    clipboard.Put(editor.HtmlClipFormat(), html + '\0');
    if (c.withText) clipboard.Put(CF_TEXT, std::string("plain") + '\0');
    editor.OnDataDrop = [&c](TCustomKiv&, TSourceTypes& kinds) {
      // Additions come before removals, so a kind named in both sets would end up removed.
      kinds += c.add;
      kinds = kinds - c.remove;
    };
    editor.PasteFromClipboard();
    std::string expected;
    for (const char ch : c.expected)
      if (ch != '\n') expected += ch;  // line ends are stored as CR
    EXPECT_EQ(StoreText(editor), expected) << c.what;
  }
}

TEST_F(ClipboardFixture, PlainTextIsNotCutDownByTheHtmlKinds) {
  // HTML on the clipboard too, and a handler asking for fragments: the text it takes stays whole.
  clipboard.Put(editor.HtmlClipFormat(), std::string("<b>x</b>") + '\0');
  clipboard.Put(CF_TEXT, std::string("if (a < b) <!--StartFragment-->return;<!--EndFragment--> done") + '\0');
  // Both kinds apply to HTML that is taken as HTML. Here the plain text is taken, so markers that
  // happen to stand in it are ordinary characters.
  for (const TSourceType kind : {stExtractHTML, stFullHTML}) {
    SetText(editor, "");
    editor.OnDataDrop = [kind](TCustomKiv&, TSourceTypes& kinds) { kinds += kind; };
    editor.PasteFromClipboard();
    EXPECT_EQ(StoreText(editor), "if (a < b) <!--StartFragment-->return;<!--EndFragment--> done") << kind;
  }
}

TEST_F(ClipboardFixture, ShortFragmentMarkersKeepTheWholeHtml) {
  // The end marker must come more than 20 characters after the start marker's start.
  const std::string html = "<p><!--StartFragment--><!--EndFragment--></p>";
  clipboard.Put(editor.HtmlClipFormat(), html + '\0');
  editor.OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) { kinds += stExtractHTML; };
  editor.PasteFromClipboard();
  EXPECT_EQ(StoreText(editor), html);
}

TEST_F(ClipboardFixture, NothingIsPastedFromAnEmptyClipboardOrFromNoBytes) {
  SetText(editor, "abc");
  editor.SelectAll();
  bool asked = false;
  editor.OnDataDrop = [&asked](TCustomKiv&, TSourceTypes&) { asked = true; };
  editor.PasteFromClipboard();
  EXPECT_FALSE(asked);  // nothing offered: no event
  // A lone NUL means the format is there, so the handler is asked, but the text has no characters.
  // The selected "abc" must not be replaced by nothing, and no undo step may appear.
  clipboard.Put(CF_TEXT, std::string(1, '\0'));
  editor.PasteFromClipboard();
  EXPECT_TRUE(asked);
  EXPECT_EQ(StoreText(editor), "abc");
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);
}

TEST_F(ClipboardFixture, CanPasteAnswersForPlainTextAndFormatsZeroOrOne) {
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, 0), 0);
  clipboard.Put(editor.HtmlClipFormat(), "<b>x</b>");
  // HTML alone answers 0, although a paste would insert it: the message speaks for plain text.
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, 0), 0);
  clipboard.Put(CF_TEXT, std::string("x") + '\0');
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, 0), 1);
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, CF_TEXT), 1);
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, CF_UNICODETEXT), 0);
}

TEST_F(ClipboardFixture, AFailedPasteRestoresRedrawingAndClosesItsTransaction) {
  SetText(editor, "abc");
  editor.SetSelection(3, 3);
  clipboard.Put(CF_TEXT, std::string("def") + '\0');
  // The exception comes out of the middle of the paste, when the text is already changing, so
  // redrawing and the transaction have to be restored on the way out.
  editor.OnTextChange = [](TCustomKiv&, CharIndex, std::int32_t) { throw EKiv("handler failed"); };
  EXPECT_THROW(editor.PasteFromClipboard(), EKiv);
  EXPECT_TRUE(editor.RedrawEnabled());
  EXPECT_FALSE(editor.TextStore().UndoStack->InTrans);
  editor.OnTextChange = nullptr;
  // The editor goes on working: typing is seen and painted.
  editor.Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("!"));
  EXPECT_NE(StoreText(editor).find('!'), std::string::npos);
}

TEST_F(ClipboardFixture, WithoutMemoryForTheDataThePasteRaisesAndChangesNothing) {
  SetText(editor, "abc");
  clipboard.Put(CF_TEXT, std::string("def") + '\0');
  // The allocation failure is expected to reach the caller as an Exception with a message, not as
  // std::bad_alloc, and before the text or the undo state is touched.
  clipboard.outOfMemory = true;
  try {
    editor.PasteFromClipboard();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot alloc memory for buffer!!");
  }
  EXPECT_EQ(StoreText(editor), "abc");
  EXPECT_TRUE(editor.RedrawEnabled());
  EXPECT_FALSE(editor.TextStore().UndoStack->InTrans);
}

TEST(ClipboardWithout, ANullClipboardMakesCutCopyAndPasteDoNothing) {
  // With the null pointer the services carry no clipboard at all, which differs from an empty one:
  // a cut could delete text that was saved nowhere.
  TWindow window(nullptr);
  TKiv& editor = *window.editor;
  SetText(editor, "abc");
  editor.SelectAll();
  editor.CutToClipboard();
  editor.CopyToClipboard();
  editor.PasteFromClipboard();
  EXPECT_EQ(StoreText(editor), "abc");  // a cut with nowhere to go deletes nothing
  EXPECT_EQ(editor.Int_Perform(EM_CANPASTE, 0), 0);
  EXPECT_EQ(editor.TextStore().UndoStack->Count, 0);
}

// ---- Two editors on one clipboard -----------------------------------------------------------

TEST(ClipboardBetweenEditors, CopyInOneAndPasteInTheOtherCarriesTextAndRtf) {
  // Declared before both windows, so it is destroyed after the editors that point to it.
  TLoggingClipboard clipboard;
  TWindow source(&clipboard);
  TWindow target(&clipboard);
  // Both editors must get the same number for the RTF format from the shared clipboard, or one
  // could not find what the other put there.
  EXPECT_EQ(source.editor->RtfClipFormat(), target.editor->RtfClipFormat());
  Highlight(*source.editor);
  source.editor->SelectAll();
  source.editor->CopyToClipboard();
  EXPECT_EQ(clipboard.GetData(target.editor->RtfClipFormat()).value_or(""), kExampleRtf);
  SetText(*target.editor, "<>");
  target.editor->SetSelection(1, 1);
  target.editor->PasteFromClipboard();
  EXPECT_EQ(StoreText(*target.editor), "<if a<b\r  x>");
  // A cut there goes back the other way.
  target.editor->SetSelection(1, 3);
  // Characters 1 and 2 of "<if a<b" are the "if" that came from the first editor.
  target.editor->CutToClipboard();
  // The whole text is still selected from the copy. Setting the caret to 0 makes the paste insert
  // in front and not replace it.
  source.editor->SetSelection(0, 0);
  source.editor->PasteFromClipboard();
  EXPECT_EQ(StoreText(*source.editor), "ifif a<b\r  x");
  EXPECT_EQ(StoreText(*target.editor), "< a<b\r  x>");
}

TEST(ClipboardBetweenEditors, HtmlExportedByOneIsPastedByTheOtherAsTheSourceKindsAsk) {
  TLoggingClipboard clipboard;
  TWindow source(&clipboard);
  TWindow target(&clipboard);
  Highlight(*source.editor);
  source.editor->SelectAll();
  TMemoryStream exported;
  source.editor->DoExportHTML(exported);
  // As a browser offers it: a header, then the page with its fragment marked.
  const std::string page = exported.AsString();
  const std::size_t pre = page.find("<PRE>");
  const std::size_t end = page.find("</PRE>");
  // The 6 is the length of "</PRE>", so the fragment includes its closing tag.
  const std::string fragment = page.substr(pre, end + 6 - pre);
  const std::string offered = "Version:0.9\r\n" + page.substr(0, pre) + "<!--StartFragment-->" + fragment +
                              "<!--EndFragment-->" + page.substr(end + 6);
  clipboard.Put(target.editor->HtmlClipFormat(), offered + '\0');
  clipboard.Put(CF_TEXT, std::string("if a<b\r\n  x") + '\0');

  // Text is there: a paste takes it.
  target.editor->PasteFromClipboard();
  EXPECT_EQ(StoreText(*target.editor), "if a<b\r  x");
  // The handler asks for the HTML fragment.
  SetText(*target.editor, "");
  target.editor->OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) {
    // Without this the plain text, which is also there, would win and the fragment request would
    // have no effect.
    kinds.Exclude(stText);
    kinds += stExtractHTML;
  };
  target.editor->PasteFromClipboard();
  std::string expected;
  for (const char ch : fragment)
    if (ch != '\n') expected += ch;
  EXPECT_EQ(StoreText(*target.editor), expected);
  EXPECT_NE(expected.find("<B>if</FONT>"), std::string::npos);
}

}  // namespace
}  // namespace kiv
