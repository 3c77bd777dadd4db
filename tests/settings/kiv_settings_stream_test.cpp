// The settings object's stream form: the exact bytes of a fresh object, save-load-save, the
// version-gated gutter font, copies, and loads of damaged or hostile streams.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/exceptions.hpp"
#include "platform/headless/headless_font_factory.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/settings_test_support.hpp"

namespace kiv {
namespace {

using settings_test::B;
using settings_test::ChangeEverything;
using settings_test::Le32;
using settings_test::LoadBytes;
using settings_test::Saved;
using settings_test::Str;
using settings_test::TTestSite;

// The stream of a fresh object, built by hand part by part so that a test can replace one part.
struct TParts {
  // The first four bytes are the length of the empty sample text and the last four the default tab
  // width. Tests patch both by position, so these two must stay at the ends.
  std::string head = Str("") + Str("<Custom language>") + Str(">|:") + Le32(0x03FFDBF0) + Le32(2) + Le32(80) +
                     Le32(0) + Le32(34) + Le32(1) + Le32(0xFFFFFF) + Le32(clBtnFace) + Le32(clHighlightText) +
                     Le32(clHighlight) + Le32(4);
  // A count, then 17 bytes for each entry: index and style (2), two colours (8), three flags (3)
  // and the use count (4).
  std::string formats =
      Le32(1) + B(0) + B(0) + Le32(0x000000) + Le32(0xFFFFFF) + B(0) + B(0) + B(0) + Le32(1);
  std::string map = Le32(0);
  std::string editable = Le32(0);
  std::string tabs = TabBytes();
  // A string is a four-byte length and its characters, so the name takes 4 + 11 = 15 bytes. A case
  // below cuts the name off at that offset.
  std::string font = Str("Courier New") + Le32(10) + B(1);
  std::string flags = B(0) + B(0) + B(0) + B(0);
  std::string tables = Le32(0);
  // These bytes come from the sub-objects' own save code, so the tests here check where the parts
  // stand in the stream, not their inner layout.
  std::string subObjects = Saved(TAutoReplace{}) + Saved(TCodeTemplates{}) + Saved(defKeyController());
  // The gutter font is the last part and the only one that depends on StreamVersion, so clearing
  // this string gives the version 50 form.
  std::string gutter = Str("MS Sans Serif") + Le32(8) + B(1) + Le32(clWindowText) + B(0);

