// Tests of the editor's export and import: which writer the flags choose, the selection as the
// exported range, the injectable HTML header, pasted HTML reduction, and importing a stream as
// one undoable step that undo takes back byte for byte and redo imports again.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/editing_test_support.hpp"
#include "editor/editor_fixture.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::test {
namespace {

// Checks what the editor writes to a stream and what it reads from one. Export and Import are the
// two entry points: the first returns the bytes produced for the current selection, the second
// sends a memory stream through the import message to replace that selection. Output is compared
// byte for byte against fixed text, so the fixture pins the date and the title. The import tests
// then follow the data into the undo log, where the imported bytes are kept as a stream, and run
// undo and redo over it. The last tests call the capture steps out of order and feed a failing
// stream, to see what is left behind.
std::string Export(TCustomKiv& editor, Byte flags) {
  TMemoryStream s;
  editor.DoExport(s, flags);
  return s.AsString();
}

// The skip argument moves the stream forward before the message is sent, so a test can have the
// import start in the middle of the data.
void Import(TCustomKiv& editor, const std::string& bytes, std::int64_t skip = 0) {
  TCustomMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  s.SetPosition(skip);
  // Converted to the base pointer before it becomes an integer, because the receiver can only turn
  // the number back into the type it was made from.
  editor.Int_Perform(KM_IMPORT, 0, reinterpret_cast<std::intptr_t>(static_cast<TStream*>(&s)));
}

class ExportFixture : public EditorFixture {
 protected:
  ExportFixture() {
    // A fixed date keeps the expected header identical from one day to the next.
    editor->ExportDateText = [] { return std::string("12/22/26"); };
    editor->DocumentTitle = "Example";
  }

