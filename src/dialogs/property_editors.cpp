// The property editors: the settings, compile and script editors of the design-time host.
#include "dialogs/property_editors.hpp"

#include <array>

#include "dialogs/edit_script_dlg.hpp"
#include "language/kiv_compiler.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"

namespace kiv {

// Gives a host a table of three property editors and the functions that carry them out. The table
// is static, so the returned span stays valid. EditCompileProperty lets a script error out to its
// caller, while EditScriptProperty catches it and turns it into another round of the dialog.
std::span<const TPropertyEditorInfo> PropertyEditors() {
  static constexpr std::array<TPropertyEditorInfo, 3> editors{{
      {"TKiv", "Settings", "TKivSettingsProperty", "<Syntax effects>", true, true},
      {"TKivParser", "Compile", "TKivParserCompileProperty", "Compile", true, true},
      {"TKivParser", "Script", "TKivParserScriptProperty", nullptr, false, true},
  }};
  return editors;
}

void EditSettingsProperty(TCustomKiv& editor) { editor.ModifyProperties(); }

bool EditCompileProperty(TKivParser& parser, TDialogs& dialogs) {
  if (parser.Script.empty()) {
    dialogs.MessageDlg("No script file specified", TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  parser.CompileScript();
  parser.UpdateEditors();
  // Reached only when neither call above has thrown, so a failed script leaves the old value.
  parser.Compile = "Compiled";
  return true;
}

bool EditScriptProperty(TKivParser& parser, const TPlatformServices& services) {
  std::string fileName = parser.Script;
  if (!fileName.empty() && !FileExists(fileName)) {
    if (services.Dialogs != nullptr)
      services.Dialogs->MessageDlg(Format("Script file \"%s\" not located", fileName.c_str()),
                                   TMsgDlgType::mtWarning, mbOK);
    // Done even without a dialog service, when the warning is skipped.
    fileName.clear();
  }
  TEditScriptDlg dialog(services);
  const std::string title = parser.Name() + ".Script";
  if (!dialog.Execute(title, fileName)) return false;
  for (;;) {
    try {
      // Set before compiling, so the parser keeps this name even if the user cancels after an
      // error.
      parser.Script = fileName;
      parser.CompileScript();
      return true;
    } catch (const EKIV_COMP_ERROR& e) {
      if (!dialog.ExecuteDebug(title, e.what(), 0, parser.ErrorColumn, parser.ErrorLine, fileName)) return false;
    }
  }
}

}  // namespace kiv
