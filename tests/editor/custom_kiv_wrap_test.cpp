// Line re-wrapping: text lines joined and cut again under the wrap options, with their styles,
// decorations and tracks; edits with word wrap on re-wrap what they touched, and with word wrap
// off re-split the text lines they touched that hold an over-long stored line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/line_track.hpp"

namespace kiv::test {
namespace {

// Drives a THighlightKiv editor on a headless platform. A test loads text, turns wrapping on or
// off or edits, then reads the stored lines back by walking the store's list from Buffer along
// Next. One text line may span several stored lines; the pieces after its first report
// IsContinuation, and a CR counts toward the length of the piece that holds it.
class WrapFixture : public ::testing::Test {
 protected:
  WrapFixture() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  // The destructor body runs before the members are destroyed, so the host lets go of the raw
  // editor pointer while the editor still exists.
  ~WrapFixture() override { platform.Host.Attach(nullptr); }

  TTextStore& Store() { return editor->TextStore(); }
  std::vector<int> Lengths() {
    std::vector<int> out;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) out.push_back(l->Length);
    return out;
  }
  std::vector<bool> Continuations() {
    std::vector<bool> out;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) out.push_back(l->IsContinuation());
    return out;
  }
  // Checks the list's own invariants, then recounts the lines and the longest length to compare
  // them with the store's running NumLines and MaxLength, which an edit or re-wrap has to keep in
  // step. MaxLength is left unchecked when the list is empty.
  void ExpectSound() {
    const char* why = nullptr;
    EXPECT_TRUE(CheckLineInvariants(Store(), &why)) << why;
    std::int32_t longest = 0;
    std::int32_t lines = 0;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) {
      longest = std::max<std::int32_t>(longest, l->Length);
      ++lines;
    }
    EXPECT_EQ(Store().NumLines, lines);
    if (Store().Buffer != nullptr) {
      EXPECT_EQ(Store().MaxLength, longest);
    }
  }
  // Word wrap on at a fixed column.
  void WrapAt(std::uint16_t column) {
    // The column goes first because switching word wrap on cuts the text already loaded; in the
    // other order that text would first be wrapped at the previous column.
    editor->SetWrapColumn(column);
    editor->SetWordWrap(true);
  }

  // Must stay declared before editor: members are initialised in declaration order and the editor
  // is built from platform.Services(). Destruction runs in reverse, so the platform also outlives
  // the editor.
  THeadlessPlatform platform;
  std::unique_ptr<THighlightKiv> editor;
};

TEST_F(WrapFixture, WithoutWordWrapTextLinesStayWholeBelow2048AndAreCutIntoChunksOf2048) {
  struct Case {
    int length;
    std::vector<int> pieces;
  };
  for (const Case& c : {Case{2047, {2047}}, Case{2048, {2048}}, Case{5000, {2048, 2048, 904}}}) {
    SetEditorText(*editor, "head\r" + std::string(static_cast<std::size_t>(c.length), 'w'));
    // Loading cuts long lines by a different length (3000 characters load as 2047 and 953, as a
    // later test shows), so the 2048 chunks appear after this re-wrap.
    editor->UpdateFormat(nullptr, nullptr);
    std::vector<int> expected = c.pieces;
    expected.insert(expected.begin(), 5);
    EXPECT_EQ(Lengths(), expected) << c.length;
    const std::vector<bool> continuation = Continuations();
    // Index 0 is "head" and index 1 starts the long text line, so continuations begin at index 2.
    for (std::size_t i = 0; i < continuation.size(); ++i)
      EXPECT_EQ(continuation[i], i > 1) << c.length << " piece " << i;
    ExpectSound();
  }
}

TEST_F(WrapFixture, WrapColumnZeroWrapsAtTheWindowWidthButNeverBelowTwentyCharacters) {
  const std::int32_t left = editor->LeftRefPoint();
  // Ten visible columns less the margin of 4 would give a width of 6, so the lower bound of 20
  // takes over.
  platform.Host.Resize(TSize{left + 10 * editor->CellWidth(), 300});
  ASSERT_EQ(editor->VisibleColumns(), 10);
  SetEditorText(*editor, std::string(50, 'a'));
  editor->SetWordWrap(true);
  EXPECT_EQ(editor->WrapWidth(), 20);
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 10}));
  EXPECT_EQ(Continuations(), (std::vector<bool>{false, true, true}));
  // The resize alone has to re-wrap the text, as no UpdateFormat follows.
  platform.Host.Resize(TSize{left + 44 * editor->CellWidth(), 300});
  EXPECT_EQ(Lengths(), (std::vector<int>{40, 10}));  // 44 - 4 columns
  ExpectSound();
}

