// The session file: what is written is read back; what is not a session reads as an empty one,
// and lines that are not understood are passed over.
#include <gtest/gtest.h>

#include <filesystem>

#include "kivedit_test_support.hpp"
#include "qt/app/session_store.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// Writes sessions to files in the temporary directory and reads them back, or feeds ReadSession
// hand-made text. SessionPath gives each test its own folder below one named after the process id,
// so that runs side by side do not meet, and each test ends by removing that process folder.
fs::path SessionPath(const char* name) {
  return fs::temp_directory_path() / ("kiv-session-test-" + std::to_string(::getpid())) / name / "session";
}

TEST(SessionStore, WhatIsWrittenIsReadBack) {
  const fs::path file = SessionPath("roundtrip");
  fs::remove_all(file.parent_path());
  TSession s;
  s.Geometry = "AdnQywADAAAAAA==";
  s.Current = 1;
  // A blank inside a path, a blank at its start and an empty language must all come back
  // unchanged.
  s.Documents = {{"/home/u/a file.c", "", 10, 12, 3}, {"/home/u/b.py", "python", 0, 0, 0},
                 {"/home/u/ lead", "c", 1, 1, 0}};
  WriteSession(file.string(), s);  // makes the folder
  EXPECT_EQ(ReadSession(file.string()), s);
  fs::remove_all(file.parent_path().parent_path());
}

TEST(SessionStore, WhatCannotBeKeptIsLeftOut) {
  const fs::path file = SessionPath("unkeepable");
  TSession s;
  s.Geometry = "has a blank";
  // The first two documents are dropped whole, for the line break and the empty path; the third
  // only loses its language, so one of three is left.
  s.Documents = {{"/line\nend", "", 0, 0, 0}, {"", "", 0, 0, 0}, {"/ok", "two words", 0, 0, 0}};
  WriteSession(file.string(), s);
  const TSession read = ReadSession(file.string());
  EXPECT_EQ(read.Geometry, "");
  ASSERT_EQ(read.Documents.size(), 1u);
  EXPECT_EQ(read.Documents[0].Path, "/ok");
  EXPECT_EQ(read.Documents[0].Language, "");
  fs::remove_all(file.parent_path().parent_path());
}

TEST(SessionStore, ForeignOrDamagedFilesReadAsEmptySessions) {
  const fs::path file = SessionPath("damaged");
  fs::create_directories(file.parent_path());
  struct Case {
    const char* Text;
    std::size_t Documents;
    std::int32_t Current;
  };
  // In the third text only /x survives: the malformed line, the negative number and the unknown
  // item are passed over, and current 7 reads as 0 because there is just one document.
  const Case cases[] = {
      {"", 0, 0},
      {"not a session\nfile 0 0 0 - /x\n", 0, 0},
      {"Kiv session 1\nfile 0 0 0 - /x\nfile nonsense\nfile -1 0 0 - /neg\nfuture item\ncurrent 7\n", 1, 0},
      {"Kiv session 1\nfile 1 2 3 - /x\nfile 0 0 0 c /y\ncurrent 1\n", 2, 1},
  };
  for (const Case& c : cases) {
    WriteBytes(file, c.Text);
    const TSession s = ReadSession(file.string());
    EXPECT_EQ(s.Documents.size(), c.Documents) << c.Text;
    EXPECT_EQ(s.Current, c.Current) << c.Text;
  }
  EXPECT_TRUE(ReadSession((file.parent_path() / "missing").string()).Documents.empty());
  fs::remove_all(file.parent_path().parent_path());
}

}  // namespace
}  // namespace kiv::test
