// The data set over records in memory.
#include "platform/headless/memory_data_set.hpp"

namespace kiv {

// Holds records as maps from field name to text and lets fields read and write them through Value.
// Value picks the edit buffer while the set is in edit state and the current stored record
// otherwise. DoEdit copies the record into the buffer, DoPost copies it back and DoCancel drops
// it, so stored data changes only on a post.
std::string TMemoryField::AsString() const {
  if (!readError_.empty()) throw EInvalidOperation(readError_);
  return owner_.Value(name_);
}

void TMemoryField::SetAsString(const std::string& value) {
  if (owner_.State() != dsEdit) throw EInvalidOperation("Dataset not in edit or insert mode");
  // An empty set of rejected characters matches nothing, so every value then passes.
  if (value.find_first_of(rejectedValueChars_) != std::string::npos)
    throw EDatabaseError("'" + value + "' is not a valid value for field '" + DisplayLabel() + "'");
  owner_.Value(name_) = value;
}

std::string TMemoryField::DisplayText() const {
  const std::string value = AsString();
  if (displayFormat_.empty()) return value;
  std::string text = displayFormat_;
  // Only the first %s is replaced: "%s kg" with 5 gives "5 kg", and a format without it shows as
  // it stands.
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

TMemoryDataSet::~TMemoryDataSet() { DetachDataSources(); }

TMemoryField& TMemoryDataSet::AddField(const std::string& name, bool blob) {
  fields_.push_back(std::make_unique<TMemoryField>(*this, name, blob));
  return *fields_.back();
}

void TMemoryDataSet::AddRecord(const TRecord& record) { records_.push_back(record); }

void TMemoryDataSet::Open() {
  current_ = 0;
  SetState(dsBrowse);
}

void TMemoryDataSet::Close() {
  if (State() == dsEdit) Cancel();
  SetState(dsInactive);
}

bool TMemoryDataSet::MoveTo(std::size_t record) {
  if (record >= records_.size()) return false;
  // An unposted edit is cancelled, not saved; a record out of range has already returned and
  // leaves the edit open.
  if (State() == dsEdit) Cancel();
  current_ = record;
  RecordChanged();
  return true;
}

std::string TMemoryDataSet::Stored(std::size_t record, const std::string& field) const {
  if (record >= records_.size()) return {};
  const auto it = records_[record].find(field);
  return it != records_[record].end() ? it->second : std::string();
}

TField* TMemoryDataSet::FindField(const std::string& name) {
  for (const auto& f : fields_)
    if (f->FieldName() == name) return f.get();
  return nullptr;
}

std::string& TMemoryDataSet::Value(const std::string& field) {
  if (State() == dsEdit) return buffer_[field];
  if (current_ >= records_.size()) {
    // Cleared each time, so text written while there is no current record is not read back later.
    noRecord_.clear();
    return noRecord_;
  }
  return records_[current_][field];
}

void TMemoryDataSet::DoEdit() {
  calls_.push_back("edit");
  if (current_ >= records_.size()) throw EDatabaseError("No current record");
  buffer_ = records_[current_];
}

void TMemoryDataSet::DoPost() {
  calls_.push_back("post");
  // Thrown before the copy, so a refused post leaves the stored record as it was.
  if (!postError_.empty()) throw EDatabaseError(postError_);
  records_[current_] = buffer_;
}

void TMemoryDataSet::DoCancel() {
  calls_.push_back("cancel");
  buffer_.clear();
}

}  // namespace kiv
