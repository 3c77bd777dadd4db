// The string table's entries. New entries go here, in number order, with the texts exactly as
// users and stored formats know them.
#include "platform/string_table.hpp"

#include <algorithm>
#include <iterator>

namespace kiv {
namespace {

// Maps text numbers to fixed English texts held in a constant array sorted by number. LoadStr and
// HasStr both go through Find, a binary search, so the order of the array is what makes a lookup
// work, and a compile-time check guards it. Nothing is built at startup and nothing changes at run
// time, so lookups need no prior call and share no mutable state.
struct Entry {
  int id;
  const char* text;
};

// The numbers have gaps (4107 is followed by 4121), so an entry is found by searching and not by
// its position. Many texts are format strings, and their placeholders must keep matching the
// arguments callers pass: 4129 takes a string and then two integers, and "%%" yields a single
// percent sign once formatted. From 4400 on, the number is 4400 plus an action code, so code 20
// shows "Set Bookmark 0" (4420); renumbering an entry there would give a command another command's
// name.
constexpr Entry kTable[] = {
    {4107, "Character range error"},
    {4121, "Recursive expansion of macro '%s'"},
    {4123, "#include filename missing terminating %s"},
    {4124, "Unable to open #include file %s%s%s"},
    {4125, "Identifier"},
    {4126, "Unknown"},
    {4127, "Unknown character in input stream: #$%.2x"},
    {4129,
     "%s: DFM file saved by different version of TKivParser.\n\r"
     "Recompile script to update DFM file.\n\r"
     "Expected version was %d read version was %d"},
    {4132, "Invalid data in registry entry"},
    {4133, "Invalid data in style string"},
    {4134, "Macro name expected after #ifdef"},
    {4135, "#include filename not enclosed in \"...\" or <...>"},
    {4136, "Macro name expected"},
    {4160, "'=' expected"},
    {4161, "'(' expected"},
    {4162, "')' expected"},
    {4163, "',' expected"},
    {4164, "'[' expected"},
    {4165, "']' expected"},
    {4166, "String value expected"},
    {4167, "Script syntax error"},
    {4168, "Expression expected"},
    {4169, "Too many editable styles"},
    {4170, "Value must be 0..255"},
    {4171, "Duplicate entry in %%word table"},
    {4172, "Single character specifier expected"},
    {4173, "Maximum of 4 character specifier allowed"},
    {4174, "Duplicate entry in %%handler table"},
    {4175, "Ambigious start set in %%token table"},
    {4176, "Range error, value outwith %d .. %d"},
    {4177, "Token value %d re-specified in ContextState"},
    {4178, "Bad font style specifier"},
    {4179, "Duplicate %%effect entry"},
    {4180, "Key specification required"},
    {4181, "Key function name cannot be blank"},
    {4182, "'EndsWith' expected"},
    {4183, "'Is' expected"},
    {4184, "String too long (%d characters, at most 255 allowed)"},
    {4185, "Action code %d is below 0"},
    {4186, "Built-in handler %d cannot be used here"},
    {4187, "Too many character groups (at most 65536)"},
    {4188, "Expression nested too deeply (at most %d levels of parentheses)"},
    {4196, "Cannot alloc memory for buffer!!"},
    {4201, "Stack underflow"},
    {4246, "No errors detected"},
    {4247, "Expression not found"},
    {4248, "Invalid parameter"},
    {4249, "Expression is too complex"},
    {4250, "Expression is too complex"},
    {4251, "Too many sub-expressions"},
    {4252, "Unmatched parenthesis"},
    {4253, "Invalid repeat"},
    {4254, "Nested repeat"},
    {4255, "Invalid range"},
    {4256, "Unmatched bracket"},
    {4258, "Hex digit expected"},
    {4259, "Unexpected end of input"},
    {4260, "' expected"},
    {4261, "Index range error"},
    {4262, "Internal error"},
    {4263, "Search string"},
    {4264, "not found."},
    {4265, "Replace this occurence of '%s' with '%s' ?"},
    {4296, "Editor Options"},
    {4297, "Options"},
    {4298, "Highlighting"},
    {4299, "Key assignments"},
    {4301, "Wrap long lines"},
    {4302, "Line numbers"},
    {4303, "Title in header"},
    {4304, "Date in header"},
    {4305, "Page numbers"},
    {4307, "Word wrap"},
    {4308, "Override wrapping"},
    {4309, "Auto indent"},
    {4310, "Smart tab"},
    {4311, "Word select"},
    {4312, "Syntax highlight"},
    {4313, "Block indent step size"},
    {4314, "Word wrap column"},
    {4315, "Visible right margin"},
    {4316, "Visible gutter"},
    {4317, "Right margin"},
    {4318, "Gutter width"},
    {4333,
     "Press the first key combination until the correct key sequence appears then press the NEXT "
     "button"},
    {4334,
     "If the key sequence requires a 2nd key press then enter the key now. Press the FINISH button "
     "to accept changes"},
    {4335, "Title as filename"},
    {4336, "Block cursor for Overwrite"},
    {4337, "Tab Columns"},
    {4338, "Tab stop"},
    {4339, "Auto correct"},
    {4340, "Code templates"},
    {4343, "Smart fill"},
    {4344, "Use tab character"},
    {4345, "Mark wrapped lines"},
    {4346, "Show word-wrap column"},
    {4350, "Add"},
    {4351, "Delete"},
    {4352, "Replace"},
    {4360, "Selected text"},
    {4361, "Left margin"},
    {4362, "Gutter"},
    {4365, "Line numbers in gutter"},
    {4366, "Cursor beyond EOL"},
    {4367, "Step"},
    {4369, "Show all chars"},
    {4400, "Cursor left"},
    {4401, "Cursor right"},
    {4402, "Line start"},
    {4403, "Line end"},
    {4404, "Up one line"},
    {4405, "Down one line"},
    {4406, "Up one page"},
    {4407, "Down one page"},
    {4408, "Move to word before"},
    {4409, "Move to word after"},
    {4410, "Document start"},
    {4411, "Document end"},
    {4412, "Cut to clipboard"},
    {4413, "Copy to clipboard"},
    {4414, "Paste from clipboard"},
    {4415, "Delete character at cursor"},
    {4416, "Delete character before caret"},
    {4417, "Indent selected block"},
    {4418, "Un-indent selected block"},
    {4419, "Toggle insert/overwrite mode"},
    {4420, "Set Bookmark 0"},
    {4421, "Set Bookmark 1"},
    {4422, "Set Bookmark 2"},
    {4423, "Set Bookmark 3"},
    {4424, "Set Bookmark 4"},
    {4425, "Set Bookmark 5"},
    {4426, "Set Bookmark 6"},
    {4427, "Set Bookmark 7"},
    {4428, "Set Bookmark 8"},
    {4429, "Set Bookmark 9"},
    {4430, "Goto Bookmark 0"},
    {4431, "Goto Bookmark 1"},
    {4432, "Goto Bookmark 2"},
    {4433, "Goto Bookmark 3"},
    {4434, "Goto Bookmark 4"},
    {4435, "Goto Bookmark 5"},
    {4436, "Goto Bookmark 6"},
    {4437, "Goto Bookmark 7"},
    {4438, "Goto Bookmark 8"},
    {4439, "Goto Bookmark 9"},
    {4440, "Delete current line"},
    {4441, "Undo"},
    {4442, "Redo"},
    {4443, "Delete previous word"},
    {4444, "Print selection"},
    {4445, "Delete next word"},
};

// A misplaced entry stops the build here; without the check, the binary search could miss entries
// that are present. Only a descending pair is refused: two neighbours with the same number would
// compile, and Find would return the first of them.
static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "string table entries must stay in number order");

// Returns a pointer into kTable, valid for the whole run, or nullptr when the number has no entry.
const Entry* Find(int id) {
  // Gives the first entry whose number is not below id, which need not be id itself: for 4122 it
  // stops at 4123.
  const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                    [](const Entry& e, int v) { return e.id < v; });
  // The end test must come first, because a number above the last entry, such as 4446, leaves the
  // iterator past the array, where it may not be dereferenced. The comparison of numbers then
  // rejects a stop at a neighbour, as with 4122.
  return (it != std::end(kTable) && it->id == id) ? it : nullptr;
}

}  // namespace

// The result is never null and points to static storage, so callers may keep it but must not free
// it. Placeholders come back unfilled; formatting is left to the caller.
const char* LoadStr(int id) {
  const Entry* e = Find(id);
  // An unknown number gives the empty string, so the result can go straight into a std::string or
  // a formatter without a null check.
  return e ? e->text : "";
}

// Tells a missing number apart without looking at the text, for callers that need more than the
// empty string LoadStr gives.
bool HasStr(int id) { return Find(id) != nullptr; }

}  // namespace kiv
