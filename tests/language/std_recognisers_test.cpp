// The built-in character handlers and token recognisers, each run directly on a stream.
#include "language/std_recognisers.hpp"

#include <gtest/gtest.h>

#include "platform/memory_stream.hpp"
#include "scan_test_support.hpp"

namespace kiv::testing {
namespace {

// The tests place a stream on a short text, run one recogniser by its number and check whether it
// accepted, how much it added to the length and where it left the stream. A refusal has to leave
// length and position as they were. The table of cases feeds one parameterised test; further tests
// put every digit through the number recognisers, directly and through a compiled highlighter,
// start a handler in the middle of a text, and compare the lookup table with the id predicates.
// Lines in the texts end in a lone CR.
struct Case {
  const char* Name;
  std::int32_t Id;
  std::string Text;
  bool Accepts;
  int Length;    // characters added to length
  int Position;  // stream position afterwards
};

// Empty because each run builds its own stream; TEST_P needs only a suite type that carries a
// Case.
class StdRecogniserCase : public ::testing::TestWithParam<Case> {};

TEST_P(StdRecogniserCase, AcceptsAndMoves) {
  const Case& c = GetParam();
  TTextFixture t(c.Text);
  // Recognisers add to the length and do not set it, so starting from 0 makes the result the
  // number of characters read.
  std::int32_t length = 0;
  EXPECT_EQ(CallStdRecogniser(c.Id, t.stream, length), c.Accepts);
  EXPECT_EQ(length, c.Length);
  EXPECT_EQ(t.stream.GetYYpos(), c.Position);
}

const Case kCases[] = {
    {"PascalCharPlain", 0, "ab", true, 1, 1},
    {"PascalCharQuotePair", 0, "''x", true, 2, 2},
    {"PascalCharSingleQuoteGivenBack", 0, "'x", false, 0, 0},
    {"PascalCharCR", 0, "\rx", false, 0, 0},
    {"WebCharRun", 1, "a.b/c?d=1 x", true, 9, 9},
    {"WebCharFinalStopGivenBack", 1, "www.x.org.", true, 9, 9},
    {"WebCharEmpty", 1, " x", false, 0, 0},
    {"WebCharToTheEnd", 1, "abc", true, 3, 3},
    {"OriginalCharAtTextStart", 2, "abc\rdef", true, 3, 3},
    {"IdentifierRun", 10, "ab_1 x", true, 4, 4},
    {"IdentifierNeedsLetter", 10, "1ab", false, 0, 0},
    {"NumberFullStopGivenBack", 11, "12.e", true, 2, 2},
    {"NumberExponentWithSign", 11, "1.5e+3x", true, 6, 6},
    {"NumberExponentWithoutDigits", 11, "7ex", true, 1, 1},
    {"NumberLeadingStopRefused", 11, ".5", false, 0, 0},
    {"PascalStringWithPair", 12, "'it''s' x", true, 7, 7},
    {"PascalStringUnterminated", 12, "'abc\rx", true, 4, 4},
    {"CStringEscapedQuote", 13, "\"a\\\"b\" x", true, 6, 6},
    {"CStringBackslashCRContinues", 13, "\"a\\\rb\"", true, 6, 6},
    {"CStringStopsBeforeCR", 13, "\"ab\rc", true, 3, 3},
    {"CStringAtEnd", 13, "\"ab", true, 3, 3},
    {"CChar", 14, "'x' y", true, 3, 3},
    {"SignedMinusWithStop", 15, "-7. ", true, 2, 2},
    {"SignedPlusWithoutDigit", 15, "+x", false, 0, 0},
    {"SignedPlain", 15, "42;", true, 2, 2},
    {"NumberDigits", 16, "123.4", true, 3, 3},
    {"NumberNeedsDigit", 16, "x1", false, 0, 0},
    {"MailWithoutFinalStop", 17, "joe@mail.example.com.", true, 20, 20},
    {"MailWithoutAtRefused", 17, "justletters rest", false, 0, 0},
    {"HtmlStringClosed", 18, "\"ab\" x", true, 4, 4},
    {"HtmlStringTakesCR", 18, "\"ab\rx", true, 4, 4},
    {"JsLineCommentToLineEnd", 19, "// abc\rx", true, 6, 6},
    {"JsLineCommentBeforeArrow", 19, "// text -->", true, 8, 8},
    {"JsLineCommentLongDashRun", 19, "//a---->", true, 5, 5},
    {"JsLineCommentSingleDash", 19, "//a->b", true, 6, 6},
    {"SingleQuotedCString", 20, "'a\\'b' x", true, 6, 6},
    {"UnknownIdRefused", 5, "abc", false, 0, 0},
};

// The Name of a case becomes part of the test's name, so names must be unique and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(All, StdRecogniserCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every digit, in every place a number recogniser reads one: first, inside, last, after a full
// stop, in an exponent, after a sign. (A recogniser that dropped one digit passed the samples.)
TEST(StdRecognisers, EveryDigitIsReadInEveryPlaceOfANumber) {
  struct Shape {
    std::string Before, After;  // around the digit
    int Length;                 // of the number read from the start
    bool Fraction;              // only the floating-point recognisers read it
    bool Signed;                // only the signed one reads it
  };
  // Each shape is completed by one digit: "7.5E-", the digit 3 and "x" make "7.5E-3x", of which 6
  // characters are the number. Text after the digit may belong to the number, as ".5" does, or end
  // it, as ";" does.
  const Shape shapes[] = {
      {"", " ", 1, false, false},      {"", "x", 1, false, false},   {"1", "2;", 3, false, false},
      {"42", "", 3, false, false},     {"1.", " ", 3, true, false},  {"", ".5 ", 3, true, false},
      {"1e", " ", 3, true, false},     {"7.5E-", "x", 6, true, false}, {"2e+", "0", 5, true, false},
      {"-", " ", 2, true, true},       {"+", "1", 3, true, true},
  };
  struct Recogniser {
    std::int32_t Id;
    bool Fraction, Signed;
  };
  // 11 reads fractions and exponents but no sign, 15 reads both, and 16 reads plain digits.
  const Recogniser recognisers[] = {{11, true, false}, {15, true, true}, {16, false, false}};
  for (const Recogniser& r : recognisers)
    for (char d = '0'; d <= '9'; ++d)
      for (const Shape& shape : shapes) {
        // These shapes are skipped, not expected to be refused: 16 would accept "1.5" but stop
        // after the 1, so the length in the table would not hold.
        if ((shape.Fraction && !r.Fraction) || (shape.Signed && !r.Signed)) continue;
        const std::string text = shape.Before + d + shape.After;
        TTextFixture t(text);
        std::int32_t length = 0;
        EXPECT_TRUE(CallStdRecogniser(r.Id, t.stream, length)) << r.Id << " \"" << text << "\"";
        EXPECT_EQ(length, shape.Length) << r.Id << " \"" << text << "\"";
      }
  // Through a compiled highlighter, whose rules start on the recognisers' start characters.
  for (const Recogniser& r : recognisers) {
    TKivParser p;
    // A one-line script that gives the token value 5 to the recogniser. A digit missing from the
    // rule's start characters would fail here even though the direct call above accepts it.
    const std::string text = "%%tokens 5 " + std::to_string(r.Id);
    TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    p.CompileFromStream(in);
    for (char d = '0'; d <= '9'; ++d) {
      EXPECT_EQ(FirstToken(p, std::string(1, d) + " "), (TToken{5, 1})) << r.Id << " " << d;
      // One digit followed by ten more makes 11 characters, and the space ends the number.
      EXPECT_EQ(FirstToken(p, std::string(1, d) + "0123456789 "), (TToken{5, 11})) << r.Id << " " << d;
    }
  }
}

TEST(StdRecognisers, OriginalCharOnlyForATokenThatStartsALine) {
  // The token so far is the one character before the stream position.
  TTextFixture t("x#ab\r#cd");
  // The token is the "#" at position 1, found by going back from the position by the length. An
  // "x" stands before it, so the handler must refuse.
  t.stream.SetYYpos(2);
  std::int32_t length = 1;
  EXPECT_FALSE(Char_ORIGINAL_CHAR(t.stream, length));
  EXPECT_EQ(t.stream.GetYYpos(), 2);
  // Now the token is the "#" at position 5, right after the CR. Reading "cd" raises the length
  // from 1 to 3 and moves the stream to 8, the end of the text.
  t.stream.SetYYpos(6);
  length = 1;
  EXPECT_TRUE(Char_ORIGINAL_CHAR(t.stream, length));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(t.stream.GetYYpos(), 8);
}

TEST(StdRecognisers, TableHoldsEveryBuiltIn) {
  // The check goes both ways: an id that should have a built-in must have an entry, and any other
  // must be null. Delimiter handler ids belong to the null ones although they count as character
  // handler ids.
  for (std::int32_t id = 0; id <= kLastTokenRecogniser; ++id)
    EXPECT_EQ(StdRecognisers[static_cast<std::size_t>(id)] != nullptr,
              (IsCharHandlerId(id) && !IsDelimiterHandlerId(id)) || IsTokenRecogniserId(id))
        << id;
}

}  // namespace
}  // namespace kiv::testing