  // The worked example: "if" bold navy, the rest plain.
  void Example() {
    SetText(*editor, "if a<b\r  x");
    TFormatEntry bold = fmt_DEFAULT_ON;
    bold.Style = 1;
    bold.Foreground = RGB(0, 0, 128);
    editor->SetFormatEntry(1, bold);
    editor->SetMapEntry(1, 1);
    // One value for each of the ten characters of "if a<b\r  x", the CR included. The two ones
    // mark "if".
    const std::vector<Byte> values{1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    // The index i runs on across lines, so the table is addressed by position in the whole text:
    // the second line begins at entry 7.
    for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) {
      Byte* s = AllocLineStyles(l);
      for (int k = 0; k < l->Length; ++k) s[k] = values[i++];
    }
  }
};

// In the body a change of format closes the font first, and the bold end tag follows the next font
// tag. The order matters because the comparison is exact. "<" becomes an entity, while the line
// end stays a real line break inside PRE.
const char* const kExampleHtml =
    "<HTML><HEAD>\r\n"
    "<META NAME=\"Generator\" CONTENT=\"TCustomKiv - kiv@localhost\">\r\n"
    "<TITLE>Example</TITLE>\r\n"
    "<META NAME=\"Date\" CONTENT=\"12/22/26\">\r\n"
    "</HEAD>\r\n"
    "<BODY TEXT=\"#000000\" BGCOLOR=\"#ffffff\">\r\n"
    "<PRE><FONT FACE=\"Courier New\">\r\n"
    "</FONT><FONT COLOR=\"#000080\"><B>if</FONT><FONT COLOR=\"#000000\"></B> a&lt;b\r\n"
    "  x\r\n"
    "</PRE></FONT></BODY></HTML>\r\n";

// Navy is the third entry of the colour table, hence \cf2 for "if". The line end is written as
// \line followed by CR LF, and "<" needs no escape here.
const char* const kExampleRtf =
    "{\\rtf1 \\deff1{\\fonttbl {\\f1 \\fnil Courier New;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;}\r\n"
    "{\\f1\\fs20\\cf0\\cb1 \\b1 \\cf2 if\\b0 \\cf0  a<b\\line \r\n"
    "  x\r\n"
    "}}";

TEST_F(ExportFixture, WorkedExampleThroughTheEditorIsByteExact) {
  Example();
  // The export covers the selection, so the whole text has to be selected to get the complete
  // document.
  editor->SelectAll();
  EXPECT_EQ(Export(*editor, TCustomKiv::kExportHTML), kExampleHtml);
  EXPECT_EQ(Export(*editor, TCustomKiv::kExportRTF), kExampleRtf);
}

TEST_F(ExportFixture, FlagsChooseTheWriterRtfOverHtmlOverLf) {
  Example();
  editor->SelectAll();
  struct Case {
    Byte flags;
    std::string expected;
  };
  // A single flag gives plain text with CR LF (1) or LF (8), HTML (4) or RTF (2); 0 writes the
  // stored CR unchanged. In combinations LF beats CR LF, HTML beats both, and RTF beats them all,
  // as the last three rows show.
  const Case cases[] = {
      {0, "if a<b\r  x"},     {1, "if a<b\r\n  x"},  {8, "if a<b\n  x"},
      {8 | 1, "if a<b\n  x"}, {4 | 8, kExampleHtml}, {2 | 4 | 8 | 1, kExampleRtf},
  };
  for (const Case& c : cases) EXPECT_EQ(Export(*editor, c.flags), c.expected) << "flags " << int(c.flags);
  // The same through the export message.
  TMemoryStream s;
  // The message takes the flags as its first argument and the stream as its second.
  editor->Int_Perform(KM_EXPORT, 8, reinterpret_cast<std::intptr_t>(static_cast<TStream*>(&s)));
  EXPECT_EQ(s.AsString(), "if a<b\n  x");
}

TEST_F(ExportFixture, ExportCoversOnlyTheSelection) {
  Example();
  // Anchor and caret are given in reverse; the export orders them and writes characters 1 to 7.
  editor->SetSelection(8, 1);  // backwards: "f a<b" CR " "
  EXPECT_EQ(Export(*editor, 1), "f a<b\r\n ");
  EXPECT_EQ(Export(*editor, 8), "f a<b\n ");
  // An empty selection exports nothing, not the whole text.
  editor->SetSelection(3, 3);
  EXPECT_EQ(Export(*editor, 1), "");
}

TEST_F(ExportFixture, HtmlHeaderTakesTheContactAddressAndDateGiven) {
  SetText(*editor, "x");
  editor->ExportContactAddress = "someone@example.org";
  editor->ExportDateText = [] { return std::string("2026-12-22"); };
  editor->SelectAll();
  const std::string html = Export(*editor, 4);
  EXPECT_NE(html.find("<META NAME=\"Generator\" CONTENT=\"TCustomKiv - someone@example.org\">\r\n"),
            std::string::npos);
  EXPECT_NE(html.find("<META NAME=\"Date\" CONTENT=\"2026-12-22\">\r\n"), std::string::npos);
  // With no date function the header still has to carry a date. Its value changes daily, so only
  // the empty form is ruled out.
  editor->ExportDateText = nullptr;  // today's date: some non-empty text
  const std::string today = Export(*editor, 4);
  EXPECT_EQ(today.find("<META NAME=\"Date\" CONTENT=\"\">"), std::string::npos);
}

TEST_F(ExportFixture, HtmlAndRtfHighlightTheWholeTextFirst) {
  TTestParser parser("P");
  SetText(*editor, "ab\rcd");
  editor->SetParser1(&parser);
  // Frees the styles present so far, so the ones found after the export must have been made since.
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) FreeLineStyles(l);
  editor->SelectAll();
  Export(*editor, 4);
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) EXPECT_NE(l->Styles(), nullptr);
  // The parser is a local object while the editor belongs to the fixture and outlives it, so it is
  // detached before it is destroyed.
  editor->SetParser1(nullptr);
}

TEST_F(ExportFixture, ExportBufferMessageNeverOverrunsTheCallersBuffer) {
  SetText(*editor, "abcdef");
  editor->SelectAll();
  char buf[8];
  // Fills the buffer with a visible character, so a write past the three bytes offered would show.
  std::memset(buf, '#', sizeof buf);
  TKivBuffer b{reinterpret_cast<Byte*>(buf), 3};
  // Returns the full length of 6 although only part fits, which lets a caller see that its buffer
  // was too small.
  EXPECT_EQ(editor->Int_Perform(KM_EXPORTBUFFER, 0, reinterpret_cast<std::intptr_t>(&b)), 6);
  // The size of 3 includes the terminator: two characters and a NUL, then five untouched bytes.
  EXPECT_EQ(std::string(buf, 8), std::string("ab\0#####", 8));
}

