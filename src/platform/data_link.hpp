// The database field data link of the data-aware editor: the field's value and texts, the
// link's edit state and operations, and the notifications the link sends to its control.
#pragma once
#pragma GCC visibility push(default)

#include <string>

#include "platform/exceptions.hpp"
#include "platform/types.hpp"

namespace kiv {

// Raised by a field whose value cannot be read in the current state.
class EInvalidOperation : public Exception {
  using Exception::Exception;
};

class TFieldDataLinkListener {
 public:
  virtual ~TFieldDataLinkListener() = default;
  virtual void DataChange() = 0;
  virtual void EditingChange() = 0;
  virtual void UpdateData() = 0;
};

class TFieldDataLink {
 public:
  virtual ~TFieldDataLink() = default;

  // The control told about changes; used, not owned.
  virtual void SetListener(TFieldDataLinkListener* listener) = 0;
  virtual std::string FieldName() const = 0;
  virtual void SetFieldName(const std::string& name) = 0;

  // The field (only meaningful while HasField).
  virtual bool HasField() const = 0;
  virtual bool IsBlob() const = 0;
  // Raises EInvalidOperation when the value cannot be read.
  virtual std::string AsString() const = 0;
  virtual void SetAsString(const std::string& value) = 0;
  virtual std::string DisplayText() const = 0;
  virtual std::string EditText() const = 0;
  virtual std::string DisplayLabel() const = 0;
  virtual bool IsValidChar(Byte c) const = 0;

  // The link.
  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool Editing() const = 0;
  virtual bool CanModify() const = 0;
  // Puts the data set in edit mode; false when it cannot be edited.
  virtual bool Edit() = 0;
  virtual void Modified() = 0;
  virtual void Reset() = 0;
  // Asks the control to write its data (UpdateData) and posts it into the record.
  virtual void UpdateRecord() = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
