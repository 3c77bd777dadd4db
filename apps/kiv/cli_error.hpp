// The two ways a command fails, as the dispatcher reports them: a failure about a file ("kiv:
// COMMAND: FILE: reason", exit status 1) and a command line that cannot be run ("kiv: COMMAND:
// problem", exit status 2). Reasons are the system's own texts ("No such file or directory").
#pragma once

#include <exception>
#include <string>

namespace kivcli {

// The names messages give the standard streams.
inline constexpr const char* kStandardInput = "standard input";
inline constexpr const char* kStandardOutput = "standard output";

class Failure : public std::exception {
 public:
  Failure(std::string file, std::string reason)
      : file_(std::move(file)),
        reason_(std::move(reason)),
        text_(file_.empty() ? reason_ : file_ + ": " + reason_) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
  std::string text_;
};

class UsageError : public std::exception {
 public:
  // The message points to the command's help unless the problem says where to look itself.
  explicit UsageError(std::string problem, bool pointToHelp = true)
      : problem_(std::move(problem)), pointToHelp_(pointToHelp) {}
  const char* what() const noexcept override { return problem_.c_str(); }
  bool PointsToHelp() const { return pointToHelp_; }

 private:
  std::string problem_;
  bool pointToHelp_;
};

// The system's text for an error code.
std::string SystemReason(int errorCode);

// Called inside a catch block: the exception being handled as a Failure about `file`. An error
// of the operating system on a named file names that file and gives the system's reason; any
// other error of the core keeps its message (without `file` again where the message starts with
// it). Failure and UsageError pass unchanged.
[[noreturn]] void RethrowAsFailure(const std::string& file);

}  // namespace kivcli
