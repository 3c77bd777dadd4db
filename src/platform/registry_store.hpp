// The per-user registry as a backend provides it: a tree of keys named by backslash paths,
// each key holding named values. Names compare without regard to ASCII case and keep the case
// they were created with. Paths given to a store are already normalised by TRegistry (no
// leading, trailing or doubled backslashes; "" is the root, which always exists).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiv {

enum class TRegDataType : std::uint8_t { rdUnknown, rdString, rdInteger, rdBinary };

struct TRegValue {
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data;  // a string's bytes, an integer as 4 bytes little-endian, or raw bytes
  friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

class TRegistryStore {
 public:
  virtual ~TRegistryStore() = default;

  virtual bool KeyExists(const std::string& path) const = 0;
  // Creates the key and any missing parents; an existing key is left as it is.
  virtual void CreateKey(const std::string& path) = 0;
  // Deletes the key with its values and subkeys; false when there is none (the root cannot go).
  virtual bool DeleteKey(const std::string& path) = 0;
  // Names of the direct subkeys and of the values, in the order they were created.
  virtual std::vector<std::string> SubKeyNames(const std::string& path) const = 0;
  virtual std::vector<std::string> ValueNames(const std::string& path) const = 0;
  virtual std::optional<TRegValue> GetValue(const std::string& path, const std::string& name) const = 0;
  // False when the key does not exist.
  virtual bool SetValue(const std::string& path, const std::string& name, const TRegValue& value) = 0;
  virtual bool DeleteValue(const std::string& path, const std::string& name) = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
