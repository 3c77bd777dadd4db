// The shared entry list and reversed-name trie of code templates and auto-replace.
#include "settings/macro_keywords.hpp"

#include <vector>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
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
  // NameAt, EntryAt and DeleteEntry all reach the list through this check, so a bad index raises
  // EKiv before the vector is touched.
  if (index < 0 || index >= Count()) throw EKiv(Format("List index out of bounds (%d)", index));
  return items_[static_cast<std::size_t>(index)];
}

// Binary search over the half-open range [lo, hi), valid only while items_ stays sorted under
// CompareText. On a miss lo is the insertion point: with "begin", "for", "while", looking for "if"
// tries "for", then "while", and ends with index 2.
bool TMacroKeywords::FindItem(const std::string& name, std::size_t& index) const {
  std::size_t lo = 0;
  std::size_t hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = CompareText(items_[mid].Name, name);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return false;
}

int TMacroKeywords::IndexOf(const std::string& name) const {
  std::size_t index = 0;
  return FindItem(name, index) ? static_cast<int>(index) : -1;
}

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

  std::size_t index = 0;
  if (FindItem(key, index)) {
    // The trie already leads to this record; only a change of spelling needs a new trie.
    TMacroItem& item = items_[index];
    *item.Record = std::move(record);
    // The list position stays right because both spellings compare equal. Adding "for" over a
    // stored "For" lands here: the trie still holds the old spelling and has to be rebuilt.
    if (item.Name != key) {
      item.Name = key;
      Invalidate();
    }
    return;
  }

  const auto slot = static_cast<std::int32_t>(slots_.size());
  auto owned = std::make_unique<TMacroEntry>(std::move(record));
  // Room in both vectors is reserved before the trie changes, so neither has to reallocate after
  // the name is in it.
  slots_.reserve(slots_.size() + 1);
  items_.reserve(items_.size() + 1);
  // The trie is extended first: when it refuses the name, nothing else has changed.
  AddReversed(key, caseSensitive, slot);
  // The raw pointer is taken before ownership moves into items_. It stays valid when items_ shifts
  // or grows, because the record itself lives on the heap.
  slots_.push_back(owned.get());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), TMacroItem{key, std::move(owned), slot});
  listExists_ = true;
}

void TMacroKeywords::Reset() {
  // The qualified call matters here: the virtual Clear leads back to Reset and would recurse
  // without end.
  TKeywords::Clear();
  slots_.clear();
  items_.clear();
  listExists_ = false;
}

void TMacroKeywords::Clear() { Reset(); }

void TMacroKeywords::Invalidate() {
  // Only the base trie is emptied; calling the overriding Clear would also drop the entries that
  // the loop below reads.
  TKeywords::Clear();
  slots_.clear();
  slots_.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TMacroItem& item = items_[i];
    // Slots are renumbered to match list order, so trie values obtained before a rebuild must not
    // be passed to EntryOfValue afterwards.
    item.Slot = static_cast<std::int32_t>(i);
    slots_.push_back(item.Record.get());
    AddReversed(item.Name, false, item.Slot);
  }
  ResetSeed();
}

void TMacroKeywords::DeleteEntry(int index) {
  Item(index);  // checks the index
  // Erasing frees the record while slots_ still points to it, so the rebuild has to follow at
  // once.
  items_.erase(items_.begin() + index);
  Invalidate();
}

void TMacroKeywords::ResetSeed(const std::string&) { SeedBuffer.clear(); }

bool TMacroKeywords::IsActivateKey(std::uint16_t key, TShiftState shift) const {
  // The test against 0 is needed because ShortCut gives 0 for a key code above one byte, which
  // would otherwise match an unset ActivationKey.
  return ActivationKey != 0 && keys_interim::ShortCut(key, shift) == ActivationKey;
}

}  // namespace kiv
