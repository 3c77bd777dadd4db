// Tests of loading and saving the editor's text, the text and the selection as buffers and
// strings, the selection as start and length, and clearing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "editor/editing_test_support.hpp"
#include "editor/editor_fixture.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"
#include "text/object_list.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// Checks how text enters and leaves the editor through streams, files, buffers and strings. Inside
// the store a line ends in a single CR; loading turns the other line ends into it, and saving or
// reading writes them in the chosen style, so lengths differ between store and output. The helpers
// here pass bytes through memory streams, and the stream and highlighter classes below break an
// operation at a chosen point. A load or save that fails must leave text, undo log, modified flag
// and target file as they were, while one that succeeds clears the undo log and the flag.
void Load(TCustomKiv& editor, const std::string& bytes) {
  TCustomMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  editor.LoadFromStream(s);
}

// The result depends on the save format and line style set beforehand. A successful save also
// clears the undo log and the modified flag, so calling this changes the editor's state.
std::string Save(TCustomKiv& editor) {
  TMemoryStream s;
  editor.SaveToStream(s);
  return s.AsString();
}

// Binary mode keeps the line ends from being translated. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening the stream this way empties an existing file. The stream closes on return, so the bytes
// are on file before the caller goes on.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Owns a fresh directory for one test and deletes it with its contents at the end of the scope,
// also when an assertion leaves the test early.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kiv_textio_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of the
    // string, and it creates the directory under that unique name.
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken away write permission, without which the contents cannot be deleted,
    // so the owner's rights are added first. The error code overloads keep the destructor from
    // throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  // Counts direct entries without descending into folders, which is enough to notice a temporary
  // file left beside the target.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
  }

 private:
  fs::path path_;
};

// A stream that fails after giving some bytes.
class TFailingStream : public TCustomMemoryStream {
 public:
  TFailingStream(const std::string& data, std::int64_t failAt)
      : TCustomMemoryStream(data.data(), static_cast<std::int64_t>(data.size())), failAt_(failAt) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    // A request that would pass the limit fails as a whole, and the bytes before the limit are not
    // delivered from it.
    if (Position() + count > failAt_) throw EReadError("Stream read error");
    return TCustomMemoryStream::Read(buffer, count);
  }

 private:
  // Number of bytes from the start of the stream up to which reads succeed.
  std::int64_t failAt_;
};

// A stream that takes only part of each write.
class TShortStream : public TMemoryStream {
 public:
  // Half is rounded down, so a count of 1 is passed on whole; otherwise it would become 0. The
  // returned count tells the caller how much was taken.
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    ++writes;
    return TMemoryStream::Write(buffer, count > 1 ? count / 2 : count);
  }
  // Counts the calls, not the bytes, to tell a save that stopped after a short write from one that
  // tried again.
  int writes = 0;
};

// A highlighter that fails on request, to break an export midway.
class TBreakingParser : public TTestParser {
 public:
  using TTestParser::TTestParser;
  // Throws before the base class scans anything, so the failure comes from inside whatever
  // operation asked for highlighting.
  std::int32_t ParseStream(TCustomKiv* e, TEdStream& s, std::int32_t& length) override {
    if (Break) throw EKiv("scanner broke");
    return TTestParser::ParseStream(e, s, length);
  }
  bool Break = false;
};

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(EditorFixture, LoadingCrLfGivesOneLineEndAndSavesInEachForm) {
  Load(*editor, "a\r\nb");
  // The store keeps the pair as one CR at the end of its line, and the last line has no line end.
  EXPECT_EQ(StoreLines(editor->TextStore()), (std::vector<std::string>{"a\r", "b"}));
  struct Case {
    TSaveFormat format;
    TSelLineStyle style;
    std::string expected;
  };
  // lsLF text leaves the editor with LF line ends, as sfUNIX does.
  const Case cases[] = {
      {sfTEXT, lsCRLF, "a\r\nb"},
      {sfTEXT, lsLF, "a\nb"},
      {sfUNIX, lsCRLF, "a\nb"},
      {sfUNIX, lsLF, "a\nb"},
  };
  for (const Case& c : cases) {
    editor->SaveFormat = c.format;
    editor->SetSelLineStyle(c.style);
    // One loaded text is saved four times. LF comes out when either the format or the style asks
    // for it, and CR LF when neither does.
    EXPECT_EQ(Save(*editor), c.expected) << int(c.format) << " " << int(c.style);
  }
}

