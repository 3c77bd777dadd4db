// Auto-replace: its entries, the activation-key notation and key tests, keyboard layouts, and the
// list's stream form.
#include "settings/auto_replace.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/exceptions.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/template_test_support.hpp"

namespace kiv {
namespace {

using keys_interim::ssAlt;
using keys_interim::ssCtrl;
using keys_interim::ssShift;
using testing::Le32;
using testing::Long;
using testing::MatchBeforeCaret;
using testing::Short;
using testing::StreamBytes;
using testing::TBytesStream;

using Codes = std::vector<std::uint16_t>;

// Tests a template list whose entries are replaced while typing, and the keys that trigger this.
// The trigger keys exist twice: as the notation text, which is what the stream stores, and as key
// codes derived from it through the current keyboard layout. IsActivateKey compares a pressed key
// with the codes, so text, codes and layout must agree after each change. The stream form is that
// of the plain templates followed by the notation, and a load that fails must leave the old list,
// text and codes in place.
constexpr std::uint16_t kF5 = VK_F1 + 4;

// A layout on which brackets are typed with AltGr (Ctrl+Alt) and 8, 9.
std::int16_t AltGrBrackets(Byte ch) {
  // The high byte holds the shift state, with 2 for Ctrl and 4 for Alt, and the low byte the key:
  // 0x06 with 0x38 is Ctrl+Alt+8.
  if (ch == '[') return 0x0638;
  if (ch == ']') return 0x0639;
  return keys_interim::VkKeyScanUS(ch);
}

TEST(AutoReplace, StartsWithTheDefaultKeysAndEveryBehaviourOff) {
  TAutoReplace a;
  EXPECT_EQ(a.ActivateKeys(), ";,:.=()[]\\{Return}\\{Tab}\\{Space}");
  // One code for each of the twelve keys in the text. 0x100 marks Shift, so ";" is 0xBA and ":" on
  // the same key is 0x1BA; "(" is 0x139, Shift+9.
  EXPECT_EQ(a.ActivateKeyCodes(),
            (Codes{0xBA, 0xBC, 0x1BA, 0xBE, 0xBB, 0x139, 0x130, 0xDB, 0xDD, 13, 9, 32}));
  EXPECT_FALSE(a.ConsumeKey);
  EXPECT_FALSE(a.IndentBody);
  EXPECT_FALSE(a.CaretMarker);
  EXPECT_FALSE(a.ShowPopup);
  EXPECT_TRUE(a.Stored);
  // Ctrl+J: 0x4A is the J key and 0x4000 the Ctrl bit.
  EXPECT_EQ(a.ActivationKey, 0x404A);
  EXPECT_TRUE(a.GetIsEmpty());
  EXPECT_STREQ(a.ClassName(), "TAutoReplace");
}

TEST(AutoReplace, ActivationKeyNotation) {
  struct Case {
    const char* spec;
    Codes codes;
  };
  // A bare character stands for whatever types it, Shift included, so "A" gives 0x141. A backslash
  // asks for the key alone: "\a" gives 0x41, while "\A" and "\|" need Shift and give 0. Braces
  // hold a key name, read without regard to case.
  const std::vector<Case> cases = {
      {"\\n", {13}},
      {"\\r\\n", {13}},  // one code, added once
      {"\\s", {32}},
      {"\\t", {9}},
      {"\\{F5}", {kF5}},
      {"\\{RETURN}", {13}},
      {"\\{Page Down}", {VK_NEXT}},  // characters other than letters and digits are ignored
      {"\\{nokey}", {0}},
      {"\\{}", {0}},
      {"\\a", {0x41}},
      {"\\A", {0}},  // needs Shift
      {"\\\\", {0xDC}},
      {"\\|", {0}},
      {"A", {0x141}},
      {":", {0x1BA}},
      {"\xe9", {0}},  // no key types it
      {";;", {0xBA}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TAutoReplace a;
    a.SetActivateKeys(c.spec);
    EXPECT_EQ(a.ActivateKeyCodes(), c.codes) << c.spec;
    // The text is kept exactly as given, even where repeated keys were folded into one code.
    EXPECT_EQ(a.ActivateKeys(), c.spec);
  }
}

TEST(AutoReplace, MissingClosingBraceIsABadKeySpecifier) {
  TAutoReplace a;
  try {
    a.SetActivateKeys(";,\\{F5");
    FAIL() << "accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad key specifier");
  }
  EXPECT_EQ(a.ActivateKeyCodes(), (Codes{0xBA, 0xBC}));  // the codes read before stay
  // The text is replaced once the whole notation has been read, so after the error it still shows
  // the default while the codes are already the new ones.
  EXPECT_EQ(a.ActivateKeys(), TAutoReplace::kDefaultActivateKeys);
}

TEST(AutoReplace, TrailingLoneBackslashIsABadKeySpecifier) {
  TAutoReplace a;
  const std::string spec = std::string(";\\", 2);  // the "\" is the last character
  try {
    a.SetActivateKeys(spec);
    FAIL() << "accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad key specifier");
  }
  EXPECT_EQ(a.ActivateKeyCodes(), (Codes{0xBA}));
  // Read from a block that ends exactly there, so that a read past the end shows under ASan.
  std::string exact(spec);
  exact.shrink_to_fit();
  EXPECT_THROW(a.SetActivateKeys(exact), EKiv);
}

TEST(AutoReplace, OverlongSpecificationIsRefused) {
  TAutoReplace a;
  try {
    // The keys are stored as a short string, whose single length byte stops at 255.
    a.SetActivateKeys(std::string(256, ';'));
    FAIL() << "accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Activation keys too long (256 characters, at most 255)");
  }
  EXPECT_EQ(a.ActivateKeys(), TAutoReplace::kDefaultActivateKeys);
  // Unlike a bad specifier, an overlong text is turned down before the codes are touched.
  EXPECT_EQ(a.ActivateKeyCodes().size(), 12u);
  // The longest text allowed; its 255 equal characters still yield one code.
  a.SetActivateKeys(std::string(255, ';'));
  EXPECT_EQ(a.ActivateKeyCodes(), (Codes{0xBA}));
}