// ---- Pasted HTML ------------------------------------------------------------------------------------

TEST(ProcessTextFormat, ReducesHtmlAsTheSourceKindsAsk) {
  const std::string clip =
      "Version:0.9\r\nStartHTML:1\r\n<html><body><!--StartFragment--><b>bold text "
      "here</b><!--EndFragment--></body>";
  struct Case {
    TSourceTypes types;
    std::string expected;
  };
  // Text without stHTML stays as it is, and so does HTML marked stAsText, even with stExtractHTML.
  // stFullHTML cuts the lines before the first "<"; stExtractHTML keeps what lies between the
  // markers. With both, stFullHTML decides.
  const Case cases[] = {
      {TSourceTypes{stText}, clip},
      {TSourceTypes{stHTML}, clip},
      {TSourceTypes{stHTML, stAsText, stExtractHTML}, clip},
      {TSourceTypes{stHTML, stFullHTML}, clip.substr(clip.find('<'))},
      {TSourceTypes{stHTML, stExtractHTML}, "<b>bold text here</b>"},
      {TSourceTypes{stHTML, stExtractHTML, stFullHTML}, clip.substr(clip.find('<'))},
  };
  for (const Case& c : cases) {
    std::string text = clip;
    TCustomKiv::ProcessTextFormat(text, c.types);
    EXPECT_EQ(text, c.expected) << "types " << c.types.Bits();
  }
  // A fragment of at most 20 characters after the start marker's start is not cut out.
  std::string shortFragment = "x<!--StartFragment--><!--EndFragment-->";
  TCustomKiv::ProcessTextFormat(shortFragment, TSourceTypes{stHTML, stExtractHTML});
  // The start marker is itself 20 characters long, so the end marker begins exactly at the limit.
  // The text is then cut from its first "<", which drops the "x".
  EXPECT_EQ(shortFragment, "<!--StartFragment--><!--EndFragment-->");
}

// ---- Import -----------------------------------------------------------------------------------------

TEST_F(EditorFixture, ImportReplacesTheSelectionAndLeavesTheCaretAfterIt) {
  SetText(*editor, "hello world");
  editor->SetSelection(6, 11);
  Import(*editor, "there\r\nyou");
  EXPECT_EQ(StoreText(editor->TextStore()), "hello there\ryou");
  // The ten bytes "there\r\nyou" are stored as nine characters, so the caret lands at 6 + 9 = 15.
  EXPECT_EQ(editor->Selection(), (TChRange{15, 15}));
  EXPECT_TRUE(CheckLineInvariants(editor->TextStore()));
}

TEST_F(EditorFixture, ImportOfNothingDeletesTheSelection) {
  SetText(*editor, "abc");
  editor->SetSelection(1, 2);
  // An empty stream still replaces the selection, here "b", with nothing.
  Import(*editor, "");
  EXPECT_EQ(StoreText(editor->TextStore()), "ac");
}

TEST_F(EditorFixture, ImportStartsAtTheStreamsPosition) {
  SetText(*editor, "");
  Import(*editor, "0123456789rest", 10);
  EXPECT_EQ(StoreText(editor->TextStore()), "rest");
}

TEST_F(EditorFixture, ImportOfAFullChunkEndingInCrInsertsTheCrWithTheRest) {
  std::vector<std::pair<CharIndex, std::int32_t>> inserts;
  editor->OnTextChange = [&inserts](TCustomKiv&, CharIndex start, std::int32_t extent) {
    inserts.emplace_back(start, extent);
  };
  // The CR is the chunk's last byte; its LF, had there been one, would be swallowed from the next.
  const std::string bytes = std::string(8191, 'a') + "\r";
  Import(*editor, bytes);
  // One notice of 8192 characters: the CR is not split off into an insertion of its own, even
  // though it had to be checked for a following LF.
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0], (std::pair<CharIndex, std::int32_t>{0, 8192}));
  EXPECT_EQ(StoreText(editor->TextStore()), bytes);
}

