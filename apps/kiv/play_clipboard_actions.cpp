// The clipboard, the edit-control messages and drag and drop in `kiv play`: cut, copy and paste,
// putting data on the headless clipboard as another program would, sending edit-control messages
// by name (the player makes the buffers a message writes into, and checks that nothing is written
// past them), drops onto the editor from elsewhere, drags of the selection, and the handlers
// OnDataDrop and OnFilesDropped. --clipboard prints what the clipboard holds after the actions;
// the answers of messages, drops and handlers are --state lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "editor/kiv_messages.hpp"
#include "platform/messages.hpp"
#include "play_engine.hpp"
#include "render/kiv_drop_target.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;
using kiv::TSourceType;
using kiv::TSourceTypes;

// Client pixels a drop may name, and the largest buffer a message is given.
constexpr std::int64_t kMaxCoordinate = 30000;
// Bounds the SIZE of WM_GETTEXT in both directions, so a script line cannot ask for more than
// 1048576 bytes plus the guard.
constexpr std::int64_t kMaxBuffer = 1 << 20;
// The limits for numbers handed on as they are: W, L, LINE and INDEX must fit a signed 32-bit
// integer.
constexpr std::int64_t kInt32Min = -2147483647LL - 1;
constexpr std::int64_t kInt32Max = 2147483647LL;
// Bytes after a message's buffer that must stay as the player filled them.
constexpr std::size_t kGuard = 16;
// Not zero, so that a terminator written one byte past the buffer shows as a change.
constexpr kiv::Byte kGuardByte = 0xEE;

// The answers in the order they came, from steps and from handlers alike; the state printer at the
// end of the file writes them out.
struct AnswerLog {
  std::vector<std::string> lines;
};
// The string is the key of this state, so the steps and the state printer must all come through
// here to share one log.
AnswerLog& Log(PlayContext& c) { return c.State<AnswerLog>("clipboard answers"); }

std::string Quote(const std::string& s) { return kiv::TRecordingCanvas::QuoteText(s); }

// An effect is a set of bits; the first match in the order move, copy, link is named, so move and
// copy together read as "move".
const char* EffectName(kiv::TDropEffect e) {
  if ((e & kiv::deMove) != 0) return "move";
  if ((e & kiv::deCopy) != 0) return "copy";
  if ((e & kiv::deLink) != 0) return "link";
  return "none";
}

// The position is the value: entry i names the TSourceType with number i, and both KindsText and
// 'ondatadrop' cast the index. The order must follow the enumeration, and kKindCount must change
// with the list.
constexpr const char* kKindNames[] = {"stFileNames", "stUnicode", "stText",      "stRichText",   "stBitMap",
                                      "stDIB",       "stEnhMetaFile", "stMetaFile", "stHTML",     "stPaste",
                                      "stAsText",    "stFileDropEvent", "stIgnore", "stExtractHTML", "stFullHTML"};
constexpr int kKindCount = 15;

std::string KindsText(TSourceTypes kinds) {
  std::string s = "{";
  for (int i = 0; i < kKindCount; ++i) {
    if (!kinds.Contains(static_cast<TSourceType>(i))) continue;
    // The opening brace alone has size 1, so the first name gets no comma; an empty set reads
    // "{}".
    if (s.size() > 1) s += ',';
    s += kKindNames[i];
  }
  return s + "}";
}

// The rest of a line after its first `skip` words, as written.
std::string RestAfter(const PlayLine& line, std::size_t skip) {
  const std::string& rest = line.Rest();
  std::size_t at = 0;
  // Each round passes the blanks before a word and then the word, leaving `at` on the blank after
  // it. If the words run out, or nothing follows the last one skipped, the result is empty.
  for (std::size_t n = 0; n < skip; ++n) {
    at = rest.find_first_not_of(' ', at);
    if (at == std::string::npos) return std::string();
    at = rest.find(' ', at);
    if (at == std::string::npos) return std::string();
  }
  // Drops just the one blank that ends the skipped words; further blanks belong to the text. With
  // skip 1, "text  a b" leaves `at` at 4 and gives " a b".
  return at < rest.size() ? rest.substr(at + 1) : std::string();
}

