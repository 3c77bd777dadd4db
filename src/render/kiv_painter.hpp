// The row painter behind TCustomKiv::DoPaint: one object per editor, kept between paints for its
// buffers, that walks the rows of the view and draws the gutter, the margin strip, the text runs
// with selection, line colours and the show-all-characters marks, range marks and guide lines.
// Per-paint choices (options, colours, looks of the token values) are read once at the start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/style_runs.hpp"
#include "platform/canvas.hpp"
#include "render/render_data.hpp"
#include "text/text_store.hpp"

namespace kiv {

class TCustomKiv;
class TTabExpansion;
struct TRangeMark;
struct TMarkGlyph;

class TKivPainter {
 public:
  explicit TKivPainter(TCustomKiv& editor);
  ~TKivPainter();
  TKivPainter(const TKivPainter&) = delete;
  TKivPainter& operator=(const TKivPainter&) = delete;

  void Paint(TRenderData& request);

  // The stand-in drawn for a control character kept in the text (one cell, as the column maps
  // count it): an inverted question mark in the editor's single-byte character sets.
  static constexpr Byte kControlStandIn = 0xBF;

 private:
  // Printing lays out pages and hands each row to PrintRow.
  friend class TKivPrintLayout;
  struct TRow;
  // Draws one printed row: its text from x0 at y, filled to `right`, with its end mark and range
  // marks (no selection, line colours or in-row marks).
  void PrintRow(TLine* row, CharIndex index, std::int32_t x0, std::int32_t y, std::int32_t right);
  // The x of a column of a printed row (columns from 0 at the text start).
  std::int32_t PrintColumnX(const TLine* row, std::int32_t column);
  void Prepare(TRenderData& request);
  void Finish();
  void PaintRow(TLine* line, CharIndex index, std::int32_t lineNo, bool beginsTextLine);
  void ComposeGutter(const TLine* line, std::int32_t lineNo, bool beginsTextLine);
  void PaintText(TLine* line, CharIndex index);
  void PaintSelectionSplit(TRow& row);
  // Draws columns [from, to) of the row; a fill follows when `fillRest`.
  void DrawSpan(TRow& row, std::int32_t from, std::int32_t to, bool selected);
  void DrawRun(TRow& row, std::int32_t from, std::int32_t to, Byte style, bool selected);
  void DrawCharacterRun(TRow& row, std::int32_t from, std::int32_t to, Byte style, bool selected);
  void ShowAllMarks(TRow& row, std::int32_t from, std::int32_t count, const std::int32_t* advances);
  void Fill(bool selected);
  void EndMark(const TRow& row);
  void RangeMarks(const TRow& row);
  void GuideLines();
  void SetColors(TColor fore, TColor back);
  void RunColors(const TShownLook& look, bool selected);
  const TPlatformFont* GutterFont();

  TCustomKiv& ed_;
  TCanvas* dc_ = nullptr;
  bool screen_ = true;
  bool highlighting_ = true;
  bool showAll_ = false;
  bool wordWrap_ = false;
  bool fixedPitch_ = true;
  bool selectionVisible_ = false;
  bool disabledColors_ = false;
  bool readOnlyColors_ = false;
  bool drawMarks_ = false;
  bool showGutter_ = false;
  bool lineNumbers_ = false;
  bool showWrapGlyph_ = false;
  bool rightMarginShown_ = false;
  bool wrapColumnShown_ = false;
  std::int32_t rightMarginX_ = 0;
  std::int32_t wrapColumnX_ = 0;
  std::int32_t rowHeight_ = 0;
  std::int32_t cellWidth_ = 8;
  std::int32_t gutter_ = 0;
  std::int32_t margin_ = 0;
  std::int32_t textStart_ = 0;
  std::int32_t firstColumn_ = 0;
  std::int32_t right_ = 0;
  std::int32_t bottom_ = 0;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  TColor selFore_ = 0;
  TColor selBack_ = 0;
  TColor gutterBrush_ = 0;
  TColor marginBrush_ = 0;
  // The line colours of the row being drawn (-1: none).
  TColor lineColor_ = -1;
  TColor lineTextColor_ = -1;
  // The DC colours last set in this paint (set only when they change).
  TColor dcFore_ = 0;
  TColor dcBack_ = 0;
  bool dcSet_ = false;
  // Text cells are filled with their background; a page's header handler may turn it off.
  bool opaque_ = true;
  TChRange selection_;
  std::array<TShownLook, kTokenValueCount> looks_{};
  TShownLook plainLook_{};
  const TPlatformFont* savedFont_ = nullptr;
  TCodePage savedCodePage_ = cpWindows1252;
  TRangeMark* firstMark_ = nullptr;
  std::unique_ptr<TBitmap> gutterBitmap_;
  std::unique_ptr<TBitmap> eolMark_;
  std::unique_ptr<TBitmap> tabMark_;
  std::unique_ptr<TBitmap> returnMark_;
  std::int32_t tabMarkWidth_ = 0;
  std::int32_t eolMarkWidth_ = 0;
  std::int32_t returnMarkWidth_ = 0;
  // The gutter font made for the last paint's canvas resolution.
  std::unique_ptr<TPlatformFont> gutterFont_;
  // Run buffers, sized per run: character advances and the run's bytes with stand-ins.
  std::vector<std::int32_t> placement_;
  std::vector<char> runText_;
  // A row expanded by characters: the run's bytes with stand-ins, and one advance a column.
  std::string charText_;
  std::vector<std::int32_t> columnAdvances_;
  // The range marks of the row being drawn: id, start column (-1: the text start), end column.
  struct TRowMark {
    std::uint32_t Id;
    std::int32_t StartColumn;
    std::int32_t EndColumn;
  };
  std::vector<TRowMark> rowMarks_;
};

}  // namespace kiv