TEST(AutoReplace, IsActivateKeyComparesKeyCodes) {
  TAutoReplace a;
  EXPECT_TRUE(a.IsActivateKey(VK_SPACE, 0));
  EXPECT_TRUE(a.IsActivateKey(VK_RETURN, 0));
  EXPECT_TRUE(a.IsActivateKey(VK_OEM_1, 0));        // ;
  EXPECT_TRUE(a.IsActivateKey(VK_OEM_1, ssShift));  // :
  EXPECT_TRUE(a.IsActivateKey('9', ssShift));       // (
  EXPECT_FALSE(a.IsActivateKey('9', 0));
  // The whole code has to match, modifiers included, so Ctrl+Space is not Space.
  EXPECT_FALSE(a.IsActivateKey(VK_SPACE, ssCtrl));
  EXPECT_FALSE(a.IsActivateKey('J', ssCtrl));  // the template hot key is not consulted
  // A key value wider than a byte is not cut down to its low byte, which would be Space.
  EXPECT_FALSE(a.IsActivateKey(0x100 | VK_SPACE, 0));
}

TEST(AutoReplace, NamedKeyBecomesATrigger) {
  TAutoReplace a;
  a.SetActivateKeys("\\{F5}");
  EXPECT_TRUE(a.IsActivateKey(kF5, 0));
  EXPECT_FALSE(a.IsActivateKey(kF5, ssShift));
  EXPECT_FALSE(a.IsActivateKey(VK_SPACE, 0));
}

TEST(AutoReplace, UnknownKeyNameAddsACodeNoKeyProduces) {
  TAutoReplace a;
  a.SetActivateKeys("\\{bogus}");
  // An unknown name is no error; it leaves the code 0, and the loop below shows that no key with
  // any mix of the three shift bits produces it.
  EXPECT_EQ(a.ActivateKeyCodes(), (Codes{0}));
  for (int key = 1; key < 256; ++key)
    for (TShiftState shift = 0; shift < 8; ++shift)
      ASSERT_FALSE(a.IsActivateKey(static_cast<std::uint16_t>(key), shift)) << key << " " << int(shift);
}

