// The session file: a first line naming the form, then one item a line ("geometry ...",
// "current N", "file START END TOP LANGUAGE PATH"), the path last so that it may hold blanks.
#include "qt/app/session_store.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.hpp"
#include "platform/config_paths.hpp"

namespace kiv {
namespace {

constexpr const char* kMagic = "Kiv session 1";
// Sessions larger than this are not ours.
constexpr std::size_t kMaxLines = 100000;

// A path is one line; a path holding a line end is not kept.
bool Keepable(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

TSession ReadSession(const std::string& file) {
  TSession session;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kMagic) return session;
  std::size_t lines = 0;
  while (std::getline(in, line) && ++lines < kMaxLines) {
    std::istringstream items(line);
    std::string kind;
    items >> kind;
    if (kind == "geometry") {
      items >> session.Geometry;
    } else if (kind == "current") {
      items >> session.Current;
    } else if (kind == "file") {
      TSessionDocument d;
      std::string language;
      if (!(items >> d.SelStart >> d.SelEnd >> d.TopLine >> language)) continue;
      d.Language = language == "-" ? "" : language;
      std::string path;
      std::getline(items, path);
      if (!path.empty() && path[0] == ' ') path.erase(0, 1);
      if (path.empty() || d.SelStart < 0 || d.SelEnd < 0 || d.TopLine < 0) continue;
      d.Path = path;
      session.Documents.push_back(std::move(d));
    }
  }
  if (session.Current < 0 || session.Current >= static_cast<std::int32_t>(session.Documents.size()))
    session.Current = 0;
  return session;
}

void WriteSession(const std::string& file, const TSession& session) {
  std::ostringstream out;
  out << kMagic << '\n';
  if (!session.Geometry.empty() && Keepable(session.Geometry) &&
      session.Geometry.find(' ') == std::string::npos)
    out << "geometry " << session.Geometry << '\n';
  out << "current " << session.Current << '\n';
  for (const TSessionDocument& d : session.Documents) {
    if (d.Path.empty() || !Keepable(d.Path)) continue;
    const bool languageKeepable = !d.Language.empty() && d.Language.find_first_of(" \t\r\n") == std::string::npos;
    out << "file " << d.SelStart << ' ' << d.SelEnd << ' ' << d.TopLine << ' '
        << (languageKeepable ? d.Language : "-") << ' ' << d.Path << '\n';
  }
  const std::string text = out.str();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  WriteFileAtomically(file, [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size())); });
}

std::string SessionFile() { return KivStateFolder() + "/session"; }

}  // namespace kiv
