// SetToDelphi: the IDE's colour elements from an INI file (version 1), string values (2 and 3)
// and subkeys (4), the old value form, the 16-colour table and the errors.
#include "language/set_to_delphi.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/registry.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Each test fills one source of colour settings, runs SetToDelphi on the fixture's parser and then
// compares the parser's format entries and selection colours. The source is either an INI file in
// the temporary folder or keys in an in-memory registry, so the settings of the machine running
// the tests play no part. SetUp must attach the registry before a call; the case of a parser
// without one expects an EKiv. Raised turns the outcome of a call into text, so that exception
// type and message are compared in one step.
class SetToDelphiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parser.Registry = &store;
    // The process id keeps test processes that run at the same time from sharing a file. Nothing
    // is created here; a test that needs the file calls WriteIni.
    ini = (fs::temp_directory_path() / ("kiv_delphi_" + std::to_string(::getpid()) + ".ini")).string();
  }
  // Removing a file that is not there is no error for fs::remove, so tests that never write the
  // INI file pass through here too.
  void TearDown() override { fs::remove(ini); }
  void WriteIni(const std::string& text) {
    // The stream closes when the function returns, so the text is on disk before SetToDelphi opens
    // the file.
    std::ofstream out(ini, std::ios::binary);
    out << text;
  }
  TRegistry Open(const std::string& key) {
    TRegistry reg(store);
    // The second argument lets the key be created, which the tests need because the store starts
    // empty.
    reg.OpenKey(key, true);
    return reg;
  }
  const TFormatEntry& Entry(int i) const { return parser.Settings().GetFormatEntry(static_cast<Byte>(i)); }
  std::string Raised(char version) {
    try {
      SetToDelphi(parser, version, ini);
    } catch (const Exception& e) {
      // The exception is caught by reference and keeps its real type, so the cast tells an EKiv
      // from a plain Exception. Version 4 with no key raises the plain one, versions 2 and 3 an
      // EKiv.
      return (dynamic_cast<const EKiv*>(&e) ? "EKiv: " : "Exception: ") + e.Message();
    }
    return "(nothing raised)";
  }

  // Declared before the parser, which is given its address: members are destroyed in reverse
  // order, so the store outlives the parser.
  TMemoryRegistryStore store;
  TKivParser parser{"P"};
  std::string ini;
};

TEST(BasicColors, TheTableHoldsTheSixteenColours) {
  // The order matters because version 4 stores colours as indexes into this table: 9 is clRed and
  // 14 is clAqua, which the version 4 tests rely on.
  const TColor expected[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                               clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kBasicColors[static_cast<std::size_t>(i)], expected[i]) << i;
}

TEST(DelphiElements, EachNameSetsItsEntryInOrder) {
  // Entry 0 stands at positions 3 and 7, so when both elements are present the later one
  // overwrites the earlier. The last position is no format entry but the mark for the selection
  // colours. The loop is bounded by the table's size, so a new element there needs a value here.
  const int entries[] = {5, 2, 4, 0, 7, 3, 10, 0, kSelectionElement};
  for (std::size_t i = 0; i < kDelphiElements.size(); ++i) EXPECT_EQ(kDelphiElements[i].FormatEntry, entries[i]);
  EXPECT_STREQ(kDelphiElements[3].OldName, "Plain_text");
  EXPECT_STREQ(kDelphiElements[3].Name, "Plain text");
  EXPECT_STREQ(kDelphiElements[8].Name, "Marked block");
}

TEST_F(SetToDelphiTest, VersionOneReadsTheIniSectionInTheOldValueForm) {
  // The entry starts with flags that the import has to clear; without them the checks on
  // ActiveSite and DefaultForeground below would pass on an untouched entry.
  TFormatEntry hyper = fmt_DEFAULT_ON;
  hyper.ActiveSite = true;
  hyper.DefaultForeground = true;
  parser.Settings().SetFormatEntry(5, hyper);
  // The fields are foreground, background, style letters and the two default marks. The line under
  // [other] must be ignored, and the lower-case "comment" must still be found. 16777216 is 2 to
  // the 24th, one bit beyond the mask, and 4294967295 has all 32 bits set, so it is cut to
  // 0xFFFFFF.
  WriteIni(
      "[other]\nComment=1,1\n"
      "[Highlight]\n"
      "comment=255,65280,Bi,0,0\n"
      "Reserved_word=16777216,,U,1,1\n"
      "String=,,,0,1\n"
      "Marked_block=128,4294967295\n");
  SetToDelphi(parser, '1', ini);
  EXPECT_EQ(Entry(5).Foreground, 255);
  EXPECT_EQ(Entry(5).Background, 65280);
  EXPECT_EQ(Entry(5).Style, fbBold | fbItalic);
  EXPECT_EQ(Entry(5).InUse, 1);
  EXPECT_FALSE(Entry(5).ActiveSite);
  EXPECT_FALSE(Entry(5).DefaultForeground);
  // Masked to 24 bits, then the default marks: foreground 0, background white.
  EXPECT_EQ(Entry(7).Foreground, 0);
  EXPECT_EQ(Entry(7).Background, 0xFFFFFF);
  EXPECT_EQ(Entry(7).Style, fbUnderline);
  // Empty fields keep the defaults; "," instead of letters means none.
  EXPECT_EQ(Entry(3).Foreground, 0);
  EXPECT_EQ(Entry(3).Background, 0xFFFFFF);
  EXPECT_EQ(Entry(3).Style, 0);
  // The marked block goes to the selection colours of the settings, not to a format entry.
  EXPECT_EQ(parser.Settings().SelTextColor, 128);
  EXPECT_EQ(parser.Settings().SelTextBack, 0xFFFFFF);
  EXPECT_EQ(Entry(2).InUse, 0);  // "Identifier" is not there
}

