// Code pages: the Windows-1252 table, UTF-8 validation and steps, East Asian widths.
#include "platform/code_page.hpp"

#include <algorithm>
#include <cstring>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Checks, steps through and converts text in UTF-8, UTF-16 and Windows-1252, and tells how many
// cells a character takes. Conversions go through single code points: a decoder yields one, and
// EncodeUtf8 or UnicodeToCp1252 writes it in the target form. Whole buffers are validated in one
// call, while TUtf8Validator takes them in pieces and carries an unfinished sequence from one Feed
// to the next. Input that cannot be represented is replaced in the conversions, whereas the
// validators report it.
struct TRange {
  char32_t First;
  char32_t Last;
};

// East Asian wide (W) and fullwidth (F) code points, made by scripts/make-east-asian-width.py.
// Unicode 14.0.0: 81 ranges.
constexpr TRange kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
    {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x303E}, {0x3041, 0x3247}, {0x3250, 0x4DBF}, {0x4E00, 0xA4C6}, {0xA960, 0xA97C},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAD9}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6B}, {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x16FE0, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6DF},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAF6}, {0x20000, 0x3FFFD},
};

// The top bit of each of eight bytes: a word that has none of them set holds only ASCII, whatever
// the machine's byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The bytes of the sequence a lead byte announces (0: not a lead byte).
int ExpectedLength(Byte b) { return b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0; }

// True when `n` bytes, fewer than their lead byte announces, can begin a valid sequence.
bool ValidPrefix(const Byte* p, std::size_t n) {
  const int length = ExpectedLength(p[0]);
  if (length < 2 || n == 0 || n >= static_cast<std::size_t>(length)) return false;
  Byte probe[4] = {p[0], 0x80, 0x80, 0x80};
  // A second byte that suits the lead stands in for one not yet given.
  if (p[0] == 0xE0) probe[1] = 0xA0;
  if (p[0] == 0xF0) probe[1] = 0x90;
  // The given bytes must overwrite the filler, not the reverse. E0 alone is tested as E0 A0 80 and
  // passes; E0 80 is tested as E0 80 80, an overlong form, and fails.
  std::memcpy(probe, p, n);
  return Utf8SequenceLength(probe, static_cast<std::size_t>(length)) == length;
}

}  // namespace

const char* CodePageName(TCodePage codePage) {
  switch (codePage) {
    case cpUTF8: return "UTF-8";
    case cpWindows1252: return "Windows-1252";
  }
  // Reached only by a value that is neither of the two enumerators.
  return "Windows-1252";
}

// Compares the whole name without regard to ASCII case. An unknown name returns false and leaves
// `codePage` as it was.
bool CodePageFromName(std::string_view name, TCodePage& codePage) {
  const std::string n(name);
  for (const char* s : {"UTF-8", "UTF8", "65001"})
    if (SameText(n, s)) {
      codePage = cpUTF8;
      return true;
    }
  for (const char* s : {"Windows-1252", "cp1252", "1252"})
    if (SameText(n, s)) {
      codePage = cpWindows1252;
      return true;
    }
  return false;
}

// Code points below 0x80 and from 0xA0 to 0xFF equal their byte; the 32 bytes between are searched
// in the table, so U+20AC gives 0x80. A character the code page lacks gives -1.
int UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

