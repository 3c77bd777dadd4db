// `kiv play`: loads a file, performs the actions of an actions file (one per line) as an
// application or a user would through the editor's messages, and prints the resulting text (or
// the token values the incremental highlighting left) and, with --state, the editor's state.
// The actions, options and state lines come from the play_*_actions.cpp files (play_engine.hpp).
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "command.hpp"
#include "editor/kiv_messages.hpp"
#include "highlighter_option.hpp"
#include "platform/exceptions.hpp"
#include "play_engine.hpp"
#include "text_session.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

constexpr const char* kUsage =
    "kiv play FILE ACTIONS [-o OUT] [--state] [--tokens] [OPTIONS] [--script S | --parser FILE | --lang NAME]";

int Usage(std::ostream& err, const std::string& problem) {
  err << "kiv play: " << problem << " (usage: " << kUsage << ")\n";
  return 2;
}

std::string ReadActionsFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw kiv::Exception("kiv play: cannot read actions file '" + file + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunPlay(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return Usage(err, problem);
  std::string output;
  bool outputGiven = false;
  if (!TakeValueOption(args, "-o", output, outputGiven, problem)) return Usage(err, problem);
  if (outputGiven && output.empty()) return Usage(err, "-o needs a file name");
  const bool state = TakeFlag(args, "--state");
  const bool tokens = TakeFlag(args, "--tokens");
  struct Chosen {
    const PlayOption* option;
    std::string value;
  };
  std::vector<Chosen> chosen;
  for (const PlayOption& o : PlayOptions()) {
    if (o.takesValue) {
      std::string value;
      bool given = false;
      if (!TakeValueOption(args, o.name, value, given, problem)) return Usage(err, problem);
      if (given && value.empty()) return Usage(err, std::string(o.name) + " needs a file name");
      if (given) chosen.push_back(Chosen{&o, value});
    } else if (TakeFlag(args, o.name)) {
      chosen.push_back(Chosen{&o, std::string()});
    }
  }
  for (const std::string& a : args)
    if (a.size() > 1 && a[0] == '-') return Usage(err, "unknown option '" + a + "'");
  if (args.size() != 2)
    return Usage(err, args.size() < 2 ? "FILE and ACTIONS needed" : "unexpected argument '" + args[2] + "'");

  // The actions are read whole first, so that a mistake in them stops the run before anything
  // (a save among them) has happened.
  const std::vector<PlayAction> actions = ParsePlayActions(ReadActionsFile(args[1]), args[1]);
  TextSession session;
  session.Open(args[0], source);
  PlayContext context(session.Editor(), session.Platform(), args[1]);
  for (const Chosen& c : chosen)
    if (c.option->start) c.option->start(context, c.value);
  for (const PlayAction& a : actions) {
    context.SetLine(a.line);
    a.step(context);
  }
  context.SetLine(0);

  kiv::TKiv& editor = session.Editor();
  std::ostringstream result;
  if (tokens) {
    WriteTokenRuns(editor.TextStore(), result);
  } else {
    editor.SetSelLineStyle(kiv::lsCRLF);
    result << editor.GetText();
  }
  std::ostringstream after;
  if (state)
    for (const PlayStateLines& s : PlayStates()) s.write(context, after);
  // Every output is made before any is written, so that a failure leaves no file half done.
  std::vector<std::pair<std::string, std::string>> files;
  for (const Chosen& c : chosen) {
    if (!c.option->finish) continue;
    if (c.option->takesValue) {
      std::ostringstream bytes;
      c.option->finish(context, c.value, bytes);
      files.emplace_back(c.value, bytes.str());
    } else {
      c.option->finish(context, c.value, after);
    }
  }
  for (const auto& [path, bytes] : files) WriteResult(path, bytes, out);
  WriteResult(output, result.str(), out);
  out << after.str();
  return 0;
}

}  // namespace

KIV_COMMAND("play", "play FILE ACTIONS [-o OUT] [--state] [--tokens]",
            "perform the editing actions of a file on a text and print the result", RunPlay);

}  // namespace kivcli
