// What the commands that work on a text share: a headless editor with a file (or standard input)
// loaded and the highlighter the command line asked for, or the one its name or first line
// chooses; and the helpers by which `kiv play` reads its options and writes its result.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "cli_io.hpp"
#include "command.hpp"
#include "editor/kiv.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kivcli {

// The highlighter for an input when `given` names none: the bundled language the detector
// chooses from its name and its start (language_table.hpp); Kind::None (plain text) for none.
HighlighterSource HighlighterForInput(InputFile& input, const HighlighterSource& given);

class TextSession {
 public:
  TextSession();
  ~TextSession();
  TextSession(const TextSession&) = delete;
  TextSession& operator=(const TextSession&) = delete;

  // Loads FILE ("-": standard input) with the highlighter of HighlighterForInput. Failures raise
  // Failure naming the file (or the script) and the reason.
  void Open(const std::string& file, const HighlighterSource& given);
  // Loads an opened input with the highlighter `chosen` (none for Kind::None). A session may load
  // one text after another; each highlighter is built once and kept for the next text.
  void Load(InputFile& input, const HighlighterSource& chosen);

  kiv::TKiv& Editor() { return *editor_; }
  kiv::THeadlessPlatform& Platform() { return platform_; }
  // The file last loaded, for messages and to keep output off it.
  const FileId& Input() const { return input_; }

 private:
  kiv::THeadlessPlatform platform_;
  std::map<std::string, std::unique_ptr<kiv::TKivParser>> parsers_;
  std::unique_ptr<kiv::TKiv> editor_;
  kiv::TKivParser* installed_ = nullptr;
  std::string plainTheme_;  // the theme the editor's own settings (plain text) have
  FileId input_;
};

// For `kiv play`, which reads its own arguments: takes "NAME VALUE" out of `args`; returns false
// with `error` set when the value is missing or the option is given twice. `value` is left alone
// when the option is absent.
bool TakeValueOption(Args& args, const std::string& name, std::string& value, bool& given,
                     std::string& error);
// Takes a flag out of `args`; true when it was there.
bool TakeFlag(Args& args, const std::string& name);

// Runs `write` with a stream into the file `path` or, for an empty path, standard output,
// through WriteOutput (the safe save path; failures raise Failure).
void StreamResult(const std::string& path, std::ostream& out,
                  const std::function<void(kiv::TStream&)>& write);
// Writes `bytes` the same way.
void WriteResult(const std::string& path, const std::string& bytes, std::ostream& out);

}  // namespace kivcli
