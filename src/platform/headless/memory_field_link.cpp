// The in-memory field data link.
#include "platform/headless/memory_field_link.hpp"

namespace kiv {

// Stands in for a bound field by holding its value as a string and logging the control's calls in
// order. Storing a value neither marks the link modified nor notifies the listener. Modified sets
// a flag, UpdateRecord asks the listener to write back only while it is set, and both UpdateRecord
// and Reset clear it.
std::string TMemoryFieldLink::AsString() const {
  if (!readError_.empty()) throw EInvalidOperation(readError_);
  return value_;
}

void TMemoryFieldLink::SetAsString(const std::string& value) {
  calls_.push_back("set value");
  value_ = value;
}

bool TMemoryFieldLink::Edit() {
  calls_.push_back("edit");
  if (!CanModify()) return false;
  SetEditing(true);
  return true;
}

void TMemoryFieldLink::Modified() {
  calls_.push_back("modified");
  modified_ = true;
}

void TMemoryFieldLink::Reset() {
  calls_.push_back("reset");
  modified_ = false;
  if (listener_ != nullptr) listener_->DataChange();
}

void TMemoryFieldLink::UpdateRecord() {
  calls_.push_back("update record");
  // The flag is cleared after UpdateData returns, so a Modified call made from inside it does not
  // leave the link modified.
  if (modified_ && listener_ != nullptr) listener_->UpdateData();
  modified_ = false;
}

void TMemoryFieldLink::SetEditing(bool editing) {
  // Only a real change is announced; Edit on a link already editing still returns true but
  // notifies nobody.
  if (editing == editing_) return;
  editing_ = editing;
  if (listener_ != nullptr) listener_->EditingChange();
}

void TMemoryFieldLink::FireDataChange() {
  if (listener_ != nullptr) listener_->DataChange();
}

}  // namespace kiv
