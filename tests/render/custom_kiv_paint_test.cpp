// Painting: what rows, gutters, runs, marks and guide lines reach the surface, read from the
// recording canvas; the caret a paint places; the metrics and the painting properties.
#include <gtest/gtest.h>

#include "render/gutter_glyphs.hpp"
#include "render/kiv_painter.hpp"
#include "render/paint_support.hpp"
#include "render/render_data.hpp"
#include "text/line.hpp"

namespace kiv::test {
namespace {

// The headless Courier New 10: cells of 8 pixels, rows of 18 (17 and one of leading).
constexpr int kCell = 8;
constexpr int kRow = 18;
constexpr int kTextStart = 36;  // gutter 34 and margin 2

// Counts from zero, so 0 gives the first line. It yields nullptr once n passes the last line, and
// the callers below dereference the result unchecked, so they must ask for a line that exists.
TLine* LineNo(TCustomKiv& e, int n) {
  TLine* l = e.TextStore().Buffer;
  while (n-- > 0 && l != nullptr) l = l->Next;
  return l;
}

// Takes one digit per stored character, '0' meaning style 0. The string must be at least
// line->Length long, and that length counts the CR: "if x\r" needs five digits, "ab" without a CR
// needs two.
void SetStyles(TLine* line, const std::string& styles) {
  Byte* s = AllocLineStyles(line);
  for (int i = 0; i < line->Length; ++i) s[i] = static_cast<Byte>(styles[static_cast<std::size_t>(i)] - '0');
}

// A bold blue style 1 for token value 1.
void DefineStyle1(TCustomKiv& e) {
  // The entry is edited as a local copy, so nothing changes in the editor until SetFormatEntry
  // writes it back. The map entry then ties token value 1 to it, and RefreshResources comes last,
  // once both are in place.
  TFormatEntry f = e.GetFormatEntry(1);
  f.Style = fbBold;
  f.Foreground = clBlue;
  f.InUse = 1;
  e.SetFormatEntry(1, f);
  e.SetMapEntry(1, 1);
  e.CurrentSettings().RefreshResources();
}

using PaintTest = PaintFixture;

TEST_F(PaintTest, AnEmptyDocumentPaintsGutterMarginAndBackgroundOnEveryRow) {
  editor->SetRightMargin(10);  // column 10 is in view: its guide line shows
  const auto lines = PaintAll();
  // Rounds up so that a partly visible row would count too. Here (72 + 17) / 18 gives 4, with the
  // row tops at 0, 18, 36 and 54.
  const int rows = (72 + kRow - 1) / kRow;
  EXPECT_EQ(Only(lines, "copy bitmap1 0,0 34x18").size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(Only(lines, "fill 34,").size(), static_cast<std::size_t>(rows));  // the margin strip
  EXPECT_EQ(Only(lines, "line 116,").size(), static_cast<std::size_t>(rows));  // 10 * 8 + 36
  EXPECT_TRUE(Has(lines, "fill 36,0 164x18 #ffffff"));
  EXPECT_TRUE(Has(lines, "fill 36,54 164x18 #ffffff"));
  EXPECT_TRUE(Only(lines, "text ").empty());
}

TEST_F(PaintTest, StyleRunsUseTheirFormatAndHighlightingOffDrawsBlackOnWhite) {
  DefineStyle1(*editor);
  SetText(*editor, "if x\r");
  // \x30 is the character '0', the fifth digit, which covers the CR. The letters i and f get style
  // 1; the space, x and CR get style 0.
  SetStyles(LineNo(*editor, 0), "1100\x30");
  auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"if\" Courier New 10 bold #0000ff on #ffffff clip 36,0 16x18"));
  // The second run starts two cells in, at 36 + 2 * 8 = 52. The change of style is what splits the
  // row into two text calls.
  EXPECT_TRUE(Has(lines, "text 52,0 \" x\" Courier New 10 #000000 on #ffffff"));
  // Only the option changes here. The style bytes stay on the line, so the next paint has to
  // ignore them rather than find them gone.
  SetOption(kivoSyntaxHighlight, false);
  lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"if\" Courier New 10 #000000 on #ffffff"));
  EXPECT_FALSE(Has(lines, "bold"));
}

