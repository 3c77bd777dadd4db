// Character groups: reading the specifier notation and the 37-byte stored form.
#include "language/char_group.hpp"

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/stream.hpp"
#include "platform/string_table.hpp"

namespace kiv {

void TKiv_CharGroup::SaveToStream(TStream& stream) const {
  Byte b[kStreamSize] = {};
  Chars.ToBytes(b);
  // Bytes 32..35: the count of further range entries, which this system never has.
  b[36] = Negated != 0 ? 1 : 0;
  stream.WriteBuffer(b, kStreamSize);
}

void TKiv_CharGroup::LoadFromStream(TStream& stream) {
  Clear();
  Byte b[kStreamSize];
  stream.ReadBuffer(b, kStreamSize);
  const std::int32_t ranges = static_cast<std::int32_t>(b[32] | (b[33] << 8) | (b[34] << 16) |
                                                        (static_cast<std::uint32_t>(b[35]) << 24));
  // Range entries would follow the group; reading on would take their bytes for whatever comes
  // next, so such a form is refused rather than misread.
  if (ranges != 0) throw EKiv(Format("Invalid character group data: %d further range entries", ranges));
  Chars = TByteSet::FromBytes(b);
  Negated = b[36] != 0 ? 1 : 0;
}

namespace {

struct TSpecChar {
  Byte c;
  bool escaped;
};

constexpr int HexDigit(Byte c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one character of a specifier at the 1-based `pos` (which must be within `s`) and moves
// past it. Numeric escapes are accumulated masked to 8 bits, so a long run of digits can neither
// overflow nor leave the byte range.
TSpecChar ReadSpecChar(const std::string& s, std::int32_t& pos, bool uIsHex) {
  const auto len = static_cast<std::int32_t>(s.size());
  const Byte c = Ch(s, static_cast<std::size_t>(pos - 1));
  ++pos;
  if (c != '\\') return {c, false};
  if (pos > len) return {c, false};  // a final lone backslash: nothing to escape
  const Byte e = Ch(s, static_cast<std::size_t>(pos - 1));
  ++pos;
  switch (e) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      unsigned v = e - '0';
      while (pos <= len) {
        const Byte d = Ch(s, static_cast<std::size_t>(pos - 1));
        if (d < '0' || d > '7') break;
        v = ((v << 3) | static_cast<unsigned>(d - '0')) & 0xFFu;
        ++pos;
      }
      return {static_cast<Byte>(v), true};
    }
    case 'b':
    case 'B': return {8, true};
    case 'e':
    case 'E': return {27, true};
    case 'n':
    case 'N': return {13, true};  // the line end of the text store
    case 'r':
    case 'R': return {10, true};
    case 's':
    case 'S': return {32, true};
    case 't':
    case 'T': return {9, true};
    case 'u':
    case 'U':
      if (!uIsHex) return {e, true};
      [[fallthrough]];
    case 'x':
    case 'X': {
      unsigned v = 0;
      while (pos <= len) {
        const int d = HexDigit(Ch(s, static_cast<std::size_t>(pos - 1)));
        if (d < 0) break;
        v = ((v << 4) | static_cast<unsigned>(d)) & 0xFFu;
        ++pos;
      }
      return {static_cast<Byte>(v), true};
    }
    default: return {e, true};
  }
}

// The grammar shared by both readers; `sink` receives Negate(), Add(c) and AddRange(lo, hi).
template <class Sink>
void ParseSpecifier(const std::string& s, std::int32_t& pos, bool uIsHex, const char* rangeError,
                    Sink& sink) {
  const auto len = static_cast<std::int32_t>(s.size());
  if (pos < 1) pos = 1;
  bool inside = false;
  while (pos <= len) {
    const TSpecChar sc = ReadSpecChar(s, pos, uIsHex);
    if (sc.c == '[') {
      if (!sc.escaped) {
        inside = true;
        if (pos <= len && Ch(s, static_cast<std::size_t>(pos - 1)) == '^') {
          ++pos;
          sink.Negate();
        }
        continue;
      }
      if (!inside) break;
      sink.Add(sc.c);
      continue;
    }
    if (sc.c == ']') {
      if (!inside) {
        sink.Add(sc.c);
        break;
      }
      if (!sc.escaped) break;
      sink.Add(sc.c);
      continue;
    }
    // A "-" starts a range only when a character follows it.
    if (pos < len && Ch(s, static_cast<std::size_t>(pos - 1)) == '-') {
      ++pos;
      const TSpecChar hi = ReadSpecChar(s, pos, uIsHex);
      if (hi.c < sc.c) throw Exception(rangeError);
      sink.AddRange(sc.c, hi.c);
    } else {
      sink.Add(sc.c);
    }
    if (!inside) break;  // outside brackets one character or one range is the whole specifier
  }
}

struct TGroupSink {
  TKiv_CharGroup& group;
  void Negate() { group.Negated = 1; }
  void Add(Byte c) { group.AddChar(c); }
  void AddRange(Byte lo, Byte hi) { group.AddRange(lo, hi); }
};

struct TSetSink {
  TByteSet set;
  bool negated = false;
  void Negate() {
    set = TByteSet::All();
    negated = true;
  }
  void Add(Byte c) {
    if (negated)
      set.Exclude(c);
    else
      set.Include(c);
  }
  void AddRange(Byte lo, Byte hi) {
    for (int c = lo; c <= hi; ++c) Add(static_cast<Byte>(c));
  }
};

}  // namespace

void TKiv_CharGroup_SetFromString(const std::string& s, std::int32_t& pos, TKiv_CharGroup& group) {
  group.Clear();
  TGroupSink sink{group};
  ParseSpecifier(s, pos, true, "Characters not in correct order for range specifier", sink);
}

TByteSet REStringToCharSet(const std::string& s, std::int32_t& pos) {
  TSetSink sink;
  ParseSpecifier(s, pos, false, LoadStr(SCharRangeError), sink);
  return sink.set;
}

}  // namespace kiv
