// Terminal output over the styled-run walk: one SGR sequence per token value, made once per
// text, a reset at every change of style and at every line end (so that paging and `head` never
// leave the terminal coloured), and text copied in stretches between the bytes it must show.
#include "editor/ansi_writer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/output_block.hpp"
#include "editor/styled_runs.hpp"
#include "editor/utf8_text.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

constexpr TFontStyles kBold = 1;
constexpr TFontStyles kItalic = 2;
constexpr TFontStyles kUnderline = 4;
constexpr TFontStyles kStrikeOut = 8;

constexpr std::string_view kReset = "\x1b[0m";

struct TRgb {
  int R, G, B;
};

TRgb Rgb(TColor colour) {
  const TColor c = ColorToRGB(colour);
  return TRgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

int Distance(const TRgb& a, const TRgb& b) {
  return (a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B);
}

// The basic colours as xterm shows them.
constexpr TRgb kBasic[16] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                             {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                             {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The SGR parameters of a colour: 38 (foreground) or 48 (background) forms.
std::string ColourParameters(TColor colour, TAnsiColors colors, bool background) {
  const TRgb c = Rgb(colour);
  switch (colors) {
    case acTrueColor:
      return std::string(background ? "48" : "38") + ";2;" + std::to_string(c.R) + ";" + std::to_string(c.G) +
             ";" + std::to_string(c.B);
    case acPalette256:
      return std::string(background ? "48" : "38") + ";5;" + std::to_string(Palette256Index(colour));
    case acPalette16: {
      const int i = Palette16Index(colour);
      return std::to_string((i < 8 ? 30 : 82) + i + (background ? 10 : 0));
    }
    case acNone: break;
  }
  return {};
}

// The sequence that starts a run of a style; empty for a style that looks like plain text.
std::string StyleSequence(const TFormatEntry& entry, const TFormatEntry& plain, TAnsiColors colors) {
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if ((entry.Style & kBold) != 0) add("1");
  if ((entry.Style & kItalic) != 0) add("3");
  if ((entry.Style & kUnderline) != 0) add("4");
  if ((entry.Style & kStrikeOut) != 0) add("9");
  if (!entry.DefaultForeground && ColorToRGB(entry.Foreground) != ColorToRGB(plain.Foreground))
    add(ColourParameters(entry.Foreground, colors, false));
  if (!entry.DefaultBackground && ColorToRGB(entry.Background) != ColorToRGB(plain.Background))
    add(ColourParameters(entry.Background, colors, true));
  return params.empty() ? std::string() : "\x1b[" + params + "m";
}

// The bytes a terminal gets as they are; the others are looked at one by one.
constexpr TByteEscapes MakeTerminalEscapes() {
  TByteEscapes t{};
  for (int c = 0; c < 256; ++c) {
    TByteEscape& e = t.Entry[c];
    if ((c >= 0x20 && c < 0x7F) || c == '\t') {
      e.Text[0] = static_cast<char>(c);
      e.Length = 1;
    } else {
      e.Length = kLookAtByte;
    }
  }
  return t;
}

constexpr TByteEscapes kTerminalEscapes = MakeTerminalEscapes();

// Text for a colour terminal: UTF-8 as it is, other bytes as the characters they stand for, and
// control characters (C1 ones too, which terminals also obey) shown, never sent.
class TTerminalText {
 public:
  explicit TTerminalText(TOutputBlock& out) : out_(out), reader_(*this) {}

  void Feed(const Byte* text, std::size_t count) {
    std::size_t i = reader_.Waiting() ? reader_.Settle(text, count) : 0;
    while (i < count) {
      i += PutThroughTable(out_, kTerminalEscapes, text + i, count - i);
      if (i == count) return;
      const Byte c = text[i];
      if (c < 0x80) {
        Control(c);
        ++i;
        continue;
      }
      char32_t code = 0;
      const int n = DecodeUtf8(text + i, count - i, code);
      if (n > 0) {
        Character(text + i, n, code);
        i += static_cast<std::size_t>(n);
      } else if (n == 0) {
        Single(c);
        ++i;
      } else {
        reader_.Wait(text + i, count - i);
        return;
      }
    }
  }
  void Flush() { reader_.Flush(); }

  // The reader's handler, for a character completed across two pieces of text.
  void Ascii(const Byte* p, std::size_t n) { Feed(p, n); }
  void Character(const Byte* p, int n, char32_t c) {
    if (c < 0xA0) {
      PutCode(0xFFFD);
    } else {
      out_.Put(p, static_cast<std::size_t>(n));
    }
  }
  void Single(Byte b) { PutCode(SingleByteCharacter(b)); }

 private:
  void Control(Byte c) {
    char* at = out_.Reserve(16);
    for (const char k : std::string_view("\x1b[7m^")) *at++ = k;
    *at++ = c == 0x7F ? '?' : static_cast<char>(c + 64);
    for (const char k : std::string_view("\x1b[27m")) *at++ = k;
    out_.Commit(at);
  }
  void PutCode(char32_t c) {
    char* at = out_.Reserve(4);
    out_.Commit(at + EncodeUtf8(c, at));
  }

  TOutputBlock& out_;
  TUtf8Reader<TTerminalText> reader_;
};

// An SGR sequence to copy with one fixed-size move.
struct TSgr {
  char Text[63];
  Byte Length;
};

TSgr MakeSgr(std::string_view text) {
  TSgr s{};
  s.Length = static_cast<Byte>(std::min(text.size(), sizeof s.Text));
  std::memcpy(s.Text, text.data(), s.Length);
  return s;
}

class TAnsiSink {
 public:
  TAnsiSink(TOutputBlock& out, const TKiv_Settings& settings, TAnsiOptions& options)
      : out_(out), text_(out), options_(options), colour_(options.Colors != acNone) {
    if (!colour_) return;
    const TFormatEntry& plain = settings.GetFormatEntry(0);
    std::array<int, 256> byEntry{};
    byEntry.fill(-2);
    for (int v = 0; v < 256; ++v) {
      const Byte e = settings.GetMapEntry(static_cast<Byte>(v));
      if (byEntry[e] == -2) {
        const TFormatEntry& entry = settings.GetFormatEntry(e);
        std::string seq =
            e == 0 || entry.InUse == 0 ? std::string() : StyleSequence(entry, plain, options.Colors);
        byEntry[e] = seq.empty() ? -1 : static_cast<int>(fromPlain_.size());
        if (!seq.empty()) {
          // Entered from plain text, or from another style (whose attributes go first).
          fromPlain_.push_back(MakeSgr(seq));
          fromStyle_.push_back(MakeSgr(std::string(kReset) + seq));
        }
      }
      sequenceOf_[static_cast<std::size_t>(v)] = byEntry[e];
    }
  }

  void Run(const Byte* text, std::size_t count, Byte value) {
    if (options_.AtLineStart) StartLine();
    if (!colour_) {
      out_.Put(text, count);
      return;
    }
    const int seq = sequenceOf_[value];
    if (seq != current_) {
      text_.Flush();
      if (seq < 0) {
        PutSgr(kResetSgr);
      } else {
        PutSgr((current_ >= 0 ? fromStyle_ : fromPlain_)[static_cast<std::size_t>(seq)]);
      }
      current_ = seq;
    }
    text_.Feed(text, count);
  }
  void LineEnd() {
    if (options_.AtLineStart) StartLine();
    Finish();
    out_.Put('\n');
    options_.AtLineStart = true;
  }
  void Finish() {
    if (!colour_) return;
    text_.Flush();
    if (current_ >= 0) out_.Put(kReset);
    current_ = -1;
  }

 private:
  void PutSgr(const TSgr& sgr) {
    char* at = out_.Reserve(sizeof(TSgr));
    std::memcpy(at, &sgr, sizeof(TSgr));
    out_.Commit(at + sgr.Length);
  }

  void StartLine() {
    options_.AtLineStart = false;
    if (!options_.LineNumbers) return;
    // As `cat -n`: the number right-aligned in six places, then a TAB.
    std::string number = std::to_string(options_.LineNumber++);
    if (number.size() < 6) number.insert(0, 6 - number.size(), ' ');
    if (colour_) out_.Put(std::string_view("\x1b[2m"));
    out_.Put(std::string_view(number));
    if (colour_) out_.Put(std::string_view("\x1b[22m"));
    out_.Put('\t');
  }

  TOutputBlock& out_;
  TTerminalText text_;
  TAnsiOptions& options_;
  bool colour_;
  int current_ = -1;
  const TSgr kResetSgr = MakeSgr(kReset);
  std::vector<TSgr> fromPlain_;
  std::vector<TSgr> fromStyle_;
  std::array<int, 256> sequenceOf_{};
};

}  // namespace

int Palette256Index(TColor rgb) {
  const TRgb c = Rgb(rgb);
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int r = level(c.R);
  const int g = level(c.G);
  const int b = level(c.B);
  const TRgb cube{kLevels[r], kLevels[g], kLevels[b]};
  const int average = (c.R + c.G + c.B) / 3;
  const int grey = average > 238 ? 23 : average < 3 ? 0 : (average - 3) / 10;
  const int greyValue = 8 + 10 * grey;
  const TRgb greyColour{greyValue, greyValue, greyValue};
  if (Distance(c, greyColour) < Distance(c, cube)) return 232 + grey;
  return 16 + 36 * r + 6 * g + b;
}

int Palette16Index(TColor rgb) {
  const TRgb c = Rgb(rgb);
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (Distance(c, kBasic[i]) < Distance(c, kBasic[best])) best = i;
  return best;
}

std::int64_t WriteAnsi(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       TAnsiOptions& options) {
  TOutputBlock out(stream);
  TAnsiSink sink(out, settings, options);
  WalkStyledRuns(range, sink);
  sink.Finish();
  return out.Finish();
}

}  // namespace kiv
