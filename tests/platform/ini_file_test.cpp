// Reading one section of an INI file.
#include "platform/ini_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kiv {
namespace {

// Reads the name and value pairs of one section, from text in memory or from a file. The sample
// mixes what must be kept with what must be skipped: the same key in an earlier section, blanks
// around names, a comment, a line without an equals sign, and a second section of the same name.
// Names are matched without regard to case.
const char* const kDelphiIni =
    "[Other]\r\n"
    "Comment=wrong\r\n"
    "[ Highlight ]\r\n"
    "; a comment line\r\n"
    "  Comment = 8,15,I  \r\n"
    "Plain_text=0,15\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "Marked_block=15,1\r\n"
    "[highlight]\r\n"
    "Number=late\r\n";

TEST(IniFile, ReadsThePairsOfTheFirstSectionOfThatName) {
  const auto pairs = TIniFile::SectionPairsOf(kDelphiIni, "highlight");
  const std::vector<TIniPair> expected = {
      {"Comment", "8,15,I"}, {"Plain_text", "0,15"}, {"Marked_block", "15,1"}};
  EXPECT_EQ(pairs, expected);
}

TEST(IniFile, AMissingSectionOrTextGivesNothing) {
  EXPECT_TRUE(TIniFile::SectionPairsOf(kDelphiIni, "Nowhere").empty());
  EXPECT_TRUE(TIniFile::SectionPairsOf("", "highlight").empty());
  EXPECT_TRUE(TIniFile::SectionPairsOf("Comment=1\n", "highlight").empty());  // entries before any section
}

TEST(IniFile, LfAndCrLineEndsReadAlike) {
  const std::vector<TIniPair> expected = {{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(TIniFile::SectionPairsOf("[s]\na=1\nb=2", "S"), expected);
  EXPECT_EQ(TIniFile::SectionPairsOf("[s]\ra=1\rb=2\r", "s"), expected);
  // Only the first equals sign separates name from value, so the second one belongs to the value.
  EXPECT_EQ(TIniFile::SectionPairsOf("[s]\na==1\n", "s"), (std::vector<TIniPair>{{"a", "=1"}}));
}

TEST(IniFile, ReadsFromAFile) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("kiv_delphi_" + std::to_string(::getpid()) + ".ini");
  {
    // The inner scope closes the stream, so the whole text is in the file before it is read;
    // binary mode keeps the line ends as written.
    std::ofstream out(path, std::ios::binary);
    out << kDelphiIni;
  }
  const TIniFile ini(path.string());
  EXPECT_EQ(ini.ReadSectionPairs("Highlight").size(), 3u);
  EXPECT_EQ(ini.ReadString("HIGHLIGHT", "plain_text", "?"), "0,15");
  // Number stands only in the second section of that name, which is not read, so the default comes
  // back.
  EXPECT_EQ(ini.ReadString("Highlight", "Number", "?"), "?");
  TStringList values;
  ini.ReadSectionValues("Highlight", values);
  ASSERT_EQ(values.Count(), 3);
  EXPECT_EQ(values[0], "Comment=8,15,I");
  fs::remove(path);
  // The same object now finds nothing, so the file is read at each call and not kept from the
  // constructor.
  EXPECT_TRUE(ini.ReadSectionPairs("Highlight").empty());  // a missing file reads as empty
}

}  // namespace
}  // namespace kiv
