// Printing: the pages the recording printer and page renders receive (headers and footers,
// printed line numbers, print wrapping, page breaks, line ranges, printing into an open job), the
// fonts and flags around a print call, and the restore step when something fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "render/paint_support.hpp"
#include "render/render_data.hpp"

namespace kiv::test {
namespace {

// The headless Courier New 10 at the printer's 300 dpi: cells of 25 pixels, rows of 56.
constexpr int kCell = 25;
constexpr int kRow = 56;
// Line numbers take ten cells.
constexpr int kNumbers = 10 * kCell;
constexpr TRect kLetter{0, 0, 2550, 3300};

std::string Lines(int count, const char* format = "line %d") {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, i);
    s += buf;
    s += '\r';
  }
  return s;
}

// The quoted text of a recorded "text" line ("" when it is none).
std::string TextOf(const std::string& line) {
  if (line.rfind("text ", 0) != 0) return {};
  const std::size_t open = line.find('"');
  const std::size_t close = line.find('"', open + 1);
  return line.substr(open + 1, close - open - 1);
}

// The y of a recorded "text x,y ..." line.
int YOf(const std::string& line) {
  const std::size_t comma = line.find(',');
  return std::stoi(line.substr(comma + 1));
}
int XOf(const std::string& line) { return std::stoi(line.substr(line.find(' ') + 1)); }

// The rows' text: what was output opaque (headers and numbers are not).
std::vector<std::string> RowTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("text ", 0) == 0 && l.find(" on #") != std::string::npos) out.push_back(TextOf(l));
  return out;
}

// The printed line numbers, as numbers.
std::vector<int> Numbers(const std::vector<std::string>& lines) {
  std::vector<int> out;
  for (const auto& l : lines) {
    const std::string t = TextOf(l);
    if (t.size() == 7 && t.back() == ':' && l.find(" on #") == std::string::npos) out.push_back(std::stoi(t));
  }
  return out;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

class PrintTest : public PaintFixture {
 protected:
  PrintTest() : PaintFixture(TSize{400, 300}) { editor->PrintDateText = [] { return std::string("12/22/26 - 10:30"); }; }

  // Only the options given among the five printing ones.
  void PrintOptions(bool wrap, bool lineNos, bool title, bool date, bool pageNos) {
    SetOption(kivoPrintWrap, wrap);
    SetOption(kivoPrintLineNos, lineNos);
    SetOption(kivoPrintFilename, title);
    SetOption(kivoPrintDate, date);
    SetOption(kivoPrintPageNos, pageNos);
  }
  std::vector<std::string> Page(int n) { return platform.Printer.PageLines(n); }
  std::vector<std::string> Render(const TRect& rect, int page, bool& more) {
    TRecordingCanvas canvas(300);
    more = editor->RenderPage(canvas, rect, page);
    return canvas.Lines();
  }
  int Pages() {
    int pages = 0;
    for (const auto& l : platform.Printer.Recording().Lines())
      if (l.rfind("begin ", 0) == 0 || l.rfind("page ", 0) == 0) ++pages;
    return pages;
  }
};

TEST_F(PrintTest, ThePrintRectangleIsThePrintersPageOrALetterPageWithoutOne) {
  EXPECT_EQ(editor->GetPrintRect(), kLetter);
  THeadlessPlatform small;
  TRecordingPrinter printer(1000, 1400, 150);
  TPlatformServices services = small.Services();
  services.Printer = &printer;
  EXPECT_EQ(TKiv(services).GetPrintRect(), (TRect{0, 0, 1000, 1400}));
  printer.SetAvailable(false);
  EXPECT_EQ(TKiv(services).GetPrintRect(), kLetter);
  services.Printer = nullptr;
  TKiv none(services);
  EXPECT_EQ(none.GetPrintRect(), kLetter);
  none.SetPrintRect(TRect{10, 20, 30, 40});
  EXPECT_EQ(none.GetPrintRect(), (TRect{10, 20, 30, 40}));
  EXPECT_THROW(
      {
        try {
          none.Print();
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "There is no default printer currently selected");
          throw;
        }
      },
      Exception);
}