TEST_F(WrapFixture, WrapOverrideMarksKeepALineWhole) {
  TKivOptions options = editor->GetOptions();
  options.Include(kivoWrapOverride);
  editor->SetOptions(options);
  WrapAt(40);
  ASSERT_EQ(editor->GetWrapOverride(), ">|:");
  // '>' is one of the override marks and 'a' is not, so two lines of the same length take opposite
  // paths: 300 characters stay whole, or become seven pieces of 40 and one of 20.
  for (const char first : {'>', 'a'}) {
    SetEditorText(*editor, std::string(1, first) + std::string(299, 'x'));
    editor->UpdateFormat(nullptr, nullptr);
    if (first == '>')
      EXPECT_EQ(Lengths(), (std::vector<int>{300}));
    else
      EXPECT_EQ(Lengths(), (std::vector<int>{40, 40, 40, 40, 40, 40, 40, 20}));
    ExpectSound();
  }
}

TEST_F(WrapFixture, AWordLongerThanTheWidthIsCutAtTheWidthAndSpaceAtACutStaysOnTheEarlierPiece) {
  WrapAt(20);
  SetEditorText(*editor, std::string(45, 'q'));
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 5}));
  // "aaaa bbbb ..." : the cut at 20 falls on a space, which goes with the earlier piece.
  SetEditorText(*editor, "aaaa bbbb cccc dddd  eeee ffff gggg");
  editor->UpdateFormat(nullptr, nullptr);
  // The first piece is 21 characters long, one more than the wrap width: the words end at 19 and
  // both spaces stay with them. Code that handles pieces can't take the width as an upper limit on
  // Length.
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb cccc dddd  ", "eeee ffff gggg"}));
  // A cut inside a word moves back to the word's start.
  SetEditorText(*editor, "aaaa bbbb cccc ddddddddd eeee");
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb cccc ", "ddddddddd eeee"}));
  ExpectSound();
}

TEST_F(WrapFixture, TabsBreakUpToATabStopBeforeTheWidth) {
  WrapAt(20);
  editor->SetDefTabStop(4);
  // Fixed pitch with tabs: the walk stops once the column reaches 20 - 4.
  SetEditorText(*editor, "\tabcdefghijklmnopqrstuvwxyz");
  // Counted against the full 20 columns, the first piece would hold the TAB and 16 letters, 17
  // characters in place of 13.
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_GE(Store().NumLines, 2);
  EXPECT_EQ(Store().Buffer->Length, 13);  // the TAB (4 columns) and 12 letters reach column 16
  ExpectSound();
}

TEST_F(WrapFixture, TurningWordWrapOffRejoinsTextLinesAndCarriesStylesWhenEveryPieceHadThem) {
  // What the operation leaves in the flags, as the next paint finds them: no paint runs here.
  platform.Host.Attach(nullptr);
  WrapAt(20);
  SetEditorText(*editor, std::string(50, 'a') + "\r" + std::string(50, 'b'));
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_EQ(Lengths(), (std::vector<int>{20, 20, 11, 20, 20, 10}));
  // Styles on every piece of the first text line; the second misses one piece.
  Byte v = 0;
  for (TLine* l = Store().Buffer; l != nullptr; l = l->Next) {
    Byte* st = AllocLineStyles(l);
    for (int i = 0; i < l->Length; ++i) st[i] = ++v;
  }
  FreeLineStyles(LineAt(*editor, 4));
  editor->SetWordWrap(false);
  ASSERT_EQ(Lengths(), (std::vector<int>{51, 50}));
  const TLine* first = Store().Buffer;
  ASSERT_NE(first->Styles(), nullptr);
  for (int i = 0; i < first->Length; ++i) EXPECT_EQ(first->Styles()[i], static_cast<Byte>(i + 1));
  EXPECT_EQ(first->Next->Styles(), nullptr);
  EXPECT_NE(first->Next->Flags & lfReparse, 0u);
  ExpectSound();
}

