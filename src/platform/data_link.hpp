// The database access layer the data-aware editor is bound through: a data set (the current
// record of some table, its fields and its browse or edit state), the data source component
// controls point at, and the field data link that ties one control to one field of it.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/types.hpp"

namespace kiv {

// Raised by a field whose value cannot be read in the current state.
class EInvalidOperation : public Exception {
  using Exception::Exception;
};
// A data set or field refused an operation or a value (a locked database, a constraint, a value
// the field does not take, a missing table or column). The record stays as it was.
class EDatabaseError : public Exception {
  using Exception::Exception;
};

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit };

// One field of a data set's current record. Owned by its data set.
class TField {
 public:
  virtual ~TField() = default;
  virtual std::string FieldName() const = 0;
  virtual std::string DisplayLabel() const { return FieldName(); }
  // Large text or binary values, which a control may load only on demand.
  virtual bool IsBlob() const = 0;
  // The value of the current record (the edited one while editing). EInvalidOperation when it
  // cannot be read in the current state.
  virtual std::string AsString() const = 0;
  // Stores a value into the record being edited; EDatabaseError when the field does not take it,
  // EInvalidOperation when the data set is not editing.
  virtual void SetAsString(const std::string& value) = 0;
  virtual std::string DisplayText() const { return AsString(); }
  virtual std::string EditText() const { return AsString(); }
  // Whether a typed character can be part of the field's value (a number takes no letters).
  virtual bool IsValidChar(Byte c) const {
    (void)c;
    return true;
  }
  virtual bool ReadOnly() const { return false; }
};

class TDataSource;

// The current record of some table and the edit state around it. A derived data set supplies the
// fields and the storage (DoEdit, DoPost, DoCancel) and calls RecordChanged when it moves to
// another record; the state machine and the notifications of the data sources are here.
class TDataSet {
 public:
  TDataSet() = default;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;
  virtual ~TDataSet();

  TDataSetState State() const { return state_; }
  virtual TField* FindField(const std::string& name) = 0;
  virtual bool CanModify() const = 0;
  // Puts the current record in edit mode (nothing when already editing). EDatabaseError when
  // the data set cannot be modified or the record cannot be edited.
  void Edit();
  // Asks every link to write its control's data into the record, then stores the record. When
  // storing fails the data set stays in edit mode with the edited values, and the error passes.
  void Post();
  // Discards the edited values; the links show the stored record again.
  void Cancel();

 protected:
  // Called while a derived data set's constructor or methods run.
  virtual void DoEdit() = 0;
  virtual void DoPost() = 0;
  virtual void DoCancel() = 0;
  void SetState(TDataSetState state);
  // The current record is another one, or its values changed: every link shows it again.
  void RecordChanged();
  // Derived destructors call this first, so that no data source reaches a half-destroyed set.
  void DetachDataSources();

 private:
  friend class TDataSource;
  TDataSetState state_ = dsInactive;
  std::vector<TDataSource*> sources_;
};

// Told when a data source it asked about goes away.
class TDataSourceClient {
 public:
  virtual ~TDataSourceClient() = default;
  virtual void DataSourceRemoved(TDataSource& source) = 0;
};

class TFieldDataLink;

// The component controls are bound to: it connects them to a data set, which may change under
// them. When it goes away its links lose it and the clients that asked are told.
class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;
  ~TDataSource();

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  TDataSetState State() const { return dataSet_ != nullptr ? dataSet_->State() : dsInactive; }
  // `client` is told when this data source is destroyed (until it asks no more).
  void FreeNotification(TDataSourceClient* client);
  void RemoveFreeNotification(TDataSourceClient* client);

 private:
  friend class TDataSet;
  friend class TFieldDataLink;
  void StateChanged();
  void RecordChanged();
  void UpdateRecord();
  TDataSet* dataSet_ = nullptr;
  std::vector<TFieldDataLink*> links_;
  std::vector<TDataSourceClient*> clients_;
};

// Ties a control to one field of its data source's data set. The control's three handlers hear
// when the record changed (OnDataChange), when the link's editing state changed
// (OnEditingChange) and when the record is about to be stored and the control's data is wanted
// (OnUpdateData, only after Modified). A data change clears the modified state: whatever the
// control shows after it is the record's value, not an edit.
class TFieldDataLink {
 public:
  TFieldDataLink() = default;
  TFieldDataLink(const TFieldDataLink&) = delete;
  TFieldDataLink& operator=(const TFieldDataLink&) = delete;
  ~TFieldDataLink();

  std::function<void()> OnDataChange;
  std::function<void()> OnEditingChange;
  std::function<void()> OnUpdateData;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  // The linked field of an active data set; null otherwise.
  TField* Field() const { return field_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // The data set is editing and this link may change the field.
  bool Editing() const { return editing_; }
  bool CanModify() const;
  // Puts the data set in edit mode when the link can modify; true when it is editing after.
  // Errors of the data set pass.
  bool Edit();
  // The control changed the field's value; UpdateRecord will ask for it.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Shows the record's value again, dropping the control's change.
  void Reset();
  // Asks the control for its data now (OnUpdateData when modified).
  void UpdateRecord();

 private:
  friend class TDataSource;
  void RecordChanged();
  void StateChanged();
  void UpdateData();
  void UpdateField();
  void UpdateEditing();
  TDataSource* dataSource_ = nullptr;
  std::string fieldName_;
  TField* field_ = nullptr;
  bool readOnly_ = false;
  bool editing_ = false;
  bool modified_ = false;
};

}  // namespace kiv

#pragma GCC visibility pop
