// A field data link over one value held in memory, for the data-aware editor's tests: the test
// sets the field's kind, texts and the link's state, fires the notifications, and reads back
// what the control did (the calls it made and the value it stored).
#pragma once
#pragma GCC visibility push(default)

#include <string>
#include <vector>

#include "platform/data_link.hpp"

namespace kiv {

class TMemoryFieldLink : public TFieldDataLink {
 public:
  void SetListener(TFieldDataLinkListener* listener) override { listener_ = listener; }
  std::string FieldName() const override { return fieldName_; }
  void SetFieldName(const std::string& name) override { fieldName_ = name; }

  bool HasField() const override { return hasField_; }
  bool IsBlob() const override { return blob_; }
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
  std::string DisplayText() const override { return displayText_.empty() ? value_ : displayText_; }
  std::string EditText() const override { return value_; }
  std::string DisplayLabel() const override { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  bool IsValidChar(Byte c) const override {
    return rejected_.find(static_cast<char>(c)) == std::string::npos;
  }

  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
  bool Editing() const override { return editing_; }
  bool CanModify() const override { return !readOnly_ && hasField_ && canModify_; }
  bool Edit() override;
  void Modified() override;
  void Reset() override;
  void UpdateRecord() override;

  // Test side.
  void SetField(bool blob, const std::string& value) {
    hasField_ = true;
    blob_ = blob;
    value_ = value;
  }
  void RemoveField() { hasField_ = false; }
  void SetDisplayText(const std::string& text) { displayText_ = text; }
  void SetDisplayLabel(const std::string& label) { displayLabel_ = label; }
  void SetCanModify(bool canModify) { canModify_ = canModify; }
  // Characters the field does not accept (a numeric field rejects letters).
  void SetRejectedChars(const std::string& chars) { rejected_ = chars; }
  // Makes AsString raise EInvalidOperation with this message ("" clears it).
  void SetReadError(const std::string& message) { readError_ = message; }
  void SetEditing(bool editing);
  void FireDataChange();
  const std::string& Value() const { return value_; }
  bool WasModified() const { return modified_; }
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  TFieldDataLinkListener* listener_ = nullptr;
  std::string fieldName_;
  bool hasField_ = false;
  bool blob_ = false;
  std::string value_;
  std::string displayText_;
  std::string displayLabel_;
  std::string readError_;
  std::string rejected_;
  bool readOnly_ = false;
  bool canModify_ = true;
  bool editing_ = false;
  bool modified_ = false;
  std::vector<std::string> calls_;
};

}  // namespace kiv

#pragma GCC visibility pop
