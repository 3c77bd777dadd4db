// The in-memory registry and its text form.
#include "platform/memory_registry_store.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/char_case.hpp"
#include "platform/format.hpp"
#include "platform/registry.hpp"

namespace kiv {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      q += '\\';
      q += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      q += buf;
    } else {
      q += ch;
    }
  }
  return q + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the tokens of one line of the text form; false on a malformed line.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : s_(line) {}

  bool Word(std::string& out) {
    SkipBlanks();
    const std::size_t b = i_;
    while (i_ < s_.size() && s_[i_] != ' ') ++i_;
    out = s_.substr(b, i_ - b);
    return !out.empty();
  }

  bool Quoted(std::string& out) {
    SkipBlanks();
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    out.clear();
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      if (e == '\\' || e == '"') {
        out += e;
      } else if (e == 'x') {
        if (i_ + 2 > s_.size()) return false;
        const int h = HexDigit(s_[i_]);
        const int l = HexDigit(s_[i_ + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
        i_ += 2;
      } else {
        return false;
      }
    }
    return false;
  }

  bool AtEnd() {
    SkipBlanks();
    return i_ >= s_.size();
  }

 private:
  void SkipBlanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

bool ParseInt32(const std::string& w, std::int32_t& out) {
  if (w.empty() || w.size() > 11) return false;
  std::size_t i = 0;
  const bool negative = w[0] == '-';
  if (negative) i = 1;
  if (i >= w.size()) return false;
  std::int64_t v = 0;
  for (; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return false;
    v = v * 10 + (w[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool ParseHex(const std::string& w, std::string& out) {
  if (w.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < w.size(); i += 2) {
    const int h = HexDigit(w[i]);
    const int l = HexDigit(w[i + 1]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
  }
  return true;
}

std::string IntBytes(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  std::string b(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}

std::int32_t BytesInt(const std::string& b) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}

}  // namespace

TMemoryRegistryStore::TMemoryRegistryStore() { keys_[""] = Key{"", nextOrder_++, {}}; }

TMemoryRegistryStore::Key* TMemoryRegistryStore::Find(const std::string& path) {
  const auto it = keys_.find(LowerCase(path));
  return it == keys_.end() ? nullptr : &it->second;
}

const TMemoryRegistryStore::Key* TMemoryRegistryStore::Find(const std::string& path) const {
  const auto it = keys_.find(LowerCase(path));
  return it == keys_.end() ? nullptr : &it->second;
}

bool TMemoryRegistryStore::KeyExists(const std::string& path) const { return Find(path) != nullptr; }

void TMemoryRegistryStore::CreateKey(const std::string& path) {
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t next = path.find('\\', pos);
    if (next == std::string::npos) next = path.size();
    const std::string prefix = path.substr(0, next);
    if (!prefix.empty() && Find(prefix) == nullptr) keys_[LowerCase(prefix)] = Key{prefix, nextOrder_++, {}};
    pos = next + 1;
  }
}

bool TMemoryRegistryStore::DeleteKey(const std::string& path) {
  if (path.empty() || Find(path) == nullptr) return false;
  const std::string lower = LowerCase(path);
  const std::string below = lower + "\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == lower || it->first.compare(0, below.size(), below) == 0)
      it = keys_.erase(it);
    else
      ++it;
  }
  return true;
}

std::vector<const TMemoryRegistryStore::Key*> TMemoryRegistryStore::KeysInOrder() const {
  std::vector<const Key*> v;
  for (const auto& [_, k] : keys_) v.push_back(&k);
  std::sort(v.begin(), v.end(), [](const Key* a, const Key* b) { return a->Order < b->Order; });
  return v;
}

std::vector<std::string> TMemoryRegistryStore::SubKeyNames(const std::string& path) const {
  std::vector<std::string> names;
  if (Find(path) == nullptr) return names;
  const std::string prefix = path.empty() ? std::string() : LowerCase(path) + "\\";
  for (const Key* k : KeysInOrder()) {
    if (k->Path.empty()) continue;
    const std::string lower = LowerCase(k->Path);
    if (lower.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = k->Path.substr(prefix.size());
    if (!rest.empty() && rest.find('\\') == std::string::npos) names.push_back(rest);
  }
  return names;
}

std::vector<std::string> TMemoryRegistryStore::ValueNames(const std::string& path) const {
  std::vector<std::string> names;
  if (const Key* k = Find(path))
    for (const auto& [n, _] : k->Values) names.push_back(n);
  return names;
}

std::optional<TRegValue> TMemoryRegistryStore::GetValue(const std::string& path,
                                                        const std::string& name) const {
  if (const Key* k = Find(path))
    for (const auto& [n, v] : k->Values)
      if (SameText(n, name)) return v;
  return std::nullopt;
}

bool TMemoryRegistryStore::SetValue(const std::string& path, const std::string& name,
                                    const TRegValue& value) {
  Key* k = Find(path);
  if (k == nullptr) return false;
  for (auto& [n, v] : k->Values)
    if (SameText(n, name)) {
      v = value;
      return true;
    }
  k->Values.emplace_back(name, value);
  return true;
}

bool TMemoryRegistryStore::DeleteValue(const std::string& path, const std::string& name) {
  Key* k = Find(path);
  if (k == nullptr) return false;
  const auto it = std::find_if(k->Values.begin(), k->Values.end(),
                               [&](const auto& e) { return SameText(e.first, name); });
  if (it == k->Values.end()) return false;
  k->Values.erase(it);
  return true;
}

std::string TMemoryRegistryStore::SaveToText() const {
  std::string t = "kiv registry 1\n";
  for (const Key* k : KeysInOrder()) {
    t += "key " + Quote(k->Path) + "\n";
    for (const auto& [n, v] : k->Values) {
      switch (v.Type) {
        case TRegDataType::rdString: t += "string " + Quote(n) + " " + Quote(v.Data) + "\n"; break;
        case TRegDataType::rdInteger:
          t += "integer " + Quote(n) + " " + std::to_string(BytesInt(v.Data)) + "\n";
          break;
        default: {
          std::string hex;
          char buf[3];
          for (char c : v.Data) {
            std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
            hex += buf;
          }
          t += "binary " + Quote(n) + " " + hex + "\n";
          break;
        }
      }
    }
  }
  return t;
}

void TMemoryRegistryStore::LoadFromText(const std::string& text) {
  if (text.empty()) throw ERegistryException("Invalid registry data at line 1");
  TMemoryRegistryStore loaded;
  std::string currentKey;
  bool haveKey = false;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto fail = [&]() { throw ERegistryException(Format("Invalid registry data at line %d", lineNo)); };
    if (lineNo == 1) {
      if (line != "kiv registry 1") fail();
      continue;
    }
    if (line.empty()) continue;
    LineReader r(line);
    std::string word;
    std::string name;
    if (!r.Word(word)) fail();
    if (word == "key") {
      if (!r.Quoted(currentKey) || !r.AtEnd()) fail();
      if (!currentKey.empty() && (currentKey.front() == '\\' || currentKey.back() == '\\' ||
                                  currentKey.find("\\\\") != std::string::npos))
        fail();
      loaded.CreateKey(currentKey);
      haveKey = true;
      continue;
    }
    if (!haveKey || !r.Quoted(name)) fail();
    TRegValue value;
    if (word == "string") {
      value.Type = TRegDataType::rdString;
      if (!r.Quoted(value.Data)) fail();
    } else if (word == "integer") {
      std::string w;
      std::int32_t v = 0;
      if (!r.Word(w) || !ParseInt32(w, v)) fail();
      value = TRegValue{TRegDataType::rdInteger, IntBytes(v)};
    } else if (word == "binary") {
      value.Type = TRegDataType::rdBinary;
      std::string w;
      r.Word(w);  // empty binary data is allowed
      if (!ParseHex(w, value.Data)) fail();
    } else {
      fail();
    }
    if (!r.AtEnd()) fail();
    loaded.SetValue(currentKey, name, value);
  }
  *this = std::move(loaded);
}

}  // namespace kiv
