// Token runs over the stored lines. The runs are formatted into a fixed block written out each time
// it fills (one write per 64 KiB, no stream formatting per number), and a namer is asked once per
// value, not once per run.
#include "token_runs.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace kivcli {
namespace {

class TRunWriter {
 public:
  TRunWriter(std::ostream& out, const TokenNameFn* names) : out_(out), namer_(names) {}
  TRunWriter(const TRunWriter&) = delete;
  TRunWriter& operator=(const TRunWriter&) = delete;
  ~TRunWriter() { Flush(); }

  void Run(kiv::CharIndex start, kiv::CharIndex length, int value) {
    const std::string& name = NameOf(static_cast<kiv::Byte>(value));
    // Two numbers of at most 11 characters, two TABs and the line end.
    if (kBlock - used_ < 25 + name.size()) {
      Flush();
      if (kBlock < 25 + name.size()) {  // a name longer than a block
        out_ << start << '\t' << length << '\t' << name << '\n';
        return;
      }
    }
    char* p = block_.data() + used_;
    char* const end = block_.data() + kBlock;
    p = std::to_chars(p, end, start).ptr;
    *p++ = '\t';
    p = std::to_chars(p, end, length).ptr;
    *p++ = '\t';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - block_.data());
  }

  void Flush() {
    if (used_ > 0) out_.write(block_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  const std::string& NameOf(kiv::Byte value) {
    if (!named_[value]) {
      names_[value] = namer_ != nullptr ? (*namer_)(value) : std::to_string(value);
      named_[value] = true;
    }
    return names_[value];
  }

  static constexpr std::size_t kBlock = 64 * 1024;
  std::ostream& out_;
  const TokenNameFn* namer_;
  std::array<std::string, 256> names_;
  std::array<bool, 256> named_{};
  std::array<char, kBlock> block_;
  std::size_t used_ = 0;
};

}  // namespace

void WriteTokenRuns(const kiv::TTextStore& store, std::ostream& out, const TokenNameFn* names) {
  auto writer = std::make_unique<TRunWriter>(out, names);
  kiv::CharIndex runStart = 0;
  kiv::CharIndex index = 0;
  int value = -1;
  for (const kiv::TLine* l = store.Buffer; l != nullptr; l = l->Next) {
    const kiv::Byte* styles = l->Styles();
    if (styles == nullptr && l->Length > 0) {
      // Without token values the line's characters count as value 0.
      if (value != 0) {
        if (value >= 0) writer->Run(runStart, index - runStart, value);
        runStart = index;
        value = 0;
      }
      index += l->Length;
      continue;
    }
    for (int i = 0; i < l->Length; ++i, ++index) {
      const int v = styles[i];
      if (v == value) continue;
      if (value >= 0) writer->Run(runStart, index - runStart, value);
      runStart = index;
      value = v;
    }
  }
  if (value >= 0) writer->Run(runStart, index - runStart, value);
  writer->Flush();
}

TokenNameFn StyleNames(const kiv::TKiv_Settings& settings) {
  const kiv::TKiv_Settings* s = &settings;
  // Captures a pointer rather than a copy of the settings.
  return [s](kiv::Byte value) { return s->StyleName(s->GetMapEntry(value)); };
}

}  // namespace kivcli
