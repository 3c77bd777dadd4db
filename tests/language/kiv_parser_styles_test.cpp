// A highlighter's styles outside its compiled form: style strings applied to a compiled
// highlighter and its editors, the registry values with the key map, the errors, the options
// dialog entry points and GetCurrentStyles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/get_current_styles.hpp"
#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "platform/registry.hpp"
#include "platform/str_to_int.hpp"
#include "platform/stream_io.hpp"

namespace kiv {
namespace {

// The error texts expected below spell this path out, so a change here has to be made there too.
constexpr const char* kKey = "Software\\Kiv\\Test";

// Builds one item of a style string as key, length and value: GWD with 44 becomes GWD#2#44. The
// length tells the reader where the value ends, so it must be the exact number of bytes.
std::string Item(const std::string& key, const std::string& value) {
  return key + "#" + std::to_string(value.size()) + "#" + value;
}

// Compares settings through their saved form, so a single check covers everything that is written
// there and not just the fields a test names.
std::string SettingsBytes(const TKiv_Settings& s) {
  TMemoryStream ms;
  s.SaveToStream(ms);
  return ms.AsString();
}

std::string KeyMapBytes(const TKeyboardActionContoller& keys) {
  TMemoryStream ms;
  keys.SaveToStream(ms);
  return ms.AsString();
}

template <class E = Exception>
std::string Raised(const std::function<void()>& f) {
  // An exception of another type is not caught and fails the test. If nothing is raised, the text
  // returned matches none of the expected messages and shows up in the failure report.
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// A bundled highlighter shown in an editor, with the registry of the editor's host.
class ParserStylesTest : public ::testing::Test {
 protected:
  // The language is loaded before the editor gets the highlighter, and the editor is attached to
  // the host, since the highlighter has no registry store itself and finds one by way of its
  // editor. Key and switch are both set because storing needs both.
  void SetUp() override {
    LoadBundledLanguage("c", parser);
    editor = std::make_unique<TKiv>(platform.Services());
    platform.Host.Attach(editor.get());
    editor->SetParser1(&parser);
    editor->SetActiveParser(1);
    parser.RegistryKey = kKey;
    parser.UseRegistry = true;
  }
  // The editor lets go of the highlighter and the host lets go of the editor while all three still
  // exist. The host is part of the platform, which outlives the editor and would otherwise keep a
  // pointer to a destroyed object.
  void TearDown() override {
    editor->SetParser1(nullptr);
    platform.Host.Attach(nullptr);
  }
  // Each call gives a new accessor on the same store with no key opened yet, so tests open the key
  // before they read or write values.
  TRegistry Registry() { return TRegistry(platform.Registry); }
  // The language name is part of the value name, so several highlighters can share one key. For
  // the language loaded here the name is "Highlighting - C".
  std::string StylesValueName() const { return "Highlighting - " + parser.Settings().LanguageName; }
  std::string KeysValueName() const { return "Key Assignments - " + parser.Settings().LanguageName; }

  // Members are destroyed in reverse order: the editor first, then the highlighter, and last the
  // platform whose services the editor was built with. Keep this order.
  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<TKiv> editor;
};

TEST_F(ParserStylesTest, AStyleStringReachesTheEditorsAndTheirFonts) {
  ASSERT_NE(parser.Settings().GetFormatEntry(0).FontHandle, nullptr);
  EXPECT_EQ(parser.Settings().GetFormatEntry(0).FontHandle->Desc().Name, "Courier New");
  parser.StylesFromString("Tovrin6:" + Item("FON", "DejaVu Sans Mono") + Item("FOS", "14") + "#END#");
  EXPECT_TRUE(parser.EditorsUpdated());
  // The entry is read through the editor, so the check covers the way from the highlighter to its
  // editors and the new font made for the entry, not just the parsed string.
  const TFormatEntry& plain = editor->CurrentSettings().GetFormatEntry(0);
  ASSERT_NE(plain.FontHandle, nullptr);
  EXPECT_EQ(plain.FontHandle->Desc().Name, "DejaVu Sans Mono");
  EXPECT_EQ(plain.FontHandle->Desc().Size, 14);
  // Both searches must end at the same place, which means that the first FON item in the string
  // written back is the one with the new name. The name has 16 characters, hence the length in the
  // text.
  EXPECT_EQ(parser.StylesAsString().find("FON#16#DejaVu Sans Mono"), parser.StylesAsString().find("FON#"));
}

TEST_F(ParserStylesTest, ItsOwnStringChangesNothing) {
  const std::string before = SettingsBytes(parser.Settings());
  // Writing and reading have to be exact opposites. A value that is rounded, left out or given a
  // default on the way would change the saved bytes.
  parser.StylesFromString(parser.StylesAsString());
  EXPECT_EQ(SettingsBytes(parser.Settings()), before);
}

TEST_F(ParserStylesTest, AnUnknownKeyStopsTheItemsAndTheEditorsAreStillUpdated) {
  // A first pass clears the flag; an editor that raises would clear it, none here does.
  parser.StylesFromString("Tovrin6:" + Item("GWD", "44") + Item("ZZZ", "1") + Item("RMG", "3") + "#END#");
  EXPECT_EQ(parser.Settings().Gutter, 44);
  EXPECT_EQ(parser.Settings().RightMargin, 80);
  EXPECT_TRUE(parser.EditorsUpdated());
}

// A bad style list used to reset the settings (key map, templates and keyword tables gone) and
// a bad old form the whole highlighter; a bad number left the string half applied.
TEST_F(ParserStylesTest, AMalformedStringLeavesTheCompiledHighlighterAndItsSettingsWhole) {
  // The state before the first bad string is kept in several forms, since keyword tables, scanner
  // rules and key map each have to survive as well as the plain settings.
  const std::string settings = SettingsBytes(parser.Settings());
  const int keywordTables = parser.Settings().KeywordTableCount();
  const int rules = parser.DefaultTable.OccupiedCount();
  const std::string keys = KeyMapBytes(parser.Settings().KeyController());
  // With no rules loaded, the later comparison of the rule count would hold even for an emptied
  // highlighter.
  ASSERT_GT(rules, 0);
  // Three of the four strings begin with a good GWD of 50. If items went straight into the live
  // settings, that 50 would remain after the error further on. The last string announces 80 bytes
  // for a value and supplies one.
  const std::string bad[] = {
      "Tovrin6:" + Item("GWD", "50") + Item("EFF", "1,300,0,0;") + "#END#",
      "Tovrin6:" + Item("GWD", "50") + Item("FOS", "big") + "#END#",
      "Tovrin1:1,2,3,4,0,,1,300,0,0;",
      "Tovrin6:" + Item("GWD", "50") + "FON#80#x",
  };
  // The same highlighter goes through all the strings, so each one has to leave it fit for the
  // next. The text is added to the checks to tell which one failed.
  for (const std::string& text : bad) {
    EXPECT_THROW(parser.StylesFromString(text), Exception) << text;
    EXPECT_EQ(SettingsBytes(parser.Settings()), settings) << text;
    EXPECT_EQ(parser.Settings().KeywordTableCount(), keywordTables) << text;
    EXPECT_EQ(parser.DefaultTable.OccupiedCount(), rules) << text;
    EXPECT_EQ(KeyMapBytes(parser.Settings().KeyController()), keys) << text;
    EXPECT_EQ(parser.Settings().LanguageName, "C") << text;
  }
  // The two errors differ in type: a bad list is reported as a style string error, while a number
  // that cannot be converted keeps the conversion error with the offending text.
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromString(bad[0]); }), "Invalid data in style string");
  EXPECT_EQ(Raised<EConvertError>([&] { parser.StylesFromString(bad[1]); }), "'big' is not a valid integer value");
}

