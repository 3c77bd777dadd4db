// The script dialog's own highlighter: the language of the language scripts, compiled from the
// script text below when a dialog is made (a quarter of a millisecond), so that the core needs
// no build-time compiler. Its styles are the dialog's nine; the bundled `kiv` language
// (languages/kiv.kvs) reads the same syntax with the standard style names.
#include "dialogs/script_highlighter.hpp"

#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

// Carries a complete language definition as text and compiles it into a parser on request. Within
// the text, token values are defined first, then the words, handlers, keyword tables and token
// rules that produce them, and lastly the map and effects that give them a look. An opening block
// comment mark, for instance, yields value 32, its handler runs to the closing mark, and the map
// turns 32 into style 1, italic navy on white. Both functions below use this one constant, so the
// text a caller can read is the text that gets compiled.
constexpr const char* kScript = R"kvs(// The script language for the script dialog: the sections, entry keywords, reserved words
// (handlers, predefined macros, colours, key and command names), directives, comments, strings,
// numbers and symbols of a language script, with the dialog's own nine styles.
%%Language
Name = 'TKiv Script'
Case = __insensitive
Options = __DEFAULT_OPTIONS - __OPT_USE_TAB
FontName = 'Courier New'
FontSize = 10
RightMargin = 80
TabDefault = 4
IndentStep = 1
MarginWidth = 2
SelTextColor = clWhite
SelTextBack = clTeal
ExampleText = '// words\n%%Words\n\'begin\' \'[^a-z]\' 1\n#define KW 5\n%%Map\n1 KW'

#define TK_COMMENT 1
#define TK_SECTION 2
#define TK_FIELD 3
#define TK_RESERVED 4
#define TK_PREPROCESSOR 5
#define TK_SYMBOL 6
#define TK_STRING 7
#define TK_NUMBER 8
#define TK_IDENTIFIER 9
#define TK_BLOCK_COMMENT 32
#define TK_LINE_COMMENT 33
#define TK_DIRECTIVE_LINE 34

%%Language
Anchor = [0, TK_IDENTIFIER]
EditableStyles ('Comment', TK_COMMENT), ('Section name', TK_SECTION), ('Field name', TK_FIELD),
  ('Reserved words', TK_RESERVED), ('Pre-processor', TK_PREPROCESSOR), ('Symbols', TK_SYMBOL),
  ('String value', TK_STRING), ('Number value', TK_NUMBER), ('Default', 0)

%%Words
'/*' '' TK_BLOCK_COMMENT
'//' '' TK_LINE_COMMENT
'#include' '[^A-Za-z0-9_]' TK_DIRECTIVE_LINE
'#define' '[^A-Za-z0-9_]' TK_PREPROCESSOR
'#ifdef' '[^A-Za-z0-9_]' TK_PREPROCESSOR
'#ifndef' '[^A-Za-z0-9_]' TK_PREPROCESSOR
'#else' '[^A-Za-z0-9_]' TK_PREPROCESSOR
'#endif' '[^A-Za-z0-9_]' TK_PREPROCESSOR

%%Handlers
TK_BLOCK_COMMENT '[^\0]' ? '*/' _use_
TK_LINE_COMMENT '[^\n]' ? '\n' _discard_
TK_DIRECTIVE_LINE '[^\n]' ? '\n' _discard_

