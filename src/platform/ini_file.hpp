// Reading an INI file: the name and value pairs of one section. Section and names compare
// without regard to ASCII case; the first section of a name counts, as the desktop reads it.
// A missing file reads as empty.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/string_list.hpp"

namespace kiv {

struct TIniPair {
  std::string Name;
  std::string Value;
  friend bool operator==(const TIniPair&, const TIniPair&) = default;
};

class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }
  // The entries of `section` in file order; blanks around names and values are dropped,
  // comment lines (";") and lines without "=" are skipped.
  std::vector<TIniPair> ReadSectionPairs(const std::string& section) const;
  // The same as "name=value" lines.
  void ReadSectionValues(const std::string& section, TStrings& into) const;
  // The value of the first entry `name` of `section`, or `defaultValue`.
  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& defaultValue) const;

  // Parses INI text held in memory (CR LF, LF or CR line ends).
  static std::vector<TIniPair> SectionPairsOf(const std::string& text, const std::string& section);

 private:
  std::string fileName_;
};

}  // namespace kiv
