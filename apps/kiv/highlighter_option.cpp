// The shared --script / --parser / --lang option and the loading of the highlighter it names.
#include <fstream>
#include "highlighter_option.hpp"

#include <optional>
#include <vector>

#include "cli_error.hpp"
#include "language/language_table.hpp"
#include "library/bundled_parsers.hpp"
#include "library/theme_library.hpp"
#include "platform/config_paths.hpp"
#include "platform/dialogs.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kivcli {
namespace {

// Keeps the notices a load shows instead of showing them; a command line has no message boxes.
class NoticeCollector : public kiv::TDialogs {
 public:
  // Answers OK at once, so a load that shows a notice carries on without waiting. The texts pile
  // up in the order shown, and LoadUnthemedHighlighter looks at them once the load is over.
  kiv::TModalResult MessageBox(const kiv::TMessageBoxRequest& request) override {
    notices.push_back(request.Text);
    return kiv::mrOk;
  }
  // The pickers answer as if the user had cancelled: no file, no colour, no dialog.
  std::optional<std::string> OpenFile(const kiv::TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const kiv::TFileDialogRequest&) override { return std::nullopt; }
  std::optional<kiv::TColor> ChooseColor(kiv::TColor) override { return std::nullopt; }
  std::unique_ptr<kiv::TFindDialog> CreateFindDialog(bool) override { return nullptr; }

  std::vector<std::string> notices;
};

// The notice's line breaks become spaces: errors are one line on standard error.
std::string OneLine(const std::string& text) {
  std::string out;
  // A run of breaks gives one space and breaks at the start give none: "\na\r\n\r\nb" becomes "a
  // b". Spaces already in the text are kept as they are, and a break at the end leaves one space
  // there.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

}  // namespace

// Works on raw arguments and checks only their form; whether a language exists is found out in
// LoadHighlighter. On an error `args` is left as it was, but `source` may already hold the options
// read before the faulty one.
std::string TakeHighlighterOption(Args& args, HighlighterSource& source) {
  Args rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--theme") {
      // An empty name is refused because an empty `theme` means that none was given, both in the
      // next check and in LoadHighlighter.
      if (i + 1 >= args.size() || args[i + 1].empty()) return "option --theme needs a theme name or file";
      if (!source.theme.empty()) return "only one --theme may be given";
      // Stepping over the value keeps it from being read as an option itself: in "--theme --lang",
      // "--lang" is the theme's name.
      source.theme = args[++i];
      continue;
    }
    if (a != "--script" && a != "--parser" && a != "--lang") {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size())
      return "option " + a + (a == "--lang" ? " needs a language name" : " needs a file name");
    // `kind` doubles as the mark that a highlighter was named, so the same option given twice is
    // refused too.
    if (source.kind != HighlighterSource::Kind::None)
      return "only one of --script, --parser and --lang may be given";
    source.kind = a == "--script"   ? HighlighterSource::Kind::Script
                  : a == "--parser" ? HighlighterSource::Kind::Parser
                                    : HighlighterSource::Kind::Language;
    source.path = args[++i];
  }
  // Replaced only after the loop, since `a` refers into `args` while it runs.
  args = std::move(rest);
  return std::string();
}

HighlighterSource HighlighterFromArgs(const ParsedArgs& args) {
  HighlighterSource source;
  for (const char* name : {"--script", "--parser", "--lang"}) {
    const std::string* value = args.Value(name);
    if (value == nullptr) continue;
    if (source.kind != HighlighterSource::Kind::None)
      throw UsageError("only one of --script, --parser and --lang may be given");
    // The first letter after the two dashes tells the three names apart: 's', 'p' or 'l'. Another
    // option in the list above needs a letter of its own here.
    source.kind = name[2] == 's'   ? HighlighterSource::Kind::Script
                  : name[2] == 'p' ? HighlighterSource::Kind::Parser
                                   : HighlighterSource::Kind::Language;
    source.path = *value;
  }
  if (const std::string* theme = args.Value("--theme")) {
    if (theme->empty()) throw UsageError("--theme needs a theme name or file");
    source.theme = *theme;
  }
  // Checked here so that a wrong name fails before the command starts its work. Script and parser
  // files are not opened until the load.
  if (source.kind == HighlighterSource::Kind::Language && kiv::FindBundledParser(source.path) == nullptr)
    throw UsageError("unknown language '" + source.path + "' (see kiv languages)", false);
  return source;
}

