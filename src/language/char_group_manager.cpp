// The character-group manager: id lookup and the stored form.
#include "language/char_group_manager.hpp"

#include <array>
#include <set>

#include "platform/format.hpp"
#include "platform/stream_io.hpp"

namespace kiv {

namespace {

constexpr std::int32_t kGrowBy = 16;

// Rounds up to a multiple of 16: 0 stays 0, 16 stays 16, 17 becomes 32.
std::int32_t RoundUpCapacity(std::int32_t count) { return (count + kGrowBy - 1) / kGrowBy * kGrowBy; }

}  // namespace

void TKiv_CharGroupManager::ThrowInvalidId(std::int32_t id) { throw EKiv(Format("Invalid Set ID (%d)", id)); }

// An id is the group's index in items_. An equal group gives back its existing id; otherwise a
// copy is appended, so ids handed out earlier keep their meaning until Clear or a load.
std::int32_t TKiv_CharGroupManager::IdOfSet(const TKiv_CharGroup& group) {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->EqualTo(group)) return static_cast<std::int32_t>(i);
  if (Count() == capacity_) {
    capacity_ += kGrowBy;
    items_.reserve(static_cast<std::size_t>(capacity_));
  }
  auto copy = std::make_unique<TKiv_CharGroup>();
  copy->Chars = group.Chars;
  copy->Negated = group.Negated != 0 ? 1 : 0;
  items_.push_back(std::move(copy));
  return Count() - 1;
}

void TKiv_CharGroupManager::Clear() {
  items_.clear();
  // clear() alone would keep the vector's allocation, out of step with a capacity_ of 0.
  items_.shrink_to_fit();
  capacity_ = 0;
}

// Ids are not written: the order of the groups carries them.
void TKiv_CharGroupManager::SaveToStream(TStream& stream) const {
  SWriteLongint(stream, Count());
  for (const auto& g : items_) g->SaveToStream(stream);
}

void TKiv_CharGroupManager::LoadFromStream(TStream& stream) {
  const std::int32_t count = SReadLongint(stream);
  const std::int64_t left = stream.Size() - stream.Position();
  // Checked before anything is reserved, so a corrupt count cannot ask for huge memory; with 100
  // bytes left, at most 100 / 37 = 2 groups pass.
  if (count < 0 || count > left / TKiv_CharGroup::kStreamSize)
    throw EKiv(Format("Invalid character group count (%d)", count));

  // Filled apart from items_, so an exception midway leaves the present groups and their ids
  // unchanged.
  std::vector<std::unique_ptr<TKiv_CharGroup>> loaded;
  loaded.reserve(static_cast<std::size_t>(RoundUpCapacity(count)));
  // Each group's set and flag, to find a repeated group without comparing every pair.
  std::set<std::array<Byte, 33>> seen;
  for (std::int32_t i = 0; i < count; ++i) {
    auto g = std::make_unique<TKiv_CharGroup>();
    g->LoadFromStream(stream);
    std::array<Byte, 33> key{};
    g->Chars.ToBytes(key.data());
    key[32] = g->Negated;
    // Equal groups would make the ids ambiguous; this system never stores two.
    if (!seen.insert(key).second) throw EKiv(Format("Duplicate character group in stream (id %d)", i));
    loaded.push_back(std::move(g));
  }
  items_ = std::move(loaded);
  capacity_ = RoundUpCapacity(count);
}

}  // namespace kiv
