// `kiv play`: loads a file, performs the actions of an actions file (one per line) as an
// application or a user would through the editor's messages, and prints the resulting text (or
// the token values the incremental highlighting left) and, with --state, the editor's state.
// The actions, options and state lines come from the play_*_actions.cpp files (play_engine.hpp).
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "command.hpp"
#include "editor/kiv_messages.hpp"
#include "highlighter_option.hpp"
#include "options.hpp"
#include "platform/exceptions.hpp"
#include "play_engine.hpp"
#include "text_session.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

// Runs one editing session from an actions file: RunPlay parses the options, then the actions,
// opens the text in a TextSession, and performs each step on a PlayContext that refers to that
// session's editor. Start hooks of the chosen options run between loading and the first step,
// finish hooks after the last. Their results, the text and the state lines are all gathered in
// memory before WriteBytes sends any of them out, so an exception in a step or hook leaves those
// outputs unwritten.
constexpr Option kPlayOptions[] = {
    {"-o", "--output", "OUT", "write the resulting text (or the runs) to OUT instead of standard output",
     "FILE"},
    {nullptr, "--state", nullptr,
     "print the editor's state after the text: selection, modified, undo and more"},
    {nullptr, "--tokens", nullptr,
     "print the runs of token values the highlighting left instead of the text"},
};

// The options the concerns of the engine register (--paint OUT, ...), in the option table's form.
const std::vector<Option>& RegisteredPlayOptions() {
  // The Option entries below keep bare character pointers, so these strings must live as long as
  // they do. The list is static and complete before any c_str() is taken; growing it afterwards
  // could move the strings and leave the pointers dangling.
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v;
    for (const PlayOption& o : PlayOptions()) {
      const std::string usage = o.usage;
      const std::size_t space = usage.rfind(' ');
      // The placeholder shown for the value is the last word of the usage: "--paint OUT" gives
      // "OUT", and a usage without a space gives "FILE". A flag still adds an empty string, so
      // that index i means the same option here and in PlayOptions().
      v.push_back(o.takesValue ? (space == std::string::npos ? std::string("FILE") : usage.substr(space + 1))
                               : std::string());
    }
    return v;
  }();
  static const std::vector<Option> options = [] {
    std::vector<Option> list;
    for (std::size_t i = 0; i < PlayOptions().size(); ++i) {
      const PlayOption& o = PlayOptions()[i];
      // A flag passes null for both value fields, as --state does in the table above.
      list.push_back(Option{nullptr, o.name, o.takesValue ? values[i].c_str() : nullptr, o.summary,
                            o.takesValue ? "FILE" : nullptr});
    }
    return list;
  }();
  return options;
}

// RegisteredPlayOptions is handed over as a function, not called here. The options register while
// static objects are initialized, in no fixed order between files, so a call at this point could
// freeze a half-filled list in its statics.
const CommandHelp kHelp{
    "[OPTIONS] FILE ACTIONS",
    "Loads FILE (standard input for -), performs the actions of the file ACTIONS on it, one a line, as "
    "an application or a user would through the editor's messages, and prints the resulting text with "
    "CR LF line ends (or with --tokens the runs of token values the incremental highlighting left), "
    "then with --state the editor's state. Every action is read before the first runs, so a mistake "
    "anywhere stops the run before anything (a save among the actions) has happened; an error names "
    "the actions file and line. Files an option writes are written only when the whole run succeeded, "
    "through the same safe path as every output, and never over FILE or ACTIONS.\n"
    "\n"
    "Actions: sel START END, type TEXT (escapes \\n \\t \\\\ \\s), delete, undo, redo, indent, undent, "
    "save FILE, set NAME VALUE, size W H, and those of the other concerns (see tests/play/ for cases).",
    {kPlayOptions, kHighlighterOptions},
    "kiv play main.c edits.act --state\n"
    "the text after the edits, and where the selection and undo stand\n"
    "kiv play --tokens main.c edits.act\n"
    "the token values the incremental highlighting left after the edits",
    RegisteredPlayOptions,
};

