// A character reader over a string, with 1-based positions: tab-column and character-group
// notations and auto-replace lists are read through it.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/types.hpp"

namespace kiv {

class TStringScanner {
 public:
  explicit TStringScanner(const std::string& s = std::string()) { Init(s); }

  void Init(const std::string& s) {
    Text = s;
    TextLen = static_cast<std::int32_t>(s.size());
    Position = TextLen >= 1 ? 1 : 0;
  }
  void Setyypos(std::int32_t position) { Position = position; }
  bool yyeof() const { return TextLen == 0 || Position > TextLen; }
  bool yybof() const { return TextLen == 0 || Position == 1; }
  Byte yychar() const {
    return (Position >= 1 && Position <= TextLen) ? Ch(Text, static_cast<std::size_t>(Position - 1)) : 0;
  }
  void yyadvance() {
    if (Position <= TextLen) ++Position;
  }
  void yyretard() {
    if (Position > 0) --Position;
  }

  std::string Text;
  std::int32_t TextLen = 0;
  std::int32_t Position = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