// Line ends written as \n become CR LF, as a desktop program's text has them.
std::string WithCrLf(const std::string& text) {
  // A CR goes before each LF without a look at what precedes it, so scripts write \n alone. It
  // acts on real LF bytes, which is why callers unescape first.
  std::string out;
  for (const char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// ---- Clipboard ------------------------------------------------------------------------------

std::string FormatName(PlayContext& c, kiv::TClipFormat f) {
  // The predefined formats are told by their constants. For others the clipboard is asked for the
  // registered name, and one without a name is shown by its number.
  if (f == kiv::CF_TEXT) return "text";
  if (f == kiv::CF_UNICODETEXT) return "unicode";
  if (f == kiv::CF_HDROP) return "files";
  const std::string name = c.Platform().Clipboard.FormatName(f);
  return name.empty() ? "format " + std::to_string(f) : Quote(name);
}

// Clipboard data as it reads: control bytes named (<CR>, <LF>, <TAB>, <NUL>, <xNN>), the rest as
// it is, backslashes of RTF included.
std::string Shown(const std::string& data) {
  std::string s;
  for (const char ch : data) {
    // Where char is signed, a byte such as 0xE9 would be negative and %02x would print ffffffe9;
    // as an unsigned byte it gives <xe9>, which fits hex with room to spare.
    const auto b = static_cast<kiv::Byte>(ch);
    if (b == '\r') {
      s += "<CR>";
    } else if (b == '\n') {
      s += "<LF>";
    } else if (b == '\t') {
      s += "<TAB>";
    } else if (b == 0) {
      s += "<NUL>";
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<x%02x>", b);
      s += hex;
    } else {
      s += ch;
    }
  }
  return s;
}

// The pattern of the verbs here: the outer function reads and checks the line and returns a step,
// and the inner one acts on the editor when that step runs. Errors in the wording are thus raised
// before the step exists.
KIV_PLAY_VERB("copy", "copy", "copy the selection to the clipboard", [](const PlayLine& line) -> PlayStep {
  line.NoArguments();
  return [](PlayContext& c) { c.Editor().CopyToClipboard(); };
});

KIV_PLAY_VERB("cut", "cut", "cut the selection to the clipboard", [](const PlayLine& line) -> PlayStep {
  line.NoArguments();
  return [](PlayContext& c) { c.Editor().CutToClipboard(); };
});

KIV_PLAY_VERB("paste", "paste", "paste the clipboard over the selection", [](const PlayLine& line) -> PlayStep {
  line.NoArguments();
  return [](PlayContext& c) { c.Editor().PasteFromClipboard(); };
});

KIV_PLAY_VERB("clip", "clip text|html|rtf TEXT, or clip empty",
              "put TEXT on the clipboard in a format, as another program would (text gets CR LF line ends and a "
              "NUL); empty empties it",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> w = line.Words();
                if (w.empty()) throw line.Error("'clip' needs text|html|rtf TEXT, or empty");
                if (w[0] == "empty") {
                  if (w.size() != 1) throw line.Error("'clip empty' takes nothing more");
                  return [](PlayContext& c) {
                    kiv::TMemoryClipboard& clipboard = c.Platform().Clipboard;
                    // The clipboard is changed between Open and Close, here as in the step that
                    // sets data; keep the calls paired in this order.
                    clipboard.Open();
                    clipboard.Empty();
                    clipboard.Close();
                  };
                }
                const std::string format = w[0];
                if (format != "text" && format != "html" && format != "rtf")
                  throw line.Error("unknown clipboard format '" + format + "' (text, html, rtf)");
                // TEXT is taken from the raw line, not from the split words, so the blanks inside
                // it are kept. Escapes are decoded here, before WithCrLf looks for LF bytes.
                const std::string text = line.Unescape(RestAfter(line, 1));
                return [format, text](PlayContext& c) {
                  kiv::TMemoryClipboard& clipboard = c.Platform().Clipboard;
                  kiv::TClipFormat f = kiv::CF_TEXT;
                  std::string data = WithCrLf(text);
                  // Text and HTML end with a NUL that counts as data, RTF does not: 'clip text ab'
                  // puts 3 bytes on the clipboard.
                  if (format == "text") data += '\0';
                  if (format == "html") {
                    // A registered format has no constant number, so it is asked for by name from
                    // the clipboard of the running platform.
                    f = clipboard.RegisterFormat(kiv::kHtmlFormatName);
                    data += '\0';
                  }
                  if (format == "rtf") f = clipboard.RegisterFormat(kiv::kRichTextFormatName);
                  // Empty is not called, so this step does not itself clear what was there; a
                  // script that wants a fresh clipboard runs 'clip empty' first.
                  clipboard.Open();
                  clipboard.SetData(f, data);
                  clipboard.Close();
                };
              });

KIV_PLAY_OPTION("--clipboard", false, "--clipboard",
                "print what the clipboard holds after the actions, one format at a time, a line of it a line", 30,
                nullptr, [](PlayContext& c, const std::string&, std::ostream& out) {
                  const kiv::TMemoryClipboard& clipboard = c.Platform().Clipboard;
                  const std::vector<kiv::TClipFormat> formats = clipboard.Formats();
                  if (formats.empty()) out << "clipboard empty\n";
                  for (const kiv::TClipFormat f : formats) {
                    // A format that is listed but yields no data is shown with 0 bytes and no
                    // lines.
                    const std::string data = clipboard.GetData(f).value_or(std::string());
                    out << "clipboard " << FormatName(c, f) << ' ' << data.size() << " bytes\n";
                    // Cuts after each LF and keeps it in the line: the five bytes a CR LF b NUL
                    // print as a<CR><LF> and b<NUL>. `end` is always beyond `at`, so the loop
                    // ends. In Unicode data the cut falls between the two bytes of the LF, so the
                    // next line begins with <NUL>.
                    for (std::size_t at = 0; at < data.size();) {
                      const std::size_t lf = data.find('\n', at);
                      const std::size_t end = lf == std::string::npos ? data.size() : lf + 1;
                      out << "  " << Shown(data.substr(at, end - at)) << '\n';
                      at = end;
                    }
                  }
                });

// ---- Edit-control messages ---------------------------------------------------------------------

enum class MsgKind { Plain, Text, GetText, GetLine, GetSel, PosFromChar, CharFromPos };

// `kind` decides how 'msg' reads the words after the name, which buffers it makes and how it
// writes the answer.
struct MsgSpec {
  const char* name;
  std::uint32_t msg;
  MsgKind kind;
};

// A Plain message sends the script's numbers as they are. One that expects a pointer in W or L
// needs a kind that supplies a buffer or a text, or a number from the script would be used as an
// address.
constexpr MsgSpec kMessages[] = {
    {"WM_SETTEXT", kiv::WM_SETTEXT, MsgKind::Text},
    {"WM_GETTEXT", kiv::WM_GETTEXT, MsgKind::GetText},
    {"WM_GETTEXTLENGTH", kiv::WM_GETTEXTLENGTH, MsgKind::Plain},
    {"WM_CUT", kiv::WM_CUT, MsgKind::Plain},
    {"WM_COPY", kiv::WM_COPY, MsgKind::Plain},
    {"WM_PASTE", kiv::WM_PASTE, MsgKind::Plain},
    {"WM_UNDO", kiv::WM_UNDO, MsgKind::Plain},
    {"WM_GETDLGCODE", kiv::WM_GETDLGCODE, MsgKind::Plain},
    {"EM_REPLACESEL", kiv::EM_REPLACESEL, MsgKind::Text},
    {"EM_GETLINE", kiv::EM_GETLINE, MsgKind::GetLine},
    {"EM_GETLINECOUNT", kiv::EM_GETLINECOUNT, MsgKind::Plain},
    {"EM_LINEINDEX", kiv::EM_LINEINDEX, MsgKind::Plain},
    {"EM_LINELENGTH", kiv::EM_LINELENGTH, MsgKind::Plain},
    {"EM_LINEFROMCHAR", kiv::EM_LINEFROMCHAR, MsgKind::Plain},
    {"EM_GETMODIFY", kiv::EM_GETMODIFY, MsgKind::Plain},
    {"EM_SETMODIFY", kiv::EM_SETMODIFY, MsgKind::Plain},
    {"EM_CANUNDO", kiv::EM_CANUNDO, MsgKind::Plain},
    {"EM_UNDO", kiv::EM_UNDO, MsgKind::Plain},
    {"EM_EMPTYUNDOBUFFER", kiv::EM_EMPTYUNDOBUFFER, MsgKind::Plain},
    {"EM_SCROLLCARET", kiv::EM_SCROLLCARET, MsgKind::Plain},
    {"EM_GETFIRSTVISIBLELINE", kiv::EM_GETFIRSTVISIBLELINE, MsgKind::Plain},
    {"EM_POSFROMCHAR", kiv::EM_POSFROMCHAR, MsgKind::PosFromChar},
    {"EM_CHARFROMPOS", kiv::EM_CHARFROMPOS, MsgKind::CharFromPos},
    {"EM_CANPASTE", kiv::EM_CANPASTE, MsgKind::Plain},
    {"EM_GETSEL", kiv::EM_GETSEL, MsgKind::GetSel},
    {"EM_SETSEL", kiv::EM_SETSEL, MsgKind::Plain},
    {"EM_LINESCROLL", kiv::EM_LINESCROLL, MsgKind::Plain},
};

std::string MessageNames() {
  std::string s;
  for (const MsgSpec& m : kMessages) s += std::string(s.empty() ? "" : ", ") + m.name;
  return s;
}

// Takes W signed so that script numbers such as -1 and pointers go through the same call; the cast
// to unsigned turns -1 into all bits set, the usual form of a negative WPARAM.
std::intptr_t Send(PlayContext& c, std::uint32_t msg, std::intptr_t w, std::intptr_t l) {
  return c.Editor().Int_Perform(msg, static_cast<std::uintptr_t>(w), l);
}

// Whether every byte after `size` is still the guard byte.
bool GuardKept(const std::vector<kiv::Byte>& buffer, std::size_t size) {
  // `size` is the capacity the message was told, not the count it reports, so a write beyond the
  // capacity shows even when the answer looks right.
  for (std::size_t i = size; i < buffer.size(); ++i)
    if (buffer[i] != kGuardByte) return false;
  return true;
}

// Finds the message in kMessages, then lets its kind choose the reading of the words. Texts take
// the rest of the line, the kinds with buffers or points each build their own step, and plain
// messages fall to the numbers W and L at the end. Each step captures its values by copy, sends
// the message and logs one line.
KIV_PLAY_VERB(
    "msg", "msg NAME [W [L]]",
    "send an edit-control message; buffers are made by the player (WM_GETTEXT SIZE, EM_GETLINE LINE CAPACITY), "
    "texts written after the name (WM_SETTEXT TEXT, EM_REPLACESEL TEXT), points as X Y (EM_CHARFROMPOS)",
    [](const PlayLine& line) -> PlayStep {
      const std::vector<std::string> w = line.Words();
      if (w.empty()) throw line.Error("'msg' needs a NAME (" + MessageNames() + ")");
      const MsgSpec* spec = nullptr;
      for (const MsgSpec& m : kMessages)
        if (w[0] == m.name) spec = &m;
      if (spec == nullptr) throw line.Error("unknown message '" + w[0] + "' (" + MessageNames() + ")");
      const std::string name = spec->name;
      const std::uint32_t msg = spec->msg;
      if (spec->kind == MsgKind::Text) {
        // Must come before the check on the number of words, since a text may hold any number of
        // them.
        const std::string text = WithCrLf(line.Unescape(RestAfter(line, 1)));
        return [name, msg, text](PlayContext& c) {
          // The pointer is to the step's own copy of the text, which lives through the call. W is
          // sent as 0.
          const std::intptr_t r = Send(c, msg, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
          Log(c).lines.push_back("msg " + name + " " + Quote(text) + " -> " + std::to_string(r));
        };
      }
      if (w.size() > 3) throw line.Error("'msg " + name + "' takes at most W and L");
      // w[0] is the message's name, so index 1 is the first argument; a missing one counts as 0.
      // It captures by reference and is therefore used while the line is read, never inside a
      // step.
      const auto number = [&](std::size_t i, std::int64_t min, std::int64_t max, const char* what) -> std::int64_t {
        return i < w.size() ? line.Integer(w[i], min, max, what) : 0;
      };
      switch (spec->kind) {
        case MsgKind::GetText: {
          // A negative SIZE is let through, so a script can see how the editor answers it.
          const std::int64_t size = number(1, -kMaxBuffer, kMaxBuffer, "SIZE");
          if (w.size() > 2) throw line.Error("'msg WM_GETTEXT' takes one SIZE");
          return [name, msg, size](PlayContext& c) {
            // For a SIZE of 0 or less the buffer is the 16 guard bytes alone, and a write to any
            // of them is reported. The whole buffer starts as guard bytes, so parts left unwritten
            // can be recognised in the log.
            std::vector<kiv::Byte> buffer(static_cast<std::size_t>(size > 0 ? size : 0) + kGuard, kGuardByte);
            const std::intptr_t r =
                Send(c, msg, static_cast<std::intptr_t>(size), reinterpret_cast<std::intptr_t>(buffer.data()));
            // What the message wrote: its count and the terminator after it.
            const std::size_t capacity = static_cast<std::size_t>(size > 0 ? size : 0);
            // One more than the count, for the terminator, but never beyond the capacity: SIZE 4
            // with answer 3 shows 4 bytes, SIZE 0 shows none. The limit also keeps an overlarge
            // answer from reading outside the buffer.
            const std::size_t shown = std::min(static_cast<std::size_t>(r > 0 ? r : 0) + 1, capacity);
            Log(c).lines.push_back("msg " + name + " " + std::to_string(size) + " -> " + std::to_string(r) + " " +
                                   Quote(std::string(reinterpret_cast<const char*>(buffer.data()), shown)) +
                                   (GuardKept(buffer, capacity) ? "" : ", PAST ITS SIZE"));
          };
        }
        case MsgKind::GetLine: {
          const std::int64_t n = number(1, kInt32Min, kInt32Max, "LINE");
          // The upper bound is that of the 16-bit word in which the capacity is passed.
          const std::int64_t capacity = number(2, 0, 65535, "CAPACITY");
          return [name, msg, n, capacity](PlayContext& c) {
            // The capacity word itself needs two bytes.
            const std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(capacity), 2);
            std::vector<kiv::Byte> buffer(size + kGuard, kGuardByte);
            const auto word = static_cast<std::uint16_t>(capacity);
            // Copies the word in the machine's own byte order; on a little-endian one CAPACITY 5
            // begins the buffer with 05 00.
            std::memcpy(buffer.data(), &word, sizeof word);
            const std::intptr_t r = Send(c, msg, static_cast<std::intptr_t>(n), reinterpret_cast<std::intptr_t>(buffer.data()));
            // No extra byte as for WM_GETTEXT: EM_GETLINE adds no terminator, so just the count it
            // answers is shown, again cut to the buffer's size.
            const std::size_t copied = r > 0 ? static_cast<std::size_t>(r) : 0;
            Log(c).lines.push_back("msg " + name + " " + std::to_string(n) + " " + std::to_string(capacity) + " -> " +
                                   std::to_string(r) + " " +
                                   Quote(std::string(reinterpret_cast<const char*>(buffer.data()), std::min(copied, size))) +
                                   (GuardKept(buffer, static_cast<std::size_t>(std::max<std::int64_t>(capacity, 2)))
                                        ? ""
                                        : ", PAST ITS CAPACITY"));
          };
        }
        case MsgKind::GetSel: {
          if (w.size() > 1) throw line.Error("'msg EM_GETSEL' takes nothing more");
          return [name, msg](PlayContext& c) {
            // Both start at -1, so a message that writes nothing shows as "-1 -1". The log takes
            // the values written through the pointers; the result of Send is not used.
            kiv::CharIndex start = -1;
            kiv::CharIndex end = -1;
            Send(c, msg, reinterpret_cast<std::intptr_t>(&start), reinterpret_cast<std::intptr_t>(&end));
            Log(c).lines.push_back("msg " + name + " -> " + std::to_string(start) + " " + std::to_string(end));
          };
        }
        case MsgKind::PosFromChar: {
          const std::int64_t index = number(1, kInt32Min, kInt32Max, "INDEX");
          return [name, msg, index](PlayContext& c) {
            const std::intptr_t r = Send(c, msg, static_cast<std::intptr_t>(index), 0);
            // The whole result is compared with -1 first, as otherwise it would read as the point
            // "-1,-1". The halves are signed 16-bit numbers, X low and Y high: 0x0020FFF6 gives
            // "-10,32".
            const std::string at = r == -1 ? std::string("-1")
                                           : std::to_string(static_cast<std::int16_t>(r & 0xFFFF)) + "," +
                                                 std::to_string(static_cast<std::int16_t>((r >> 16) & 0xFFFF));
            Log(c).lines.push_back("msg " + name + " " + std::to_string(index) + " -> " + at);
          };
        }
        case MsgKind::CharFromPos: {
          const std::int64_t x = number(1, -kMaxCoordinate, kMaxCoordinate, "X");
          const std::int64_t y = number(2, -kMaxCoordinate, kMaxCoordinate, "Y");
          return [name, msg, x, y](PlayContext& c) {
            // X goes in the low word and Y in the high one. The mask keeps the sign bits of a
            // negative X out of Y's half: X -1 and Y 2 give 0x0002FFFF. Coordinates up to 30000
            // either way fit a signed 16-bit half.
            const auto packed = static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                                           static_cast<std::uint32_t>(x & 0xFFFF));
            const std::intptr_t r = Send(c, msg, 0, packed);
            Log(c).lines.push_back("msg " + name + " " + std::to_string(x) + " " + std::to_string(y) + " -> " +
                                   std::to_string(r));
          };
        }
        // Plain goes on to the shared code below. Text has already returned above and is listed so
        // that the switch names every kind.
        case MsgKind::Plain:
        case MsgKind::Text: break;
      }
      // W and L left out are sent, and logged, as 0.
      const std::int64_t wp = number(1, kInt32Min, kInt32Max, "W");
      const std::int64_t lp = number(2, kInt32Min, kInt32Max, "L");
      return [name, msg, wp, lp](PlayContext& c) {
        const std::intptr_t r = Send(c, msg, static_cast<std::intptr_t>(wp), static_cast<std::intptr_t>(lp));
        Log(c).lines.push_back("msg " + name + " " + std::to_string(wp) + " " + std::to_string(lp) + " -> " +
                               std::to_string(r));
      };
    });

