// Registry access under the current user, in the form the highlighter's style storage and the
// script dialog use: open a key (optionally creating it), test keys and values, read and write
// strings, integers and binary data, value sizes and names. One front over any store, so that
// every backend reads and fails alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/registry_store.hpp"
#include "platform/string_list.hpp"

namespace kiv {

// Registry failures belong to the platform's general exception family.
class ERegistryException : public Exception {
  using Exception::Exception;
};

class TRegistry {
 public:
  explicit TRegistry(TRegistryStore& store) : store_(store) {}

  // A key starting with a backslash is taken from the root, any other from the current key.
  // True when the key now is the current key; false when it is missing and not to be created.
  bool OpenKey(const std::string& key, bool canCreate);
  // Back to the root.
  void CloseKey() { current_.clear(); }
  // The current key's path ("" for the root).
  const std::string& CurrentPath() const { return current_; }
  bool KeyExists(const std::string& key) const;
  bool DeleteKey(const std::string& key);

  bool ValueExists(const std::string& name) const;
  TRegDataType GetDataType(const std::string& name) const;
  // Bytes the value holds (a string counts its terminating NUL, an integer 4); -1 when missing.
  std::int32_t GetDataSize(const std::string& name) const;
  std::vector<std::string> GetValueNames() const;
  std::vector<std::string> GetKeyNames() const;
  void GetValueNames(TStrings& into) const;
  bool DeleteValue(const std::string& name);

  // A missing string reads as empty; a value of another type raises "Invalid data type for '%s'".
  std::string ReadString(const std::string& name) const;
  // A missing value raises "Failed to get data for '%s'"; another type "Invalid data type for '%s'".
  std::int32_t ReadInteger(const std::string& name) const;
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
  // A missing value reads as empty; a string or integer raises "Invalid data type for '%s'".
  std::string ReadBinaryData(const std::string& name) const;

  // Writing into a key that no longer exists raises "Failed to set data for '%s'".
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  void WriteBinaryData(const std::string& name, const std::string& bytes);

  // The normalised path of `key` relative to the current key (see OpenKey).
  std::string ResolvePath(const std::string& key) const;

 private:
  void Write(const std::string& name, const TRegValue& value);
  TRegistryStore& store_;
  std::string current_;
};

}  // namespace kiv
