// Code pages: what the editor's bytes stand for. The text is bytes in every code page. In
// Windows-1252 a byte is a character; in UTF-8 a character is a code point of one to four bytes,
// and a byte that begins no valid sequence is a character of its own (shown as a stand-in, kept
// as it is). Decoding, encoding, validation, the Windows-1252 table and the cells a character
// takes in fixed-pitch text live here, so that columns, painting, export and backends agree.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace kiv {

// The values are the code page numbers of the desktop, as applications and files name them.
enum TCodePage : std::uint16_t { cpWindows1252 = 1252, cpUTF8 = 65001 };

// "Windows-1252", "UTF-8".
const char* CodePageName(TCodePage codePage);
// A code page from its name or number, compared without regard to case: "UTF-8", "utf8",
// "65001", "Windows-1252", "cp1252", "1252". False for anything else (`codePage` unchanged).
bool CodePageFromName(std::string_view name, TCodePage& codePage);

// What an invalid byte is shown as.
constexpr char32_t kReplacementChar = 0xFFFD;

// Bytes 0x80..0x9F of Windows-1252 (the holes are the C1 controls of the same number).
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of a Windows-1252 byte; the five bytes without one (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) give the C1 control of the same number, as the desktop maps them.
constexpr char32_t Cp1252ToUnicode(Byte b) {
  return b >= 0x80 && b < 0xA0 ? char32_t{kCp1252High[b - 0x80]} : char32_t{b};
}
// The byte of a character, or -1 when Windows-1252 has none for it.
int UnicodeToCp1252(char32_t c);

constexpr bool IsUtf8Continuation(Byte b) { return (b & 0xC0) == 0x80; }

// The length (1 to 4) of the valid UTF-8 sequence that starts at `text` and lies within `count`
// bytes; 0 when none starts there (a continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF, a sequence cut short).
inline int Utf8SequenceLength(const Byte* text, std::size_t count) {
  if (count == 0) return 0;
  const Byte b = text[0];
  if (b < 0x80) return 1;
  if (b < 0xC2) return 0;
  if (b < 0xE0) return count >= 2 && IsUtf8Continuation(text[1]) ? 2 : 0;
  if (b < 0xF0) {
    if (count < 3) return 0;
    const Byte c = text[1];
    const bool second = b == 0xE0 ? (c >= 0xA0 && c <= 0xBF) : b == 0xED ? (c >= 0x80 && c <= 0x9F)
                                                                            : IsUtf8Continuation(c);
    return second && IsUtf8Continuation(text[2]) ? 3 : 0;
  }
  if (b < 0xF5) {
    if (count < 4) return 0;
    const Byte c = text[1];
    const bool second = b == 0xF0 ? (c >= 0x90 && c <= 0xBF) : b == 0xF4 ? (c >= 0x80 && c <= 0x8F)
                                                                            : IsUtf8Continuation(c);
    return second && IsUtf8Continuation(text[2]) && IsUtf8Continuation(text[3]) ? 4 : 0;
  }
  return 0;
}

// One character of UTF-8 text: its code point and bytes; an invalid byte is a character of one
// byte whose code point is the byte's value and `Valid` false.
struct TUtf8Char {
  char32_t CodePoint = 0;
  std::int32_t Length = 1;
  bool Valid = true;
};

inline TUtf8Char DecodeUtf8(const Byte* text, std::size_t count) {
  const int n = Utf8SequenceLength(text, count);
  switch (n) {
    case 1: return {text[0], 1, true};
    case 2: return {static_cast<char32_t>((text[0] & 0x1F) << 6 | (text[1] & 0x3F)), 2, true};
    case 3:
      return {static_cast<char32_t>((text[0] & 0x0F) << 12 | (text[1] & 0x3F) << 6 | (text[2] & 0x3F)), 3, true};
    case 4:
      return {static_cast<char32_t>((text[0] & 0x07) << 18 | (text[1] & 0x3F) << 12 | (text[2] & 0x3F) << 6 |
                                    (text[3] & 0x3F)),
              4, true};
    default: return {count > 0 ? text[0] : char32_t{0}, 1, false};
  }
}

// Writes the UTF-8 form of `c` (a surrogate or a value past U+10FFFF as the replacement
// character) and returns its length, 1 to 4.
int EncodeUtf8(char32_t c, Byte* out);
void AppendUtf8(std::string& out, char32_t c);

// True when every byte is below 0x80; eight bytes at a time.
bool IsAscii(const Byte* text, std::size_t count);
// True when the bytes are UTF-8 throughout (ASCII is).
bool IsValidUtf8(const Byte* text, std::size_t count);

// Tells whether a text that arrives in pieces is UTF-8 throughout; a sequence may be split
// between two pieces.
class TUtf8Validator {
 public:
  void Feed(const Byte* data, std::size_t count);
  // After the last piece: every sequence was valid and complete.
  bool Valid() const { return valid_ && pendingCount_ == 0; }
  // Every byte so far was ASCII.
  bool Ascii() const { return ascii_; }

 private:
  bool valid_ = true;
  bool ascii_ = true;
  Byte pending_[3] = {};
  std::size_t pendingCount_ = 0;
};

// The cells a code point takes in fixed-pitch text: 2 for East Asian wide and fullwidth
// characters, else 1 (combining marks too: a character is a code point).
int CharCells(char32_t c);

// Character steps in UTF-8 text of `count` bytes. Every offset between 0 and count is allowed;
// an offset inside a sequence belongs to the character that holds it.
// The start of the character that holds `offset - 1` (0 for offset 0).
std::int32_t Utf8PrevCharStart(const Byte* text, std::int32_t count, std::int32_t offset);
// The end of the character that starts at or holds `offset` (offset < count).
std::int32_t Utf8NextCharEnd(const Byte* text, std::int32_t count, std::int32_t offset);
// The start of the character that holds `offset` (offset itself at a character's start).
std::int32_t Utf8CharStart(const Byte* text, std::int32_t count, std::int32_t offset);

// UTF-8 text as UTF-16 (an invalid byte as the replacement character), and back (an unpaired
// surrogate as the replacement character). The clipboard's Unicode text travels so.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same as bytes, low byte first (the clipboard's CF_UNICODETEXT): with a closing NUL unit,
// and back up to the first NUL unit.
std::string Utf8ToUtf16Bytes(std::string_view text);
std::string Utf16BytesToUtf8(std::string_view bytes);
// Windows-1252 bytes as UTF-8 and back (a character without a byte as '?').
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

}  // namespace kiv

#pragma GCC visibility pop