TEST_F(WrapFixture, DecorationsBookmarksAndTracksStayOnTheFirstStoredLine) {
  SetEditorText(*editor, std::string(50, 'a') + "\rz");
  TLine* line = Store().Buffer;
  // Bit 3 stands for bookmark 3, whose column is set separately in the store below.
  line->Marks = 0x0008;
  line->SetGlyphs(5);
  line->SetLineColor(0x112233);
  line->SetLineTextColor(0x445566);
  Store().SetBookmarkCol(3, 1);
  const TTrackId id = editor->AddLineTrack(1, 77);
  ASSERT_NE(id, -1);
  WrapAt(20);
  ASSERT_EQ(Lengths(), (std::vector<int>{20, 20, 11, 1}));
  const TLine* first = Store().Buffer;
  EXPECT_EQ(first->Marks, 0x0008);
  EXPECT_EQ(first->GetGlyphs(), 5);
  EXPECT_EQ(first->GetLineColor(), 0x112233);
  EXPECT_EQ(first->GetLineTextColor(), 0x445566);
  ASSERT_NE(first->GetTrack(), nullptr);
  // The track points back at its line, so a re-wrap that puts the text into another stored line
  // has to update that pointer too.
  EXPECT_EQ(first->GetTrack()->Line, first);
  // Runs over the two continuation pieces and stops at the stored line holding "z". Marks must
  // equal lmContinuation exactly, so a copied bookmark bit would fail here.
  for (const TLine* l = first->Next; l != first->Next->Next->Next; l = l->Next) {
    EXPECT_EQ(l->Marks, lmContinuation);
    EXPECT_EQ(l->GetGlyphs(), 0);
    EXPECT_EQ(l->GetLineColor(), -1);
    EXPECT_EQ(l->GetLineTextColor(), -1);
    EXPECT_EQ(l->GetTrack(), nullptr);
  }
  EXPECT_EQ(editor->LineTrackIDToLineNo(id), 1);
  EXPECT_EQ(editor->GetLineTrackData(id), 77);
  std::int32_t bmLine = 0;
  std::int32_t bmColumn = 0;
  // Had the bookmark moved to another line, this call would set it here instead of clearing it,
  // and the check below would find it.
  editor->SetBookmark(3, 1, 1);  // set on line 1 where it already is: toggles off
  EXPECT_FALSE(editor->IsBookmarkSet(3, bmLine, bmColumn));
  ExpectSound();
}

TEST_F(WrapFixture, TracksOnContinuationPiecesJoinTheTextLinesTrack) {
  // Without word wrap a track may sit on a continuation piece of a long line; rejoining keeps it.
  SetEditorText(*editor, std::string(3000, 'a'));
  ASSERT_EQ(Lengths(), (std::vector<int>{2047, 953}));
  // Track line numbers count from 1 while LineAt counts from 0, so track b and the bookmark set
  // through LineAt(1) are on the same stored line.
  const TTrackId a = editor->AddLineTrack(1, 1);
  const TTrackId b = editor->AddLineTrack(2, 2);
  LineAt(*editor, 1)->Marks |= 0x0040;  // numbered bookmark 6 on the continuation piece
  int freed = 0;
  // Counts freed tracks: the join has to hand the second piece's track to the first stored line,
  // and dropping it would show up here.
  editor->OnTrackFree = [&freed](TCustomKiv&, std::int32_t) { ++freed; };
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_EQ(Lengths(), (std::vector<int>{2048, 952}));
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(editor->LineTrackIDToLineNo(a), 1);
  EXPECT_EQ(editor->LineTrackIDToLineNo(b), 1);
  EXPECT_EQ(editor->NextLineTrackID(a), b);
  EXPECT_EQ(Store().Buffer->Marks & lmBookmarkMask, 0x0040);
  ExpectSound();
}

TEST_F(WrapFixture, AnApplicationsBreakRuleCannotCutOutsideTheLine) {
  WrapAt(20);
  // The answers stand for a cut before the line, a cut that takes nothing and a cut past the end.
  // Used as given, 0 would make an empty piece and the wrapping would not advance.
  for (const std::int32_t answer : {-5, 0, 100000}) {
    // The answer is captured by value because the hook stays installed after the loop variable is
    // gone.
    editor->OnWordBreakProc = [answer](const Byte*, std::int32_t, std::int32_t, std::int32_t) {
      return answer;
    };
    SetEditorText(*editor, std::string(45, 'r') + "\rs");
    editor->UpdateFormat(nullptr, nullptr);
    EXPECT_EQ(StoreText(Store()), std::string(45, 'r') + "\rs") << answer;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) EXPECT_GE(l->Length, 1) << answer;
    ExpectSound();
  }
}

