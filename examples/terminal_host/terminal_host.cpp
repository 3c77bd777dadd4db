// The cell host: fonts of one cell per character, a canvas of cells and a window around it.
#include "terminal_host.hpp"

#include <algorithm>
#include <array>

namespace terminal {

namespace {

// Advances are filled with 1 for all 256 byte values and the height is 1, so widths and line
// heights measured with this font come out directly in cells.
class CellFont final : public kiv::TPlatformFont {
 public:
  explicit CellFont(const kiv::TFontDesc& desc) : TPlatformFont(desc, Metrics(), Advances()) {}

 private:
  static kiv::TTextMetrics Metrics() {
    kiv::TTextMetrics m;
    m.Height = 1;
    m.Ascent = 1;
    m.AveCharWidth = 1;
    m.MaxCharWidth = 1;
    return m;
  }
  static std::array<std::int32_t, 256> Advances() {
    std::array<std::int32_t, 256> a{};
    a.fill(1);
    return a;
  }
};

class CellBitmap final : public kiv::TBitmap {
 public:
  CellBitmap(std::int32_t w, std::int32_t h) : w_(w), h_(h), canvas_(w, h) {}
  std::int32_t Width() const override { return w_; }
  std::int32_t Height() const override { return h_; }
  kiv::TCanvas& Canvas() override { return canvas_; }

 private:
  std::int32_t w_;
  std::int32_t h_;
  CellCanvas canvas_;
};

// Right and Bottom are excluded: {0, 0, 80, 24} holds x 0 to 79 and y 0 to 23.
bool Inside(const kiv::TRect& r, std::int32_t x, std::int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

}  // namespace

std::unique_ptr<kiv::TPlatformFont> CellFonts::CreateFont(const kiv::TFontDesc& desc) {
  return std::make_unique<CellFont>(desc);
}

CellCanvas::CellCanvas(std::int32_t columns, std::int32_t rows)
    : columns_(columns), rows_(rows), clip_{0, 0, columns, rows},
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

// Null means outside the grid or the clip, and callers skip such a cell. The grid is tested as
// well because SetClipRect stores its rectangle unchecked. Cells lie row by row: with 80 columns,
// x 3 and y 2 give index 163.
Cell* CellCanvas::At(std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_ || !Inside(clip_, x, y)) return nullptr;
  return &cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
}

// Filling also erases the characters, since every cell becomes a space.
void CellCanvas::FillRect(const kiv::TRect& rect, kiv::TColor color) {
  for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
    for (std::int32_t x = rect.Left; x < rect.Right; ++x)
      if (Cell* c = At(x, y)) *c = Cell{' ', TextColor(), color, false};
}

// Handles one byte at a time, moving right by its entry in advances, or by one cell when advances
// is null.
void CellCanvas::TextOut(std::int32_t x, std::int32_t y, unsigned options, const kiv::TRect* rect,
                         std::string_view text, const std::int32_t* advances) {
  // The fill must come before the characters, which it would otherwise blank.
  if (rect != nullptr && (options & kiv::etoOpaque) != 0) FillRect(*rect, BkColor());
  const bool bold = Font() != nullptr && Font()->Desc().Bold();
  std::int32_t at = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool clipped = rect != nullptr && (options & kiv::etoClipped) != 0 && !Inside(*rect, at, y);
    if (Cell* c = clipped ? nullptr : At(at, y)) {
      const auto ch = static_cast<unsigned char>(text[i]);
      // Control bytes would disturb the terminal when Show prints them, so anything outside 32 to
      // 126 becomes '?'.
      c->Ch = ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?';
      c->Fore = TextColor();
      c->Bold = bold;
      if ((options & kiv::etoOpaque) != 0) c->Back = BkColor();
    }
    // Clipped characters advance too, so the ones after them keep their place.
    at += advances != nullptr ? advances[i] : 1;
  }
}

void CellCanvas::InvertRect(const kiv::TRect& rect) {
  for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
    for (std::int32_t x = rect.Left; x < rect.Right; ++x)
      if (Cell* c = At(x, y)) std::swap(c->Fore, c->Back);
}

std::unique_ptr<kiv::TBitmap> CellCanvas::CreateBitmap(std::int32_t width, std::int32_t height) {
  return std::make_unique<CellBitmap>(width, height);
}

// The end point is excluded: a vertical line from Y 0 to 24 colours rows 0 to 23. It changes only
// the background and keeps the characters, while a horizontal line overwrites them with '-'. A
// slanted line draws nothing.
void CellCanvas::DrawLine(kiv::TPoint from, kiv::TPoint to) {
  // Only the lines the editor draws: vertical ones (margins, guides) and horizontal rules.
  if (from.X == to.X) {
    for (std::int32_t y = std::min(from.Y, to.Y); y < std::max(from.Y, to.Y); ++y)
      if (Cell* c = At(from.X, y)) c->Back = Pen().Color;
  } else if (from.Y == to.Y) {
    for (std::int32_t x = std::min(from.X, to.X); x < std::max(from.X, to.X); ++x)
      if (Cell* c = At(x, from.Y)) c->Ch = '-';
  }
}

void CellCanvas::Show(std::ostream& out) const {
  const auto rgb = [](kiv::TColor color, std::ostream& o) {
    const kiv::TColor c = kiv::ColorToRGB(color);
    o << kiv::GetRValue(c) << ';' << kiv::GetGValue(c) << ';' << kiv::GetBValue(c);
  };
  for (std::int32_t y = 0; y < rows_; ++y) {
    for (std::int32_t x = 0; x < columns_; ++x) {
      const Cell& c = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
      // The leading 0 clears bold left on by the previous cell.
      out << "\x1b[" << (c.Bold ? "1;" : "0;") << "38;2;";
      rgb(c.Fore, out);
      out << ";48;2;";
      rgb(c.Back, out);
      out << 'm' << c.Ch;
    }
    // Resetting before the line break keeps the last background from running past the grid.
    out << "\x1b[0m\n";
  }
}

void CellWindow::Update() {
  if (!invalid_ || client_ == nullptr) return;
  // Cleared before painting, so an Invalidate made during Paint stays pending for the next Update.
  // Without a client the flag is left set, and the first Update after Attach paints.
  invalid_ = false;
  client_->Paint(screen_);
}

// Slot 0 is horizontal and slot 1 any other kind; GetScrollInfo must use the same mapping.
void CellWindow::SetScrollInfo(kiv::TScrollBarKind kind, const kiv::TScrollInfo& info, bool) {
  bars_[kind == kiv::TScrollBarKind::sbHorizontal ? 0 : 1] = info;
}

kiv::TScrollInfo CellWindow::GetScrollInfo(kiv::TScrollBarKind kind) const {
  return bars_[kind == kiv::TScrollBarKind::sbHorizontal ? 0 : 1];
}

}  // namespace terminal
