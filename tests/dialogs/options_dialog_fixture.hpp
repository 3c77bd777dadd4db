// The options dialog's tests share this: the bundled C highlighter with an application editor
// attached to it on a headless platform whose forms and dialogs the tests script, and the dialog
// opened as the editor's host opens it (the highlighter's ModifySelectedProperties).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/options_dialog.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::testing {

struct OptionsDialogFixture : ::testing::Test {
  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<TKiv> app;
  int appChanges = 0;  // OnChange of the application's editor with kivrcEFFECT (a settings refresh)

  void SetUp() override {
    LoadBundledLanguage("c", parser);
    app = std::make_unique<TKiv>(platform.Services());
    platform.Host.Attach(app.get());
    app->SetParser1(&parser);
    app->SetTextBuf("int x;\r");
    app->OnChange = [this](TCustomKiv& e) {
      if (e.ChangeReasons().Contains(kivrcEFFECT)) ++appChanges;
    };
    UseOptionsDialog(parser, platform.Services());
  }
  void TearDown() override {
    app->SetParser1(nullptr);
    EXPECT_EQ(platform.Forms.PendingScripts(), 0u) << "a scripted form was never shown";
    EXPECT_EQ(platform.Dialogs.PendingAnswers(), 0u) << "a scripted answer was never used";
  }
  // Opens the dialog as the editor's host does, the user acting as `script` says.
  bool Run(THeadlessForms::TFormScript script, TKiv_PropEdPages pages = kAllPropEdPages) {
    platform.Forms.Expect(TOptionsDialog::kFormName, std::move(script));
    return parser.ModifySelectedProperties(pages);
  }
  // The settings' stored form, to compare a whole settings object.
  static std::string StreamOf(const TKiv_Settings& s) {
    TMemoryStream m;
    s.SaveToStream(m);
    return m.AsString();
  }
  // The editors of the form (the preview and the template editor).
  static TCustomKiv& EditorOf(THeadlessForm& f, const std::string& name) {
    return *dynamic_cast<TCustomKiv*>(f.Get<TFormEditorBox>(name).Client());
  }
  // The settings the dialog edits: those of its preview.
  static TKiv_Settings& Working(THeadlessForm& f) { return EditorOf(f, "preview").CurrentSettings(); }
};

}  // namespace kiv::testing
