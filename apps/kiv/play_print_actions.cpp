// Printing in `kiv play`: print jobs on the recording printer (the whole text, a line range, the
// selection's lines), printing into a job the actions open themselves, page renders and the print
// rectangle; --pages OUT writes what every page drew, as the recording canvas records it, and
// --print-png OUT the pages of the layout as pictures, rendered as a preview at screen resolution.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/raster_canvas.hpp"
#include "play_engine.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;

// What the print actions recorded before the printer's recording (which a new job clears).
struct PrintRecord {
  // Grows through the run in the order of the jobs and is written out by --pages.
  std::string text;
};

// The header's date in a run whose pages are compared: fixed, unless PrintDate sets another.
constexpr const char* kFixedPrintDate = "12/22/26 - 10:30";
// Pages a --print-png picture shows at most, and the grey between them.
constexpr int kMaxPicturePages = 12;
// Used between the pages and also as the border around the whole picture.
constexpr int kPictureGap = 8;
// The three colour bytes are equal, so the grey does not depend on the order of the channels.
constexpr kiv::TColor kPictureGapColor = 0x808080;

kiv::TRecordingPrinter& Printer(PlayContext& c) { return c.Platform().Printer; }

// Moves what the printer recorded so far into the run's record, so that the next job's start
// loses nothing.
void Stash(PlayContext& c) {
  // Copy first, then clear: without the clear, --pages would write the same drawing twice. It is
  // called before a new job starts, but not for inline printing or a new page, whose output
  // belongs to the job already open.
  kiv::TRecordingCanvas& r = Printer(c).Recording();
  c.State<PrintRecord>("print").text += r.Text();
  r.Clear();
}

// Runs a printing call; its failure names the action's line.
template <typename F>
void Printing(PlayContext& c, F&& call) {
  // Only the editor library's own exceptions are translated; others pass through unchanged. Steps
  // call this around the printing itself, after Stash, so earlier output is kept even when the
  // call fails.
  try {
    call();
  } catch (const kiv::Exception& e) {
    throw c.Error(e.Message());
  }
}

void FixDate(PlayContext& c, const std::string&) {
  // Sets the date only where none is set, so a PrintDate given earlier stays and one given later
  // replaces it. With both page options in use the second call changes nothing.
  if (!c.Editor().PrintDateText) c.Editor().PrintDateText = [] { return std::string(kFixedPrintDate); };
}

KIV_PLAY_OPTION("--pages", true, "--pages OUT",
                "write what every printed and rendered page drew (the header's date fixed unless PrintDate is set)", 30,
                FixDate, [](PlayContext& c, const std::string&, std::ostream& out) {
                  // The record holds the earlier output and the printer holds what came after the
                  // last Stash, so this order is the order of printing.
                  out << c.State<PrintRecord>("print").text << Printer(c).Recording().Text();
                });