TEST_F(PaintTest, DefaultColourFlagsFollowTheDefaultStyle) {
  TFormatEntry plain = editor->GetFormatEntry(0);
  plain.Foreground = clGreen;
  editor->SetFormatEntry(0, plain);
  TFormatEntry f = editor->GetFormatEntry(1);
  f.Foreground = clRed;
  f.Background = clYellow;
  // With this flag the entry's own red gives way to the foreground of style 0, which was made
  // green above. The background is not flagged, so yellow stays, hence #008000 on #ffff00.
  f.DefaultForeground = true;
  f.InUse = 1;
  editor->SetFormatEntry(1, f);
  editor->SetMapEntry(1, 1);
  editor->CurrentSettings().RefreshResources();
  SetText(*editor, "ab");
  SetStyles(LineNo(*editor, 0), "11");
  EXPECT_TRUE(Has(PaintAll(), "text 36,0 \"ab\" Courier New 10 #008000 on #ffff00"));
}

TEST_F(PaintTest, ASelectionThroughTheLineEndFillsTheRowAndOneBeforeItDoesNot) {
  SetText(*editor, "abc\rdef\r");
  platform.Host.SetFocused(true);
  // The end is exclusive: positions 1, 2 and 3 are selected, and 3 is the CR of the first line.
  // The focus set above matters, since a hidden selection is not drawn without it.
  editor->SetSelection(1, 4);  // b, c and the CR
  auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"a\" Courier New 10 #000000 on #ffffff"));
  EXPECT_TRUE(Has(lines, "text 44,0 \"bc\" Courier New 10 #ffffff on #000080"));
  // The rest of the row begins after three cells, at 36 + 24 = 60, and runs 140 pixels to the
  // client edge at 200. Its colour depends on whether the CR is selected, not on the letters.
  EXPECT_TRUE(Has(lines, "fill 60,0 140x18 #000080"));
  editor->SetSelection(1, 3);  // b and c only
  lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 44,0 \"bc\" Courier New 10 #ffffff on #000080"));
  EXPECT_TRUE(Has(lines, "fill 60,0 140x18 #ffffff"));
  // Without the focus a hidden selection is not drawn.
  platform.Host.SetFocused(false);
  EXPECT_TRUE(Has(PaintAll(), "text 36,0 \"abc\" Courier New 10 #000000 on #ffffff"));
}

TEST_F(PaintTest, LineColoursReplaceTheStyleColoursOfUnselectedText) {
  SetText(*editor, "ab\rcd");
  // Line numbers count from 1 here, unlike LineNo: this colours "ab", the row at y 0, and leaves
  // "cd" in the default colours.
  editor->SetLineColor(1, clYellow);
  editor->SetLineTextColor(1, clNavy);
  const auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"ab\" Courier New 10 #000080 on #ffff00"));
  // The line colour also covers the blank part of the row, from 36 + 2 * 8 = 52 to the edge at
  // 200, which is 148 pixels.
  EXPECT_TRUE(Has(lines, "fill 52,0 148x18 #ffff00"));
  EXPECT_TRUE(Has(lines, "text 36,18 \"cd\" Courier New 10 #000000 on #ffffff"));
}

TEST_F(PaintTest, ReadOnlyAndDisabledColours) {
  SetText(*editor, "abcd");
  platform.Host.SetFocused(true);
  editor->SetSelection(2, 4);
  editor->SetReadOnlyClrChange(true);
  editor->SetReadOnly(true);
  auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"ab\" Courier New 10 #c0c0c0 on #ffffff"));
  // The read-only colour replaces only that of unselected text; the selection keeps its usual
  // white on navy.
  EXPECT_TRUE(Has(lines, "text 52,0 \"cd\" Courier New 10 #ffffff on #000080"));
  // Read-only is taken back first so that the colours checked next come from the disabled state
  // alone.
  editor->SetReadOnly(false);
  editor->SetEnabled(false);
  lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"ab\" Courier New 10 #000000 on #c0c0c0"));
  // When disabled, the selected text keeps its white foreground but loses the navy background, so
  // one grey runs across the whole row.
  EXPECT_TRUE(Has(lines, "text 52,0 \"cd\" Courier New 10 #ffffff on #c0c0c0"));
  EXPECT_TRUE(Has(lines, "fill 68,0 132x18 #c0c0c0"));
}