// ---- Drag and drop -----------------------------------------------------------------------------

kiv::TPoint ClientPoint(const PlayLine& line, const std::vector<std::string>& w) {
  // Checked before w[0] and w[1] are read; a caller that needs more words tests for them itself.
  // Negative numbers are allowed, so a point may lie outside the client area.
  if (w.size() < 2) throw line.Error("'" + line.Verb() + "' needs X Y");
  return kiv::TPoint{static_cast<std::int32_t>(line.Integer(w[0], -kMaxCoordinate, kMaxCoordinate, "X")),
                     static_cast<std::int32_t>(line.Integer(w[1], -kMaxCoordinate, kMaxCoordinate, "Y"))};
}

// Translates the wish into the keys held during the drag: Ctrl for copy, none for move. The effect
// in the log is what the drop answered, which may differ from the word.
kiv::TDragKeyState Keys(const PlayLine& line, const std::string& word) {
  if (word == "copy") return kiv::mkControl;
  if (word == "move") return 0;
  throw line.Error("'" + word + "' is no drop effect (copy, move)");
}

std::string PointText(kiv::TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// Plays a drag from elsewhere over the editor and drops it at the client point.
void PlayForeignDrop(PlayContext& c, kiv::TDataObject& data, kiv::TPoint at, kiv::TDragKeyState keys,
                     const std::string& what) {
  kiv::THeadlessPlatform& p = c.Platform();
  // Tested when the step runs, not when the line is read, since here the editor and its target are
  // at hand.
  if (p.DragDrop.Target() == nullptr) throw c.Error("the editor has no drop target");
  // The drag is played in screen coordinates, while scripts and the log use client ones, so the
  // point is converted here and `at` is what gets logged.
  const kiv::TPoint screen = p.Host.ClientToScreen(at);
  const kiv::TDropEffect effect = p.DragDrop.PlayDrop(data, keys, screen, screen);
  Log(c).lines.push_back(what + " at " + PointText(at) + " -> " + EffectName(effect));
}

KIV_PLAY_VERB("drop", "drop X Y FORMAT TEXT [copy|move]",
              "drop TEXT from another program at client X Y; FORMAT is text, html or unicode, or several joined "
              "by + (each with the same TEXT); copy holds Ctrl",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> w = line.Words();
                if (w.size() < 4 || w.size() > 5) throw line.Error("'drop' needs X Y FORMAT TEXT [copy|move]");
                const kiv::TPoint at = ClientPoint(line, w);
                std::vector<std::string> formats;
                // For "text+html", `from` is 0, then 5, then 10, which ends the loop. With <= a
                // trailing '+' yields one more, empty name, which is refused as unknown; < would
                // let it pass.
                for (std::size_t from = 0; from <= w[2].size();) {
                  const std::size_t plus = std::min(w[2].find('+', from), w[2].size());
                  const std::string f = w[2].substr(from, plus - from);
                  if (f != "text" && f != "html" && f != "unicode")
                    throw line.Error("unknown drop format '" + f + "' (text, html, unicode)");
                  formats.push_back(f);
                  from = plus + 1;
                }
                // TEXT is a single word here, unlike in 'clip', because an effect may follow it.
                const std::string text = WithCrLf(line.Unescape(w[3]));
                const kiv::TDragKeyState keys = w.size() == 5 ? Keys(line, w[4]) : 0;
                return [at, formats, text, keys](PlayContext& c) {
                  // Built anew each time the step runs, and it lives until PlayForeignDrop
                  // returns, by which time the drop has been played.
                  kiv::TMemoryDataObject data;
                  for (const std::string& f : formats) {
                    if (f == "text") data.SetData(kiv::CF_TEXT, text + '\0');
                    // The number of the HTML format comes from the editor, so that the data is
                    // offered under the one the editor itself uses.
                    if (f == "html") data.SetData(c.Editor().HtmlClipFormat(), text + '\0');
                    if (f == "unicode") {
                      // Each byte as the character of the same number.
                      std::string wide;
                      // Low byte first, then a zero: "A" becomes 41 00. This covers the characters
                      // 0 to 255, one for each byte of the text.
                      for (const char ch : text) {
                        wide += ch;
                        wide += '\0';
                      }
                      // The terminator is a full two-byte character. It is built by count, because
                      // a string literal of NULs would convert to an empty string.
                      data.SetData(kiv::CF_UNICODETEXT, wide + std::string(2, '\0'));
                    }
                  }
                  PlayForeignDrop(c, data, at, keys, "drop");
                };
              });

