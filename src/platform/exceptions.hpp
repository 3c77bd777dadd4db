// The exception family. `Exception` is the platform's general exception; everything the editor
// family raises on its own account derives from `EKiv`. Messages are the system's own texts.
#pragma once
#pragma GCC visibility push(default)

#include <exception>
#include <string>

namespace kiv {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// Stream failures of the platform layer. A failure the operating system reported on a named file
// also keeps the file and the system's error code, for callers that word their own message (the
// command line prints "FILE: reason"); both are empty / 0 otherwise.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
  EStreamError(std::string message, std::string file, int errorCode)
      : Exception(std::move(message)), file_(std::move(file)), errorCode_(errorCode) {}
  const std::string& File() const noexcept { return file_; }
  int ErrorCode() const noexcept { return errorCode_; }

 private:
  std::string file_;
  int errorCode_ = 0;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};
class EOutOfMemory : public Exception {
  using Exception::Exception;
};

// The editor family.
class EKiv : public Exception {
  using Exception::Exception;
};
class EKeywords : public EKiv {
  using EKiv::EKiv;
};
class EKeyControllerException : public EKiv {
  using EKiv::EKiv;
};
class EAmbigiousKeyPair : public EKeyControllerException {
  using EKeyControllerException::EKeyControllerException;
};
class EFileSaveError : public EKiv {
  using EKiv::EKiv;
};

// Script errors. The message always has the form "** ERROR near line %d, Column %d: %s";
// line and column (1-based) are kept as well so that tools can place a caret.
class EKIV_COMP_ERROR : public EKiv {
 public:
  EKIV_COMP_ERROR(std::string message, int line, int column)
      : EKiv(std::move(message)), line_(line), column_(column) {}
  int Line() const noexcept { return line_; }
  int Column() const noexcept { return column_; }

 private:
  int line_;
  int column_;
};

// The block compressor's own classes, with fixed English texts.
class ECompressorException : public Exception {
  using Exception::Exception;
};
class ElzhException : public Exception {
  using Exception::Exception;
};
class ECompressorKHCompressor : public Exception {
  using Exception::Exception;
};

}  // namespace kiv

#pragma GCC visibility pop
