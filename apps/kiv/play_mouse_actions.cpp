// The mouse in `kiv play`: presses, releases, moves, clicks, double and triple clicks and the wheel
// at client pixels (a column is CellWidth pixels and a row LineHeight, counted from LeftRefPoint
// and the top), delivered as the desktop delivers them; `wait` lets the host's clock run, so that
// timers (the auto-scroll) fire and clicks fall apart. --mouse prints what the mouse handling
// reported and its state after the actions.
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_mouse.hpp"
#include "play_engine.hpp"
#include "text/text_store.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;
using kiv::TMouseButton;

// Mouse messages carry 16-bit coordinates.
constexpr std::int64_t kMaxCoordinate = 30000;

// The parsed form of one mouse line, copied into the step. Without modifiers it means the left
// button and no keys held.
struct MouseArgs {
  kiv::TPoint point;
  kiv::TShiftState keys = 0;
  TMouseButton button = TMouseButton::mbLeft;
};

// "X Y [MODS]": MODS are shift, ctrl and alt (the keys held) and left, right or middle (the
// button), as words or joined by '+'.
MouseArgs ParseMouse(const PlayLine& line, bool takesButton) {
  // With takesButton false the button names are not recognised, so "left" on such a line is
  // reported as an unknown modifier.
  const std::vector<std::string> w = line.Words();
  if (w.size() < 2) throw line.Error("'" + line.Verb() + "' needs X Y [MODS]");
  MouseArgs a;
  // Negative values are allowed so that a drag can leave the window past its left or top edge. The
  // limit stays inside the signed 16-bit range, whose ends are -32768 and 32767.
  a.point.X = static_cast<std::int32_t>(line.Integer(w[0], -kMaxCoordinate, kMaxCoordinate, "X"));
  a.point.Y = static_cast<std::int32_t>(line.Integer(w[1], -kMaxCoordinate, kMaxCoordinate, "Y"));
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string rest = w[i];
    while (!rest.empty()) {
      // Takes one name off the front on each turn. "shift+ctrl+right" gives "shift", "ctrl" and
      // "right": the two keys add up, while of several buttons the last one named counts. The
      // names must be in lower case.
      const std::size_t plus = rest.find('+');
      const std::string m = rest.substr(0, plus);
      // Without a further '+' the rest becomes empty and ends the loop. A doubled '+' leaves an
      // empty name in between, which is refused as unknown.
      rest = plus == std::string::npos ? std::string() : rest.substr(plus + 1);
      if (m == "shift")
        a.keys |= kiv::ssShift;
      else if (m == "ctrl")
        a.keys |= kiv::ssCtrl;
      else if (m == "alt")
        a.keys |= kiv::ssAlt;
      else if (takesButton && m == "left")
        a.button = TMouseButton::mbLeft;
      else if (takesButton && m == "right")
        a.button = TMouseButton::mbRight;
      else if (takesButton && m == "middle")
        a.button = TMouseButton::mbMiddle;
      else
        throw line.Error("unknown modifier '" + m + "' (shift, ctrl, alt" +
                         std::string(takesButton ? ", left, right, middle" : "") + ")");
    }
  }
  return a;
}

// One mouse is shared by the steps of a run through its state name, so a press on one line and a
// release on a later one act on the same object.
kiv::THeadlessMouse& Mouse(PlayContext& c) { return c.State<kiv::THeadlessMouse>("mouse"); }

// What the editor reported through its mouse events, for --mouse.
struct MouseLog {
  // Entries are kept in the order in which they happened and without the "event " prefix, which is
  // added on printing.
  std::vector<std::string> lines;
};
// The event handlers below keep a pointer to this log, so the object must stay at its address for
// as long as the editor can call them.
MouseLog& Log(PlayContext& c) { return c.State<MouseLog>("mouse log"); }

// Keeps an event on one output line whatever the text holds. A tab between a and b comes out as
// "a\tb", and because the backslash is escaped too, a typed backslash followed by t reads
// differently, as "\\t". Other bytes are passed through.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (const char ch : text) {
    switch (ch) {
      case '\r': q += "\\r"; break;
      case '\n': q += "\\n"; break;
      case '\t': q += "\\t"; break;
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      default: q += ch;
    }
  }
  return q + "\"";
}

// A verb that presses (and releases) the mouse `clicks` times at one point.
PlayStep Clicks(const PlayLine& line, int clicks) {
  // The arguments are checked once for the whole sequence, so the clicks share point, button and
  // keys.
  const MouseArgs a = ParseMouse(line, true);
  return [a, clicks](PlayContext& c) {
    // These are complete clicks in a row, with no special double-click request. Nothing in this
    // loop moves the clock on, whereas separate click lines with a long enough `wait` between them
    // count as separate clicks.
    for (int i = 0; i < clicks; ++i) Mouse(c).Click(c.Platform().Host, a.point, a.button, a.keys);
  };
}