TEST_F(PrintTest, PageRendersOfAHundredLinesOnPagesOfFiftyRows) {
  SetText(*editor, Lines(100));
  editor->DocumentTitle = "doc";
  // Header (three rows) and footer (four) leave fifty rows of a page 57 rows high.
  const TRect rect{0, 0, 2550, 57 * kRow};
  bool more = false;
  auto page = Render(rect, 1, more);
  EXPECT_TRUE(more);
  EXPECT_EQ(Numbers(page), Range(1, 50));
  EXPECT_EQ(RowTexts(page).front(), "line 1");
  EXPECT_EQ(RowTexts(page).back(), "line 50");
  EXPECT_EQ(page.front(), "fill 0,0 2550x3192 #ffffff");
  EXPECT_TRUE(PaintFixture::Has(page, "\"- 1 -\""));

  page = Render(rect, 2, more);
  EXPECT_FALSE(more);
  EXPECT_EQ(Numbers(page), Range(51, 100));
  EXPECT_EQ(RowTexts(page).front(), "line 51");
  EXPECT_EQ(RowTexts(page).back(), "line 100");
  EXPECT_TRUE(PaintFixture::Has(page, "\"- 2 -\""));

  page = Render(rect, 3, more);
  EXPECT_FALSE(more);
  EXPECT_EQ(page, std::vector<std::string>{"fill 0,0 2550x3192 #ffffff"});
  // Back on the screen afterwards.
  EXPECT_EQ(editor->CellWidth(), 8);
  EXPECT_FALSE(editor->Printing());
}

TEST_F(PrintTest, ALongLineIsCutAtTheRowWidthOrAtItsLastBlankBefore) {
  // Line numbers on: the row width is (2550 - 250) / 25 - 1 = 91 characters.
  SetText(*editor, std::string(200, 'x') + "\r");
  editor->Print();
  auto rows = RowTexts(Page(1));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::string(91, 'x'));
  EXPECT_EQ(rows[1], std::string(91, 'x'));
  EXPECT_EQ(rows[2], std::string(18, 'x'));
  EXPECT_EQ(Numbers(Page(1)), std::vector<int>{1});

  std::string words;
  for (int i = 0; i < 20; ++i) words += "aaaaaaaaa ";
  SetText(*editor, words + "\r");
  editor->Print();
  rows = RowTexts(Page(1));
  ASSERT_EQ(rows.size(), 3u);
  // Nine words and their blanks fit; the blank that ends a row is not drawn (the last row's is:
  // its line end follows it).
  EXPECT_EQ(rows[0], words.substr(0, 89));
  EXPECT_EQ(rows[1], words.substr(90, 89));
  EXPECT_EQ(rows[2], words.substr(180, 20));

  // Without print wrapping the line is one row, cut at the right edge.
  SetOption(kivoPrintWrap, false);
  editor->Print();
  EXPECT_EQ(RowTexts(Page(1)).size(), 1u);
}

