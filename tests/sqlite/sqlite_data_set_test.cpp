// The data-aware editor over a real SQLite file: load, edit, post, reopen and read the bytes back;
// cancel, a locked database, constraints, missing tables and columns, hostile names, and a blob
// that the placeholder of a value not loaded never reaches.
#include "sqlite/sqlite_data_set.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "dialogs/db_kiv.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/virtual_keys.hpp"
#include "support/temp_dir.hpp"

namespace kiv {
namespace {

// Drives the data set, the data source and the editor in one process against a real SQLite file,
// with keys sent through the headless host. OpenEditor builds the chain from database to editor, a
// test types and then posts or cancels, and Release takes the chain down again. ReadBack then
// fetches the bytes through the plain SQLite interface, so a fault in the data set cannot hide
// itself. Several tests hold a second connection with an open transaction to provoke lock errors.
const std::string kBlob("bin\0ary\xff\r\nbytes", 15);

// The bytes of one column of one row, read by a connection of its own.
std::string ReadBack(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Stays as it is when the query yields no row, so a missing row can be told from NULL and from
  // an empty value.
  std::string bytes = "<no row>";
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const void* p = sqlite3_column_blob(stmt, 0);
    // SQLite returns a null pointer for an empty blob as well as for NULL, so the column type has
    // to decide between "" and "<null>". The bytes are copied here because the pointer is no
    // longer valid after finalize.
    bytes = p != nullptr ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))
                         : std::string(sqlite3_column_type(stmt, 0) == SQLITE_NULL ? "<null>" : "");
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return bytes;
}

// The members stand in order of dependence: the set is built on the database, the source on the
// set, and the editor is given the source. Release therefore resets them from the last to the
// first.
struct SqliteTest : ::testing::Test {
  kivtest::TempDir dir;
  std::string file = dir / "notes.db";
  std::unique_ptr<TSqliteDatabase> db;
  std::unique_ptr<TSqliteDataSet> set;
  std::unique_ptr<TDataSource> source;
  THeadlessPlatform platform;
  std::unique_ptr<TDBKiv> editor;

