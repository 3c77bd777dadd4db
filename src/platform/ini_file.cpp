// INI section reading.
#include "platform/ini_file.hpp"

#include "platform/char_case.hpp"
#include "platform/file_stream.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

// Parses INI text afresh on each request and keeps no parsed copy, so a change to the file shows
// at the next read. ReadString and ReadSectionValues both go through ReadSectionPairs, which loads
// the whole file and passes its bytes to SectionPairsOf. There the text is split into lines, each
// line is trimmed, and the pairs under the wanted header are collected.
std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Takes the LF of a CR LF pair together with its CR, which would otherwise count as a
      // second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<TIniPair> TIniFile::SectionPairsOf(const std::string& text, const std::string& section) {
  std::vector<TIniPair> pairs;
  bool inSection = false;
  bool seen = false;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // A header without "]" takes the rest of the line as its name.
      const std::string name =
          Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // Leaving the wanted section closes it for good: with [A], [B], [A] only the entries under
      // the first [A] are returned.
      if (inSection) seen = true;
      inSection = !seen && SameText(name, section);
      continue;
    }
    if (!inSection) continue;
    // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    pairs.push_back(TIniPair{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
  }
  return pairs;
}

std::vector<TIniPair> TIniFile::ReadSectionPairs(const std::string& section) const {
  if (!FileExists(fileName_)) return {};
  TMemoryStream m;
  m.LoadFromFile(fileName_);
  return SectionPairsOf(m.AsString(), section);
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& into) const {
  into.Clear();
  for (const auto& p : ReadSectionPairs(section)) into.Add(p.Name + "=" + p.Value);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& name,
                                 const std::string& defaultValue) const {
  for (const auto& p : ReadSectionPairs(section))
    if (SameText(p.Name, name)) return p.Value;
  return defaultValue;
}

}  // namespace kiv