TEST_F(PrintTest, AnEmptyLinePrintsAsOneEmptyRowWithItsNumber) {
  PrintOptions(true, true, false, false, false);
  SetText(*editor, "a\r\rb\r");
  editor->Print();
  const auto page = Page(1);
  EXPECT_EQ(Numbers(page), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(RowTexts(page), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(PaintFixture::Has(page, "text 0,56 \"     2:\" Courier New 10 #000000 clip 0,56 250x56"));
  EXPECT_TRUE(PaintFixture::Has(page, "fill 250,56 2300x56 #ffffff"));
}

TEST_F(PrintTest, WithOnlyPageNumbersTheTextStartsAtTheTopAndStopsFourRowsAboveTheBottom) {
  PrintOptions(false, true, false, false, true);
  SetText(*editor, Lines(100));
  const TRect rect{0, 100, 2550, 3300};
  editor->SetPrintRect(rect);
  editor->Print();
  const auto page = Page(1);
  const auto numbers = Only(page, "text 0,");
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(YOf(numbers.front()), 100);
  // Every row ends above the bottom limit B - 4h; the page holds as many as fit there.
  const int limit = 3300 - 4 * kRow;
  for (const auto& l : numbers) EXPECT_LE(YOf(l) + kRow, limit) << l;
  const int fit = (limit - 100) / kRow;
  EXPECT_EQ(Numbers(page), Range(1, fit));
  EXPECT_EQ(Numbers(Page(2)).front(), fit + 1);
  EXPECT_TRUE(PaintFixture::Has(page, "line 0,3132 2550,3132 #000000"));
  EXPECT_TRUE(PaintFixture::Has(page, "text 1212,3160 \"- 1 -\" Courier New 10 #000000 clip 0,3160 2550x56"));
  EXPECT_FALSE(PaintFixture::Has(page, "line 0,212"));  // no header rule
}

TEST_F(PrintTest, ARowThatWouldPassThePagesBottomGoesOnTheNextPage) {
  // Mended: a row was placed whenever its top was above the bottom, so on paper its lower part
  // was lost. 100 rows of 56 in 3300 - 0: 58 whole rows (58 * 56 = 3248), the 59th would end at 3304.
  PrintOptions(false, false, false, false, false);
  SetText(*editor, Lines(100));
  editor->Print();
  EXPECT_EQ(RowTexts(Page(1)).size(), 58u);
  EXPECT_EQ(RowTexts(Page(2)).front(), "line 59");
  EXPECT_EQ(Pages(), 2);
}

TEST_F(PrintTest, PrintingInlineFromANegativeYStartsANewPageWithItsHeader) {
  PrintOptions(false, true, true, false, false);
  editor->DocumentTitle = "doc";
  SetText(*editor, Lines(3));
  TRecordingPrinter& printer = platform.Printer;
  printer.SetTitle("application");
  printer.BeginDoc();
  std::int32_t y = -1;
  editor->PrintInline(y);
  EXPECT_EQ(printer.PageNumber(), 2);
  const auto page = printer.PageLines(2);
  EXPECT_TRUE(PaintFixture::Has(page, "text 0,0 \"doc\""));
  EXPECT_EQ(Numbers(page), Range(1, 3));
  EXPECT_EQ(y, 3 * kRow + 3 * kRow);  // header, three rows
  // From y = 200 nothing is printed above the rows, and y comes back below the last one.
  y = 200;
  editor->PrintInline(y);
  const auto again = printer.PageLines(2);
  const auto second = std::vector<std::string>(again.begin() + static_cast<long>(page.size()), again.end());
  EXPECT_FALSE(PaintFixture::Has(second, "\"doc\""));
  EXPECT_EQ(YOf(Only(second, "text 0,").front()), 200);
  EXPECT_EQ(y, 200 + 3 * kRow);
  EXPECT_TRUE(printer.Printing());  // the application's job goes on
  printer.EndDoc();
  EXPECT_EQ(printer.Title(), "application");
}

TEST_F(PrintTest, PrintingInlineNeedsAnOpenJob) {
  SetText(*editor, "a\r");
  std::int32_t y = 0;
  EXPECT_THROW(editor->PrintInline(y), Exception);
  EXPECT_FALSE(editor->Printing());
  // The selection's variant does nothing for an empty selection.
  platform.Printer.BeginDoc();
  editor->SetSelection(1, 1);
  y = 17;
  editor->PrintSelectionInLine(y);
  EXPECT_EQ(y, 17);
  EXPECT_TRUE(platform.Printer.PageLines(1).empty());
}

TEST_F(PrintTest, AHeaderHandlerThatShrinksTheRectangleMovesTheTextAreaOnEveryPage) {
  PrintOptions(false, true, true, true, true);
  SetText(*editor, Lines(100));
  std::vector<TRect> given;
  TCanvas* canvasGiven = nullptr;
  editor->OnPrintHeaderFooter = [&](TCustomKiv&, TCanvas& canvas, TRect& rect, bool&) {
    given.push_back(rect);
    canvasGiven = &canvas;
    rect = TRect{rect.Left + 100, rect.Top + 100, rect.Right - 100, rect.Bottom - 100};
  };
  editor->Print();
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given[0], kLetter);
  EXPECT_EQ(given[1], kLetter);
  EXPECT_EQ(canvasGiven, &platform.Printer.Canvas());
  // Rows of the area 100..3200: (3200 - 100) / 56 = 55 on a page.
  for (int p = 1; p <= 2; ++p) {
    const auto page = Page(p);
    EXPECT_FALSE(PaintFixture::Has(page, "12/22/26")) << "the handler replaces the built-in header";
    const auto rows = Only(page, "text 350,");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(YOf(rows.front()), 100);
    for (const auto& l : rows) EXPECT_LE(YOf(l) + kRow, 3200) << l;
    // The numbers stand in the moved area, the fills end at its right.
    EXPECT_EQ(XOf(Only(page, "text 100,").front()), 100);
    for (const auto& l : Only(page, "fill ")) {
      const std::string size = l.substr(l.find(' ', 5) + 1);
      EXPECT_EQ(XOf(l) + std::stoi(size), 2450) << l;
    }
  }
  EXPECT_EQ(Numbers(Page(1)), Range(1, 55));
  EXPECT_EQ(Numbers(Page(2)), Range(56, 100));
}

TEST_F(PrintTest, AHeaderHandlerOfAPageNotDrawnDrawsNowhere) {
  PrintOptions(false, true, false, false, false);
  SetText(*editor, Lines(150));
  int calls = 0;
  editor->OnPrintHeaderFooter = [&](TCustomKiv&, TCanvas& canvas, TRect& rect, bool& transparent) {
    ++calls;
    canvas.FillRect(TRect{0, 0, 10, 10}, clRed);
    rect.Top += 2 * kRow;
    transparent = true;
  };
  bool more = false;
  const auto page = Render(kLetter, 2, more);
  EXPECT_TRUE(more);
  EXPECT_EQ(calls, 2);  // page 1 laid out, page 2 drawn; output stops where page 3 would begin
  EXPECT_EQ(Only(page, "fill 0,0 10x10").size(), 1u);  // page 2's own
  // Transparent text: rows without their cells' background, no fills.
  EXPECT_TRUE(RowTexts(page).empty());
  EXPECT_FALSE(Only(page, "text 250,").empty());
  EXPECT_EQ(Only(page, "fill ").size(), 2u);  // the white page and the handler's square
  // (3300 - 112) / 56 = 56 rows a page: page 2 starts with line 57.
  EXPECT_EQ(Numbers(page).front(), 57);
}

TEST_F(PrintTest, TheBuiltInHeaderAndFooterShowTitleDateAndPageNumber) {
  PrintOptions(false, false, true, true, true);
  editor->DocumentTitle = "report.c";
  SetText(*editor, Lines(60));
  editor->Print();
  const std::vector<std::string> header = {
      "text 0,0 \"report.c\" Courier New 10 #000000 clip 0,0 2550x56",
      "text 2150,0 \"12/22/26 - 10:30\" Courier New 10 #000000 clip 0,0 2550x56",
      "line 0,112 2550,112 #000000",
      "text 1212,3160 \"- 1 -\" Courier New 10 #000000 clip 0,3160 2550x56",
      "line 0,3132 2550,3132 #000000",
  };
  const auto page = Page(1);
  ASSERT_GE(page.size(), header.size());
  EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + 5), header);
  EXPECT_EQ(YOf(Only(page, "text 0,").back()), 3 * kRow + 50 * kRow);  // 51 rows from 168 to 3076
  EXPECT_TRUE(PaintFixture::Has(Page(2), "text 1212,3160 \"- 2 -\""));
  EXPECT_EQ(platform.Printer.Title(), "report.c");
  EXPECT_EQ(platform.Printer.Recording().Lines().front(), "begin \"report.c\"");
}

