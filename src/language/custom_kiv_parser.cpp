// The abstract highlighter's bookkeeping: its settings object, the editors attached to it and
// the editors to tell when it goes.
#include "language/custom_kiv_parser.hpp"

#include <algorithm>
#include <stdexcept>

#include "editor/custom_kiv.hpp"
#include "platform/exceptions.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

bool Contains(const std::vector<TCustomKiv*>& list, const TCustomKiv* editor) {
  return std::find(list.begin(), list.end(), editor) != list.end();
}

void Remove(std::vector<TCustomKiv*>& list, const TCustomKiv* editor) {
  list.erase(std::remove(list.begin(), list.end(), editor), list.end());
}

}  // namespace

TCustomKivParser::TCustomKivParser(std::string name)
    : name_(std::move(name)), settings_(std::make_unique<TKiv_Settings>()), activeSettings_(settings_.get()) {}

TCustomKivParser::~TCustomKivParser() {
  if (SettingsLent()) EndSettingsLoan();
  ReleaseEditors();
}

void TCustomKivParser::ReleaseEditors() {
  // Each notification clears one slot of the editor, which detaches it and moves it off our
  // settings object; an editor holding us in several slots is told once per slot, so that no
  // slot is left pointing here. Work on a copy: the list shrinks meanwhile.
  const std::vector<TCustomKiv*> holders = freeNotifies_;
  for (TCustomKiv* editor : holders) {
    for (int i = 0; i < kParserSlots && Contains(freeNotifies_, editor); ++i) {
      // The editor refreshes itself and may run its change handler; a destructor cannot pass on
      // what that raises. The slot is already clear when the refresh runs.
      try {
        editor->Notification(*this, opRemove);
      } catch (...) {
      }
    }
    RemoveFreeNotification(editor);
  }
  // Anything still attached leaves the settings object now.
  for (TCustomKiv* editor : std::vector<TCustomKiv*>(editors_)) DetachEditor(editor);
}

bool TCustomKivParser::IsAttached(const TCustomKiv* editor) const { return Contains(editors_, editor); }

void TCustomKivParser::AttachEditor(TCustomKiv* editor) {
  if (editor == nullptr || IsAttached(editor)) return;
  editors_.push_back(editor);
  activeSettings_->AddRef(*editor);
  FreeNotification(editor);
}

void TCustomKivParser::DetachEditor(TCustomKiv* editor) {
  if (!IsAttached(editor)) return;
  Remove(editors_, editor);
  activeSettings_->Release(*editor);
}

void TCustomKivParser::BeginSettingsLoan(TKiv_Settings& working) {
  if (SettingsLent()) throw std::logic_error("The settings of \"" + name_ + "\" are lent already");
  lentEditors_ = std::move(editors_);
  editors_.clear();
  activeSettings_ = &working;
}

void TCustomKivParser::EndSettingsLoan() {
  if (!SettingsLent()) return;
  for (TCustomKiv* editor : std::vector<TCustomKiv*>(editors_)) DetachEditor(editor);
  editors_ = std::move(lentEditors_);
  lentEditors_.clear();
  activeSettings_ = settings_.get();
}

TRegistryStore* TCustomKivParser::EditorsRegistryStore() const {
  // The editors holding the highlighter in a slot count too: the editor whose options dialog is
  // open is detached meanwhile.
  for (const auto* list : {&editors_, &freeNotifies_})
    for (const TCustomKiv* editor : *list)
      if (editor->HostRegistry() != nullptr) return editor->HostRegistry();
  return nullptr;
}

void TCustomKivParser::UpdateEditors() {
  if (editors_.empty() || reading_) return;
  editorsUpdated_ = true;
  for (TCustomKiv* editor : std::vector<TCustomKiv*>(editors_)) {
    if (!IsAttached(editor)) continue;  // detached by an earlier editor's handler
    try {
      editor->SetActiveParser(editor->GetActiveParser());
    } catch (const Exception&) {
      editorsUpdated_ = false;
    }
  }
}

void TCustomKivParser::FreeNotification(TCustomKiv* editor) {
  if (editor != nullptr && !Contains(freeNotifies_, editor)) freeNotifies_.push_back(editor);
}

void TCustomKivParser::RemoveFreeNotification(TCustomKiv* editor) { Remove(freeNotifies_, editor); }

void TCustomKivParser::Loaded() {
  reading_ = false;
  UpdateEditors();
}

TCustomKivParser* GetActiveParserInstance(const TCustomKiv& editor) { return editor.GetCurrentParser(); }

}  // namespace kiv