TEST_F(WrapFixture, ARewrapThatChangesTheLineCountMarksTheFollowingVisibleRowsForHighlighting) {
  WrapAt(20);
  std::string text = std::string(50, 'a') + "\r";
  for (int i = 0; i < 60; ++i) text += "line\r";
  // The text needs more following lines than VisibleRows() + 1, or the count of marked lines below
  // would stop at the end of the list.
  SetEditorText(*editor, text);
  editor->UpdateFormat(nullptr, nullptr);
  // Clearing the flags first means that an lfReparse found later comes from the edit and not from
  // loading.
  for (TLine* l = Store().Buffer; l != nullptr; l = l->Next) l->Flags = 0;
  Select(*editor, 5, 5);
  editor->DoReplaceSel(std::string(30, 'b'));  // 80 characters: one piece more
  ASSERT_EQ(Lengths()[0], 20);
  // The text line is now 50 + 30 characters and a CR, cut as 20, 20, 20 and 21. Before the edit it
  // was 20, 20 and 11, so the line count rises by one.
  ASSERT_EQ(Lengths()[3], 21);  // the CR stays with the last piece
  ASSERT_EQ(Store().NumLines, 4 + 60);
  TLine* after = LineAt(*editor, 4);  // the first line after the re-wrapped text line
  int marked = 0;
  for (TLine* l = after; l != nullptr && (l->Flags & lfReparse) != 0; l = l->Next) ++marked;
  EXPECT_EQ(marked, editor->VisibleRows() + 1);
  ExpectSound();
}

// An empty text is stored as no line at all, with Buffer null, so both turning wrap on and
// UpdateFormat have to cope with an empty list.
TEST_F(WrapFixture, AnEmptyTextHasNothingToWrap) {
  SetEditorText(*editor, "");
  WrapAt(20);
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(Store().Buffer, nullptr);
  EXPECT_EQ(Store().NumLines, 0);
}

TEST_F(WrapFixture, TypingInsideAWrappedLineReWrapsIt) {
  WrapAt(20);
  SetEditorText(*editor, "aaaa bbbb cccc dddd eeee ffff");
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb cccc dddd ", "eeee ffff"}));
  Select(*editor, 0, 0);
  TypeText(*editor, "xx");
  // With "xx" in front, "dddd" covers offsets 17 to 20, so the cut at 20 falls inside it and moves
  // back to 17. The edit re-wraps without a call to UpdateFormat.
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"xxaaaa bbbb cccc ", "dddd eeee ffff"}));
  EXPECT_EQ(editor->Selection(), (TChRange{2, 2}));
  // Deleting brings the word back.
  Select(*editor, 0, 2);
  editor->ClearSelection();
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb cccc dddd ", "eeee ffff"}));
  // Deleting the CR joins two text lines into one, wrapped again.
  SetEditorText(*editor, "aaaa bbbb\rcccc dddd eeee");
  editor->UpdateFormat(nullptr, nullptr);
  // Offset 9 is the CR, right after the nine characters of "aaaa bbbb".
  Select(*editor, 9, 10);
  editor->ClearSelection();
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbbcccc dddd ", "eeee"}));
  ExpectSound();
  // Undo gives the text and its wrapping back.
  editor->DoUndo();
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb\r", "cccc dddd eeee"}));
  ExpectSound();
}

TEST_F(WrapFixture, IndentingWithWordWrapReWrapsTheShiftedLines) {
  WrapAt(20);
  SetEditorText(*editor, "aaaa bbbb cccc dddd\rx");
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_EQ(Store().NumLines, 2);
  Select(*editor, 0, 21);
  editor->DoIndent(3, 0);
  // The indent goes to text lines, not stored lines: the continuation "dddd\r" gets no spaces. The
  // undent then brings the first text line back to 19 characters and a CR, which fit in one piece
  // again.
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"   aaaa bbbb cccc ", "dddd\r", "   x"}));
  editor->DoUndent(3);
  EXPECT_EQ(StoreLines(Store()), (std::vector<std::string>{"aaaa bbbb cccc dddd\r", "x"}));
  ExpectSound();
}

