// The string-to-integer conversion: the forms it reads and the error for everything else.
#include "platform/str_to_int.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kiv {
namespace {

// Tables of texts run through the throwing and the non-throwing conversion. Accepted texts are
// compared by value; a rejected one must raise EConvertError with the text quoted in its message
// and make TryStrToInt return false.
TEST(StrToInt, ReadsDecimalAndHexadecimalNumbers) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Hexadecimal digits may fill all 32 bits, so $FFFFFFFF reads as -1, while a positive decimal
  // ends at 2147483647. Leading zeros don't mean octal.
  const Case cases[] = {
      {"0", 0},          {"42", 42},           {"-42", -42},         {"+7", 7},
      {"  12", 12},      {"\t-3", -3},         {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},              {"$1F", 31},          {"$ff", 255},
      {"0x10", 16},      {"0XfF", 255},        {"$FFFFFFFF", -1},    {"-$10", -16},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, AnythingElseIsTheConversionError) {
  for (const char* text : {"", " ", "-", "+", "$", "0x", "1x", "12 ", "1.5", "2147483648", "-2147483649",
                           "$100000000", "99999999999999999999", "abc", "1,2", "--1"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted: '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
    // The 99 is a marker: a failed TryStrToInt must leave its output as it was.
    std::int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(text, v)) << text;
    EXPECT_EQ(v, 99) << text;
  }
}

TEST(StrToInt, TheConversionErrorIsOfThePlatformFamily) {
  EXPECT_THROW(StrToInt("x"), Exception);
}

}  // namespace
}  // namespace kiv
