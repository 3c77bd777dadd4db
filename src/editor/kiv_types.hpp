// The small enumerations the editor control publishes, and the set type that holds their
// members. Kept apart from the control so that dialogs, exporters and tests can name them
// without pulling in the whole class.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "platform/window_host.hpp"  // TFlatScrollStyle, with the flat service's mode numbers

namespace kiv {

// A set of enumeration members numbered 0..31, as the published set properties hold them.
template <typename E>
class TEnumSet {
  static_assert(std::is_enum_v<E>);

 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= Bit(m);
  }
  static constexpr TEnumSet FromBits(std::uint32_t bits) {
    TEnumSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E m) { bits_ |= Bit(m); }
  constexpr void Exclude(E m) { bits_ &= ~Bit(m); }
  constexpr void Clear() { bits_ = 0; }

  constexpr TEnumSet& operator+=(TEnumSet other) {
    bits_ |= other.bits_;
    return *this;
  }
  constexpr TEnumSet& operator+=(E m) {
    Include(m);
    return *this;
  }
  friend constexpr TEnumSet operator+(TEnumSet a, TEnumSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TEnumSet operator-(TEnumSet a, TEnumSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr TEnumSet operator*(TEnumSet a, TEnumSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

 private:
  static constexpr std::uint32_t Bit(E m) { return std::uint32_t{1} << static_cast<unsigned>(m); }
  std::uint32_t bits_ = 0;
};

// Why the editor reports a change (OnChange); collected in a batch and reported once.
enum TChangeReason : std::uint8_t {
  kivrcSELECTION,
  kivrcTEXT,
  kivrcUPDATE,
  kivrcEFFECT,
  kivrcSCROLL,
  kivrcINSMODE,
  kivrcOPTIONS,
  kivrcUSEREDIT,
};
using TChangeReasons = TEnumSet<TChangeReason>;

// Format written by SaveToStream / SaveToFile. sfKEEP, the editor's default, writes the text as
// it was loaded: in its line-end style (each line that came with another keeping its own) with
// the byte-order mark it had; sfTEXT (CR LF, or with lsLF as LF) and sfUNIX (LF) write one
// line end throughout.
enum TSaveFormat : std::uint8_t { sfTEXT, sfRTF, sfHTML, sfUNIX, sfKEEP };

// Formats a copy places on the clipboard.
enum TKiv_Clipformat : std::uint8_t { kivTEXT, kivRTF };
using TKiv_ClipFormats = TEnumSet<TKiv_Clipformat>;

// Kinds of data offered by a paste or a drop, in the order of their bit numbers.
enum TSourceType : std::uint8_t {
  stFileNames,
  stUnicode,
  stText,
  stRichText,
  stBitMap,
  stDIB,
  stEnhMetaFile,
  stMetaFile,
  stHTML,
  stPaste,
  stAsText,
  stFileDropEvent,
  stIgnore,
  stExtractHTML,
  stFullHTML,
};
using TSourceTypes = TEnumSet<TSourceType>;

// Pages of the options dialog.
enum TKiv_PropPages : std::uint8_t { ppOPTIONS, ppHIGHLIGHTING, ppKEYS, ppAUTOCORRECT, ppTEMPLATES };
using TKiv_PropEdPages = TEnumSet<TKiv_PropPages>;
inline constexpr TKiv_PropEdPages kAllPropEdPages{ppOPTIONS, ppHIGHLIGHTING, ppKEYS, ppAUTOCORRECT,
                                                  ppTEMPLATES};

// The window border.
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

// Which scroll bars the window has.
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

}  // namespace kiv

#pragma GCC visibility pop
