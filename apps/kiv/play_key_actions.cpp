// The keyboard actions of `kiv play`: key strokes and typed characters delivered as a desktop host
// delivers them (so templates, auto-replace, the key map and auto-indent all act), commands by
// name or number, the pop-up list of templates, the properties they depend on, the caret's
// --state lines and --lines (the stored lines with their continuation marks).
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "editor/template_popup.hpp"
#include "platform/char_case.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/keyboard_layout.hpp"
#include "platform/shortcut.hpp"
#include "play_engine.hpp"
#include "settings/key_name_table.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "text/text_store.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;

// A stroke by its shortcut text ("Ctrl+K", "Shift+Ctrl+Right", "Enter", "PgDn") or by a name of
// the key-name table after the same modifier prefixes ("Return", "PageDown", "Ctrl+Backspace").
kiv::TStroke ParseStroke(const std::string& word) {
  // Zero stands for "not a shortcut" here and in the callers. The key-name table below is
  // consulted only for a word that TextToShortCut does not know.
  if (const kiv::TStroke s = kiv::TextToShortCut(word); s != 0) return s;
  std::string rest = word;
  kiv::TStroke modifiers = 0;
  // Passes repeat until one strips nothing, so the prefixes may come in any order. For
  // "Ctrl+Shift+Return", the first pass takes "Ctrl+" (its "shift+" test came too early), the
  // second takes "Shift+", and the third finds nothing and ends with "Return" left.
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : {std::pair<const char*, kiv::TStroke>{"shift+", kiv::scShift},
                                      {"ctrl+", kiv::scCtrl},
                                      {"alt+", kiv::scAlt}}) {
      const std::string p = prefix;
      // The strict comparison keeps at least one character for the key name, so a bare "Ctrl+" is
      // not stripped to nothing. Only the compared prefix is lowered; the rest keeps its case for
      // the table lookup.
      if (rest.size() > p.size() && kiv::LowerCase(rest.substr(0, p.size())) == p) {
        modifiers |= bit;
        rest.erase(0, p.size());
        more = true;
      }
    }
  }
  // The modifiers alone never make a stroke: when the table has no such name the result is 0,
  // whatever prefixes were stripped, and ParseStrokes can report the word.
  const kiv::Byte vk = kiv::KeyNameToVirtualKey(rest);
  return vk == 0 ? 0 : static_cast<kiv::TStroke>(modifiers | vk);
}

// Turns the words into strokes while the line is still being parsed, so a misspelt key fails the
// line before its step exists and no part of the sequence is delivered. The result is never empty.
std::vector<kiv::TStroke> ParseStrokes(const PlayLine& line, const std::vector<std::string>& words) {
  if (words.empty()) throw line.Error("'" + line.Verb() + "' needs one or more key strokes");
  std::vector<kiv::TStroke> strokes;
  for (const std::string& w : words) {
    const kiv::TStroke s = ParseStroke(w);
    if (s == 0) throw line.Error("unknown key '" + w + "'");
    strokes.push_back(s);
  }
  return strokes;
}

// Keys go to the window with the focus; when nothing has it, the user clicks into the editor
// first (which also binds the shared key map and templates to it).
void FocusForKeys(PlayContext& c) {
  kiv::THeadlessHost& host = c.Platform().Host;
  // A list box that holds the focus counts as well. Focusing the editor then would take the keys
  // away from the open pop-up list, which should get them.
  if (!host.Focused() && host.FocusedListBox() == nullptr) host.SetFocused(true);
}

// The pop-up list that shows, or an error.
kiv::THeadlessListBox& ShowingPopup(PlayContext& c) {
  const kiv::TTemplatePopup* popup = c.Editor().TemplatePopup();
  kiv::THeadlessListBox* box = c.Platform().Host.ListBox();
  // The template pop-up must exist and be showing, and the host must have a list box. The returned
  // reference is good only while the list is open, so callers that send several keys ask again
  // before each one.
  if (popup == nullptr || !popup->Showing() || box == nullptr) throw c.Error("no pop-up list is showing");
  return *box;
}

