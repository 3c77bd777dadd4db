// The editing actions of `kiv play` and its first --state lines (selection, modified, undo): selecting,
// typing (the selection replaced as an application replaces it, through KM_REPLACESEL), deleting, undo and
// redo, block indent and undent, saving.
#include <limits>
#include <ostream>

#include "editor/kiv_messages.hpp"
#include "play_engine.hpp"
#include "text/undo_stack.hpp"

namespace kivcli {
namespace {

// Registers the basic editing verbs and the first group of state lines while static objects are
// initialized, so no other code has to call anything here by name. Each verb works in two stages:
// its parser checks the line and captures the arguments, and the step it returns later acts on the
// context's editor by a message or a direct call. A wrong argument therefore stops the run before
// any step, while a failing save is reported when its turn comes.
constexpr std::int64_t kMaxIndex = std::numeric_limits<std::int32_t>::max();

// A verb that takes no argument and sends one message (or runs one call).
PlayStep Plain(const PlayLine& line, PlayStep step) {
  // Throws while the actions are being read, before the step is handed back.
  line.NoArguments();
  return step;
}

KIV_PLAY_STATE(0, [](PlayContext& c, std::ostream& out) {
  kiv::TKiv& editor = c.Editor();
  const kiv::TChRange sel = editor.Selection();
  // May be null, in which case canundo is printed as 0.
  const auto* log = editor.TextStore().UndoStack.get();
  out << "selstart " << sel.Start << '\n'
      << "selend " << sel.End << '\n'
      << "modified " << (editor.GetModified() ? 1 : 0) << '\n'
      << "canundo " << (log != nullptr && log->Count > 0 ? 1 : 0) << '\n'
      << "canredo " << editor.Int_Perform(kiv::KM_CANREDO) << '\n';
});

KIV_PLAY_VERB("sel", "sel START END", "select from START to END (character indexes; -1 is the end)",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "START END (character indexes)");
                // Values outside -1 to 2147483647 are refused before the cast: "sel 0 -1" passes,
                // "sel -2 5" is an error.
                const auto start = static_cast<kiv::CharIndex>(line.Integer(w[0], -1, kMaxIndex, "START"));
                const auto end = static_cast<kiv::CharIndex>(line.Integer(w[1], -1, kMaxIndex, "END"));
                return [start, end](PlayContext& c) { c.Editor().SetSelection(start, end); };
              });

KIV_PLAY_VERB("type", "type TEXT", "replace the selection with TEXT (escapes \\n \\t \\s \\\\)",
              [](const PlayLine& line) -> PlayStep {
                // Blanks in the rest count as typed text, including trailing ones; \s makes such a
                // blank visible in the file.
                const std::string text = line.Unescape(line.Rest());
                // Captured by value, since the PlayLine is gone by the time the step runs. The
                // pointer passed below comes from this copy.
                return [text](PlayContext& c) {
                  c.Editor().Int_Perform(kiv::KM_REPLACESEL, 0,
                                         reinterpret_cast<std::intptr_t>(text.c_str()));
                };
              });

KIV_PLAY_VERB("delete", "delete", "delete the selection", [](const PlayLine& line) {
  // The message that 'type' sends, with zero in place of the text pointer.
  return Plain(line, [](PlayContext& c) { c.Editor().Int_Perform(kiv::KM_REPLACESEL, 0, 0); });
});

KIV_PLAY_VERB("undo", "undo", "undo the last step",
              [](const PlayLine& line) { return Plain(line, [](PlayContext& c) { c.Editor().DoUndo(); }); });

KIV_PLAY_VERB("redo", "redo", "redo the last undone step", [](const PlayLine& line) {
  return Plain(line, [](PlayContext& c) { c.Editor().Int_Perform(kiv::KM_REDO); });
});

KIV_PLAY_VERB("indent", "indent", "indent the selected lines", [](const PlayLine& line) {
  return Plain(line, [](PlayContext& c) { c.Editor().Int_Perform(kiv::KM_INDENT, 0, 0); });
});

KIV_PLAY_VERB("undent", "undent", "undent the selected lines", [](const PlayLine& line) {
  return Plain(line, [](PlayContext& c) { c.Editor().Int_Perform(kiv::KM_UNDENT, 0, 0); });
});

KIV_PLAY_VERB("save", "save FILE", "save the text to FILE", [](const PlayLine& line) -> PlayStep {
  // The whole rest is one file name, so "save my file.c" needs no quotes.
  if (line.Rest().empty()) throw line.Error("'save' needs a FILE");
  const std::string file = line.Rest();
  return [file](PlayContext& c) {
    try {
      c.Editor().SaveToFile(file);
    } catch (const kiv::Exception& e) {
      // Rethrown with the actions file and line in front, which the editor does not know.
      throw c.Error(e.Message());
    }
  };
});

}  // namespace
}  // namespace kivcli
