// Reading stored bytes as characters for outputs that must be valid UTF-8 (an HTML page, a
// terminal): well-formed UTF-8 passes as it is, and a byte that starts no character stands for
// the Windows-1252 character of that value, so that Latin-1 text reads right too. A character cut
// between two pieces of text waits for its rest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

// The character a byte from 0x80 on stands for when it is no part of a UTF-8 character
// (Windows-1252; its five unassigned values give U+FFFD).
char32_t SingleByteCharacter(Byte b);

// Writes the UTF-8 form of `c` (at most 4 bytes) at `out` and returns its length.
int EncodeUtf8(char32_t c, char* out);

// The well-formed UTF-8 character at text[0..count) (text[0] >= 0x80): its length 2..4 with the
// code point in `c`; 0 when text[0] starts none; -1 when the bytes there begin one that `count`
// cuts off.
int DecodeUtf8(const Byte* text, std::size_t count, char32_t& c);

// Feeds bytes to a handler as characters:
//   void Ascii(const Byte* text, std::size_t count);       // bytes below 0x80
//   void Character(const Byte* text, int length, char32_t c);  // a well-formed UTF-8 character
//   void Single(Byte b);                                   // a byte from 0x80 on that starts none
// A character cut at the end of a Feed waits for the next one; Flush gives what waits as Single
// bytes (call it where a character cannot go on: a line end, a change of style, the end).
template <typename Handler>
class TUtf8Reader {
 public:
  explicit TUtf8Reader(Handler& handler) : handler_(handler) {}

  void Feed(const Byte* text, std::size_t count) {
    std::size_t i = 0;
    if (waiting_ > 0) i = Complete(text, count);
    while (i < count) {
      std::size_t j = i;
      while (j < count && text[j] < 0x80) ++j;
      if (j > i) handler_.Ascii(text + i, j - i);
      if (j == count) return;
      char32_t c = 0;
      const int n = DecodeUtf8(text + j, count - j, c);
      if (n > 0) {
        handler_.Character(text + j, n, c);
        i = j + static_cast<std::size_t>(n);
      } else if (n < 0) {
        waiting_ = static_cast<int>(count - j);
        for (int k = 0; k < waiting_; ++k) wait_[k] = text[j + static_cast<std::size_t>(k)];
        return;
      } else {
        handler_.Single(text[j]);
        i = j + 1;
      }
    }
  }

  void Flush() {
    for (int k = 0; k < waiting_; ++k) handler_.Single(wait_[k]);
    waiting_ = 0;
  }

  // For handlers with a fast path of their own: whether a cut character waits; Settle completes
  // it from `text` (returning the bytes it took); Wait keeps the start of a character that
  // DecodeUtf8 found cut off at the end of `text`.
  bool Waiting() const { return waiting_ > 0; }
  std::size_t Settle(const Byte* text, std::size_t count) { return Complete(text, count); }
  void Wait(const Byte* text, std::size_t count) {
    for (std::size_t k = 0; k < count && waiting_ < 4; ++k) wait_[waiting_++] = text[k];
  }

 private:
  // Settles the bytes that wait, taking more of `text` while they begin a character; returns how
  // many bytes of `text` it took.
  std::size_t Complete(const Byte* text, std::size_t count) {
    std::size_t used = 0;
    while (waiting_ > 0) {
      if (wait_[0] < 0x80) {
        handler_.Ascii(wait_, 1);
        Drop(1);
        continue;
      }
      char32_t c = 0;
      const int n = DecodeUtf8(wait_, static_cast<std::size_t>(waiting_), c);
      if (n > 0) {
        handler_.Character(wait_, n, c);
        Drop(n);
      } else if (n == 0) {
        handler_.Single(wait_[0]);
        Drop(1);
      } else if (used < count) {
        wait_[waiting_++] = text[used++];
      } else {
        break;
      }
    }
    return used;
  }

  void Drop(int n) {
    for (int k = n; k < waiting_; ++k) wait_[k - n] = wait_[k];
    waiting_ -= n;
  }

  Handler& handler_;
  Byte wait_[4] = {};
  int waiting_ = 0;
};

// ---- Definitions -----------------------------------------------------------------------------------

inline char32_t SingleByteCharacter(Byte b) {
  static constexpr char16_t k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0) return k1252[b - 0x80];
  return b;
}

inline int EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

inline int DecodeUtf8(const Byte* text, std::size_t count, char32_t& c) {
  const Byte b = text[0];
  int length = 0;
  Byte low = 0x80;
  Byte high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  c = static_cast<char32_t>(b & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    if (static_cast<std::size_t>(k) >= count) return -1;
    const Byte t = text[k];
    if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  return length;
}

}  // namespace kiv
