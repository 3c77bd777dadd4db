// A small scope guard: runs a clean-up when the scope ends, also when an exception passes, so that
// brackets (undo transactions, update locks) are always closed.
#pragma once

#include <exception>
#include <utility>

namespace kiv {

template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : f_(std::move(f)) {}
  ~TScopeExit() noexcept(false) {
    // A clean-up that fails while an exception is already passing must not end the program.
    try {
      f_();
    } catch (...) {
      if (std::uncaught_exceptions() == 0) throw;
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F f_;
};

}  // namespace kiv