%%KwTables
%%KwTables
ForState [] EndsWith '[^A-Za-z0-9_]' (
  TK_SECTION Is '%%Language', '%%Words', '%%KwTables', '%%Handlers', '%%Handler', '%%Tokens',
    '%%Map', '%%Effects', '%%States', '%%Containers', '%%Keys', '%%AutoReplace', '%%Templates'
  TK_FIELD Is 'Name', 'Case', 'Options', 'ExampleText', 'WordWrapColumn', 'Gutter',
    'MarginWidth', 'RightMargin', 'IndentStep', 'WrapOverride', 'FontName', 'FontSize',
    'FontCharSet', 'TabColumns', 'TabDefault', 'SelTextColor', 'SelTextBack', 'GutterColor',
    'MarginColor', 'GutterFontName', 'GutterFontSize', 'GutterFontColor', 'GutterFontStyle',
    'EditableStyles', 'StartState', 'BoundStates', 'Anchor', 'ContextStates', 'InState',
    'match', 'push', 'pop', 'ForState', 'EndsWith', 'Is', 'hotkey', 'actionkeys', 'or',
    'shift', 'ctrl', 'alt', 'Transparent', 'after', 'notafter', 'atlinestart', 'firstonline',
    'capture', 'captureindent', 'release'
  TK_RESERVED Is '_use_', '_discard_', '__insensitive', '__sensitive', 'pt_DEFAULT', '_edge',
    '_default_gutter', '_DEFAULT_START_ANCHOR', 'None', 'ver200', '__DEFAULT_OPTIONS',
    '__OPT_LINE_NUMBERS', '__OPT_SYNTAX_HIGHLIGHT', '__OPT_WORDWRAP', '__OPT_AUTOINDENT',
    '__OPT_USE_TAB', '__OPT_SHOW_RIGHT_MARGIN', '__OPT_SHOW_GUTTER', '_PASCAL_CHAR',
    '_WEB_CHAR', '_ORIGINAL_CHAR', '_DELIMITED_LINES', '_DELIMITED_LINES_INDENTED',
    '_INDENTED_LINES', '__STD_IDENTIFIER', '__STD_NUMBER_OR_FP',
    '__STD_PASCALSTRING', '__STD_C_STRING', '__STD_C_CHAR', '__STD_C_NUMBER_OR_FP_SIGNED',
    '__STD_NUMBER', '__STD_MAIL_URL', '__STD_HTML_STRING', '__STD_JS_LINE_COMMENT',
    '__STD_C_STRING_SQ', 'fsBold', 'fsItalic', 'fsUnderline', 'fsStrikeout', 'clBlack',
    'clMaroon', 'clGreen', 'clOlive', 'clNavy', 'clPurple', 'clTeal', 'clGray', 'clDkGray',
    'clSilver', 'clLtGray', 'clRed', 'clLime', 'clYellow', 'clBlue', 'clFuchsia', 'clAqua',
    'clWhite', 'ANSI_CHARSET', 'DEFAULT_CHARSET', 'OEM_CHARSET', 'BACKSPACE', 'PGUP', 'PGDN',
    'END', 'HOME', 'LEFT', 'UP', 'RIGHT', 'DOWN', 'INSERT', 'DELETE', 'caLEFT', 'caRIGHT',
    'caLINEHOME', 'caLINEEND', 'caUP', 'caDOWN', 'caPAGEUP', 'caPAGEDOWN', 'caWORDLEFT',
    'caWORDRIGHT', 'caDOCSTART', 'caDOCEND', 'caCUT', 'caCOPY', 'caPASTE', 'caDELETE',
    'caBACKSPACE', 'caBLOCKIND', 'caBLOCKUND', 'caINSTOGGLE', 'caDELETELINE', 'caUNDO',
    'caREDO', 'caDELPREVWORD', 'caPRINTSEL', 'caDELNEXTWORD'
)

%%Tokens
TK_IDENTIFIER __STD_IDENTIFIER
TK_NUMBER __STD_NUMBER
TK_STRING __STD_C_STRING_SQ
TK_SYMBOL '[=+\-?*()\[\],|]' '[^\0]' ? '' _use_

%%Map
TK_COMMENT TK_COMMENT TK_SECTION TK_SECTION TK_FIELD TK_FIELD TK_RESERVED TK_RESERVED
TK_PREPROCESSOR TK_PREPROCESSOR TK_SYMBOL TK_SYMBOL TK_STRING TK_STRING TK_NUMBER TK_NUMBER
TK_IDENTIFIER 0
TK_BLOCK_COMMENT TK_COMMENT
TK_LINE_COMMENT TK_COMMENT
TK_DIRECTIVE_LINE TK_PREPROCESSOR

%%Effects
0 [] clBlack clWhite
TK_COMMENT [fsItalic] clNavy clWhite *
TK_SECTION [fsBold] clMaroon clWhite *
TK_FIELD [] clBlue clWhite *
TK_RESERVED [fsBold] clBlack clWhite *
TK_PREPROCESSOR [] clGreen clWhite *
TK_SYMBOL [] clRed clWhite *
TK_STRING [] clPurple clWhite *
TK_NUMBER [] clTeal clWhite *

