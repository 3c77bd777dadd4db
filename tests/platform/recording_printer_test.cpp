// The recording printer: the job's course, pages and the printer's resolution.
#include "platform/headless/recording_printer.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"
#include "platform/headless/headless_font_factory.hpp"

namespace kiv {
namespace {

// Follows a print job on a printer that records to a canvas: BeginDoc starts page 1, NewPage moves
// on, and EndDoc finishes the job and sets the page number back to 0. Calls out of that order
// raise. The defaults are 2550 by 3300 pixels at 300 per inch, which is 8.5 by 11 inches.
TEST(RecordingPrinter, ALetterPageAt300DpiByDefault) {
  TRecordingPrinter p;
  EXPECT_TRUE(p.Available());
  EXPECT_EQ(p.PageWidth(), 2550);
  EXPECT_EQ(p.PageHeight(), 3300);
  EXPECT_EQ(p.Canvas().PixelsPerInch(), 300);
  EXPECT_EQ(p.PageNumber(), 0);
  EXPECT_FALSE(p.Printing());
}

TEST(RecordingPrinter, RecordsAJobPageByPage) {
  TRecordingPrinter p(800, 1000, 100);
  p.SetTitle("notes.txt");
  p.BeginDoc();
  EXPECT_EQ(p.PageNumber(), 1);
  p.Canvas().FillRect(Bounds(0, 0, 10, 10), clWhite);
  p.NewPage();
  EXPECT_EQ(p.PageNumber(), 2);
  p.Canvas().FillRect(Bounds(0, 0, 20, 20), clWhite);
  p.EndDoc();
  EXPECT_EQ(p.PageNumber(), 0);
  EXPECT_EQ(p.JobsPrinted(), 1);
  EXPECT_EQ(p.Recording().Text(),
            "begin \"notes.txt\"\nfill 0,0 10x10 #ffffff\npage 2\nfill 0,0 20x20 #ffffff\nend\n");
  // Pages count from 1, and the begin, page and end marks are left out. A page that was not
  // printed gives an empty list.
  EXPECT_EQ(p.PageLines(1), std::vector<std::string>{"fill 0,0 10x10 #ffffff"});
  EXPECT_EQ(p.PageLines(2), std::vector<std::string>{"fill 0,0 20x20 #ffffff"});
  EXPECT_TRUE(p.PageLines(3).empty());
  p.BeginDoc();  // a new job starts a fresh record
  // Only the new job's begin line is there; the first job's lines are gone.
  EXPECT_EQ(p.Recording().Lines().size(), 1u);
  p.EndDoc();
}

TEST(RecordingPrinter, JobStateErrors) {
  TRecordingPrinter p;
  EXPECT_THROW(p.EndDoc(), Exception);
  EXPECT_THROW(p.NewPage(), Exception);
  p.BeginDoc();
  try {
    p.BeginDoc();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Printing in progress");
  }
  // Succeeds because the refused BeginDoc left the running job untouched.
  p.EndDoc();
  p.SetAvailable(false);
  EXPECT_THROW(p.BeginDoc(), Exception);
  EXPECT_FALSE(p.Printing());
}

TEST(RecordingPrinter, FontsMadeForThePrinterMeasureAtItsResolution) {
  TRecordingPrinter p;
  THeadlessFontFactory fonts;
  TFontDesc d;
  // The font must be made for the printer's resolution to measure right there: four characters
  // then take 100 pixels, 25 each.
  d.PixelsPerInch = p.Canvas().PixelsPerInch();
  const auto font = fonts.CreateFont(d);
  p.Canvas().SelectFont(font.get());
  EXPECT_EQ(p.Canvas().TextMetrics().Height, 53);
  EXPECT_EQ(p.Canvas().TextExtent("abcd").cx, 100);
}

}  // namespace
}  // namespace kiv