TEST_F(PaintTest, ColourSettersRepaintOnlyWhenTheChangeShows) {
  SetText(*editor, "ab");
  PaintAll();
  // The log is emptied after the paint so that an invalidate found below can only come from the
  // setter under test.
  platform.Host.ClearCalls();
  editor->SetReadOnlyFgColor(clRed);  // not read-only: nothing to show
  EXPECT_EQ(platform.Host.CallsText().find("invalidate"), std::string::npos);
  editor->SetEnabled(false);
  // Disabling may log calls of its own, so the log is emptied again before the background colour
  // changes.
  platform.Host.ClearCalls();
  editor->SetDisabledBgColor(clAqua);
  EXPECT_NE(platform.Host.CallsText().find("invalidate"), std::string::npos);
  EXPECT_TRUE(Has(PaintAll(), "on #00ffff"));
}

TEST_F(PaintTest, GutterShowsTheHighestBookmarkAndUserGlyphAndNumbersOtherwise) {
  SetOption(kivoLineNumbers, true);
  SetText(*editor, "a\rb\rc\r");
  editor->SetBookmark(2, 1, 1);
  editor->SetBookmark(5, 1, 1);
  editor->AddLineGlyph(3, 1);
  editor->AddLineGlyph(4, 1);
  const std::string all = Join(PaintAll());
  // Row 0: bookmarks 2 and 5 (and glyph bits 3 and 4): image 5 at x 1, user image 3 at x 17.
  const std::string row0 = all.substr(0, all.find("copy bitmap1 0,0 34x18 to 0,18"));
  EXPECT_NE(row0.find("image \"gutter glyphs\" 5 to 1,1 transparent"), std::string::npos);
  EXPECT_EQ(row0.find("image \"gutter glyphs\" 2 "), std::string::npos);
  // Glyph numbers count from 1 and images from 0: glyph 4 draws image 3. Glyph 3 would draw image
  // 2, so the higher of the two wins, as with the bookmarks.
  EXPECT_NE(row0.find("image \"user glyphs\" 3 to 17,1 transparent"), std::string::npos);
  // Line numbers are switched on, yet a row that shows a bookmark or glyph gets no number.
  EXPECT_EQ(row0.find("text 2,"), std::string::npos);
  // Rows 1 and 2: numbers 2 and 3 in the gutter font, from x 2 and (18 - 8) / 2 down.
  EXPECT_NE(all.find("text 2,5 \"2\" MS Sans Serif 8 #000000 clip 2,5 34x13"), std::string::npos);
  // The y is 5 again although this row lies lower on the client: positions in the gutter are
  // relative to its bitmap, which is then copied to the row.
  EXPECT_NE(all.find("text 2,5 \"3\""), std::string::npos);
}

TEST_F(PaintTest, ContinuationRowsShowTheWrapGlyphOnlyWhenAskedAndNeverANumber) {
  SetOption(kivoLineNumbers, true);
  SetText(*editor, std::string(30, 'a') + "\rb");
  editor->SetWrapColumn(10);
  SetOption(kivoWordWrap, true);
  // Stops the test if the text did not wrap, because the checks below would then say nothing about
  // continuation rows.
  ASSERT_TRUE(LineNo(*editor, 1)->IsContinuation());
  SetOption(kivoShowWrapGlyph, false);
  auto all = Join(PaintAll());
  EXPECT_EQ(all.find("wrap glyph"), std::string::npos);
  EXPECT_NE(all.find("\"1\""), std::string::npos);
  // Numbers count text lines, not rows. Counting rows would put a 3 beside the third row of the
  // letters a.
  EXPECT_EQ(all.find("\"3\""), std::string::npos);
  EXPECT_NE(all.find("\"2\""), std::string::npos);  // the row of b begins text line 2
  SetOption(kivoShowWrapGlyph, true);
  all = Join(PaintAll());
  EXPECT_NE(all.find("image \"wrap glyph\" 0 to 1,1 transparent"), std::string::npos);
}

