// What a paint is asked to do and what each row tells the application: the render request that
// the screen paint, printing and page previews hand to DoPaint, and the row data OnDrawLine gets.
// The canvas stands for the device context throughout.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/types.hpp"

namespace kiv {

struct TRenderData {
  // The target area; for the screen the client rectangle less visible flat scroll bars.
  TRect RenderRect;
  TCanvas* RenderCanvas = nullptr;
  // Lay out the whole document but draw only page RangeStart.
  bool SinglePage = false;
  // Output goes to a printer or page canvas, not the screen.
  bool ToPrinter = false;
  // Continue on the current printer page at YPos.
  bool Inline = false;
  // Print only text lines RangeStart .. RangeEnd (a text line's stored pieces all print).
  bool LineRange = false;
  // Set to 1 on entry; -1 after the last page of a page render.
  std::int32_t PageNo = 0;
  // Vertical start position on entry, end position on return (printing).
  std::int32_t YPos = 0;
  // First and last text line (from 1), or the wanted page.
  std::int32_t RangeStart = 0;
  std::int32_t RangeEnd = 0;
};

struct TLineDrawData {
  // Always 1: the record's layout, for handlers that serve several record kinds.
  std::int32_t Kind = 1;
  // The row's tab-expanded characters (RowLength - 1 of them are drawn).
  const Byte* RowText = nullptr;
  // Always true: the row is drawn on an active target.
  bool Active = true;
  TCanvas* DrawDC = nullptr;
  // Left: where the text starts; right: left plus the right limit; one row high.
  TRect RowRect;
  CharIndex RowCharIndex = 0;
  // The first column drawn: LeftColumn (0 when printing).
  std::int32_t FirstColumn = 0;
  // The expanded length, plus one unless the row ends with CR or a space.
  std::int32_t RowLength = 0;
  // Set by the handler to leave the row's built-in drawing out.
  bool Handled = false;
};

}  // namespace kiv

#pragma GCC visibility pop