TEST_F(ParserStylesTest, TheRegistryMustBeEnabledAndNamed) {
  // The messages end with the component's name, so it needs one here.
  parser.SetName("CParser");
  parser.UseRegistry = false;
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesToRegistry(); }), "Registry interface disabled in: CParser");
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), "Registry interface disabled in: CParser");
  parser.UseRegistry = true;
  // An empty key counts as disabled even with the switch on, and reading and writing give the same
  // message in both cases.
  parser.RegistryKey.clear();
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesToRegistry(); }), "Registry interface disabled in: CParser");
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), "Registry interface disabled in: CParser");
  // Another key needs no enabling.
  EXPECT_NO_THROW(parser.StylesFromRegistry(false, "Software\\Nowhere"));
  EXPECT_TRUE(platform.Registry.ValueNames("").empty());
}

TEST_F(ParserStylesTest, StylesAndKeyMapAreStoredUnderTheKey) {
  parser.StylesToRegistry();
  TRegistry reg = Registry();
  // The false asks for the key to be opened but not created, so success shows that storing the
  // styles made it.
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.GetDataType(StylesValueName()), TRegDataType::rdString);
  EXPECT_EQ(reg.ReadString(StylesValueName()), parser.StylesAsString());
  EXPECT_EQ(reg.GetDataType(KeysValueName()), TRegDataType::rdBinary);
  // The first byte, 8, is the length of the marker "Tovrin6:", which is written as a short string.
  // The key map follows at once in its normal stream form.
  EXPECT_EQ(reg.ReadBinaryData(KeysValueName()),
            std::string("\x08Tovrin6:") + KeyMapBytes(parser.Settings().KeyController()));
}