// A stroke delivered to the list box itself: its key, then the character the key types.
void StrokeToBox(kiv::THeadlessListBox& box, kiv::TStroke stroke) {
  // A stroke keeps the virtual key in its low byte and the modifier flags above it. The flags are
  // translated twice, into the shift state that KeyDown takes and into the layout flags that
  // KeyToChar takes; both sets must stay in step.
  const auto vk = static_cast<kiv::Byte>(stroke & 0xFF);
  kiv::TShiftState shift = 0;
  std::int16_t modifiers = 0;
  if ((stroke & kiv::scShift) != 0) {
    shift |= kiv::ssShift;
    modifiers |= kiv::kcShift;
  }
  if ((stroke & kiv::scCtrl) != 0) {
    shift |= kiv::ssCtrl;
    modifiers |= kiv::kcCtrl;
  }
  if ((stroke & kiv::scAlt) != 0) {
    shift |= kiv::ssAlt;
    modifiers |= kiv::kcAlt;
  }
  box.KeyDown(vk, shift);
  // A negative answer means that the key types no character, as an arrow key would not, and then
  // the box gets the key press alone.
  const std::int16_t ch = kiv::KeyToChar(vk, modifiers);
  if (ch >= 0) box.Char(static_cast<kiv::Byte>(ch));
}

// "\n" in a typed text is the Return key (the layout's line feed would be Ctrl+Return).
kiv::Byte TypedByte(char c) { return c == '\n' ? kiv::kCR : static_cast<kiv::Byte>(c); }

KIV_PLAY_VERB("key", "key STROKE...",
              "press key strokes (Ctrl+K I, Shift+Ctrl+Right, Enter, Tab) as the host delivers them",
              [](const PlayLine& line) -> PlayStep {
                // Parsing and acting are separate: the outer function checks the line and the step
                // it returns carries its own copy of the strokes, so it does not depend on the
                // line later.
                const std::vector<kiv::TStroke> strokes = ParseStrokes(line, line.Words());
                return [strokes](PlayContext& c) {
                  // The focus is settled once, before the first stroke. If a stroke opens the
                  // pop-up list, the following ones go wherever the host then has its focus.
                  FocusForKeys(c);
                  for (const kiv::TStroke s : strokes) kiv::PressStroke(c.Platform().Host, s);
                };
              });

KIV_PLAY_VERB("keys", "keys TEXT",
              "type TEXT key by key (escapes \\n \\t \\s \\\\), so auto-indent, auto-replace and templates act",
              [](const PlayLine& line) -> PlayStep {
                // The raw rest of the line is used instead of its words, so spaces inside the text
                // are typed too. The emptiness test comes after the escapes are resolved.
                const std::string text = line.Unescape(line.Rest());
                if (text.empty()) throw line.Error("'keys' needs a TEXT");
                return [text](PlayContext& c) {
                  FocusForKeys(c);
                  for (const char ch : text) kiv::TypeCharacter(c.Platform().Host, TypedByte(ch));
                };
              });

KIV_PLAY_VERB("cmd", "cmd NAME|CODE",
              "perform a command by its number, its member name (caUNDO) or its name in the key map",
              [](const PlayLine& line) -> PlayStep {
                const std::string rest = line.Rest();
                // A rest made only of spaces would match no name, so it is refused here as a
                // missing argument and not later as an unknown command.
                if (rest.find_first_not_of(' ') == std::string::npos) throw line.Error("'cmd' needs a NAME or CODE");
                // Text made only of digits and minus signs is taken as a number. The test is
                // deliberately loose: "12-3" passes it too, and judging whether that is an integer
                // is left to Integer.
                if (rest.find_first_not_of("-0123456789") == std::string::npos) {
                  const auto code = static_cast<kiv::ActionCode>(
                      line.Integer(rest, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), "CODE"));
                  // A numeric code goes to the editor without a lookup, so commands that have no
                  // name in either list can be reached as well.
                  return [code](PlayContext& c) { c.Editor().ExecuteCommand(code, 0, false); };
                }
                // Member names and display names are found when the action runs: a language's key
                // map may name its own commands.
                return [rest](PlayContext& c) {
                  // The position in this array is the command code that gets executed, so the
                  // order is part of the meaning: "caUNDO" stands at index 41 and runs command 41.
                  // A new command must be inserted at the place of its code.
                  static const char* const kMembers[] = {
                      "caLEFT",        "caRIGHT",       "caLINEHOME",    "caLINEEND",     "caUP",
                      "caDOWN",        "caPAGEUP",      "caPAGEDOWN",    "caWORDLEFT",    "caWORDRIGHT",
                      "caDOCSTART",    "caDOCEND",      "caCUT",         "caCOPY",        "caPASTE",
                      "caDELETE",      "caBACKSPACE",   "caBLOCKIND",    "caBLOCKUND",    "caINSTOGGLE",
                      "caSETBOOKMARK0", "caSETBOOKMARK1", "caSETBOOKMARK2", "caSETBOOKMARK3", "caSETBOOKMARK4",
                      "caSETBOOKMARK5", "caSETBOOKMARK6", "caSETBOOKMARK7", "caSETBOOKMARK8", "caSETBOOKMARK9",
                      "caGOTOBOOKMARK0", "caGOTOBOOKMARK1", "caGOTOBOOKMARK2", "caGOTOBOOKMARK3",
                      "caGOTOBOOKMARK4", "caGOTOBOOKMARK5", "caGOTOBOOKMARK6", "caGOTOBOOKMARK7",
                      "caGOTOBOOKMARK8", "caGOTOBOOKMARK9", "caDELETELINE",  "caUNDO",        "caREDO",
                      "caDELPREVWORD", "caPRINTSEL",    "caDELNEXTWORD"};
                  // This catches a missing or surplus entry when the editor's action count
                  // changes. It cannot notice two entries that were swapped.
                  static_assert(std::size(kMembers) == kiv::kEditorActionCount);
                  const std::string wanted = kiv::LowerCase(rest);
                  // Member names are tried first and without regard to case, so "caundo" works,
                  // and a key map entry that happens to bear a member name cannot hide it.
                  for (int code = 0; code < kiv::kEditorActionCount; ++code)
                    if (kiv::LowerCase(kMembers[code]) == wanted) return c.Editor().ExecuteCommand(code, 0, false);
                  const auto& names = c.Editor().CurrentSettings().KeyController().ActionNames();
                  // The search runs from the end, so when several entries share a name the one
                  // added last is used.
                  for (auto it = names.rbegin(); it != names.rend(); ++it)
                    if (kiv::LowerCase(it->Name) == wanted) return c.Editor().ExecuteCommand(it->Code, 0, false);
                  throw c.Error("unknown command '" + rest + "'");
                };
              });

