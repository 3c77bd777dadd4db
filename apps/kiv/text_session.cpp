// The text session of the file commands.
#include "text_session.hpp"

#include <algorithm>
#include <ostream>

#include "platform/atomic_file.hpp"

namespace kivcli {

TextSession::TextSession() : editor_(std::make_unique<kiv::TKiv>(platform_.Services())) {
  platform_.Host.Attach(editor_.get());
}

TextSession::~TextSession() {
  editor_->InstallNewParser(1, nullptr);
  platform_.Host.Attach(nullptr);
}

void TextSession::Open(const std::string& file, const HighlighterSource& given) {
  HighlighterSource source = given;
  if (source.kind == HighlighterSource::Kind::None) HighlighterForFile(file, source);
  if (source.kind != HighlighterSource::Kind::None) {
    parser_ = std::make_unique<kiv::TKivParser>();
    LoadHighlighter(source, *parser_);
    editor_->InstallNewParser(1, parser_.get());
  }
  editor_->DocumentTitle = file;
  editor_->LoadFromFile(file);
}

bool TakeValueOption(Args& args, const std::string& name, std::string& value, bool& given,
                     std::string& error) {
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

void WriteResult(const std::string& path, const std::string& bytes, std::ostream& out) {
  if (path.empty()) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return;
  }
  kiv::WriteFileAtomically(path, [&bytes](kiv::TStream& s) {
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece)
      s.WriteBuffer(bytes.data() + done, static_cast<std::int32_t>(std::min(kPiece, bytes.size() - done)));
  });
}

}  // namespace kivcli
