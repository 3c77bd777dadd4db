// A file in the temporary directory for command tests, removed again when the test is done. Each
// gets a name of its own (process id and a counter) with the ending the command needs to see.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace kivtest {

class TempFile {
 public:
  // Names a file without making it.
  explicit TempFile(const std::string& ending) {
    static int counter = 0;
    path_ = std::string(P_tmpdir) + "/kiv_test_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter++) + ending;
  }
  // Makes the file with the given bytes, unless `create` is false (a file the command is to make).
  TempFile(const std::string& ending, const std::string& bytes, bool create = true) : TempFile(ending) {
    if (create) Write(bytes);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists() const { return std::ifstream(path_).good(); }
  const std::string& Path() const { return path_; }
  // The path quoted for the shell.
  std::string Arg() const { return "'" + path_ + "'"; }

 private:
  std::string path_;
};

}  // namespace kivtest