HighlighterSource ScriptFromArgs(const ParsedArgs& args) {
  HighlighterSource source = HighlighterFromArgs(args);
  const auto& operands = args.Operands();
  if (source.kind == HighlighterSource::Kind::None) {
    if (operands.empty()) throw UsageError("a SCRIPT (or --script, --parser or --lang) is needed");
    // The operand SCRIPT ends up just like --script SCRIPT, so callers need not tell them apart.
    source.kind = HighlighterSource::Kind::Script;
    source.path = operands[0];
    if (operands.size() > 1) throw UsageError("unexpected argument '" + operands[1] + "'");
  } else if (!operands.empty()) {
    throw UsageError("unexpected argument '" + operands[0] + "'");
  }
  return source;
}

namespace {

// The highlighter of `source`, without its theme.
void LoadUnthemedHighlighter(const HighlighterSource& source, kiv::TKivParser& parser) {
  // The kind must be settled before this call: whatever is neither Language nor Script is read as
  // a stored highlighter.
  if (source.kind == HighlighterSource::Kind::Language) {
    // Repeated from HighlighterFromArgs because a source filled by TakeHighlighterOption has not
    // had its name checked.
    if (kiv::FindBundledParser(source.path) == nullptr)
      throw UsageError("unknown language '" + source.path + "' (see kiv languages)", false);
    kiv::LoadBundledLanguage(source.path, parser);
    return;
  }
  parser.SetName(source.path);
  if (source.kind == HighlighterSource::Kind::Script) {
    parser.Script = source.path;
    // A file that cannot be opened raises the stream's own error.
    kiv::TFileStream script(source.path, kiv::fmOpenRead);
    parser.CompileFromStream(script);
    return;
  }
  NoticeCollector notices;
  // The parser borrows a local object, so the pointer must be cleared on both ways out, the throw
  // included, or it would dangle after the return.
  parser.Dialogs = &notices;
  try {
    parser.LoadParserFromFile(source.path);
  } catch (...) {
    parser.Dialogs = nullptr;
    throw;
  }
  parser.Dialogs = nullptr;
  // A load that returns normally but showed a notice still counts as failed; the first notice
  // becomes the error.
  if (!notices.notices.empty()) throw kiv::Exception(OneLine(notices.notices.front()));
}

}  // namespace

kiv::TTheme LoadThemeOption(const std::string& nameOrFile) {
  if (kiv::NamesThemeFile(nameOrFile)) return kiv::LoadThemeFile(nameOrFile);
  try {
    return kiv::LoadTheme(nameOrFile, kiv::UserThemesFolder());
  } catch (const kiv::Exception& e) {
    // The match is on the exact message text, so it depends on the wording LoadTheme uses. Any
    // other error goes on unchanged.
    if (e.Message() == "unknown theme '" + nameOrFile + "'")
      throw UsageError(e.Message() + " (see kiv themes)", false);
    throw;
  }
}

void LoadHighlighter(const HighlighterSource& source, kiv::TKivParser& parser) {
  // The theme is read first, so that a bad one is reported before any other work.
  std::optional<kiv::TTheme> theme;
  if (!source.theme.empty()) {
    try {
      theme = LoadThemeOption(source.theme);
    } catch (...) {
      // The theme and the highlighter have separate try blocks so that each failure names its own
      // source.
      RethrowAsFailure(source.theme);
    }
  }
  try {
    LoadUnthemedHighlighter(source, parser);
  } catch (...) {
    RethrowAsFailure(source.kind == HighlighterSource::Kind::Language ? "--lang " + source.path
                                                                      : source.path);
  }
  if (theme) parser.ApplyTheme(*theme);
}

// Sets only the kind and the path, so a theme already in `source` survives. When no language is
// detected, `source` is left untouched.
bool HighlighterForInput(const std::string& name, const std::string& head, HighlighterSource& source) {
  const kiv::TLanguageInfo* language = kiv::DetectLanguage(name, head).Language;
  if (language == nullptr) return false;
  source.kind = HighlighterSource::Kind::Language;
  source.path = language->Name;
  return true;
}

}  // namespace kivcli
