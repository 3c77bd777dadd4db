// The shared --script / --parser / --lang option and the loading of the highlighter it names.
#include <fstream>
#include "highlighter_option.hpp"

#include <optional>
#include <vector>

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
  kiv::TModalResult MessageBox(const kiv::TMessageBoxRequest& request) override {
    notices.push_back(request.Text);
    return kiv::mrOk;
  }
  std::optional<std::string> OpenFile(const kiv::TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const kiv::TFileDialogRequest&) override { return std::nullopt; }
  std::optional<kiv::TColor> ChooseColor(kiv::TColor) override { return std::nullopt; }
  std::unique_ptr<kiv::TFindDialog> CreateFindDialog(bool) override { return nullptr; }

  std::vector<std::string> notices;
};

// The notice's line breaks become spaces: errors are one line on standard error.
std::string OneLine(const std::string& text) {
  std::string out;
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

std::string TakeHighlighterOption(Args& args, HighlighterSource& source) {
  Args rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--theme") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return "option --theme needs a theme name or file";
      if (!source.theme.empty()) return "only one --theme may be given";
      source.theme = args[++i];
      continue;
    }
    if (a != "--script" && a != "--parser" && a != "--lang") {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size())
      return "option " + a + (a == "--lang" ? " needs a language name" : " needs a file name");
    if (source.kind != HighlighterSource::Kind::None)
      return "only one of --script, --parser and --lang may be given";
    source.kind = a == "--script"   ? HighlighterSource::Kind::Script
                  : a == "--parser" ? HighlighterSource::Kind::Parser
                                    : HighlighterSource::Kind::Language;
    source.path = args[++i];
  }
  args = std::move(rest);
  return std::string();
}

// The highlighter of `source`, without its theme.
static void LoadUnthemedHighlighter(const HighlighterSource& source, kiv::TKivParser& parser) {
  if (source.kind == HighlighterSource::Kind::Language) {
    if (kiv::FindBundledParser(source.path) == nullptr)
      throw kiv::Exception("unknown language '" + source.path + "' (see kiv languages)");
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
  parser.Dialogs = &notices;
  try {
    parser.LoadParserFromFile(source.path);
  } catch (...) {
    parser.Dialogs = nullptr;
    throw;
  }
  parser.Dialogs = nullptr;
  if (!notices.notices.empty()) throw kiv::Exception(OneLine(notices.notices.front()));
}

kiv::TTheme LoadThemeOption(const std::string& nameOrFile) {
  if (kiv::NamesThemeFile(nameOrFile)) return kiv::LoadThemeFile(nameOrFile);
  try {
    return kiv::LoadTheme(nameOrFile, kiv::UserThemesFolder());
  } catch (const kiv::Exception& e) {
    if (e.Message() == "unknown theme '" + nameOrFile + "'") throw kiv::Exception(e.Message() + " (see kiv themes)");
    throw;
  }
}

void LoadHighlighter(const HighlighterSource& source, kiv::TKivParser& parser) {
  // The theme is read first, so that a bad one is reported before any other work.
  std::optional<kiv::TTheme> theme;
  if (!source.theme.empty()) theme = LoadThemeOption(source.theme);
  LoadUnthemedHighlighter(source, parser);
  if (theme) parser.ApplyTheme(*theme);
}

bool HighlighterForFile(const std::string& path, HighlighterSource& source) {
  // The start of the file, for a shebang, a modeline or a header's C++.
  std::string head(16384, '\0');
  if (std::ifstream in(path, std::ios::binary); in) {
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
  } else {
    head.clear();
  }
  const kiv::TLanguageInfo* language = kiv::DetectLanguage(path, head).Language;
  if (language == nullptr) return false;
  source.kind = HighlighterSource::Kind::Language;
  source.path = language->Name;
  return true;
}

}  // namespace kivcli
