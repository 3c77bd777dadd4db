// Helpers shared by the script reader's tests: lexing a whole script into readable token
// strings, catching the script error a script raises, and a scratch directory for #include.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "language/kiv_compiler.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::testing {

// A token as text: keywords by their spelling, numbers as "#n", strings as "'<decoded>'".
inline std::string Describe(TKIV_Compiler& reader, std::int32_t token) {
  if (token == kivtkNUMBER) return "#" + std::to_string(reader.NumberValue);
  if (token == kivtkSTRING) return "'" + reader.GetStrLiteral() + "'";
  return TokenName(token);
}

// Every token up to the end; the end token itself is not listed.
inline std::vector<std::string> Lex(const std::string& script, const std::string& baseDir = "") {
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  TKIV_Compiler reader(s, baseDir);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::int32_t t = reader.yylex();
    if (t == kivtkEND) return out;
    out.push_back(Describe(reader, t));
  }
  ADD_FAILURE() << "no end token";
  return out;
}

// The message of the script error the script raises (while reading or lexing), checking that
// the exception's line and column agree with its text; "no error" when it lexes cleanly.
inline std::string ErrorOf(const std::string& script, const std::string& baseDir = "") {
  try {
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    TKIV_Compiler reader(s, baseDir);
    for (int guard = 0; guard < 100000; ++guard)
      if (reader.yylex() == kivtkEND) return "no error";
    return "no end token";
  } catch (const EKIV_COMP_ERROR& e) {
    const std::string prefix =
        "** ERROR near line " + std::to_string(e.Line()) + ", Column " + std::to_string(e.Column()) + ": ";
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix) << "Line()/Column() disagree with the text";
    return e.Message();
  }
}

inline std::string At(int line, int column, const std::string& msg) {
  return "** ERROR near line " + std::to_string(line) + ", Column " + std::to_string(column) + ": " + msg;
}

// A fresh directory under the system's temporary directory, removed again afterwards. Its path
// is lower case so that messages naming it read the same after the reader lower-cases them.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string("kiv_reader_") + info->test_suite_name() + "_" + info->name();
    for (char& c : leaf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    path_ = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path() const { return path_.string(); }
  std::string Write(const std::string& name, const std::string& content) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// Switches the current directory for one test.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

}  // namespace kiv::testing
