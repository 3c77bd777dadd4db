// A registry held in memory: the headless hosts' registry, and the tree the file-backed registry
// (TFileRegistryStore) reads its file into. Its readable text form, one entry a line:
//   kiv registry 1
//   key "Software\\tovrin\\Script"
//   string "Width" "350"
//   integer "Count" -5
//   binary "Key Assignments - C" 0854...
// Texts are quoted with \\, \" and \xHH escapes; binary data is lower-case hex. Every value line
// belongs to the key line above it.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry_store.hpp"

namespace kiv {

class TMemoryRegistryStore : public TRegistryStore {
 public:
  TMemoryRegistryStore();

  bool KeyExists(const std::string& path) const override;
  void CreateKey(const std::string& path) override;
  bool DeleteKey(const std::string& path) override;
  std::vector<std::string> SubKeyNames(const std::string& path) const override;
  std::vector<std::string> ValueNames(const std::string& path) const override;
  std::optional<TRegValue> GetValue(const std::string& path, const std::string& name) const override;
  bool SetValue(const std::string& path, const std::string& name, const TRegValue& value) override;
  bool DeleteValue(const std::string& path, const std::string& name) override;

  std::string SaveToText() const;
  // Replaces the contents; on malformed text raises ERegistryException naming the line and
  // leaves the store unchanged.
  void LoadFromText(const std::string& text);

 private:
  struct Key {
    std::string Path;  // as first created
    std::uint64_t Order = 0;
    std::vector<std::pair<std::string, TRegValue>> Values;
  };
  Key* Find(const std::string& path);
  const Key* Find(const std::string& path) const;
  std::vector<const Key*> KeysInOrder() const;
  std::map<std::string, Key> keys_;  // by lower-case path
  std::uint64_t nextOrder_ = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
