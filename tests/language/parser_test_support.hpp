// Helpers shared by the script compiler's tests: compiling a script held in a string or in a
// file of tests/language/scripts, and catching the error a script raises.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::testing {

inline void CompileText(TKivParser& parser, const std::string& script) {
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  parser.CompileFromStream(s);
}

// The message of whatever the script raises, "no error" when it compiles. A script error's
// line and column must agree with its text and with ErrorLine/ErrorColumn.
inline std::string CompileError(TKivParser& parser, const std::string& script) {
  try {
    CompileText(parser, script);
    return "no error";
  } catch (const EKIV_COMP_ERROR& e) {
    const std::string prefix =
        "** ERROR near line " + std::to_string(e.Line()) + ", Column " + std::to_string(e.Column()) + ": ";
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    EXPECT_EQ(parser.ErrorLine, e.Line() - 1);
    EXPECT_EQ(parser.ErrorColumn, e.Column() - 1);
    return e.Message();
  } catch (const Exception& e) {
    return "plain: " + e.Message();
  }
}

inline std::string CompileError(const std::string& script) {
  TKivParser parser;
  return CompileError(parser, script);
}

inline std::string At(int line, int column, const std::string& msg) {
  return "** ERROR near line " + std::to_string(line) + ", Column " + std::to_string(column) + ": " + msg;
}

inline std::string ScriptPath(const std::string& name) {
  return std::string(KIV_TEST_DATA_DIR) + "/language/scripts/" + name;
}

// The token value's state record; fails the test when there is none.
inline const TTokenStateRec& StateRec(const TKivParser& parser, int value) {
  static const TTokenStateRec none;
  const auto& rec = parser.TokenStates[static_cast<std::size_t>(value)];
  EXPECT_TRUE(rec) << "no state record for token value " << value;
  return rec ? *rec : none;
}

}  // namespace kiv::testing
