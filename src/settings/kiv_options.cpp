// Translation between the option set and the option word through the fixed bit table.
#include "settings/kiv_options.hpp"

#include "platform/char_case.hpp"

namespace kiv {

// Positions in the set and in the word are unrelated, so each bit has to go through the table. The
// set of kivoSyntaxHighlight and kivoLineNumbers, members 0 and 23, gives 0x10 | 0x1 = 0x11.
std::uint32_t OptionsToFlags(TKivOptions options) {
  std::uint32_t flags = 0;
  for (int i = 0; i < kKivOptionCount; ++i)
    if (options.Has(static_cast<TKivOption>(i))) flags |= kKivOptionFlag[i];
  return flags;
}

// Word bits with no table entry are lost here: 0x13 yields the same set as 0x11, and converting
// back returns 0x11.
TKivOptions FlagsToOptions(std::uint32_t flags) {
  TKivOptions options;
  for (int i = 0; i < kKivOptionCount; ++i)
    if (flags & kKivOptionFlag[i]) options.Include(static_cast<TKivOption>(i));
  return options;
}

namespace {

// Indexed by the enum value, so the order must follow TKivOption; a missing name would leave a
// null pointer at the end.
constexpr const char* kOptionNames[kKivOptionCount] = {
    "kivoSyntaxHighlight", "kivoPrintWrap",        "kivoPrintLineNos",         "kivoPrintFilename",
    "kivoPrintDate",       "kivoPrintPageNos",     "kivoWordWrap",             "kivoAutoIndent",
    "kivoTabToColumn",     "kivoWrapOverride",     "kivoWordSelect",           "kivoShowRMargin",
    "kivoShowGutter",      "kivoShowWrapColumn",   "kivoTitleAsFilename",      "kivoProcessDroppedFiles",
    "kivoBlockOverwriteCursor", "kivoShowWrapGlyph", "kivoColumnTrack",        "kivoUseTAB",
    "kivoSmartFill",       "kivoOLEDragSource",    "kivoCaretAfterEOL",        "kivoLineNumbers",
    "kivoShowAllChars",
};

}  // namespace

const char* OptionName(TKivOption option) {
  return option >= 0 && option < kKivOptionCount ? kOptionNames[option] : "";
}

// On failure `option` keeps the caller's value.
bool OptionFromName(const std::string& name, TKivOption& option) {
  for (int i = 0; i < kKivOptionCount; ++i) {
    const std::string candidate = kOptionNames[i];
    // Equal lengths let one index serve both strings and keep a prefix such as "kivoPrint" from
    // matching.
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = lower(static_cast<Byte>(name[k])) == lower(static_cast<Byte>(candidate[k]));
    if (same) {
      option = static_cast<TKivOption>(i);
      return true;
    }
  }
  return false;
}

}  // namespace kiv