TEST_F(ParserStylesTest, WhatWasStoredComesBack) {
  parser.StylesToRegistry();
  const std::string styles = parser.StylesAsString();
  const std::string keys = KeyMapBytes(parser.Settings().KeyController());
  // Both halves are altered before the read, the styles by a string and the key map by clearing
  // it. Otherwise a read that did nothing would pass.
  parser.StylesFromString("Tovrin6:" + Item("GWD", "77") + Item("EFF", "1,1,255,0,B;") + "#END#");
  parser.Settings().KeyController().Clear();
  ASSERT_NE(parser.StylesAsString(), styles);
  // With true the highlighter's own key is used and the second argument plays no part; with false
  // the second argument names the key.
  parser.StylesFromRegistry(true, "");
  EXPECT_EQ(parser.StylesAsString(), styles);
  EXPECT_EQ(KeyMapBytes(parser.Settings().KeyController()), keys);
  EXPECT_TRUE(parser.EditorsUpdated());
}

TEST_F(ParserStylesTest, AMissingKeyOrValueChangesNothing) {
  const std::string before = SettingsBytes(parser.Settings());
  EXPECT_NO_THROW(parser.StylesFromRegistry(false, "Software\\Missing\\Key"));
  EXPECT_NO_THROW(parser.StylesFromRegistry(true, ""));
  TRegistry reg = Registry();
  reg.OpenKey(kKey, true);
  // The key now exists and holds a well-formed style string, but under the name of another
  // language, so it must not be picked up.
  reg.WriteString("Highlighting - Other", "Tovrin6:GWD#2#99#END#");
  EXPECT_NO_THROW(parser.StylesFromRegistry(true, ""));
  EXPECT_EQ(SettingsBytes(parser.Settings()), before);
}

TEST_F(ParserStylesTest, AMissingKeyMapValueLeavesTheKeyMap) {
  TRegistry reg = Registry();
  reg.OpenKey(kKey, true);
  reg.WriteString(StylesValueName(), "Tovrin6:" + Item("GWD", "61") + "#END#");
  const std::string keys = KeyMapBytes(parser.Settings().KeyController());
  // The two values are read independently as far as absence goes: the styles are applied, and a
  // key map that was not stored is neither cleared nor reported.
  parser.StylesFromRegistry(true, "");
  EXPECT_EQ(parser.Settings().Gutter, 61);
  EXPECT_EQ(KeyMapBytes(parser.Settings().KeyController()), keys);
}

TEST_F(ParserStylesTest, ABadEntryRaisesNamingTheHighlightingValueAndChangesNeither) {
  // The message names the highlighting value in each case below, even when the fault lies in the
  // key map beside it.
  const std::string expected = "Invalid data in registry entry \"Software\\Kiv\\Test\\Highlighting - C\"";
  const std::string settings = SettingsBytes(parser.Settings());
  TRegistry reg = Registry();
  reg.OpenKey(kKey, true);
  // A bad style string.
  reg.WriteString(StylesValueName(), "Tovrin6:" + Item("GWD", "x") + "#END#");
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), expected);
  EXPECT_EQ(SettingsBytes(parser.Settings()), settings);
  // A good one beside a key map whose sequences conflict: neither is taken.
  reg.WriteString(StylesValueName(), "Tovrin6:" + Item("GWD", "62") + "#END#");
  // This key map is well formed but contradicts itself: after the marker and a zero comes the
  // count 2, then two entries with the same key words and the different actions 40 and 41.
  TMemoryStream keys;
  SWriteShortString(keys, "Tovrin6:");
  SWriteLongint(keys, 0);
  SWriteLongint(keys, 2);
  for (int i = 0; i < 2; ++i) {
    SWriteWord(keys, 0x4000 | 'Y');
    SWriteWord(keys, 0);
    SWriteLongint(keys, 40 + i);
  }
  reg.WriteBinaryData(KeysValueName(), keys.AsString());
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), expected);
  // The style string with 62 was good on its own, so unchanged settings mean that both values are
  // checked before either is applied.
  EXPECT_EQ(SettingsBytes(parser.Settings()), settings);
  // A short key map.
  reg.WriteBinaryData(KeysValueName(), std::string("\x08Tovrin6:\x05\0", 11));
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), expected);
  EXPECT_EQ(SettingsBytes(parser.Settings()), settings);
  // A value of the wrong type.
  reg.WriteInteger(StylesValueName(), 5);
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(true, ""); }), expected);
  // The key named when reading from another key.
  reg.CloseKey();
  reg.OpenKey("Other", true);
  reg.WriteString(StylesValueName(), "junk");
  EXPECT_EQ(Raised<EKiv>([&] { parser.StylesFromRegistry(false, "Other"); }),
            "Invalid data in registry entry \"Other\\Highlighting - C\"");
}

