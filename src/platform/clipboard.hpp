// The clipboard service: data as bytes under numbered formats, with formats registered by name
// ("Rich Text Format", "HTML Format"). Writing happens between Open and Close; reading needs no
// open. One clipboard is shared by every editor of a host.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <optional>
#include <string>

namespace kiv {

using TClipFormat = std::uint32_t;
constexpr TClipFormat CF_TEXT = 1;
constexpr TClipFormat CF_UNICODETEXT = 13;
constexpr TClipFormat CF_HDROP = 15;

constexpr const char* kRichTextFormatName = "Rich Text Format";
constexpr const char* kHtmlFormatName = "HTML Format";

class TClipboard {
 public:
  virtual ~TClipboard() = default;

  // The number of a format named `name` (names compare without regard to case); the same name
  // always gives the same number. Raises Exception for an empty name.
  virtual TClipFormat RegisterFormat(const std::string& name) = 0;
  // Opens are counted; the clipboard is open until the matching number of Closes.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Removes all data. Raises Exception unless open.
  virtual void Empty() = 0;
  // Puts `data` under `format`, replacing what was there. Raises Exception unless open.
  virtual void SetData(TClipFormat format, const std::string& data) = 0;
  virtual bool HasFormat(TClipFormat format) const = 0;
  // The bytes under `format` exactly as they were put (a text keeps its NUL), or none.
  virtual std::optional<std::string> GetData(TClipFormat format) const = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
