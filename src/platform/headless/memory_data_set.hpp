// A data set over records held in memory, the headless database of the data-aware editor's
// tests and examples: its fields are declared with their kind, label and rules, and a test moves
// between records, fails a read or a post, and reads back what was stored.
#pragma once
#pragma GCC visibility push(default)

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_link.hpp"

namespace kiv {

class TMemoryDataSet;

class TMemoryField : public TField {
 public:
  TMemoryField(TMemoryDataSet& owner, std::string name, bool blob) : owner_(owner), name_(std::move(name)), blob_(blob) {}
  std::string FieldName() const override { return name_; }
  std::string DisplayLabel() const override { return label_.empty() ? name_ : label_; }
  bool IsBlob() const override { return blob_; }
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
  // The display text is the value with DisplayFormat's "%s" replaced by it, when one is set.
  std::string DisplayText() const override;
  bool IsValidChar(Byte c) const override { return rejectedChars_.find(static_cast<char>(c)) == std::string::npos; }
  bool ReadOnly() const override { return readOnly_; }

  void SetDisplayLabel(const std::string& label) { label_ = label; }
  void SetDisplayFormat(const std::string& format) { displayFormat_ = format; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // Characters the field does not take (a number takes no letters).
  void SetRejectedChars(const std::string& chars) { rejectedChars_ = chars; }
  // Values holding any of these characters are refused by SetAsString with EDatabaseError.
  void SetRejectedValueChars(const std::string& chars) { rejectedValueChars_ = chars; }
  // AsString raises EInvalidOperation with this message ("" clears it).
  void SetReadError(const std::string& message) { readError_ = message; }

 private:
  TMemoryDataSet& owner_;
  std::string name_;
  bool blob_;
  std::string label_;
  std::string displayFormat_;
  std::string rejectedChars_;
  std::string rejectedValueChars_;
  std::string readError_;
  bool readOnly_ = false;
};

class TMemoryDataSet : public TDataSet {
 public:
  using TRecord = std::map<std::string, std::string>;
  TMemoryDataSet() = default;
  ~TMemoryDataSet() override;

  TMemoryField& AddField(const std::string& name, bool blob);
  // Appends a record (values by field name; missing ones are empty).
  void AddRecord(const TRecord& record);
  // Opens the data set on its first record (browse mode).
  void Open();
  void Close();
  // Moves to another record, cancelling an edit; true when it exists.
  bool MoveTo(std::size_t record);
  std::size_t RecNo() const { return current_; }
  std::size_t RecordCount() const { return records_.size(); }
  // The stored value of a record's field.
  std::string Stored(std::size_t record, const std::string& field) const;

  TField* FindField(const std::string& name) override;
  bool CanModify() const override { return canModify_; }
  void SetCanModify(bool value) { canModify_ = value; }
  // Post raises EDatabaseError with this message and stores nothing ("" clears it).
  void SetPostError(const std::string& message) { postError_ = message; }
  // Every edit, post and cancel, in order.
  const std::vector<std::string>& Calls() const { return calls_; }

 protected:
  void DoEdit() override;
  void DoPost() override;
  void DoCancel() override;

 private:
  friend class TMemoryField;
  std::string& Value(const std::string& field);
  std::vector<std::unique_ptr<TMemoryField>> fields_;
  std::vector<TRecord> records_;
  TRecord buffer_;  // the record being edited
  std::string noRecord_;  // what the fields read without a current record
  std::size_t current_ = 0;
  bool canModify_ = true;
  std::string postError_;
  std::vector<std::string> calls_;
};

}  // namespace kiv

#pragma GCC visibility pop