TEST_F(EditorFixture, SavingHtmlAndRtfWritesTheWholeTextWhateverTheSelection) {
  Load(*editor, "a<b\r\nc");
  // The selection covers just the character after the a, so output limited to it could not contain
  // the text sought below.
  editor->SetSelection(1, 2);
  editor->SaveFormat = sfHTML;
  const std::string html = Save(*editor);
  EXPECT_NE(html.find("a&lt;b\r\nc\r\n</PRE>"), std::string::npos);
  editor->SaveFormat = sfRTF;
  // RTF needs no escape for the less-than sign, unlike HTML above, and writes the line end as a
  // control word.
  EXPECT_NE(Save(*editor).find("a<b\\line \r\nc\r\n}}"), std::string::npos);
  // Writing the whole text must not leave the whole text selected; the user's range has to be back
  // in place.
  EXPECT_EQ(editor->Selection(), (TChRange{1, 2}));
}

TEST_F(EditorFixture, LoadingResetsUndoSelectionAndHighlighting) {
  // What the operation leaves in the flags, as the next paint finds them: no paint runs here.
  platform.Host.Attach(nullptr);
  SetText(*editor, "old text");
  TypeText(*editor, "xy");
  editor->SetSelection(3, 5);
  // Makes sure that there is an undo log to clear, as the later check for 0 would otherwise prove
  // nothing.
  ASSERT_GT(LogRecords(*editor), 0);
  Load(*editor, "one\ntwo\r\nthree");
  // The input mixes LF and CR LF, and both become the single CR of the store.
  EXPECT_EQ(StoreText(editor->TextStore()), "one\rtwo\rthree");
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_FALSE(editor->GetModified());
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
  for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) {
    EXPECT_EQ(l->Styles(), nullptr);
    // Each line is marked for highlighting, to be done when it is next needed, and holds no styles
    // until then.
    EXPECT_NE(l->Flags & lfReparse, 0u);
  }
  EXPECT_TRUE(CheckLineInvariants(editor->TextStore()));
  EXPECT_TRUE(editor->RedrawEnabled());
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back().Contains(kivrcTEXT));
}

TEST_F(EditorFixture, LoadingWithAHighlighterHighlightsTheNewText) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  Load(*editor, "alpha\nbeta");
  for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
    EXPECT_NE(l->Styles(), nullptr);
  EXPECT_EQ(editor->GetParser(1), &parser);
  // Taken out explicitly while both objects are alive, so the highlighter leaves scope with no
  // editor attached.
  editor->SetParser1(nullptr);
}

TEST_F(EditorFixture, LoadKeepsNulBytesAndTheRestOfTheirChunk) {
  // A NUL used to end its 8 KB chunk; every byte after it is kept now, the NUL too.
  std::string bytes = std::string("ab\0cd", 5) + std::string(10000, 'x');
  Load(*editor, bytes);
  // 5 + 10000 characters, more than one 8 KB chunk, so a loss in the first chunk or at its end
  // would change the count.
  EXPECT_EQ(editor->TextStore().NumChars, 10005);
  EXPECT_EQ(StoreText(editor->TextStore()).substr(0, 6), std::string("ab\0cdx", 6));
}

TEST_F(EditorFixture, AFileLoadedAndSavedUnchangedKeepsItsControlBytes) {
  // Form feeds, escape sequences, bells and NULs are the file's: only the line ends are the
  // editor's (CR LF here, as saved).
  const std::string bytes("page one\x0c\r\n\x1b[1mbold\x1b[0m\x07\r\nnul\0byte\x01\x1f\x7f\r\n\x0c", 40);
  Load(*editor, bytes);
  editor->SaveFormat = sfTEXT;
  editor->SetSelLineStyle(lsCRLF);
  EXPECT_EQ(Save(*editor), bytes);
  editor->SaveFormat = sfUNIX;
  std::string lf = bytes;
  // Each pass replaces one CR LF by LF and searches again from the start; the loop ends when no
  // pair is left.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  EXPECT_EQ(Save(*editor), lf);
}

