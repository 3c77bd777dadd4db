// The built-in character handlers and token recognisers. All work on TEdStream directly: a step
// is an inline advance, so a recogniser costs no call per character.
#include "language/std_recognisers.hpp"

namespace kiv {

namespace {

// One character forward, counted; nothing at the end of the text.
inline void Step(TEdStream& s, std::int32_t& length) {
  if (!s.yyeof()) {
    s.yyadvance();
    ++length;
  }
}

// One character back, uncounted.
inline void Back(TEdStream& s, std::int32_t& length) {
  s.yyretard();
  --length;
}

inline bool IsDigit(Byte c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsIdentStart(Byte c) { return IsLetter(c) || c == '_'; }

// The characters of an identifier after its first, as a table: the identifier loop then costs one
// load per character.
constexpr std::array<bool, 256> kIdentChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  return t;
}();
inline bool IsIdentChar(Byte c) { return kIdentChars[c]; }
// The same for UTF-8 text, where every byte from 0x80 on belongs to a letter.
constexpr std::array<bool, 256> kUtf8IdentChars = [] {
  std::array<bool, 256> t = kIdentChars;
  for (int c = 0x80; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
  return t;
}();
inline bool IsUtf8IdentStart(Byte c) { return IsIdentStart(c) || c >= 0x80; }
inline bool IsUtf8IdentChar(Byte c) { return kUtf8IdentChars[c]; }

// The current character, or none (false) at the end of the text.
inline bool Peek(TEdStream& s, Byte& c) {
  if (s.yyeof()) return false;
  c = s.GetYYchar();
  return true;
}

void Digits(TEdStream& s, std::int32_t& length) { length += s.SkipWhile(IsDigit); }

// Digits, an optional fraction and an optional exponent; the stream is on a digit.
void NumberBody(TEdStream& s, std::int32_t& length) {
  Digits(s, length);
  Byte c;
  if (Peek(s, c) && c == '.') {
    Step(s, length);
    if (!Peek(s, c) || !IsDigit(c)) {
      Back(s, length);  // a full stop, not a fraction: it ends the number
      return;
    }
    Digits(s, length);
  }
  if (Peek(s, c) && (c == 'e' || c == 'E')) {
    std::int32_t taken = 0;
    Step(s, taken);
    if (Peek(s, c) && (c == '+' || c == '-')) Step(s, taken);
    if (Peek(s, c) && IsDigit(c)) {
      length += taken;
      Digits(s, length);
    } else {
      while (taken-- > 0) s.yyretard();  // no exponent digits: the letter is the next token's
    }
  }
}

bool QuotedString(TEdStream& s, std::int32_t& length, Byte quote) {
  Step(s, length);  // the opening character
  Byte c;
  for (;;) {
    length += s.SkipWhile([quote](Byte b) { return b != kCR && b != '\\' && b != quote; });
    if (!Peek(s, c) || c == kCR) break;
    Step(s, length);
    if (c == quote) break;
    Step(s, length);  // after a backslash: whatever follows is part of the string, a line end too
  }
  return true;
}

bool IsWebChar(Byte c) {
  switch (c) {
    case '#':
    case '&':
    case '-':
    case '.':
    case '/':
    case ':':
    case '=':
    case '?':
    case '@':
    case '\\':
    case '_':
    case '|':
    case '~': return true;
    default: return IsDigit(c) || IsLetter(c);
  }
}

bool IsMailChar(Byte c) { return IsDigit(c) || IsLetter(c) || c == '~' || c == '.' || c == '@' || c == '-'; }

}  // namespace

bool Char_PASCAL_CHAR(TEdStream& s, std::int32_t& length) {
  Byte c;
  if (!Peek(s, c) || c == kCR) return false;
  Step(s, length);
  if (c != '\'') return true;
  if (Peek(s, c) && c == '\'') {
    Step(s, length);  // '' is a quote inside the string
    return true;
  }
  Back(s, length);  // a single quote ends the string: it is not ours
  return false;
}

bool Char_WEB_CHAR(TEdStream& s, std::int32_t& length) {
  std::int32_t taken = 0;
  Byte c = 0;
  Byte last = 0;
  while (Peek(s, c) && IsWebChar(c)) {
    Step(s, taken);
    last = c;
  }
  if (taken == 0) return false;
  if (last == '.') Back(s, taken);  // a full stop after a link belongs to the sentence
  length += taken;
  return taken > 0;
}

bool Char_ORIGINAL_CHAR(TEdStream& s, std::int32_t& length) {
  // The token began `length` characters back; it starts a line when it starts the text or the
  // character before it is a line end.
  bool startsLine = s.Position - length <= 0;
  if (!startsLine && s.Line != nullptr) {
    const TLine* line = s.Line;
    std::int32_t offset = s.LineOffset - length - 1;
    while (offset < 0 && line->Prev != nullptr) {
      line = line->Prev;
      offset += line->Length;
    }
    startsLine = offset < 0 || line->Text()[offset] == kCR;
  }
  if (!startsLine) return false;
  length += s.SkipWhile([](Byte b) { return b != kCR; });
  return true;
}

namespace {

template <bool (*Start)(Byte), bool (*Char)(Byte)>
bool Identifier(TEdStream& s, std::int32_t& length) {
  // Read from the line's bytes while the identifier stays off the line's last character; only
  // one that reaches it steps on through the stream.
  if (const std::int32_t run = s.RunInLine(); run > 0) {
    const Byte* p = s.RunStart();
    if (!Start(p[0])) return false;
    std::int32_t n = 1;
    while (n < run && Char(p[n])) ++n;
    s.SkipInLine(n);
    length += n;
    if (n == run) length += s.SkipWhile(Char);
    return true;
  }
  Byte c;
  if (!Peek(s, c) || !Start(c)) return false;
  Step(s, length);
  length += s.SkipWhile(Char);
  return true;
}

}  // namespace

bool Token_STD_IDENTIFIER(TEdStream& s, std::int32_t& length) {
  return s.Utf8 ? Identifier<IsUtf8IdentStart, IsUtf8IdentChar>(s, length)
                : Identifier<IsIdentStart, IsIdentChar>(s, length);
}

bool Token_STD_NUMBER_OR_FP(TEdStream& s, std::int32_t& length) {
  Byte c;
  if (!Peek(s, c) || !IsDigit(c)) return false;
  NumberBody(s, length);
  return true;
}

bool Token_STD_PASCALSTRING(TEdStream& s, std::int32_t& length) {
  Step(s, length);  // the opening character
  Byte c;
  for (;;) {
    length += s.SkipWhile([](Byte b) { return b != kCR && b != '\''; });
    if (!Peek(s, c) || c == kCR) break;
    Step(s, length);  // a quote
    if (Peek(s, c) && c == '\'')
      Step(s, length);  // '' is a quote inside the string
    else
      break;
  }
  return true;
}

bool Token_STD_C_STRING(TEdStream& s, std::int32_t& length) { return QuotedString(s, length, '"'); }

bool Token_STD_C_CHAR(TEdStream& s, std::int32_t& length) { return QuotedString(s, length, '\''); }

bool Token_STDC_NUM_FP_SIGNED(TEdStream& s, std::int32_t& length) {
  Byte c;
  if (!Peek(s, c)) return false;
  std::int32_t sign = 0;
  if (c == '+' || c == '-') {
    Step(s, sign);
    if (!Peek(s, c) || !IsDigit(c)) {
      Back(s, sign);
      return false;
    }
  }
  if (!IsDigit(c)) return false;
  length += sign;
  NumberBody(s, length);
  return true;
}

bool Token_STD_NUMBER(TEdStream& s, std::int32_t& length) {
  Byte c;
  if (!Peek(s, c) || !IsDigit(c)) return false;
  Digits(s, length);
  return true;
}

bool Token_STD_MAIL_URL(TEdStream& s, std::int32_t& length) {
  std::int32_t taken = 0;
  bool at = false;
  Byte c = 0;
  Byte last = 0;
  while (Peek(s, c) && IsMailChar(c)) {
    at = at || c == '@';
    Step(s, taken);
    last = c;
  }
  if (!at) {
    while (taken-- > 0) s.yyretard();
    return false;
  }
  if (last == '.') Back(s, taken);
  length += taken;
  return true;
}

bool Token_STD_HTML_STRING(TEdStream& s, std::int32_t& length) {
  Step(s, length);  // the opening character
  length += s.SkipWhile([](Byte b) { return b != '"' && b != kCR; });
  Step(s, length);  // the closing quote or the line end (nothing at the end of the text)
  return true;
}

bool Token_STD_JS_LINE_COMMENT(TEdStream& s, std::int32_t& length) {
  Byte c;
  for (;;) {
    length += s.SkipWhile([](Byte b) { return b != kCR && b != '-'; });
    if (!Peek(s, c) || c == kCR) break;
    int dashes = 0;
    while (Peek(s, c) && c == '-') {
      Step(s, length);
      ++dashes;
    }
    if (dashes >= 2 && Peek(s, c) && c == '>') {
      Back(s, length);  // leave "-->" to the next token
      Back(s, length);
      break;
    }
  }
  return true;
}

bool Token_STD_C_STRING_SQ(TEdStream& s, std::int32_t& length) { return QuotedString(s, length, '\''); }

namespace {

struct TPlace {
  TLine* Line;
  std::int32_t Offset;
  CharIndex Position;
};
inline TPlace PlaceOf(const TEdStream& s) { return {s.Line, s.LineOffset, s.Position}; }
inline void GoTo(TEdStream& s, const TPlace& p) {
  s.Line = p.Line;
  s.LineOffset = p.Offset;
  s.Position = p.Position;
}
inline bool IsBlank(Byte c) { return c == ' ' || c == '\t'; }

// The rest of the line with its line end (or up to the end of the text).
void TakeLine(TEdStream& s, std::int32_t& length) {
  length += s.SkipWhile([](Byte b) { return b != kCR; });
  Step(s, length);
}

// True, with the delimiter taken, when the stream (at a line start) holds the delimiter: alone on
// its line, or (indented) after blanks and tabs and before a character that cannot go on a word.
bool DelimiterLineHere(TEdStream& s, std::int32_t& length, const std::string& delimiter, bool indented) {
  const TPlace start = PlaceOf(s);
  std::int32_t taken = 0;
  if (indented) taken += s.SkipWhile(IsBlank);
  Byte c;
  for (const char d : delimiter) {
    if (!Peek(s, c) || c != static_cast<Byte>(d)) {
      GoTo(s, start);
      return false;
    }
    Step(s, taken);
  }
  const bool ends = !Peek(s, c) || c == kCR || (indented && !IsIdentChar(c));
  if (!ends) {
    GoTo(s, start);
    return false;
  }
  length += taken;
  return true;
}

bool DelimitedLines(TEdStream& s, std::int32_t& length, const std::string& delimiter, bool indented) {
  while (!s.yyeof()) {
    if (DelimiterLineHere(s, length, delimiter, indented)) return true;
    TakeLine(s, length);
  }
  return true;
}

}  // namespace

bool Char_DELIMITED_LINES(TEdStream& s, std::int32_t& length, const std::string& delimiter) {
  return DelimitedLines(s, length, delimiter, false);
}

bool Char_DELIMITED_LINES_INDENTED(TEdStream& s, std::int32_t& length, const std::string& delimiter) {
  return DelimitedLines(s, length, delimiter, true);
}

bool Char_INDENTED_LINES(TEdStream& s, std::int32_t& length, const std::string& delimiter) {
  const auto deeper = static_cast<std::int32_t>(delimiter.size());
  while (!s.yyeof()) {
    const TPlace start = PlaceOf(s);
    std::int32_t taken = s.SkipWhile(IsBlank);
    Byte c;
    const bool blank = !Peek(s, c) || c == kCR;
    if (!blank && taken <= deeper) {
      GoTo(s, start);
      break;
    }
    TakeLine(s, taken);
    length += taken;
  }
  return true;
}

const std::array<TStdRecogniser, kLastTokenRecogniser + 1> StdRecognisers = {
    Char_PASCAL_CHAR,
    Char_WEB_CHAR,
    Char_ORIGINAL_CHAR,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    Token_STD_IDENTIFIER,
    Token_STD_NUMBER_OR_FP,
    Token_STD_PASCALSTRING,
    Token_STD_C_STRING,
    Token_STD_C_CHAR,
    Token_STDC_NUM_FP_SIGNED,
    Token_STD_NUMBER,
    Token_STD_MAIL_URL,
    Token_STD_HTML_STRING,
    Token_STD_JS_LINE_COMMENT,
    Token_STD_C_STRING_SQ,
};

}  // namespace kiv
