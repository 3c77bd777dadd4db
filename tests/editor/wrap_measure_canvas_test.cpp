// Re-wrapping measured on another device: while a page canvas is set, a proportional text font is
// measured as made for the canvas's resolution, with that device's cells, so pieces come out as
// the page shows them; without one (or with a fixed-pitch font) the screen decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kiv::test {
namespace {

class WrapMeasureTest : public ::testing::Test {
 protected:
  WrapMeasureTest() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
  }
  ~WrapMeasureTest() override { platform.Host.Attach(nullptr); }

  std::vector<int> Lengths() {
    std::vector<int> out;
    for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next) out.push_back(l->Length);
    return out;
  }
  void UseFont(const std::string& face) {
    TFontDesc font = editor->GetFont();
    font.Name = face;
    editor->SetFont(font);
    editor->SetWrapColumn(20);
    editor->SetWordWrap(true);
  }
  // How many 'a' fit in 20 cells on a device of `ppi`, by that device's fonts (the cell is the
  // bold italic font's average width, as the metrics take it for a proportional font).
  int Fit(std::int32_t ppi) {
    const TKiv_Settings& s = editor->CurrentSettings();
    const auto plain = MakeFont(platform.Fonts, s.FontName, s.FontSize, 0, s.FontCharSet, ppi);
    const auto boldItalic = MakeFont(platform.Fonts, s.FontName, s.FontSize, fbBold | fbItalic, s.FontCharSet, ppi);
    return boldItalic->Metrics().AveCharWidth * 20 / plain->CharWidth('a');
  }
  // Pieces of `fit` characters and the rest.
  static std::vector<int> Pieces(int total, int fit) {
    std::vector<int> out;
    for (; total > fit; total -= fit) out.push_back(fit);
    out.push_back(total);
    return out;
  }

  THeadlessPlatform platform;
  std::unique_ptr<THighlightKiv> editor;
};

TEST_F(WrapMeasureTest, APageCanvasOfAnotherResolutionCutsProportionalTextByItsOwnFonts) {
  UseFont("Arial");
  ASSERT_FALSE(editor->FixedPitch());
  const std::string text(60, 'a');
  SetEditorText(*editor, text);
  editor->UpdateFormat(nullptr, nullptr);
  const int screenFit = Fit(platform.Host.PixelsPerInch());
  const int pageFit = Fit(300);
  // The two devices round their advances differently, so the cut moves.
  ASSERT_NE(screenFit, pageFit);
  EXPECT_EQ(Lengths(), Pieces(60, screenFit));

  TRecordingCanvas page(300);
  editor->SetWrapMeasureCanvas(&page);
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(Lengths(), Pieces(60, pageFit));
  EXPECT_EQ(StoreText(editor->TextStore()), text);
  // The screen's metrics and fonts are not touched by measuring on the page.
  EXPECT_EQ(editor->CurrentSettings().GetFormatEntry(0).FontHandle->Desc().PixelsPerInch,
            platform.Host.PixelsPerInch());

  editor->SetWrapMeasureCanvas(nullptr);
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(Lengths(), Pieces(60, screenFit));
}

TEST_F(WrapMeasureTest, AFixedPitchFontCutsByCharactersOnAnyDevice) {
  UseFont("Courier New");
  ASSERT_TRUE(editor->FixedPitch());
  SetEditorText(*editor, std::string(50, 'a'));
  TRecordingCanvas page(600);
  editor->SetWrapMeasureCanvas(&page);
  editor->UpdateFormat(nullptr, nullptr);
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 10}));
}

}  // namespace
}  // namespace kiv::test