TEST_F(EditorFixture, AFailedSaveKeepsTheUndoHistoryAndASuccessfulOneClearsIt) {
  SetText(*editor, "abc");
  Select(*editor, 3, 3);
  editor->DoReplaceSel("d");
  ASSERT_GT(LogRecords(*editor), 0);
  // The exact number of records is kept, because a failed save must neither clear the log nor add
  // to it.
  const std::int32_t records = LogRecords(*editor);
  // A stream that takes only part of the text, and a file in a folder that does not exist.
  TShortStream shortStream;
  EXPECT_THROW(editor->SaveToStream(shortStream), EFileSaveError);
  EXPECT_EQ(LogRecords(*editor), records);
  EXPECT_TRUE(editor->GetModified());
  TempDir dir;
  EXPECT_THROW(editor->SaveToFile((dir.Path() / "missing" / "x.txt").string()), Exception);
  EXPECT_EQ(LogRecords(*editor), records);
  EXPECT_TRUE(editor->GetModified());
  // The log has to be usable and not just of the same length, so one undo and one redo are run
  // after the two failures.
  editor->DoUndo();
  EXPECT_EQ(StoreText(editor->TextStore()), "abc");
  editor->DoReDo();
  EXPECT_EQ(StoreText(editor->TextStore()), "abcd");
  editor->SaveToFile((dir.Path() / "x.txt").string());
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_FALSE(editor->GetModified());
  EXPECT_EQ(ReadFile(dir.Path() / "x.txt"), "abcd");
}

TEST_F(EditorFixture, CrLfSplitAtAReadBoundaryGivesOneLineEnd) {
  // Both sizes are tried because a pair split between two reads can be taken for two line ends if
  // the CR is not remembered across them.
  for (std::size_t at : {std::size_t{8192}, std::size_t{65536}}) {
    // Byte `at` (counting from 1) is CR and the next one LF.
    std::string bytes = std::string(at - 1, 'a') + "\r\nb";
    Load(*editor, bytes);
    // For 8192 that is 8191 letters, one line end and the b, 8193 in all; a pair counted twice
    // would give 8194.
    EXPECT_EQ(editor->TextStore().NumChars, static_cast<CharIndex>(at + 1)) << at;
    // Position at - 2 is the last of the letters, so the rest is exactly that letter, the line end
    // and the b.
    EXPECT_EQ(StoreText(editor->TextStore()).substr(at - 2), "a\rb") << at;
    EXPECT_TRUE(CheckLineInvariants(editor->TextStore()));
  }
}

TEST_F(EditorFixture, AFileWithCrLfAtItsFirstChunkBoundaryLoadsWithOneLineEnd) {
  TempDir dir;
  const fs::path file = dir.Path() / "boundary.txt";
  WriteFile(file, std::string(8191, 'a') + "\r\nb");  // bytes 8192 and 8193 (from 1) are CR and LF
  editor->LoadFromFile(file.string());
  // 8191 letters, one line end and the b. This repeats the split with a real file, whose reads may
  // be cut differently from those of a memory stream.
  EXPECT_EQ(editor->TextStore().NumChars, 8193);
  const std::string text = StoreText(editor->TextStore());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1);
  EXPECT_EQ(text.substr(8190), "a\rb");
}

// A stream that claims more bytes than a text can hold.
class THugeStream : public TStream {
 public:
  // Gives no data at all, so a load that went on to read would end with an empty text in place of
  // the error.
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  // Seeking to the end is how a stream's size is found. It answers 2 to the power of 33, or
  // 8589934592, which does not fit in 32 bits.
  std::int64_t Seek(std::int64_t, int origin) override { return origin == soEnd ? std::int64_t{1} << 33 : 0; }
};

TEST_F(EditorFixture, TextTooLargeForMemoryIsRefusedAndTheTextKept) {
  SetText(*editor, "kept");
  THugeStream s;
  try {
    editor->LoadFromStream(s);
    FAIL() << "no error";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Not enough memory for operation");
  }
  EXPECT_EQ(StoreText(editor->TextStore()), "kept");
}

TEST_F(EditorFixture, FailedLoadLeavesTextHighlighterAndRedrawAsTheyWere) {
  TTestParser parser("P");
  editor->SetParser1(&parser);
  Load(*editor, "previous\ntext");
  // Typing after the load creates undo records and sets the modified flag, so that the failed load
  // has something to spoil.
  TypeChar(*editor, 'z');
  editor->SetSelection(2, 4);
  const std::string text = StoreText(editor->TextStore());
  const std::int32_t records = LogRecords(*editor);
  const std::string data(200000, 'q');
  // The stream breaks at 150000 of 200000 bytes. The old text must therefore not be given up until
  // the new one has been read completely.
  TFailingStream s(data, 150000);
  EXPECT_THROW(editor->LoadFromStream(s), EReadError);
  EXPECT_EQ(StoreText(editor->TextStore()), text);
  EXPECT_EQ(editor->GetParser(1), &parser);
  EXPECT_TRUE(editor->RedrawEnabled());
  // Whatever the load switches off while it works has to be switched on again on the way out
  // through the exception.
  EXPECT_FALSE(editor->UpdateLocked());
  EXPECT_EQ(editor->Selection(), (TChRange{2, 4}));
  EXPECT_EQ(LogRecords(*editor), records);
  EXPECT_TRUE(editor->GetModified());
  editor->SetParser1(nullptr);
}

