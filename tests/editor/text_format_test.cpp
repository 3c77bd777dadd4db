// Tests of the text's format beside its bytes: line ends kept through loading and saving (one
// style, mixed, edited), the byte-order mark, code-page detection, and UTF-8 characters as
// the caret, deletion, typing and columns see them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editing_test_support.hpp"
#include "editor/keyboard_test_support.hpp"
#include "platform/code_page.hpp"
#include "platform/memory_stream.hpp"
#include "settings/kiv_settings.hpp"
#include "text/undo_stack.hpp"

namespace kiv::test {
namespace {

// Hands out a text a few bytes at a time, so that line ends and UTF-8 sequences fall across reads.
// It keeps its own copy of the bytes.
struct TTrickleBytes {
  std::string Bytes;
};
class TTrickleStream : private TTrickleBytes, public TCustomMemoryStream {
 public:
  TTrickleStream(std::string bytes, std::int32_t piece)
      : TTrickleBytes{std::move(bytes)},
        TCustomMemoryStream(Bytes.data(), static_cast<std::int64_t>(Bytes.size())),
        piece_(piece) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    return TCustomMemoryStream::Read(buffer, std::min(count, piece_));
  }

 private:
  std::int32_t piece_;
};

void Load(TCustomKiv& editor, const std::string& bytes) {
  TCustomMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  editor.LoadFromStream(s);
}

std::string Save(TCustomKiv& editor) {
  TMemoryStream s;
  editor.SaveToStream(s);
  return s.AsString();
}

// ---- Line ends ----------------------------------------------------------------------------------

struct LineEndCase {
  const char* Name;
  std::string Bytes;
  TLineEndStyle Style;
  bool Mixed;
};

const std::vector<LineEndCase>& LineEndCases() {
  static const std::vector<LineEndCase> cases = {
      {"lf", "one\ntwo\nthree\n", leLF, false},
      {"crlf", "one\r\ntwo\r\nthree\r\n", leCRLF, false},
      {"cr", "one\rtwo\rthree\r", leCR, false},
      {"lf_without_last", "one\ntwo", leLF, false},
      {"only_line_ends", "\n\n\n", leLF, false},
      {"empty_lines_crlf", "\r\n\r\n", leCRLF, false},
      {"mixed_mostly_lf", "a\nb\r\nc\nd\re\n", leLF, true},
      {"mixed_mostly_crlf", "a\r\nb\nc\r\nd\r\n", leCRLF, true},
      {"mixed_cr_lf_tie", "a\rb\n", leLF, true},
      {"lfcr_pairs", "a\n\rb\n\r", leLFCR, false},
      {"cr_then_crlf", "a\r\r\nb", leCRLF, true},
      {"no_line_end", "just text", leCRLF, false},
      {"empty", "", leCRLF, false},
  };
  return cases;
}

class LineEnds : public EditorFixture, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEnds, LoadingAndSavingGivesTheSameBytes) {
  const LineEndCase& c = GetParam();
  Load(*editor, c.Bytes);
  EXPECT_EQ(editor->GetLineEndStyle(), c.Style);
  EXPECT_EQ(editor->HasMixedLineEnds(), c.Mixed);
  EXPECT_EQ(Save(*editor), c.Bytes);
  EXPECT_FALSE(editor->GetModified());
}

TEST_P(LineEnds, PiecesOfAnySizeFindTheSameLineEnds) {
  const LineEndCase& c = GetParam();
  for (std::int32_t piece : {1, 2, 3}) {
    TTrickleStream s(c.Bytes, piece);
    editor->LoadFromStream(s);
    EXPECT_EQ(editor->GetLineEndStyle(), c.Style) << "pieces of " << piece;
    EXPECT_EQ(Save(*editor), c.Bytes) << "pieces of " << piece;
  }
}

