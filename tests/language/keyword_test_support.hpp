// Test helpers for the keyword and character-group tests: a text store with a stream over it,
// a stream over a plain string that is not a TEdStream, and small builders.
#pragma once

#include <cstdint>
#include <string>

#include "language/char_group.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "text/ed_stream.hpp"
#include "text/text_store.hpp"

namespace kiv::testing {

// A text store holding `text` (CR-only line ends) and a TEdStream over it.
struct TStoreText {
  explicit TStoreText(const std::string& text) : stream(&store) {
    store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                            static_cast<std::int64_t>(text.size()));
    stream.UseBuffer(store.Buffer, 0, 0);
  }
  TEdStream& At(CharIndex index) {
    stream.PlaceAt(index);
    return stream;
  }

  TTextStore store;
  TEdStream stream;
};

// A character stream over a string that reaches the matcher only through TCustomEdStream.
class TStringEdStream final : public TCustomEdStream {
 public:
  explicit TStringEdStream(std::string text) : text_(std::move(text)) {}

  Byte GetYYchar() override {
    return pos_ < Size() ? static_cast<Byte>(text_[static_cast<std::size_t>(pos_)]) : 0;
  }
  CharIndex GetYYpos() override { return pos_; }
  void SetYYpos(CharIndex index) override { pos_ = index < 0 ? 0 : (index > Size() ? Size() : index); }
  bool yyeof() override { return pos_ >= Size(); }
  void yyadvance() override {
    if (pos_ < Size()) ++pos_;
  }
  void yyretard() override {
    if (pos_ > 0) --pos_;
  }
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t) override {
    throw EStreamError("Cannot write to a read-only stream");
  }
  std::int64_t Seek(std::int64_t offset, int origin) override {
    if (origin == 0) SetYYpos(static_cast<CharIndex>(offset));
    if (origin == 1 && offset != 0) SetYYpos(static_cast<CharIndex>(pos_ + offset));
    if (origin == 2) SetYYpos(static_cast<CharIndex>(Size() - offset));
    return pos_;
  }

 private:
  CharIndex Size() const { return static_cast<CharIndex>(text_.size()); }
  std::string text_;
  CharIndex pos_ = 0;
};

// The group of a specifier (the whole string must be one specifier).
inline TKiv_CharGroup GroupOf(const std::string& spec) {
  TKiv_CharGroup g;
  std::int32_t pos = 1;
  TKiv_CharGroup_SetFromString(spec, pos, g);
  return g;
}

// Bytes written to a memory stream.
inline std::string BytesOf(TMemoryStream& ms) { return ms.AsString(); }

// A stream over a copy of `bytes`, positioned at 0.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    SetPosition(0);
  }
};

// Little-endian pieces for building stored forms by hand.
inline std::string Le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

}  // namespace kiv::testing
