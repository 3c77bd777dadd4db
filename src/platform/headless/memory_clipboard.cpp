// The in-memory clipboard.
#include "platform/headless/memory_clipboard.hpp"

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {

// Holds one string per clipboard format and numbers named formats upward from this base. A name's
// place in names_ fixes its number, and names are not removed, so a number stays valid as long as
// the object. Opens are counted and may nest; Empty and SetData raise unless the count is above
// zero, while reading needs no open.
constexpr TClipFormat kFirstRegistered = 0xC000;

TClipFormat TMemoryClipboard::RegisterFormat(const std::string& name) {
  if (name.empty()) throw Exception("Cannot register a clipboard format without a name");
  // Names that differ only in case share the first one's number.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (SameText(names_[i], name)) return kFirstRegistered + static_cast<TClipFormat>(i);
  names_.push_back(name);
  return kFirstRegistered + static_cast<TClipFormat>(names_.size() - 1);
}

void TMemoryClipboard::Close() {
  if (openCount_ == 0) throw Exception("Clipboard closed while not open");
  --openCount_;
}

void TMemoryClipboard::RequireOpen(const char* what) const {
  if (openCount_ == 0) throw Exception(Format("Clipboard %s while not open", what));
}

void TMemoryClipboard::Empty() {
  RequireOpen("emptied");
  // Registered names stay, so format numbers survive emptying.
  data_.clear();
}

void TMemoryClipboard::SetData(TClipFormat format, const std::string& data) {
  RequireOpen("written");
  data_[format] = data;
}

std::optional<std::string> TMemoryClipboard::GetData(TClipFormat format) const {
  const auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

std::vector<TClipFormat> TMemoryClipboard::Formats() const {
  std::vector<TClipFormat> f;
  for (const auto& [format, _] : data_) f.push_back(format);
  return f;
}

std::string TMemoryClipboard::FormatName(TClipFormat format) const {
  // The lower bound is tested first so that the subtraction cannot go below zero. With two names,
  // 0xC002 has offset 2 and yields "".
  if (format < kFirstRegistered || format - kFirstRegistered >= names_.size()) return std::string();
  return names_[format - kFirstRegistered];
}

}  // namespace kiv
