// The headless clipboard: data in memory, formats registered by name from 0xC000 upward, as the
// desktop numbers them. Nothing is converted between formats.
#pragma once
#pragma GCC visibility push(default)

#include <map>
#include <string>
#include <vector>

#include "platform/clipboard.hpp"

namespace kiv {

class TMemoryClipboard : public TClipboard {
 public:
  TClipFormat RegisterFormat(const std::string& name) override;
  void Open() override { ++openCount_; }
  void Close() override;
  void Empty() override;
  void SetData(TClipFormat format, const std::string& data) override;
  bool HasFormat(TClipFormat format) const override { return data_.count(format) != 0; }
  std::optional<std::string> GetData(TClipFormat format) const override;

  bool IsOpen() const { return openCount_ > 0; }
  // The formats that hold data, in number order.
  std::vector<TClipFormat> Formats() const;
  // The registered name of a format ("" for a standard one).
  std::string FormatName(TClipFormat format) const;

 private:
  void RequireOpen(const char* what) const;
  int openCount_ = 0;
  std::vector<std::string> names_;  // index + 0xC000 is the format number
  std::map<TClipFormat, std::string> data_;
};

}  // namespace kiv

#pragma GCC visibility pop
