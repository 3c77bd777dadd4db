// The character-group manager: numbers each distinct character group once, so that compiled
// highlighter tables refer to groups by small dense ids and the scanner finds a group by an
// array index.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/char_group.hpp"
#include "platform/exceptions.hpp"
#include "settings/kiv_base.hpp"

namespace kiv {

class TKiv_CharGroupManager : public TKiv_Base {
 public:
  const char* ClassName() const override { return "TKiv_CharGroupManager"; }

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  std::int32_t Capacity() const { return capacity_; }

  // The id of the item equal to `group` (no two items are equal); otherwise a copy of it is
  // appended under the next id. Ids never change while the manager lives (Clear and loading start
  // afresh). The lookup is hashed: a stored highlighter of many groups loads in linear time.
  std::int32_t IdOfSet(const TKiv_CharGroup& group);
  // The group with that id; an id outside 0..Count-1 raises EKiv "Invalid Set ID (%d)".
  const TKiv_CharGroup& GetCharSet(std::int32_t id) const {
    if (id < 0 || id >= Count()) ThrowInvalidId(id);
    return *items_[static_cast<std::size_t>(id)];
  }
  void Clear();

  // A signed 32-bit count, then each group's 37-byte form in id order.
  void SaveToStream(TStream& stream) const override;
  // Reads the groups back under the ids they were stored with. A count that is negative or more
  // than the stream can hold, a group this system cannot have written, two equal groups or a
  // stream that ends early raise an error and leave the manager unchanged.
  void LoadFromStream(TStream& stream) override;

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override {
    return std::make_unique<TKiv_CharGroupManager>();
  }

 private:
  [[noreturn]] static void ThrowInvalidId(std::int32_t id);

  // A group's set and negation flag as one key.
  using TKey = std::array<Byte, 33>;
  struct TKeyHash {
    std::size_t operator()(const TKey& k) const noexcept {
      return std::hash<std::string_view>()(
          std::string_view(reinterpret_cast<const char*>(k.data()), k.size()));
    }
  };
  static TKey KeyOf(const TKiv_CharGroup& group);

  std::vector<std::unique_ptr<TKiv_CharGroup>> items_;
  std::unordered_map<TKey, std::int32_t, TKeyHash> index_;  // key -> id, one entry per item
  std::int32_t capacity_ = 0;  // slots counted 16 at a time (the vector grows as it will)
};

}  // namespace kiv

#pragma GCC visibility pop