  void SetUp() override {
    TSqliteDatabase made(file, true);
    made.Execute(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT UNIQUE CHECK (length(title) < 40), "
        "body BLOB, count INTEGER);"
        "INSERT INTO notes VALUES (1, 'first', 'line one\nline two', 3);"
        "INSERT INTO notes VALUES (2, 'second', NULL, NULL);");
    sqlite3* raw = made.Handle();
    // Row 3 is bound as a parameter so that its zero byte and line ends go in unchanged.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO notes VALUES (3, 'binary', ?1, 0)", -1, &stmt, nullptr);
    sqlite3_bind_blob(stmt, 1, kBlob.data(), static_cast<int>(kBlob.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
  }
  void TearDown() override { Release(); }
  // Can be called twice: a test calls it before reading the file back, and TearDown calls it again
  // on pointers that are already empty.
  void Release() {
    editor.reset();
    platform.Host.Attach(nullptr);
    source.reset();
    set.reset();
    db.reset();
  }
  // The editor is fully wired before the row is opened, so the value reaches it through the data
  // source. Auto display must be set by then, as it decides whether a blob is loaded or only its
  // label is shown.
  void OpenEditor(const std::string& column, const std::string& key, bool autoDisplay = true) {
    db = std::make_unique<TSqliteDatabase>(file);
    set = std::make_unique<TSqliteDataSet>(*db, "notes");
    source = std::make_unique<TDataSource>(set.get());
    editor = std::make_unique<TDBKiv>(platform.Services());
    platform.Host.Attach(editor.get());
    editor->SetAutoDisplay(autoDisplay);
    editor->SetDataSource(source.get());
    editor->SetDataField(column);
    set->Open(key);
    platform.Host.SetFocused(true);
  }
  // Sends one character at a time as a keyboard would, so typing itself has to put the data set
  // into edit state. A "\r" acts as Enter.
  void Type(const std::string& text) {
    for (char c : text) TypeCharacter(platform.Host, static_cast<Byte>(c));
  }
  std::string Column(const std::string& column, int id) {
    return ReadBack(file, "SELECT " + column + " FROM notes WHERE id = " + std::to_string(id));
  }
};

TEST_F(SqliteTest, AnEditPostedIsInTheFileWhenItIsOpenedAgain) {
  OpenEditor("body", "1");
  EXPECT_EQ(set->KeyColumn(), "id");
  EXPECT_TRUE(editor->Field()->IsBlob());
  EXPECT_EQ(editor->GetText(), "line one\nline two");
  PressStroke(platform.Host, scCtrl | VK_END);
  Type("\rline three");
  // No test code called Edit: the keystrokes alone started it. The Enter typed as "\r" is stored
  // as "\n", like the line break already in the row.
  EXPECT_EQ(set->State(), dsEdit);
  set->Post();
  Release();
  EXPECT_EQ(Column("body", 1), "line one\nline two\nline three");
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(SqliteTest, CancelLeavesTheStoredBytes) {
  OpenEditor("title", "1");
  Type("x");
  EXPECT_EQ(editor->GetText(), "xfirst");
  set->Cancel();
  EXPECT_EQ(editor->GetText(), "first");
  Release();
  EXPECT_EQ(Column("title", 1), "first");
}

TEST_F(SqliteTest, ALockedDatabaseReportsItsErrorAndLosesNothing) {
  OpenEditor("title", "2");
  PressStroke(platform.Host, VK_END);
  // The edit begins before the lock is taken, so that only the post meets it.
  Type(" edited");
  TSqliteDatabase other(file);
  other.Execute("BEGIN IMMEDIATE; UPDATE notes SET count = 9 WHERE id = 1;");
  // Caught by hand and not with EXPECT_THROW, so that the message can be compared too.
  try {
    set->Post();
    FAIL() << "the post went through a lock";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot store the record: database is locked");
  }
  EXPECT_EQ(set->State(), dsEdit);
  EXPECT_EQ(set->Key(), "2");
  EXPECT_EQ(editor->GetText(), "second edited");
  other.Execute("ROLLBACK");
  EXPECT_EQ(Column("title", 2), "second");
  // The failed post kept the row, the edit state and the text, so the same edit goes through once
  // the lock is gone, with nothing typed again.
  set->Post();
  Release();
  EXPECT_EQ(Column("title", 2), "second edited");
  EXPECT_EQ(Column("count", 1), "3");
}

TEST_F(SqliteTest, AnEditTheLockRefusesTypesNothing) {
  OpenEditor("title", "1");
  TSqliteDatabase other(file);
  // EXCLUSIVE is stricter than IMMEDIATE and, with a rollback journal, shuts out readers too. Here
  // the first keystroke already throws, and the set stays in browse state with the old text.
  other.Execute("BEGIN EXCLUSIVE; UPDATE notes SET count = 9 WHERE id = 1;");
  EXPECT_THROW(Type("x"), EDatabaseError);
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_EQ(editor->GetText(), "first");
  other.Execute("ROLLBACK");
  Type("y");
  EXPECT_EQ(editor->GetText(), "yfirst");
  EXPECT_EQ(set->State(), dsEdit);
}

TEST_F(SqliteTest, ABlobIsNeverOverwrittenByThePlaceholder) {
  OpenEditor("body", "3", false);
  EXPECT_EQ(editor->GetText(), "(body)");
  Type("typed");
  PressStroke(platform.Host, VK_DELETE);
  PressStroke(platform.Host, VK_BACK);
  // Losing the focus, and then an explicit Edit and Post, are further ways by which the text
  // "(body)" could reach the field.
  platform.Host.SetFocused(false);
  set->Edit();
  set->Post();
  Release();
  EXPECT_EQ(Column("body", 3), kBlob);
}

TEST_F(SqliteTest, ABlobsBytesComeBackWithTheEdit) {
  OpenEditor("body", "3");
  PressStroke(platform.Host, scCtrl | VK_END);
  Type("!");
  set->Post();
  Release();
  // All 15 bytes, among them a zero byte, 0xFF and a CR LF pair, must survive the trip through the
  // editor, with "!" as the 16th.
  EXPECT_EQ(Column("body", 3), kBlob + "!");
}

TEST_F(SqliteTest, AConstraintFailureKeepsTheEditAndTheRow) {
  OpenEditor("title", "2");
  editor->SelectAll();
  Type("first");  // the title of row 1: UNIQUE fails
  try {
    set->Post();
    FAIL() << "no constraint error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot store the record: UNIQUE constraint failed: notes.title");
  }
  EXPECT_EQ(editor->GetText(), "first");
  // The refused text is still in the editor until Cancel drops it, and the row keeps "second".
  set->Cancel();
  Release();
  EXPECT_EQ(Column("title", 2), "second");
}

TEST_F(SqliteTest, MovesBetweenRowsShowEachRowsValue) {
  OpenEditor("title", "1");
  set->MoveTo("3");
  EXPECT_EQ(editor->GetText(), "binary");
  // A move to a key that does not exist throws and leaves the set on row 3, with its value still
  // shown.
  EXPECT_THROW(set->MoveTo("99"), EDatabaseError);
  EXPECT_EQ(set->Key(), "3");
  EXPECT_EQ(editor->GetText(), "binary");
  // A key is a value, never SQL.
  EXPECT_THROW(set->MoveTo("1 OR 1=1"), EDatabaseError);
  EXPECT_EQ(set->Key(), "3");
}

TEST_F(SqliteTest, MissingTablesAndColumnsAreClearErrors) {
  TSqliteDatabase database(file);
  try {
    TSqliteDataSet missing(database, "nothing");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "No table 'nothing' in the database");
  }
  EXPECT_THROW(TSqliteDataSet(database, "notes", "nokey"), EDatabaseError);
  // Unlike a missing table or key column, a missing field column does not throw: the editor has no
  // field, stays empty and ignores typing.
  OpenEditor("nocolumn", "1");
  EXPECT_EQ(editor->Field(), nullptr);
  EXPECT_EQ(editor->GetText(), "");
  Type("x");
  EXPECT_EQ(set->State(), dsBrowse);
}

TEST_F(SqliteTest, NamesNeverChangeWhatAStatementDoes) {
  {
    TSqliteDatabase database(file);
    // Inside a quoted SQL name a double quote is written twice, so the table is called we"ird. The
    // data set below is given the plain name.
    database.Execute("CREATE TABLE \"we\"\"ird\" (\"k\"\"ey\" TEXT PRIMARY KEY, \"va\"\"l\" TEXT);"
                     "INSERT INTO \"we\"\"ird\" VALUES ('a', 'old');");
    EXPECT_THROW(TSqliteDataSet(database, "notes\"; DROP TABLE notes; --"), EDatabaseError);
    // Read as a C string these 7 characters would end at the zero byte and match the real table
    // "notes", so the name must be refused as a whole.
    EXPECT_THROW(TSqliteDataSet(database, std::string("notes\0x", 7)), EDatabaseError);
    TSqliteDataSet weird(database, "we\"ird");
    EXPECT_EQ(weird.KeyColumn(), "k\"ey");
    // Uses a field link without an editor. The order matters: Edit, then the new value, then Post.
    TDataSource ds(&weird);
    TFieldDataLink link;
    link.SetDataSource(&ds);
    link.SetFieldName("va\"l");
    weird.Open("a");
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_EQ(link.Field()->AsString(), "old");
    link.Edit();
    link.Field()->SetAsString("new");
    weird.Post();
  }
  EXPECT_EQ(ReadBack(file, "SELECT \"va\"\"l\" FROM \"we\"\"ird\""), "new");
  EXPECT_EQ(Column("title", 1), "first");  // the table is still there
}

TEST_F(SqliteTest, NumberFieldsTakeOnlyNumbers) {
  OpenEditor("count", "1");
  EXPECT_FALSE(editor->Field()->IsBlob());
  EXPECT_FALSE(editor->Field()->IsValidChar('a'));
  const int beeps = platform.Host.BeepCount();
  Type("a");
  EXPECT_EQ(platform.Host.BeepCount(), beeps + 1);
  // The refused "a" only beeped, so the edit is started explicitly before the field is set.
  set->Edit();
  EXPECT_THROW(editor->Field()->SetAsString("12a"), EDatabaseError);
  // An empty text in a number field is stored as NULL, not as 0 or ''.
  editor->Field()->SetAsString("");
  set->Post();
  Release();
  EXPECT_EQ(Column("count", 1), "<null>");
}

TEST_F(SqliteTest, AFileThatIsNoDatabaseIsRefused) {
  {
    // The inner block closes the stream, so the text is on disk before the database class opens
    // it.
    std::ofstream junk(dir / "junk.db");
    junk << "this is not a database file at all, just some text that is long enough............";
  }
  EXPECT_THROW(TSqliteDatabase(dir / "junk.db"), EDatabaseError);
  EXPECT_THROW(TSqliteDatabase(dir / "absent.db"), EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.db"));
}

}  // namespace
}  // namespace kiv