TEST_P(LineEnds, TheFixedFormatsStillWriteOneLineEnd) {
  const LineEndCase& c = GetParam();
  Load(*editor, c.Bytes);
  std::string crlf;
  std::string lf;
  // What the text would be with every line end made CR LF / LF (an LF CR pair is one line end).
  for (std::size_t i = 0; i < c.Bytes.size(); ++i) {
    const char b = c.Bytes[i];
    if (b == '\r' || b == '\n') {
      const char other = b == '\r' ? '\n' : '\r';
      if (i + 1 < c.Bytes.size() && c.Bytes[i + 1] == other) ++i;
      crlf += "\r\n";
      lf += "\n";
    } else {
      crlf += b;
      lf += b;
    }
  }
  editor->SaveFormat = sfTEXT;
  EXPECT_EQ(Save(*editor), crlf);
  editor->SaveFormat = sfUNIX;
  EXPECT_EQ(Save(*editor), lf);
}

INSTANTIATE_TEST_SUITE_P(Styles, LineEnds, ::testing::ValuesIn(LineEndCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditorFixture, ALargeTextKeepsLineEndsThatFallBetweenReadChunks) {
  // Random lines with random line ends, long enough to span many chunks of the load.
  const unsigned seed = 20261231;
  std::mt19937 random(seed);
  std::string text;
  const char* ends[] = {"\n", "\r\n", "\r", "\n"};
  while (text.size() < 300000) {
    text.append(random() % 200, 'x');
    text += ends[random() % 4];
  }
  Load(*editor, text);
  EXPECT_TRUE(editor->HasMixedLineEnds());
  EXPECT_EQ(editor->GetLineEndStyle(), leLF);
  EXPECT_TRUE(Save(*editor) == text) << "seed " << seed;
}

TEST_F(KeyboardFixture, EditedLinesOfAMixedTextKeepTheirOwnLineEnds) {
  Load(*editor, "one\ntwo\r\nthree\nfour\r\n");
  ASSERT_EQ(editor->GetLineEndStyle(), leCRLF);  // two of each: CR LF first among equals
  // Typing inside the LF line and the CR LF line keeps their ends.
  Select(*editor, 1, 1);
  TypeText(*editor, "N");
  Select(*editor, 6, 6);
  TypeText(*editor, "W");
  EXPECT_EQ(Save(*editor), "oNne\ntWwo\r\nthree\nfour\r\n");
  // A new line end takes the text's style; the line split keeps its own at the end.
  Select(*editor, 2, 2);
  TypeText(*editor, "\r");
  EXPECT_EQ(Save(*editor), "oN\r\nne\ntWwo\r\nthree\nfour\r\n");
  // Joining two lines keeps the end of the second.
  const std::string crText = editor->GetTextRange(0, editor->GetNumChars());
  const CharIndex threeEnd = static_cast<CharIndex>(crText.find("three") + 5);
  Select(*editor, threeEnd, threeEnd + 1);
  editor->SetSelText("");
  EXPECT_EQ(Save(*editor), "oN\r\nne\ntWwo\r\nthreefour\r\n");
}

TEST_F(KeyboardFixture, UndoBringsBackTheLineEndsOfAnLfText) {
  // (A save ends the undo history unless told otherwise: nothing is saved before the undo.)
  Load(*editor, "one\ntwo\nthree\n");
  Select(*editor, 2, 2);
  TypeText(*editor, "\r");
  Select(*editor, 8, 9);  // the line end after "two"
  editor->SetSelText("");
  ASSERT_EQ(editor->GetTextRange(0, editor->GetNumChars()), "on\re\rtwothree\r");
  Keys("Ctrl+Z Ctrl+Z");
  EXPECT_EQ(Save(*editor), "one\ntwo\nthree\n");
}

TEST_F(EditorFixture, SettingTheStyleWritesEveryLineInIt) {
  Load(*editor, "a\nb\r\nc\r");
  ASSERT_TRUE(editor->HasMixedLineEnds());
  editor->SetLineEndStyle(leLF);
  EXPECT_FALSE(editor->HasMixedLineEnds());
  EXPECT_TRUE(editor->GetModified());
  EXPECT_EQ(Save(*editor), "a\nb\nc\n");
  editor->SetLineEndStyle(leCR);
  EXPECT_EQ(Save(*editor), "a\rb\rc\r");
}

TEST_F(EditorFixture, ATextTypedFromNothingIsSavedWithCrLf) {
  TypeText(*editor, "a\rb");
  EXPECT_EQ(Save(*editor), "a\r\nb");
  // A load of an LF file, cleared, goes on in LF.
  Load(*editor, "x\n");
  editor->Clear();
  TypeText(*editor, "a\rb");
  EXPECT_EQ(Save(*editor), "a\nb");
}

// ---- Byte-order mark and detection --------------------------------------------------------------

TEST_F(EditorFixture, AByteOrderMarkIsNotTextAndIsWrittenBack) {
  editor->DetectCodePage = true;
  const std::string file = "\xEF\xBB\xBF" "caf\xC3\xA9\n";
  Load(*editor, file);
  EXPECT_EQ(editor->GetCodePage(), cpUTF8);
  EXPECT_TRUE(editor->GetByteOrderMark());
  EXPECT_EQ(editor->GetText(), "caf\xC3\xA9\r\n");
  EXPECT_EQ(Save(*editor), file);
  // The mark read through pieces of a byte.
  TTrickleStream s(file, 1);
  editor->LoadFromStream(s);
  EXPECT_EQ(editor->GetText(), "caf\xC3\xA9\r\n");
  EXPECT_EQ(Save(*editor), file);
  // Without it, none is written.
  editor->SetByteOrderMark(false);
  EXPECT_EQ(Save(*editor), "caf\xC3\xA9\n");
}

TEST_F(EditorFixture, WithoutDetectionAWindows1252TextKeepsTheMarkAsText) {
  const std::string file = "\xEF\xBB\xBFx\r\n";
  Load(*editor, file);
  EXPECT_EQ(editor->GetCodePage(), cpWindows1252);
  EXPECT_FALSE(editor->GetByteOrderMark());
  EXPECT_EQ(editor->GetText(), "\xEF\xBB\xBFx\r\n");
  EXPECT_EQ(Save(*editor), file);
}

TEST_F(EditorFixture, DetectionPicksUtf8ForValidTextAndWindows1252Otherwise) {
  struct Case {
    std::string Bytes;
    TCodePage Expected;
  };
  const Case cases[] = {
      {"plain ascii\n", cpUTF8},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n", cpUTF8},
      {"caf\xE9\n", cpWindows1252},
      {"\x80 euro in 1252", cpWindows1252},
      {"cut \xE2\x82", cpWindows1252},           // a sequence cut short at the end
      {"overlong \xC0\xAF", cpWindows1252},      // an overlong form
      {"surrogate \xED\xA0\x80", cpWindows1252},  // an encoded surrogate
  };
  editor->DetectCodePage = true;
  for (const Case& c : cases) {
    Load(*editor, c.Bytes);
    EXPECT_EQ(editor->GetCodePage(), c.Expected) << c.Bytes;
    EXPECT_EQ(Save(*editor), c.Bytes);
  }
  // Split into pieces of one byte the answer is the same.
  TTrickleStream s("\xE2\x82\xAC\xF0\x9F\x98\x80", 1);
  editor->LoadFromStream(s);
  EXPECT_EQ(editor->GetCodePage(), cpUTF8);
}

TEST_F(EditorFixture, WithoutDetectionTheCodePageInForceStays) {
  editor->CurrentSettings().CodePage = cpUTF8;
  Load(*editor, "caf\xE9\n");
  EXPECT_EQ(editor->GetCodePage(), cpUTF8);
  editor->SetCodePage(cpWindows1252);
  Load(*editor, "caf\xC3\xA9\n");
  EXPECT_EQ(editor->GetCodePage(), cpWindows1252);
}

TEST_F(EditorFixture, TheSettingsCodePageIsCopiedButNotStored) {
  TKiv_Settings& s = editor->CurrentSettings();
  s.CodePage = cpUTF8;
  EXPECT_EQ(editor->GetCodePage(), cpUTF8) << "a text without a code page of its own reads the settings'";
  TKiv_Settings copy;
  copy.Assign(s);
  EXPECT_EQ(copy.CodePage, cpUTF8);
  // The stream form is the one older readers know: a load leaves the code page in force.
  TMemoryStream stream;
  s.SaveToStream(stream);
  TKiv_Settings loaded;
  stream.Seek(0, soBeginning);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.CodePage, cpWindows1252);
  // The text's own code page wins over the settings'.
  editor->SetCodePage(cpWindows1252);
  EXPECT_EQ(editor->GetCodePage(), cpWindows1252);
}