KIV_PLAY_VERB("dropfiles", "dropfiles X Y FILE...", "drop a list of files from the file manager at client X Y",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> w = line.Words();
                const kiv::TPoint at = ClientPoint(line, w);
                if (w.size() < 3) throw line.Error("'dropfiles' needs X Y FILE...");
                // The test above guarantees a third word, so the list holds at least one file.
                const std::vector<std::string> files(w.begin() + 2, w.end());
                return [at, files](PlayContext& c) {
                  kiv::TMemoryDataObject data;
                  data.SetFileNames(files);
                  // The keys are 0: a file drop is played with none held.
                  PlayForeignDrop(c, data, at, 0, "dropfiles");
                };
              });

KIV_PLAY_VERB("shelldrop", "shelldrop X Y FILE...",
              "drop files the shell's old way (WM_DROPFILES) at client X Y; -1 -1 is outside the window",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> w = line.Words();
                const kiv::TPoint at = ClientPoint(line, w);
                if (w.size() < 3) throw line.Error("'shelldrop' needs X Y FILE...");
                const std::vector<std::string> files(w.begin() + 2, w.end());
                return [at, files](PlayContext& c) {
                  // The files and the point must be set first, because WM_DROPFILES is sent
                  // without arguments. The step logs nothing itself; a handler set by
                  // 'onfilesdropped' notes the files that reach it.
                  c.Platform().DragDrop.SetShellDrop(files, at);
                  c.Platform().Host.Send(kiv::WM_DROPFILES);
                };
              });

