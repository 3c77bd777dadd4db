// The engine of `kiv play`: a registry of actions, output options and state lines that each
// concern of the editor (editing, keys, search, mouse, painting, ...) fills from a file of its own
// (play_<concern>_actions.cpp), so that adding a kind of action touches no shared code.
//
// An actions file holds one action a line: a verb and the rest of the line, which the verb's
// parser reads. Blank lines and lines whose first non-blank character is '#' are skipped. Every
// line is parsed before the first action runs, so a mistake anywhere stops the run before
// anything (a save among the actions) has happened.
//
// Action files use only this header and the core (not the rest of the command line): the fuzz
// target of the actions links them alone. Add cases for new actions under tests/play/.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kivcli {

// What the actions of one run work on. Concerns that keep something between actions (messages a
// dialog showed, the pop-up list driven) keep it in a slot of their own (State<T>).
class PlayContext {
 public:
  PlayContext(kiv::TKiv& editor, kiv::THeadlessPlatform& platform, std::string actionsFile)
      : editor_(editor), platform_(platform), actionsFile_(std::move(actionsFile)) {}

  kiv::TKiv& Editor() { return editor_; }
  kiv::THeadlessPlatform& Platform() { return platform_; }
  const std::string& ActionsFile() const { return actionsFile_; }
  // The line of the action being performed (0 outside an action).
  int Line() const { return line_; }
  void SetLine(int line) { line_ = line; }
  // An error of the action being performed, naming the actions file and line.
  kiv::Exception Error(const std::string& what) const;

  // A value of type T kept under `key` for the whole run, made on first use.
  template <typename T>
  T& State(const std::string& key) {
    auto& slot = states_[key];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

 private:
  kiv::TKiv& editor_;
  kiv::THeadlessPlatform& platform_;
  std::string actionsFile_;
  int line_ = 0;
  std::map<std::string, std::shared_ptr<void>> states_;
};

using PlayStep = std::function<void(PlayContext&)>;

// Where an action line stands, for its parser's errors and helpers.
class PlayLine {
 public:
  PlayLine(std::string file, int line, std::string verb, std::string rest)
      : file_(std::move(file)), line_(line), verb_(std::move(verb)), rest_(std::move(rest)) {}
  const std::string& Verb() const { return verb_; }
  // The text after the verb and the one blank that ends it, as written.
  const std::string& Rest() const { return rest_; }
  int Line() const { return line_; }
  kiv::Exception Error(const std::string& what) const;
  // The rest split at blanks.
  std::vector<std::string> Words() const;
  // Exactly `count` words, or an error naming `usage`.
  std::vector<std::string> Words(std::size_t count, const std::string& usage) const;
  // An error unless the rest is empty.
  void NoArguments() const;
  // A decimal integer in [min, max], or an error naming `what`.
  std::int64_t Integer(const std::string& word, std::int64_t min, std::int64_t max,
                       const std::string& what) const;
  // The action texts' escapes: \n \t \\ and \s (a space).
  std::string Unescape(const std::string& text) const;

 private:
  std::string file_;
  int line_;
  std::string verb_;
  std::string rest_;
};

// A verb: its parser reads one action line and returns the step that performs it.
struct PlayVerb {
  const char* name;
  const char* usage;  // e.g. "sel START END"
  const char* summary;
  std::function<PlayStep(const PlayLine& line)> parse;
};

// An option of `kiv play` beyond the engine's own (-o, --state, --tokens and the highlighter).
// A flag (no value) or an option with a value (a file name, usually). `start` runs after the
// text is loaded and before the first action; `finish` after the last, in order of `order`: a
// flag writes to the output that standard output (or -o) receives after the text, a valued option
// returns the bytes to write to the file it names (written only when the whole run succeeded).
struct PlayOption {
  const char* name;  // "--paint"
  bool takesValue;
  const char* usage;  // "--paint OUT"
  const char* summary;
  int order;
  std::function<void(PlayContext&, const std::string& value)> start;
  // For a flag: appends to `out`. For a valued option: the file's bytes go to `out`.
  std::function<void(PlayContext&, const std::string& value, std::ostream& out)> finish;
};

// A group of --state lines, printed in order of `order` (the engine's own selection, modified
// and undo lines are order 0).
struct PlayStateLines {
  int order;
  std::function<void(PlayContext&, std::ostream& out)> write;
};

// A property that `set NAME VALUE` changes. The value is checked when the actions are read:
// a number in [min, max], a flag (true/false, on/off, 1/0) or any text.
struct PlayValue {
  std::string text;
  std::int64_t number = 0;
  bool flag = false;
};
struct PlayProperty {
  enum class Kind { Number, Flag, Text };
  const char* name;
  Kind kind;
  std::int64_t min;
  std::int64_t max;
  const char* summary;
  std::function<void(PlayContext&, const PlayValue&)> set;
};

bool RegisterPlayVerb(const PlayVerb& verb);
bool RegisterPlayProperty(const PlayProperty& property);
// Names compare without regard to case.
const PlayProperty* FindPlayProperty(const std::string& name);
const std::vector<PlayProperty>& PlayProperties();
bool RegisterPlayOption(const PlayOption& option);
bool RegisterPlayStateLines(const PlayStateLines& lines);
const std::vector<PlayVerb>& PlayVerbs();
const std::vector<PlayOption>& PlayOptions();     // in order of `order`
const std::vector<PlayStateLines>& PlayStates();  // in order of `order`

struct PlayAction {
  int line = 0;
  std::string verb;
  PlayStep step;
};

// Reads a whole actions text (the file's name is for messages). Raises kiv::Exception naming
// the file and line on the first mistake.
std::vector<PlayAction> ParsePlayActions(const std::string& text, const std::string& file);

}  // namespace kivcli

#define KIV_PLAY_CONCAT_INNER(a, b) a##b
#define KIV_PLAY_CONCAT(a, b) KIV_PLAY_CONCAT_INNER(a, b)
#define KIV_PLAY_VERB(...)                                              \
  static const bool KIV_PLAY_CONCAT(kivPlayVerbRegistered_, __LINE__) = \
      ::kivcli::RegisterPlayVerb(::kivcli::PlayVerb{__VA_ARGS__})
#define KIV_PLAY_PROPERTY(...)                                              \
  static const bool KIV_PLAY_CONCAT(kivPlayPropertyRegistered_, __LINE__) = \
      ::kivcli::RegisterPlayProperty(::kivcli::PlayProperty{__VA_ARGS__})
#define KIV_PLAY_OPTION(...)                                              \
  static const bool KIV_PLAY_CONCAT(kivPlayOptionRegistered_, __LINE__) = \
      ::kivcli::RegisterPlayOption(::kivcli::PlayOption{__VA_ARGS__})
#define KIV_PLAY_STATE(...)                                              \
  static const bool KIV_PLAY_CONCAT(kivPlayStateRegistered_, __LINE__) = \
      ::kivcli::RegisterPlayStateLines(::kivcli::PlayStateLines{__VA_ARGS__})