// ---- UTF-8 characters ---------------------------------------------------------------------------

// a, e acute (2 bytes), euro (3), grinning face (4), an invalid byte, b.
const std::string kMixedChars = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "b";
const std::vector<CharIndex> kCharStarts = {0, 1, 3, 6, 10, 11, 12};

class Utf8Keys : public KeyboardFixture {
 protected:
  Utf8Keys() { editor->SetCodePage(cpUTF8); }
  CharIndex CaretAt() { return editor->Selection().End; }
};

TEST_F(Utf8Keys, RightAndLeftStepOverWholeCharacters) {
  Text(kMixedChars);
  for (std::size_t i = 1; i < kCharStarts.size(); ++i) {
    Keys("Right");
    EXPECT_EQ(CaretAt(), kCharStarts[i]) << "right " << i;
  }
  for (std::size_t i = kCharStarts.size() - 1; i-- > 0;) {
    Keys("Left");
    EXPECT_EQ(CaretAt(), kCharStarts[i]) << "left " << i;
  }
}

TEST_F(Utf8Keys, ShiftSelectsWholeCharacters) {
  Text(kMixedChars);
  Caret(1);
  Keys("Shift+Right Shift+Right");
  EXPECT_EQ(editor->GetSelText(), "\xC3\xA9\xE2\x82\xAC");
  Caret(10);
  Keys("Shift+Left");
  EXPECT_EQ(editor->GetSelText(), "\xF0\x9F\x98\x80");
}