TEST_F(SetToDelphiTest, WhitespaceOverridesPlainText) {
  WriteIni("[highlight]\nWhitespace=1,2\nPlain_text=3,4,B\n");
  SetToDelphi(parser, '1', ini);
  EXPECT_EQ(Entry(0).Foreground, 1);
  EXPECT_EQ(Entry(0).Background, 2);
  // The style is 0 although Plain_text asked for bold: the later element replaces the whole entry,
  // and its missing style field counts as no style.
  EXPECT_EQ(Entry(0).Style, 0);
}

TEST_F(SetToDelphiTest, AMissingIniFileChangesNothing) {
  const std::string before = parser.StylesAsString();
  SetToDelphi(parser, '1', ini + ".missing");
  EXPECT_EQ(parser.StylesAsString(), before);
}

TEST_F(SetToDelphiTest, VersionsTwoAndThreeReadTheValuesOfTheirKey) {
  for (char v : {'2', '3'}) {
    // Gives the key ending in "2.0" on the first pass and "3.0" on the second.
    TRegistry reg = Open(std::string("Software\\Borland\\Delphi\\") + v + ".0\\Highlight");
    reg.WriteString("Number", "12,34,i,0,0");
    // The foreground is the version digit, 2 and then 3. Both passes use the same parser, so a
    // fixed number could be left over from the first pass and hide a key that was never read.
    reg.WriteString("symbol", std::string(1, v) + ",9");
    reg.WriteInteger("Comment", 7);  // not a string: skipped
    reg.WriteString("Marked_block", ",77");
    // Taken just before the call, since the field before the comma in ",77" is empty and must
    // leave this colour alone.
    const TColor selText = parser.Settings().SelTextColor;
    SetToDelphi(parser, v, ini);
    EXPECT_EQ(Entry(4).Foreground, 12);
    EXPECT_EQ(Entry(4).Background, 34);
    EXPECT_EQ(Entry(4).Style, fbItalic);
    EXPECT_EQ(Entry(10).Foreground, v - '0');
    EXPECT_EQ(Entry(10).Background, 9);
    EXPECT_EQ(Entry(5).InUse, 0);
    EXPECT_EQ(parser.Settings().SelTextColor, selText);  // an empty field keeps the current value
    EXPECT_EQ(parser.Settings().SelTextBack, 77);
  }
}

TEST_F(SetToDelphiTest, AMissingVersionKeyIsNotInstalled) {
  // The store is empty here, so versions 2 to 4 fail on their missing key, while 5 and 0 are
  // refused as version numbers.
  EXPECT_EQ(Raised('2'), "EKiv: Delphi 2.x is not installed");
  EXPECT_EQ(Raised('3'), "EKiv: Delphi 3.x is not installed");
  EXPECT_EQ(Raised('4'), "Exception: Delphi 4.x is not installed");
  EXPECT_EQ(Raised('5'), "EKiv: SetToDelphi: Invalid version number (5)");
  EXPECT_EQ(Raised('0'), "EKiv: SetToDelphi: Invalid version number (0)");
  // This parser has no registry attached, which must end in an EKiv as well.
  TKivParser without("W");
  EXPECT_THROW(SetToDelphi(without, '3', ini), EKiv);
}

