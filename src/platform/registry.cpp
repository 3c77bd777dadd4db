// The registry front: path rules, typed reads and the failure texts.
#include "platform/registry.hpp"

#include "platform/format.hpp"

namespace kiv {
namespace {

// Joins the components of `path` with single backslashes, dropping empty ones.
void AppendComponents(std::string& out, const std::string& path) {
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) {
      // The separator goes in only when something precedes it, so the result has no leading
      // backslash whether `out` starts empty or holds the current path.
      if (!out.empty()) out += '\\';
      out.append(path, i, j - i);
    }
    // Steps over the backslash; after the last component `i` passes the end and the loop stops.
    i = j + 1;
  }
}

}  // namespace

// With "A\B" as the current key, "C" resolves to "A\B\C" and "\C" to "C". An empty key resolves to
// the current key itself. "." and ".." have no special meaning and stay ordinary components.
std::string TRegistry::ResolvePath(const std::string& key) const {
  std::string path;
  if (key.empty() || key[0] != '\\') path = current_;
  AppendComponents(path, key);
  return path;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  const std::string path = ResolvePath(key);
  if (!store_.KeyExists(path)) {
    if (!canCreate) return false;
    store_.CreateKey(path);
  }
  // Reached only when the key was found or created, so a refused open leaves the previous current
  // key in place.
  current_ = path;
  return true;
}

bool TRegistry::KeyExists(const std::string& key) const { return store_.KeyExists(ResolvePath(key)); }

// An empty `key` names the current key, so passing "" asks the store to delete that one.
bool TRegistry::DeleteKey(const std::string& key) {
  const std::string path = ResolvePath(key);
  const bool deleted = store_.DeleteKey(path);
  // The deleted key may be the current one or one of its parents. With "A\B\C" current, deleting
  // "\A\B" takes both away, and the current key falls back to the root.
  if (deleted && !store_.KeyExists(current_)) current_.clear();
  return deleted;
}

bool TRegistry::ValueExists(const std::string& name) const {
  return store_.GetValue(current_, name).has_value();
}

// A missing value and a stored value of type rdUnknown give the same answer; ValueExists tells
// them apart.
TRegDataType TRegistry::GetDataType(const std::string& name) const {
  const auto v = store_.GetValue(current_, name);
  return v ? v->Type : TRegDataType::rdUnknown;
}

std::int32_t TRegistry::GetDataSize(const std::string& name) const {
  const auto v = store_.GetValue(current_, name);
  if (!v) return -1;
  const auto size = static_cast<std::int32_t>(v->Data.size());
  // Data does not include the terminating NUL, so it is added here: "abc" gives 4 and an empty
  // string gives 1.
  return v->Type == TRegDataType::rdString ? size + 1 : size;
}

std::vector<std::string> TRegistry::GetValueNames() const { return store_.ValueNames(current_); }

std::vector<std::string> TRegistry::GetKeyNames() const { return store_.SubKeyNames(current_); }

void TRegistry::GetValueNames(TStrings& into) const {
  into.Clear();
  for (const auto& n : GetValueNames()) into.Add(n);
}

bool TRegistry::DeleteValue(const std::string& name) { return store_.DeleteValue(current_, name); }

std::string TRegistry::ReadString(const std::string& name) const {
  const auto v = store_.GetValue(current_, name);
  if (!v) return std::string();
  if (v->Type != TRegDataType::rdString)
    throw ERegistryException(Format("Invalid data type for '%s'", name.c_str()));
  return v->Data;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
  const auto v = store_.GetValue(current_, name);
  if (!v) throw ERegistryException(Format("Failed to get data for '%s'", name.c_str()));
  // The length is checked along with the type because the loop below reads exactly four bytes.
  if (v->Type != TRegDataType::rdInteger || v->Data.size() != 4)
    throw ERegistryException(Format("Invalid data type for '%s'", name.c_str()));
  std::uint32_t u = 0;
  // Builds the number from the last byte down, the lowest being stored first: 2C 01 00 00 gives
  // 300. The cast to an unsigned byte keeps bytes above 7F from being sign-extended into the
  // higher bits.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(v->Data[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}

std::string TRegistry::ReadBinaryData(const std::string& name) const {
  const auto v = store_.GetValue(current_, name);
  if (!v) return std::string();
  // Data of unknown type is handed out as raw bytes too; only strings and integers are refused.
  if (v->Type != TRegDataType::rdBinary && v->Type != TRegDataType::rdUnknown)
    throw ERegistryException(Format("Invalid data type for '%s'", name.c_str()));
  return v->Data;
}

// Every typed writer ends here, so a refusal by the store raises the same exception for each type.
void TRegistry::Write(const std::string& name, const TRegValue& value) {
  if (!store_.SetValue(current_, name, value))
    throw ERegistryException(Format("Failed to set data for '%s'", name.c_str()));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  Write(name, TRegValue{TRegDataType::rdString, value});
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  // Goes through unsigned so that negative numbers are split by bit pattern: -2 is stored as FE FF
  // FF FF, which ReadInteger turns back into -2.
  const auto u = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  Write(name, TRegValue{TRegDataType::rdInteger, bytes});
}

void TRegistry::WriteBinaryData(const std::string& name, const std::string& bytes) {
  Write(name, TRegValue{TRegDataType::rdBinary, bytes});
}

}  // namespace kiv