// `out` needs room for four bytes; the result is the number written. For example U+20AC becomes E2
// 82 AC and returns 3.
int EncodeUtf8(char32_t c, Byte* out) {
  // Surrogates and values above 0x10FFFF have no UTF-8 form, so the replacement character is
  // encoded in their place.
  if (c >= 0xD800 && (c <= 0xDFFF || c > 0x10FFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out[0] = static_cast<Byte>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<Byte>(0xC0 | (c >> 6));
    out[1] = static_cast<Byte>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<Byte>(0xE0 | (c >> 12));
    out[1] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<Byte>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<Byte>(0xF0 | (c >> 18));
  out[1] = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<Byte>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t c) {
  Byte b[4];
  const int n = EncodeUtf8(c, b);
  out.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
}

bool IsAscii(const Byte* text, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t x;
    // Copying with memcpy allows any alignment of `text`.
    std::memcpy(&x, text + i, 8);
    if ((x & kHighBits) != 0) return false;
  }
  for (; i < count; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

bool IsValidUtf8(const Byte* text, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    // ASCII runs, the common case, eight bytes at a time.
    while (i + 8 <= count) {
      std::uint64_t x;
      std::memcpy(&x, text + i, 8);
      if ((x & kHighBits) != 0) break;
      i += 8;
    }
    // The eight-byte steps can end exactly at `count`, where reading text[i] would pass the end.
    if (i >= count) break;
    if (text[i] < 0x80) {
      ++i;
      continue;
    }
    const int n = Utf8SequenceLength(text + i, count - i);
    if (n == 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// A failure is final: once valid_ is false, later pieces are ignored. Splitting does not change
// the verdict, so E2, 82 and AC fed one by one pass like E2 82 AC at once.
void TUtf8Validator::Feed(const Byte* data, std::size_t count) {
  if (!valid_ || count == 0) return;
  std::size_t i = 0;
  if (pendingCount_ > 0) {
    // Complete the sequence the last piece ended inside, then go on after it.
    Byte seq[4];
    std::memcpy(seq, pending_, pendingCount_);
    // The length is at least 2, because only bytes accepted by ValidPrefix are ever put into
    // pending_.
    const auto length = static_cast<std::size_t>(ExpectedLength(seq[0]));
    std::size_t have = pendingCount_;
    while (have < length && i < count) seq[have++] = data[i++];
    if (have < length) {
      // The piece ended before the sequence did. Checking the prefix now reports a wrong byte at
      // once instead of waiting for the rest.
      valid_ = ValidPrefix(seq, have);
      std::memcpy(pending_, seq, have);
      pendingCount_ = have;
      return;
    }
    pendingCount_ = 0;
    if (static_cast<std::size_t>(Utf8SequenceLength(seq, length)) != length) {
      valid_ = false;
      return;
    }
  }
  while (i < count) {
    while (i + 8 <= count) {
      std::uint64_t x;
      std::memcpy(&x, data + i, 8);
      if ((x & kHighBits) != 0) break;
      i += 8;
    }
    if (i >= count) break;
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    // Cleared before the sequence is judged, so a cut or invalid one also counts as not ASCII.
    ascii_ = false;
    const int n = Utf8SequenceLength(data + i, count - i);
    if (n != 0) {
      i += static_cast<std::size_t>(n);
      continue;
    }
    // At the end of the piece a sequence may go on in the next one.
    const std::size_t left = count - i;
    // A sequence has at most four bytes, so an unfinished one leaves at most three; with four or
    // more left the bytes are simply wrong.
    if (left < 4 && ValidPrefix(data + i, left)) {
      std::memcpy(pending_, data + i, left);
      pendingCount_ = left;
      return;
    }
    valid_ = false;
    return;
  }
}

int CharCells(char32_t c) {
  if (c < 0x1100) return 1;
  // Finds the first range that starts after `c`; the one before it is the only range that can hold
  // `c`. This needs kWide sorted and without overlaps.
  const auto it = std::upper_bound(std::begin(kWide), std::end(kWide), c,
                                   [](char32_t v, const TRange& r) { return v < r.First; });
  if (it == std::begin(kWide)) return 1;
  // Both ends of a range belong to it: 0x232A takes two cells, 0x232B falls in the gap after it
  // and takes one.
  return c <= (it - 1)->Last ? 2 : 1;
}

std::int32_t Utf8PrevCharStart(const Byte* text, std::int32_t count, std::int32_t offset) {
  if (offset <= 0) return 0;
  // The bytes after `offset` count too: an offset inside a character steps to its start, not
  // to one of its continuation bytes.
  return Utf8CharStart(text, count, std::min(offset, count) - 1);
}

std::int32_t Utf8CharStart(const Byte* text, std::int32_t count, std::int32_t offset) {
  // A negative offset becomes 0; one at or past the end, or on a byte that is no continuation, is
  // returned unchanged.
  if (offset <= 0 || offset >= count || !IsUtf8Continuation(text[offset])) return std::max(offset, 0);
  std::int32_t k = offset - 1;
  // A start lies at most three bytes back, which bounds the search even in a long run of stray
  // continuation bytes.
  const std::int32_t stop = std::max(offset - 3, 0);
  while (k > stop && IsUtf8Continuation(text[k])) --k;
  const int n = Utf8SequenceLength(text + k, static_cast<std::size_t>(count - k));
  // The sequence found must reach over `offset`; otherwise the byte is a stray and stands as its
  // own character. In E2 82 AC offset 2 gives 0, but in 41 82 offset 1 stays 1.
  return n > 0 && k + n > offset ? k : offset;
}

std::int32_t Utf8NextCharEnd(const Byte* text, std::int32_t count, std::int32_t offset) {
  if (offset >= count) return count;
  const std::int32_t start = Utf8CharStart(text, count, offset);
  const int n = Utf8SequenceLength(text + start, static_cast<std::size_t>(count - start));
  // An invalid byte counts as one character, so a caller stepping forward always advances.
  return start + std::max(n, 1);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(p + i, text.size() - i);
    const char32_t cp = c.Valid ? c.CodePoint : kReplacementChar;
    if (cp >= 0x10000) {
      // Above 0xFFFF a surrogate pair is needed: U+1F600 leaves 0xF600 after the subtraction and
      // becomes D83D DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += static_cast<std::size_t>(c.Length);
  }
  return out;
}

std::string Utf8ToUtf16Bytes(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::string out;
  // Two bytes a unit, low byte first on every machine, plus the two zero bytes that end the text.
  out.reserve(units.size() * 2 + 2);
  for (char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  out.append(2, '\0');
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // An odd last byte is ignored, and the text ends at the first zero unit even if more bytes
  // follow.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The casts to Byte keep a char above 0x7F from being sign-extended into the other half of the
    // unit.
    const auto u = static_cast<char16_t>(static_cast<Byte>(bytes[i]) | static_cast<Byte>(bytes[i + 1]) << 8);
    if (u == 0) break;
    units += u;
  }
  return Utf16ToUtf8(units);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate followed by a low one is joined. An unpaired one goes on as it is, and
    // EncodeUtf8 turns it into the replacement character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<Byte>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(p + i, text.size() - i);
    // An invalid sequence and a character outside the code page both become a single question
    // mark, so this conversion can lose text.
    const int b = c.Valid ? UnicodeToCp1252(c.CodePoint) : -1;
    out += static_cast<char>(b < 0 ? '?' : b);
    i += static_cast<std::size_t>(c.Length);
  }
  return out;
}

}  // namespace kiv
