// TDBKiv, the data-aware editor: TKiv bound to one field of a database record through a field
// data link. It shows the field's value, lets the user edit it while the data set is in edit
// mode, and hands the text back when the record is stored; large (blob) fields may load on demand.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "editor/kiv.hpp"
#include "platform/data_link.hpp"

namespace kiv {

class TDBKiv : public TKiv, private TDataSourceClient {
 public:
  // The editor starts read-only (it becomes writable while the link edits a loaded value).
  explicit TDBKiv(const TPlatformServices& services);
  ~TDBKiv() override;

  // The component's name: the text shown at design time while no field is linked.
  std::string Name;

  // The field's name (the link's FieldName).
  const std::string& DataField() const { return dataLink_.FieldName(); }
  void SetDataField(const std::string& name) { dataLink_.SetFieldName(name); }
  // Setting a data source asks to be told when it goes away; DataSource then becomes null.
  TDataSource* DataSource() const { return dataLink_.DataSource(); }
  void SetDataSource(TDataSource* source);
  // ReadOnly is the link's flag: the user may not change the field through this control. The
  // editor's own read-only state, which the control sets from the link's editing state, is
  // EditorReadOnly (TCustomKiv::ReadOnly); code that holds the control as a TCustomKiv reaches
  // that one.
  bool ReadOnly() const { return dataLink_.ReadOnly(); }
  void SetReadOnly(bool value) { dataLink_.SetReadOnly(value); }
  bool EditorReadOnly() const { return TCustomKiv::ReadOnly; }
  // Load a blob field's value as soon as the record is shown (else on a double click or Return).
  bool AutoDisplay() const { return autoDisplay_; }
  void SetAutoDisplay(bool value);
  TField* Field() const { return dataLink_.Field(); }
  TFieldDataLink& DataLink() { return dataLink_; }
  // The field's value is in the editor (not a placeholder).
  bool MemoLoaded() const { return memoLoaded_; }
  bool FieldFocused() const { return focused_; }

  // Loads a blob field's value when it is not loaded yet; a value that cannot be read shows its
  // error in parentheses instead.
  void LoadMemo();

  void WndProc(TMessage& message) override;
  void Loaded() override;
  using TKiv::Notification;
  // The data source is going away (its destructor calls this with opRemove).
  virtual void Notification(TDataSource& component, TOperation operation);
  // Reports a change of the text to the link as a modification, unless the control set the
  // text itself (a record's value, a placeholder).
  void DoChange() override;

 protected:
  // The link's notifications.
  virtual void DataChange();
  virtual void EditingChange();
  virtual void UpdateData();
  void SetFocused(bool value);
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyPress(Byte& key) override;
  // The key map's editing commands put the link in edit mode before they run.
  void KeyRecognised(ActionCode& actionCode) override;

 private:
  void DataSourceRemoved(TDataSource& source) override { Notification(source, opRemove); }
  // Shows a text the control chose (the field's, a label, an error): not a modification.
  void SetFieldText(const std::string& text);
  void WmSetFocus(TMessage& m);
  void WmKillFocus(TMessage& m);

  TFieldDataLink dataLink_;
  bool autoDisplay_ = true;
  bool memoLoaded_ = false;
  bool focused_ = false;
  bool settingText_ = false;
};

}  // namespace kiv

#pragma GCC visibility pop