TEST_F(PrintTest, LineNumbersCountTextLinesAndSkipContinuationRows) {
  PrintOptions(false, true, false, false, false);
  editor->SetWrapColumn(20);
  editor->SetWordWrap(true);
  SetText(*editor, "one\r" + std::string(50, 'w') + "\rthree\r");
  editor->UpdateFormat(nullptr, nullptr);
  ASSERT_GT(editor->TextStore().NumLines, 3);
  editor->Print();
  const auto page = Page(1);
  EXPECT_EQ(Numbers(page), (std::vector<int>{1, 2, 3}));
  const auto numbers = Only(page, "text 0,");
  EXPECT_EQ(YOf(numbers[2]) - YOf(numbers[1]), (editor->TextStore().NumLines - 2) * kRow);
  // A line range numbers from its first line.
  editor->PrintLines(3, 3);
  EXPECT_EQ(Numbers(Page(1)), std::vector<int>{3});
  EXPECT_EQ(RowTexts(Page(1)), std::vector<std::string>{"three"});
}

TEST_F(PrintTest, LinesWithTabsBreakATabWidthBeforeTheRowWidth) {
  PrintOptions(true, true, false, false, false);
  // 30 times "ab" and a TAB: four columns each. The walk stops at column 88 (87 = 91 - 4 is
  // passed by the 22nd TAB), after which the row ends (the TAB is its last blank).
  std::string text;
  for (int i = 0; i < 30; ++i) text += "ab\t";
  SetText(*editor, text + "\r");
  editor->Print();
  const auto rows = RowTexts(Page(1));
  ASSERT_EQ(rows.size(), 2u);
  // A printed row expands its TABs from its own start; the trailing blank is not drawn.
  std::string first;
  for (int i = 0; i < 22; ++i) first += "ab  ";
  EXPECT_EQ(rows[0], first.substr(0, first.size() - 1));
  std::string second;
  for (int i = 0; i < 8; ++i) second += "ab  ";
  EXPECT_EQ(rows[1], second);  // the line end follows its last blank
}

