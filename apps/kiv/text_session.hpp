// What the commands that work on a text file share: a headless editor with the file loaded and
// the highlighter the command line asked for (or the bundled one for the file's extension), and
// output that reaches its file only when the whole command succeeded.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "command.hpp"
#include "editor/kiv.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kivcli {

class TextSession {
 public:
  TextSession();
  ~TextSession();
  TextSession(const TextSession&) = delete;
  TextSession& operator=(const TextSession&) = delete;

  // Installs the highlighter of `source` (none for Kind::None: plain text) and loads the file.
  // Failures raise kiv::Exception with a one-line message.
  void Open(const std::string& file, const HighlighterSource& source);
  kiv::TKiv& Editor() { return *editor_; }
  kiv::THeadlessPlatform& Platform() { return platform_; }

 private:
  kiv::THeadlessPlatform platform_;
  std::unique_ptr<kiv::TKiv> editor_;
  std::unique_ptr<kiv::TKivParser> parser_;
};

// Takes "NAME VALUE" out of `args`; returns false with `error` set when the value is missing or
// the option is given twice. `value` is left alone when the option is absent.
bool TakeValueOption(Args& args, const std::string& name, std::string& value, bool& given,
                     std::string& error);
// Takes a flag out of `args`; true when it was there.
bool TakeFlag(Args& args, const std::string& name);

// Runs `write` with a stream into the file `path` or, for an empty path, into `out`. The file is
// written as a temporary one beside it and replaces `path` only once `write` has returned and
// every byte is on disk: a failure leaves `path` as it was. Standard output gets the bytes as
// they come, so a large result is never held whole in memory.
void StreamResult(const std::string& path, std::ostream& out,
                  const std::function<void(kiv::TStream&)>& write);
// Writes `bytes` the same way.
void WriteResult(const std::string& path, const std::string& bytes, std::ostream& out);

}  // namespace kivcli