KIV_PLAY_VERB("popup", "popup keys TEXT | popup key STROKE | popup choose N",
              "type into, press a key in, or double-click item N (from 0) of the pop-up list",
              [](const PlayLine& line) -> PlayStep {
                const std::vector<std::string> words = line.Words();
                const std::string what = words.empty() ? std::string() : words[0];
                if (what == "keys") {
                  // The first word is known to be "keys", so the first match is that word. One
                  // separator after it is skipped and the remainder is text: with "keys  ab" (two
                  // spaces) the position is 4 and the text is " ab", with its leading space kept.
                  const std::size_t at = line.Rest().find("keys") + 4;
                  const std::string text = line.Unescape(at < line.Rest().size() ? line.Rest().substr(at + 1) : "");
                  if (text.empty()) throw line.Error("'popup keys' needs a TEXT");
                  return [text](PlayContext& c) {
                    for (const char ch : text) {
                      const kiv::Byte b = TypedByte(ch);
                      // Finds the key and modifiers that type this character, so that the box sees
                      // a key press before the character, as it would from a keyboard.
                      const std::int16_t key = kiv::CharToKey(b);
                      // The list is looked up for each character because an earlier one may have
                      // closed it; typing on then ends in an error instead of using a stale box.
                      kiv::THeadlessListBox& box = ShowingPopup(c);
                      // No key of the layout types this character, so it arrives as a character
                      // without a key press.
                      if (key < 0) {
                        box.Char(b);
                        continue;
                      }
                      // StrokeToBox takes shortcut flags, not layout flags, so shift and control
                      // are rewritten. It derives the character from the key again, which gives
                      // the box both messages.
                      kiv::TStroke stroke = static_cast<kiv::TStroke>(key & 0xFF);
                      if ((key & kiv::kcShift) != 0) stroke |= kiv::scShift;
                      if ((key & kiv::kcCtrl) != 0) stroke |= kiv::scCtrl;
                      StrokeToBox(box, stroke);
                    }
                  };
                }
                if (what == "key") {
                  // At least the word "key" is present here, so the range is valid; if nothing
                  // follows it, ParseStrokes rejects the empty list.
                  const std::vector<kiv::TStroke> strokes =
                      ParseStrokes(line, std::vector<std::string>(words.begin() + 1, words.end()));
                  return [strokes](PlayContext& c) {
                    // As with typed text, the list is fetched anew for each stroke, so a stroke
                    // that follows one which closed the list, such as a second Enter, is an error.
                    for (const kiv::TStroke s : strokes) StrokeToBox(ShowingPopup(c), s);
                  };
                }
                if (what == "choose") {
                  if (words.size() != 2) throw line.Error("'popup choose' needs N (an item, from 0)");
                  // This limit only keeps the number in a sensible range. How many items there are
                  // is known only when the step runs, and is checked there.
                  const int n = static_cast<int>(line.Integer(words[1], 0, 1000000, "N"));
                  return [n](PlayContext& c) {
                    kiv::THeadlessListBox& box = ShowingPopup(c);
                    if (n >= box.Count()) throw c.Error("the pop-up list has no item " + std::to_string(n));
                    // The double click carries no position, so the item must be selected first.
                    // With three items, 0 to 2 are accepted and 3 is refused above.
                    box.SetItemIndex(n);
                    box.DoubleClick();
                  };
                }
                throw line.Error("'popup' needs keys TEXT, key STROKE or choose N");
              });

