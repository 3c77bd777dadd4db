// `kiv tokens FILE`: highlights a file through the editor's highlight pipeline, as an editor
// showing it would, and prints the token values it got as runs (token_runs.hpp), or with
// --names the style name of each run: for looking at a highlighter's work on real text.
#include <iostream>
#include <string>
#include <vector>

#include "command.hpp"
#include "editor/kiv.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"
#include "platform/file_stream.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

constexpr const char* kTokensUsage = "tokens FILE [--names] [--script S | --parser FILE | --lang NAME]";

// Reads the file into the editor's store with its line ends made the editor's own. A file that
// cannot be opened raises the stream's error, which names the file.
void LoadTextFile(kiv::TCustomKiv& editor, const std::string& path) {
  kiv::TFileStream file(path, kiv::fmOpenRead);
  kiv::TLineBreakNormaliser normaliser;
  std::vector<kiv::Byte> text;
  std::vector<kiv::Byte> chunk(64 * 1024);
  for (;;) {
    const std::int32_t n = file.Read(chunk.data(), static_cast<std::int32_t>(chunk.size()));
    if (n <= 0) break;
    normaliser.Feed(chunk.data(), static_cast<std::size_t>(n), text);
  }
  editor.TextStore().SetNormalisedText(text.data(), static_cast<std::int64_t>(text.size()));
}

// An editor on the headless platform; a highlighter installed in its first slot is taken out
// again before the editor goes.
struct HighlightedFile {
  HighlightedFile() : editor(platform.Services()) { platform.Host.Attach(&editor); }
  ~HighlightedFile() {
    if (installed_) editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
  HighlightedFile(const HighlightedFile&) = delete;
  HighlightedFile& operator=(const HighlightedFile&) = delete;

  void Install(kiv::TKivParser* parser) {
    editor.InstallNewParser(1, parser);
    installed_ = true;
  }

  kiv::THeadlessPlatform platform;
  kiv::TKiv editor;

 private:
  bool installed_ = false;
};

int UsageError(std::ostream& err, const std::string& problem) {
  if (!problem.empty()) err << "kiv tokens: " << problem << '\n';
  err << "usage: kiv " << kTokensUsage << '\n';
  return 2;
}

int RunTokens(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  const std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return UsageError(err, problem);
  bool names = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--names")
      names = true;
    else if (a.size() > 1 && a[0] == '-')
      return UsageError(err, "unknown option " + a);
    else if (!path.empty())
      return UsageError(err, "only one file may be given");
    else
      path = a;
  }
  if (path.empty()) return UsageError(err, "");
  if (source.kind == HighlighterSource::Kind::None) HighlighterForFile(path, source);

  // The file first, so that a file that cannot be read is reported before the highlighter's faults.
  kiv::TKivParser parser;
  HighlightedFile file;
  LoadTextFile(file.editor, path);
  if (source.kind != HighlighterSource::Kind::None) {
    LoadHighlighter(source, parser);
    file.Install(&parser);
  }
  file.editor.ParseAllRequired();
  if (names) {
    const TokenNameFn namer = StyleNames(file.editor);
    PrintTokenRuns(out, file.editor, &namer);
  } else {
    PrintTokenRuns(out, file.editor);
  }
  return 0;
}

}  // namespace

KIV_COMMAND("tokens", kTokensUsage,
            "highlight a file and print its runs of token values (--names: their style names)", RunTokens);

}  // namespace kivcli
