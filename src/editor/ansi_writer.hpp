// A highlighted text for a terminal: each style's colours and font style as SGR escape sequences,
// in 24-bit colour or mapped to the 256- or 16-colour palettes of older terminals, with optional
// line numbers as `cat -n` writes them. Without colours the text comes out byte for byte.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "editor/text_writers.hpp"
#include "platform/colors.hpp"
#include "platform/stream.hpp"

namespace kiv {

class TKiv_Settings;

enum TAnsiColors : int {
  acNone,        // no escape sequences: the text's own bytes, LF line ends
  acPalette16,   // the 16 basic colours
  acPalette256,  // the xterm palette of 256
  acTrueColor,   // 24-bit colour
};

struct TAnsiOptions {
  TAnsiColors Colors = acTrueColor;
  bool LineNumbers = false;
  // In and out, so that several texts written one after another are numbered as one: the number
  // of the next line, and whether the output stands at a line's start (a text that ends without
  // a line end leaves it false, and the next text's first line goes on unnumbered).
  std::int64_t LineNumber = 1;
  bool AtLineStart = true;
};

// The nearest entry of the xterm 256-colour palette (16..255) and of the 16 basic colours (0..15).
int Palette256Index(TColor rgb);
int Palette16Index(TColor rgb);

// Writes the range at the stream's position and returns the bytes written; raises what the
// stream raises. Plain text (style 0), and a style's colour that is plain text's, keep the
// terminal's own colours. With colours, text that is not UTF-8 is read as Windows-1252, and
// control characters are shown as ^X in reverse video, so that a file cannot send the terminal
// commands of its own.
std::int64_t WriteAnsi(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       TAnsiOptions& options);

}  // namespace kiv

#pragma GCC visibility pop
