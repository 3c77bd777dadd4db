// The page layout of a print or page render: the rows of DoPaint on paper. It walks the stored
// lines from the first printed one, cuts each into rows of the page's width (kivoPrintWrap),
// numbers text lines, starts every page with its header and footer (built in, or the
// application's OnPrintHeaderFooter) and breaks pages; the painter draws each row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "render/render_data.hpp"
#include "text/line.hpp"

namespace kiv {

class TCustomKiv;
class TKivPainter;
class TPrinter;
class TDiscardCanvas;

class TKivPrintLayout {
 public:
  // `painter` has prepared `request` (a ToPrinter request) and draws the rows.
  TKivPrintLayout(TCustomKiv& editor, TKivPainter& painter, TRenderData& request);
  ~TKivPrintLayout();
  TKivPrintLayout(const TKivPrintLayout&) = delete;
  TKivPrintLayout& operator=(const TKivPrintLayout&) = delete;

  void Run();

  // The header's date item when the application gives none: the local date and time now.
  static std::string CurrentDateText();

 private:
  // A row: a piece of the stored line being printed (all of it when it is not cut).
  struct TPrintRow {
    std::int32_t Offset;
    std::int32_t Length;
  };
  // Output goes to the page being drawn (with SinglePage only the wanted one).
  bool Drawing() const;
  void TopOfPage();
  void BuiltInHeaderFooter(bool draw);
  // The header and footer handler, on the page's canvas or, for a page not drawn, on one that
  // keeps nothing.
  void HandlerHeaderFooter(bool draw);
  void DrawLineNumber(std::int32_t number);
  // Ends the page; false when output stops here (the one page of a page render is done).
  bool NextPage();
  // The rows of `line` from offset `from` on.
  void CutLine(const TLine* line, std::int32_t from);
  // Draws a row of `line` (which starts at `index`) from a line record of its own.
  void DrawRow(const TLine* line, CharIndex index, const TPrintRow& row);
  // The printer whose canvas the request draws on, while its job runs; null for a page render or
  // another canvas.
  TPrinter* PagePrinter() const;

  TCustomKiv& ed_;
  TKivPainter& painter_;
  TRenderData& request_;
  TCanvas* dc_;
  const TPlatformFont* plainFont_ = nullptr;
  bool pageRender_ = false;
  bool lineNumbers_ = false;
  bool wrap_ = false;
  std::int32_t cell_ = 1;
  std::int32_t rowHeight_ = 1;
  // The text area of the current page.
  std::int32_t x0_ = 0;
  std::int32_t right_ = 0;
  std::int32_t bottom_ = 0;
  std::int32_t y_ = 0;
  std::string dateText_;
  bool dateMade_ = false;
  std::vector<TPrintRow> rows_;
  std::unique_ptr<TDiscardCanvas> discard_;
};

}  // namespace kiv
