// The fourteen built-in recognisers scripts name by number: character handlers 0..2 (body and end
// elements) and token recognisers 10..20 (rule starts and handler bodies). Each reads from the
// stream's position, moves over what it accepts, adds that many characters to `length` and says
// whether it accepted. They take the final TEdStream so that every character step is inline.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "language/std_token_data.hpp"
#include "text/ed_stream.hpp"

namespace kiv {

using TStdRecogniser = bool (*)(TEdStream& stream, std::int32_t& length);

bool Char_PASCAL_CHAR(TEdStream& stream, std::int32_t& length);
bool Char_WEB_CHAR(TEdStream& stream, std::int32_t& length);
bool Char_ORIGINAL_CHAR(TEdStream& stream, std::int32_t& length);
bool Token_STD_IDENTIFIER(TEdStream& stream, std::int32_t& length);
bool Token_STD_NUMBER_OR_FP(TEdStream& stream, std::int32_t& length);
bool Token_STD_PASCALSTRING(TEdStream& stream, std::int32_t& length);
bool Token_STD_C_STRING(TEdStream& stream, std::int32_t& length);
bool Token_STD_C_CHAR(TEdStream& stream, std::int32_t& length);
bool Token_STDC_NUM_FP_SIGNED(TEdStream& stream, std::int32_t& length);
bool Token_STD_NUMBER(TEdStream& stream, std::int32_t& length);
bool Token_STD_MAIL_URL(TEdStream& stream, std::int32_t& length);
bool Token_STD_HTML_STRING(TEdStream& stream, std::int32_t& length);
bool Token_STD_JS_LINE_COMMENT(TEdStream& stream, std::int32_t& length);
bool Token_STD_C_STRING_SQ(TEdStream& stream, std::int32_t& length);

// The delimiter handlers (ids 3..5) read whole lines from the stream's position, which they take
// for a line start, against the scanner's captured delimiter; each accepts (true), also when it
// reads nothing.
// Lines up to and including the delimiter of the first line that holds it alone (not its line
// end), or to the end of the text.
bool Char_DELIMITED_LINES(TEdStream& stream, std::int32_t& length, const std::string& delimiter);
// The same, where the closing line may begin with blanks and tabs and go on after the delimiter
// with a character that cannot continue a word ("  EOT;").
bool Char_DELIMITED_LINES_INDENTED(TEdStream& stream, std::int32_t& length, const std::string& delimiter);
// Lines that are blank or begin with more blanks and tabs than the delimiter holds, with their
// line ends; stops at the start of the first other line.
bool Char_INDENTED_LINES(TEdStream& stream, std::int32_t& length, const std::string& delimiter);

// Indexed by id 0..20; the delimiter handlers and the ids between the two ranges hold null.
extern const std::array<TStdRecogniser, kLastTokenRecogniser + 1> StdRecognisers;

// Runs built-in `id`; an id that names no recogniser accepts nothing (false, nothing moves). A
// delimiter handler reads against an empty delimiter here.
inline bool CallStdRecogniser(std::int32_t id, TEdStream& stream, std::int32_t& length) {
  if (id < 0 || id > kLastTokenRecogniser) return false;
  const TStdRecogniser r = StdRecognisers[static_cast<std::size_t>(id)];
  return r != nullptr && r(stream, length);
}

// Runs built-in `id`, giving a delimiter handler the scanner's delimiter.
inline bool CallCharHandler(std::int32_t id, TEdStream& stream, std::int32_t& length, const std::string& delimiter) {
  switch (id) {
    case kFirstDelimiterHandler: return Char_DELIMITED_LINES(stream, length, delimiter);
    case kFirstDelimiterHandler + 1: return Char_DELIMITED_LINES_INDENTED(stream, length, delimiter);
    case kFirstDelimiterHandler + 2: return Char_INDENTED_LINES(stream, length, delimiter);
    default: return CallStdRecogniser(id, stream, length);
  }
}

}  // namespace kiv
