// Auto-replace: its activation keys, their notation and the list's stream form.
#include "settings/auto_replace.hpp"

#include <algorithm>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/stream_io.hpp"
#include "settings/key_name_table.hpp"

namespace kiv {

namespace {

// Turns the activation key notation into shortcut codes, tests keystrokes against them and stores
// the notation along with the inherited templates. The text and its code list are kept side by
// side: ReadActivateKeys derives the codes, and the setters and the stream loader refresh them
// through it. Only the text is saved, so loading derives the codes again with the keyboard layout
// set at that moment.
constexpr bool IsLetterOrDigit(Byte c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The base constructor turns these four flags on, so they are turned off again here. charToKey_
// already has its default when the keys are read, because member initializers run before this
// body.
TAutoReplace::TAutoReplace() {
  ConsumeKey = false;
  IndentBody = false;
  CaretMarker = false;
  ShowPopup = false;
  SetActivateKeys(kDefaultActivateKeys);
}

void TAutoReplace::ReadActivateKeys(const std::string& keyText, std::vector<std::uint16_t>& codes) const {
  const auto add = [&codes](std::uint16_t code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  const std::size_t n = keyText.size();
  std::size_t i = 0;
  while (i < n) {
    const Byte c = Ch(keyText, i++);
    if (c != '\\') {
      // A character no key types gets code 0, which no key produces.
      const std::int16_t key = charToKey_(c);
      add(key < 0 ? 0 : static_cast<std::uint16_t>(key));
      continue;
    }
    if (i >= n) throw EKiv("Bad key specifier");
    const Byte escaped = Ch(keyText, i++);
    switch (escaped) {
      case 'n':
      case 'r': add(13); break;
      case 's': add(32); break;
      case 't': add(9); break;
      case '{': {
        std::string name;
        bool closed = false;
        while (i < n) {
          const Byte k = Ch(keyText, i++);
          if (k == '}') {
            closed = true;
            break;
          }
          // Other characters in the name are dropped rather than refused, so "\{Page Down}" looks
          // up "pagedown".
          if (IsLetterOrDigit(k)) name += ToChar(lower(k));
        }
        if (!closed) throw EKiv("Bad key specifier");
        add(TKiv_ShortCut(KeyNameToVirtualKey(name), 0));
        break;
      }
      default: {
        // Only the bare key: a character that needs modifiers gives 0.
        const std::int16_t key = charToKey_(escaped);
        // The high byte holds the modifiers: 0x0139 becomes 0, while 0x0039 is kept as 57.
        add(key < 0 || (key & 0xFF00) != 0 ? 0 : static_cast<std::uint16_t>(key & 0xFF));
        break;
      }
    }
  }
}

void TAutoReplace::SetActivateKeys(const std::string& keyText) {
  if (keyText.size() > kMaxActivateKeysLength)
    throw EKiv(Format("Activation keys too long (%zu characters, at most %zu)", keyText.size(),
                      kMaxActivateKeysLength));
  activateKeyCodes_.clear();
  ReadActivateKeys(keyText, activateKeyCodes_);
  activateKeys_ = keyText;
}

bool TAutoReplace::IsActivateKey(std::uint16_t key, TShiftState shift) const {
  if (activateKeys_.empty()) return false;
  const std::uint16_t code = TKiv_ShortCut(key, shift);
  return std::find(activateKeyCodes_.begin(), activateKeyCodes_.end(), code) != activateKeyCodes_.end();
}

void TAutoReplace::Clear() {
  Reset();
  SetActivateKeys(kDefaultActivateKeys);
}

void TAutoReplace::SetCharToKey(TCharToKey charToKey) {
  charToKey_ = charToKey != nullptr ? charToKey : CharToKey;
  // ReadActivateKeys appends, so a fresh list is needed; reusing the member would keep codes of
  // the previous layout.
  std::vector<std::uint16_t> codes;
  ReadActivateKeys(activateKeys_, codes);
  activateKeyCodes_ = std::move(codes);
}

void TAutoReplace::SaveToStream(TStream& stream) const {
  WriteTemplates(stream);
  SWriteShortString(stream, activateKeys_);
}

void TAutoReplace::LoadFromStream(TStream& stream) {
  // Whatever can raise on bad input, the parsing of the keys included, must come before
  // ApplyTemplates, which starts by emptying the list.
  const TStoredTemplates stored = ReadTemplates(stream);
  std::string keys = SReadShortString(stream);
  std::vector<std::uint16_t> codes;
  ReadActivateKeys(keys, codes);
  ApplyTemplates(stored);
  activateKeys_ = std::move(keys);
  activateKeyCodes_ = std::move(codes);
}

}  // namespace kiv
