// Making the editor's window: the frame of BorderStyle and Ctl3D, the scroll bars, flat bars, the
// drop target and the shell's file drops (not at design time), the clipboard formats; RecreateWnd
// applies them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/headless/headless_platform.hpp"
#include "render/kiv_drop_target.hpp"

namespace kiv {
namespace {

// Compares whole strings, so "scrollbars vert" is not found in a log that holds only "scrollbars
// horz vert". Order and repeats are not checked; tests that care about them compare the full list
// instead.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(WindowCreation, TheNewWindowHasItsFrameBarsDropTargetAndClipboardFormats) {
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  const std::vector<std::string>& calls = platform.Host.Calls();
  EXPECT_TRUE(Has(calls, "frame sunken"));
  EXPECT_TRUE(Has(calls, "scrollbars horz vert"));
  EXPECT_EQ(platform.Host.WindowFrame(), TWindowFrame::wfSunken);
  EXPECT_EQ(platform.DragDrop.Target(), &editor.DropTarget());
  // The full log in order: the first window has no earlier registration, so no "revoke" comes
  // before "register".
  EXPECT_EQ(platform.DragDrop.Calls(), (std::vector<std::string>{"register", "accept files on"}));
  // Registering the same name again has to give the same id, which is how the editor's stored id
  // can be checked here.
  EXPECT_EQ(editor.RtfClipFormat(), platform.Clipboard.RegisterFormat("Rich Text Format"));
  EXPECT_EQ(editor.HtmlClipFormat(), platform.Clipboard.RegisterFormat("HTML Format"));
  EXPECT_NE(editor.RtfClipFormat(), editor.HtmlClipFormat());
}

TEST(WindowCreation, FrameFollowsBorderStyleAndCtl3D) {
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  struct Case {
    TBorderStyle border;
    bool ctl3D;
    TWindowFrame frame;
    const char* call;
  };
  // Each case starts from the state the one before left. From the second to the third only Ctl3D
  // changes and the frame stays none, yet "frame none" must be logged again; bsNone wins over
  // Ctl3D.
  for (const Case& c : {Case{bsSingle, false, TWindowFrame::wfSingle, "frame single"},
                        Case{bsNone, false, TWindowFrame::wfNone, "frame none"},
                        Case{bsNone, true, TWindowFrame::wfNone, "frame none"},
                        Case{bsSingle, true, TWindowFrame::wfSunken, "frame sunken"}}) {
    // Without this, the "frame none" of the second case would also satisfy the third.
    platform.Host.ClearCalls();
    editor.SetCtl3D(c.ctl3D);
    editor.SetBorderStyle(c.border);
    EXPECT_EQ(editor.WindowFrame(), c.frame);
    EXPECT_EQ(platform.Host.WindowFrame(), c.frame);
    EXPECT_TRUE(Has(platform.Host.Calls(), c.call)) << c.call;
  }
}

TEST(WindowCreation, RecreatingTheWindowAppliesBarsFlatBarsAndTheDropTargetAgain) {
  THeadlessPlatform platform;
  platform.Host.SetFlatScrollBarsAvailable(true);
  TKiv editor(platform.Services());
  editor.SetFlatScrollBars(true);
  editor.SetFlatScrollStyle(TFlatScrollStyle::fssEncarta);
  // Both logs are emptied after the flat bar setters, so everything found below comes from
  // SetScrollBars alone.
  platform.Host.ClearCalls();
  platform.DragDrop.ClearCalls();
  editor.SetScrollBars(ssVertical);
  EXPECT_TRUE(Has(platform.Host.Calls(), "scrollbars vert"));
  EXPECT_TRUE(Has(platform.Host.Calls(), "flat on fssEncarta"));
  EXPECT_TRUE(Has(platform.Host.Calls(), "frame sunken"));
  EXPECT_FALSE(platform.Host.ScrollBarShown(TScrollBarKind::sbHorizontal));
  // The earlier registration is revoked before the target is registered again.
  EXPECT_EQ(platform.DragDrop.Calls(), (std::vector<std::string>{"revoke", "register", "accept files on"}));
  EXPECT_EQ(platform.DragDrop.Target(), &editor.DropTarget());
}

TEST(WindowCreation, FileDropsFollowTheOptionAndDesignTimeRegistersNothing) {
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  // A local copy: Include and Exclude have no effect on the editor until SetOptions hands it back.
  TKivOptions options = editor.GetOptions();
  options.Include(kivoProcessDroppedFiles);
  editor.SetOptions(options);
  EXPECT_TRUE(platform.DragDrop.AcceptsFiles());
  // A new editor already accepts files, as the first test shows, so this exclusion is the step
  // that proves the option is followed.
  options.Exclude(kivoProcessDroppedFiles);
  editor.SetOptions(options);
  EXPECT_FALSE(platform.DragDrop.AcceptsFiles());

  editor.SetDesigning(true);
  EXPECT_EQ(platform.DragDrop.Target(), nullptr);
  // Design time overrides the option, but the editor keeps it: once design time ends below, files
  // are accepted without another SetOptions.
  options.Include(kivoProcessDroppedFiles);
  editor.SetOptions(options);
  EXPECT_FALSE(platform.DragDrop.AcceptsFiles());
  platform.DragDrop.ClearCalls();
  editor.SetBorderStyle(bsNone);  // a new window at design time: still no drop target
  EXPECT_TRUE(platform.DragDrop.Calls().empty());
  editor.SetDesigning(false);
  EXPECT_EQ(platform.DragDrop.Target(), &editor.DropTarget());
  EXPECT_TRUE(platform.DragDrop.AcceptsFiles());
}

TEST(WindowCreation, AnEditorGoingAwayRevokesItsDropTarget) {
  THeadlessPlatform platform;
  {
    // The inner scope destroys the editor while the platform lives on. The target is the editor's
    // own object, so a registration left behind would point to freed memory.
    TKiv editor(platform.Services());
    ASSERT_NE(platform.DragDrop.Target(), nullptr);
  }
  EXPECT_EQ(platform.DragDrop.Target(), nullptr);
}

TEST(WindowCreation, WithoutDragServiceOrClipboardTheWindowIsMadeAllTheSame) {
  THeadlessPlatform platform;
  // Changed in a copy before the editor is built, because window creation already runs in the
  // constructor.
  TPlatformServices services = platform.Services();
  services.DragDrop = nullptr;
  services.Clipboard = nullptr;
  TKiv editor(services);
  // With no clipboard to register with, both ids are 0 and therefore equal, unlike in the first
  // test.
  EXPECT_EQ(editor.RtfClipFormat(), 0u);
  EXPECT_EQ(editor.HtmlClipFormat(), 0u);
  EXPECT_FALSE(editor.DropTarget().Registered());
  // The host is still there, so the frame shows that creation did not stop at the absent services.
  EXPECT_TRUE(Has(platform.Host.Calls(), "frame sunken"));
}

}  // namespace
}  // namespace kiv