TEST_F(PaintTest, WithoutTheGutterOptionOrWidthNoGutterIsComposed) {
  SetText(*editor, "x");
  editor->SetGutter(0);
  EXPECT_EQ(editor->GetGutter(), 0);
  auto lines = PaintAll();
  EXPECT_TRUE(Only(lines, "copy bitmap").empty());
  EXPECT_TRUE(Has(lines, "text 2,0 \"x\""));  // the text starts after the margin alone
  editor->SetGutter(20);  // refused
  EXPECT_EQ(editor->GetGutter(), 0);
}

// The share of the client is truncated to a whole percentage before it is compared with 20.
TEST(PaintGutterWidth, ThirtyFourIsAcceptedWhileItIsAtMostTwentyWholePercent) {
  // 34 * 100 / 161 is 21.1, cut to 21 and refused. 34 * 100 / 162 is 20.98, cut to 20 and
  // accepted, although rounding would have made it 21. At 170 the share is exactly 20.
  for (const auto& [width, accepted] : std::vector<std::pair<int, bool>>{{161, false}, {162, true}, {170, true}}) {
    THeadlessPlatform platform(TSize{width, 50});
    TKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    // Starting from 0 makes a refusal visible: the width then stays 0 instead of keeping a 34 that
    // was there before.
    editor.SetGutter(0);
    editor.SetGutter(34);
    EXPECT_EQ(editor.GetGutter() == 34, accepted) << width;
    // The editor is destroyed before the platform, being declared after it, so it is detached
    // first and the host is not left pointing at a dead control.
    platform.Host.Attach(nullptr);
  }
}

TEST_F(PaintTest, ShowAllCharactersMarksTabsSpacesAndLineEnds) {
  SetOption(kivoShowAllChars, true);
  SetText(*editor, "a\tb c\rx");
  const auto lines = PaintAll();
  // "a" then the TAB's three columns: one tab mark centred in their 24 pixels.
  const std::string tabCopy = "copy bitmap3 0,0 ";
  const auto tabs = Only(lines, tabCopy);
  ASSERT_EQ(tabs.size(), 1u) << Join(lines);
  const TMarkGlyph* tab = editor->CurrentSettings().TabMark();
  ASSERT_NE(tab, nullptr);
  // The TAB fills columns 1 to 3, so its space starts at 36 + 8 = 44 and is 24 pixels wide. The
  // mark's width is read from the settings, so the expected x follows the bitmap's real size.
  EXPECT_NE(tabs[0].find(" to " + std::to_string(kTextStart + kCell + (3 * kCell - tab->Width) / 2) + ",0 invert"),
            std::string::npos)
      << tabs[0];
  // The space after b: a raised dot, not opaque, in its cell.
  EXPECT_TRUE(Has(lines, "text 76,-4 \".\" Courier New 10 #000000 clip 76,-4 8x18"));
  // The pilcrow after "c" (the TAB reaches column 4) on the first row; the last line has none.
  EXPECT_TRUE(Has(lines, "copy bitmap2 0,0 "));
  const auto eol = Only(lines, "copy bitmap2");
  ASSERT_EQ(eol.size(), 1u);
  // Seven columns come before the mark: a, three for the TAB, b, the space and c. That gives 36 +
  // 7 * 8 = 92.
  EXPECT_NE(eol[0].find(" to 92,0 invert"), std::string::npos) << eol[0];
}

TEST_F(PaintTest, ATrailingSpaceOfAWrappedRowIsNotDrawnAndTheWrapMarkStandsThere) {
  SetText(*editor, "aaaa bbbb cccc dddd eeee ffff");
  editor->SetWrapColumn(20);
  SetOption(kivoShowAllChars, true);
  SetOption(kivoWordWrap, true);
  // NumLines counts rows after wrapping, so a single text line of 29 characters makes 2. The first
  // row holds 20 characters, the last of them the space that is not drawn.
  ASSERT_EQ(editor->TextStore().NumLines, 2);
  const auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"aaaa bbbb cccc dddd\" Courier New 10"));
  // The return mark right after "dddd" (19 cells), where the space would be.
  const auto marks = Only(lines, "copy bitmap4");
  ASSERT_FALSE(marks.empty()) << Join(lines);
  // 36 + 19 * 8 = 188, the cell the undrawn space would have taken.
  EXPECT_NE(marks[0].find(" to 188,0 invert"), std::string::npos) << marks[0];
}

