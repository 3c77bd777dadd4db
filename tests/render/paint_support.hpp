// Test support for painting and scrolling: an editor on a headless platform of a chosen size,
// whose screen is painted onto a fresh recording canvas (bitmap contents shown inline) so that a
// test reads what reached the surface.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/messages.hpp"

namespace kiv::test {

inline void SetText(TCustomKiv& editor, const std::string& crText) {
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                                       static_cast<std::int64_t>(crText.size()));
  editor.TextStore().SetTopLine(nullptr);
}

class PaintFixture : public ::testing::Test {
 protected:
  explicit PaintFixture(TSize client = TSize{200, 72})
      : platform(client), editor(std::make_unique<TKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    platform.Host.Resize(client);
  }
  ~PaintFixture() override { platform.Host.Attach(nullptr); }

  // A paint of what is invalid now, onto a fresh canvas; its recording.
  std::vector<std::string> PaintNow() {
    TRecordingCanvas canvas;
    canvas.SetInlineBitmaps(true);
    editor->Paint(canvas);
    return canvas.Lines();
  }
  // The whole screen drawn again.
  std::vector<std::string> PaintAll() {
    TMessage m{WM_PAINT, 0, 0, 0};
    editor->WndProc(m);
    return PaintNow();
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  // The lines that start with `prefix`.
  static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void SetOption(TKivOption o, bool on) {
    TKivOptions opts = editor->GetOptions();
    if (on)
      opts.Include(o);
    else
      opts.Exclude(o);
    editor->SetOptions(opts);
  }

  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
};

}  // namespace kiv::test