TEST_F(PrintTest, TheSelectionPrintsTheTextLinesThatHoldSelectedText) {
  PrintOptions(false, true, false, false, false);
  SetText(*editor, Lines(6));  // "line 1\r" .. seven characters each
  // From inside line 2 to the start of line 5: lines 2 to 4.
  editor->SetSelection(9, 28);
  editor->PrintSelection();
  EXPECT_EQ(Numbers(Page(1)), Range(2, 4));
  EXPECT_EQ(RowTexts(Page(1)), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
  // One character past the start of line 5 takes line 5 too; the selection's ends in either order.
  editor->SetSelection(29, 9);
  editor->PrintSelection();
  EXPECT_EQ(Numbers(Page(1)), Range(2, 5));
  // An empty selection prints the caret's line.
  editor->SetSelection(15, 15);
  editor->PrintSelection();
  EXPECT_EQ(Numbers(Page(1)), std::vector<int>{3});
  EXPECT_EQ(editor->Selection().Start, 15);  // the selection stays
}

TEST_F(PrintTest, ThePrintSelectionCommandPrintsTheSelectionsLines) {
  PrintOptions(false, true, false, false, false);
  SetText(*editor, Lines(6));
  editor->SetSelection(9, 28);
  editor->ExecuteCommand(caPRINTSEL, 0, false);
  EXPECT_EQ(platform.Printer.JobsPrinted(), 1);
  EXPECT_EQ(Numbers(Page(1)), Range(2, 4));
}

TEST_F(PrintTest, ASelectionWithLongLinesPrintsAllOfItsLines) {
  // Mended: the range counted printed rows, so that a line cut into several rows ended the print
  // early. Lines 1 and 2 are selected; line 2 takes three rows.
  PrintOptions(true, true, false, false, false);
  SetText(*editor, "short\r" + std::string(200, 'x') + "\rafter\r");
  editor->SetSelection(0, 10);
  editor->PrintSelection();
  const auto rows = RowTexts(Page(1));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "short");
  EXPECT_EQ(rows[3], std::string(18, 'x'));
  EXPECT_EQ(Numbers(Page(1)), (std::vector<int>{1, 2}));
}

TEST_F(PrintTest, UnderWordWrapASelectionPrintsItsTextLinesWhole) {
  PrintOptions(false, true, false, false, false);
  editor->SetWrapColumn(20);
  editor->SetWordWrap(true);
  SetText(*editor, "first\r" + std::string(60, 'w') + "\rlast\r");
  editor->UpdateFormat(nullptr, nullptr);
  // A selection inside the second stored piece of text line 2.
  editor->SetSelection(6 + 25, 6 + 30);
  editor->PrintSelection();
  std::string joined;
  for (const auto& r : RowTexts(Page(1))) joined += r;
  EXPECT_EQ(joined, std::string(60, 'w'));
  EXPECT_EQ(Numbers(Page(1)), std::vector<int>{2});
}

