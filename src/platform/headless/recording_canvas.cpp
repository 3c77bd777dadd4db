// The recording canvas and its bitmaps.
#include "platform/headless/recording_canvas.hpp"

#include <cstdio>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Turns drawing calls into lines of text, appended to lines_ in call order, and draws no pixels.
// The bitmaps a canvas creates each hold a recording canvas of their own and share its name
// counter, so names stay distinct across nested bitmaps. DrawBitmap writes a copy line and, when
// inlining is on, pulls in what the bitmap's canvas has recorded since it was last inlined. The
// small helpers fix the text format, so a change to one alters every listing that uses it.
std::string Pt(std::int32_t x, std::int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

// Position and size rather than two corners: Left 2, Top 0, Right 26, Bottom 17 reads "2,0 24x17".
std::string RectText(const TRect& r) {
  return Pt(r.Left, r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
}

}  // namespace

// The canvas is made with new because this constructor of it is private: friendship lets the
// bitmap call it, but not std::make_unique.
TRecordingBitmap::TRecordingBitmap(std::string name, std::int32_t width, std::int32_t height,
                                   std::int32_t pixelsPerInch, std::shared_ptr<int> counter)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      canvas_(new TRecordingCanvas(pixelsPerInch, std::move(counter))) {}

// Defined here, where TRecordingCanvas is complete, as the unique_ptr needs in order to delete it;
// the header has only a forward declaration at that point.
TRecordingBitmap::~TRecordingBitmap() = default;

TCanvas& TRecordingBitmap::Canvas() { return *canvas_; }

// A canvas made from outside starts a count of its own; the private constructor joins an existing
// one.
TRecordingCanvas::TRecordingCanvas(std::int32_t pixelsPerInch)
    : TRecordingCanvas(pixelsPerInch, std::make_shared<int>(0)) {}

TRecordingCanvas::TRecordingCanvas(std::int32_t pixelsPerInch, std::shared_ptr<int> counter)
    : pixelsPerInch_(pixelsPerInch), counter_(std::move(counter)) {}

std::string TRecordingCanvas::ColorText(TColor c) {
  // The red byte is the lowest in a TColor but comes first in the text: 0x800000 gives "#000080".
  const TColor rgb = ColorToRGB(c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return buf;
}

std::string TRecordingCanvas::QuoteText(std::string_view text) {
  std::string s = "\"";
  for (char ch : text) {
    const Byte c = static_cast<Byte>(ch);
    // Escaping quotes and backslashes too keeps the result unambiguous: a bare quote can only end
    // the text, and a backslash can only start an escape of two hex digits.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += ch;
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    }
  }
  return s + "\"";
}

std::string TRecordingCanvas::QuoteText(std::string_view text, TCodePage codePage) {
  if (codePage != cpUTF8) return QuoteText(text);
  std::string s = "\"";
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(p + i, text.size() - i);
    const std::string_view bytes = text.substr(i, static_cast<std::size_t>(c.Length));
    // Invalid bytes, ASCII and the control characters U+0080 to U+009F fall through to the byte
    // form; U+0085 comes out as \xc2\x85.
    if (c.Valid && c.Length > 1 && c.CodePoint >= 0xA0) {
      s.append(bytes);
    } else {
      const std::string quoted = QuoteText(bytes);
      // Drops the quotes the inner call put around its result, since this method adds its own
      // pair.
      s.append(quoted, 1, quoted.size() - 2);
    }
    i += static_cast<std::size_t>(c.Length);
  }
  return s + "\"";
}

std::string TRecordingCanvas::Text() const {
  std::string s;
  for (const auto& l : lines_) s += l + "\n";
  return s;
}

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
  lines_.push_back("fill " + RectText(rect) + " " + ColorText(color));
}