// The caret as the user sees it, the modes the keys depend on, and the pop-up list.
KIV_PLAY_STATE(10, [](PlayContext& c, std::ostream& out) {
  kiv::TKiv& editor = c.Editor();
  const kiv::TPoint at = editor.CaretControl().GetVisibleLocation();
  out << "caretline " << at.Y << '\n'
      << "caretcolumn " << at.X << '\n'
      << "pasteol " << (editor.CaretPastEOL() ? 1 : 0) << '\n'
      << "insmode " << (editor.InsMode() ? 1 : 0) << '\n'
      << "topline " << editor.TopLineNo() << '\n'
      << "storedlines " << editor.TextStore().NumLines << '\n';
  // The lines above are written in every run, while the pop-up line appears only when a list is
  // showing. A box at 10,20 that is 120 wide and 80 high starts it with "popup 10,20 120x80".
  const kiv::TTemplatePopup* popup = editor.TemplatePopup();
  if (popup == nullptr || !popup->Showing() || popup->Box() == nullptr) return;
  const kiv::TRect r = popup->Box()->Bounds();
  out << "popup " << r.Left << ',' << r.Top << ' ' << r.Width() << 'x' << r.Height() << " index "
      << popup->Box()->ItemIndex() << " prefix " << kiv::TRecordingCanvas::QuoteText(popup->TypedPrefix())
      << '\n';
});

KIV_PLAY_OPTION("--lines", false, "--lines", "print the stored lines, continuation lines marked with +", 20, nullptr,
                [](PlayContext& c, const std::string&, std::ostream& out) {
                  std::int32_t n = 0;
                  for (const kiv::TLine* l = c.Editor().TextStore().Buffer; l != nullptr; l = l->Next, ++n)
                    out << "line " << n << (l->IsContinuation() ? "+ " : "  ")
                        << kiv::TRecordingCanvas::QuoteText(std::string_view(
                               reinterpret_cast<const char*>(l->Text()), static_cast<std::size_t>(l->Length)))
                        << '\n';
                });

// The two numbers after the kind are bounds that matter to Number properties; Flag and Text ones
// pass 0, 0.
KIV_PLAY_PROPERTY("TabStop", Kind::Flag, 0, 0, "typed characters reach the editor",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().TabStop = v.flag; });
KIV_PLAY_PROPERTY("Visible", Kind::Flag, 0, 0, "the editor is shown (a hidden one takes no keys)",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetVisible(v.flag); });
KIV_PLAY_PROPERTY("Templates.ConsumeKey", Kind::Flag, 0, 0, "a fired template swallows its activation key",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().GetTemplates().ConsumeKey = v.flag; });
KIV_PLAY_PROPERTY("Templates.ShowPopup", Kind::Flag, 0, 0, "the pop-up list opens when no template name matches",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().GetTemplates().ShowPopup = v.flag; });
KIV_PLAY_PROPERTY("Templates.IndentBody", Kind::Flag, 0, 0, "template bodies are indented to the name's column",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().GetTemplates().IndentBody = v.flag; });
KIV_PLAY_PROPERTY("Templates.CaretMarker", Kind::Flag, 0, 0, "the first | of a body marks the caret",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().GetTemplates().CaretMarker = v.flag; });
KIV_PLAY_PROPERTY("Templates.ActivationKey", Kind::Text, 0, 0, "the key that fires templates (Ctrl+J)",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().GetTemplates().ActivationKey = ParseStroke(v.text);
                  });
KIV_PLAY_PROPERTY("AutoReplace.ConsumeKey", Kind::Flag, 0, 0, "a replacement swallows its activation key",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().GetAutoReplace().ConsumeKey = v.flag; });
KIV_PLAY_PROPERTY("AutoReplace.ActivateKeys", Kind::Text, 0, 0, "the keys after which a word is replaced",
                  [](PlayContext& c, const PlayValue& v) {
                    // The key list is parsed by the editor's own code, which reports a bad one
                    // with its own exception type. It is turned into a play error here, with the
                    // message kept.
                    try {
                      c.Editor().GetAutoReplace().SetActivateKeys(v.text);
                    } catch (const kiv::Exception& e) {
                      throw c.Error(e.Message());
                    }
                  });

}  // namespace
}  // namespace kivcli
