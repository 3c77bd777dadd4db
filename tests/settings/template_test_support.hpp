// Test helpers for the template and auto-replace lists: backward matching at a caret, stored-form
// pieces built by hand, and a scratch directory for template files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "language/keyword_test_support.hpp"
#include "platform/memory_stream.hpp"
#include "settings/macro_keywords.hpp"

namespace kiv::testing {

// What a list finds before the caret, reading backward as the firing code does.
struct TBackwardMatch {
  bool Found = false;
  std::string Name;  // the matched characters in text order
  std::string Body;
  std::int32_t Count = 0;
};

inline TBackwardMatch MatchBeforeCaret(TMacroKeywords& list, const std::string& text, CharIndex caret) {
  TBackwardMatch m;
  if (caret <= 0) return m;
  TStoreText t(text);
  TEdStream& s = t.At(caret - 1);
  std::int32_t count = 0, startPos = 0, startOffset = 0;
  const TKeywordEnd* end = list.MatchStream(s, false, false, count, startPos, startOffset);
  if (end == nullptr) return m;
  const TMacroEntry* entry = list.EntryOfValue(end->Value);
  if (entry == nullptr) return m;
  m.Found = true;
  m.Count = count;
  m.Name = text.substr(static_cast<std::size_t>(s.GetYYpos()), static_cast<std::size_t>(count));
  m.Body = entry->Body;
  return m;
}

inline std::string Short(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
inline std::string Long(const std::string& s) { return Le32(static_cast<std::int32_t>(s.size())) + s; }

template <class T>
std::string StreamBytes(const T& object) {
  TMemoryStream ms;
  object.SaveToStream(ms);
  return ms.AsString();
}

// A fresh directory for the files of one test, removed afterwards.
class TScratchDir {
 public:
  TScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kiv-templates-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
    path_ = tmpl;
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Number of entries in the directory (to see that no temporary file is left behind).
  int EntryCount() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::filesystem::path path_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace kiv::testing