// The marker was searched for anywhere in the value, and the key map then read from byte 9
// whatever came before it.
TEST_F(ParserStylesTest, TheKeyMapMarkerCountsOnlyAtTheStart) {
  TRegistry reg = Registry();
  reg.OpenKey(kKey, true);
  reg.WriteString(StylesValueName(), "Tovrin6:" + Item("GWD", "63") + "#END#");
  // The key map behind the marker is valid and differs from the current one, so it would be
  // noticed if it were taken.
  TKeyboardActionContoller other;
  other.DefineKeyAction(0x4000 | 'Q', 0, 99);
  TMemoryStream value;
  // These two letters with their length byte push the marker to offset 3. Such a value is passed
  // over without an error and the styles beside it still count, unlike a broken key map behind a
  // marker at the start, which is refused.
  SWriteShortString(value, "xy");
  SWriteShortString(value, "Tovrin6:");
  other.SaveToStream(value);
  reg.WriteBinaryData(KeysValueName(), value.AsString());
  const std::string keys = KeyMapBytes(parser.Settings().KeyController());
  parser.StylesFromRegistry(true, "");
  EXPECT_EQ(parser.Settings().Gutter, 63);
  EXPECT_EQ(KeyMapBytes(parser.Settings().KeyController()), keys);
}

TEST_F(ParserStylesTest, GetCurrentStylesReadsTheCurrentHighlightersEntry) {
  parser.StylesToRegistry();
  const std::string stored = parser.StylesAsString();
  // The stored string is overtaken by a new gutter of 70, so that reading it back makes a visible
  // difference.
  parser.StylesFromString("Tovrin6:" + Item("GWD", "70") + "#END#");
  // The highlighter has no store of its own: it reaches the editor's host registry.
  ASSERT_EQ(parser.Registry, nullptr);
  GetCurrentStyles(*editor);
  EXPECT_EQ(parser.StylesAsString(), stored);
  TKiv plain(platform.Services());
  // An editor without a highlighter has nothing to read, and the call must accept that quietly.
  EXPECT_NO_THROW(GetCurrentStyles(plain));
}

TEST_F(ParserStylesTest, AHighlighterWithoutARegistryCannotStore) {
  TKivParser alone("Alone");
  alone.UseRegistry = true;
  alone.RegistryKey = kKey;
  // Switch and key are both set, but with no editor there is no host to lend a registry. The
  // message is the same as for a disabled one. A store assigned directly, as below, is enough.
  EXPECT_EQ(Raised<EKiv>([&] { alone.StylesToRegistry(); }), "Registry interface disabled in: Alone");
  TMemoryRegistryStore own;
  alone.Registry = &own;
  alone.StylesToRegistry();
  EXPECT_TRUE(own.KeyExists(kKey));
}

// Plays the user of the options dialog: it notes the pages asked for, runs a callback in place of
// the user's edits and gives a fixed answer. The dialog is owned by its caller and may be gone
// afterwards, so the pages are written through a reference into a variable of the test.
class RecordingDialog : public TPropertiesDialog {
 public:
  RecordingDialog(TKiv_PropEdPages& pages, bool answer, std::function<void()> onRun)
      : pages_(pages), answer_(answer), onRun_(std::move(onRun)) {}
  bool ExecuteSelected(TKiv_PropEdPages pages) override {
    pages_ = pages;
    if (onRun_) onRun_();
    return answer_;
  }

 private:
  TKiv_PropEdPages& pages_;
  bool answer_;
  std::function<void()> onRun_;
};

