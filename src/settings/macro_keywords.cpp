// The shared entry list and reversed-name trie of code templates and auto-replace.
#include "settings/macro_keywords.hpp"

#include <algorithm>
#include <vector>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/shortcut.hpp"
#include "text/line_breaks.hpp"

namespace kiv {

namespace {

// Records hold zero-terminated texts: whatever follows a NUL is not part of them.
std::string ZeroTerminated(const std::string& s) {
  // Only the part before the first NUL is kept, so "ab\0cd" becomes "ab"; a text without one comes
  // back whole.
  const std::size_t nul = s.find('\0');
  return nul == std::string::npos ? s : s.substr(0, nul);
}

// The store's normalisation of inserted text, so that a body inserts exactly as it reads.
std::string NormaliseBody(const std::string& body) {
  if (body.empty()) return body;
  // The scratch buffer is one byte larger than the body, and the count returned by the call, not
  // the buffer's size, sets the length of the result.
  std::vector<Byte> out(body.size() + 1);
  const std::int32_t n = RTAdjustLineBreaks_FixedLen(out.data(), reinterpret_cast<const Byte*>(body.data()),
                                                     static_cast<std::int32_t>(body.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

}  // namespace

TMacroKeywords::TMacroKeywords() { ActiveStates = TByteSet{0}; }

TMacroKeywords::~TMacroKeywords() = default;

const TMacroKeywords::TMacroItem& TMacroKeywords::Item(int index) const {
  if (index < 0 || index >= Count()) throw EKiv(Format("List index out of bounds (%d)", index));
  EnsureSorted();
  return *items_[static_cast<std::size_t>(index)];
}

void TMacroKeywords::EnsureSorted() const {
  if (sortedCount_ == items_.size()) return;
  const auto byName = [](const std::unique_ptr<TMacroItem>& a, const std::unique_ptr<TMacroItem>& b) {
    return CompareText(a->Name, b->Name) < 0;
  };
  const auto middle = items_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
  std::sort(middle, items_.end(), byName);
  std::inplace_merge(items_.begin(), middle, items_.end(), byName);
  sortedCount_ = items_.size();
}

int TMacroKeywords::Find(const std::string& name) const {
  const auto it = byName_.find(LowerCase(name));
  if (it == byName_.end()) return -1;
  EnsureSorted();
  const auto pos = std::lower_bound(items_.begin(), items_.end(), it->second->Name,
                                    [](const std::unique_ptr<TMacroItem>& item, const std::string& n) {
                                      return CompareText(item->Name, n) < 0;
                                    });
  return static_cast<int>(pos - items_.begin());
}

int TMacroKeywords::IndexOf(const std::string& name) const { return Find(name); }

const TMacroEntry* TMacroKeywords::EntryOfValue(std::int32_t value) const {
  // Tested for a negative value before the cast, which would otherwise turn -1 into a huge index.
  if (value < 0 || static_cast<std::size_t>(value) >= slots_.size()) return nullptr;
  return slots_[static_cast<std::size_t>(value)];
}

void TMacroKeywords::CheckMacro(const std::string& name, const std::string& description) {
  if (name.size() > kMaxNameLength)
    throw EKiv(Format("Name too long - '%s...' (%zu characters, at most %zu)", name.substr(0, 32).c_str(),
                      name.size(), kMaxNameLength));
  // The description is measured as it will be stored, up to its first NUL, whereas the name is
  // measured in full.
  if (ZeroTerminated(description).size() > kMaxDescriptionLength)
    throw EKiv(Format("Description of '%s' too long (%zu characters, at most %zu)", name.c_str(),
                      ZeroTerminated(description).size(), kMaxDescriptionLength));
}

void TMacroKeywords::AddReversed(const std::string& name, bool caseSensitive, std::int32_t slot) {
  // "for" goes in as "rof", so reading back from the caret meets its letters in trie order. The
  // slot is the value that EntryOfValue later turns into a record.
  TKeywords::Add(std::string(name.rbegin(), name.rend()), caseSensitive, TKiv_CharGroup(), TByteSet{0}, slot);
}

void TMacroKeywords::AddMacro(const std::string& name, const std::string& description, bool caseSensitive,
                              const std::string& body) {
  const std::string key = caseSensitive ? name : LowerCase(name);
  CheckMacro(key, description);
  TMacroEntry record{ZeroTerminated(description), NormaliseBody(ZeroTerminated(body))};

  const std::string lower = LowerCase(key);
  if (const auto it = byName_.find(lower); it != byName_.end()) {
    // The trie already leads to this record; only a change of spelling needs a new trie.
    TMacroItem& item = *it->second;
    *item.Record = std::move(record);
    if (item.Name != key) {
      item.Name = key;
      Invalidate();
    }
    return;
  }

  const auto slot = static_cast<std::int32_t>(slots_.size());
  auto item = std::make_unique<TMacroItem>(TMacroItem{key, std::make_unique<TMacroEntry>(std::move(record)), slot});
  TMacroItem* added = item.get();
  // Room first, then the name and the trie: when the trie refuses the name nothing else has
  // changed, and what follows it cannot fail.
  slots_.reserve(slots_.size() + 1 > slots_.capacity() ? 2 * slots_.size() + 1 : slots_.capacity());
  items_.reserve(items_.size() + 1 > items_.capacity() ? 2 * items_.size() + 1 : items_.capacity());
  const auto named = byName_.emplace(lower, added).first;
  try {
    AddReversed(key, caseSensitive, slot);
  } catch (...) {
    byName_.erase(named);
    throw;
  }
  slots_.push_back(added->Record.get());
  // In name order already (the stored forms list entries so): the sorted part simply grows.
  const bool inOrder = sortedCount_ == items_.size() &&
                       (items_.empty() || CompareText(items_.back()->Name, key) < 0);
  items_.push_back(std::move(item));
  if (inOrder) sortedCount_ = items_.size();
  listExists_ = true;
}

void TMacroKeywords::Reset() {
  TKeywords::Clear();
  slots_.clear();
  items_.clear();
  sortedCount_ = 0;
  byName_.clear();
  listExists_ = false;
}

void TMacroKeywords::Clear() { Reset(); }

void TMacroKeywords::Invalidate() {
  EnsureSorted();
  TKeywords::Clear();
  slots_.clear();
  slots_.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TMacroItem& item = *items_[i];
    item.Slot = static_cast<std::int32_t>(i);
    slots_.push_back(item.Record.get());
    AddReversed(item.Name, false, item.Slot);
  }
  ResetSeed();
}

void TMacroKeywords::DeleteEntry(int index) {
  byName_.erase(LowerCase(Item(index).Name));  // Item checks the index and sorts the list
  items_.erase(items_.begin() + index);
  sortedCount_ = items_.size();
  Invalidate();
}

void TMacroKeywords::ResetSeed(const std::string&) { SeedBuffer.clear(); }

bool TMacroKeywords::IsActivateKey(std::uint16_t key, TShiftState shift) const {
  return ActivationKey != 0 && ShortCut(key, shift) == ActivationKey;
}

}  // namespace kiv