TEST_F(WrapFixture, UndentingABlockWhoseLastLineIsOnlyBlanksReadsEveryLineAfterTheEditsBelowIt) {
  // Removing the last line's only character deletes that stored line, which used to re-wrap (and
  // free) the line above before the undent read it.
  WrapAt(20);
  SetEditorText(*editor, " one\r two\r three\r ");
  editor->UpdateFormat(nullptr, nullptr);
  Select(*editor, 0, 19);
  editor->DoUndent(1);
  EXPECT_EQ(StoreText(Store()), "one\rtwo\rthree\r");
  ExpectSound();
  editor->DoUndo();
  EXPECT_EQ(StoreText(Store()), " one\r two\r three\r ");
  editor->DoReDo();
  EXPECT_EQ(StoreText(Store()), "one\rtwo\rthree\r");
  ExpectSound();
}

TEST_F(WrapFixture, ABlockIndentOrUndentOfWrappedLinesWrapsThemAsAFreshWrapDoes) {
  WrapAt(20);
  const std::string text = "aaaa bbbb cccc dddd eeee\r  ffff gggg hhhh iiii jjjj kkkk\r\r x\r  yyyy zzzz yyyy zzzz yyyy";
  const auto freshLines = [this](const std::string& t) {
    THighlightKiv fresh(platform.Services());
    fresh.SetWrapColumn(20);
    fresh.SetWordWrap(true);
    SetEditorText(fresh, t);
    fresh.UpdateFormat(nullptr, nullptr);
    return StoreLines(fresh.TextStore());
  };
  for (const bool indent : {true, false}) {
    SCOPED_TRACE(indent ? "indent" : "undent");
    SetEditorText(*editor, text);
    editor->UpdateFormat(nullptr, nullptr);
    // From inside the first text line's second piece to inside the last one's.
    Select(*editor, 22, static_cast<CharIndex>(text.size()) - 3);
    if (indent)
      editor->DoIndent(6, 0);
    else
      editor->DoUndent(2);
    EXPECT_EQ(StoreLines(Store()), freshLines(StoreText(Store())));
    ExpectSound();
    editor->DoUndo();
    EXPECT_EQ(StoreText(Store()), text);
    EXPECT_EQ(StoreLines(Store()), freshLines(text));
  }
}

TEST_F(WrapFixture, AReWrapKeepsWhatTheLastPassKnewAboutTheLinesItCarriesValuesOver) {
  // A shell here-document opened on a later piece of a wrapped line: the pass marks the lines on
  // which the scanner holds the pending here-document (their values do not show it), and a pass
  // must restart before them. A re-wrap that carried the values over used to drop the mark, so
  // an edit in the here-document restarted after its opener (found by the edit fuzzer).
  TKivParser shell;
  LoadBundledLanguage("shell", shell);
  editor->InstallNewParser(1, &shell);
  const std::string text = "f() {\r\tcat <<-__EOF__ >&2\r\tusage: f [-i file] host\r\tmore text here\r\t__EOF__\r}\recho done\r";
  for (const std::uint16_t width : {20, 25, 30}) {
    SCOPED_TRACE(width);
    WrapAt(40);
    SetEditorText(*editor, text);
    editor->UpdateFormat(nullptr, nullptr);
    editor->ParseAllRequired();
    editor->SetWrapColumn(width);  // re-wrapped with the values carried over
    ExpectSound();
    // A letter typed at the start of each line of the here-document's body.
    for (const char* line : {"\tusage", "\tmore"}) {
      const CharIndex at = static_cast<CharIndex>(StoreText(Store()).find(line));
      Select(*editor, at, at);
      TypeText(*editor, "x");
      const auto full = FullHighlight(platform.Services(), shell, StoreText(Store()));
      std::string expected;
      for (const auto& l : full) expected += l;
      std::string actual;
      for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next)
        actual += l->Styles() != nullptr ? std::string(reinterpret_cast<const char*>(l->Styles()), l->Length)
                                         : std::string(l->Length, '\xff');
      EXPECT_EQ(actual, expected) << line;
    }
  }
  editor->InstallNewParser(1, nullptr);
}