TEST_F(PrintTest, ANarrowPageWithLineNumbersStillEnds) {
  // Mended: with the numbers wider than the page the row width is below 0 and rows took no
  // characters, so wrapping never ended; a row now takes at least one.
  PrintOptions(true, true, false, false, false);
  SetText(*editor, "abc\rd\tef\r");
  std::vector<CharIndex> rows;
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData* data) -> std::int32_t {
    if (sender.Printing()) rows.push_back(data->RowCharIndex);  // not the screen's repaint after
    return 0;
  };
  bool more = true;
  const auto page = Render(TRect{0, 0, 200, 3300}, 1, more);
  EXPECT_FALSE(more);
  // a, b, c; d, TAB, e, f (the text starts right of the page: nothing of it shows).
  EXPECT_EQ(rows, (std::vector<CharIndex>{0, 1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(Numbers(page), (std::vector<int>{1, 2}));
  // Without numbers, rows four characters wide: as wide as a tab stop, so on the line with a TAB
  // each row takes one character.
  editor->OnDrawLine = nullptr;
  SetOption(kivoPrintLineNos, false);
  const auto tabs = Render(TRect{0, 0, 125, 3300}, 1, more);
  EXPECT_EQ(RowTexts(tabs), (std::vector<std::string>{"abc", "d", "   ", "e", "f"}));
}

TEST_F(PrintTest, AFailedJobStartKeepsItsErrorAndEndsNoJob) {
  // Mended: the restore step ended the job even when it never began, and the printer's "not
  // printing" error hid the one that stopped the print.
  SetText(*editor, "text\r");
  platform.Printer.SetAvailable(false);
  std::string message;
  try {
    editor->Print();
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, "There is no default printer currently selected");
  EXPECT_EQ(platform.Printer.JobsPrinted(), 0);
  EXPECT_FALSE(editor->Printing());
  EXPECT_FALSE(editor->CurrentSettings().Printing);
  EXPECT_EQ(editor->CellWidth(), 8);
  // The printer back: printing works again.
  platform.Printer.SetAvailable(true);
  editor->Print();
  EXPECT_EQ(platform.Printer.JobsPrinted(), 1);
}

TEST_F(PrintTest, AnErrorWhilePagesAreDrawnEndsTheJobAndPassesOn) {
  SetText(*editor, Lines(3));
  editor->OnDrawLine = [](TCustomKiv&, TLineDrawData*) -> std::int32_t { throw EKiv("handler failed"); };
  std::string message;
  try {
    editor->Print();
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, "handler failed");
  EXPECT_FALSE(platform.Printer.Printing());
  EXPECT_EQ(platform.Printer.Recording().Lines().back(), "end");
  EXPECT_FALSE(editor->Printing());
  EXPECT_EQ(editor->CellWidth(), 8);
  editor->OnDrawLine = nullptr;
  bool more = false;
  editor->OnDrawLine = [](TCustomKiv&, TLineDrawData*) -> std::int32_t { throw EKiv("in a render"); };
  EXPECT_THROW(Render(kLetter, 1, more), EKiv);
  EXPECT_FALSE(editor->Printing());
  EXPECT_EQ(editor->CellWidth(), 8);
}

TEST_F(PrintTest, APrintCallIsNotReentrant) {
  SetText(*editor, Lines(2));
  std::string inner;
  editor->OnPrintHeaderFooter = [&](TCustomKiv& sender, TCanvas&, TRect&, bool&) {
    try {
      sender.Print();
    } catch (const Exception& e) {
      inner = e.Message();
    }
  };
  editor->Print();
  EXPECT_EQ(inner, "Printing in progress");
  EXPECT_EQ(platform.Printer.JobsPrinted(), 1);
  EXPECT_EQ(RowTexts(Page(1)).size(), 2u);
}

TEST_F(PrintTest, WhileAPageRendersMetricsAndFontsAreThePagesAndTheScreensAfter) {
  SetText(*editor, "a\r");
  std::int32_t cellDuring = 0;
  std::int32_t fontResolution = 0;
  bool printingDuring = false;
  bool paintedDuring = true;
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData*) -> std::int32_t {
    if (!sender.Printing()) return 0;  // the screen's repaint after the render
    cellDuring = sender.CellWidth();
    fontResolution = sender.CurrentSettings().GetFormatEntry(0).FontHandle->Desc().PixelsPerInch;
    printingDuring = sender.Printing();
    const std::size_t before = platform.Host.Canvas().Lines().size();
    platform.Host.PaintNow();
    paintedDuring = platform.Host.Canvas().Lines().size() != before;
    return 0;
  };
  bool more = false;
  Render(kLetter, 1, more);
  EXPECT_EQ(cellDuring, kCell);
  EXPECT_EQ(fontResolution, 300);
  EXPECT_TRUE(printingDuring);
  EXPECT_FALSE(paintedDuring) << "the screen is not painted while a page renders";
  EXPECT_EQ(editor->CellWidth(), 8);
  EXPECT_EQ(editor->CurrentSettings().GetFormatEntry(0).FontHandle->Desc().PixelsPerInch, 96);
  EXPECT_EQ(editor->CurrentSettings().OutputPixelsPerInch, 0);
  // A page render at screen resolution lays out in the screen's cells.
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData*) -> std::int32_t {
    if (sender.Printing()) cellDuring = sender.CellWidth();
    return 0;
  };
  TRecordingCanvas screenCanvas(96);
  editor->RenderPage(screenCanvas, TRect{0, 0, 816, 1056}, 1);
  EXPECT_EQ(cellDuring, 8);
}