TEST_F(Utf8Keys, BackspaceDeletesOneCharacterAtATime) {
  Text(kMixedChars);
  Caret(12);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    Keys("BkSp");
    seen.push_back(Text());
  }
  const std::vector<std::string> expected = {
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
      "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9", "a", ""};
  EXPECT_EQ(seen, expected);
}

TEST_F(Utf8Keys, DeleteDeletesOneCharacterAtATime) {
  Text(kMixedChars);
  Caret(0);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    Keys("Del");
    seen.push_back(Text());
  }
  const std::vector<std::string> expected = {
      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "b", "\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "b",
      "\xF0\x9F\x98\x80\xFF" "b", "\xFF" "b", "b", ""};
  EXPECT_EQ(seen, expected);
}

TEST_F(Utf8Keys, ACaretSetInsideACharacterNeverSplitsIt) {
  Text(kMixedChars);
  // Inside the euro sign: Delete takes it whole, Backspace the character before it.
  Caret(4);
  Keys("Del");
  EXPECT_EQ(Text(), "a\xC3\xA9\xF0\x9F\x98\x80\xFF" "b");
  Text(kMixedChars);
  Caret(8);  // inside the face
  Keys("BkSp");
  EXPECT_EQ(Text(), "a\xC3\xA9\xF0\x9F\x98\x80\xFF" "b");
  Text(kMixedChars);
  Caret(8);
  Keys("Right");
  EXPECT_EQ(CaretAt(), 10);
  Caret(8);
  Keys("Left");
  EXPECT_EQ(CaretAt(), 6);
}

TEST_F(Utf8Keys, InvalidBytesAreCharactersOfTheirOwnAndKept) {
  // A lone continuation byte, a lead byte without its rest, then a valid character.
  Text("\x80\xE2\x82" "x\xC3\xA9");
  Keys("Right");
  EXPECT_EQ(CaretAt(), 1);
  Keys("Right");
  EXPECT_EQ(CaretAt(), 2);
  Keys("Right");
  EXPECT_EQ(CaretAt(), 3);
  Keys("Right Right");
  EXPECT_EQ(CaretAt(), 6);
  Keys("BkSp");
  EXPECT_EQ(Text(), "\x80\xE2\x82" "x");
  Keys("BkSp");
  EXPECT_EQ(Text(), "\x80\xE2\x82");
  Keys("BkSp");
  EXPECT_EQ(Text(), "\x80\xE2");
}

