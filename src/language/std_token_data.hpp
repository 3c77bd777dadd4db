// The numbers of the built-in character handlers and token recognisers that scripts name, and the
// start characters of each token recogniser, from which the compiler derives a rule's start group.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>

#include "platform/byte_set.hpp"

namespace kiv {

// Character handlers serve as body and end elements.
constexpr std::int32_t kFirstCharHandler = 0;  // Char_PASCAL_CHAR
constexpr std::int32_t kLastCharHandler = 5;   // Char_INDENTED_LINES
// Character handlers from this one on read lines against the scanner's captured delimiter; they
// are called with it.
constexpr std::int32_t kFirstDelimiterHandler = 3;  // Char_DELIMITED_LINES
// Token recognisers serve as the start of a token rule and as a handler's body.
constexpr std::int32_t kFirstTokenRecogniser = 10;  // Token_STD_IDENTIFIER
constexpr std::int32_t kLastTokenRecogniser = 20;   // Token_STD_C_STRING_SQ
constexpr int kTokenRecogniserCount = kLastTokenRecogniser - kFirstTokenRecogniser + 1;

constexpr bool IsCharHandlerId(std::int32_t id) { return id >= kFirstCharHandler && id <= kLastCharHandler; }
// The character handlers an end element may name: the delimiter handlers read whole lines and
// serve as bodies only.
constexpr bool IsEndHandlerId(std::int32_t id) { return id >= kFirstCharHandler && id < kFirstDelimiterHandler; }
constexpr bool IsDelimiterHandlerId(std::int32_t id) {
  return id >= kFirstDelimiterHandler && id <= kLastCharHandler;
}
constexpr bool IsTokenRecogniserId(std::int32_t id) {
  return id >= kFirstTokenRecogniser && id <= kLastTokenRecogniser;
}

struct TStdTokenData {
  std::int32_t Id;
  const char* Name;
  TByteSet StartChars;
};

namespace std_token_detail {
constexpr TByteSet Chars(const char* s) {
  TByteSet r;
  for (; *s != 0; ++s) r.Include(static_cast<Byte>(*s));
  return r;
}
constexpr TByteSet kDigits = TByteSet::Range('0', '9');
constexpr TByteSet kLetters = TByteSet::Range('A', 'Z') | TByteSet::Range('a', 'z');
}  // namespace std_token_detail

// Indexed by id - kFirstTokenRecogniser.
inline constexpr std::array<TStdTokenData, kTokenRecogniserCount> STD_TokenData = {{
    {10, "Token_STD_IDENTIFIER", std_token_detail::kLetters | std_token_detail::Chars("_")},
    {11, "Token_STD_NUMBER_OR_FP", std_token_detail::kDigits | std_token_detail::Chars(".")},
    {12, "Token_STD_PASCALSTRING", std_token_detail::Chars("'")},
    {13, "Token_STD_C_STRING", std_token_detail::Chars("\"")},
    {14, "Token_STD_C_CHAR", std_token_detail::Chars("'")},
    {15, "Token_STDC_NUM_FP_SIGNED", std_token_detail::kDigits | std_token_detail::Chars("+-.")},
    {16, "Token_STD_NUMBER", std_token_detail::kDigits},
    {17, "Token_STD_MAIL_URL", std_token_detail::kDigits | std_token_detail::kLetters},
    {18, "Token_STD_HTML_STRING", std_token_detail::Chars("\"")},
    {19, "Token_STD_JS_LINE_COMMENT", std_token_detail::Chars("/")},
    {20, "Token_STD_C_STRING_SQ", std_token_detail::Chars("'")},
}};

// The start characters of token recogniser `id` (which must be a token recogniser id).
constexpr const TByteSet& TokenRecogniserStart(std::int32_t id) {
  return STD_TokenData[static_cast<std::size_t>(id - kFirstTokenRecogniser)].StartChars;
}

}  // namespace kiv

#pragma GCC visibility pop
