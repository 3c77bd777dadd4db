// TEditScriptDlg: a small editor window in which a programmer edits a highlighter's language
// script file, highlighted in the script language itself (script_highlighter.hpp), with Save,
// Save As, Open, Cancel and OK. After a failed compile it reopens with the error's place selected
// and the error in its caption. It keeps its window placement and its highlighter's styles in the
// registry under kRegistryKey; the placement is kept on the screen.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/forms.hpp"
#include "platform/platform_services.hpp"

namespace kiv {

class TEditScriptDlg {
 public:
  static constexpr const char* kFormName = "edit_script";
  static constexpr const char* kRegistryKey = "Software\\tovrin\\TKivParser\\Property Editor\\Script";
  static constexpr const char* kFilter = "Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files (*.*)|*.*";
  // The window's size and place when the registry has none.
  static constexpr std::int32_t kDefaultWidth = 350;
  static constexpr std::int32_t kDefaultHeight = 250;
  static constexpr std::int32_t kDefaultLeft = 191;
  static constexpr std::int32_t kDefaultTop = 107;

  // The services must offer forms and dialogs; without a registry store the placement and the
  // styles are not kept.
  explicit TEditScriptDlg(const TPlatformServices& services);
  ~TEditScriptDlg();
  TEditScriptDlg(const TEditScriptDlg&) = delete;
  TEditScriptDlg& operator=(const TEditScriptDlg&) = delete;

  // Edits the script `fileName` (empty: an untitled one); true when closed with OK, `fileName`
  // then holding the dialog's file. A file that cannot be read raises before the dialog shows.
  bool Execute(const std::string& title, std::string& fileName);
  // As Execute, with `length` characters from (line, column) (both counting from 0, as the
  // highlighter records a script error) selected when the dialog shows, and `errorText` in the
  // caption until the caption next changes.
  bool ExecuteDebug(const std::string& title, const std::string& errorText, std::int32_t length,
                    std::int32_t column, std::int32_t line, std::string& fileName);

  // Where Save As and Open start for an untitled script; empty lets the file dialog choose.
  std::string ApplicationFolder;

  TForm& Form() const { return *form_; }
  TKiv& Editor() const { return *editor_; }
  TKivParser& ScriptParser() { return parser_; }
  const std::string& FileName() const { return fileName_; }

 private:
  void LayOut();
  void ReadPlacement();
  void WritePlacement();
  void ShowDialog();
  void UpdateCaption();
  // Each returns false when the user cancelled or the file could not be written or read; the
  // error is then shown.
  bool Save();
  bool SaveAs();
  void Open();
  void OkClick();
  void CloseQuery(TModalResult result, bool& canClose);
  // Asks whether the modified text is saved first: true to go on (saved, or the user said No).
  bool SaveChangesFirst();
  TFileDialogRequest FileRequest(const std::string& title) const;
  void ShowError(const std::string& message);

  TPlatformServices services_;
  TKivParser parser_;
  std::unique_ptr<TForm> form_;
  TFormEditorBox* editorBox_ = nullptr;
  std::unique_ptr<TKiv> editor_;
  std::string title_;
  std::string fileName_;
  std::string pendingError_;
  bool debug_ = false;
  std::int32_t errorLine_ = 0;
  std::int32_t errorColumn_ = 0;
  std::int32_t errorLength_ = 0;
  TRect bounds_;
};

}  // namespace kiv

#pragma GCC visibility pop