TEST_F(Utf8Keys, TypedBytesOfACharacterGoInWholeAsOneStep) {
  Text("ab");
  Caret(1);
  const std::string euro = "\xE2\x82\xAC";
  Type(euro.substr(0, 2));
  EXPECT_EQ(Text(), "ab") << "nothing goes in before the character is whole";
  Type(euro.substr(2));
  EXPECT_EQ(Text(), "a\xE2\x82\xAC" "b");
  EXPECT_EQ(CaretAt(), 4);
  editor->DoUndo();
  EXPECT_EQ(Text(), "ab");
  // Overwrite replaces the whole character at the caret.
  Text("x\xC3\xA9y");
  Caret(1);
  editor->SetInsMode(false);
  Type("\xF0\x9F\x98\x80");
  EXPECT_EQ(Text(), "x\xF0\x9F\x98\x80y");
}

TEST_F(Utf8Keys, ACharacterWithoutAKeyAfterACommandKeyIsTyped) {
  // An input method's characters arrive without a key-down: the command key released before
  // them must not swallow the first.
  Text("ab");
  Keys("Right");
  Type("\xC3\xA9");
  EXPECT_EQ(Text(), "a\xC3\xA9" "b");
  Keys("End");
  Type("\xE2\x82\xAC");
  EXPECT_EQ(Text(), "a\xC3\xA9" "b\xE2\x82\xAC");
}

TEST_F(Utf8Keys, WordMovesTreatNonAsciiLettersAsWordCharacters) {
  Text("h\xC3\xA9llo w\xC3\xB6rld \xE6\x97\xA5\xE6\x9C\xAC");
  Keys("Ctrl+Right");
  EXPECT_EQ(CaretAt(), 7);
  Keys("Ctrl+Right");
  EXPECT_EQ(CaretAt(), 14);
  Keys("Ctrl+Left");
  EXPECT_EQ(CaretAt(), 7);
  Keys("Ctrl+Left");
  EXPECT_EQ(CaretAt(), 0);
}

TEST_F(Utf8Keys, UpAndDownKeepTheColumnInCharacters) {
  // Column 2 is after "\xC3\xA9\xC3\xA9" on the first line and after "ab" on the second.
  Text("\xC3\xA9\xC3\xA9\xC3\xA9\nabc\n\xE6\x97\xA5x");
  Caret(4);
  Keys("Down");
  EXPECT_EQ(CaretAt(), 9);
  Keys("Up");
  EXPECT_EQ(CaretAt(), 4);
  // Column 2 on a line of wide characters is after the first of them.
  Keys("Down Down");
  EXPECT_EQ(CaretAt(), 14);
}

