// The data set over a QSqlTableModel row.
#include "qt/qt_sql_data_set.hpp"

#include <QMetaType>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace kiv {

namespace {

std::string Bytes(const QVariant& v) {
  if (v.isNull()) return {};
  // Byte arrays are copied as they are, NULs included; going through a QString could change bytes
  // that are not text. Any other type becomes its text form in UTF-8, and a null becomes an empty
  // string.
  if (v.metaType().id() == QMetaType::QByteArray) {
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  const QByteArray b = v.toString().toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

std::string TQtSqlField::AsString() const { return Bytes(owner_.Value(column_)); }

void TQtSqlField::SetAsString(const std::string& value) {
  if (owner_.State() != dsEdit) throw EInvalidOperation("Dataset not in edit or insert mode");
  const QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
  const QVariant v = blob_ ? QVariant(bytes) : QVariant(QString::fromUtf8(bytes));
  // Writing the value a column already has does not mark it, so DoPost leaves that column alone.
  // Once marked, a column stays so until the edit ends, even if its old value is put back.
  if (owner_.edited_[static_cast<std::size_t>(column_)] == v) return;
  owner_.edited_[static_cast<std::size_t>(column_)] = v;
  owner_.changed_[static_cast<std::size_t>(column_)] = true;
}

TQtSqlDataSet::TQtSqlDataSet(QSqlTableModel& model) : model_(model) {
  // With manual submit the model holds changes back until submitAll, so DoPost can set several
  // columns and store or drop them together.
  model_.setEditStrategy(QSqlTableModel::OnManualSubmit);
  const QSqlRecord record = model_.record();
  // Field i stands for column i of the model as it is now, and `changed_` and `edited_` use the
  // same index. Columns the model gains or loses later are not followed.
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    fields_.push_back(std::make_unique<TQtSqlField>(*this, i, f.name().toStdString(),
                                                    f.metaType().id() == QMetaType::QByteArray));
  }
  changed_.resize(fields_.size());
}

TQtSqlDataSet::~TQtSqlDataSet() { DetachDataSources(); }

void TQtSqlDataSet::Open(int row) {
  // Checked before anything else, so a bad row leaves the present row and any edit in progress as
  // they were.
  if (row < 0 || row >= model_.rowCount()) throw EDatabaseError("No row " + std::to_string(row) + " in the table");
  if (State() == dsEdit) Cancel();
  // The row is set before the state changes or RecordChanged runs, so whoever reads fields in
  // response gets the new record.
  row_ = row;
  if (State() == dsInactive)
    SetState(dsBrowse);
  else
    RecordChanged();
}

void TQtSqlDataSet::Close() {
  // An edit in progress is given up, not stored.
  if (State() == dsEdit) Cancel();
  SetState(dsInactive);
}

TField* TQtSqlDataSet::FindField(const std::string& name) {
  for (const auto& f : fields_)
    if (QString::fromStdString(f->FieldName()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
      return f.get();
  return nullptr;
}

// During an edit the values come from the copy DoEdit made, so readers see changes that are not
// stored yet. Otherwise they are read from the model's row each time.
QVariant TQtSqlDataSet::Value(int column) const {
  if (State() == dsEdit) return edited_[static_cast<std::size_t>(column)];
  if (State() == dsInactive) throw EInvalidOperation("Cannot perform this operation on a closed dataset");
  return model_.data(model_.index(row_, column), Qt::EditRole);
}

// Copies the whole row, not just what will change, because Value reads every column from this copy
// during the edit.
void TQtSqlDataSet::DoEdit() {
  edited_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    edited_.push_back(model_.data(model_.index(row_, static_cast<int>(i)), Qt::EditRole));
  std::fill(changed_.begin(), changed_.end(), false);
}

// Hands the marked columns to the model, then submits. When either step fails the buffers are
// kept, since they are cleared only at the end. submitAll and revertAll work on the whole model,
// so changes pending there from elsewhere are stored or dropped along with this record's.
void TQtSqlDataSet::DoPost() {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (changed_[i] && !model_.setData(model_.index(row_, static_cast<int>(i)), edited_[i], Qt::EditRole)) {
      // Takes back the columns the model had accepted before this one, so no half-changed record
      // stays pending.
      model_.revertAll();
      throw EDatabaseError("Cannot store the record: the model refused the value of '" + fields_[i]->FieldName() + "'");
    }
  if (!model_.submitAll()) {
    // The error text is fetched before the revert, so that nothing done there can replace it.
    const std::string reason = model_.lastError().text().toStdString();
    model_.revertAll();
    throw EDatabaseError("Cannot store the record: " + reason);
  }
  edited_.clear();
  std::fill(changed_.begin(), changed_.end(), false);
}

// The model is not touched until DoPost, so dropping the copy is all it takes to undo an edit.
void TQtSqlDataSet::DoCancel() {
  edited_.clear();
  std::fill(changed_.begin(), changed_.end(), false);
}

}  // namespace kiv