TEST_F(EditorFixture, ImportKeepsACrLfPairAcrossTheChunkBoundaryAsOneLineEnd) {
  const std::string bytes = std::string(8191, 'a') + "\r\nb";
  Import(*editor, bytes);
  EXPECT_EQ(StoreText(editor->TextStore()), std::string(8191, 'a') + "\rb");
  // The pair counts once, so 8191 + 1 + 1 = 8193 characters.
  EXPECT_EQ(editor->TextStore().NumChars, 8193);
}

TEST_F(EditorFixture, ImportKeepsEveryByteNulIncluded) {
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow, and
  // "c" is one. The length 5 is needed to get past the NUL.
  Import(*editor, std::string("a\0b\x01"
                              "c",
                              5));
  EXPECT_EQ(StoreText(editor->TextStore()), std::string("a\0b\x01"
                                                       "c",
                                                       5));
}

// ---- Import undo ------------------------------------------------------------------------------------

struct TGroupKinds {
  std::vector<std::int32_t> kinds;  // record kinds from the bottom of the log up
  // Points into the log itself, so it may be used only while that record is still there.
  const TUndoRecord* stream = nullptr;
};

TGroupKinds LogKinds(TCustomKiv& editor) {
  TGroupKinds out;
  for (TStack::TStackNode* n = editor.TextStore().UndoStack->Bottom; n != nullptr; n = n->Next) {
    const TUndoRecord* r = TUndoStack::Rec(n);
    out.kinds.push_back(r->Kind);
    // If the log holds several stream records, the last one visited, nearest the top, is kept.
    if (r->Kind == urStream) out.stream = r;
  }
  return out;
}

TEST_F(EditorFixture, ImportIsLoggedAsAStreamGroupHoldingTheImportedBytes) {
  SetText(*editor, "hello");
  editor->SetSelection(1, 3);
  Import(*editor, std::string("X\r\nY\0Z", 6));
  const TGroupKinds log = LogKinds(*editor);
  // Transaction begin group, the edit group (marker, selection, removed text, stream, selection,
  // marker), transaction end group.
  EXPECT_EQ(log.kinds, (std::vector<std::int32_t>{5, 0, 5, 5, 0, 1, 4, 0, 5, 5, 0, 5}));
  ASSERT_NE(log.stream, nullptr);
  // The record holds the stream through a more general type; the cast gives access to its
  // contents.
  auto* bytes = static_cast<TMemoryStream*>(log.stream->Stream);
  // The log keeps the bytes as they came, with CR LF and NUL, not the form stored in the text.
  // Redo can therefore run the same import again.
  EXPECT_EQ(bytes->AsString(), std::string("X\r\nY\0Z", 6));
  // Three steps up from the bottom pass the transaction's opening group and reach the marker that
  // begins the edit group. Its argument 4 is the same number the capture calls further down pass
  // first.
  const TUndoRecord* marker = TUndoStack::Rec(editor->TextStore().UndoStack->Bottom->Next->Next->Next);
  EXPECT_EQ(marker->Kind, urMarker);
  EXPECT_EQ(marker->Arg, 4);
}

TEST_F(EditorFixture, UndoOfAnImportGivesBackTheTextByteForByteAndRedoImportsItAgain) {
  const std::string before = "first line\rsecond\tline\r\xe9nd";
  SetText(*editor, before);
  editor->SetSelection(14, 6);  // backwards, over a line end
  std::string bytes;
  // Puts a lone LF at every seventh position; with the tail added, the 20006 bytes run over more
  // than two chunks.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i % 7 == 0 ? '\n' : 'a' + i % 26);
  bytes += std::string("\r\n\0end", 6);
  Import(*editor, bytes);
  const std::string after = StoreText(editor->TextStore());
  const TChRange afterSel = editor->Selection();
  // Without a real change the comparisons after undo would prove nothing.
  ASSERT_NE(after, before);

  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), before);
  // The selection as the import found it (replacements order it first).
  EXPECT_EQ(editor->Selection(), (TChRange{6, 14}));
  EXPECT_TRUE(CheckLineInvariants(editor->TextStore()));

  editor->DoReDo();
  EXPECT_EQ(StoreText(editor->TextStore()), after);
  EXPECT_EQ(editor->Selection(), afterSel);
  // Undoing a second time shows that redo left the log in a state that can be walked back again.
  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), before);
}

