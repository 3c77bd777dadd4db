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
  } else if (!source.theme.empty()) {
    // Plain text takes the theme's default style.
    kiv::ApplyTheme(editor_->CurrentSettings(), LoadThemeOption(source.theme));
    editor_->CurrentSettings().RefreshResources();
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

namespace {

// Standard output as a stream that only goes forward: a write the stream refuses is a short
// write, which the writers raise as a write error; the position is the count written.
class TOstreamStream final : public kiv::TStream {
 public:
  explicit TOstreamStream(std::ostream& out) : out_(out) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    out_.write(static_cast<const char*>(buffer), count);
    if (!out_) return 0;
    written_ += count;
    return count;
  }
  std::int64_t Seek(std::int64_t, int) override { return written_; }

 private:
  std::ostream& out_;
  std::int64_t written_ = 0;
};

}  // namespace

void StreamResult(const std::string& path, std::ostream& out,
                  const std::function<void(kiv::TStream&)>& write) {
  if (path.empty()) {
    TOstreamStream s(out);
    write(s);
    out.flush();
    return;
  }
  kiv::WriteFileAtomically(path, write);
}

void WriteResult(const std::string& path, const std::string& bytes, std::ostream& out) {
  StreamResult(path, out, [&bytes](kiv::TStream& s) {
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece)
      s.WriteBuffer(bytes.data() + done, static_cast<std::int32_t>(std::min(kPiece, bytes.size() - done)));
  });
}

}  // namespace kivcli
