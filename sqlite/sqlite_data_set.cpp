// The SQLite data set: every statement is prepared from fixed text with the table and column
// names quoted and every value bound, and each failure is raised with the database's reason
// before anything of the data set changes.
#include "sqlite_data_set.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kiv {

namespace {

// One prepared statement, finalised when it goes.
class TStatement {
 public:
  TStatement(sqlite3* db, const std::string& sql) : db_(db) {
    // The length counts the closing NUL, which spares SQLite a copy of the text. A failed prepare
    // leaves stmt_ null, so nothing is left to finalise when the constructor throws and the
    // destructor does not run.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt_, nullptr) != SQLITE_OK)
      throw EDatabaseError(sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  void BindText(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go before Step.
    // Parameter indexes count from 1, while the result columns read below count from 0.
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  void BindBlob(int index, const std::string& bytes) {
    Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
  }
  void BindNull(int index) { Check(sqlite3_bind_null(stmt_, index)); }
  // True while there is a row; raises the database's error.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EDatabaseError(sqlite3_errmsg(db_));
  }
  std::string Text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    // The text is fetched before its length is asked, because sqlite3_column_bytes then counts the
    // converted form: an integer 42 read as text gives 2 bytes.
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                        : std::string();
  }
  std::string Blob(int column) const {
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come back
    // empty and only Null tells them apart.
    const void* p = sqlite3_column_blob(stmt_, column);
    return p != nullptr ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                        : std::string();
  }
  bool Null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw EDatabaseError(sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Accepts one optional sign and then at least one digit, nothing else: "-12" passes, while "",
// "-", " 5" and "1.0" do not.
bool IsIntegerText(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IsRealText(const std::string& s) {
  // strtod skips leading white space by itself, so that has to be refused before the call.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front())) != 0) return false;
  char* end = nullptr;
  (void)std::strtod(s.c_str(), &end);
  // The number must reach the very end of the string: "1.5e3" passes, "1.5 " stops one byte short,
  // and so does text with a NUL inside.
  return end == s.c_str() + s.size() && s.find_first_of("xXnN") == std::string::npos;  // no hex, inf, nan
}

}  // namespace

// ---- TSqliteDatabase ----------------------------------------------------------------------------

TSqliteDatabase::TSqliteDatabase(const std::string& fileName, bool create) : fileName_(fileName) {
  // c_str() would end at the NUL and a different, shorter file name would be opened.
  if (fileName.find('\0') != std::string::npos) throw EDatabaseError("Cannot open database: the name holds a NUL");
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(fileName.c_str(), &db_, flags, nullptr);
  if (rc == SQLITE_CANTOPEN && !create && db_ != nullptr) {
    // A file the user may only read opens read-only.
    sqlite3_close(db_);
    db_ = nullptr;
    // The result is not kept, as the check below asks the handle itself and so covers both the
    // first and the second attempt.
    sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  if (db_ == nullptr || sqlite3_errcode(db_) != SQLITE_OK) {
    // The reason is copied before the close because the message belongs to the connection. Closing
    // by hand is needed in this constructor: when it throws, the destructor does not run.
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDatabaseError("Cannot open database '" + fileName + "': " + reason);
  }
  // Opening does not read the file: a file that is no database is refused here, not later.
  try {
    TStatement check(db_, "SELECT count(*) FROM sqlite_master");
    check.Step();
  } catch (const EDatabaseError& e) {
    // The statement has already been finalised by leaving the try block. This matters because
    // sqlite3_close refuses to close a connection that still has statements.
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDatabaseError("Cannot open database '" + fileName + "': " + e.what());
  }
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close(db_); }

bool TSqliteDatabase::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void TSqliteDatabase::SetBusyTimeout(std::int32_t ms) { sqlite3_busy_timeout(db_, std::max(ms, 0)); }

void TSqliteDatabase::Execute(const std::string& sql) {
  char* message = nullptr;
  // The statements run in turn and stop at the first failure; those before it stay done unless the
  // text itself opened a transaction. Any result rows are dropped, as there is no callback.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw EDatabaseError(reason);
  }
}

// Doubling keeps a quote inside the identifier: a"b becomes "a""b". A NUL would cut the statement
// text short, hence the refusal.
std::string QuoteIdentifier(const std::string& name) {
  if (name.find('\0') != std::string::npos) throw EDatabaseError("A name holds a NUL byte");
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The order of the tests decides, as in SQLite's own affinity rules: "FLOATING POINT" contains INT
// and so is an integer column, "VARCHAR(20)" is text, and "DECIMAL(10,2)" matches nothing and ends
// as numeric.
TSqliteColumnKind ColumnKindOfType(const std::string& declaredType) {
  const std::string t = Upper(declaredType);
  if (t.find("INT") != std::string::npos) return sckInteger;
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
      t.find("TEXT") != std::string::npos)
    return sckText;
  if (t.find("BLOB") != std::string::npos || t.empty()) return sckBlob;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
      t.find("DOUB") != std::string::npos)
    return sckReal;
  return sckNumeric;
}

// ---- TSqliteField -------------------------------------------------------------------------------

TSqliteField::TSqliteField(TSqliteDataSet& owner, std::string name, std::string declaredType, bool notNull)
    : owner_(owner),
      name_(std::move(name)),
      declaredType_(std::move(declaredType)),
      kind_(ColumnKindOfType(declaredType_)),
      notNull_(notNull) {}

std::string TSqliteField::AsString() const {
  // Current raises EDatabaseError both for a closed data set and for a failed read; both leave
  // here as EInvalidOperation with the same text.
  try {
    return owner_.Current(*this).bytes;
  } catch (const EDatabaseError& e) {
    throw EInvalidOperation(e.what());
  }
}

void TSqliteField::SetAsString(const std::string& value) {
  // This test must come first: edited_ is empty outside an edit, and Store indexes into it without
  // a check.
  if (owner_.State() != dsEdit) throw EInvalidOperation("Dataset not in edit or insert mode");
  // Only integer and real columns turn empty text into NULL. Text, blob and numeric columns skip
  // these checks and store an empty value as it is.
  const bool number = kind_ == sckInteger || kind_ == sckReal;
  if (number && value.empty()) {
    if (notNull_) throw EDatabaseError("Field '" + name_ + "' must have a value");
    owner_.Store(*this, std::nullopt);
    return;
  }
  if (kind_ == sckInteger && !IsIntegerText(value))
    throw EDatabaseError("'" + value + "' is not a valid integer value for field '" + name_ + "'");
  if (kind_ == sckReal && !IsRealText(value))
    throw EDatabaseError("'" + value + "' is not a valid floating point value for field '" + name_ + "'");
  owner_.Store(*this, value);
}

// Judges one character without its place in the text, so "1-2" passes here for an integer column
// and is refused by SetAsString.
bool TSqliteField::IsValidChar(Byte c) const {
  switch (kind_) {
    case sckInteger: return (c >= '0' && c <= '9') || c == '+' || c == '-';
    case sckReal: return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    default: return true;
  }
}

// ---- TSqliteDataSet -----------------------------------------------------------------------------

TSqliteDataSet::TSqliteDataSet(TSqliteDatabase& database, const std::string& table, const std::string& keyColumn)
    : database_(database), table_(table) {
  // Called only for its check, so that a table name holding a NUL fails before it is bound; the
  // quoted result is not used.
  QuoteIdentifier(table);
  {
    TStatement info(database_.Handle(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    info.BindText(1, table);
    std::vector<std::string> primary;
    while (info.Step()) {
      // Each field keeps a reference to this data set and lives behind its own pointer, so the
      // addresses FindField hands out stay valid while the vector grows.
      fields_.push_back(std::make_unique<TSqliteField>(*this, info.Text(0), info.Text(1), info.Integer(2) != 0));
      if (info.Integer(3) != 0) primary.push_back(info.Text(0));
    }
    if (fields_.empty()) throw EDatabaseError("No table '" + table + "' in the database");
    if (keyColumn.empty()) {
      // A key of two columns gives two entries in primary and falls back to rowid, as does a table
      // with no primary key.
      keyColumn_ = primary.size() == 1 ? primary.front() : std::string("rowid");
    } else {
      keyColumn_ = keyColumn;
      if (FindField(keyColumn) == nullptr) throw EDatabaseError("No column '" + keyColumn + "' in table '" + table + "'");
    }
  }
  // values_, changed_ and, during an edit, edited_ run parallel to fields_; IndexOf gives the
  // shared index.
  values_.resize(fields_.size());
  changed_.resize(fields_.size());
}

TSqliteDataSet::~TSqliteDataSet() { DetachDataSources(); }

TField* TSqliteDataSet::FindField(const std::string& name) {
  // Column names compare as SQLite compares them: ASCII letters without regard to case.
  for (const auto& f : fields_)
    if (Upper(f->FieldName()) == Upper(name)) return f.get();
  return nullptr;
}

std::size_t TSqliteDataSet::IndexOf(const TSqliteField& field) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].get() == &field) return i;
  return fields_.size();
}

bool TSqliteDataSet::RowExists(const std::string& key) const {
  TStatement s(database_.Handle(),
               "SELECT 1 FROM " + QuoteIdentifier(table_) + " WHERE " + QuoteIdentifier(keyColumn_) + " = ?1");
  // The key is bound as text, and SQLite applies the column's affinity in the comparison, so "5"
  // finds the integer 5.
  s.BindText(1, key);
  return s.Step();
}

TSqliteDataSet::TValue TSqliteDataSet::ReadColumn(const TSqliteField& field, const std::string& key) const {
  TStatement s(database_.Handle(), "SELECT " + QuoteIdentifier(field.FieldName()) + " FROM " +
                                       QuoteIdentifier(table_) + " WHERE " + QuoteIdentifier(keyColumn_) + " = ?1");
  s.BindText(1, key);
  if (!s.Step()) throw EDatabaseError("No row of '" + table_ + "' has the key '" + key + "'");
  TValue v;
  v.loaded = true;
  // The NULL test comes before the value is fetched, because the column type is undefined once a
  // fetch has converted the value.
  v.null = s.Null(0);
  v.bytes = field.IsBlob() ? s.Blob(0) : s.Text(0);
  return v;
}

const TSqliteDataSet::TValue& TSqliteDataSet::Current(const TSqliteField& field) const {
  const std::size_t i = IndexOf(field);
  if (State() == dsEdit) return edited_[i];
  if (State() == dsInactive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
  // Mostly blobs arrive here unloaded, since Open reads the plain columns. If the read throws, the
  // entry stays unloaded and the next request tries again.
  if (!values_[i].loaded) values_[i] = ReadColumn(field, key_);
  return values_[i];
}

void TSqliteDataSet::Store(const TSqliteField& field, std::optional<std::string> value) {
  const std::size_t i = IndexOf(field);
  TValue& v = edited_[i];
  const bool null = !value.has_value();
  std::string bytes = value.value_or(std::string());
  // An equal value leaves the column unmarked, so DoPost does not write it. NULL and empty text
  // count as different, so storing "" over NULL in a text column is a change.
  if (v.null == null && v.bytes == bytes) return;
  v.null = null;
  v.bytes = std::move(bytes);
  changed_[i] = true;
}

void TSqliteDataSet::Open(const std::string& key) {
  // Every plain column is read before anything changes: a row that cannot be read leaves the
  // data set on the row it was on.
  std::vector<TValue> values(fields_.size());
  // Needed apart from the reads below: a table with only blob columns would otherwise accept a key
  // that no row has.
  if (!RowExists(key)) throw EDatabaseError("No row of '" + table_ + "' has the key '" + key + "'");
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!fields_[i]->IsBlob()) values[i] = ReadColumn(*fields_[i], key);
  if (State() == dsEdit) Cancel();
  key_ = key;
  values_ = std::move(values);
  if (State() == dsInactive)
    SetState(dsBrowse);
  else
    RecordChanged();
}

void TSqliteDataSet::Close() {
  if (State() == dsEdit) Cancel();
  SetState(dsInactive);
}

void TSqliteDataSet::DoEdit() {
  // The edit starts from the row as it is stored now.
  std::vector<TValue> edited(fields_.size());
  // Blobs are read here too, so every entry of edited_ is complete. A failed read throws before
  // edited_ is replaced.
  for (std::size_t i = 0; i < fields_.size(); ++i) edited[i] = ReadColumn(*fields_[i], key_);
  edited_ = std::move(edited);
  std::fill(changed_.begin(), changed_.end(), false);
}

void TSqliteDataSet::DoPost() {
  std::string sql;
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (!changed_[i]) continue;
    // Parameters are numbered by changed column, not by field: with columns a and c changed and
    // key id, the text is SET "a" = ?1, "c" = ?2 and the key becomes ?3.
    sql += (columns.empty() ? " SET " : ", ") + QuoteIdentifier(fields_[i]->FieldName()) + " = ?" +
           std::to_string(columns.size() + 1);
    columns.push_back(i);
  }
  if (!columns.empty()) {
    TStatement s(database_.Handle(), "UPDATE " + QuoteIdentifier(table_) + sql + " WHERE " +
                                         QuoteIdentifier(keyColumn_) + " = ?" + std::to_string(columns.size() + 1));
    for (std::size_t n = 0; n < columns.size(); ++n) {
      const TValue& v = edited_[columns[n]];
      const int index = static_cast<int>(n + 1);
      if (v.null)
        s.BindNull(index);
      else if (fields_[columns[n]]->IsBlob())
        s.BindBlob(index, v.bytes);
      else
        s.BindText(index, v.bytes);
    }
    // The old key picks the row even when the key column itself is among the changes; key_ moves
    // on only after the update has succeeded.
    s.BindText(static_cast<int>(columns.size() + 1), key_);
    try {
      s.Step();
    } catch (const EDatabaseError& e) {
      throw EDatabaseError(std::string("Cannot store the record: ") + e.what());
    }
    // An UPDATE that matches no row is no error to SQLite, so the change count is the only sign
    // that the row has gone. Throwing here keeps edited_ and changed_ as they were.
    if (sqlite3_changes(database_.Handle()) == 0)
      throw EDatabaseError("Cannot store the record: no row of '" + table_ + "' has the key '" + key_ + "' any more");
  }
  // What was stored is the current row now (a changed key included).
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    values_[i] = edited_[i];
    values_[i].loaded = true;
    // The names are compared without case because keyColumn_ keeps the caller's spelling. When the
    // key is a rowid that is no declared column, nothing matches and key_ stays.
    if (changed_[i] && Upper(fields_[i]->FieldName()) == Upper(keyColumn_)) key_ = edited_[i].bytes;
  }
  edited_.clear();
  std::fill(changed_.begin(), changed_.end(), false);
}

void TSqliteDataSet::DoCancel() {
  // values_ was not touched by the edit, so the row as read before it is what Current returns
  // again in browse state.
  edited_.clear();
  std::fill(changed_.begin(), changed_.end(), false);
}

}  // namespace kiv
