// A data set over one row of an SQLite table, picked by its key: the data-aware editor's field
// data link reads a column of it, edits, posts and cancels. The only place that includes the
// SQLite library (through sqlite_data_set.cpp); every statement binds its values and quotes the
// table and column names, so no name or value a user gives can change what a statement does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_link.hpp"

struct sqlite3;

namespace kiv {

// An open SQLite database file. Failures raise EDatabaseError with the database's own reason.
class TSqliteDatabase {
 public:
  // Opens an existing file for reading and writing (read-only when the file is), or creates it
  // with `create`. The name is a plain file name, never a URI.
  explicit TSqliteDatabase(const std::string& fileName, bool create = false);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  const std::string& FileName() const { return fileName_; }
  bool ReadOnly() const;
  // How long a statement waits for another connection's lock before it fails ("database is
  // locked"); 0, the default, fails at once.
  void SetBusyTimeout(std::int32_t ms);
  // Runs statements without parameters (for setting up a database).
  void Execute(const std::string& sql);
  sqlite3* Handle() const { return db_; }

 private:
  std::string fileName_;
  sqlite3* db_ = nullptr;
};

// A name as an SQL identifier: in double quotes, a quote doubled. Names holding a NUL byte are
// refused (EDatabaseError).
std::string QuoteIdentifier(const std::string& name);

class TSqliteDataSet;

// How a column's declared type makes SQLite keep its values (the type affinity).
enum TSqliteColumnKind : std::uint8_t { sckText, sckBlob, sckInteger, sckReal, sckNumeric };
TSqliteColumnKind ColumnKindOfType(const std::string& declaredType);

class TSqliteField : public TField {
 public:
  TSqliteField(TSqliteDataSet& owner, std::string name, std::string declaredType, bool notNull);
  std::string FieldName() const override { return name_; }
  // A column declared BLOB (or with no type) is a blob field; its value is read when first asked
  // for, as bytes. Text and numbers are plain fields.
  bool IsBlob() const override { return kind_ == sckBlob; }
  // NULL reads as empty text. A read the database refuses raises EInvalidOperation.
  std::string AsString() const override;
  // Integer and real columns take only numbers (EDatabaseError otherwise); an empty value
  // stores NULL in them.
  void SetAsString(const std::string& value) override;
  bool IsValidChar(Byte c) const override;
  TSqliteColumnKind Kind() const { return kind_; }
  const std::string& DeclaredType() const { return declaredType_; }

 private:
  TSqliteDataSet& owner_;
  std::string name_;
  std::string declaredType_;
  TSqliteColumnKind kind_;
  bool notNull_;
};

class TSqliteDataSet : public TDataSet {
 public:
  // The table and the column whose values pick a row; an empty key column is the table's
  // primary key (a single column), or its rowid. Raises EDatabaseError for a missing table or
  // column. The data set is closed until Open.
  TSqliteDataSet(TSqliteDatabase& database, const std::string& table, const std::string& keyColumn = "");
  ~TSqliteDataSet() override;

  const std::string& Table() const { return table_; }
  const std::string& KeyColumn() const { return keyColumn_; }
  // Opens on the row whose key is `key`, or moves there (cancelling an edit). A key no row has
  // raises EDatabaseError and leaves the data set where it was.
  void Open(const std::string& key);
  void MoveTo(const std::string& key) { Open(key); }
  void Close();
  // The key of the current row.
  const std::string& Key() const { return key_; }

  TField* FindField(const std::string& name) override;
  bool CanModify() const override { return !database_.ReadOnly(); }

 protected:
  void DoEdit() override;
  void DoPost() override;
  void DoCancel() override;

 private:
  friend class TSqliteField;
  struct TValue {
    bool loaded = false;
    bool null = true;
    std::string bytes;
  };
  std::size_t IndexOf(const TSqliteField& field) const;
  // Reads one column of the row with the key `key`; raises EDatabaseError.
  TValue ReadColumn(const TSqliteField& field, const std::string& key) const;
  const TValue& Current(const TSqliteField& field) const;
  void Store(const TSqliteField& field, std::optional<std::string> value);
  bool RowExists(const std::string& key) const;

  TSqliteDatabase& database_;
  std::string table_;
  std::string keyColumn_;
  std::vector<std::unique_ptr<TSqliteField>> fields_;
  std::string key_;
  mutable std::vector<TValue> values_;  // the current row, blobs read when first asked for
  std::vector<TValue> edited_;          // the row being edited
  std::vector<bool> changed_;           // the columns the edit changed
};

}  // namespace kiv