TEST_F(EditorFixture, RandomImportsUndoAndRedoExactly) {
  // A fixed seed makes a failure repeatable, and it is printed with the round. The generator's
  // sequence is set by the C++ standard, but the distributions are not, so another library may
  // draw other data.
  const unsigned seed = 77;
  std::mt19937 rng(seed);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\r', '\n', '\0', '\x01', '\xe9'};
  auto randomBytes = [&](std::size_t max) {
    std::string b(std::uniform_int_distribution<std::size_t>(0, max)(rng), 'x');
    // Six draws in ten give a plain letter and the rest come from the alphabet, so line ends, tabs
    // and NULs are frequent but still separated by ordinary runs.
    for (char& c : b)
      c = std::uniform_int_distribution<int>(0, 9)(rng) < 6
              ? 'q'
              : alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(rng)];
    return b;
  };
  std::string start = randomBytes(30000);
  TCustomMemoryStream in(start.data(), static_cast<std::int64_t>(start.size()));
  editor->LoadFromStream(in);
  for (int round = 0; round < 20; ++round) {
    const CharIndex n = editor->TextStore().NumChars;
    const CharIndex a = std::uniform_int_distribution<CharIndex>(0, n)(rng);
    const CharIndex b = std::uniform_int_distribution<CharIndex>(0, n)(rng);
    // The two ends are drawn independently, so selections may be backwards or empty.
    editor->SetSelection(a, b);
    const std::string before = StoreText(editor->TextStore());
    Import(*editor, randomBytes(20000));
    const std::string after = StoreText(editor->TextStore());
    ASSERT_TRUE(CheckLineInvariants(editor->TextStore())) << "seed " << seed << " round " << round;
    editor->DoUndo();
    ASSERT_EQ(StoreText(editor->TextStore()), before) << "seed " << seed << " round " << round;
    // The round ends with the import redone, so the next one starts from the changed text and the
    // log grows over all twenty rounds.
    editor->DoReDo();
    ASSERT_EQ(StoreText(editor->TextStore()), after) << "seed " << seed << " round " << round;
  }
}

TEST_F(EditorFixture, PasteTransactionMakesTheImportOneStep) {
  SetText(*editor, "abc");
  editor->SetSelection(3, 3);
  editor->UndoTransBegin(kTransPaste);
  Import(*editor, "\r\ndef");
  editor->UndoTransEnd(kTransPaste);
  // Twelve records, as many as a lone import wrote in the test above, so the surrounding paste
  // transaction adds no group of its own.
  EXPECT_EQ(LogRecords(*editor), 12);
  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), "abc");
  // A null cursor means no step is left to undo: one undo took back the whole paste.
  EXPECT_EQ(editor->TextStore().UndoStack->Cursor, nullptr);
  editor->DoReDo();
  EXPECT_EQ(StoreText(editor->TextStore()), "abc\rdef");
}

TEST_F(EditorFixture, MemoryBoundDropsWholeImportGroupsWithTheirBytes) {
  SetText(*editor, "");
  // Each import keeps 1000 bytes besides its records, so three of them already exceed the limit
  // and older groups have to go.
  editor->TextStore().UndoStack->MemLimit = 3000;
  for (int i = 0; i < 4; ++i) {
    editor->UndoTransBegin(kTransPaste);
    Import(*editor, std::string(1000, static_cast<char>('a' + i)));
    editor->UndoTransEnd(kTransPaste);
  }
  // Only the newest imports fit; undoing them takes back only their text.
  EXPECT_LE(editor->GetUndoMemUsed(), 3000);
  int steps = 0;
  // The bound on steps ends the loop should the cursor never become null.
  while (editor->TextStore().UndoStack->Cursor != nullptr && steps < 10) {
    editor->DoUndo();
    ++steps;
  }
  EXPECT_GE(steps, 1);
  EXPECT_LT(steps, 4);
  const std::string left = StoreText(editor->TextStore());
  // Undo takes the newest imports away first. With two steps the "d" and "c" blocks go and 2000
  // characters remain; the dropped groups can no longer be undone, so their text stays.
  EXPECT_EQ(left, std::string(1000, 'a') + (steps < 3 ? std::string(1000, 'b') : "") +
                      (steps < 2 ? std::string(1000, 'c') : ""));
}

