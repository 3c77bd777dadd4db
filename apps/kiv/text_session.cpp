// The text session of the file commands.
#include "text_session.hpp"

#include <algorithm>
#include <ostream>

#include "cli_error.hpp"

namespace kivcli {

// Loads one text after another into a headless editor and changes its highlighter only when
// needed. A source given by the caller wins; otherwise the input's name and start choose, with an
// empty name for standard input. Open passes that choice to Load, which finds or builds the
// parser, installs it, and reads the text last. The parsers stay in the session, as the editor is
// given only a pointer.
HighlighterSource HighlighterForInput(InputFile& input, const HighlighterSource& given) {
  HighlighterSource source = given;
  if (source.kind != HighlighterSource::Kind::None) return source;
  HighlighterForInput(input.IsStandardInput() ? std::string() : input.Name(), input.Head(), source);
  return source;
}

TextSession::TextSession() : editor_(std::make_unique<kiv::TKiv>(platform_.Services())) {
  platform_.Host.Attach(editor_.get());
  // Files are read as they are: UTF-8 when they are valid UTF-8 (or start with its byte-order
  // mark), else Windows-1252.
  editor_->DetectCodePage = true;
}

// Parser and host are detached while editor, parsers and platform still exist; the members are
// destroyed only after this body.
TextSession::~TextSession() {
  editor_->InstallNewParser(1, nullptr);
  platform_.Host.Attach(nullptr);
}

void TextSession::Open(const std::string& file, const HighlighterSource& given) {
  InputFile input(file);
  Load(input, HighlighterForInput(input, given));
}

void TextSession::Load(InputFile& input, const HighlighterSource& chosen) {
  kiv::TKivParser* parser = nullptr;
  if (chosen.kind != HighlighterSource::Kind::None) {
    const std::string key =
        std::to_string(static_cast<int>(chosen.kind)) + ":" + chosen.path + ":" + chosen.theme;
    std::unique_ptr<kiv::TKivParser>& slot = parsers_[key];
    // The slot is filled only after loading succeeds; if LoadHighlighter throws, it stays null and
    // the next text tries again.
    if (slot == nullptr) {
      auto made = std::make_unique<kiv::TKivParser>();
      LoadHighlighter(chosen, *made);
      slot = std::move(made);
    }
    parser = slot.get();
  }
  if (parser != installed_) {
    editor_->InstallNewParser(1, parser);
    installed_ = parser;
  }
  if (parser == nullptr && !chosen.theme.empty() && chosen.theme != plainTheme_) {
    // Plain text takes the theme's default style.
    try {
      kiv::ApplyTheme(editor_->CurrentSettings(), LoadThemeOption(chosen.theme));
    } catch (...) {
      RethrowAsFailure(chosen.theme);
    }
    editor_->CurrentSettings().RefreshResources();
    plainTheme_ = chosen.theme;
  }
  input_ = input.Identity();
  editor_->DocumentTitle = input.Name();
  try {
    editor_->LoadFromStream(input);
  } catch (...) {
    RethrowAsFailure(input.Name());
  }
}

bool TakeValueOption(Args& args, const std::string& name, std::string& value, bool& given,
                     std::string& error) {
  // After an erase i stays put, since the next argument has moved into its place: taking --out x
  // from a --out x b leaves a b, with i at 1 on b. A repeat fails with the first pair already
  // taken out.
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != name) {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    if (given) {
      error = name + " given twice";
      return false;
    }
    given = true;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return true;
}

bool TakeFlag(Args& args, const std::string& name) {
  const auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(std::remove(args.begin(), args.end(), name), args.end());
  return true;
}

void StreamResult(const std::string& path, std::ostream&, const std::function<void(kiv::TStream&)>& write) {
  WriteOutput(path, {}, write);
}

void WriteResult(const std::string& path, const std::string& bytes, std::ostream& out) {
  StreamResult(path, out, [&bytes](kiv::TStream& s) {
    // WriteBuffer is handed a 32-bit count, so the bytes go in pieces of 1 GiB: 2.5 GiB make two
    // full pieces and one of half a GiB.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece)
      s.WriteBuffer(bytes.data() + done, static_cast<std::int32_t>(std::min(kPiece, bytes.size() - done)));
  });
}

}  // namespace kivcli
