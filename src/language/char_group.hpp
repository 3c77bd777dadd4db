// Character groups: the compiled form of one character specifier of a highlighter script
// ('a', '\t', 'a-z', '[^\s\t]'), a 256-bit set with a negation flag, and the two readers of the
// specifier notation (one into a group, one into a plain set for the regular expressions).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>

#include "platform/byte_set.hpp"
#include "platform/types.hpp"
#include "settings/kiv_base.hpp"

namespace kiv {

class TKiv_CharGroup : public TKiv_Base {
 public:
  // Bytes of the stored form: the 32-byte set, a 32-bit count of further range entries (always
  // 0) and the negation byte.
  static constexpr int kStreamSize = 37;

  TByteSet Chars;
  Byte Negated = 0;  // 0 or 1; when 1 the group stands for every character not in Chars

  const char* ClassName() const override { return "TKiv_CharGroup"; }

  void Clear() {
    Chars.Clear();
    Negated = 0;
  }
  void AddChar(Byte c) { Chars.Include(c); }
  void AddRange(Byte lo, Byte hi) {
    for (int c = lo; c <= hi; ++c) Chars.Include(static_cast<Byte>(c));
  }
  void AddCharSet(const TByteSet& set) { Chars |= set; }
  // Runs for every character the scanner examines: one bit test and one exclusive-or.
  bool ContainsChar(Byte c) const { return Chars.Has(c) != (Negated != 0); }
  // Chars is empty; the negation flag is not considered.
  bool IsEmpty() const { return Chars.Empty(); }
  bool EqualTo(const TKiv_CharGroup& other) const { return Chars == other.Chars && Negated == other.Negated; }

  void SaveToStream(TStream& stream) const override;
  // Clears the group, then reads the stored form. A stream that ends early raises the platform's
  // stream read error; a non-zero range-entry count (a form this system never writes) raises EKiv.
  // After a failure the group is empty.
  void LoadFromStream(TStream& stream) override;

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TKiv_CharGroup>(); }
};

// Clears `group` and reads one specifier from `s` starting at the 1-based position `pos`; on return
// `pos` is just after the specifier, so a caller finds trailing text by comparing it with the
// length of `s`. A reversed range raises Exception "Characters not in correct order for range
// specifier". A specifier cut short by the end of the text keeps what was read: a final "-" is not
// a range (it is left unread outside brackets, taken as a member inside them), and a final lone
// "\" stands for itself.
void TKiv_CharGroup_SetFromString(const std::string& s, std::int32_t& pos, TKiv_CharGroup& group);

// The same notation read into a plain set, negation applied ("[^...]" gives the complement). Only
// "\x" and "\X" introduce hexadecimal escapes here. A reversed range raises Exception "Character
// range error".
TByteSet REStringToCharSet(const std::string& s, std::int32_t& pos);

}  // namespace kiv

#pragma GCC visibility pop
