// The published option set of the editor and its fixed translation to and from the settings
// object's 32-bit option word. The set numbers its members in declaration order; the word keeps
// the bit values that stored settings and style strings carry, so the two never coincide.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <initializer_list>
#include <string>

namespace kiv {

enum TKivOption : int {
  kivoSyntaxHighlight,
  kivoPrintWrap,
  kivoPrintLineNos,
  kivoPrintFilename,
  kivoPrintDate,
  kivoPrintPageNos,
  kivoWordWrap,
  kivoAutoIndent,
  kivoTabToColumn,
  kivoWrapOverride,
  kivoWordSelect,
  kivoShowRMargin,
  kivoShowGutter,
  kivoShowWrapColumn,
  kivoTitleAsFilename,
  kivoProcessDroppedFiles,
  kivoBlockOverwriteCursor,
  kivoShowWrapGlyph,
  kivoColumnTrack,
  kivoUseTAB,
  kivoSmartFill,
  kivoOLEDragSource,
  kivoCaretAfterEOL,
  kivoLineNumbers,
  kivoShowAllChars,
};
constexpr int kKivOptionCount = kivoShowAllChars + 1;

// A set of TKivOption: member n is bit n.
class TKivOptions {
 public:
  constexpr TKivOptions() = default;
  constexpr TKivOptions(std::initializer_list<TKivOption> members) {
    for (TKivOption m : members) Include(m);
  }
  static constexpr TKivOptions All() { return FromBits((std::uint32_t{1} << kKivOptionCount) - 1); }
  // Bits above the last member are dropped.
  static constexpr TKivOptions FromBits(std::uint32_t bits) {
    TKivOptions s;
    s.bits_ = bits & ((std::uint32_t{1} << kKivOptionCount) - 1);
    return s;
  }

  constexpr bool Has(TKivOption o) const { return (bits_ >> o) & 1u; }
  constexpr TKivOptions& Include(TKivOption o) {
    bits_ |= std::uint32_t{1} << o;
    return *this;
  }
  constexpr TKivOptions& Exclude(TKivOption o) {
    bits_ &= ~(std::uint32_t{1} << o);
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint32_t Bits() const { return bits_; }

  constexpr TKivOptions operator|(TKivOptions o) const { return FromBits(bits_ | o.bits_); }
  constexpr TKivOptions operator&(TKivOptions o) const { return FromBits(bits_ & o.bits_); }
  constexpr TKivOptions operator-(TKivOptions o) const { return FromBits(bits_ & ~o.bits_); }
  friend constexpr bool operator==(TKivOptions, TKivOptions) = default;

 private:
  std::uint32_t bits_ = 0;
};

// The option word's bit of each member, in declaration order. Bits 0x2, 0x4, 0x8 and the four
// highest bits carry nothing.
constexpr std::uint32_t kKivOptionFlag[kKivOptionCount] = {
    0x00000010,  // kivoSyntaxHighlight
    0x00000020,  // kivoPrintWrap
    0x00000040,  // kivoPrintLineNos
    0x00000080,  // kivoPrintFilename
    0x00000100,  // kivoPrintDate
    0x00000200,  // kivoPrintPageNos
    0x00000400,  // kivoWordWrap
    0x00000800,  // kivoAutoIndent
    0x00001000,  // kivoTabToColumn
    0x00002000,  // kivoWrapOverride
    0x00004000,  // kivoWordSelect
    0x00008000,  // kivoShowRMargin
    0x00010000,  // kivoShowGutter
    0x00020000,  // kivoShowWrapColumn
    0x00040000,  // kivoTitleAsFilename
    0x00080000,  // kivoProcessDroppedFiles
    0x00100000,  // kivoBlockOverwriteCursor
    0x00200000,  // kivoShowWrapGlyph
    0x00400000,  // kivoColumnTrack
    0x00800000,  // kivoUseTAB
    0x01000000,  // kivoSmartFill
    0x02000000,  // kivoOLEDragSource
    0x08000000,  // kivoCaretAfterEOL
    0x00000001,  // kivoLineNumbers
    0x04000000,  // kivoShowAllChars
};

constexpr std::uint32_t OptionFlag(TKivOption o) { return kKivOptionFlag[o]; }

// Every option except word wrap, wrap override, caret after EOL, line numbers and show-all.
constexpr std::uint32_t kDefaultOptionFlags = 0x03FFDBF0;

// The option word of a set, and the set of an option word (bits that carry nothing are ignored).
std::uint32_t OptionsToFlags(TKivOptions options);
TKivOptions FlagsToOptions(std::uint32_t flags);

// The member's name as the published set writes it ("kivoAutoIndent"), and the member of a name
// (compared without regard to case); false for a name that is none.
const char* OptionName(TKivOption option);
bool OptionFromName(const std::string& name, TKivOption& option);

}  // namespace kiv

#pragma GCC visibility pop