KIV_PLAY_VERB("press", "press X Y [MODS]",
              "press a mouse button at client pixel (X, Y); MODS: shift ctrl alt, left right middle",
              [](const PlayLine& line) -> PlayStep {
                // Only presses here, so the button stays down for the lines that follow. A drag is
                // written as "press 10 20", "move 80 20", "release 80 20".
                const MouseArgs a = ParseMouse(line, true);
                return [a](PlayContext& c) { Mouse(c).Press(c.Platform().Host, a.point, a.button, a.keys); };
              });

KIV_PLAY_VERB("release", "release X Y [MODS]", "release a mouse button at (X, Y)",
              [](const PlayLine& line) -> PlayStep {
                // The button is not remembered from the press: it is the left one unless named, so
                // "press 5 5 right" has to be ended with "release 5 5 right".
                const MouseArgs a = ParseMouse(line, true);
                return [a](PlayContext& c) { Mouse(c).Release(c.Platform().Host, a.point, a.button, a.keys); };
              });

KIV_PLAY_VERB("move", "move X Y [MODS]", "move the mouse to (X, Y), the buttons held staying down",
              [](const PlayLine& line) -> PlayStep {
                // No button may be named, because the shared mouse knows which ones earlier
                // presses left down.
                const MouseArgs a = ParseMouse(line, false);
                return [a](PlayContext& c) { Mouse(c).Move(c.Platform().Host, a.point, a.keys); };
              });

KIV_PLAY_VERB("click", "click X Y [MODS]", "press and release at (X, Y)",
              [](const PlayLine& line) { return Clicks(line, 1); });

KIV_PLAY_VERB("dblclick", "dblclick X Y [MODS]", "click twice at (X, Y) (the second click is a double click)",
              [](const PlayLine& line) { return Clicks(line, 2); });

KIV_PLAY_VERB("tripleclick", "tripleclick X Y [MODS]", "click three times at (X, Y)",
              [](const PlayLine& line) { return Clicks(line, 3); });

KIV_PLAY_VERB("wheel", "wheel N", "turn the mouse wheel N notches (positive: away from you, the text moves down)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(1, "N (notches)");
                // Zero and negative values are accepted; a negative one turns the wheel the other
                // way.
                const auto n = static_cast<std::int32_t>(line.Integer(w[0], -200, 200, "N"));
                return [n](PlayContext& c) { Mouse(c).Wheel(c.Platform().Host, n); };
              });

KIV_PLAY_VERB("wait", "wait MS", "let MS milliseconds pass on the host's clock (due timers fire)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(1, "MS (milliseconds)");
                // One line waits at most a minute, and a longer time takes several lines. The time
                // passes on the host's clock, so the script itself does not sleep.
                const auto ms = static_cast<std::uint32_t>(line.Integer(w[0], 0, 60000, "MS"));
                return [ms](PlayContext& c) { c.Platform().Host.AdvanceTime(ms); };
              });

KIV_PLAY_VERB("snapshot", "snapshot", "with --mouse, list the selection and the mouse state at this point",
              [](const PlayLine& line) -> PlayStep {
                // Extra words are an error here, so a mistyped snapshot is not silently accepted.
                line.NoArguments();
                return [](PlayContext& c) {
                  kiv::TKiv& editor = c.Editor();
                  const kiv::TChRange sel = editor.Selection();
                  // Goes into the same log as the events, so it shows the state between the events
                  // before and after it. It also ends a run of hovers, because the last entry no
                  // longer starts with "hover". The entry is recorded without --mouse too, but
                  // only that option prints it.
                  Log(c).lines.push_back(
                      "snapshot " + std::to_string(c.Line()) + ": sel " + std::to_string(sel.Start) + " " +
                      std::to_string(sel.End) + " clicks " + std::to_string(editor.ClickCount()) + " selecting " +
                      std::to_string(editor.MouseSelecting()) + " cursor " +
                      kiv::THeadlessHost::CursorName(c.Platform().Host.Cursor()) + " capture " +
                      std::to_string(c.Platform().Host.HasCapture()) + " top " +
                      std::to_string(editor.TopLineNo()) + " left " + std::to_string(editor.LeftColumn()));
                };
              });

