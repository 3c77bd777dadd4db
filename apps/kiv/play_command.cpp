// `kiv play`: loads a file, performs the editing actions of an actions file (one per line) as an
// application would through the editor's messages, and prints the resulting text, the token
// values the incremental highlighting left, and the editor's state.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "platform/exceptions.hpp"
#include "text/undo_stack.hpp"
#include "text_session.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

constexpr const char* kUsage =
    "kiv play FILE ACTIONS [-o OUT] [--state] [--tokens] [--script S | --parser FILE | --lang NAME]";

int Usage(std::ostream& err, const std::string& problem) {
  err << "kiv play: " << problem << " (usage: " << kUsage << ")\n";
  return 2;
}

enum class Verb { Select, Type, Delete, Undo, Redo, Indent, Undent, Save };

// One parsed line of the actions file. Select uses start and end, Type and Save use text, and the
// other verbs need neither. The line number is kept so that a failing save can still be traced to
// its line once parsing is over.
struct Action {
  Verb verb = Verb::Delete;
  int line = 0;
  kiv::CharIndex start = 0;
  kiv::CharIndex end = 0;
  std::string text;  // typed text (unescaped) or file name
};

// An error in the actions file, reported with the file and line.
kiv::Exception ActionError(const std::string& file, int line, const std::string& what) {
  return kiv::Exception("kiv play: " + file + ":" + std::to_string(line) + ": " + what);
}

// Accepts a whole decimal number from -1 to INT32_MAX and writes value only on success. The empty
// word is refused up front because strtol would turn it into 0 with end at the terminator, which
// looks like a valid parse.
bool ParseIndex(const std::string& word, kiv::CharIndex& value) {
  if (word.empty()) return false;
  // strtol sets errno on overflow but never clears it, so a leftover error from earlier would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The test of *end rejects trailing characters: "12x" stops at the x.
  if (errno != 0 || *end != 0 || v < -1 || v > INT32_MAX) return false;
  value = static_cast<kiv::CharIndex>(v);
  return true;
}

// Escapes are consumed in pairs from the left, so a doubled backslash followed by n gives one
// backslash and the letter n, not a line break. Anything but n, t or a backslash after a backslash
// raises an error with the file and line.
std::string Unescape(const std::string& text, const std::string& file, int line) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) throw ActionError(file, line, "a backslash ends the text (write \\\\ for one)");
    const char c = text[++i];
    if (c == 'n')
      out += '\n';
    else if (c == 't')
      out += '\t';
    else if (c == '\\')
      out += '\\';
    else
      throw ActionError(file, line, std::string("unknown escape '\\") + c + "'");
  }
  return out;
}