TEST_F(PaintTest, ControlCharactersKeptInTheTextShowAStandIn) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01b" would
  // be read as one character and the letter b would be lost.
  SetText(*editor, std::string("a\x01") + "b\x1b");
  const auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "text 36,0 \"a\\xbfb\\xbf\""));
}

TEST_F(PaintTest, RunsPastTheRightEdgeAreCut) {
  SetText(*editor, std::string(100, 'x'));
  const auto texts = Only(PaintAll(), "text 36,0");
  ASSERT_EQ(texts.size(), 1u);
  // (200 - 36) / 8 = 20 cells fit: 30 characters are output, clipped at the edge.
  EXPECT_NE(texts[0].find("\"" + std::string(30, 'x') + "\""), std::string::npos);
  EXPECT_NE(texts[0].find("clip 36,0 164x18"), std::string::npos);
}

TEST(PaintWideRuns, ARunLongerThanTheCellBufferIsLaidOutInFull) {
  // A client wide enough for 600 cells of one run.
  THeadlessPlatform platform(TSize{5000, 20});
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  platform.Host.Resize(TSize{5000, 20});
  SetText(editor, std::string(600, 'w'));
  TRecordingCanvas canvas;
  // The canvas reaches the painter as an address inside the message, so it has to stay alive until
  // WndProc returns.
  TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&canvas), 0};
  editor.WndProc(m);
  // The first 300 cells advance by CellWidth and the later ones by WideCellWidth. The x of a
  // column past 300 is therefore not simply the column times 8.
  EXPECT_EQ(editor.AdjustCells(600), 300 * editor.CellWidth() + 300 * editor.WideCellWidth());
  for (int i = 0; i < 600; ++i) ASSERT_EQ(editor.CellAdvances()[i], i < 300 ? 8 : editor.WideCellWidth()) << i;
  EXPECT_NE(canvas.Text().find("\"" + std::string(600, 'w') + "\""), std::string::npos);
  platform.Host.Attach(nullptr);
}

TEST(PaintWideRuns, ShowAllCharactersPlacesRunsLongerThanThePlacementBuffer) {
  // A proportional font: every character is placed by the font; 3000 spaces in one run.
  THeadlessPlatform platform(TSize{30000, 20});
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  TFontDesc arial;
  arial.Name = "Arial";
  editor.SetFont(arial);
  platform.Host.Resize(TSize{30000, 20});
  TKivOptions o = editor.GetOptions();
  o.Include(kivoShowAllChars);
  editor.SetOptions(o);
  // The placement under test belongs to proportional fonts, so the test stops here if the font
  // came out as fixed pitch.
  ASSERT_FALSE(editor.FixedPitch());
  // One stored line of 3000 spaces and an x (typing grows a line past the cutting length).
  SetText(editor, "x");
  const std::string longRow = std::string(3000, ' ') + "x";
  SetLineText(editor.TextStore().Buffer, reinterpret_cast<const Byte*>(longRow.data()), 3001);
  // The line was changed directly, behind the store's back, so the character total is set by hand
  // to match: 3000 spaces and the x.
  editor.TextStore().NumChars = 3001;
  TRecordingCanvas canvas;
  TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&canvas), 0};
  editor.WndProc(m);
  std::size_t dots = 0;
  for (const auto& l : canvas.Lines())
    if (l.find("\".\"") != std::string::npos) ++dots;
  // Every space gets a text call of its own holding just the dot, and the x adds none, so a lost
  // or repeated piece of the run would show in the count.
  EXPECT_EQ(dots, 3000u);
  platform.Host.Attach(nullptr);
}

TEST_F(PaintTest, OnlyRowsWithARepaintBitAreDrawnAndEveryRowLosesItsBits) {
  SetText(*editor, "one\rtwo\rthree");
  PaintAll();
  for (TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
    EXPECT_EQ(l->Flags & (lfRepaint | lfReparse | lfParsePending), 0) << l->Text();
  // The first paint has cleared the bits, so this is now the only row marked. PaintNow then draws
  // what is marked, whereas PaintAll would redraw the other rows too.
  LineNo(*editor, 1)->Flags |= lfRepaint;
  const auto lines = PaintNow();
  const auto texts = Only(lines, "text ");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("\"two\""), std::string::npos);
  // Four rows fit and the text has three lines. The fourth row has no TLine that could carry a
  // bit, so its gutter is copied even though nothing marked it.
  EXPECT_EQ(Only(lines, "copy bitmap").size(), 2u);  // row 1 and the row past the end
}

