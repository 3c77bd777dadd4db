// The design-time editors of the component properties, as plain functions a host calls, since
// there is no form designer here: "Settings" of an editor shows "<Syntax effects>" and opens the
// options dialog, "Compile" of a highlighter compiles its script, and "Script" edits the script
// file in the script dialog, reopening it at the error when the script does not compile.
#pragma once
#pragma GCC visibility push(default)

#include <span>
#include <string>

#include "editor/custom_kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/platform_services.hpp"

namespace kiv {

// The component palette page and the property editors a design-time host registers: the
// component class, the property, the value shown, and whether the value is read-only text with a
// dialog button.
constexpr const char* kComponentPalettePage = "Tovrin";
struct TPropertyEditorInfo {
  const char* ComponentClass;
  const char* Property;
  const char* EditorClass;
  const char* ShownValue;  // null: the property's own value
  bool ReadOnly;
  bool DialogButton;
};
std::span<const TPropertyEditorInfo> PropertyEditors();

// "<Syntax effects>": the editor's ModifyProperties (the options dialog on its active
// highlighter with its VisiblePropEdPages).
void EditSettingsProperty(TCustomKiv& editor);

// "Compile": without a Script, the warning "No script file specified" and false. Otherwise the
// script is compiled, the highlighter's editors updated and its Compile value becomes
// "Compiled"; a script error propagates with its message.
bool EditCompileProperty(TKivParser& parser, TDialogs& dialogs);

// "Script": a Script naming a missing file gives the warning "Script file "%s" not located" and
// the dialog starts untitled. The script dialog shows with the title NAME.Script; on OK the
// highlighter takes the file and compiles it, and when that fails the dialog shows again at the
// error until the script compiles or the user cancels. True when a script was taken.
bool EditScriptProperty(TKivParser& parser, const TPlatformServices& services);

}  // namespace kiv

#pragma GCC visibility pop
