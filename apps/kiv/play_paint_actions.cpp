// Painting in `kiv play`: --paint OUT writes the screen as the recording canvas records a full
// paint of the window after the actions (bitmaps' contents shown where they are copied), --png OUT
// the same paint as a picture; actions place bookmarks, glyphs and range marks, give or take the
// focus and scroll; properties set the colours and looks that painting reads.
#include <sstream>

#include "platform/headless/raster_canvas.hpp"
#include "platform/messages.hpp"
#include "play_engine.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;

// A whole screen: the window's surface drawn again from nothing (as after an exposure).
void PaintScreen(PlayContext& c, kiv::TCanvas& canvas) {
  // The canvas travels as an integer inside the message, and painting goes through the window
  // procedure like any other window message. The canvas has to live until WndProc returns, which
  // the callers ensure by keeping it in a local variable.
  kiv::TMessage m{kiv::WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&canvas), 0};
  c.Editor().WndProc(m);
}

KIV_PLAY_OPTION("--paint", true, "--paint OUT",
                "write what a full paint of the window after the actions draws", 20, nullptr,
                [](PlayContext& c, const std::string&, std::ostream& out) {
                  // The canvas gets the host's resolution, so that sizes which depend on it match
                  // those of the window.
                  kiv::TRecordingCanvas canvas(c.Platform().Host.PixelsPerInch());
                  // Must be set before painting: the text is built up while the editor draws, so a
                  // later change would miss what was already recorded.
                  canvas.SetInlineBitmaps(true);
                  PaintScreen(c, canvas);
                  out << canvas.Text();
                });

KIV_PLAY_OPTION("--png", true, "--png OUT",
                "write a full paint of the window after the actions as a PNG picture", 21, nullptr,
                [](PlayContext& c, const std::string&, std::ostream& out) {
                  // The size is read when the option runs, after the actions, so the picture has
                  // the size the window ended with. White remains wherever the paint draws
                  // nothing.
                  const kiv::TSize size = c.Platform().Host.ClientSize();
                  kiv::TRasterCanvas canvas(size.cx, size.cy, kiv::clWhite,
                                            c.Platform().Host.PixelsPerInch());
                  PaintScreen(c, canvas);
                  out << canvas.PngBytes();
                });

KIV_PLAY_VERB("bookmark", "bookmark N LINE", "set numbered bookmark N (0..9) on LINE (from 1)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "N LINE");
                const auto n = static_cast<std::int32_t>(line.Integer(w[0], 0, 9, "N"));
                // The upper bound of 1073741824 only keeps the value within 32 bits. Whether the
                // text has such a line is not checked here but left to the editor, as it is for
                // glyphs and line colours.
                const auto at = static_cast<std::int32_t>(line.Integer(w[1], 1, 1 << 30, "LINE"));
                return [n, at](PlayContext& c) { c.Editor().SetBookmark(n, at, 1); };
              });

KIV_PLAY_VERB("glyph", "glyph N LINE", "show the application's gutter glyph N (1..16) on LINE (from 1)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "N LINE");
                // Glyphs count from 1, unlike bookmarks, whose numbers start at 0.
                const auto n = static_cast<std::int32_t>(line.Integer(w[0], 1, 16, "N"));
                const auto at = static_cast<std::int32_t>(line.Integer(w[1], 1, 1 << 30, "LINE"));
                return [n, at](PlayContext& c) { c.Editor().AddLineGlyph(n, at); };
              });

KIV_PLAY_VERB("mark", "mark START LENGTH", "place a range mark (underlined when painted)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "START LENGTH");
                // START is a character position from 0, not a line, so unlike the line arguments
                // it may be zero. A LENGTH of 0 is accepted too.
                const auto start = static_cast<kiv::CharIndex>(line.Integer(w[0], 0, 1 << 30, "START"));
                const auto length = static_cast<std::int32_t>(line.Integer(w[1], 0, 1 << 30, "LENGTH"));
                return [start, length](PlayContext& c) { c.Editor().AddMark(start, length, 0); };
              });

KIV_PLAY_VERB("linecolor", "linecolor LINE BACK TEXT", "colour LINE (from 1): background and text as #rrggbb",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(3, "LINE BACK TEXT");
                const auto at = static_cast<std::int32_t>(line.Integer(w[0], 1, 1 << 30, "LINE"));
                // Holds the line by reference, which is sound because it is called only during
                // parsing. The step below captures the finished colours instead.
                auto colour = [&](const std::string& word) {
                  if (word.size() != 7 || word[0] != '#')
                    throw line.Error("a colour is #rrggbb, not '" + word + "'");
                  const long v = std::strtol(word.c_str() + 1, nullptr, 16);
                  // The higher bits are not masked off: for #102030 the three arguments are 0x10,
                  // 0x1020 and 0x102030. The result is right only as long as RGB uses the low byte
                  // of each.
                  return kiv::RGB(static_cast<int>(v >> 16), static_cast<int>(v >> 8), static_cast<int>(v));
                };
                const kiv::TColor back = colour(w[1]);
                const kiv::TColor text = colour(w[2]);
                // Background and text colour are two separate settings of the line, so both calls
                // are needed.
                return [at, back, text](PlayContext& c) {
                  c.Editor().SetLineColor(at, back);
                  c.Editor().SetLineTextColor(at, text);
                };
              });

KIV_PLAY_VERB("focus", "focus on|off", "give the window the focus or take it away",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(1, "on|off");
                if (w[0] != "on" && w[0] != "off")
                  throw line.Error("'focus' takes on or off, not '" + w[0] + "'");
                const bool on = w[0] == "on";
                // Taking the focus away lasts only until keys are typed: a later `key` or `keys`
                // line gives it back when neither the window nor a list box has it. To paint an
                // unfocused window, put this line last.
                return [on](PlayContext& c) { c.Platform().Host.SetFocused(on); };
              });

KIV_PLAY_VERB("scroll", "scroll top N | scroll left N",
              "make line N (from 0) the top line, or column N the left one",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "top|left N");
                if (w[0] != "top" && w[0] != "left")
                  throw line.Error("'scroll' takes top or left, not '" + w[0] + "'");
                // Both forms count from 0, while the bookmark, glyph and colour verbs count lines
                // from 1. "scroll top 4" therefore brings the fifth line to the top.
                const auto n = static_cast<std::intptr_t>(line.Integer(w[1], 0, 1 << 30, "N"));
                // The two forms differ only in the message, which is chosen while parsing, so a
                // single step serves both.
                const std::uint32_t msg = w[0] == "top" ? kiv::KM_TOPLINE : kiv::KM_LEFTCOLUMN;
                return [msg, n](PlayContext& c) { c.Editor().Int_Perform(msg, kiv::kmSet, n); };
              });

KIV_PLAY_PROPERTY("Enabled", Kind::Flag, 0, 0, "the control takes input (a disabled one shows its colours)",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetEnabled(v.flag); });
KIV_PLAY_PROPERTY("ReadOnlyClrChange", Kind::Flag, 0, 0, "a read-only control shows the read-only colours",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetReadOnlyClrChange(v.flag); });
KIV_PLAY_PROPERTY("ShowFocusLine", Kind::Flag, 0, 0, "lines frame the caret's row",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetShowFocusLine(v.flag); });
// Assigned as a plain member, without a setter like those above, so the new value shows when the
// window is next painted.
KIV_PLAY_PROPERTY("HideSelection", Kind::Flag, 0, 0,
                  "the selection shows only while the window has the focus",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().HideSelection = v.flag; });

}  // namespace
}  // namespace kivcli