TEST(AutoReplace, EmptySpecificationActivatesNothing) {
  TAutoReplace a;
  a.SetActivateKeys("");
  EXPECT_FALSE(a.IsActivateKey(VK_SPACE, 0));
  // Key 0 must not match just because the list of codes is empty.
  EXPECT_FALSE(a.IsActivateKey(0, 0));
}

TEST(AutoReplace, BracketTypedWithAltGrStillTriggers) {
  TAutoReplace a;
  // The keys are not set again: the same text takes on new codes when the layout changes.
  a.SetCharToKey(AltGrBrackets);
  EXPECT_TRUE(a.IsActivateKey('8', ssCtrl | ssAlt));  // [ on this layout
  EXPECT_TRUE(a.IsActivateKey('9', ssCtrl | ssAlt));  // ]
  // This is where "[" sits on the US layout, so the old code must be gone.
  EXPECT_FALSE(a.IsActivateKey(VK_OEM_4, 0));
  EXPECT_TRUE(a.IsActivateKey(VK_SPACE, 0));
  a.SetCharToKey(nullptr);  // back to the US layout
  EXPECT_TRUE(a.IsActivateKey(VK_OEM_4, 0));
  EXPECT_FALSE(a.IsActivateKey('8', ssCtrl | ssAlt));
}

TEST(AutoReplace, EntriesMatchBeforeTheCaret) {
  TAutoReplace a;
  // Names are matched without regard to case and come back in lower case, so "Teh" is found as
  // "teh".
  a.AddEntry("Teh", "the");
  a.AddEntry("adn", "and");
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.EntryAt(a.IndexOf("teh")).Description, "");
  // 9 is the length of the line, which puts the caret right after "teh".
  const auto hit = MatchBeforeCaret(a, "I saw teh", 9);
  ASSERT_TRUE(hit.Found);
  EXPECT_EQ(hit.Name, "teh");
  EXPECT_EQ(hit.Body, "the");
  a.AddEntry("teh", "THE");
  // Adding a name that already exists puts the new body in place of the old one.
  EXPECT_EQ(MatchBeforeCaret(a, "teh", 3).Body, "THE");
}

TEST(AutoReplace, ClearEmptiesTheListAndRestoresTheDefaultKeys) {
  TAutoReplace a;
  a.AddEntry("teh", "the");
  a.SetActivateKeys("\\s");
  a.Clear();
  EXPECT_TRUE(a.GetIsEmpty());
  EXPECT_FALSE(MatchBeforeCaret(a, "teh", 3).Found);
  EXPECT_EQ(a.ActivateKeys(), TAutoReplace::kDefaultActivateKeys);
  // The codes are reset along with the text; clearing just the text would leave Space as the sole
  // trigger.
  EXPECT_EQ(a.ActivateKeyCodes().size(), 12u);
}

TEST(AutoReplace, StreamFormIsTheTemplatesFormThenTheKeys) {
  TAutoReplace a;
  a.AddEntry("teh", "the");
  a.SetActivateKeys("\\s;");
  // In order: count, name, description, body, activation key as text, the Stored flag, and last
  // the notation of the keys.
  EXPECT_EQ(StreamBytes(a),
            Le32(1) + Short("teh") + Short("") + Long("the") + Long("Ctrl+J") + Le32(1) + Short("\\s;"));
  // An empty list still writes its keys, so the reader can rely on the field being there.
  EXPECT_EQ(StreamBytes(TAutoReplace()),
            Le32(0) + Long("Ctrl+J") + Le32(1) + Short(TAutoReplace::kDefaultActivateKeys));
}