TEST_F(EditorFixture, LoadingAMissingFileRaisesAndKeepsTheText) {
  SetText(*editor, "kept");
  try {
    editor->LoadFromFile("/nonexistent/kiv/file.txt");
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_STREQ(e.what(), "File '/nonexistent/kiv/file.txt' cannot be opened for reading");
  }
  EXPECT_EQ(StoreText(editor->TextStore()), "kept");
}

TEST_F(EditorFixture, LoadingAnUnreadableFileKeepsTheText) {
  TempDir dir;
  SetText(*editor, "kept");
  // The path exists but names a directory, so this refusal does not rest on a missing name as in
  // the test above.
  EXPECT_THROW(editor->LoadFromFile(dir.Path().string()), EStreamError);  // a directory
  EXPECT_EQ(StoreText(editor->TextStore()), "kept");
}

TEST_F(EditorFixture, FileNameBecomesTheTitleWhenAsked) {
  TempDir dir;
  const fs::path file = dir.Path() / "t.txt";
  WriteFile(file, "x\r\ny");
  // The option is removed explicitly so that the first load shows the title staying empty,
  // whatever the default is.
  editor->SetOptions(editor->GetOptions() - TKivOptions{kivoTitleAsFilename});
  editor->LoadFromFile(file.string());
  EXPECT_EQ(StoreText(editor->TextStore()), "x\ry");
  EXPECT_EQ(editor->DocumentTitle, "");
  editor->SetOptions(editor->GetOptions() | TKivOptions{kivoTitleAsFilename});
  editor->LoadFromFile(file.string());
  EXPECT_EQ(editor->DocumentTitle, file.string());
  const fs::path other = dir.Path() / "u.txt";
  // Saving under another name moves the title to that name, just as loading does.
  editor->SaveToFile(other.string());
  EXPECT_EQ(editor->DocumentTitle, other.string());
  EXPECT_EQ(ReadFile(other), "x\r\ny");
}

TEST_F(EditorFixture, SetTextBufLoadsTheText) {
  SetText(*editor, "old");
  editor->SetTextBuf("new\r\ntext");
  EXPECT_EQ(StoreText(editor->TextStore()), "new\rtext");
  // A null pointer stands for an empty text. The store then has no line at all, not one empty
  // line.
  editor->SetTextBuf(nullptr);
  EXPECT_EQ(editor->TextStore().NumChars, 0);
  EXPECT_EQ(editor->TextStore().Buffer, nullptr);
}

TEST_F(EditorFixture, LoadingDropsTheRangeMarksOfTheOldText) {
  SetText(*editor, "0123456789");
  // The mark covers 4 to 8, which lies outside the new text of two characters; if it were kept it
  // would point at text that no longer exists.
  editor->RangeMarks().AddRange(TChRange{4, 8}, 0, 0);
  Load(*editor, "ab");
  EXPECT_EQ(editor->RangeMarks().First, nullptr);
}

// ---- Saving -----------------------------------------------------------------------------------------

TEST_F(EditorFixture, SavingToANullStreamIsRefused) {
  try {
    // The cast names the overload that takes a pointer; the other calls here pass the stream
    // itself.
    editor->SaveToStream(static_cast<TStream*>(nullptr));
    FAIL() << "no error";
  } catch (const EFileSaveError& e) {
    EXPECT_STREQ(e.what(), "Bad TStream instance");
  }
}