TEST_F(PrintTest, ReWrappingWhileAPageRendersMeasuresForThePage) {
  // Word wrap at the window's width: the wrap width is the visible columns less four, which a
  // page render takes from the page and its fonts ((2550 - 36) / 25 = 100 columns).
  editor->SetWordWrap(true);
  SetText(*editor, std::string(300, 'x') + "\r");
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(editor->TextStore().Buffer->Length, (400 - 36) / 8 - 4);
  std::int32_t pieceDuring = 0;
  TCanvas* measuring = nullptr;
  editor->OnPrintHeaderFooter = [&](TCustomKiv& sender, TCanvas& canvas, TRect&, bool&) {
    sender.UpdateFormat(nullptr, nullptr);
    pieceDuring = sender.TextStore().Buffer->Length;
    measuring = sender.WrapMeasureCanvas();
    EXPECT_EQ(measuring, &canvas);
  };
  bool more = false;
  Render(kLetter, 1, more);
  EXPECT_EQ(pieceDuring, (2550 - 36) / kCell - 4);
  EXPECT_NE(measuring, nullptr);
  EXPECT_EQ(editor->WrapMeasureCanvas(), nullptr);
  editor->OnPrintHeaderFooter = nullptr;
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(editor->TextStore().Buffer->Length, (400 - 36) / 8 - 4);
}

TEST_F(PrintTest, AHandlerThatChangesTheTextGoesOnFromWhatIsNotYetPrinted) {
  // The layout held the stored line across the handlers' calls; one that edited or re-wrapped
  // the text freed it under the layout (found under AddressSanitizer).
  PrintOptions(true, true, false, false, false);
  SetText(*editor, Lines(5));  // seven characters a line
  int rows = 0;
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData*) -> std::int32_t {
    if (!sender.Printing() || ++rows != 2) return 0;
    sender.SetSelection(14, 21);  // line 3, not yet printed
    sender.DoReplaceSel(nullptr);
    return 0;
  };
  editor->Print();
  EXPECT_EQ(RowTexts(Page(1)), (std::vector<std::string>{"line 1", "line 2", "line 4", "line 5"}));
  EXPECT_EQ(Numbers(Page(1)), Range(1, 4));

  // Re-wrapping on every page's top and after every row.
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData*) -> std::int32_t {
    if (sender.Printing()) sender.UpdateFormat(nullptr, nullptr);
    return 0;
  };
  editor->OnPrintHeaderFooter = [&](TCustomKiv& sender, TCanvas&, TRect&, bool&) {
    sender.UpdateFormat(nullptr, nullptr);
  };
  editor->SetWordWrap(true);
  SetText(*editor, Lines(100) + std::string(300, 'x') + "\r");
  editor->Print();
  EXPECT_EQ(Numbers(Page(2)).back(), 101);
  bool more = true;
  Render(kLetter, 2, more);
  EXPECT_FALSE(more);
}

TEST_F(PrintTest, APrintJobUsesPrinterFontsAndReturnsToTheScreen) {
  SetText(*editor, "a\r");
  bool settingsPrinting = false;
  std::int32_t cellDuring = 0;
  editor->OnDrawLine = [&](TCustomKiv& sender, TLineDrawData* data) -> std::int32_t {
    if (!sender.Printing()) return 0;
    settingsPrinting = sender.CurrentSettings().Printing;
    cellDuring = sender.CellWidth();
    EXPECT_EQ(data->DrawDC, &platform.Printer.Canvas());
    EXPECT_EQ(data->FirstColumn, 0);
    return 0;
  };
  int changes = 0;
  editor->OnChange = [&](TCustomKiv& sender) {
    if (sender.ChangeReasons().Contains(kivrcUPDATE)) ++changes;
  };
  platform.Host.Canvas().Clear();
  editor->Print();
  EXPECT_TRUE(settingsPrinting);
  EXPECT_EQ(cellDuring, kCell);
  EXPECT_FALSE(editor->CurrentSettings().Printing);
  EXPECT_EQ(editor->CellWidth(), 8);
  EXPECT_EQ(changes, 1);
  // The screen is drawn again whole, in screen cells.
  EXPECT_TRUE(PaintFixture::Has(platform.Host.Canvas().Lines(), "text 36,0 \"a\" Courier New 10 #000000 on #ffffff clip 36,0 8x18"));
  // The printer's canvas keeps no font printing made (they are freed with the printing fonts).
  EXPECT_EQ(platform.Printer.Canvas().Font(), nullptr);
}