TEST_F(WrapFixture, AnInsertionReSplitsTheTextLineItTouchesWhenTypingMadeAStoredLineLongerThanTheChunk) {
  SetEditorText(*editor, "head\r" + std::string(2100, 'a'));
  Select(*editor, 8, 8);
  TypeText(*editor, std::string(20, 't'));  // the fast path does not re-split
  // Loading cut the 2100 characters into 2047 and 53, and the 20 typed ones went into the first
  // piece.
  ASSERT_EQ(Lengths(), (std::vector<int>{5, 2067, 53}));
  // An insertion in another text line leaves it as it is.
  Select(*editor, 2, 2);
  editor->DoReplaceSel("x\ry");
  EXPECT_EQ(Lengths(), (std::vector<int>{4, 4, 2067, 53}));
  EXPECT_EQ(Store().MaxLength, 2067);
  // One in its own text line cuts that into chunks.
  Select(*editor, Store().NumChars, Store().NumChars);
  editor->DoReplaceSel("p\rq");
  // The text line is 2067 + 53 characters plus "p" and the CR, 2122 in all, cut into 2048 and 74;
  // "q" starts a new text line. MaxLength has to drop from 2067 to 2048 with it.
  EXPECT_EQ(Lengths(), (std::vector<int>{4, 4, 2048, 74, 1}));
  EXPECT_EQ(Continuations(), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(Store().MaxLength, 2048);
  EXPECT_EQ(StoreText(Store()),
            "hex\ryad\r" + std::string(3, 'a') + std::string(20, 't') + std::string(2097, 'a') + "p\rq");
  ExpectSound();
}

TEST_F(WrapFixture, ATextLineLongerThanAStoredLineCanHoldIsJoinedWithoutOverflow) {
  // 70,000 characters: more than the 16-bit length of one stored line.
  const std::string text(70000, 'k');
  SetEditorText(*editor, text + "\rend");
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(StoreText(Store()), text + "\rend");
  const std::vector<int> lengths = Lengths();
  // The 70,001 characters with the CR make 34 full chunks and one of 369, and "end" adds one more
  // line, 36 in all.
  ASSERT_EQ(lengths.size(), 70000u / 2048u + 2u);
  EXPECT_EQ(lengths.front(), 2048);
  WrapAt(60000);
  EXPECT_EQ(StoreText(Store()), text + "\rend");
  // The joined text line has 70,001 characters, which a 16-bit count would turn into 4465. The
  // join therefore has to track its length in a wider type, though both resulting pieces fit.
  EXPECT_EQ(Lengths(), (std::vector<int>{60000, 10001, 3}));
  ExpectSound();
}

TEST_F(WrapFixture, ProportionalFontsWrapAtThePixelWidth) {
  TFontDesc font = editor->GetFont();
  font.Name = "Arial";
  editor->SetFont(font);
  // With a fixed pitch font the cut would go by columns and the pixel checks below would not test
  // the proportional case.
  ASSERT_FALSE(editor->FixedPitch());
  WrapAt(20);
  const std::string text = "WWWWiiiiWWWWiiiiWWWWiiiimmmmllllWWWWiiiiWWWW";
  SetEditorText(*editor, text);
  editor->UpdateFormat(nullptr, nullptr);
  const TPlatformFont* plain = editor->CurrentSettings().GetFormatEntry(0).FontHandle;
  ASSERT_NE(plain, nullptr);
  // The limit is 20 cells in pixels, so the number of characters in a piece varies with their
  // widths. The text has no spaces, so no cut moves back to a word start.
  const std::int32_t limit = editor->CellWidth() * 20;
  std::size_t off = 0;
  for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) {
    std::int32_t w = 0;
    for (int i = 0; i < l->Length; ++i) w += plain->CharWidth(l->Text()[i]);
    EXPECT_LE(w, limit);
    // Now the offset in the text of the first character after this piece, the one tried against
    // the limit below.
    off += l->Length;
    // A piece could not take one more character, unless the next piece is the last (growing
    // stops short of the end of the text line).
    if (l->Next != nullptr && l->Next->Next != nullptr) {
      EXPECT_GT(w + plain->CharWidth(static_cast<Byte>(text[off])), limit);
    }
  }
  EXPECT_GT(Store().NumLines, 1);
  EXPECT_EQ(StoreText(Store()), text);
  ExpectSound();
}

}  // namespace
}  // namespace kiv::test