std::vector<Action> ReadActions(const std::string& file) {
  // Opened in binary so that line ends arrive unchanged on every platform; the CR of a CR LF pair
  // is removed in the loop.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw kiv::Exception("kiv play: cannot read actions file '" + file + "'");
  std::vector<Action> actions;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Blank lines are skipped after lineNo was raised, so reported numbers still match the file.
    if (raw.find_first_not_of(" \t") == std::string::npos) continue;
    // Only the first space separates verb and argument, and further spaces belong to the argument:
    // "type" followed by two spaces and x types a space and x. A line that starts with a space has
    // an empty verb and is rejected as unknown.
    const std::size_t sp = raw.find(' ');
    const std::string verb = raw.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : raw.substr(sp + 1);
    Action a;
    a.line = lineNo;
    // Shared by the verbs without an argument: "undo 2" is an error, while a single space after
    // "undo" leaves rest empty and passes.
    auto noArguments = [&](Verb v) {
      if (!rest.empty()) throw ActionError(file, lineNo, "'" + verb + "' takes no argument");
      a.verb = v;
    };
    if (verb == "sel") {
      std::istringstream words(rest);
      std::string s;
      std::string e;
      std::string extra;
      // A missing END leaves e empty, which ParseIndex refuses, and a third word lands in extra,
      // so exactly two numbers are accepted.
      words >> s >> e >> extra;
      if (!ParseIndex(s, a.start) || !ParseIndex(e, a.end) || !extra.empty())
        throw ActionError(file, lineNo, "'sel' needs START END (character indexes)");
      a.verb = Verb::Select;
    } else if (verb == "type") {
      a.verb = Verb::Type;
      // A bare "type" is allowed and carries an empty text.
      a.text = Unescape(rest, file, lineNo);
    } else if (verb == "delete") {
      noArguments(Verb::Delete);
    } else if (verb == "undo") {
      noArguments(Verb::Undo);
    } else if (verb == "redo") {
      noArguments(Verb::Redo);
    } else if (verb == "indent") {
      noArguments(Verb::Indent);
    } else if (verb == "undent") {
      noArguments(Verb::Undent);
    } else if (verb == "save") {
      if (rest.empty()) throw ActionError(file, lineNo, "'save' needs a FILE");
      a.verb = Verb::Save;
      a.text = rest;
    } else {
      throw ActionError(file, lineNo, "unknown action '" + verb + "'");
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

// Carries out one parsed action on the editor. Errors of the editing verbs pass through as raised;
// only a save is wrapped with the position in the actions file.
void Perform(kiv::TKiv& editor, const Action& a, const std::string& file) {
  switch (a.verb) {
    case Verb::Select: editor.SetSelection(a.start, a.end); break;
    case Verb::Type:
      // The message carries the text as a pointer packed into an integer. It points into the
      // action's own string, which outlives the call.
      editor.Int_Perform(kiv::KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(a.text.c_str()));
      break;
    // The same message as for typing, with a null pointer in place of the text.
    case Verb::Delete: editor.Int_Perform(kiv::KM_REPLACESEL, 0, 0); break;
    case Verb::Undo: editor.DoUndo(); break;
    case Verb::Redo: editor.Int_Perform(kiv::KM_REDO); break;
    case Verb::Indent: editor.Int_Perform(kiv::KM_INDENT, 0, 0); break;
    case Verb::Undent: editor.Int_Perform(kiv::KM_UNDENT, 0, 0); break;
    case Verb::Save: try { editor.SaveToFile(a.text);
      } catch (const kiv::Exception& e) {
        throw ActionError(file, a.line, e.Message());
      }
      break;
  }
}

// Options are removed from args step by step until only the positional arguments remain, then the
// actions are parsed, performed and reported. Usage mistakes return 2, while later failures leave
// as exceptions.
int RunPlay(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return Usage(err, problem);
  std::string output;
  bool outputGiven = false;
  // Taken out before the flags, so "-o --state" writes to a file named "--state" instead of
  // turning the state on.
  if (!TakeValueOption(args, "-o", output, outputGiven, problem)) return Usage(err, problem);
  // An empty name has to be refused here, because WriteResult reads an empty path as standard
  // output.
  if (outputGiven && output.empty()) return Usage(err, "-o needs a file name");
  const bool state = TakeFlag(args, "--state");
  const bool tokens = TakeFlag(args, "--tokens");
  // With the options gone, the two arguments left are FILE and ACTIONS, in that order.
  if (args.size() != 2)
    return Usage(err, args.size() < 2 ? "FILE and ACTIONS needed" : "unexpected argument '" + args[2] + "'");

  // The actions are read whole first, so that a mistake in them stops the run before anything
  // (a save among them) has happened.
  const std::vector<Action> actions = ReadActions(args[1]);
  TextSession session;
  session.Open(args[0], source);
  kiv::TKiv& editor = session.Editor();
  // A save writes its file as soon as it is reached. If a later action throws, files saved before
  // it stay, but the result below is not written.
  for (const Action& a : actions) Perform(editor, a, args[1]);

  std::ostringstream result;
  if (tokens) {
    WriteTokenRuns(editor.TextStore(), result);
  } else {
    editor.SetSelLineStyle(kiv::lsCRLF);
    result << editor.GetText();
  }
  // The state is gathered in a buffer of its own and printed after the result. With -o the text
  // goes to the file and the state still goes to standard output; if writing the result throws, no
  // state is printed.
  std::ostringstream stateText;
  if (state) {
    const kiv::TChRange sel = editor.Selection();
    // The undo log may be null, which is reported as nothing to undo.
    const auto* log = editor.TextStore().UndoStack.get();
    stateText << "selstart " << sel.Start << '\n'
              << "selend " << sel.End << '\n'
              << "modified " << (editor.GetModified() ? 1 : 0) << '\n'
              << "canundo " << (log != nullptr && log->Count > 0 ? 1 : 0) << '\n'
              << "canredo " << editor.Int_Perform(kiv::KM_CANREDO) << '\n';
  }
  WriteResult(output, result.str(), out);
  out << stateText.str();
  return 0;
}

}  // namespace

KIV_COMMAND("play", "play FILE ACTIONS [-o OUT] [--state] [--tokens]",
            "perform the editing actions of a file on a text and print the result", RunPlay);

}  // namespace kivcli