TEST_F(SetToDelphiTest, VersionFourWithOnlyCommentChangesEntryFiveAlone) {
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  editor.SetParser1(&parser);
  editor.SetActiveParser(1);
  TRegistry reg = Open("Software\\Borland\\Delphi\\4.0\\Editor\\Highlight\\Comment");
  reg.WriteInteger("Foreground Color", 9);
  reg.WriteInteger("Background Color", 14);
  // "False" and "0" both turn a default mark off. Only then are the colour indexes used: 9 gives
  // clRed and 14 gives clAqua.
  reg.WriteString("Default Foreground", "False");
  reg.WriteString("Default Background", "0");
  reg.WriteString("Italic", "True");
  SetToDelphi(parser, '4', ini);
  TKivParser untouched("U");
  for (int i = 0; i < 256; ++i) {
    if (i == 5) continue;
    TFormatEntry a = Entry(i);
    TFormatEntry b = untouched.Settings().GetFormatEntry(static_cast<Byte>(i));
    // Remaking the fonts gives the imported parser handles that the untouched one lacks, so they
    // are left out of the comparison.
    a.FontHandle = b.FontHandle = nullptr;
    EXPECT_EQ(a, b) << i;
  }
  EXPECT_EQ(Entry(5).Foreground, clRed);
  EXPECT_EQ(Entry(5).Background, clAqua);
  EXPECT_EQ(Entry(5).Style, fbItalic);
  EXPECT_EQ(Entry(5).InUse, 1);
  // The fonts were remade (entry 5 now has one) and the editors updated.
  EXPECT_NE(Entry(5).FontHandle, nullptr);
  EXPECT_TRUE(parser.EditorsUpdated());
  // The parser is a fixture member and outlives the local editor, and the host was given the
  // editor's address. Both ties are cut before the editor is destroyed.
  editor.SetParser1(nullptr);
  platform.Host.Attach(nullptr);
}

TEST_F(SetToDelphiTest, VersionFourReadsFlagsAndIndexesCarefully) {
  const std::string base = "Software\\Borland\\Delphi\\4.0\\Editor\\Highlight\\";
  {
    // Defaults: both default flags true when unreadable, so the colours go to 0 and white.
    TRegistry reg = Open(base + "Reserved word");
    reg.WriteInteger("Foreground Color", 3);
    reg.WriteInteger("Background Color", 4);
    // "yes" counts as true, so the entry comes out bold.
    reg.WriteString("Bold", "yes");
  }
  {
    TRegistry reg = Open(base + "String");
    // The table has indexes 0 to 15, so 16 is the first one outside it.
    reg.WriteInteger("Foreground Color", 16);   // out of range: the default 0
    reg.WriteString("Background Color", "12");  // not an integer: the default white
    reg.WriteString("Default Foreground", "false");
    reg.WriteString("Default Background", "FALSE");
    reg.WriteInteger("Underline", 1);  // not a text: false
  }
  {
    TRegistry reg = Open(base + "Number");  // no "Foreground Color": skipped
    reg.WriteInteger("Background Color", 4);
  }
  {
    TRegistry reg = Open(base + "Marked block");
    reg.WriteInteger("Foreground Color", 15);
    // The index -1 names no colour, so the selection background keeps its current value.
    reg.WriteInteger("Background Color", -1);
  }
  const TColor selBack = parser.Settings().SelTextBack;
  SetToDelphi(parser, '4', ini);
  EXPECT_EQ(Entry(7).Foreground, 0);
  EXPECT_EQ(Entry(7).Background, 0xFFFFFF);
  EXPECT_EQ(Entry(7).Style, fbBold);
  EXPECT_EQ(Entry(3).Foreground, 0);
  EXPECT_EQ(Entry(3).Background, 0xFFFFFF);
  EXPECT_EQ(Entry(3).Style, 0);
  EXPECT_EQ(Entry(4).InUse, 0);
  // No default marks were written for the marked block, yet index 15 is used and gives white. A
  // format entry without marks, such as 7 above, falls back to the default colours instead.
  EXPECT_EQ(parser.Settings().SelTextColor, clWhite);
  EXPECT_EQ(parser.Settings().SelTextBack, selBack);
}

TEST(DefaultDelphiIniFile, LiesInTheWindowsFolder) {
  const char* old = std::getenv("WINDIR");
  // Copied at once, because the setenv calls below may invalidate the pointer that getenv
  // returned.
  const std::string saved = old ? old : "";
  ::setenv("WINDIR", "/opt/win", 1);
  // A folder without a final separator gets one, while the next case already ends in a backslash
  // and must not get a second.
  EXPECT_EQ(DefaultDelphiIniFile(), "/opt/win/delphi.ini");
  ::setenv("WINDIR", "D:\\WINNT\\", 1);
  EXPECT_EQ(DefaultDelphiIniFile(), "D:\\WINNT\\delphi.ini");
  ::unsetenv("WINDIR");
  EXPECT_EQ(DefaultDelphiIniFile(), "C:\\Windows\\delphi.ini");
  // If the variable was not set before the test, the unsetenv above has already put things back.
  if (old) ::setenv("WINDIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace kiv