KIV_PLAY_OPTION(
    "--mouse", false, "--mouse", "print what the mouse handling reported (gutter, hyperlink, hover) and its state",
    30,
    [](PlayContext& c, const std::string&) {
      // This first function installs the handlers, and the second writes the results after the
      // actions. The handlers hold the log itself, not the context.
      kiv::TKiv& editor = c.Editor();
      MouseLog* log = &Log(c);
      editor.OnGutterClick = [log](kiv::TCustomKiv&, std::int32_t lineNo) {
        log->lines.push_back("gutterclick " + std::to_string(lineNo));
      };
      editor.OnHyperlinkClick = [log](kiv::TCustomKiv&, const std::string& text, std::int32_t type) {
        log->lines.push_back("hyperlink " + std::to_string(type) + " " + Quoted(text));
      };
      editor.OnHyperlinkHover = [log](kiv::TCustomKiv&) {
        // One line for a run of hovers without anything else between them.
        if (log->lines.empty() || log->lines.back().rfind("hover", 0) != 0) {
          // Also reached when the log is empty; that is tested first because an empty vector has
          // no last element to look at.
          log->lines.push_back("hover 1");
        } else {
          // "hover " is six characters long, so the count starts at position 6: "hover 9" is read
          // as 9 and rewritten as "hover 10". This works because no other writer of the log starts
          // an entry with "hover"; a new kind of entry must not do so either.
          const int n = std::stoi(log->lines.back().substr(6)) + 1;
          log->lines.back() = "hover " + std::to_string(n);
        }
      };
    },
    [](PlayContext& c, const std::string&, std::ostream& out) {
      kiv::TKiv& editor = c.Editor();
      const kiv::THeadlessHost& host = c.Platform().Host;
      // The events come first, in the order logged, and then the state as it stands once the
      // actions are done.
      for (const std::string& l : Log(c).lines) out << "event " << l << '\n';
      const kiv::TChRange sel = editor.Selection();
      out << "sel " << sel.Start << ' ' << sel.End << '\n'
          << "caretcolumn " << editor.CaretColumn() << (editor.CaretPastEOL() ? " pasteol" : "") << '\n'
          << "clickcount " << editor.ClickCount() << '\n'
          << "mouseselecting " << editor.MouseSelecting() << '\n'
          << "dragpending " << editor.DragPending() << '\n'
          << "markerdragging " << editor.MarkerDragging() << '\n'
          << "overmarker " << editor.OverMarker() << '\n'
          << "overhyperlink " << editor.OverHyperlink() << '\n'
          << "cursor " << kiv::THeadlessHost::CursorName(host.Cursor()) << '\n'
          << "capture " << host.HasCapture() << '\n'
          << "autoscrolling " << editor.AutoScrolling() << '\n'
          << "topline " << editor.TopLineNo() << '\n'
          << "leftcolumn " << editor.LeftColumn() << '\n'
          << "rightmargin " << editor.GetRightMargin() << '\n'
          << "wrapatcolumn " << editor.GetWrapColumn() << '\n'
          << "token " << editor.GetTokenAtCursorPos() << ' ' << Quoted(editor.GetTokenTextAtCursorPos()) << '\n';
    });

KIV_PLAY_PROPERTY("OnTripleClick", Kind::Flag, 0, 0,
                  "an application handles triple clicks (with --mouse they are listed) instead of the line selection",
                  [](PlayContext& c, const PlayValue& v) {
                    // Off must remove the handler, not install one that does nothing, because a
                    // handler that is set takes the place of the line selection.
                    if (!v.flag) {
                      c.Editor().OnTripleClick = nullptr;
                      return;
                    }
                    MouseLog* log = &Log(c);
                    c.Editor().OnTripleClick = [log](kiv::TCustomKiv&, kiv::TPoint at, kiv::CharIndex index) {
                      log->lines.push_back("tripleclick " + std::to_string(at.X) + "," + std::to_string(at.Y) + " " +
                                           std::to_string(index));
                    };
                  });
KIV_PLAY_PROPERTY("DoubleClickTime", Kind::Number, 0, 60000,
                  "milliseconds within which clicks are one sequence, for the host and the editor",
                  [](PlayContext& c, const PlayValue& v) {
                    // The host and the editor each hold this time, so both must get the same value
                    // or they would disagree about which clicks belong together. With 200 set, a
                    // `wait 300` between two clicks separates them.
                    c.Platform().Host.SetDoubleClickTime(static_cast<std::uint32_t>(v.number));
                    c.Editor().SetDoubleClickTime(static_cast<std::uint32_t>(v.number));
                  });
KIV_PLAY_PROPERTY("HyperCursor", Kind::Number, -32768, 32767, "the mouse cursor over hyperlinks (-21 the hand)",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().HyperCursor = static_cast<kiv::TCursor>(v.number); });

}  // namespace
}  // namespace kivcli