TEST_F(PaintTest, AHandledRowIsLeftToTheHandlerAndTheWalkGoesOn) {
  SetText(*editor, "one\rtwo\rthree");
  std::vector<std::int32_t> seen;
  editor->OnDrawLine = [&](TCustomKiv&, TLineDrawData* d) {
    EXPECT_EQ(d->Kind, 1);
    EXPECT_TRUE(d->Active);
    seen.push_back(d->RowCharIndex);
    if (d->RowCharIndex == 4) {
      // The length includes the CR, which is why only the first 3 characters are compared with
      // "two".
      EXPECT_EQ(d->RowLength, 4);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->RowText), 3), "two");
      // The right edge is the text start plus the full client width, 36 + 200 = 236, and so lies
      // beyond the client. A handler must not take it for the visible edge.
      EXPECT_EQ(d->RowRect, (TRect{kTextStart, kRow, kTextStart + 200, 2 * kRow}));
      d->Handled = true;
    }
    return 0;
  };
  const auto lines = PaintAll();
  // The offsets count the CRs: "one\r" fills 0 to 3, "two\r" 4 to 7, and "three" starts at 8. The
  // 8 also shows that the walk continued after the handled row.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 4, 8}));
  EXPECT_FALSE(Has(lines, "\"two\""));
  EXPECT_TRUE(Has(lines, "text 36,36 \"three\""));
  // A handled row loses its bits like the others; otherwise it would count as still waiting to be
  // painted.
  EXPECT_EQ(LineNo(*editor, 1)->Flags & (lfRepaint | lfReparse), 0);
}

TEST_F(PaintTest, RangeMarksAreUnderlinedOrLeftToTheirHandler) {
  SetText(*editor, "hello world\rnext");
  // Start 6 and length 5 cover positions 6 to 10, so the mark runs from 36 + 6 * 8 = 84 to 36 + 11
  // * 8 = 124.
  const TRangeMarkId mark = editor->AddMark(6, 5, 0);  // "world"
  auto lines = PaintAll();
  // The zigzag from (84, 17) every 3 pixels, up first, to the x of the mark's end (124).
  EXPECT_TRUE(Has(lines, "line 84,17 87,15 #ff0000"));
  EXPECT_TRUE(Has(lines, "line 87,15 90,17 #ff0000"));
  EXPECT_TRUE(Has(lines, "line 120,17 123,15 #ff0000"));
  // The stroke after 123 would end at 126, past the mark's end at 124, so it is left out rather
  // than shortened.
  EXPECT_FALSE(Has(lines, "line 123,15 126"));
  std::vector<TRect> rects;
  editor->OnDrawMark = [&](TCustomKiv&, TCanvas&, const TRect* r, TRangeMarkId id) {
    EXPECT_EQ(id, mark);
    rects.push_back(*r);
  };
  lines = PaintAll();
  ASSERT_EQ(rects.size(), 1u);
  // The rectangle is 17 high, not 18: the pixel of leading below the text is not part of it.
  EXPECT_EQ(rects[0], (TRect{84, 0, 124, 17}));
  // An assigned handler replaces the zigzag; the two are not drawn together.
  EXPECT_FALSE(Has(lines, "#ff0000"));
}

namespace {
// The hook is a plain function pointer and cannot capture anything, so its count lives out here
// and the test sets it to zero before painting.
int hookCalls = 0;
void CountingHook(TCanvas&, const TRect&, TRangeMarkId) { ++hookCalls; }
}  // namespace

