// A registry kept in a file, for headless hosts that must remember settings between runs. The
// file holds the text form of TMemoryRegistryStore; every change rewrites it atomically, so a
// crash leaves either the old or the new contents, never a torn file, and a change that cannot
// be written raises and is taken back.
#pragma once
#pragma GCC visibility push(default)

#include <string>

#include "platform/headless/memory_registry_store.hpp"

namespace kiv {

class TFileRegistryStore : public TMemoryRegistryStore {
 public:
  // Loads the file when it exists; a malformed file raises ERegistryException with the file name.
  explicit TFileRegistryStore(std::string fileName);

  void CreateKey(const std::string& path) override;
  bool DeleteKey(const std::string& path) override;
  bool SetValue(const std::string& path, const std::string& name, const TRegValue& value) override;
  bool DeleteValue(const std::string& path, const std::string& name) override;

  const std::string& FileName() const { return fileName_; }

 private:
  void Save(const std::string& before);
  std::string fileName_;
};

}  // namespace kiv

#pragma GCC visibility pop
