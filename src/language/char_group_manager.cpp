// The character-group manager: id lookup and the stored form.
#include "language/char_group_manager.hpp"


#include "platform/format.hpp"
#include "platform/stream_io.hpp"

namespace kiv {

namespace {

constexpr std::int32_t kGrowBy = 16;

// Rounds up to a multiple of 16: 0 stays 0, 1 and 16 give 16, and 17 gives (17 + 15) / 16 * 16 =
// 32.
std::int32_t RoundUpCapacity(std::int32_t count) { return (count + kGrowBy - 1) / kGrowBy * kGrowBy; }

}  // namespace

void TKiv_CharGroupManager::ThrowInvalidId(std::int32_t id) { throw EKiv(Format("Invalid Set ID (%d)", id)); }

TKiv_CharGroupManager::TKey TKiv_CharGroupManager::KeyOf(const TKiv_CharGroup& group) {
  TKey key{};
  group.Chars.ToBytes(key.data());
  // Every non-zero flag becomes 1, as ContainsChar treats them alike; equal sets then share one
  // key.
  key[32] = group.Negated != 0 ? 1 : 0;
  return key;
}

std::int32_t TKiv_CharGroupManager::IdOfSet(const TKiv_CharGroup& group) {
  const TKey key = KeyOf(group);
  if (const auto it = index_.find(key); it != index_.end()) return it->second;
  auto copy = std::make_unique<TKiv_CharGroup>();
  copy->Chars = group.Chars;
  copy->Negated = key[32];
  // The id is the index the copy is about to take in items_, so it is read before the append.
  const std::int32_t id = Count();
  index_.emplace(key, id);
  // If the append throws, the new entry is taken out again, or the key would lead to an id without
  // an item.
  try {
    items_.push_back(std::move(copy));
  } catch (...) {
    index_.erase(key);
    throw;
  }
  capacity_ = RoundUpCapacity(Count());
  return id;
}

// Destroys the groups, so references obtained from GetCharSet dangle afterwards.
void TKiv_CharGroupManager::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  index_.clear();
  capacity_ = 0;
}

void TKiv_CharGroupManager::SaveToStream(TStream& stream) const {
  SWriteLongint(stream, Count());
  for (const auto& g : items_) g->SaveToStream(stream);
}

void TKiv_CharGroupManager::LoadFromStream(TStream& stream) {
  const std::int32_t count = SReadLongint(stream);
  const std::int64_t left = stream.Size() - stream.Position();
  // Checked before any memory is reserved, and by division so that no product can overflow: 100
  // bytes left allow 100 / 37 = 2 groups.
  if (count < 0 || count > left / TKiv_CharGroup::kStreamSize)
    throw EKiv(Format("Invalid character group count (%d)", count));

  // Everything is gathered in locals, and the members are replaced only after the last group has
  // been read and checked.
  std::vector<std::unique_ptr<TKiv_CharGroup>> loaded;
  loaded.reserve(static_cast<std::size_t>(count));
  std::unordered_map<TKey, std::int32_t, TKeyHash> index;
  index.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto g = std::make_unique<TKiv_CharGroup>();
    g->LoadFromStream(stream);
    // Equal groups would make the ids ambiguous; this system never stores two.
    if (!index.emplace(KeyOf(*g), i).second) throw EKiv(Format("Duplicate character group in stream (id %d)", i));
    loaded.push_back(std::move(g));
  }
  items_ = std::move(loaded);
  index_ = std::move(index);
  capacity_ = RoundUpCapacity(count);
}

}  // namespace kiv
