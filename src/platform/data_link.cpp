// The state machine of a data set and how its changes reach the controls through data sources
// and field data links. Every notification walks a copy of its list, since a handler may attach
// or detach links while it runs.
#include "platform/data_link.hpp"

#include <algorithm>

namespace kiv {

namespace {

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- TDataSet -------------------------------------------------------------------------------------

TDataSet::~TDataSet() { DetachDataSources(); }

void TDataSet::DetachDataSources() {
  const std::vector<TDataSource*> sources = sources_;
  sources_.clear();
  for (TDataSource* s : sources) {
    // Each source loses its pointer before it tells its links, so they see an inactive state and
    // drop their fields without calling FindField on a set being destroyed.
    s->dataSet_ = nullptr;
    s->StateChanged();
  }
}

void TDataSet::Edit() {
  if (state_ == dsEdit) return;
  if (state_ == dsInactive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  // When DoEdit throws, the state stays dsBrowse and no source is told.
  DoEdit();
  SetState(dsEdit);
}

void TDataSet::Post() {
  if (state_ != dsEdit) return;
  // The links write while the state is still dsEdit. An exception from a handler or from DoPost
  // skips the steps below, so the set stays in edit mode.
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->UpdateRecord();
  DoPost();
  // The state first: links leave editing and clear their modified flag, then RecordChanged makes
  // the controls show the stored values.
  SetState(dsBrowse);
  RecordChanged();
}

void TDataSet::Cancel() {
  if (state_ != dsEdit) return;
  DoCancel();
  SetState(dsBrowse);
  RecordChanged();
}

void TDataSet::SetState(TDataSetState state) {
  if (state == state_) return;
  state_ = state;
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->StateChanged();
}

void TDataSet::RecordChanged() {
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->RecordChanged();
}

// ---- TDataSource ----------------------------------------------------------------------------------

TDataSource::~TDataSource() {
  // The clients first: a control that forgets this source detaches its link on the way.
  const std::vector<TDataSourceClient*> clients = clients_;
  // Emptied before the calls, so a client that answers with RemoveFreeNotification finds nothing
  // left to remove.
  clients_.clear();
  for (TDataSourceClient* c : clients) c->DataSourceRemoved(*this);
  // The links are still attached here, so they drop their fields and leave editing before they
  // lose the source.
  SetDataSet(nullptr);
  const std::vector<TFieldDataLink*> links = links_;
  for (TFieldDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr) Erase(dataSet_->sources_, this);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->sources_.push_back(this);
  StateChanged();
}

void TDataSource::FreeNotification(TDataSourceClient* client) {
  if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
    clients_.push_back(client);
}

void TDataSource::RemoveFreeNotification(TDataSourceClient* client) { Erase(clients_, client); }

void TDataSource::StateChanged() {
  for (TFieldDataLink* l : std::vector<TFieldDataLink*>(links_)) l->StateChanged();
}

void TDataSource::RecordChanged() {
  for (TFieldDataLink* l : std::vector<TFieldDataLink*>(links_)) l->RecordChanged();
}

void TDataSource::UpdateRecord() {
  for (TFieldDataLink* l : std::vector<TFieldDataLink*>(links_)) l->UpdateData();
}

// ---- TFieldDataLink -------------------------------------------------------------------------------

TFieldDataLink::~TFieldDataLink() {
  if (dataSource_ != nullptr) Erase(dataSource_->links_, this);
}

void TFieldDataLink::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_ != nullptr) Erase(dataSource_->links_, this);
  dataSource_ = source;
  if (dataSource_ != nullptr) dataSource_->links_.push_back(this);
  StateChanged();
}

void TFieldDataLink::SetFieldName(const std::string& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  StateChanged();
}

void TFieldDataLink::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  UpdateEditing();
}

bool TFieldDataLink::CanModify() const {
  return !readOnly_ && field_ != nullptr && !field_->ReadOnly() && dataSource_ != nullptr &&
         dataSource_->DataSet() != nullptr && dataSource_->DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
  // The answer comes by way of the notifications: TDataSet::Edit sets dsEdit, the source passes
  // StateChanged on, and UpdateEditing sets editing_ before this call returns.
  if (CanModify() && !editing_) dataSource_->DataSet()->Edit();
  return editing_;
}

void TFieldDataLink::Reset() { RecordChanged(); }

void TFieldDataLink::UpdateRecord() { UpdateData(); }

void TFieldDataLink::RecordChanged() {
  // The flag is cleared after the handler, so a Modified call made while the control loads its new
  // text does not count as an edit.
  if (OnDataChange) OnDataChange();
  modified_ = false;
}

void TFieldDataLink::StateChanged() {
  // The field first, because UpdateEditing asks CanModify, which reads field_.
  UpdateField();
  UpdateEditing();
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  // A handler that raises (a value the field rejects) leaves the change pending.
  if (field_ != nullptr && OnUpdateData) OnUpdateData();
  modified_ = false;
}

void TFieldDataLink::UpdateField() {
  TDataSet* set = dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
  TField* field = set != nullptr && set->State() != dsInactive && !fieldName_.empty() ? set->FindField(fieldName_)
                                                                                       : nullptr;
  // A move from dsBrowse to dsEdit that finds the same field object stops here, so the control's
  // text is not reloaded.
  if (field == field_) return;
  field_ = field;
  // Editing ends for the old field before the new one is shown. Switching fields in dsEdit can
  // thus call OnEditingChange twice: with editing_ false here, then true from UpdateEditing.
  if (editing_) {
    editing_ = false;
    if (OnEditingChange) OnEditingChange();
  }
  RecordChanged();
}

void TFieldDataLink::UpdateEditing() {
  const bool editing = dataSource_ != nullptr && dataSource_->State() == dsEdit && CanModify();
  if (editing == editing_) return;
  editing_ = editing;
  // Setting ReadOnly during an edit also comes here: the pending change is dropped and
  // OnUpdateData will not ask for it.
  if (!editing_) modified_ = false;
  if (OnEditingChange) OnEditingChange();
}

}  // namespace kiv