void TRecordingCanvas::TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect,
                               std::string_view text, const std::int32_t* advances) {
  // Without characters no font is needed, and unless the output is opaque and has a rectangle, no
  // line is written.
  if (text.empty()) {
    if ((options & etoOpaque) && rect != nullptr) FillRect(*rect, BkColor());
    return;
  }
  const TPlatformFont& font = RequireFont();
  std::string line = "text " + Pt(x, y) + " " + QuoteText(text, CodePage()) + " " + FontDescText(font.Desc()) +
                     " " + ColorText(TextColor());
  if (options & etoOpaque) line += " on " + ColorText(BkColor());
  if (rect != nullptr) {
    if (options & etoClipped)
      line += " clip " + RectText(*rect);
    else if (options & etoOpaque)
      line += " rect " + RectText(*rect);
  }
  if (advances != nullptr) {
    // The given advances must have one entry per byte of the text. A single difference writes the
    // whole list: 8,8,9 against the font's 8,8,8 adds " adv 8,8,9".
    bool differs = false;
    own_.resize(text.size());
    font.GetAdvances(text, CodePage(), own_.data());
    for (std::size_t i = 0; i < text.size(); ++i)
      if (advances[i] != own_[i]) differs = true;
    if (differs) {
      line += " adv ";
      for (std::size_t i = 0; i < text.size(); ++i) line += (i ? "," : "") + std::to_string(advances[i]);
    }
  }
  lines_.push_back(line);
}

void TRecordingCanvas::InvertRect(const TRect& rect) { lines_.push_back("invert " + RectText(rect)); }

void TRecordingCanvas::DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect,
                                  TRasterOp op) {
  auto* recorded = dynamic_cast<TRecordingBitmap*>(&bitmap);
  // Thrown before anything is added, so a refused bitmap leaves the listing as it was.
  if (recorded == nullptr) throw Exception("A recording canvas draws only its own bitmaps");
  std::string line = "copy " + recorded->Name() + " " + RectText(sourceRect) + " to " + Pt(x, y);
  if (op == TRasterOp::ropInvert) line += " invert";
  if (op == TRasterOp::ropTransparent) line += " transparent";
  lines_.push_back(line);
  if (!inlineBitmaps_) return;
  TRecordingCanvas& source = recorded->Recording();
  // copiedLines_ belongs to the source: with 5 lines of which 3 were shown, only the last two are
  // added, and a repeated copy with nothing new adds none. Lines the source had itself inlined
  // gain two more spaces. While inlining is off the mark stays put, so a later inlined copy also
  // shows the lines from that time.
  for (std::size_t i = source.copiedLines_; i < source.lines_.size(); ++i) lines_.push_back("  " + source.lines_[i]);
  source.copiedLines_ = source.lines_.size();
}

void TRecordingCanvas::DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                                 TRasterOp op) {
  std::string line = "image " + QuoteText(images.Name()) + " " + std::to_string(index) + " to " + Pt(x, y);
  if (op == TRasterOp::ropInvert) line += " invert";
  if (op == TRasterOp::ropTransparent) line += " transparent";
  lines_.push_back(line);
}

// The clip is only written down: later output is recorded in full, even where it lies outside.
void TRecordingCanvas::SetClipRect(const TRect& rect) { lines_.push_back("clip " + RectText(rect)); }

void TRecordingCanvas::ClearClip() { lines_.push_back("clip none"); }

std::unique_ptr<TBitmap> TRecordingCanvas::CreateBitmap(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) throw Exception("Invalid bitmap size");
  // The size is checked first, so a refused bitmap uses up no number. The count is raised before
  // use, which makes the first name "bitmap1".
  const std::string name = "bitmap" + std::to_string(++*counter_);
  // The resolution is passed by value: a later SetPixelsPerInch on this canvas does not reach
  // bitmaps already made.
  return std::make_unique<TRecordingBitmap>(name, width, height, pixelsPerInch_, counter_);
}

void TRecordingCanvas::DrawLine(TPoint from, TPoint to) {
  // Both points are written as given. A pen of width 1 that is not dotted adds no suffix.
  std::string line = "line " + Pt(from.X, from.Y) + " " + Pt(to.X, to.Y) + " " + ColorText(Pen().Color);
  if (Pen().Style == TPenStyle::psDot) line += " dot";
  if (Pen().Width != 1) line += " width " + std::to_string(Pen().Width);
  lines_.push_back(line);
}

}  // namespace kiv