// Reads pieces of up to 64 KiB until Read returns zero or less. An empty file gives an empty
// string, which parses to no actions, so the text is then printed as loaded.
std::string ReadActionsFile(const std::string& file) {
  InputFile in(file);
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const std::int32_t n = in.Read(buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteOutput(path, {}, [&bytes](kiv::TStream& s) {
    // WriteBuffer is given a 32-bit count, so larger outputs go in pieces of 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5. Empty output still goes through WriteOutput, only without a
    // WriteBuffer call.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece)
      s.WriteBuffer(bytes.data() + done, static_cast<std::int32_t>(std::min(kPiece, bytes.size() - done)));
  });
}

int RunPlay(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const HighlighterSource source = HighlighterFromArgs(args);
  const std::string output = args.Value("--output", "-");
  // Leaving the option out gives "-", so an empty name can only have been given explicitly.
  if (output.empty()) throw UsageError("-o needs a file name");
  const bool state = args.Has("--state");
  const bool tokens = args.Has("--tokens");
  struct Chosen {
    const PlayOption* option;
    std::string value;
  };
  // Filled in registry order, not in the order of the command line, so the hooks run by each
  // option's `order`. The pointers lead into the registry's vector, so nothing may register during
  // a run.
  std::vector<Chosen> chosen;
  for (const PlayOption& o : PlayOptions()) {
    if (!args.Has(o.name)) continue;
    const std::string value = args.Value(o.name, "");
    if (o.takesValue && value.empty()) throw UsageError(std::string(o.name) + " needs a file name");
    chosen.push_back(Chosen{&o, value});
  }
  const auto& operands = args.Operands();
  if (operands.size() != 2)
    throw UsageError(operands.size() < 2 ? "FILE and ACTIONS needed"
                                         : "unexpected argument '" + operands[2] + "'");

  // The actions are read whole first, so that a mistake in them stops the run before anything
  // (a save among them) has happened.
  const std::vector<PlayAction> actions = ParsePlayActions(ReadActionsFile(operands[1]), operands[1]);
  TextSession session;
  session.Open(operands[0], source);
  // The context keeps references to the editor and platform, so the session has to outlive it.
  PlayContext context(session.Editor(), session.Platform(), operands[1]);
  for (const Chosen& c : chosen)
    if (c.option->start) c.option->start(context, c.value);
  for (const PlayAction& a : actions) {
    // Set before the step runs, because PlayContext::Error takes the line number from the context.
    context.SetLine(a.line);
    a.step(context);
  }
  context.SetLine(0);

  kiv::TKiv& editor = session.Editor();
  std::ostringstream result;
  if (tokens) {
    WriteTokenRuns(editor.TextStore(), result);
  } else {
    // Must come before GetText, so that the text comes out with the CR LF line ends the help
    // promises. The token runs do not need it.
    editor.SetSelLineStyle(kiv::lsCRLF);
    result << editor.GetText();
  }
  // Collects the --state lines first, then whatever the chosen flags append in their order.
  std::ostringstream after;
  if (state)
    for (const PlayStateLines& s : PlayStates()) s.write(context, after);
  // Every output is made before any is written, so that a failure leaves no file half done.
  std::vector<std::pair<std::string, std::string>> files;
  for (const Chosen& c : chosen) {
    if (!c.option->finish) continue;
    if (c.option->takesValue) {
      // A valued option gets a buffer of its own, so its bytes never mix with the state lines or
      // another option's file.
      std::ostringstream bytes;
      c.option->finish(context, c.value, bytes);
      files.emplace_back(c.value, bytes.str());
    } else {
      c.option->finish(context, c.value, after);
    }
  }
  // The options' files go first, then the text or runs, and last the state lines with the flags'
  // output. Those last go to `out` even when -o sends the text to a file.
  for (const auto& [path, bytes] : files) WriteBytes(path, bytes);
  WriteBytes(output, result.str());
  out << after.str();
  return 0;
}

}  // namespace

KIV_COMMAND("play", "play FILE ACTIONS [-o OUT] [--state] [--tokens]",
            "perform the editing actions of a file on a text and print the result", RunPlay, &kHelp);

}  // namespace kivcli