  static std::string TabBytes() {
    // The 32 tab stops have a fixed size and no count in front; -1 fills the ones that are not
    // set.
    std::string s;
    for (int i = 0; i < 32; ++i) s += Le32(-1);
    return s;
  }
  // This order is the stream format itself. A part that moves here must move in the same way in
  // the settings' save and load code.
  std::string Bytes() const {
    return head + formats + map + editable + tabs + font + flags + tables + subObjects + gutter;
  }
};

// The caller names the exception type to expect; one of an unrelated type passes through and fails
// the test.
template <class E>
std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(KivSettingsStream, FreshObjectWritesTheExactBytes) {
  TKiv_Settings s;
  EXPECT_EQ(Saved(s), TParts{}.Bytes());
}

TEST(KivSettingsStream, FreshObjectStoresOnlyFormatEntryZero) {
  TKiv_Settings s;
  const std::string bytes = Saved(s);
  const std::size_t at = TParts{}.head.size();
  EXPECT_EQ(bytes.substr(at, 4), Le32(1));       // one entry in use
  EXPECT_EQ(bytes[at + 4], 0);                   // ... with index 0
  // The map follows the four-byte count and one 17-byte entry, so it starts at offset 4 + 17 = 21.
  EXPECT_EQ(bytes.substr(at + 21, 4), Le32(0));  // no map pairs after its 17 bytes
}

TEST(KivSettingsStream, FilledObjectWritesItsPartsInOrder) {
  TKiv_Settings s;
  s.SampleText = "x";
  s.SetDefTabStop(9);
  s.SetMapEntry(3, 7);
  s.SetMapEntry(200, 1);
  s.SetEditableEntry(2, TEditableEntry{"Strings", 4});
  s.SetTabStop(0, 4);
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Style = fbBold | fbStrikeout;
  e.Foreground = 0x123456;
  e.DefaultBackground = true;
  e.ActiveSite = true;
  e.InUse = 2;
  s.SetFormatEntry(9, e);
  TStringList words;
  words.AddObject("Begin", TokenValueObject(5));
  words.AddObject("end", TokenValueObject(300));
  s.DefineKeywordTable(TByteSet{1, 9}, "[ ;]", words, true);

  TParts p;
  // Dropping four bytes removes the length of the empty sample text, the whole of that string.
  p.head = Str("x") + p.head.substr(4);
  p.head.replace(p.head.size() - 4, 4, Le32(9));
  // The count becomes 2, entry 0 is kept as it was, and entry 9 follows with its index in front.
  p.formats = Le32(2) + p.formats.substr(4) + B(9) + B(fbBold | fbStrikeout) + Le32(0x123456) +
              Le32(0xFFFFFF) + B(0) + B(1) + B(1) + Le32(2);
  // Only map entries that were set are written, as pairs of index and value in one byte each, in
  // rising index order.
  p.map = Le32(2) + B(3) + B(7) + B(200) + B(1);
  // Editable entries carry no index: this one was set at 2, but the stream does not say so.
  p.editable = Le32(1) + Str("Strings") + B(4);
  p.tabs.replace(0, 4, Le32(4));
  // The states are a bit set of 32 bytes with the lowest bit first. State 1 is bit 1 of byte 0 and
  // state 9 is bit 1 of byte 1, so both bytes become 0x02.
  std::string states(32, '\0');
  states[0] = static_cast<char>(0x02);
  states[1] = static_cast<char>(0x02);
  // After the states and the character set come the case flag and the word count, four bytes each.
  // "Begin" keeps its capital because the table is case-sensitive, and the value 300 shows that
  // token values are not cut to a byte.
  p.tables =
      Le32(1) + states + Str("[ ;]") + Le32(1) + Le32(2) + Str("Begin") + Le32(5) + Str("end") + Le32(300);
  EXPECT_EQ(Saved(s), p.Bytes());
}

TEST(KivSettingsStream, SaveLoadSaveGivesTheSameBytes) {
  TKiv_Settings a;
  ChangeEverything(a);
  a.GutterFont().SetName("Tahoma");
  a.GutterFont().SetSize(9);
  a.GutterFont().SetCharSet(ANSI_CHARSET);
  a.GutterFont().SetColor(clMaroon);
  a.GutterFont().SetStyle(fbItalic);
  const std::string first = Saved(a);
  TKiv_Settings b;
  LoadBytes(b, first);
  // Comparing bytes covers all that is stored, but a value lost in both save and load would go
  // unnoticed. The getters below check that the parts really arrived.
  EXPECT_EQ(Saved(b), first);
  EXPECT_EQ(b.LanguageName, "Pascal");
  EXPECT_EQ(b.GetDefTabStop(), 8);
  EXPECT_EQ(b.GetFormatEntry(7), a.GetFormatEntry(7));
  EXPECT_EQ(b.GetEditableEntry(2), (TEditableEntry{"Keyword", 3}));
  EXPECT_EQ(b.GutterFont().Name(), "Tahoma");
  EXPECT_EQ(b.GutterFont().Style(), fbItalic);
  ASSERT_NE(b.KeywordTrie(), nullptr);
  std::int32_t len = 0;
  EXPECT_NE(b.KeywordTrie()->MatchKeyword("begin", len, true), nullptr);
  EXPECT_EQ(b.AutoReplace().Count(), 1);
  std::string body;
  EXPECT_TRUE(b.Templates().IsTemplateKnown("fori", body));
}

// Without a version the object writes the same bytes as with 51; only 50 drops the gutter font.
TEST(KivSettingsStream, Version50OmitsTheGutterFont) {
  TKiv_Settings s;
  s.StreamVersion = 50;
  TParts p;
  p.gutter.clear();
  EXPECT_EQ(Saved(s), p.Bytes());
  s.StreamVersion = 51;
  EXPECT_EQ(Saved(s), TParts{}.Bytes());
}

TEST(KivSettingsStream, LoadingVersion50LeavesTheGutterFontUnchanged) {
  TParts p;
  p.gutter.clear();
  TKiv_Settings s;
  s.GutterFont().SetName("Verdana");
  // The version is not part of the stream. It must be set on the object before loading, or the
  // loader would look for a gutter font that these bytes do not hold.
  s.StreamVersion = 50;
  LoadBytes(s, p.Bytes());
  EXPECT_EQ(s.GutterFont().Name(), "Verdana");

  TParts withGutter;
  withGutter.gutter = Str("Arial") + Le32(11) + B(0) + Le32(clRed) + B(fbBold);
  s.StreamVersion = 51;
  LoadBytes(s, withGutter.Bytes());
  EXPECT_EQ(s.GutterFont().Name(), "Arial");
  EXPECT_EQ(s.GutterFont().Size(), 11);
  EXPECT_EQ(s.GutterFont().CharSet(), 0);
  EXPECT_EQ(s.GutterFont().Color(), clRed);
  EXPECT_EQ(s.GutterFont().Style(), fbBold);
}

TEST(KivSettingsStream, LoadingTheGutterFontRepaintsTheSites) {
  TTestSite site;
  TKiv_Settings s;
  s.AddRef(site);
  TParts p;
  p.gutter = Str("Arial") + Le32(11) + B(0) + Le32(clRed) + B(0);
  LoadBytes(s, p.Bytes());
  // Only a lower bound is checked, since other parts of the load may repaint the sites as well.
  EXPECT_GE(site.invalidations, 1);
  s.Release(site);
}

// The stream holds used entries without their positions, so 1, 3 and 5 come back as 1, 2 and 3.
// Anything that refers to an editable style by position must not rely on gaps surviving a save.
TEST(KivSettingsStream, EditableEntriesCloseUpTheirGaps) {
  TKiv_Settings a;
  a.SetEditableEntry(1, TEditableEntry{"One", 1});
  a.SetEditableEntry(3, TEditableEntry{"Three", 3});
  a.SetEditableEntry(5, TEditableEntry{"Five", 5});
  TKiv_Settings b;
  // This old entry lies beyond the three loaded ones and must be cleared, as a load replaces the
  // list and does not merge into it.
  b.SetEditableEntry(4, TEditableEntry{"Old", 9});
  LoadBytes(b, Saved(a));
  EXPECT_EQ(b.GetEditableEntry(1), (TEditableEntry{"One", 1}));
  EXPECT_EQ(b.GetEditableEntry(2), (TEditableEntry{"Three", 3}));
  EXPECT_EQ(b.GetEditableEntry(3), (TEditableEntry{"Five", 5}));
  EXPECT_EQ(b.GetEditableEntry(4), TEditableEntry{});
  EXPECT_EQ(b.GetEditableEntry(5), TEditableEntry{});
}

TEST(KivSettingsStream, AssignCopiesEveryPartIncludingTheGutterFont) {
  TKiv_Settings a;
  ChangeEverything(a);
  a.GutterFont().SetName("Tahoma");
  TKiv_Settings b;
  b.Assign(a);
  EXPECT_EQ(Saved(b), Saved(a));
  EXPECT_EQ(b.GutterFont().Name(), "Tahoma");
  EXPECT_EQ(b.StreamVersion, TKiv_Settings::kNoStreamVersion);
  // Assigning an object to itself must not clear the parts before they have been read.
  b.Assign(b);
  EXPECT_EQ(Saved(b), Saved(a));
}

TEST(KivSettingsStream, AssignFromAnotherClassRaisesAndChangesNothing) {
  TKiv_Settings s;
  ChangeEverything(s);
  const std::string before = Saved(s);
  TKeyboardActionContoller keys;
  // The class is checked before anything is copied, and the message is built from the class names
  // exactly as they are spelled in the code.
  EXPECT_EQ(ThrownMessage<EKiv>([&] { s.Assign(keys); }),
            "Cannot assign a TKeyboardActionContoller to TKiv_Settings");
  TKeywords trie;
  EXPECT_EQ(ThrownMessage<EKiv>([&] { s.Assign(trie); }), "Cannot assign a TKeywords to TKiv_Settings");
  EXPECT_EQ(Saved(s), before);
}

TEST(KivSettingsStream, CloneIsAFreshSettingsObjectWithTheSameState) {
  TKiv_Settings s;
  ChangeEverything(s);
  auto copy = s.Clone();
  // Clone returns a pointer to a base class, so the cast checks that the object behind it is a
  // full settings object.
  ASSERT_NE(dynamic_cast<TKiv_Settings*>(copy.get()), nullptr);
  EXPECT_STREQ(copy->ClassName(), "TKiv_Settings");
  EXPECT_EQ(Saved(*copy), Saved(s));
}

TEST(KivSettingsStream, LoadFreesTheFontsAndKeepsTheRegistrations) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  s.AddRef(site);
  // Registering a site that has a font factory creates the fonts, so there is a handle for the
  // load to free.
  ASSERT_NE(s.GetFormatEntry(0).FontHandle, nullptr);
  TKiv_Settings other;
  ChangeEverything(other);
  LoadBytes(s, Saved(other));
  // Registered sites are not part of the stream, so a load must leave the reference count alone.
  EXPECT_EQ(s.RefCount(), 1);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
  EXPECT_EQ(s.GetFormatEntry(7).FontHandle, nullptr);
  // After a load the handles stay null until this call, which builds them from the loaded font
  // name and styles.
  s.RefreshResources();
  EXPECT_EQ(s.GetFormatEntry(7).FontHandle->Desc().Name, "Consolas");
  EXPECT_EQ(s.GetFormatEntry(7).FontHandle->Desc().Style, fbBold | fbItalic);
  s.Release(site);
}

TEST(KivSettingsStream, LoadKeepsTheHandlersOfTheSubObjects) {
  TKiv_Settings s;
  int recognised = 0, fired = 0;
  // Handlers are not stored. If a load simply replaced the sub-objects with newly read ones, these
  // two would be lost without an error.
  s.KeyController().SetOnKeyRecognised([&](TKeyboardActionContoller&, ActionCode&) { ++recognised; });
  s.Templates().OnFire = [&](TMacroKeywords&, const std::string&, std::string&) { ++fired; };
  TKiv_Settings other;
  ChangeEverything(other);
  LoadBytes(s, Saved(other));
  ASSERT_TRUE(static_cast<bool>(s.KeyController().OnKeyRecognised()));
  ASSERT_TRUE(static_cast<bool>(s.Templates().OnFire));
  // The handler takes the code by reference, so a variable is needed here, not a literal.
  ActionCode code = 3;
  s.KeyController().OnKeyRecognised()(s.KeyController(), code);
  std::string text;
  s.Templates().OnFire(s.Templates(), "fori", text);
  EXPECT_EQ(recognised, 1);
  EXPECT_EQ(fired, 1);
}

TEST(KivSettingsStream, DefaultTabWidthBelowOneLoadsAsOne) {
  // Zero and a negative width are accepted but raised to 1, so a loaded tab width is at least one
  // column.
  for (std::int32_t stored : {0, -3}) {
    SCOPED_TRACE(stored);
    TParts p;
    p.head.replace(p.head.size() - 4, 4, Le32(stored));
    TKiv_Settings s;
    LoadBytes(s, p.Bytes());
    EXPECT_EQ(s.GetDefTabStop(), 1);
  }
}

TEST(KivSettingsStream, LongEditableNameIsCutToItsField) {
  TParts p;
  p.editable = Le32(1) + Str(std::string(30, 'a')) + B(3);
  TKiv_Settings s;
  LoadBytes(s, p.Bytes());
  // The name is cut from 30 to 25 characters, yet the value 3 is still right. The loader therefore
  // has to read past all 30 characters before it takes the value byte.
  EXPECT_EQ(s.GetEditableEntry(1), (TEditableEntry{std::string(25, 'a'), 3}));
}

TEST(KivSettingsStream, StoredDefaultStyleOutOfUseLoadsInUse) {
  TParts p;
  // The last field gives entry 0 a use count of 0. The entry is the default style, so the loader
  // sets the count to 1 and keeps the stored style and colours.
  p.formats = Le32(1) + B(0) + B(fbBold) + Le32(clRed) + Le32(0xFFFFFF) + B(0) + B(0) + B(0) + Le32(0);
  TKiv_Settings s;
  LoadBytes(s, p.Bytes());
  EXPECT_EQ(s.GetFormatEntry(0).InUse, 1);
  EXPECT_EQ(s.GetFormatEntry(0).Foreground, clRed);
  const std::string once = Saved(s);
  TKiv_Settings again;
  LoadBytes(again, once);
  // The correction happens once: the saved form already has the count of 1, and a further load and
  // save leaves it as it is.
  EXPECT_EQ(Saved(again), once);
}

TEST(KivSettingsStream, HostileStreamsRaiseAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(TParts&)> damage;
    const char* message;
  };
  // 26 complete entries, so the stream has no other fault than being one over the limit of 25.
  std::string twentySix;
  for (int i = 0; i < 26; ++i) twentySix += Str("n" + std::to_string(i)) + B(1);
  const Case cases[] = {
      {"26 editable entries", [&](TParts& p) { p.editable = Le32(26) + twentySix; },
       "Invalid settings stream: 26 editable styles (at most 25)"},
      {"negative editable count", [](TParts& p) { p.editable = Le32(-1); },
       "Invalid settings stream: -1 editable styles (at most 25)"},
      {"257 format entries", [](TParts& p) { p.formats = Le32(257) + p.formats.substr(4); },
       "Invalid settings stream: 257 format entries (at most 256)"},
      {"negative format count", [](TParts& p) { p.formats = Le32(-5); },
       "Invalid settings stream: -5 format entries (at most 256)"},
      {"300 map pairs", [](TParts& p) { p.map = Le32(300); },
       "Invalid settings stream: 300 style map entries (at most 256)"},
      {"22 keyword tables", [](TParts& p) { p.tables = Le32(22); },
       "Invalid settings stream: 22 keyword tables (at most 21)"},
      {"word count beyond the stream",
       [](TParts& p) { p.tables = Le32(1) + std::string(32, '\x01') + Str("") + Le32(0) + Le32(0x7FFFFFFF); },
       "Stream read error"},
      {"negative word count",
       [](TParts& p) { p.tables = Le32(1) + std::string(32, '\x01') + Str("") + Le32(0) + Le32(-1); },
       "Stream read error"},
      {"string longer than the stream", [](TParts& p) { p.head = Le32(0x7FFFFFF0) + p.head.substr(4); },
       "Stream read error"},
      {"negative string length", [](TParts& p) { p.font = Le32(-2) + p.font.substr(15); },
       "Stream read error"},
      {"editable name beyond the stream", [](TParts& p) { p.editable = Le32(1) + Le32(100000) + "abc"; },
       "Stream read error"},
      {"duplicate keyword",
       [](TParts& p) {
         // The count and layout are valid here. The error appears only when the words are entered
         // in the trie, so the loader must get that far without touching the live object.
         p.tables = Le32(1) + std::string(32, '\x01') + Str("") + Le32(0) + Le32(2) + Str("if") + Le32(1) +
                    Str("if") + Le32(2);
       },
       "Duplicate keyword - 'if'"},
      {"overlapping keyword tables",
       [](TParts& p) {
         // In each byte 0x03 sets bits 0 and 1, and 0x06 sets bits 1 and 2. The sets share bit 1
         // but differ, which is an overlap and not a replacement.
         p.tables = Le32(2) + std::string(32, '\x03') + Str("") + Le32(0) + Le32(0) +
                    std::string(32, '\x06') + Str("") + Le32(0) + Le32(0);
       },
       "Ambigious key table state definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a filled object, so a part that was reset or half loaded shows up in
    // the bytes compared at the end.
    TKiv_Settings s;
    ChangeEverything(s);
    s.GutterFont().SetName("Tahoma");
    const std::string before = Saved(s);
    TParts p;
    c.damage(p);
    const std::string bytes = p.Bytes();
    std::string message = "(nothing thrown)";
    // The cases raise different exception types, so the common base is caught and the message
    // tells them apart.
    try {
      LoadBytes(s, bytes);
    } catch (const Exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Saved(s), before);
  }
}

TEST(KivSettingsStream, EveryShortenedStreamRaisesAndChangesNothing) {
  TKiv_Settings source;
  ChangeEverything(source);
  const std::string full = Saved(source);
  // One object takes all the failed loads, so anything left behind by one of them would show in a
  // later comparison.
  TKiv_Settings s;
  s.LanguageName = "unchanged";
  const std::string before = Saved(s);
  // The cuts run from the empty stream to one byte short of the full one, so they fall inside and
  // between all the parts.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(LoadBytes(s, full.substr(0, n)), Exception);
    // A fatal check, since once the object has changed, each later length would fail for the same
    // reason.
    ASSERT_EQ(Saved(s), before);
  }
  // The same object still accepts the full stream after all the failed loads.
  LoadBytes(s, full);
  EXPECT_EQ(Saved(s), full);
}

}  // namespace
}  // namespace kiv
