// The data-aware editor: how the field's value reaches the text, how the user's keys, clicks
// and clipboard actions put the record in edit mode, and how the text goes back into the field.
#include "dialogs/db_kiv.hpp"

#include "editor/scope_guard.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/keyboard_action_controller.hpp"

namespace kiv {

namespace {

constexpr Byte kBackspace = 8;
constexpr Byte kTab = 9;
constexpr Byte kLineFeed = 10;
constexpr Byte kReturn = 13;
constexpr Byte kCtrlV = 22;
constexpr Byte kCtrlX = 24;
constexpr Byte kEscape = 27;

bool IsEditingCommand(ActionCode code) {
  switch (code) {
    case caCUT:
    case caPASTE:
    case caDELETE:
    case caBACKSPACE:
    case caBLOCKIND:
    case caBLOCKUND:
    case caDELETELINE:
    case caUNDO:
    case caREDO:
    case caDELPREVWORD:
    case caDELNEXTWORD: return true;
    default: return false;
  }
}

}  // namespace

TDBKiv::TDBKiv(const TPlatformServices& services) : TKiv(services) {
  TCustomKiv::SetReadOnly(true);
  dataLink_.OnDataChange = [this] { DataChange(); };
  dataLink_.OnEditingChange = [this] { EditingChange(); };
  dataLink_.OnUpdateData = [this] { UpdateData(); };
}

TDBKiv::~TDBKiv() {
  dataLink_.OnDataChange = nullptr;
  dataLink_.OnEditingChange = nullptr;
  dataLink_.OnUpdateData = nullptr;
  if (TDataSource* source = dataLink_.DataSource()) source->RemoveFreeNotification(this);
  dataLink_.SetDataSource(nullptr);
}

void TDBKiv::SetDataSource(TDataSource* source) {
  TDataSource* old = dataLink_.DataSource();
  if (old != nullptr && old != source) old->RemoveFreeNotification(this);
  dataLink_.SetDataSource(source);
  if (source != nullptr) source->FreeNotification(this);
}

void TDBKiv::SetAutoDisplay(bool value) {
  if (value == autoDisplay_) return;
  autoDisplay_ = value;
  if (value) LoadMemo();
}

void TDBKiv::SetFieldText(const std::string& text) {
  settingText_ = true;
  TScopeExit done([this] { settingText_ = false; });
  // The value's own line ends come back when the text is stored (the store keeps CR only).
  SetSelLineStyle(text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos ? lsLF : lsCRLF);
  TMemoryStream stream;
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TDBKiv::LoadMemo() {
  TField* field = dataLink_.Field();
  if (!memoLoaded_ && field != nullptr && field->IsBlob()) {
    try {
      const std::string value = field->AsString();
      SetFieldText(value);
      memoLoaded_ = true;
    } catch (const EInvalidOperation& e) {
      SetFieldText("(" + e.Message() + ")");
    }
  }
  EditingChange();
}

void TDBKiv::DataChange() {
  TField* field = dataLink_.Field();
  if (field == nullptr) {
    SetFieldText(Designing() ? Name : std::string());
    memoLoaded_ = false;
  } else if (!field->IsBlob()) {
    SetFieldText(focused_ && dataLink_.CanModify() ? field->EditText() : field->DisplayText());
    memoLoaded_ = true;
  } else if (autoDisplay_ || (dataLink_.Editing() && memoLoaded_)) {
    memoLoaded_ = false;
    LoadMemo();
  } else {
    SetFieldText("(" + field->DisplayLabel() + ")");
    memoLoaded_ = false;
  }
  EditingChange();
  FullRepaint();
  Host().Invalidate();
}

void TDBKiv::EditingChange() { TCustomKiv::SetReadOnly(!(dataLink_.Editing() && memoLoaded_)); }

void TDBKiv::UpdateData() {
  if (!dataLink_.CanModify()) return;
  dataLink_.Edit();
  if (TField* field = dataLink_.Field()) field->SetAsString(GetText());
}

void TDBKiv::DoChange() {
  if (memoLoaded_ && !settingText_ && PendingChangeReasons().Contains(kivrcTEXT)) dataLink_.Modified();
  TKiv::DoChange();
}

void TDBKiv::SetFocused(bool value) {
  if (value == focused_) return;
  focused_ = value;
  // A plain field shows its edit text while focused and its display text otherwise.
  if (dataLink_.Field() == nullptr || !dataLink_.Field()->IsBlob()) dataLink_.Reset();
}

void TDBKiv::WmSetFocus(TMessage& m) {
  SetFocused(true);
  TKiv::WndProc(m);
  // A placeholder is never editable: only a loaded value becomes writable.
  if (dataLink_.CanModify() && memoLoaded_) TCustomKiv::SetReadOnly(false);
}

void TDBKiv::WmKillFocus(TMessage& m) {
  try {
    dataLink_.UpdateRecord();
  } catch (...) {
    // The value was refused: the user stays here to mend it.
    SetFocus();
    throw;
  }
  SetFocused(false);
  TKiv::WndProc(m);
}

void TDBKiv::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SETFOCUS: WmSetFocus(m); return;
    case WM_KILLFOCUS: WmKillFocus(m); return;
    case WM_LBUTTONDBLCLK:
      if (!memoLoaded_) {
        LoadMemo();
        return;
      }
      break;
    case WM_CUT:
    case WM_PASTE: dataLink_.Edit(); break;
    case CM_GETDATALINK: m.Result = reinterpret_cast<std::intptr_t>(&dataLink_); return;
    default: break;
  }
  TKiv::WndProc(m);
}

void TDBKiv::Loaded() {
  TKiv::Loaded();
  if (Designing()) DataChange();
}

void TDBKiv::Notification(TDataSource& component, TOperation operation) {
  if (operation == opRemove && &component == dataLink_.DataSource()) SetDataSource(nullptr);
}

void TDBKiv::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (memoLoaded_ && (key == VK_DELETE || key == VK_BACK || (key == VK_INSERT && (shift & ssShift) != 0))) {
    dataLink_.Edit();
    EditingChange();
  }
  TKiv::KeyDown(key, shift);
}

void TDBKiv::KeyRecognised(ActionCode& actionCode) {
  if (memoLoaded_ && IsEditingCommand(actionCode)) {
    dataLink_.Edit();
    EditingChange();
  }
  TKiv::KeyRecognised(actionCode);
}

void TDBKiv::KeyPress(Byte& key) {
  try {
    if (memoLoaded_) {
      if (key >= 32 && dataLink_.Field() != nullptr && !dataLink_.Field()->IsValidChar(key)) {
        Host().Beep();
        key = 0;
      }
      switch (key) {
        case 0: break;
        case kBackspace:
        case kTab:
        case kLineFeed:
        case kReturn:
        case kCtrlV:
        case kCtrlX: dataLink_.Edit(); break;
        case kEscape: dataLink_.Reset(); break;
        default:
          if (key >= 32) dataLink_.Edit();
          break;
      }
    } else {
      if (key == kReturn) LoadMemo();
      key = 0;
    }
  } catch (...) {
    // The record refused the edit: the character is dropped, and the editor's key state (a
    // command's key whose character must not be typed) is cleared as for any character.
    key = 0;
    TKiv::KeyPress(key);
    throw;
  }
  TKiv::KeyPress(key);
}

}  // namespace kiv