// "X Y [copy|move|cancel]": where the next drag of the editor's own goes.
struct NextDrag {
  kiv::TPoint at;
  bool cancel = false;
  // 0 is a move, the default when no word follows the point. It also stays 0 for a cancelled drag,
  // which has no use for it.
  kiv::TDragKeyState keys = 0;
};

NextDrag ParseNextDrag(const PlayLine& line) {
  const std::vector<std::string> w = line.Words();
  NextDrag d;
  d.at = ClientPoint(line, w);
  if (w.size() > 3) throw line.Error("'" + line.Verb() + "' needs X Y [copy|move|cancel]");
  // "cancel" is singled out before Keys is asked, as Keys knows copy and move and would raise an
  // error for it.
  d.cancel = w.size() == 3 && w[2] == "cancel";
  if (w.size() == 3 && !d.cancel) d.keys = Keys(line, w[2]);
  return d;
}

// Sets the course of a drag that has not begun. 'dragsel' starts that drag at once, whereas after
// 'nextdrag' a later action of the script has to.
void QueueNextDrag(PlayContext& c, const NextDrag& d) {
  kiv::THeadlessPlatform& p = c.Platform();
  if (p.DragDrop.Target() == nullptr) throw c.Error("the editor has no drop target");
  const kiv::TPoint screen = p.Host.ClientToScreen(d.at);
  if (d.cancel)
    p.DragDrop.QueueDragEscape(*p.DragDrop.Target(), screen);
  else
    p.DragDrop.QueueDragOnto(*p.DragDrop.Target(), screen, screen, d.keys);
}