TEST_F(Utf8Keys, InWindows1252EveryByteIsACharacter) {
  editor->SetCodePage(cpWindows1252);
  Text(kMixedChars);
  Keys("Right Right");
  EXPECT_EQ(CaretAt(), 2);
  Caret(3);
  Keys("BkSp");
  EXPECT_EQ(Text(), "a\xC3\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "b");
}

// ---- Columns ------------------------------------------------------------------------------------

TEST_F(EditorFixture, Utf8ColumnsCountCharactersAndWideCellsTwice) {
  editor->SetCodePage(cpUTF8);
  // x, e acute, two CJK ideographs (wide), a fullwidth A (wide), a combining acute, y, TAB, z.
  SetText(*editor, "x\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBC\xA1\xCC\x81y\tz");
  const TLine* line = editor->TextStore().Buffer;
  struct Case {
    std::int32_t Offset;
    std::int32_t Column;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 4}, {9, 6}, {12, 8}, {14, 9}, {15, 10}, {16, 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(editor->CharOffsetToColumn(c.Offset, line), c.Column) << "offset " << c.Offset;
    EXPECT_EQ(editor->ColumnToCharOffset(c.Column, line), c.Offset) << "column " << c.Column;
  }
  // Inside a character the offset belongs to it; a column inside a wide one gives the next.
  EXPECT_EQ(editor->CharOffsetToColumn(4, line), 2);
  EXPECT_EQ(editor->ColumnToCharOffset(3, line), 6);
  // In Windows-1252 a byte is a column.
  editor->SetCodePage(cpWindows1252);
  EXPECT_EQ(editor->CharOffsetToColumn(6, line), 6);
}

TEST(CodePage, CellsOfCharacters) {
  struct Case {
    char32_t Char;
    int Cells;
  };
  const Case cases[] = {{U'a', 1},     {0xE9, 1},    {0x20AC, 1},  {0x1100, 2},  {0x3042, 2},
                        {0x65E5, 2},   {0xAC00, 2},  {0xFF21, 2},  {0xFF61, 1},  {0x1F600, 2},
                        {0x20000, 2},  {0x0301, 1},  {0x303F, 1}};
  for (const Case& c : cases) EXPECT_EQ(CharCells(c.Char), c.Cells) << std::hex << static_cast<std::uint32_t>(c.Char);
}

TEST(CodePage, Utf8SequencesAndTheirSteps) {
  const auto* t = reinterpret_cast<const Byte*>(kMixedChars.data());
  const auto n = static_cast<std::int32_t>(kMixedChars.size());
  for (std::size_t i = 0; i + 1 < kCharStarts.size(); ++i) {
    const CharIndex start = kCharStarts[i];
    const CharIndex end = kCharStarts[i + 1];
    for (CharIndex k = start; k < end; ++k) {
      EXPECT_EQ(Utf8CharStart(t, n, k), start) << k;
      EXPECT_EQ(Utf8NextCharEnd(t, n, k), end) << k;
      EXPECT_EQ(Utf8PrevCharStart(t, n, k + 1), start) << k;
    }
  }
  const TUtf8Char face = DecodeUtf8(t + 6, 6);
  EXPECT_EQ(face.CodePoint, 0x1F600u);
  EXPECT_EQ(face.Length, 4);
  const TUtf8Char bad = DecodeUtf8(t + 10, 2);
  EXPECT_FALSE(bad.Valid);
  EXPECT_EQ(bad.Length, 1);
  // Encoding and decoding agree over the whole range (surrogates aside).
  for (char32_t c : {char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF},
                     char32_t{0x10000}, char32_t{0x10FFFF}}) {
    Byte out[4];
    const int len = EncodeUtf8(c, out);
    const TUtf8Char back = DecodeUtf8(out, static_cast<std::size_t>(len));
    EXPECT_TRUE(back.Valid);
    EXPECT_EQ(back.CodePoint, c);
    EXPECT_EQ(back.Length, len);
  }
  EXPECT_TRUE(IsValidUtf8(t, 10));
  EXPECT_FALSE(IsValidUtf8(t, 11));
  EXPECT_FALSE(IsValidUtf8(t, 5));  // cut inside the euro sign
}

TEST(CodePage, Windows1252HighBytesAndNames) {
  EXPECT_EQ(Cp1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(Cp1252ToUnicode(0x9F), 0x0178u);
  EXPECT_EQ(Cp1252ToUnicode(0x81), 0x0081u);
  EXPECT_EQ(Cp1252ToUnicode(0xE9), 0x00E9u);
  EXPECT_EQ(UnicodeToCp1252(0x20AC), 0x80);
  EXPECT_EQ(UnicodeToCp1252(0x3042), -1);
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5"), "caf\xE9 \x80 ?");
  TCodePage cp = cpWindows1252;
  EXPECT_TRUE(CodePageFromName("utf8", cp));
  EXPECT_EQ(cp, cpUTF8);
  EXPECT_TRUE(CodePageFromName("CP1252", cp));
  EXPECT_EQ(cp, cpWindows1252);
  EXPECT_FALSE(CodePageFromName("latin-9", cp));
  EXPECT_EQ(cp, cpWindows1252);
}


// ---- Export -------------------------------------------------------------------------------------

namespace export_tests {

std::string SaveAs(TCustomKiv& editor, TSaveFormat format) {
  editor.SaveFormat = format;
  return Save(editor);
}

// The text a browser shows of the component's HTML: what stands between the opening of the
// <PRE> block and its end, without tags, with entities decoded to UTF-8 and CR LF as LF (the
// block ends with a line end: a text without one gets one).
std::string ShownText(const std::string& html) {
  const std::size_t open = html.find("<PRE><FONT");
  const std::size_t start = html.find(">\r\n", open) + 3;
  const std::size_t end = html.find("</PRE>", start);
  std::string out;
  for (std::size_t i = start; i < end; ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      continue;
    }
    if (html[i] == '&') {
      const std::size_t semi = html.find(';', i);
      const std::string name = html.substr(i + 1, semi - i - 1);
      if (name == "amp") out += '&';
      else if (name == "lt") out += '<';
      else if (name == "gt") out += '>';
      else if (name == "quot") out += '"';
      else if (name == "nbsp") out += "\xC2\xA0";
      else if (name[0] == '#') AppendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(1))));
      else ADD_FAILURE() << "unknown entity " << name;
      i = semi;
      continue;
    }
    if (html[i] == '\r' && i + 1 < end && html[i + 1] == '\n') continue;
    out += html[i];
  }
  return out;
}

