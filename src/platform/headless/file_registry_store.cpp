// The file-backed registry.
#include "platform/headless/file_registry_store.hpp"

#include "platform/atomic_file.hpp"
#include "platform/file_stream.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/registry.hpp"

namespace kiv {

// Keeps an in-memory registry and its file in step. The constructor loads the file's text if there
// is one. Each mutator takes the current text as a snapshot, lets the base class make the change
// and hands the snapshot to Save, which writes the whole registry and falls back to the snapshot
// when that fails.
TFileRegistryStore::TFileRegistryStore(std::string fileName) : fileName_(std::move(fileName)) {
  if (!FileExists(fileName_)) return;
  TMemoryStream m;
  m.LoadFromFile(fileName_);
  // Only parse errors gain the file name here; whatever LoadFromFile raises passes through
  // unchanged.
  try {
    LoadFromText(m.AsString());
  } catch (const ERegistryException& e) {
    throw ERegistryException(Format("%s: %s", fileName_.c_str(), e.what()));
  }
}

// A change that cannot be written is taken back, so that memory and file never disagree.
void TFileRegistryStore::Save(const std::string& before) {
  const std::string text = SaveToText();
  try {
    WriteFileAtomically(
        fileName_, [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size())); });
  } catch (...) {
    LoadFromText(before);
    throw;
  }
}

void TFileRegistryStore::CreateKey(const std::string& path) {
  // An existing key returns before the snapshot, so it causes no file write.
  if (KeyExists(path)) return;
  const std::string before = SaveToText();
  TMemoryRegistryStore::CreateKey(path);
  Save(before);
}

bool TFileRegistryStore::DeleteKey(const std::string& path) {
  const std::string before = SaveToText();
  const bool done = TMemoryRegistryStore::DeleteKey(path);
  if (done) Save(before);
  return done;
}

bool TFileRegistryStore::SetValue(const std::string& path, const std::string& name, const TRegValue& value) {
  // Must precede the base call: Save has only this text to restore from.
  const std::string before = SaveToText();
  const bool done = TMemoryRegistryStore::SetValue(path, name, value);
  // A change the base class reports as not done leaves the file untouched.
  if (done) Save(before);
  return done;
}

bool TFileRegistryStore::DeleteValue(const std::string& path, const std::string& name) {
  const std::string before = SaveToText();
  const bool done = TMemoryRegistryStore::DeleteValue(path, name);
  if (done) Save(before);
  return done;
}

}  // namespace kiv