KIV_PLAY_VERB("dragsel", "dragsel X Y [copy|move|cancel]",
              "drag the selection and drop it on the editor at client X Y, or press Escape there",
              [](const PlayLine& line) -> PlayStep {
                const NextDrag d = ParseNextDrag(line);
                return [d](PlayContext& c) {
                  // The order matters: StartOleDrag returns the effect of the finished drag, so
                  // the drop or the Escape must be waiting before it is called.
                  QueueNextDrag(c, d);
                  const kiv::TDropEffect effect = c.Editor().StartOleDrag();
                  Log(c).lines.push_back("dragsel at " + PointText(d.at) + " -> " + EffectName(effect));
                };
              });

KIV_PLAY_VERB("nextdrag", "nextdrag X Y [copy|move|cancel]",
              "the next drag the editor starts (a press inside the selection and a move) drops at client X Y, or "
              "is cancelled there with Escape",
              [](const PlayLine& line) -> PlayStep {
                const NextDrag d = ParseNextDrag(line);
                // Nothing is logged here, since the effect is not known until the editor starts
                // the drag.
                return [d](PlayContext& c) { QueueNextDrag(c, d); };
              });

KIV_PLAY_VERB("ondatadrop", "ondatadrop [+KIND|-KIND]... | off",
              "handle OnDataDrop: note the kinds offered, then add (+) or remove (-) kinds (stText, stHTML, "
              "stAsText, stIgnore, stExtractHTML, stFullHTML, ...)",
              [](const PlayLine& line) -> PlayStep {
                // With no words at all the handler is still set; both sets are empty, so it notes
                // the kinds and leaves them as they are.
                const std::vector<std::string> w = line.Words();
                if (w.size() == 1 && w[0] == "off")
                  return [](PlayContext& c) { c.Editor().OnDataDrop = nullptr; };
                TSourceTypes add;
                TSourceTypes remove;
                for (const std::string& word : w) {
                  // Cuts off the sign: "+stHTML" gives "stHTML". A lone sign gives an empty name,
                  // which matches no kind, so `kind` stays -1 and the word is refused.
                  const std::string name = word.size() > 1 ? word.substr(1) : std::string();
                  int kind = -1;
                  for (int i = 0; i < kKindCount; ++i)
                    if (name == kKindNames[i]) kind = i;
                  if ((word[0] != '+' && word[0] != '-') || kind < 0)
                    throw line.Error("'" + word + "' is no +KIND or -KIND");
                  (word[0] == '+' ? add : remove).Include(static_cast<TSourceType>(kind));
                }
                return [add, remove](PlayContext& c) {
                  // The handler runs after this step has ended and is not passed a PlayContext, so
                  // it holds the log's address. The log must therefore stay where it is for as
                  // long as the handler is set.
                  AnswerLog* log = &Log(c);
                  c.Editor().OnDataDrop = [log, add, remove](kiv::TCustomKiv&, TSourceTypes& kinds) {
                    // `kinds` is changed in place for the editor to read back, so the offer is
                    // copied first for the log.
                    const TSourceTypes offered = kinds;
                    // Removal comes last, so a kind named with both + and - ends up removed.
                    // Offered {stText} with +stHTML and -stText becomes {stHTML}.
                    kinds = (kinds + add) - remove;
                    log->lines.push_back("ondatadrop " + KindsText(offered) + " -> " + KindsText(kinds));
                  };
                };
              });