TEST_F(EditorFixture, Utf8HtmlShowsTheCharactersOfTheFile) {
  editor->DetectCodePage = true;
  const std::string file =
      "caf\xC3\xA9 <b>&amp; \"q\"\n\t\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80\n\xD0\x9F\xD1\x80\xD0\xB8\n";
  Load(*editor, file);
  ASSERT_EQ(editor->GetCodePage(), cpUTF8);
  const std::string html = SaveAs(*editor, sfHTML);
  EXPECT_NE(html.find("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"), std::string::npos);
  // The characters go as they are, not as numbered entities of their bytes.
  EXPECT_NE(html.find("caf\xC3\xA9 &lt;b&gt;&amp;amp;"), std::string::npos) << html;
  EXPECT_EQ(html.find("&#195;"), std::string::npos);
  EXPECT_EQ(ShownText(html), file);
  // A byte that is no part of a character is the replacement character.
  Load(*editor, "a\xC3\xA9");
  editor->SetCodePage(cpUTF8);
  SetText(*editor, "a\xFF" "b\xC3\xA9");
  EXPECT_EQ(ShownText(SaveAs(*editor, sfHTML)), "a\xEF\xBF\xBD" "b\xC3\xA9\n");
}

TEST_F(EditorFixture, Windows1252HtmlMapsEveryByteThroughTheCodePage) {
  SetText(*editor, "\x80 \x93q\x94 \x9F caf\xE9 \xA0");
  const std::string html = SaveAs(*editor, sfHTML);
  // ASCII throughout, no charset claimed, and 0x80..0x9F as the Windows-1252 characters.
  for (char c : html) EXPECT_LT(static_cast<Byte>(c), 0x80);
  EXPECT_EQ(html.find("charset"), std::string::npos);
  EXPECT_EQ(ShownText(html), Cp1252ToUtf8("\x80 \x93q\x94 \x9F caf\xE9 \xA0\n"));
  EXPECT_EQ(ShownText(html), "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC5\xB8 caf\xC3\xA9 \xC2\xA0\n");
}

TEST_F(EditorFixture, Utf8RtfWritesNonAsciiCharactersAsUnicodeWords) {
  editor->SetCodePage(cpUTF8);
  SetText(*editor, "caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80{\\}\xFF");
  const std::string rtf = SaveAs(*editor, sfRTF);
  // e acute, the euro sign, the face as its two UTF-16 halves (signed), the RTF specials
  // escaped, an invalid byte as the replacement character.
  EXPECT_NE(rtf.find("caf\\u233? \\u8364?\\u-10179?\\u-8704?\\{\\\\\\}\\u-3?"), std::string::npos) << rtf;
  for (char c : rtf) EXPECT_LT(static_cast<Byte>(c), 0x80);
  // In Windows-1252 a byte is written as its hex escape, as before.
  editor->SetCodePage(cpWindows1252);
  EXPECT_NE(SaveAs(*editor, sfRTF).find("caf\\'c3\\'a9"), std::string::npos);
}

TEST_F(EditorFixture, AStyleChangeInsideACharacterDoesNotPartIt) {
  // A highlighter may end a token inside a character's bytes; the HTML run waits for its end.
  editor->SetCodePage(cpUTF8);
  SetText(*editor, "x\xE2\x82\xAC" "y");
  TLine* line = editor->TextStore().Buffer;
  AllocLineStyles(line);
  Byte* styles = line->Styles();
  const Byte looks[] = {0, 0, 1, 1, 0};
  std::copy(std::begin(looks), std::end(looks), styles);
  const std::string html = SaveAs(*editor, sfHTML);
  EXPECT_NE(html.find("\xE2\x82\xAC"), std::string::npos) << html;
  EXPECT_EQ(html.find("&#65533;"), std::string::npos) << html;
}

}  // namespace export_tests

}  // namespace
}  // namespace kiv::test
