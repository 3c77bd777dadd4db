// The data-aware editor over a QSqlTableModel of an SQLite file: an edit posted reaches the file,
// cancel leaves it, and a database that refuses the post (a lock) reports its reason and keeps the
// edit and the stored row.
#include "qt/qt_sql_data_set.hpp"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "dialogs/db_kiv.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Each layer is built on the one before: model, data set, data source, editor. The file member's
// initializer uses dir, so dir has to be declared first.
struct QtSqlDataSetTest : ::testing::Test {
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("notes.db"));
  std::unique_ptr<QSqlTableModel> model;
  std::unique_ptr<TQtSqlDataSet> set;
  std::unique_ptr<TDataSource> source;
  THeadlessPlatform platform;
  std::unique_ptr<TDBKiv> editor;

  // Qt keeps connections by name, so a second name on the same file gives an independent
  // connection, able to hold a lock or see only what was committed. The options are set before
  // open(), which is when they apply.
  static QSqlDatabase Connection(const QString& name, const QString& file) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));  // a lock fails at once
    EXPECT_TRUE(db.open());
    return db;
  }
  void SetUp() override {
    QSqlDatabase db = Connection(QStringLiteral("main"), file);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, body BLOB)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO notes VALUES (1, 'first', x'00ff41')")));
    model = std::make_unique<QSqlTableModel>(nullptr, db);
    model->setTable(QStringLiteral("notes"));
    ASSERT_TRUE(model->select());
    set = std::make_unique<TQtSqlDataSet>(*model);
    source = std::make_unique<TDataSource>(set.get());
    editor = std::make_unique<TDBKiv>(platform.Services());
    platform.Host.Attach(editor.get());
    editor->SetDataSource(source.get());
    editor->SetDataField("title");
    set->Open(0);
    platform.Host.SetFocused(true);
  }
  // The connection name is removed last, once the model that holds a copy of the connection is
  // gone; Qt warns if a connection is still in use.
  void TearDown() override {
    editor.reset();
    platform.Host.Attach(nullptr);
    source.reset();
    set.reset();
    model.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("main"));
  }
  // Reads row 1 through a separate connection, so an edit not yet posted cannot show up. The inner
  // block ends the query and the connection object before removeDatabase.
  QString Stored(const QString& column) {
    QString value;
    {
      QSqlDatabase db = Connection(QStringLiteral("check"), file);
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM notes WHERE id = 1")));
      if (q.next()) value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
  }
};

TEST_F(QtSqlDataSetTest, AnEditPostedReachesTheFile) {
  EXPECT_EQ(editor->GetText(), "first");
  PressStroke(platform.Host, VK_END);
  TypeCharacter(platform.Host, '!');
  // Typing alone put the data set into the edit state; the test makes no explicit call for it.
  EXPECT_EQ(set->State(), dsEdit);
  set->Post();
  EXPECT_EQ(Stored(QStringLiteral("title")), QStringLiteral("first!"));
  EXPECT_EQ(editor->GetText(), "first!");
}

TEST_F(QtSqlDataSetTest, CancelLeavesTheFile) {
  TypeCharacter(platform.Host, 'x');
  set->Cancel();
  EXPECT_EQ(editor->GetText(), "first");
  EXPECT_EQ(Stored(QStringLiteral("title")), QStringLiteral("first"));
}

TEST_F(QtSqlDataSetTest, ALockedDatabaseReportsItsReasonAndLosesNothing) {
  TypeCharacter(platform.Host, 'x');
  {
    QSqlDatabase other = Connection(QStringLiteral("other"), file);
    QSqlQuery q(other);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the post from the main connection is
    // refused while this transaction is open.
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE notes SET body = NULL WHERE id = 1")));
    try {
      set->Post();
      FAIL() << "the post went through a lock";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    EXPECT_EQ(set->State(), dsEdit);
    // The caret starts before the text, so typing x gave "xfirst", and the failed post must not
    // lose it.
    EXPECT_EQ(editor->GetText(), "xfirst");
    ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  EXPECT_EQ(Stored(QStringLiteral("title")), QStringLiteral("first"));
  // With the lock released by the rollback, the kept edit is posted again without retyping.
  set->Post();
  EXPECT_EQ(Stored(QStringLiteral("title")), QStringLiteral("xfirst"));
}

TEST_F(QtSqlDataSetTest, AByteArrayColumnIsABlobField) {
  editor->SetDataField("body");
  ASSERT_NE(editor->Field(), nullptr);
  EXPECT_TRUE(editor->Field()->IsBlob());
  // The length is given because the value starts with a zero byte, and the literal is split so
  // that A is not read as part of the hex escape.
  EXPECT_EQ(editor->Field()->AsString(), std::string("\0\xff" "A", 3));
  EXPECT_EQ(set->FindField("nothing"), nullptr);
  // The table has one row, so row 5 is out of range; the failed move must leave the current row at
  // 0.
  EXPECT_THROW(set->MoveTo(5), EDatabaseError);
  EXPECT_EQ(set->Row(), 0);
}

}  // namespace
}  // namespace kiv