TEST_F(EditorFixture, ShortWriteFailsTheSaveWithoutASecondCopy) {
  SetText(*editor, "some text\rthat is saved");
  TShortStream s;
  try {
    editor->SaveToStream(s);
    FAIL() << "no error";
  } catch (const EFileSaveError& e) {
    EXPECT_STREQ(e.what(), "Could not save text to stream");
  }
  // The save must stop at the first short write. Trying again from the start would append a second
  // copy to the part already taken.
  EXPECT_EQ(s.writes, 1);
  const std::string full = "some text\r\nthat is saved";
  // The full text is 9 + 2 + 13 = 24 bytes. If they are offered in one write, the stream takes 12,
  // and what it holds must be a beginning of the text.
  EXPECT_LT(s.GetSize(), static_cast<std::int64_t>(full.size()));
  EXPECT_EQ(full.substr(0, static_cast<std::size_t>(s.GetSize())), s.AsString());
  EXPECT_FALSE(editor->UpdateLocked());
}

TEST_F(EditorFixture, SavingAnEmptyTextWritesNothing) {
  TShortStream s;
  editor->SaveToStream(s);
  EXPECT_EQ(s.GetSize(), 0);
  // An empty text must not even cause a write of zero bytes, which the size check alone would not
  // show.
  EXPECT_EQ(s.writes, 0);
}

TEST_F(EditorFixture, SavingClearsUndoAndModified) {
  TypeText(*editor, "ab");
  ASSERT_TRUE(editor->GetModified());
  Save(*editor);
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_FALSE(editor->GetModified());
}

TEST_F(EditorFixture, SavingToAFileReplacesItWhole) {
  TempDir dir;
  const fs::path file = dir.Path() / "out.txt";
  // The old content is longer than the 9 new bytes, so writing over it without cutting the file
  // would leave a visible tail.
  WriteFile(file, "an older and longer content of the file");
  SetText(*editor, "new\rtext");
  editor->SaveToFile(file.string());
  EXPECT_EQ(ReadFile(file), "new\r\ntext");
  // The target is the sole entry, so neither a temporary file nor a backup is left after the save.
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST_F(EditorFixture, FailedSaveToAFileLeavesTheOldFileByteForByte) {
  TempDir dir;
  const fs::path file = dir.Path() / "keep.txt";
  // The length is given because the text contains a NUL, at which a string built from the bare
  // literal would end.
  const std::string old = std::string("old\r\ncontent\0\xff", 14);
  WriteFile(file, old);
  TBreakingParser parser("P");
  editor->SetParser1(&parser);
  SetText(*editor, "new text that will not arrive");
  TypeChar(*editor, '+');
  editor->SaveFormat = sfHTML;  // highlights first: the highlighter breaks the save
  // Switched on after the text is set and typed into, so that the highlighting done by those steps
  // does not fail.
  parser.Break = true;
  // The styles are dropped so that the save has to scan the text again. With styles still present
  // it might never call the highlighter.
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) FreeLineStyles(l);
  EXPECT_THROW(editor->SaveToFile(file.string()), EKiv);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_TRUE(editor->GetModified());
  EXPECT_EQ(dir.Entries(), 1u);  // no temporary file left behind
  // The highlighter works again before it is removed, so a scan during the removal cannot raise.
  parser.Break = false;
  editor->SetParser1(nullptr);
}

TEST_F(EditorFixture, SaveThatCannotReplaceTheFileLeavesTheTextUnsaved) {
  TempDir dir;
  const fs::path target = dir.Path() / "folder";
  fs::create_directory(target);
  // The folder is given a file so that it is not empty, and the file is read afterwards to show
  // that the attempt did not touch it.
  WriteFile(target / "inside.txt", "inside");
  TypeText(*editor, "unsaved");
  ASSERT_TRUE(editor->GetModified());
  EXPECT_THROW(editor->SaveToFile(target.string()), EStreamError);  // a folder cannot be replaced
  // The flag may be cleared only after the file is in place. Clearing it once the bytes are
  // written would hide that the text was not saved.
  EXPECT_TRUE(editor->GetModified());
  EXPECT_EQ(ReadFile(target / "inside.txt"), "inside");
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST_F(EditorFixture, SaveIntoAnUnwritableDirectoryLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  TempDir dir;
  const fs::path file = dir.Path() / "keep.txt";
  WriteFile(file, "old");
  // The file itself stays writable but its directory does not, so no new file can be created
  // beside it. The expected error shows that the save does not write into the old file directly.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  SetText(*editor, "new");
  EXPECT_THROW(editor->SaveToFile(file.string()), EStreamError);
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(file), "old");
}

// ---- Text and selection as characters ----------------------------------------------------------------