TEST_F(EditorFixture, StreamCaptureCopiesFromThePositionAndLeavesItThere) {
  SetText(*editor, "abc");
  const std::string bytes = "0123456789";
  TCustomMemoryStream s(bytes.data(), 10);
  s.SetPosition(4);
  // The first of two calls: it opens the capture and copies what lies from position 4 to the end.
  editor->DoUndoNotify(4, 1, s);
  // The position is put back after copying, so an import that follows can read the same bytes.
  EXPECT_EQ(s.Position(), 4);
  EXPECT_TRUE(editor->CapturePending());
  // The second call completes the capture, and only then is nothing pending.
  editor->DoUndoNotify(4, 2);
  EXPECT_FALSE(editor->CapturePending());
  const TGroupKinds log = LogKinds(*editor);
  ASSERT_NE(log.stream, nullptr);
  EXPECT_EQ(static_cast<TMemoryStream*>(log.stream->Stream)->AsString(), "456789");
  // Accounted as the record, the stream object and its bytes (each node adds its own size).
  const std::int32_t records = static_cast<std::int32_t>(log.kinds.size());
  // The 6 stands for the captured bytes "456789"; the four skipped ones are not counted.
  EXPECT_EQ(editor->GetUndoMemUsed(), records * (TStack::kNodeSize + TUndoRecord::kSize) +
                                          static_cast<std::int32_t>(sizeof(TMemoryStream)) + 6);
}

TEST_F(EditorFixture, StreamCaptureOutOfTurnIsABadLogEntry) {
  SetText(*editor, "abc");
  // Puts records into the log first, so its being emptied by the error can be seen.
  TypeChar(*editor, 'x');
  ASSERT_GT(LogRecords(*editor), 0);
  const std::string bytes = "z";
  TCustomMemoryStream s(bytes.data(), 1);
  editor->DoUndoNotify(4, 1, s);
  try {
    // A second opening call while one capture is pending breaks the order and raises.
    editor->DoUndoNotify(4, 1, s);
    FAIL() << "no error";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad transaction log entry");
  }
  // The error clears the whole log, the earlier typing included, not just the unfinished group.
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_FALSE(editor->CapturePending());
  try {
    // Closing with no capture open is the same kind of error.
    editor->DoUndoNotify(4, 2);
    FAIL() << "no error";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad transaction log entry");
  }
}

// A stream that fails after giving some bytes.
class TFailingStream : public TCustomMemoryStream {
 public:
  TFailingStream(const std::string& data, std::int64_t failAt)
      : TCustomMemoryStream(data.data(), static_cast<std::int64_t>(data.size())), failAt_(failAt) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    // Refuses a read that would end beyond the limit before giving out a byte of it. With reads of
    // 8192 and a limit of 70000, eight succeed up to 65536 and the ninth, ending at 73728, throws.
    if (Position() + count > failAt_) throw EReadError("Stream read error");
    return TCustomMemoryStream::Read(buffer, count);
  }

 private:
  // An absolute offset from the start of the stream, not a number of bytes still to be read.
  std::int64_t failAt_;
};

TEST_F(EditorFixture, ImportFromAStreamThatFailsChangesNothing) {
  SetText(*editor, "keep");
  TypeChar(*editor, '!');
  const std::int32_t records = LogRecords(*editor);
  const std::string data(100000, 'q');
  TFailingStream s(data, 70000);
  // Calls DoImport directly, since the Import helper makes its own stream and could not pass this
  // one.
  EXPECT_THROW(editor->DoImport(s), EReadError);
  // The typed "!" stands first because the caret was at the start after loading. None of the bytes
  // read before the failure has reached the text.
  EXPECT_EQ(StoreText(editor->TextStore()), "!keep");
  EXPECT_EQ(LogRecords(*editor), records);
  EXPECT_FALSE(editor->CapturePending());
}

}  // namespace
}  // namespace kiv::test