TEST_F(PrintTest, RangeMarksArePrintedOnlyWithPrintMarks) {
  PrintOptions(false, true, false, false, false);
  SetText(*editor, "line one\rline two\r");
  editor->AddMark(14, 3, 0);  // "two"
  editor->Print();
  EXPECT_TRUE(Only(Page(1), "line ").empty());
  editor->PrintMarks = true;
  editor->Print();
  const auto zigzag = Only(Page(1), "line ");
  ASSERT_FALSE(zigzag.empty());
  // From the printed x of column 5 of row 2 (past the screen's width), along the row's bottom.
  EXPECT_EQ(zigzag.front(), "line 375,111 378,109 #ff0000");
  EXPECT_EQ(zigzag.back().find("line 444,"), 0u);
}

TEST_F(PrintTest, WithHighlightingOffEverythingIsBlackOnWhiteInThePlainFont) {
  TFormatEntry f = editor->GetFormatEntry(1);
  f.Style = fbBold;
  f.Foreground = clBlue;
  f.InUse = 1;
  editor->SetFormatEntry(1, f);
  editor->SetMapEntry(1, 1);
  editor->CurrentSettings().RefreshResources();
  SetText(*editor, "if x\r");
  Byte* styles = AllocLineStyles(editor->TextStore().Buffer);
  styles[0] = styles[1] = 1;
  styles[2] = styles[3] = styles[4] = 0;
  editor->Print();
  EXPECT_TRUE(PaintFixture::Has(Page(1), "\"if\" Courier New 10 bold #0000ff on #ffffff"));
  SetOption(kivoSyntaxHighlight, false);
  styles = AllocLineStyles(editor->TextStore().Buffer);
  styles[0] = styles[1] = 1;
  editor->Print();
  EXPECT_FALSE(PaintFixture::Has(Page(1), "bold"));
  EXPECT_TRUE(PaintFixture::Has(Page(1), "\"if\" Courier New 10 #000000 on #ffffff"));
}

TEST_F(PrintTest, ADisabledOrReadOnlyControlPrintsTheTextsOwnColours) {
  // The screen's state colours (silver on a disabled control, silver text when read-only) are
  // not the document's: printed, they made a page grey.
  PrintOptions(false, false, false, false, false);
  SetText(*editor, "text\r");
  editor->SetEnabled(false);
  editor->SetReadOnly(true);
  editor->SetReadOnlyClrChange(true);
  editor->Print();
  EXPECT_TRUE(PaintFixture::Has(Page(1), "text 0,0 \"text\" Courier New 10 #000000 on #ffffff"));
  EXPECT_FALSE(PaintFixture::Has(Page(1), "#c0c0c0"));
  // The screen still shows them.
  EXPECT_TRUE(PaintFixture::Has(PaintAll(), "#c0c0c0"));
}

TEST_F(PrintTest, ShowAllCharactersPrintsOnlyTheLineEndMark) {
  PrintOptions(false, false, false, false, false);
  SetOption(kivoShowAllChars, true);
  SetText(*editor, "a b\tc\r");
  editor->Print();
  const auto page = Page(1);
  EXPECT_EQ(Only(page, "copy ").size(), 1u);  // the pilcrow
  EXPECT_FALSE(PaintFixture::Has(page, "\".\""));  // no raised dots for blanks
}

TEST_F(PrintTest, ARenderIntoARectangleAwayFromTheCornerFillsThatRectangle) {
  // Mended: the page's white went to (0, 0, width, height) of the canvas, so a rectangle with an
  // offset got white where it was not and kept what lay under its right and bottom parts.
  PrintOptions(false, true, false, false, false);
  SetText(*editor, "a\r");
  bool more = false;
  const auto page = Render(TRect{100, 50, 1100, 850}, 1, more);
  EXPECT_EQ(page.front(), "fill 100,50 1000x800 #ffffff");
  EXPECT_EQ(Only(page, "text 100,50 ").size(), 1u);  // the number at the rectangle's corner
  EXPECT_EQ(Only(page, "text 350,50 ").size(), 1u);
}

TEST_F(PrintTest, AnEmptyTextPrintsItsHeaderAndRendersNoFurtherPage) {
  PrintOptions(false, true, true, false, false);
  editor->DocumentTitle = "empty";
  editor->Print();
  EXPECT_TRUE(PaintFixture::Has(Page(1), "\"empty\""));
  EXPECT_TRUE(Numbers(Page(1)).empty());
  bool more = true;
  Render(kLetter, 1, more);
  EXPECT_FALSE(more);
}

}  // namespace
}  // namespace kiv::test
