// The headless platform bundle: what it hands to an editor, and two of them side by side.
#include "platform/headless/headless_platform.hpp"

#include <gtest/gtest.h>

#include "platform/registry.hpp"

namespace kiv {
namespace {

// Checks that the bundle hands out pointers to its own parts and that two bundles share nothing
// unless a caller arranges it. Services returns a struct of plain pointers by value, so changing
// one copy leaves the bundle alone, and the bundle has to outlive every copy in use.
TEST(HeadlessPlatform, ServicesPointAtItsOwnParts) {
  THeadlessPlatform p(TSize{89, 185});
  const TPlatformServices s = p.Services();
  EXPECT_EQ(s.Host, &p.Host);
  EXPECT_EQ(s.Fonts, &p.Fonts);
  EXPECT_EQ(s.Clipboard, &p.Clipboard);
  EXPECT_EQ(s.Registry, &p.Registry);
  EXPECT_EQ(s.Dialogs, &p.Dialogs);
  EXPECT_EQ(s.Printer, &p.Printer);
  EXPECT_EQ(s.DragDrop, &p.DragDrop);
  EXPECT_EQ(s.Host->ClientSize(), (TSize{89, 185}));
}

TEST(HeadlessPlatform, TwoPlatformsInOneProgramAreIndependent) {
  THeadlessPlatform a;
  THeadlessPlatform b;
  a.Services().Host->CreateCaret(2, 17);
  // The clipboard is opened before the change and closed after it, as the platform's clipboard
  // protocol requires.
  a.Clipboard.Open();
  a.Clipboard.SetData(CF_TEXT, "only in a");
  a.Clipboard.Close();
  TRegistry reg(a.Registry);
  reg.OpenKey("K", true);
  EXPECT_TRUE(a.Host.CaretExists());
  EXPECT_FALSE(b.Host.CaretExists());
  EXPECT_FALSE(b.Clipboard.HasFormat(CF_TEXT));
  EXPECT_FALSE(b.Registry.KeyExists("K"));
}

TEST(HeadlessPlatform, ServicesCanShareOneClipboard) {
  THeadlessPlatform a;
  THeadlessPlatform b;
  TPlatformServices second = b.Services();
  // Only this copy is redirected; b keeps its own clipboard, and a must now outlive the copy.
  second.Clipboard = &a.Clipboard;
  a.Clipboard.Open();
  a.Clipboard.SetData(CF_TEXT, "shared");
  a.Clipboard.Close();
  EXPECT_EQ(second.Clipboard->GetData(CF_TEXT), "shared");
}

}  // namespace
}  // namespace kiv