TEST_F(ParserStylesTest, TheOptionsHookReplacesTheDialog) {
  int hooked = 0;
  int made = 0;
  parser.OnModifyProperties = [&](TCustomKivParser& sender) {
    EXPECT_EQ(&sender, &parser);
    ++hooked;
  };
  TKiv_PropEdPages pages;
  parser.PropertiesDialog = [&](TKivParser&) {
    ++made;
    return std::make_unique<RecordingDialog>(pages, true, nullptr);
  };
  // The dialog offered here would answer true, so the false results and the count of zero dialogs
  // both show that the hook took over. Each of the two entry points calls it once.
  EXPECT_FALSE(parser.ModifySelectedProperties(TKiv_PropEdPages{ppKEYS}));
  EXPECT_FALSE(parser.ModifyProperties());
  EXPECT_EQ(hooked, 2);
  EXPECT_EQ(made, 0);
}

TEST_F(ParserStylesTest, AConfirmedDialogUpdatesTheEditorsAndStoresTheStyles) {
  TKiv_PropEdPages pages;
  parser.PropertiesDialog = [&](TKivParser& p) {
    EXPECT_EQ(&p, &parser);
    // The callback changes the settings directly, as an edit in the dialog would. It is up to the
    // caller to bring the change to the editors and the registry afterwards.
    return std::make_unique<RecordingDialog>(pages, true, [&] { parser.Settings().Gutter = 55; });
  };
  EXPECT_TRUE(parser.ModifySelectedProperties(TKiv_PropEdPages{ppOPTIONS, ppHIGHLIGHTING}));
  // The extra brackets keep the comma between the braces from splitting the macro's argument in
  // two.
  EXPECT_TRUE(pages == (TKiv_PropEdPages{ppOPTIONS, ppHIGHLIGHTING}));
  EXPECT_TRUE(parser.EditorsUpdated());
  TRegistry reg = Registry();
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  // The edited gutter must be in the stored text, so the styles are written after the dialog has
  // closed and not before it opens.
  EXPECT_NE(reg.ReadString(StylesValueName()).find("GWD#2#55"), std::string::npos);
  EXPECT_TRUE(parser.ModifyProperties());
  EXPECT_TRUE(pages == kAllPropEdPages);
}

TEST_F(ParserStylesTest, ACancelledDialogOrNoneStoresNothing) {
  TKiv_PropEdPages pages;
  EXPECT_FALSE(parser.ModifyProperties());  // no dialog to offer
  parser.PropertiesDialog = [&](TKivParser&) { return std::make_unique<RecordingDialog>(pages, false, nullptr); };
  EXPECT_FALSE(parser.ModifyProperties());
  // The pages show that the dialog was made and run, so the false above is its answer and not the
  // lack of a dialog.
  EXPECT_TRUE(pages == kAllPropEdPages);
  EXPECT_FALSE(Registry().KeyExists(kKey));
  // Confirmed without the registry: nothing stored either.
  parser.UseRegistry = false;
  parser.PropertiesDialog = [&](TKivParser&) { return std::make_unique<RecordingDialog>(pages, true, nullptr); };
  // The result reports the user's answer and not whether anything was stored, so it stays true
  // with the registry switched off.
  EXPECT_TRUE(parser.ModifyProperties());
  EXPECT_FALSE(Registry().KeyExists(kKey));
}

TEST_F(ParserStylesTest, TheEditorsModifyPropertiesRunsTheHighlightersDialog) {
  TKiv_PropEdPages pages;
  // Starts as true, so the check for false further down also fails if the dialog's callback does
  // not run at all.
  bool attachedMeanwhile = true;
  parser.PropertiesDialog = [&](TKivParser&) {
    return std::make_unique<RecordingDialog>(pages, true, [&] {
      // The editor is detached while the dialog is open and attached again once it has closed.
      // Code run from the dialog cannot count on the highlighter knowing this editor.
      attachedMeanwhile = parser.IsAttached(editor.get());
      parser.Settings().RightMargin = 66;
    });
  };
  editor->ModifyProperties();
  EXPECT_FALSE(attachedMeanwhile);
  EXPECT_TRUE(parser.IsAttached(editor.get()));
  // The margin is read from the editor and not the highlighter, so the edit made while the two
  // were apart must have reached it.
  EXPECT_EQ(editor->CurrentSettings().RightMargin, 66);
}

}  // namespace
}  // namespace kiv