TEST_F(PaintTest, AMarkDrawHookDrawsMarksWhenNoHandlerIsAssigned) {
  SetText(*editor, "a mark across\rtwo lines");
  // The first line has 14 characters with its CR. Positions 2 to 13 of the mark lie there and 14
  // to 16, "two", on the second row.
  editor->AddMark(2, 15, 0);
  editor->SetMarkDrawHook(&CountingHook);
  EXPECT_EQ(editor->GetMarkDrawHook(), &CountingHook);
  hookCalls = 0;
  PaintAll();
  EXPECT_EQ(hookCalls, 2);  // one rectangle on each row the mark meets
}

TEST_F(PaintTest, SpellHighlightStaysInsideTheClient) {
  TRecordingCanvas canvas;
  // A rectangle that starts left of 0, or in the next call past the client's width of 200, is
  // skipped altogether, even where part of it would be visible.
  editor->DoSpellHighlight(canvas, TRect{-1, 0, 20, 17});
  editor->DoSpellHighlight(canvas, TRect{201, 0, 220, 17});
  EXPECT_TRUE(canvas.Lines().empty());
  editor->DoSpellHighlight(canvas, TRect{190, 0, 400, 17});
  // The strokes end at 193, 196 and 199. The next would reach 202, beyond the client edge at 200,
  // though the rectangle goes on to 400.
  EXPECT_EQ(canvas.Text(), "line 190,17 193,15 #ff0000\nline 193,15 196,17 #ff0000\nline 196,17 199,15 #ff0000\n");
}

TEST_F(PaintTest, TheFocusLineFramesTheCaretRow) {
  SetText(*editor, "a\rb");
  editor->SetSelection(2, 2);
  editor->SetShowFocusLine(true);
  const auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "line 36,18 200,18 #000000"));
  // The caret row spans y 18 to 35, so the lower line lies on the row's last pixel, 18 + 18 - 1,
  // and not on the next row.
  EXPECT_TRUE(Has(lines, "line 36,35 200,35 #000000"));
}

TEST_F(PaintTest, WrapColumnAndRightMarginGuideLines) {
  SetText(*editor, "ab");
  editor->SetRightMargin(12);
  editor->SetWrapColumn(6);
  SetOption(kivoWordWrap, true);
  SetOption(kivoShowWrapColumn, true);
  const auto lines = PaintAll();
  EXPECT_TRUE(Has(lines, "line 132,0 132,18 #c0c0c0"));
  // The guides stand at 36 + 12 * 8 = 132 for the margin and 36 + 6 * 8 = 84 for the wrap column;
  // only the wrap guide is dotted.
  EXPECT_TRUE(Has(lines, "line 84,0 84,18 #c0c0c0 dot"));
}

TEST_F(PaintTest, TheCaretIsPlacedAfterThePaintAndIsABlockInOverwriteMode) {
  SetText(*editor, "abc\rdef");
  platform.Host.SetFocused(true);
  editor->SetSelection(5, 5);
  PaintAll();
  EXPECT_TRUE(platform.Host.CaretVisible());
  // Position 5 is the second character of the second row, as "abc" and its CR take 0 to 3. That is
  // one cell in and one row down.
  EXPECT_EQ(platform.Host.CaretPos(), (TPoint{kTextStart + kCell, kRow}));
  EXPECT_EQ(platform.Host.CaretSize(), (TSize{2, kRow}));
  editor->SetInsMode(false);
  PaintAll();
  EXPECT_EQ(platform.Host.CaretSize(), (TSize{kCell, kRow}));
  // While a drag is over the control the caret shows at the drop position.
  editor->SetDragCaret(true, 1);
  // Position 1 is on the first row, and no paint comes between: setting the drag caret moves it at
  // once.
  EXPECT_EQ(platform.Host.CaretPos(), (TPoint{kTextStart + kCell, 0}));
  editor->SetDragCaret(false, 0);
  platform.Host.SetFocused(false);
  platform.Host.ClearCalls();
  PaintAll();
  EXPECT_EQ(platform.Host.CallsText().find("caret create"), std::string::npos);
}

