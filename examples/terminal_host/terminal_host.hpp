// A host of the Kiv editor that is a grid of character cells, shown on a terminal with ANSI
// colours: the shape any host takes (a GTK widget, a terminal program). It implements the
// window, font and canvas interfaces of the platform layer itself; everything else the editor
// can do without (clipboard, registry, dialogs, printer and drag and drop stay null).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <kiv/platform/canvas.hpp>
#include <kiv/platform/font_factory.hpp>
#include <kiv/platform/platform_services.hpp>
#include <kiv/platform/window_host.hpp>

namespace terminal {

// One cell of the screen.
struct Cell {
  char Ch = ' ';
  kiv::TColor Fore = kiv::clBlack;
  kiv::TColor Back = kiv::clWhite;
  bool Bold = false;
};

// Fonts of the terminal: every character one cell wide and one cell high.
class CellFonts final : public kiv::TFontFactory {
 public:
  std::unique_ptr<kiv::TPlatformFont> CreateFont(const kiv::TFontDesc& desc) override;
  std::vector<std::string> FontFaces(kiv::Byte) override { return {"Terminal"}; }
  kiv::TFontDesc DefaultVariablePitchFont() override { return kiv::TFontDesc{}; }
  std::int32_t ScreenPixelsPerInch() override { return 72; }
};

// The screen as a canvas: a "pixel" is a cell.
class CellCanvas final : public kiv::TCanvas {
 public:
  CellCanvas(std::int32_t columns, std::int32_t rows);
  std::int32_t PixelsPerInch() const override { return 72; }
  void FillRect(const kiv::TRect& rect, kiv::TColor color) override;
  void TextOut(std::int32_t x, std::int32_t y, unsigned options, const kiv::TRect* rect, std::string_view text,
               const std::int32_t* advances) override;
  void InvertRect(const kiv::TRect& rect) override;
  void DrawBitmap(std::int32_t, std::int32_t, kiv::TBitmap&, const kiv::TRect&, kiv::TRasterOp) override {}
  void SetClipRect(const kiv::TRect& rect) override { clip_ = rect; }
  void ClearClip() override { clip_ = kiv::TRect{0, 0, columns_, rows_}; }
  std::unique_ptr<kiv::TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) override;
  // The screen with 24-bit ANSI colours, one line per row.
  void Show(std::ostream& out) const;

 protected:
  void DrawLine(kiv::TPoint from, kiv::TPoint to) override;

 private:
  Cell* At(std::int32_t x, std::int32_t y);
  std::int32_t columns_;
  std::int32_t rows_;
  kiv::TRect clip_;
  std::vector<Cell> cells_;
};

// The window: a fixed grid; the caret and the scroll bars are remembered, not drawn.
class CellWindow final : public kiv::TWindowHost {
 public:
  CellWindow(std::int32_t columns, std::int32_t rows) : size_{columns, rows}, screen_(columns, rows) {}
  void Attach(kiv::TWindowClient* client) { client_ = client; }
  CellCanvas& Screen() { return screen_; }

  kiv::TSize ClientSize() const override { return size_; }
  kiv::TPoint ClientToScreen(kiv::TPoint p) const override { return p; }
  kiv::TPoint ScreenToClient(kiv::TPoint p) const override { return p; }
  std::int32_t PixelsPerInch() const override { return 72; }
  void Invalidate() override { invalid_ = true; }
  void InvalidateRect(const kiv::TRect&) override { invalid_ = true; }
  void Update() override;
  bool Focused() const override { return true; }
  void SetFocus() override {}
  void CreateCaret(std::int32_t, std::int32_t) override {}
  void DestroyCaret() override {}
  void ShowCaret() override {}
  void HideCaret() override {}
  void SetCaretPos(std::int32_t x, std::int32_t y) override { caret_ = kiv::TPoint{x, y}; }
  kiv::TCursor Cursor() const override { return kiv::crDefault; }
  void SetCursor(kiv::TCursor) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool HasCapture() const override { return false; }
  kiv::TPoint CursorPos() const override { return kiv::TPoint{}; }
  bool IsKeyDown(kiv::Byte) const override { return false; }
  void SetTimer(std::uint32_t, std::uint32_t) override {}
  void KillTimer(std::uint32_t) override {}
  std::uint32_t TickCount() const override { return 0; }
  std::uint32_t DoubleClickTime() const override { return 500; }
  void SetScrollBarsShown(bool, bool) override {}
  void SetScrollInfo(kiv::TScrollBarKind kind, const kiv::TScrollInfo& info, bool) override;
  kiv::TScrollInfo GetScrollInfo(kiv::TScrollBarKind kind) const override;
  bool ScrollBarVisible(kiv::TScrollBarKind) const override { return false; }
  bool FlatScrollBarsAvailable() const override { return false; }
  void SetFlatScrollBars(bool, kiv::TFlatScrollStyle) override {}
  std::int32_t FlatScrollBarSize(kiv::TScrollBarKind) const override { return 0; }
  void Beep() override {}
  void DesignerModified() override {}

 private:
  kiv::TSize size_;
  CellCanvas screen_;
  kiv::TWindowClient* client_ = nullptr;
  bool invalid_ = true;
  kiv::TPoint caret_;
  kiv::TScrollInfo bars_[2];
};

}  // namespace terminal
