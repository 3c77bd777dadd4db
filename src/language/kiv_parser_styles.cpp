// The highlighter's styles outside its compiled form: the style string, its storage with the key
// map in the registry, the options dialog entry points and themes.
#include <memory>

#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/registry.hpp"
#include "platform/stream_io.hpp"
#include "platform/string_table.hpp"
#include "settings/styles_string.hpp"
#include "settings/theme.hpp"

namespace kiv {
namespace {

constexpr const char* kStylesValuePrefix = "Highlighting - ";
constexpr const char* kKeysValuePrefix = "Key Assignments - ";
// The key map's value starts with this as a short string: a length byte 8 and the eight bytes.
constexpr const char* kKeysMarker = "Tovrin6:";
constexpr std::size_t kKeysMarkerLength = 8;

}  // namespace

std::string TKivParser::StylesAsString() const { return TStylesString::Write(Settings()); }

void TKivParser::StylesFromString(const std::string& s) {
  const TStylesString read = TStylesString::Read(s);
  read.ApplyTo(Settings());
  // A string may name another font: the styles' fonts are made again from it.
  Settings().RefreshResources();
  UpdateEditors();
}

void TKivParser::StylesToRegistry() {
  TRegistryStore* store = RegistryStore();
  if (RegistryKey.empty() || !UseRegistry || store == nullptr)
    throw EKiv("Registry interface disabled in: " + Name());
  TRegistry reg(*store);
  reg.OpenKey(RegistryKey, true);
  const std::string& language = Settings().LanguageName;
  reg.WriteString(kStylesValuePrefix + language, StylesAsString());
  TMemoryStream keys;
  SWriteShortString(keys, kKeysMarker);
  Settings().KeyController().SaveToStream(keys);
  reg.WriteBinaryData(kKeysValuePrefix + language, keys.AsString());
}

void TKivParser::StylesFromRegistry(bool useOwnKey, const std::string& key) {
  TRegistryStore* store = RegistryStore();
  if (useOwnKey && (RegistryKey.empty() || !UseRegistry || store == nullptr))
    throw EKiv("Registry interface disabled in: " + Name());
  if (store == nullptr) return;  // no registry: no key exists
  const std::string path = useOwnKey ? RegistryKey : key;
  const std::string language = Settings().LanguageName;
  try {
    TRegistry reg(*store);
    if (!reg.KeyExists(path) || !reg.OpenKey(path, false)) return;
    if (!reg.ValueExists(kStylesValuePrefix + language)) return;
    const TStylesString styles = TStylesString::Read(reg.ReadString(kStylesValuePrefix + language));
    if (reg.ValueExists(kKeysValuePrefix + language)) {
      const std::string bytes = reg.ReadBinaryData(kKeysValuePrefix + language);
      // The marker must open the value: found further in, the bytes after it would be read as a
      // key map from the wrong place.
      if (bytes.size() > kKeysMarkerLength && static_cast<Byte>(bytes[0]) == kKeysMarkerLength &&
          bytes.compare(1, kKeysMarkerLength, kKeysMarker) == 0) {
        TCustomMemoryStream keys(bytes.data() + 1 + kKeysMarkerLength,
                                 static_cast<std::int64_t>(bytes.size() - 1 - kKeysMarkerLength));
        // Loading a key map is all or nothing; the styles wait until it has succeeded.
        Settings().KeyController().LoadFromStream(keys);
      }
    }
    styles.ApplyTo(Settings());
  } catch (const Exception&) {
    throw EKiv(std::string(LoadStr(SInvalidRegistryData)) + " \"" + path + "\\" + kStylesValuePrefix + language +
               "\"");
  }
  Settings().RefreshResources();
  UpdateEditors();
}

bool TKivParser::ModifySelectedProperties(TKiv_PropEdPages pages) {
  if (OnModifyProperties) {
    OnModifyProperties(*this);
    return false;
  }
  if (!PropertiesDialog) return false;
  bool confirmed = false;
  {
    std::unique_ptr<TPropertiesDialog> dialog = PropertiesDialog(*this);
    if (!dialog) return false;
    confirmed = dialog->ExecuteSelected(pages);
  }
  if (confirmed) {
    UpdateEditors();
    if (UseRegistry && !RegistryKey.empty()) StylesToRegistry();
  }
  return confirmed;
}

bool TKivParser::ModifyProperties() { return ModifySelectedProperties(kAllPropEdPages); }

void TKivParser::ApplyTheme(const TTheme& theme) {
  kiv::ApplyTheme(Settings(), theme);
  Settings().RefreshResources();
  UpdateEditors();
}

}  // namespace kiv
