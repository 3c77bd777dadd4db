// Reasons and the turning of the core's errors into failures about a file.
#include "cli_error.hpp"

#include <cstring>
#include <new>

#include "platform/exceptions.hpp"

namespace kivcli {
namespace {

// A stored highlighter's errors already start with its file ("x.kvp: Stream read error").
std::string WithoutFile(const std::string& message, const std::string& file) {
  if (!file.empty() && message.size() > file.size() + 2 && message.compare(0, file.size(), file) == 0 &&
      message.compare(file.size(), 2, ": ") == 0)
    return message.substr(file.size() + 2);
  return message;
}

}  // namespace

std::string SystemReason(int errorCode) { return std::strerror(errorCode); }

void RethrowAsFailure(const std::string& file) {
  try {
    throw;
  } catch (const Failure&) {
    throw;
  } catch (const UsageError&) {
    throw;
  } catch (const kiv::EStreamError& e) {
    if (e.ErrorCode() != 0) throw Failure(e.File().empty() ? file : e.File(), SystemReason(e.ErrorCode()));
    throw Failure(file, WithoutFile(e.Message(), file));
  } catch (const kiv::Exception& e) {
    throw Failure(file, WithoutFile(e.Message(), file));
  } catch (const std::bad_alloc&) {
    throw Failure(file, "out of memory");
  }
}

}  // namespace kivcli