TEST(AutoReplace, StreamLoadAppliesTheKeys) {
  // The empty stroke text loads as activation key 0, and the flag 0 clears Stored.
  TBytesStream s(Le32(1) + Short("adn") + Short("") + Long("and") + Long("") + Le32(0) + Short("\\{F5}"));
  TAutoReplace a;
  a.LoadFromStream(s);
  EXPECT_EQ(a.ActivateKeys(), "\\{F5}");
  EXPECT_EQ(a.ActivateKeyCodes(), (Codes{kF5}));
  EXPECT_EQ(a.ActivationKey, 0);
  EXPECT_FALSE(a.Stored);
  EXPECT_EQ(MatchBeforeCaret(a, "adn", 3).Body, "and");
}

TEST(AutoReplace, StreamRoundTripsByteForByte) {
  TAutoReplace a;
  a.AddEntry("teh", "the");
  a.AddEntry("recieve", "receive");
  // An entry with an empty body has to survive the round trip too.
  a.AddEntry("x", "");
  a.SetActivateKeys(".,\\{Tab}\\n\\{F12}");
  a.ActivationKey = 0;
  const std::string first = StreamBytes(a);
  TBytesStream s(first);
  TAutoReplace b;
  b.LoadFromStream(s);
  EXPECT_EQ(StreamBytes(b), first);
  // The codes are not in the stream; the load derives them from the text again.
  EXPECT_EQ(b.ActivateKeyCodes(), a.ActivateKeyCodes());
  auto clone = a.Clone();
  EXPECT_STREQ(clone->ClassName(), "TAutoReplace");
  EXPECT_EQ(StreamBytes(*clone), first);
}

TEST(AutoReplace, BadKeysInAStreamLeaveTheListUnchanged) {
  TAutoReplace a;
  a.AddEntry("teh", "the");
  const std::string before = StreamBytes(a);
  // The stream is sound up to its last field, so the error comes after the new entry has been
  // read. The load must still not let that entry through.
  TBytesStream s(Le32(1) + Short("adn") + Short("") + Long("and") + Long("Ctrl+J") + Le32(1) +
                 Short("\\{F5"));
  try {
    a.LoadFromStream(s);
    FAIL() << "accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Bad key specifier");
  }
  EXPECT_EQ(StreamBytes(a), before);
  EXPECT_EQ(a.ActivateKeyCodes().size(), 12u);
  // The old entry can still be found by name, so the search data survived as well as the list.
  EXPECT_EQ(MatchBeforeCaret(a, "teh", 3).Body, "the");
}

TEST(AutoReplace, CutStreamsLeaveTheListUnchanged) {
  TAutoReplace source;
  source.AddEntry("teh", "the");
  source.SetActivateKeys("\\s");
  const std::string good = StreamBytes(source);
  // Tries each length short of the full one. The last cuts hit the key notation, when the part
  // shared with plain templates is already complete.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    TAutoReplace a;
    a.AddEntry("keep", "kept");
    const std::string before = StreamBytes(a);
    TBytesStream s(good.substr(0, cut));
    EXPECT_THROW(a.LoadFromStream(s), Exception) << "cut at " << cut;
    ASSERT_EQ(StreamBytes(a), before) << "cut at " << cut;
  }
}

TEST(AutoReplace, AssigningPlainTemplatesFailsAndChangesNothing) {
  TCodeTemplates templates;
  templates.Define("for", "", "x");
  TAutoReplace a;
  a.AddEntry("teh", "the");
  const std::string before = StreamBytes(a);
  EXPECT_THROW(a.Assign(templates), EReadError);  // the templates' form has no activation keys
  EXPECT_EQ(StreamBytes(a), before);

  TAutoReplace other;
  other.AddEntry("adn", "and");
  other.SetActivateKeys("\\t");
  a.Assign(other);
  // From one auto-replace list to another the keys are in the stream, so the assignment carries
  // them over.
  EXPECT_EQ(StreamBytes(a), StreamBytes(other));
  EXPECT_TRUE(a.IsActivateKey(VK_TAB, 0));
}

}  // namespace
}  // namespace kiv
