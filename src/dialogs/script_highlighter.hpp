// The highlighter of the script dialog: the language scripts' own syntax (sections, entry
// keywords, reserved words, directives, comments, strings, numbers, symbols) under the language
// name "TKiv Script" with the styles "Comment", "Section name", "Field name", "Reserved words",
// "Pre-processor", "Symbols", "String value", "Number value" and "Default".
#pragma once
#pragma GCC visibility push(default)

#include "language/kiv_parser.hpp"

namespace kiv {

// Compiles the script language into `parser` (replacing what it held) and updates its editors.
void LoadScriptHighlighter(TKivParser& parser);
// The script it is compiled from.
const char* ScriptLanguageText();

}  // namespace kiv

#pragma GCC visibility pop