TEST_F(PaintTest, PaintReturnsAtOnceWhileUpdatesAreLockedOrRedrawIsOff) {
  SetText(*editor, "abc");
  // Each of the three blocks on painting is lifted before the next is set, so every empty result
  // has a single cause. The last check shows that painting works again afterwards.
  editor->Int_Perform(KM_UPDATELOCK, kmSet | kmQuiet, 1);
  EXPECT_TRUE(PaintAll().empty());
  editor->Int_Perform(KM_UPDATELOCK, kmSet | kmQuiet, 0);
  platform.Host.Send(WM_SETREDRAW, 0);
  EXPECT_TRUE(PaintAll().empty());
  platform.Host.Send(WM_SETREDRAW, 1);
  editor->SetVisible(false);
  EXPECT_TRUE(PaintAll().empty());
  editor->SetVisible(true);
  EXPECT_FALSE(PaintAll().empty());
}

TEST_F(PaintTest, EraseBackgroundMarksTheLinesAndErasesNothing) {
  SetText(*editor, "a\rb");
  PaintAll();
  // Returning 1 tells Windows that the background is dealt with. The lines are marked instead, and
  // the next paint covers them together with their background.
  EXPECT_EQ(platform.Host.Send(WM_ERASEBKGND), 1);
  EXPECT_NE(LineNo(*editor, 1)->Flags & lfReparse, 0);
  EXPECT_EQ(Only(PaintNow(), "text ").size(), 2u);
}

TEST_F(PaintTest, SetLHExtraChangesTheRowHeightUntilTheFontChanges) {
  SetText(*editor, "a\rb");
  PaintAll();
  EXPECT_EQ(editor->GetLineHeight(), kRow);
  editor->SetLHExtra(5);
  // The row height is the 17 pixels of the font plus the extra; the usual 18 has an extra of 1.
  EXPECT_EQ(editor->GetLineHeight(), 17 + 5);
  // Integer division leaves only whole rows: 72 / 22 is 3, and the 6 pixels left over are not
  // counted.
  EXPECT_EQ(editor->VisibleRows(), 72 / 22);
  EXPECT_TRUE(Has(PaintAll(), "text 36,22 \"b\""));
  TFontDesc f = editor->GetFont();
  f.Size = 12;
  // The new font brings its own extra, so the 5 set by hand is not kept.
  editor->SetFont(f);
  PaintAll();
  EXPECT_EQ(editor->GetLHExtra(), 2);  // external leading (16 / 16) + 1
}

TEST_F(PaintTest, UserGlyphsCanBeReplaced) {
  TImageList mine("mine", kGlyphWidth, kGlyphHeight, 2, RGB(1, 2, 3));
  editor->SetUserGlyphs(mine);
  EXPECT_EQ(editor->GetUserGlyphs().Name(), "mine");
  SetText(*editor, "x");
  editor->AddLineGlyph(2, 1);
  // The list has two images, and glyph 2 draws the one at index 1, its last.
  EXPECT_TRUE(Has(PaintAll(), "image \"mine\" 1 to 17,1 transparent"));
  EXPECT_EQ(editor->GutterGlyphs().Count(), kGutterGlyphCount);
}

TEST(GutterGlyphs, AreDrawnOnTheButtonFaceTheirTransparentColour) {
  const auto glyphs = MakeGutterGlyphs();
  const auto wrap = MakeWrapGlyph();
  // An assertion rather than an expectation, because the digit comparison below reads images 0 to
  // 9 and needs them to exist.
  ASSERT_EQ(glyphs->Count(), 14);
  for (int i = 0; i < glyphs->Count(); ++i) {
    EXPECT_EQ(glyphs->TransparentColor(i), ColorToRGB(clBtnFace)) << i;
    int inked = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < kGlyphWidth; ++x) inked += glyphs->Pixel(i, x, y) != ColorToRGB(clBtnFace);
    EXPECT_GT(inked, 20) << i;
  }
  // The digits differ from one another.
  for (int a = 0; a < 10; ++a)
    for (int b = a + 1; b < 10; ++b) {
      // One differing pixel is enough for a pair, and both loops stop as soon as it is found.
      bool differ = false;
      for (int y = 0; y < kGlyphHeight && !differ; ++y)
        for (int x = 0; x < kGlyphWidth && !differ; ++x) differ = glyphs->Pixel(a, x, y) != glyphs->Pixel(b, x, y);
      EXPECT_TRUE(differ) << a << " " << b;
    }
  EXPECT_EQ(wrap->TransparentColor(0), ColorToRGB(clBtnFace));
}

}  // namespace
}  // namespace kiv::test
