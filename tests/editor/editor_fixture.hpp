// Test support for the editor frame: a highlighter double derived from the abstract highlighter,
// an editor that counts the frame's calls into the re-wrap step, and a fixture that hosts editors
// on a headless platform and records their change notifications.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "language/custom_kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/ed_stream.hpp"

namespace kiv::test {

// A highlighter that gives every character token value 0; its options dialog answers as told.
class TTestParser : public TCustomKivParser {
 public:
  using TCustomKivParser::TCustomKivParser;
  ~TTestParser() override { ReleaseEditors(); }

  std::int32_t ParseStream(TCustomKiv*, TEdStream&, std::int32_t& length) override {
    length = 0;  // the caller steps one character
    return 0;
  }
  void ParseInit(std::int32_t value) override { LastInit = value; }
  bool ModifyProperties() override {
    ++ModifyCalls;
    AttachedDuringDialog = !Editors().empty();
    return ConfirmDialog;
  }

  std::int32_t LastInit = -1;
  int ModifyCalls = 0;
  bool ConfirmDialog = true;
  bool AttachedDuringDialog = true;
};

// Counts how often the frame asks for all lines to be re-wrapped.
class TCountingKiv : public TKiv {
 public:
  using TKiv::TKiv;
  int Reformats = 0;
  using TCustomKiv::KeepCaretColumn;

 protected:
  void ReformatAllLines() override { ++Reformats; }
};

// One OnChange call: the reasons it reported.
using TChangeLog = std::vector<TChangeReasons>;

inline void RecordChanges(TCustomKiv& editor, TChangeLog& log) {
  editor.OnChange = [&log](TCustomKiv& sender) { log.push_back(sender.ChangeReasons()); };
}

inline void SetText(TCustomKiv& editor, const std::string& crText) {
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(crText.data()),
                                       static_cast<std::int64_t>(crText.size()));
}

class EditorFixture : public ::testing::Test {
 protected:
  EditorFixture() : editor(std::make_unique<TCountingKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    RecordChanges(*editor, changes);
  }
  ~EditorFixture() override { platform.Host.Attach(nullptr); }

  THeadlessPlatform platform;
  std::unique_ptr<TCountingKiv> editor;
  TChangeLog changes;
};

}  // namespace kiv::test
