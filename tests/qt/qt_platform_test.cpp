// The shared services: the per-user registry file under the XDG config folder (a damaged file is
// not written over), and fonts with one advance per byte value and the writing systems of
// character sets.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/config_paths.hpp"
#include "qt/qt_font_factory.hpp"
#include "qt/qt_platform.hpp"

namespace kiv::test {
namespace {

TEST(QtPlatform, TheRegistryIsTheUsersFileUnderTheConfigFolder) {
  const std::string file = UserRegistryFile();
  ASSERT_EQ(file.rfind(std::getenv("XDG_CONFIG_HOME"), 0), 0u) << file;  // the test's own folder
  std::filesystem::remove(file);
  {
    TQtPlatform platform;
    EXPECT_EQ(platform.RegistryError(), "");
    TRegistryStore& r = platform.Registry();
    r.CreateKey("Software\\Kiv\\Test");
    ASSERT_TRUE(r.SetValue("Software\\Kiv\\Test", "Colour", TRegValue{TRegDataType::rdString, "navy"}));
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  TQtPlatform again;
  const auto v = again.Registry().GetValue("Software\\Kiv\\Test", "Colour");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Data, "navy");
}

TEST(QtPlatform, ADamagedRegistryFileIsReportedAndLeftAlone) {
  const std::string file = UserRegistryFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  { std::ofstream(file, std::ios::binary) << "this is not a registry\n[[[\n"; }
  const auto before = std::filesystem::file_size(file);
  {
    TQtPlatform platform;
    EXPECT_NE(platform.RegistryError(), "");
    platform.Registry().CreateKey("Software\\Kiv\\Test");
    platform.Registry().SetValue("Software\\Kiv\\Test", "x", TRegValue{TRegDataType::rdString, "y"});
  }
  EXPECT_EQ(std::filesystem::file_size(file), before);
  std::filesystem::remove(file);
}

TEST(QtFonts, AFixedPitchFaceHasOneAdvanceForEveryByte) {
  TQtFontFactory fonts;
  TFontDesc d;
  d.Name = "DejaVu Sans Mono";
  d.Size = 10;
  const auto font = fonts.CreateFont(d);
  EXPECT_TRUE(font->FixedPitch());
  EXPECT_EQ(font->CharWidth('i'), font->CharWidth('W'));
  EXPECT_EQ(font->Metrics().AveCharWidth, font->CharWidth('x'));
  EXPECT_EQ(font->Metrics().Height, font->Metrics().Ascent + font->Metrics().Descent);
  EXPECT_GE(font->Metrics().Height, 13);  // 10 points at 96 dpi is 13 pixels of character height
  // A proportional face gives its characters their own widths.
  d.Name = "DejaVu Sans";
  const auto sans = fonts.CreateFont(d);
  EXPECT_FALSE(sans->FixedPitch());
  EXPECT_LT(sans->CharWidth('i'), sans->CharWidth('W'));
  // The same size at a printer's resolution is larger in its pixels.
  d.PixelsPerInch = 300;
  EXPECT_GT(fonts.CreateFont(d)->Metrics().Height, 2 * sans->Metrics().Height);
}

TEST(QtFonts, CharacterSetsListTheFacesOfTheirWritingSystem) {
  TQtFontFactory fonts;
  const auto latin = fonts.FontFaces(ANSI_CHARSET);
  EXPECT_NE(std::find(latin.begin(), latin.end(), "DejaVu Sans Mono"), latin.end());
  EXPECT_FALSE(fonts.FontFaces(DEFAULT_CHARSET).empty());
  EXPECT_EQ(fonts.DefaultVariablePitchFont().Size, 8);
  EXPECT_GT(fonts.ScreenPixelsPerInch(), 0);
}

}  // namespace
}  // namespace kiv::test
