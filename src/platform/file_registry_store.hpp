// The per-user registry kept in a file, for hosts without a system registry (the `kiv` tools and
// the desktop editor on Linux share $XDG_CONFIG_HOME/kiv/registry). The file holds the text form
// of TMemoryRegistryStore. Several processes may use one file at once and none loses another's
// change: every change locks the file, reads it again, applies itself to what is there now and
// replaces the file atomically (a crash leaves the old or the new contents, never a torn file).
// Reads see the file as it is, re-reading it when another process has replaced it. A change that
// cannot be written raises and is taken back.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <string>

#include "platform/memory_registry_store.hpp"

namespace kiv {

class TFileRegistryStore : public TRegistryStore {
 public:
  // Loads the file when it exists; a malformed file raises ERegistryException with the file name.
  // With `createFolders` a change first makes the folders the file lies in when they are missing;
  // without, such a change raises.
  explicit TFileRegistryStore(std::string fileName, bool createFolders = false);

  bool KeyExists(const std::string& path) const override;
  void CreateKey(const std::string& path) override;
  bool DeleteKey(const std::string& path) override;
  std::vector<std::string> SubKeyNames(const std::string& path) const override;
  std::vector<std::string> ValueNames(const std::string& path) const override;
  std::optional<TRegValue> GetValue(const std::string& path, const std::string& name) const override;
  bool SetValue(const std::string& path, const std::string& name, const TRegValue& value) override;
  bool DeleteValue(const std::string& path, const std::string& name) override;

  const std::string& FileName() const { return fileName_; }
  // The contents as last read or written (the file's text form).
  std::string SaveToText() const;

 private:
  // What identifies one version of the file: a replaced file has another inode or time.
  struct TStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };
  static TStamp StampOf(const std::string& fileName);
  // Re-reads the file when it is no longer the version last read.
  void Refresh() const;
  // Replaces the tree by `text` (the file's contents; empty is an empty registry).
  void Load(const std::string& text) const;
  // Runs `change` on the current contents under the file's lock and writes the result when it
  // answers true; returns its answer.
  bool Change(const std::function<bool(TMemoryRegistryStore&)>& change);

  std::string fileName_;
  bool createFolders_;
  mutable TMemoryRegistryStore tree_;
  mutable TStamp stamp_;
};

}  // namespace kiv

#pragma GCC visibility pop