KIV_PLAY_OPTION("--print-png", true, "--print-png OUT",
                "write the printed layout's pages side by side as a PNG picture, rendered at screen resolution",
                31, FixDate, [](PlayContext& c, const std::string&, std::ostream& out) {
                  kiv::TKiv& editor = c.Editor();
                  // The rectangle is in printer pixels. Its right and bottom edges serve as the
                  // page size, and its left and top edges leave the white margins.
                  const kiv::TRect printRect = editor.GetPrintRect();
                  const std::int32_t ppi = c.Platform().Host.PixelsPerInch();
                  // At least 1, because the scaling below divides by it.
                  const std::int32_t printerPpi = std::max(Printer(c).Canvas().PixelsPerInch(), 1);
                  const auto scale = [&](std::int32_t v) {
                    // The product is formed in 64 bits so that large page sizes cannot overflow.
                    // At 96 pixels per inch on screen and 600 on the printer, 4800 becomes 4800 *
                    // 96 / 600 = 768; fractions are cut off.
                    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * ppi / printerPpi);
                  };
                  // Very small rectangles could scale down to nothing, so width and height are
                  // kept at one pixel or more.
                  const kiv::TRect page{0, 0, std::max(scale(printRect.Right), 1), std::max(scale(printRect.Bottom), 1)};
                  const kiv::TRect area{scale(printRect.Left), scale(printRect.Top), page.Right, page.Bottom};
                  std::vector<std::unique_ptr<kiv::TRasterCanvas>> pages;
                  bool more = true;
                  // The loop runs at least once, so there is a page to show even for a one-page
                  // layout. It ends when RenderPage reports no further page or at the limit,
                  // whichever comes first.
                  while (more && static_cast<int>(pages.size()) < kMaxPicturePages) {
                    auto canvas = std::make_unique<kiv::TRasterCanvas>(page.Right, page.Bottom, kiv::clWhite, ppi);
                    Printing(c, [&] {
                      // Pages count from 1. The canvas is added to the list only afterwards, so
                      // the size is still the number of finished pages and one more is the page to
                      // render.
                      more = editor.RenderPage(*canvas, area, static_cast<std::int32_t>(pages.size()) + 1);
                    });
                    pages.push_back(std::move(canvas));
                  }
                  const auto count = static_cast<std::int32_t>(pages.size());
                  // There is one gap more than there are pages. Two pages of width 100 need 2 *
                  // 100 + 3 * 8 = 224 pixels and start at 8 and 116; the second ends at 216,
                  // leaving the last gap of 8.
                  kiv::TRasterCanvas picture(count * page.Right + (count + 1) * kPictureGap,
                                             page.Bottom + 2 * kPictureGap, kPictureGapColor, ppi);
                  for (std::int32_t k = 0; k < count; ++k) {
                    const std::int32_t left = kPictureGap + k * (page.Right + kPictureGap);
                    for (std::int32_t y = 0; y < page.Bottom; ++y)
                      for (std::int32_t x = 0; x < page.Right;) {
                        // Runs of one colour, as few fills as the picture needs.
                        const kiv::TColor colour = pages[static_cast<std::size_t>(k)]->Pixel(x, y);
                        // The run ends before the first pixel of another colour. In a row with
                        // three white pixels and then a black one, the first fill covers 0 to 3
                        // with 3 excluded, and the next begins at 3.
                        std::int32_t end = x + 1;
                        while (end < page.Right && pages[static_cast<std::size_t>(k)]->Pixel(end, y) == colour) ++end;
                        picture.FillRect(kiv::TRect{left + x, kPictureGap + y, left + end, kPictureGap + y + 1}, colour);
                        // The end is always past x, so the loop moves on by at least one pixel.
                        x = end;
                      }
                  }
                  out << picture.PngBytes();
                });

KIV_PLAY_VERB("print", "print [FIRST LAST | selection | inline Y | inline-selection Y]",
              "print the text (or text lines FIRST..LAST, or the selection's lines) as a job of the recording printer; "
              "inline: into the job `printer begin` opened, from Y on its page (-1: a new page)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words();
                if (w.empty())
                  return [](PlayContext& c) {
                    // Starting a job clears the printer's recording, so what it holds has to be
                    // saved first. The selection and line-range forms do the same.
                    Stash(c);
                    Printing(c, [&] { c.Editor().Print(); });
                  };
                if (w.size() == 1 && w[0] == "selection")
                  return [](PlayContext& c) {
                    Stash(c);
                    Printing(c, [&] { c.Editor().PrintSelection(); });
                  };
                if (w.size() == 2 && (w[0] == "inline" || w[0] == "inline-selection")) {
                  // Any Y in the range is passed on; -1 is the value that asks for a new page.
                  const auto y = static_cast<std::int32_t>(line.Integer(w[1], -1000000, 1000000, "Y"));
                  const bool selection = w[0] == "inline-selection";
                  // No Stash here: the output continues the job that `printer begin` opened and
                  // must stay in its recording.
                  return [y, selection](PlayContext& c) {
                    // A fresh copy for each run, because the call moves the position on and the
                    // captured value is constant.
                    std::int32_t at = y;
                    Printing(c, [&] {
                      if (selection)
                        c.Editor().PrintSelectionInLine(at);
                      else
                        c.Editor().PrintInline(at);
                    });
                    // Where the next output may go on the page, as the call answered it.
                    Printer(c).Recording().Note("y " + std::to_string(at));
                  };
                }
                // By now two words can only be a line range; if they are not numbers, Integer
                // reports it. FIRST and LAST are not compared with each other here.
                if (w.size() != 2) throw line.Error("'print' takes nothing, FIRST LAST, selection, inline Y or inline-selection Y");
                const auto first = static_cast<std::int32_t>(line.Integer(w[0], 1, 1 << 30, "FIRST"));
                const auto last = static_cast<std::int32_t>(line.Integer(w[1], 1, 1 << 30, "LAST"));
                return [first, last](PlayContext& c) {
                  Stash(c);
                  Printing(c, [&] { c.Editor().PrintLines(first, last); });
                };
              });