KIV_PLAY_VERB("onfilesdropped", "onfilesdropped on|off", "handle OnFilesDropped: note the names and the point",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> w = line.Words(1, "on|off");
                if (w[0] != "on" && w[0] != "off") throw line.Error("'onfilesdropped' takes on or off");
                const bool on = w[0] == "on";
                return [on](PlayContext& c) {
                  if (!on) {
                    c.Editor().OnFilesDropped = nullptr;
                    return;
                  }
                  // Held by address for the same reason as in 'ondatadrop': the handler is called
                  // later, without a context.
                  AnswerLog* log = &Log(c);
                  c.Editor().OnFilesDropped = [log](kiv::TCustomKiv&, kiv::TStrings& files, kiv::TPoint at) {
                    std::string s = "onfilesdropped at " + PointText(at) + ":";
                    // The names are copied into the line at once, so the log keeps nothing of the
                    // list the editor passes in.
                    for (int i = 0; i < files.Count(); ++i) s += " " + Quote(files.Get(i));
                    log->lines.push_back(s);
                  };
                };
              });

KIV_PLAY_PROPERTY("ProcessDroppedFiles", Kind::Flag, 0, 0, "dropped file names reach OnFilesDropped (kivoProcessDroppedFiles)",
                  [](PlayContext& c, const PlayValue& v) {
                    // Reads the whole set, changes one member and writes the set back, so the
                    // other options keep their values.
                    kiv::TKivOptions options = c.Editor().GetOptions();
                    if (v.flag)
                      options.Include(kiv::kivoProcessDroppedFiles);
                    else
                      options.Exclude(kiv::kivoProcessDroppedFiles);
                    c.Editor().SetOptions(options);
                  });

