// The search actions of `kiv play`: finding and replacing as an application calls them (find,
// findnext, replace, replaceall), the find and replace dialogs as a user presses their buttons
// (finddlg, replacedlg), the answers for the message boxes they show, and their --state lines.
#include <ostream>

#include "editor/kiv_messages.hpp"
#include "play_engine.hpp"

namespace kivcli {
namespace {

using kiv::TCustomKiv;

// FLAGS: letters of "cwrb" (match case, whole word, regular expression, backward) or "-".
std::uint16_t SearchFlags(const PlayLine& line, const std::string& word) {
  // Each letter ORs in its own bit, so order and repeats do not matter: "bw" and "wbw" give the
  // same flags. FirstWord has already refused an empty word, so no flags at all must be written as
  // "-".
  std::uint16_t flags = 0;
  // The dash counts only when it stands alone; in "c-" it reaches the default branch and is
  // refused like an unknown letter.
  if (word == "-") return flags;
  for (const char c : word) {
    switch (c) {
      case 'c': flags |= TCustomKiv::kSearchMatchCase; break;
      case 'w': flags |= TCustomKiv::kSearchWholeWord; break;
      case 'r': flags |= TCustomKiv::kSearchRegex; break;
      case 'b': flags |= TCustomKiv::kSearchBackward; break;
      default:
        throw line.Error("'" + line.Verb() + "': FLAGS are letters of c (case), w (whole word), r (regular "
                         "expression), b (backward), or -; not '" + word + "'");
    }
  }
  return flags;
}

// The first word and the text after it (one blank between).
std::pair<std::string, std::string> FirstWord(const PlayLine& line, const std::string& usage) {
  const std::string& rest = line.Rest();
  const std::size_t blank = rest.find(' ');
  // An empty rest and a leading blank are both refused, so the first word handed back has at least
  // one character.
  if (rest.empty() || blank == 0) throw line.Error("'" + line.Verb() + "' needs " + usage);
  // A lone word is no error here; the second part is then empty and the caller decides. The find
  // verb takes it as an empty TEXT, while FindAndReplacement refuses it as too short.
  if (blank == std::string::npos) return {rest, std::string()};
  // Only the one separating blank is dropped. With "c  foo" (two blanks) the second part is "
  // foo", so a search text may begin with a blank.
  return {rest.substr(0, blank), rest.substr(blank + 1)};
}

// /FIND/REPL/ with any delimiter; both parts unescaped.
std::pair<std::string, std::string> FindAndReplacement(const PlayLine& line, const std::string& text,
                                                       const std::string& usage) {
  // Three characters are the least that can hold three delimiters: "///" passes and yields an
  // empty FIND and an empty REPL.
  if (text.size() < 3) throw line.Error("'" + line.Verb() + "' needs " + usage);
  const char d = text[0];
  const std::size_t middle = text.find(d, 1);
  // The search for the third delimiter is skipped when the second is missing, because npos + 1
  // wraps to 0 and would find the opening delimiter again.
  const std::size_t last = middle == std::string::npos ? middle : text.find(d, middle + 1);
  // The third delimiter must also be the last character. "/a/b/c/" has it at index 4 of 7
  // characters and is refused; text holding a slash needs another delimiter, as in "|a/b|c|".
  if (middle == std::string::npos || last == std::string::npos || last + 1 != text.size())
    throw line.Error("'" + line.Verb() + "' needs " + usage + ", the delimiter '" + std::string(1, d) +
                     "' three times, the last one ending the line");
  // For "/ab/xyz/" middle is 3 and last is 7, giving "ab" (2 characters from 1) and "xyz" (3
  // characters from 4). Unescaping comes after the split, so a backslash before a delimiter does
  // not keep it from splitting.
  return {line.Unescape(text.substr(1, middle - 1)), line.Unescape(text.substr(middle + 1, last - middle - 1))};
}

// Translates the flag bits into the options a dialog press carries. The regular expression bit is
// not copied; the dialog verbs pass it on only in the message that opens the dialog. Which button
// was pressed is not set here either: replacedlg fills that in afterwards.
kiv::TFindOptions DialogOptions(std::uint16_t flags) {
  kiv::TFindOptions o;
  // The sense is inverted: Down is true unless the letter b was given.
  o.Down = (flags & TCustomKiv::kSearchBackward) == 0;
  o.MatchCase = (flags & TCustomKiv::kSearchMatchCase) != 0;
  o.WholeWord = (flags & TCustomKiv::kSearchWholeWord) != 0;
  return o;
}

// A dialog shown without its answer queued stops the run with what it showed.
template <typename F>
void Scripted(PlayContext& c, F f) {
  try {
    f();
  } catch (const kiv::EUnscriptedDialog& e) {
    // Only the unanswered dialog is turned into an error of the run; any other exception passes
    // through f unchanged.
    throw c.Error(e.what());
  }
}

// The headless dialog the editor made, shown (made and shown first by opening it when needed).
kiv::THeadlessFindDialog& ShownDialog(PlayContext& c, bool replace, std::uint16_t flags, const std::string& text) {
  kiv::TKiv& editor = c.Editor();
  kiv::TFindDialog* dialog = replace ? editor.ReplaceDialog() : editor.FindDialog();
  // The dialog object can exist without being on show, so both are tested. A dialog that is
  // already showing is reused, and flags and text are then not sent to it.
  if (dialog == nullptr || !dialog->Showing()) {
    if (replace) {
      editor.Int_Perform(kiv::KM_REPLACETEXT, flags);
    } else {
      // The message carries a bare pointer into text, so text must live until Int_Perform returns.
      // The replace branch sends no text; its FIND arrives with PressReplace.
      editor.Int_Perform(kiv::KM_FINDTEXT, flags, reinterpret_cast<std::intptr_t>(text.c_str()));
    }
    // Asked for again because opening may have created the dialog, and the pointer read before may
    // still be null.
    dialog = replace ? editor.ReplaceDialog() : editor.FindDialog();
  }
  auto* headless = dynamic_cast<kiv::THeadlessFindDialog*>(dialog);
  // The cast yields null both for a missing dialog and for one of another type, so this one test
  // covers them along with a dialog that stayed hidden.
  if (headless == nullptr || !headless->Showing()) throw c.Error("the dialog did not open");
  return *headless;
}

// Printed once anything was searched for or a dialog shown, so that cases of other concerns keep
// their state lines.
KIV_PLAY_STATE(40, [](PlayContext& c, std::ostream& out) {
  kiv::TKiv& editor = c.Editor();
  const kiv::TChRange m = editor.LastMatch();
  const auto& dialogs = c.Platform().Dialogs;
  // All four signs must be absent for silence: no match, nothing last found, no recorded dialog
  // call and no queued answer. A queued answer alone is enough to print the lines.
  if (m.Start < 0 && editor.LastFound < 0 && dialogs.Calls().empty() && dialogs.PendingAnswers() == 0) return;
  out << "lastfound " << editor.LastFound << '\n';
  if (m.Start < 0) {
    out << "match none\n";
  } else {
    out << "match " << m.Start << ' ' << m.End << '\n';
  }
  for (const std::string& call : c.Platform().Dialogs.Calls()) out << "shown " << call << '\n';
  // Answers left over show that a case queued more of them than its message boxes used up.
  if (const std::size_t left = c.Platform().Dialogs.PendingAnswers(); left > 0)
    out << "answers left " << left << '\n';
});

KIV_PLAY_VERB("find", "find FLAGS TEXT",
              "find TEXT from the selection (FindText) and select it; FLAGS from c w r b, or -",
              [](const PlayLine& line) -> PlayStep {
                const auto words = FirstWord(line, "FLAGS TEXT");
                const std::uint16_t flags = SearchFlags(line, words.first);
                const std::string text = line.Unescape(words.second);
                // The step runs after parsing, so it holds its own copies of flags and text. The
                // inner lambda can capture by reference because Scripted calls it before
                // returning.
                return [flags, text](PlayContext& c) {
                  Scripted(c, [&] {
                    kiv::CharIndex position = 0;
                    // The selection is built from LastMatch, which has both ends, and position is
                    // not read. When nothing is found, this step leaves the selection alone.
                    if (c.Editor().FindText(text, position, flags | TCustomKiv::kSearchDirect)) {
                      const kiv::TChRange m = c.Editor().LastMatch();
                      c.Editor().SetSelection(m.Start, m.End);
                    }
                  });
                };
              });

KIV_PLAY_VERB("findnext", "findnext", "repeat the last search (FindNext)", [](const PlayLine& line) -> PlayStep {
  line.NoArguments();
  return [](PlayContext& c) {
    Scripted(c, [&] {
      kiv::CharIndex position = 0;
      // Unlike find, this step sets no selection of its own and ignores the outcome; the state
      // lines show what was found.
      c.Editor().FindNext(position);
    });
  };
});

KIV_PLAY_VERB("replace", "replace FLAGS /FIND/REPL/",
              "find the next FIND (FindReplace) and replace it with what belongs to it",
              [](const PlayLine& line) -> PlayStep {
                const auto words = FirstWord(line, "FLAGS /FIND/REPL/");
                const std::uint16_t flags = SearchFlags(line, words.first);
                const auto parts = FindAndReplacement(line, words.second, "FLAGS /FIND/REPL/");
                const std::string find = parts.first;
                const std::string replace = parts.second;
                return [flags, find, replace](PlayContext& c) {
                  Scripted(c, [&] {
                    kiv::CharIndex position = 0;
                    std::string replacement;
                    // FindReplace receives REPL as written and hands back the text to insert in
                    // replacement, which is what gets sent. KM_REPLACESEL acts on the selection,
                    // and this step does not set one, so it depends on what FindReplace leaves
                    // selected.
                    if (c.Editor().FindReplace(find, replace, position, replacement, flags))
                      c.Editor().Int_Perform(kiv::KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(replacement.c_str()));
                  });
                };
              });

KIV_PLAY_VERB("replaceall", "replaceall FLAGS /FIND/REPL/",
              "replace every FIND from the selection on (to it with b) as one undo step",
              [](const PlayLine& line) -> PlayStep {
                const auto words = FirstWord(line, "FLAGS /FIND/REPL/");
                const std::uint16_t flags = SearchFlags(line, words.first);
                const auto parts = FindAndReplacement(line, words.second, "FLAGS /FIND/REPL/");
                const std::string find = parts.first;
                const std::string replace = parts.second;
                return [flags, find, replace](PlayContext& c) {
                  // If a message box comes up during the run, its answer must have been queued by
                  // an earlier answer line, or Scripted ends the run.
                  Scripted(c, [&] { c.Editor().ReplaceAll(find, replace, flags); });
                };
              });

KIV_PLAY_VERB("finddlg", "finddlg FLAGS TEXT",
              "press Find Next in the find dialog (opened first when it is not showing) with TEXT",
              [](const PlayLine& line) -> PlayStep {
                const auto words = FirstWord(line, "FLAGS TEXT");
                const std::uint16_t flags = SearchFlags(line, words.first);
                const std::string text = line.Unescape(words.second);
                return [flags, text](PlayContext& c) {
                  // The flags serve twice: whole in the message that opens the dialog, and as
                  // options for the press. With the dialog already open only the options count.
                  Scripted(c, [&] { ShownDialog(c, false, flags, text).PressFind(text, DialogOptions(flags)); });
                };
              });

KIV_PLAY_VERB("replacedlg", "replacedlg FLAGS next|one|all /FIND/REPL/",
              "press Find Next, Replace or Replace All in the replace dialog (opened first when needed)",
              [](const PlayLine& line) -> PlayStep {
                const std::string usage = "FLAGS next|one|all /FIND/REPL/";
                const auto words = FirstWord(line, usage);
                const std::uint16_t flags = SearchFlags(line, words.first);
                const std::string& rest = words.second;
                const std::size_t blank = rest.find(' ');
                const std::string button = rest.substr(0, blank);
                // Without a second blank, button is the whole rest, and this test must throw
                // before blank + 1 is used below. "c one /a/b/" leaves "one /a/b/", so blank is 3,
                // button is "one" and "/a/b/" goes on to be split.
                if (blank == std::string::npos || (button != "next" && button != "one" && button != "all"))
                  throw line.Error("'replacedlg' needs " + usage);
                const auto parts = FindAndReplacement(line, rest.substr(blank + 1), usage);
                const std::string find = parts.first;
                const std::string replace = parts.second;
                kiv::TFindOptions options = DialogOptions(flags);
                // The button word was checked above, so exactly one of the three options ends up
                // true.
                options.FindNext = button == "next";
                options.Replace = button == "one";
                options.ReplaceAll = button == "all";
                return [flags, find, replace, options](PlayContext& c) {
                  Scripted(c, [&] { ShownDialog(c, true, flags, find).PressReplace(find, replace, options); });
                };
              });

KIV_PLAY_VERB("answer", "answer yes|no|cancel|all|ok", "queue the answer of the next message box",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(1, "yes, no, cancel, all or ok");
                // mrNone stands for "no word matched", which lets the single test after the
                // comparisons catch a wrong word.
                kiv::TModalResult result = kiv::mrNone;
                if (w[0] == "yes") result = kiv::mrYes;
                if (w[0] == "no") result = kiv::mrNo;
                if (w[0] == "cancel") result = kiv::mrCancel;
                if (w[0] == "all") result = kiv::mrAll;
                if (w[0] == "ok") result = kiv::mrOk;
                if (result == kiv::mrNone) throw line.Error("'answer' needs yes, no, cancel, all or ok, not '" + w[0] + "'");
                // The answer joins the queue when the step runs, so its line must come before the
                // one that brings up the message box.
                return [result](PlayContext& c) { c.Platform().Dialogs.AnswerMessageBox(result); };
              });

}  // namespace
}  // namespace kivcli