TEST_F(EditorFixture, TextLengthCountsLineEndsInTheLineStyle) {
  EXPECT_EQ(editor->GetTextLen(), 0);
  SetText(*editor, "ab\rcd\r");
  editor->SetSelection(1, 2);
  changes.clear();
  // Six characters are stored, two of them line ends that count double as CR LF, which gives 8.
  // With LF the length equals the stored count of 6.
  EXPECT_EQ(editor->GetTextLen(), 8);
  EXPECT_EQ(static_cast<std::int32_t>(editor->GetText().size()), 8);
  editor->SetSelLineStyle(lsLF);
  EXPECT_EQ(editor->GetTextLen(), 6);
  EXPECT_EQ(editor->GetText(), "ab\ncd\n");
  // Counting moves nothing and reports nothing.
  EXPECT_EQ(editor->Selection(), (TChRange{1, 2}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(EditorFixture, SelectionLengthAndTextFollowTheLineStyle) {
  SetText(*editor, "ab\rcd");
  editor->SetSelection(0, 5);
  // The range holds 5 stored characters, and its one line end counts as two.
  EXPECT_EQ(editor->GetSelLength(), 6);
  EXPECT_EQ(editor->GetSelText(), "ab\r\ncd");
  editor->SetSelLineStyle(lsLF);
  EXPECT_EQ(editor->GetSelLength(), 5);
  EXPECT_EQ(editor->GetSelText(), "ab\ncd");
  editor->SetSelection(3, 3);
  EXPECT_EQ(editor->GetSelLength(), 0);
  EXPECT_EQ(editor->GetSelText(), "");
}

TEST_F(EditorFixture, SelectionStartAndLength) {
  SetText(*editor, "ab\rcd\ref");
  // The range is given backwards. The start is still the smaller end, 1, and the length is never
  // negative.
  editor->SetSelection(5, 1);
  EXPECT_EQ(editor->GetSelStart(), 1);
  EXPECT_EQ(editor->GetSelLength(), 5);  // "b" CR LF "cd"
  editor->SetSelStart(4);
  EXPECT_EQ(editor->Selection(), (TChRange{4, 4}));
  editor->SetSelLength(3);
  // The 3 counts stored characters from 4 on: the d, one line end and the e, which puts the end at
  // 7.
  EXPECT_EQ(editor->Selection(), (TChRange{4, 7}));
}

TEST_F(EditorFixture, TextBuffersAreNeverOverrun) {
  SetText(*editor, "ab\rcdef");
  struct Case {
    // Size of the buffer in bytes, including the one for the terminating NUL.
    std::int32_t size;
    std::string expected;
  };
  // A CR LF pair is not cut in half.
  const Case cases[] = {{1, ""},       {2, "a"},       {3, "ab"},         {4, "ab"},
                        {5, "ab\r\n"}, {6, "ab\r\nc"}, {64, "ab\r\ncdef"}};
  for (const Case& c : cases) {
    char buf[80];
    // The buffer is filled with a marker that does not occur in the text, so a byte written past
    // the given size shows up.
    std::memset(buf, '#', sizeof buf);
    // With size 4 there is room for three characters. After ab just the CR would fit, so the copy
    // stops at 2; size 5 takes the whole pair.
    EXPECT_EQ(editor->GetTextBuf(buf, c.size), static_cast<std::int32_t>(c.expected.size())) << c.size;
    EXPECT_EQ(std::string(buf), c.expected) << c.size;
    for (std::size_t i = static_cast<std::size_t>(c.size); i < sizeof buf; ++i)
      ASSERT_EQ(buf[i], '#') << c.size;
  }
  char none[4] = {'#', '#', '#', '#'};
  // With size 0 there is no room even for the NUL, so the buffer must stay untouched.
  EXPECT_EQ(editor->GetTextBuf(none, 0), 0);
  EXPECT_EQ(none[0], '#');
  EXPECT_EQ(editor->GetTextBuf(nullptr, 10), 0);
}

TEST_F(EditorFixture, SelectionBufferTakesTheFirstCharactersThatFit) {
  SetText(*editor, "xab\rcdefy");
  editor->SetSelection(8, 1);
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  // The range 1 to 8 is selected backwards and reads as 8 characters with CR LF. Five of them and
  // the NUL fill the 6 bytes.
  EXPECT_EQ(editor->GetSelTextBuf(buf, 6), 5);
  EXPECT_STREQ(buf, "ab\r\nc");
  EXPECT_EQ(buf[6], '#');
  // The ends must keep their order; 1 and 8 would be the same text but would move the caret to the
  // other end.
  EXPECT_EQ(editor->Selection(), (TChRange{8, 1}));
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(editor->GetSelTextBuf(buf, 16), 8);
  EXPECT_STREQ(buf, "ab\r\ncdef");
}

TEST_F(EditorFixture, SettingTheSelectionTextReplacesIt) {
  SetText(*editor, "hello world");
  editor->SetSelection(0, 5);
  editor->SetSelText("goodbye\r\ncruel");
  // The inserted CR LF is stored as one CR, as when loading, and the rest of the line after the
  // old selection is kept.
  EXPECT_EQ(StoreText(editor->TextStore()), "goodbye\rcruel world");
  editor->SetSelection(0, 0);
  // With an empty selection nothing is replaced and the text is inserted at that position.
  editor->SetSelTextBuf(">");
  EXPECT_EQ(StoreText(editor->TextStore()), ">goodbye\rcruel world");
}

TEST_F(EditorFixture, ClearEmptiesTextAndUndo) {
  SetText(*editor, "some\rtext");
  TypeChar(*editor, 'q');
  editor->Clear();
  EXPECT_EQ(editor->TextStore().NumChars, 0);
  EXPECT_EQ(LogRecords(*editor), 0);
  EXPECT_FALSE(editor->GetModified());
  EXPECT_TRUE(editor->RedrawEnabled());
  // Clear is run a second time with redraw off. It has to restore the state it found and not
  // simply switch redraw on.
  editor->Int_Perform(WM_SETREDRAW, 0);
  SetText(*editor, "again");
  editor->Clear();
  EXPECT_FALSE(editor->RedrawEnabled());  // redrawing stays as it was
  EXPECT_EQ(editor->TextStore().NumChars, 0);
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// What loading then saving as CR LF text must give: each CR LF, LF CR, CR and LF one line end,
// every other byte itself.
std::string ExpectedRoundTrip(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == 13 || c == 10) {
      // Two different line end characters in a row form one line end, so the second is skipped.
      // Two equal ones are two line ends, and LF CR LF gives a pair and then a single LF, two in
      // all.
      if (i + 1 < in.size() && (in[i + 1] == 13 || in[i + 1] == 10) && in[i + 1] != in[i]) ++i;
      out += "\r\n";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

TEST_F(EditorFixture, RandomBytesLoadAndSaveWithoutLoss) {
  // The seed is fixed so that a failure can be repeated, and it is printed with the round in the
  // messages below.
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  // Listed as single characters, not as a string literal, so there is no terminating NUL and
  // sizeof - 1 is the last index, 12. The NUL in the list is a test value of its own.
  const char alphabet[] = {'a',    'b',    ' ',    '\t',   '\r',   '\n',  '\0',
                           '\x01', '\x1f', '\x7f', '\x80', '\xe9', '\xff'};
  for (int round = 0; round < 12; ++round) {
    // Sizes from 0 to 200000 include the empty text and reach past both read boundaries tested
    // above, 8192 and 65536.
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 200000)(rng);
    std::string bytes(size, 'x');
    // Long runs of ordinary characters with line ends and control characters among them.
    for (char& c : bytes)
      c = std::uniform_int_distribution<int>(0, 9)(rng) < 7
              ? 'a'
              : alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(rng)];
    Load(*editor, bytes);
    ASSERT_TRUE(CheckLineInvariants(editor->TextStore())) << "seed " << seed << " round " << round;
    // Format and style are set in each round because the expected text is built for CR LF output.
    editor->SaveFormat = sfTEXT;
    editor->SetSelLineStyle(lsCRLF);
    ASSERT_EQ(Save(*editor), ExpectedRoundTrip(bytes)) << "seed " << seed << " round " << round;
  }
}

TEST_F(EditorFixture, CharacterCountAndUndoLogOfTheStore) {
  EXPECT_EQ(editor->GetNumChars(), 0);
  SetText(*editor, "ab\rc");
  // The count is in stored characters, so the line end is one of the four, whatever the line
  // style.
  EXPECT_EQ(editor->GetNumChars(), 4);
  // The getter hands out the store's own undo log, so the two must be equal and not merely alike
  // in content.
  EXPECT_EQ(editor->GetUndoStack(), editor->TextStore().UndoStack);
}

}  // namespace
}  // namespace kiv::test