KIV_PLAY_PROPERTY("ClipCopyFormats", Kind::Text, 0, 0, "the formats a copy puts on the clipboard: text, rtf, both as text+rtf, or none",
                  [](PlayContext& c, const PlayValue& v) {
                    kiv::TKiv_ClipFormats formats;
                    // "text+rtf" and "rtf+text" pass both tests and include both formats; a single
                    // name passes one.
                    if (v.text == "text" || v.text == "text+rtf" || v.text == "rtf+text") formats.Include(kiv::kivTEXT);
                    if (v.text == "rtf" || v.text == "text+rtf" || v.text == "rtf+text") formats.Include(kiv::kivRTF);
                    // An empty set is right for "none" alone; with any other word it means that
                    // neither test knew the word. The error comes before the assignment, so the
                    // editor keeps its former formats.
                    if (formats.Empty() && v.text != "none")
                      throw c.Error("ClipCopyFormats is text, rtf, text+rtf or none, not '" + v.text + "'");
                    c.Editor().ClipCopyFormats = formats;
                  });

// Prints the log in the order it was filled, so the answers of handlers stand among those of the
// steps that set them off. With no answers it prints nothing.
KIV_PLAY_STATE(40, [](PlayContext& c, std::ostream& out) {
  for (const std::string& l : Log(c).lines) out << l << '\n';
});

}  // namespace
}  // namespace kivcli