KIV_PLAY_VERB("printer", "printer begin [TITLE] | newpage | end | off | on",
              "open, continue and close a job of the recording printer as an application does around `print inline`; "
              "off: no printer answers",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words();
                const std::string what = w.empty() ? std::string() : w[0];
                // Handled before the count check below, since a title may have several words.
                if (what == "begin") {
                  // The title is cut from the raw line to keep its inner spaces: in "begin My
                  // title" the word ends at 5 and the title starts at 6. Without one, the title is
                  // set to empty text, so that of an earlier job does not linger.
                  const std::size_t at = line.Rest().find("begin") + 5;
                  const std::string title = at < line.Rest().size() ? line.Rest().substr(at + 1) : std::string();
                  return [title](PlayContext& c) {
                    Stash(c);
                    // The title is set before BeginDoc so that the job opens with it.
                    Printer(c).SetTitle(title);
                    Printing(c, [&] { Printer(c).BeginDoc(); });
                  };
                }
                if (w.size() != 1) throw line.Error("'printer' takes begin [TITLE], newpage, end, off or on");
                // A new page and the end of the job add to the current recording, so neither
                // stashes it.
                if (what == "newpage") return [](PlayContext& c) { Printing(c, [&] { Printer(c).NewPage(); }); };
                if (what == "end") return [](PlayContext& c) { Printing(c, [&] { Printer(c).EndDoc(); }); };
                if (what == "off" || what == "on") {
                  const bool on = what == "on";
                  return [on](PlayContext& c) { Printer(c).SetAvailable(on); };
                }
                throw line.Error("'printer' takes begin [TITLE], newpage, end, off or on, not '" + what + "'");
              });

KIV_PLAY_VERB("render", "render PAGE", "render page PAGE (from 1) of the printed layout as a preview does, into the print rectangle",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(1, "PAGE");
                // Zero and negative pages are let through on purpose of the range, so a script can
                // see how RenderPage answers a page that does not exist.
                const auto page = static_cast<std::int32_t>(line.Integer(w[0], -1000, 1000000, "PAGE"));
                return [page](PlayContext& c) {
                  // No job starts here, but the render is appended straight to the record. What
                  // the printer drew earlier must be moved there first, or --pages would show it
                  // after the render.
                  Stash(c);
                  // Uses the printer's resolution, because the print rectangle is in printer
                  // pixels. Nothing needs scaling, unlike in --print-png.
                  kiv::TRecordingCanvas canvas(Printer(c).Canvas().PixelsPerInch());
                  bool more = false;
                  Printing(c, [&] { more = c.Editor().RenderPage(canvas, c.Editor().GetPrintRect(), page); });
                  // The heading tells whether pages follow: "render 2 more" means that page 3
                  // exists, "render 2 last" that it does not. A failed render throws before this
                  // and adds nothing.
                  c.State<PrintRecord>("print").text += "render " + std::to_string(page) + (more ? " more\n" : " last\n") +
                                                        canvas.Text() + "end render\n";
                };
              });

KIV_PLAY_VERB("printrect", "printrect LEFT TOP RIGHT BOTTOM", "the part of the page printing uses, in printer pixels",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(4, "LEFT TOP RIGHT BOTTOM");
                kiv::TRect r;
                // The edges are checked only one by one; their order, left before right and top
                // before bottom, is not tested here.
                r.Left = static_cast<std::int32_t>(line.Integer(w[0], -100000, 100000, "LEFT"));
                r.Top = static_cast<std::int32_t>(line.Integer(w[1], -100000, 100000, "TOP"));
                r.Right = static_cast<std::int32_t>(line.Integer(w[2], -100000, 100000, "RIGHT"));
                r.Bottom = static_cast<std::int32_t>(line.Integer(w[3], -100000, 100000, "BOTTOM"));
                // Takes effect for the steps after it, and for --print-png, which reads the
                // rectangle after the actions.
                return [r](PlayContext& c) { c.Editor().SetPrintRect(r); };
              });

KIV_PLAY_PROPERTY("PrintMarks", Kind::Flag, 0, 0, "range marks are drawn on printed pages too",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().PrintMarks = v.flag; });
// This is the editor's title. The one given to `printer begin` is set on the printer directly and
// does not change it.
KIV_PLAY_PROPERTY("DocumentTitle", Kind::Text, 0, 0, "the title of print jobs and of the page header",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().DocumentTitle = v.text; });
KIV_PLAY_PROPERTY("PrintDate", Kind::Text, 0, 0, "the page header's date and time text",
                  [](PlayContext& c, const PlayValue& v) {
                    // Copied because the function installed below is called later, when the value
                    // passed in may be gone. It replaces the fixed date if one was put there.
                    const std::string text = v.text;
                    c.Editor().PrintDateText = [text] { return text; };
                  });

}  // namespace
}  // namespace kivcli
