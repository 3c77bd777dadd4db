// `kiv db` end to end: the actions go through the data-aware editor into a real SQLite file, and
// what the database refuses stops the run with its reason and changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "sqlite/sqlite_data_set.hpp"
#include "support/run_command.hpp"
#include "support/temp_dir.hpp"

namespace kiv {
namespace {

// Runs the `kiv db` command as a separate process on a small SQLite file and checks its exit
// status, its output and what the file then holds. SetUp makes a fresh table for each test,
// Actions writes the script, and Db builds the command line around it. Column then opens the file
// anew, so it sees what was stored and not what the command still had in memory. Exit status 1
// stands for a refused run, 2 for an incomplete command line.
struct KivDb : ::testing::Test {
  kivtest::TempDir dir;
  std::string file = dir / "notes.db";

  void SetUp() override {
    TSqliteDatabase made(file, true);
    made.Execute(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT NOT NULL CHECK (title <> ''), body BLOB);"
        "INSERT INTO notes VALUES (1, 'first', 'line one\nline two');"
        "INSERT INTO notes VALUES (2, 'second', x'00ff0d0a41');");
  }
  // Rewrites the same edit.act on each call, so a script lasts only until the next one. Error
  // messages name this file and the line in it, as in "edit.act:2:".
  std::string Actions(const std::string& text) {
    const std::string path = dir / "edit.act";
    std::ofstream(path) << text;
    return path;
  }
  // The column and key go to the shell unquoted: a caller whose value has spaces or quotes must
  // add its own single quotes.
  kivtest::CommandResult Db(const std::string& options, const std::string& column, const std::string& key,
                            const std::string& actions) {
    return kivtest::RunKiv("db " + options + " '" + file + "' notes " + column + " " + key + " '" + Actions(actions) +
                           "'");
  }
  std::string Column(const std::string& column, int id) {
    TSqliteDatabase db(file);
    TSqliteDataSet set(db, "notes");
    set.Open(std::to_string(id));
    return set.FindField(column)->AsString();
  }
};

TEST_F(KivDb, AnEditPostedReachesTheFile) {
  // The doubled backslash puts the two characters \n into the script, and the command turns them
  // into a line break. The script itself has three lines.
  const auto r = Db("--state", "body", "1", "key Ctrl+End\nkeys \\nline three\npost\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The text is printed without a closing line break, so the state report starts right after it:
  // "line threerow 1".
  EXPECT_EQ(r.out, "line one\nline two\nline three"
                   "row 1\ndataset browse\nloaded 1\nreadonly 1\n");
  EXPECT_EQ(Column("body", 1), "line one\nline two\nline three");
}

TEST_F(KivDb, WithoutPostOrWithCancelNothingIsStored) {
  auto r = Db("--state", "title", "1", "keys x\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "first"
                   "row 1\ndataset browse (an edit not posted was cancelled)\nloaded 1\nreadonly 1\n");
  // After cancel there is no edit left, so the post succeeds and stores nothing. The check of the
  // column below covers both runs.
  r = Db("", "title", "1", "keys x\ncancel\npost\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(KivDb, RowMovesToAnotherRowAndPostStoresThere) {
  const auto r = Db("", "title", "1", "row 2\nkey End\nkeys !\npost\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "second!");
  EXPECT_EQ(Column("title", 2), "second!");
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(KivDb, AKeyColumnNamedPicksTheRowByIt) {
  // With -k the key "first" is looked up in title instead of the primary key, while the column
  // shown is id. Hence "1" followed by "row first".
  const auto r = Db("--state -k title", "id", "first", "post\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Focused with a value the link can change, the editor is writable before any key.
  EXPECT_EQ(r.out, "1row first\ndataset browse\nloaded 1\nreadonly 0\n");
  EXPECT_EQ(Db("-k nothing", "id", "first", "post\n").status, 1);
}

TEST_F(KivDb, ALockedDatabaseStopsTheRunWithItsReasonAndLosesNothing) {
  TSqliteDatabase other(file);
  other.Execute("BEGIN IMMEDIATE; UPDATE notes SET title = 'held' WHERE id = 2;");
  const auto r = Db("", "title", "1", "keys x\npost\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("edit.act:2: Cannot store the record: database is locked"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  other.Execute("ROLLBACK");
  EXPECT_EQ(Column("title", 1), "first");
  EXPECT_EQ(Column("title", 2), "second");
}

TEST_F(KivDb, AConstraintStopsTheRun) {
  // Selecting to the end and deleting leaves an empty title, which is '' and not NULL, so the
  // CHECK refuses it rather than NOT NULL.
  const auto r = Db("", "title", "1", "key Shift+End\nkey Delete\npost\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot store the record: CHECK constraint failed"), std::string::npos) << r.err;
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(KivDb, ABlobNotLoadedShowsItsLabelAndIsNeverOverwritten) {
  auto r = Db("--no-auto-display", "body", "2", "keys typed\nkey Delete\npost\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "(body)");
  // The length 5 is needed because the value starts with a zero byte, which would otherwise end
  // the string at once.
  EXPECT_EQ(Column("body", 2), std::string("\0\xff\r\nA", 5));
  // A double click loads it; the text is then the field's.
  r = Db("--no-auto-display --state", "body", "1", "dblclick 20 5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "line one\nline two"
                   "row 1\ndataset browse\nloaded 1\nreadonly 1\n");
}

TEST_F(KivDb, NamesAndKeysAreValuesNeverSql) {
  // Db has the table name built in, so this command line is put together by hand.
  auto r = kivtest::RunKiv("db '" + file + "' 'notes; DROP TABLE notes' title 1 '" + Actions("post\n") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No table 'notes; DROP TABLE notes' in the database"), std::string::npos) << r.err;
  r = Db("", "title", "'1 OR 1=1'", "post\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No row of 'notes' has the key '1 OR 1=1'"), std::string::npos) << r.err;
  r = Db("", "'\"title\"'", "1", "post\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(KivDb, MistakesAreReportedBeforeAnythingRuns) {
  auto r = Db("", "title", "1", "keys x\npost extra\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("edit.act:2: 'post' takes no arguments"), std::string::npos) << r.err;
  // The bad line comes after a complete edit and post. Title is still "first" afterwards, which
  // shows that the whole script is checked before its first action runs.
  r = Db("", "title", "1", "keys x\npost\nnonsense\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("edit.act:3: unknown action 'nonsense'"), std::string::npos) << r.err;
  EXPECT_EQ(Column("title", 1), "first");
  r = kivtest::RunKiv("db '" + file + "' notes title");
  EXPECT_EQ(r.status, 2);
  r = kivtest::RunKiv("db '" + (dir / "absent.db") + "' notes title 1 '" + Actions("post\n") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.db"));
}

}  // namespace
}  // namespace kiv
