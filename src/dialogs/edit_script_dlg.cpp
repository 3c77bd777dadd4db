// The script dialog: its form and highlighter, the placement kept in the registry and on the
// screen, the caption, the file buttons and the closing rules, under which a modified script is
// never lost: a save the user cancels keeps the dialog open.
#include "dialogs/edit_script_dlg.hpp"

#include <algorithm>
#include <filesystem>

#include "dialogs/options_dialog.hpp"
#include "dialogs/script_highlighter.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/registry.hpp"
#include "platform/str_to_int.hpp"

namespace kiv {
namespace {

// Wraps a TKiv editor in a modal form that is built once in the constructor and run again for each
// Execute. Execute sets the title and file name, works out the bounds and loads the text before
// the form is shown; the show handler then applies the bounds, styles, caption and any error
// selection. The file buttons and the close query share fileName_ and the editor's modified state,
// and their true or false results decide whether the dialog may go on. Closing writes the
// placement and styles back to the registry.
constexpr std::int32_t kButtonPanel = 41;
constexpr std::int32_t kButtonWidth = 55;
constexpr std::int32_t kButtonHeight = 21;
// The order here is the left-to-right order on the form. The first strings are the keys the
// constructor and LayOut look the buttons up by, so a renamed key must change there too.
constexpr const char* kButtons[][2] = {
    {"save", "Save"}, {"save_as", "Save As..."}, {"open", "Open..."}, {"cancel", "Cancel"}, {"ok", "OK"}};

// A bare name such as "a.kvs" gives an empty folder.
std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

TEditScriptDlg::TEditScriptDlg(const TPlatformServices& services) : services_(services), parser_("ScriptParser") {
  // Forms and Dialogs are used without further checks from here on; Registry may be null and is
  // tested before each use.
  if (services_.Forms == nullptr || services_.Dialogs == nullptr)
    throw Exception("The script dialog needs a form service and dialogs");
  LoadScriptHighlighter(parser_);
  parser_.Registry = services_.Registry;
  parser_.RegistryKey = kRegistryKey;
  parser_.UseRegistry = services_.Registry != nullptr;
  UseOptionsDialog(parser_, services_);

  form_ = services_.Forms->CreateForm(kFormName);
  TForm& f = *form_;
  f.SetResizable(true);
  f.SetMinimizable(false);
  f.SetClientSize(TSize{kDefaultWidth, kDefaultHeight});
  editorBox_ = &f.AddEditorBox("editor", nullptr, TRect{0, 0, kDefaultWidth, kDefaultHeight - kButtonPanel});
  editorBox_->SetAnchors(akAll);
  // A copy, so that the editor gets the box's host and drag-drop while services_ keeps its own.
  TPlatformServices editorServices = services_;
  editorServices.Host = &editorBox_->Host();
  editorServices.DragDrop = editorBox_->DragDrop();
  editor_ = std::make_unique<TKiv>(editorServices);
  editor_->SetParser1(&parser_);
  editor_->SetActiveParser(1);
  editorBox_->SetClient(editor_.get());
  // Only a change of the modified state touches the caption (which drops a pending error).
  editor_->OnChange = [this](TCustomKiv& e) {
    const std::string& c = form_->Caption();
    // The caption's last character serves as the record of the state last shown, so no separate
    // flag has to be kept in step.
    const bool shown = !c.empty() && c.back() == '*';
    if (shown != e.GetModified()) UpdateCaption();
  };
  editorBox_->OnMouseDown = [this](TFormEditorBox&, TMouseButton button, TShiftState, TPoint) {
    if (button != TMouseButton::mbRight) return;
    try {
      editor_->ModifyProperties();
    } catch (const Exception& e) {
      ShowError(e.what());
    }
  };
  // The buttons start with empty rectangles; LayOut at the end of the constructor places them.
  for (const auto& [name, text] : kButtons) {
    TFormButton& b = f.AddButton(name, nullptr, TRect{}, text);
    b.SetAnchors(akLeft | akBottom);
  }
  f.Get<TFormButton>("cancel").SetModalResult(mrCancel);
  f.Get<TFormButton>("cancel").SetCancel(true);
  f.Get<TFormButton>("save").OnClick = [this](TFormButton&) { Save(); };
  f.Get<TFormButton>("save_as").OnClick = [this](TFormButton&) { SaveAs(); };
  f.Get<TFormButton>("open").OnClick = [this](TFormButton&) { Open(); };
  // OK gets a handler and no modal result, because OkClick must be able to refuse to close.
  f.Get<TFormButton>("ok").OnClick = [this](TFormButton&) { OkClick(); };
  f.OnShow = [this](TForm&) { ShowDialog(); };
  f.OnCloseQuery = [this](TForm&, TModalResult result, bool& canClose) { CloseQuery(result, canClose); };
  f.OnClose = [this](TForm&) { WritePlacement(); };
  LayOut();
}

TEditScriptDlg::~TEditScriptDlg() {
  // The box lets go of the editor before the editor dies, and the explicit reset destroys it while
  // the form and parser_ still exist, whatever the order of the members.
  editorBox_->SetClient(nullptr);
  editor_.reset();
}

// Needs the final client size, so ShowDialog calls it again after setting the bounds. With a
// client height of 400 the editor takes 0 to 359 and the buttons start at 400 - 41 + 10 = 369;
// their left edges are 8, 69, 130, 191 and 252. A client lower than the panel gives the editor
// height 0, not a negative one.
void TEditScriptDlg::LayOut() {
  const TSize size = form_->ClientSize();
  editorBox_->SetBounds(TRect{0, 0, size.cx, std::max(size.cy - kButtonPanel, 0)});
  const std::int32_t top = size.cy - kButtonPanel + (kButtonPanel - kButtonHeight) / 2;
  std::int32_t left = 8;
  for (const auto& [name, text] : kButtons) {
    form_->Get<TFormButton>(name).SetBounds(Bounds(left, top, kButtonWidth, kButtonHeight));
    left += kButtonWidth + 6;
  }
}

void TEditScriptDlg::ShowError(const std::string& message) {
  services_.Dialogs->MessageDlg(message, TMsgDlgType::mtError, mbOK);
}

// ---- Running -----------------------------------------------------------------------------------

bool TEditScriptDlg::Execute(const std::string& title, std::string& fileName) {
  title_ = title;
  fileName_ = fileName;
  // Must come before ShowModal, as the show handler applies bounds_.
  ReadPlacement();
  if (fileName_.empty())
    editor_->Clear();
  else
    editor_->LoadFromFile(fileName_);
  const bool ok = form_->ShowModal() == mrOk;
  debug_ = false;
  pendingError_.clear();
  // Save As or Open may have changed the name. After a cancel the caller's string stays as it was,
  // even if the script was saved under another name meanwhile.
  if (ok) fileName = fileName_;
  return ok;
}

// Only stores the error, then runs the normal dialog: ShowDialog uses up debug_ and the position,
// the first UpdateCaption the text. Line and column count from 0, and negative values become 0.
bool TEditScriptDlg::ExecuteDebug(const std::string& title, const std::string& errorText, std::int32_t length,
                                  std::int32_t column, std::int32_t line, std::string& fileName) {
  debug_ = true;
  pendingError_ = errorText;
  errorLength_ = std::max(length, 0);
  errorColumn_ = std::max(column, 0);
  errorLine_ = std::max(line, 0);
  return Execute(title, fileName);
}

void TEditScriptDlg::ShowDialog() {
  form_->SetBounds(bounds_);
  LayOut();
  if (parser_.UseRegistry) {
    try {
      parser_.StylesFromRegistry(true, std::string());
    } catch (const Exception& e) {
      ShowError(e.what());
    }
  }
  UpdateCaption();
  if (debug_) {
    // The stored line counts from 0, the editor's from 1. Both ends are clamped: with a line
    // spanning offsets 30 to 40 in a text of 50 characters, column 4 and length 100 select 34 to
    // 50, and column 25 starts at 40.
    const CharIndex lineStart = editor_->UnwrappedCharOffset(errorLine_ + 1, 1);
    const CharIndex lineEnd = editor_->UnwrappedCharOffset(errorLine_ + 1, 0x7FFFFFF);
    const CharIndex start = std::min(lineStart + errorColumn_, lineEnd);
    editor_->SetSelection(start, std::min(start + errorLength_, editor_->GetNumChars()));
    debug_ = false;
  }
  editorBox_->SetFocus();
}

void TEditScriptDlg::UpdateCaption() {
  std::string caption = title_ + (fileName_.empty() ? std::string(" [<untitled>] ") : " [" + fileName_ + "] ");
  // The error is shown once; the next caption update drops it.
  if (!pendingError_.empty()) {
    caption += "  " + pendingError_;
    pendingError_.clear();
  }
  // The star must stay last, since the editor's change handler looks for it there.
  if (editor_->GetModified()) caption += "*";
  form_->SetCaption(caption);  // only set when it differs
}

// ---- The placement -----------------------------------------------------------------------------

void TEditScriptDlg::ReadPlacement() {
  std::int32_t width = kDefaultWidth;
  std::int32_t height = kDefaultHeight;
  std::int32_t left = kDefaultLeft;
  std::int32_t top = kDefaultTop;
  if (services_.Registry != nullptr) {
    TRegistry reg(*services_.Registry);
    if (reg.KeyExists(kRegistryKey) && reg.OpenKey(kRegistryKey, false)) {
      const auto read = [&reg](const char* name, std::int32_t fallback) {
        std::int32_t v = fallback;
        try {
          // Each value falls back on its own, so one bad entry does not lose the others.
          if (!TryStrToInt(reg.ReadString(name), v)) v = fallback;
        } catch (const Exception&) {
          v = fallback;  // a value of another type counts as no number
        }
        return v;
      };
      width = read("Width", kDefaultWidth);
      height = read("Height", kDefaultHeight);
      left = read("Left", kDefaultLeft);
      top = read("Top", kDefaultTop);
      if (width < 1) width = kDefaultWidth;
      if (height < 1) height = kDefaultHeight;
    } else {
      // On the first run the defaults and styles are written, so the key exists from then on.
      reg.OpenKey(kRegistryKey, true);
      reg.WriteString("Width", std::to_string(width));
      reg.WriteString("Height", std::to_string(height));
      reg.WriteString("Left", std::to_string(left));
      reg.WriteString("Top", std::to_string(top));
      parser_.StylesToRegistry();
    }
  }
  // On the screen: no larger than it, and moved back where it would reach past an edge.
  const TRect area = services_.Forms->WorkArea();
  // Size is limited before position. In an area from 0 to 1000, left 800 with width 600 becomes
  // 400. As the width now fits, the last step only corrects a position before the area's left or
  // top edge and cannot push the form past the opposite one.
  width = std::min(width, area.Width());
  height = std::min(height, area.Height());
  if (left + width > area.Right) left = area.Right - width;
  if (top + height > area.Bottom) top = area.Bottom - height;
  left = std::max(left, area.Left);
  top = std::max(top, area.Top);
  bounds_ = Bounds(left, top, width, height);
}

void TEditScriptDlg::WritePlacement() {
  if (services_.Registry == nullptr) return;
  const TRect b = form_->Bounds();
  const TRect area = services_.Forms->WorkArea();
  // A registry failure is reported here, so it does not escape the form's close handler.
  try {
    TRegistry reg(*services_.Registry);
    reg.OpenKey(kRegistryKey, true);
    reg.WriteString("Left", std::to_string(std::max(b.Left, 0)));
    reg.WriteString("Top", std::to_string(std::max(b.Top, 0)));
    reg.WriteString("Width", std::to_string(std::min(b.Width(), area.Width())));
    reg.WriteString("Height", std::to_string(std::min(b.Height(), area.Height())));
    parser_.StylesToRegistry();
  } catch (const Exception& e) {
    ShowError(e.what());
  }
}

// ---- The buttons -------------------------------------------------------------------------------

TFileDialogRequest TEditScriptDlg::FileRequest(const std::string& title) const {
  TFileDialogRequest r;
  r.Title = title;
  // For "/a/b.kvs" the dialog opens in "/a" with "b.kvs" filled in.
  r.InitialDir = fileName_.empty() ? ApplicationFolder : FolderOf(fileName_);
  r.FileName = fileName_.empty() ? std::string() : NameOf(fileName_);
  r.Filter = kFilter;
  r.DefaultExt = "kvs";
  return r;
}

// True means that the text was written; SaveChangesFirst relies on this to decide whether it may
// be given up.
bool TEditScriptDlg::Save() {
  if (fileName_.empty()) return SaveAs();
  try {
    editor_->SaveToFile(fileName_);
  } catch (const Exception& e) {
    ShowError(e.what());
    return false;
  }
  UpdateCaption();
  return true;
}

bool TEditScriptDlg::SaveAs() {
  const std::optional<std::string> chosen = services_.Dialogs->SaveFile(FileRequest("Save As"));
  if (!chosen || chosen->empty()) return false;
  try {
    editor_->SaveToFile(*chosen);
  } catch (const Exception& e) {
    ShowError(e.what());
    return false;
  }
  // The name changes only after a successful write, so a failed save leaves the script tied to its
  // old file.
  fileName_ = *chosen;
  UpdateCaption();
  editorBox_->SetFocus();
  return true;
}

// True means the caller may drop the current text: the user answered No, or the save succeeded.
// Any other answer counts as Cancel.
bool TEditScriptDlg::SaveChangesFirst() {
  const std::string question = fileName_.empty()
                                   ? std::string("Script has been modified, save changes ?")
                                   : Format("'%s' has been modified, save changes ?", fileName_.c_str());
  switch (services_.Dialogs->MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrNo: return true;
    case mrYes: return Save();  // a cancelled Save As keeps the text where it is
    default: return false;
  }
}

void TEditScriptDlg::Open() {
  // The question comes before the file is chosen. After No, the old text is still there if the
  // user then cancels the file dialog.
  if (editor_->GetModified() && !SaveChangesFirst()) return;
  const std::optional<std::string> chosen = services_.Dialogs->OpenFile(FileRequest("Open"));
  if (!chosen || chosen->empty()) return;
  try {
    editor_->LoadFromFile(*chosen);
  } catch (const Exception& e) {
    ShowError(e.what());
    return;
  }
  fileName_ = *chosen;
  UpdateCaption();
  editorBox_->SetFocus();
}

void TEditScriptDlg::OkClick() {
  // An untitled script is saved first; when the user cancels that, the dialog stays open.
  if (fileName_.empty() && !SaveAs()) return;
  form_->Close(mrOk);
}

// The modal result is ignored, so OK and Cancel follow the same rule. An unmodified text leaves
// canClose as it came in.
void TEditScriptDlg::CloseQuery(TModalResult, bool& canClose) {
  // A modified text is saved or given up only as the user says: a cancelled question or save
  // keeps the dialog open.
  if (editor_->GetModified()) canClose = SaveChangesFirst();
}

}  // namespace kiv