%%Keys
caLEFT          ( LEFT ) 'Cursor left'
caRIGHT         ( RIGHT ) 'Cursor right'
caLINEHOME      ( HOME ) 'Line start'
caLINEEND       ( END ) 'Line end'
caUP            ( UP ) 'Up one line'
caDOWN          ( DOWN ) 'Down one line'
caPAGEUP        ( PGUP ) 'Up one page'
caPAGEDOWN      ( PGDN ) 'Down one page'
caWORDLEFT      ( [ctrl] LEFT ) 'Move to word before'
caWORDRIGHT     ( [ctrl] RIGHT ) 'Move to word after'
caDOCSTART      ( [ctrl] HOME ) 'Document start'
caDOCEND        ( [ctrl] END ) 'Document end'
caCUT           ( [ctrl] 'X' | [shift] DELETE ) 'Cut to clipboard'
caCOPY          ( [ctrl] 'C' | [ctrl] INSERT ) 'Copy to clipboard'
caPASTE         ( [ctrl] 'V' | [shift] INSERT ) 'Paste from clipboard'
caDELETE        ( DELETE ) 'Delete character at cursor'
caBACKSPACE     ( BACKSPACE ) 'Delete character before caret'
caBLOCKIND      ( [ctrl] 'K', 'I' | [ctrl, shift] 'I' ) 'Indent selected block'
caBLOCKUND      ( [ctrl] 'K', 'U' | [ctrl, shift] 'U' ) 'Un-indent selected block'
caINSTOGGLE     ( INSERT ) 'Toggle insert/overwrite mode'
caSETBOOKMARK0  ( [ctrl] 'K', '0' ) 'Set Bookmark 0'
caSETBOOKMARK1  ( [ctrl] 'K', '1' ) 'Set Bookmark 1'
caSETBOOKMARK2  ( [ctrl] 'K', '2' ) 'Set Bookmark 2'
caSETBOOKMARK3  ( [ctrl] 'K', '3' ) 'Set Bookmark 3'
caSETBOOKMARK4  ( [ctrl] 'K', '4' ) 'Set Bookmark 4'
caSETBOOKMARK5  ( [ctrl] 'K', '5' ) 'Set Bookmark 5'
caSETBOOKMARK6  ( [ctrl] 'K', '6' ) 'Set Bookmark 6'
caSETBOOKMARK7  ( [ctrl] 'K', '7' ) 'Set Bookmark 7'
caSETBOOKMARK8  ( [ctrl] 'K', '8' ) 'Set Bookmark 8'
caSETBOOKMARK9  ( [ctrl] 'K', '9' ) 'Set Bookmark 9'
caGOTOBOOKMARK0 ( [ctrl] 'Q', '0' ) 'Goto Bookmark 0'
caGOTOBOOKMARK1 ( [ctrl] 'Q', '1' ) 'Goto Bookmark 1'
caGOTOBOOKMARK2 ( [ctrl] 'Q', '2' ) 'Goto Bookmark 2'
caGOTOBOOKMARK3 ( [ctrl] 'Q', '3' ) 'Goto Bookmark 3'
caGOTOBOOKMARK4 ( [ctrl] 'Q', '4' ) 'Goto Bookmark 4'
caGOTOBOOKMARK5 ( [ctrl] 'Q', '5' ) 'Goto Bookmark 5'
caGOTOBOOKMARK6 ( [ctrl] 'Q', '6' ) 'Goto Bookmark 6'
caGOTOBOOKMARK7 ( [ctrl] 'Q', '7' ) 'Goto Bookmark 7'
caGOTOBOOKMARK8 ( [ctrl] 'Q', '8' ) 'Goto Bookmark 8'
caGOTOBOOKMARK9 ( [ctrl] 'Q', '9' ) 'Goto Bookmark 9'
caDELETELINE    ( [ctrl] 'L' ) 'Delete current line'
caUNDO          ( [ctrl] 'Z' ) 'Undo'
caREDO          ( [ctrl, shift] 'Z' | [ctrl] 'Y' ) 'Redo'
caDELPREVWORD   ( [ctrl] BACKSPACE ) 'Delete previous word'
caPRINTSEL      ( [ctrl] 'K', 'P' ) 'Print selection'
caDELNEXTWORD   ( [ctrl] DELETE ) 'Delete next word'

%%Templates
hotkey = ( [ctrl] 'J' )
'lang' ('language section') = '%%Language\nName = \'|\'\nCase = __sensitive\n'
'rule' ('token rule') = '| \'start\' \'body\' ? \'end\' _discard_'
'kw' ('keyword table') = '%%KwTables\nForState [] EndsWith \'[^A-Za-z0-9_]\' (\n  | Is \'\'\n)'
)kvs";

}  // namespace

// Returns the address of the constant itself, not a copy. The text lasts as long as the program,
// so a caller may keep the pointer and must neither free nor change it. It ends with a zero byte
// like any C string, and the closing delimiter of the raw literal is not part of it.
const char* ScriptLanguageText() { return kScript; }

// Passes the built-in text through a memory stream to the parser's ordinary stream compiler, so
// the language gets no special treatment here. Nothing is cached: a second call compiles the whole
// text again. The parser belongs to the caller, and no reference to it is kept. Exceptions are not
// caught either, so an edit that breaks the script text shows up at run time, in whoever loads the
// highlighter, and not when the program is built.
void LoadScriptHighlighter(TKivParser& parser) {
  // The string supplies the length that the stream needs. Building it from a C string stops at the
  // first zero byte, but the \0 sequences in the script do not cut it short: in a raw literal they
  // are a backslash and a digit, which the script compiler gets to see unchanged.
  const std::string text = kScript;
  // The stream is given the address of the string's buffer, so the string has to be declared
  // first. Locals are destroyed in reverse order, which means the buffer outlives the stream;
  // passing a temporary string here instead would not guarantee that. The length excludes the
  // terminating zero byte.
  TCustomMemoryStream stream(text.data(), static_cast<std::int64_t>(text.size()));
  // A new token value in the script needs more than its definition: a word, keyword table or token
  // rule has to produce it, and the map has to lead it to a style that has an effect.
  parser.CompileFromStream(stream);
  // Comes second so that the editors are updated from the finished language. If compiling throws,
  // this step is skipped.
  parser.UpdateEditors();
}

}  // namespace kiv
