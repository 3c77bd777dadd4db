// The shared engine of templates and auto-replace: the sorted entry list, the reversed-name trie
// read backward from the caret, replacement of entries and the activation key.
#include "settings/macro_keywords.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/keyboard_layout.hpp"
#include "platform/shortcut.hpp"
#include "settings/key_name_table.hpp"
#include "settings/template_test_support.hpp"

namespace kiv {
namespace {

using testing::MatchBeforeCaret;

TEST(MacroKeywords, StartsWithoutAnEntryList) {
  TMacroKeywords m;
  EXPECT_FALSE(m.HasEntryList());
  EXPECT_EQ(m.Count(), 0);
  // The default hot key is Ctrl+J: the Ctrl bit 0x4000 plus 0x4A for J.
  EXPECT_EQ(m.ActivationKey, 0x404A);
  EXPECT_TRUE(m.ActiveStates == TByteSet{0});
  // The list comes into being with the first entry, so having no list and having an empty one are
  // different states.
  m.AddMacro("x", "", false, "");
  EXPECT_TRUE(m.HasEntryList());
}

TEST(MacroKeywords, NamesAreLowerCasedAndKeptSorted) {
  TMacroKeywords m;
  m.AddMacro("While", "loop", false, "while () {}");
  m.AddMacro("FOR", "", false, "for (;;) {}");
  m.AddMacro("case", "", false, "case :");
  ASSERT_EQ(m.Count(), 3);
  EXPECT_EQ(m.NameAt(0), "case");
  EXPECT_EQ(m.NameAt(1), "for");
  EXPECT_EQ(m.NameAt(2), "while");
  EXPECT_EQ(m.EntryAt(2).Description, "loop");
  EXPECT_EQ(m.IndexOf("WHILE"), 2);
  EXPECT_EQ(m.IndexOf("whil"), -1);
  // With the case-sensitive flag the spelling is kept, but sorting and lookup still ignore case.
  // Compared by raw bytes, the capital M would put this name at index 0 instead of 2.
  m.AddMacro("MiXed", "", true, "");
  EXPECT_EQ(m.IndexOf("mixed"), 2);
  EXPECT_EQ(m.NameAt(2), "MiXed");
}

TEST(MacroKeywords, BodyLineBreaksAreNormalisedAndTextsEndAtNul) {
  TMacroKeywords m;
  // A CR LF pair counts as one break, and each kind of break ends up as a single CR.
  m.AddMacro("a", "", false, "one\r\ntwo\nthree\rfour\n");
  EXPECT_EQ(m.EntryAt(0).Body, "one\rtwo\rthree\rfour\r");
  // The length 11 is 4 + 1 + 6 characters; without it the string would already end at the NUL here
  // and the test would prove nothing.
  m.AddMacro("b", std::string("desc\0hidden", 11), false, std::string("body\0hidden", 11));
  EXPECT_EQ(m.EntryAt(1).Description, "desc");
  EXPECT_EQ(m.EntryAt(1).Body, "body");
  // A control character that isn't a line break is stored as a dot.
  m.AddMacro("c", "", false, "x\x01y");
  EXPECT_EQ(m.EntryAt(2).Body, "x.y");
}

TEST(MacroKeywords, MatchesTheLongestNameBeforeTheCaret) {
  TMacroKeywords m;
  m.AddMacro("or", "", false, "OR");
  m.AddMacro("for", "", false, "FOR");
  // Both names end at the caret. Reading backward passes r and o, where "or" is complete, and must
  // go on to f before settling for the longer one.
  const auto hit = MatchBeforeCaret(m, "x for", 5);
  ASSERT_TRUE(hit.Found);
  EXPECT_EQ(hit.Name, "for");
  EXPECT_EQ(hit.Body, "FOR");
  // Templates have no word-boundary rule: "xfor" still ends with "for".
  EXPECT_EQ(MatchBeforeCaret(m, "xfor", 4).Name, "for");
  EXPECT_EQ(MatchBeforeCaret(m, "FOR", 3).Body, "FOR");
  EXPECT_EQ(MatchBeforeCaret(m, "xor", 3).Name, "or");
  // The x before the caret starts no reversed name, so the search stops at once.
  EXPECT_FALSE(MatchBeforeCaret(m, "fox", 3).Found);
  // At the start of the text.
  EXPECT_EQ(MatchBeforeCaret(m, "for", 3).Count, 3);
}

TEST(MacroKeywords, ReplacingAnEntryKeepsTheTrieOnTheLiveRecord) {
  TMacroKeywords m;
  m.AddMacro("for", "first", false, "old body");
  m.AddMacro("if", "", false, "if body");
  // Lower-cased, this is the existing name, so the entry is replaced and the count stays at 2. The
  // trie must lead to the new record and not to the one it replaced.
  m.AddMacro("For", "second", false, "new body");
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.EntryAt(m.IndexOf("for")).Description, "second");
  const auto hit = MatchBeforeCaret(m, "for", 3);
  ASSERT_TRUE(hit.Found);
  EXPECT_EQ(hit.Body, "new body");
  EXPECT_EQ(MatchBeforeCaret(m, "if", 2).Body, "if body");
}

TEST(MacroKeywords, ReplacingWithAnotherSpellingRebuildsTheTrie) {
  TMacroKeywords m;
  m.AddMacro("for", "", false, "lower");
  m.AddMacro("FOR", "", true, "upper");  // the same name ignoring case, spelt differently
  ASSERT_EQ(m.Count(), 1);
  EXPECT_EQ(m.NameAt(0), "FOR");
  // The entry is now spelt FOR, yet lower-case text still finds it: the flag preserves the
  // spelling and doesn't narrow the match.
  const auto hit = MatchBeforeCaret(m, "for", 3);
  ASSERT_TRUE(hit.Found);
  EXPECT_EQ(hit.Body, "upper");
}

TEST(MacroKeywords, RefusesNamesAndDescriptionsStoredFormsCannotHold) {
  TMacroKeywords m;
  m.AddMacro("keep", "", false, "kept");
  try {
    // The message quotes the first 32 characters of an overlong name and gives the full length.
    m.AddMacro(std::string(256, 'n'), "", false, "");
    FAIL() << "a 256-character name was accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(),
                 ("Name too long - '" + std::string(32, 'n') + "...' (256 characters, at most 255)").c_str());
  }
  try {
    m.AddMacro("d", std::string(256, 'd'), false, "");
    FAIL() << "a 256-character description was accepted";
  } catch (const EKiv& e) {
    EXPECT_STREQ(e.what(), "Description of 'd' too long (256 characters, at most 255)");
  }
  // Both refusals came before anything was changed; the earlier entry is still found through the
  // trie.
  ASSERT_EQ(m.Count(), 1);
  EXPECT_EQ(MatchBeforeCaret(m, "keep", 4).Body, "kept");
  // 255 is the largest length accepted, for name and description alike.
  m.AddMacro(std::string(255, 'n'), std::string(255, 'd'), false, "");
  EXPECT_EQ(m.Count(), 2);
}

TEST(MacroKeywords, ResetAndClearEmptyBothTheListAndTheTrie) {
  TMacroKeywords m;
  m.AddMacro("for", "", false, "x");
  m.Reset();
  EXPECT_FALSE(m.HasEntryList());
  EXPECT_FALSE(MatchBeforeCaret(m, "for", 3).Found);

  m.AddMacro("for", "", false, "x");
  // Clearing through a reference to the base class must drop the entries as well, or the list
  // would outlive the trie that refers to it.
  TKeywords& trie = m;
  trie.Clear();  // through the trie's own interface
  EXPECT_FALSE(m.HasEntryList());
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(MatchBeforeCaret(m, "for", 3).Found);
}

TEST(MacroKeywords, InvalidateRebuildsTheTrieFromTheEntries) {
  TMacroKeywords m;
  m.AddMacro("for", "", false, "F");
  m.AddMacro("do", "", false, "D");
  // Leftover typed text, to show that Invalidate discards it along with the old trie.
  m.SeedBuffer = "fo";
  m.Invalidate();
  EXPECT_EQ(MatchBeforeCaret(m, "for", 3).Body, "F");
  EXPECT_EQ(MatchBeforeCaret(m, "do", 2).Body, "D");
  EXPECT_TRUE(m.SeedBuffer.empty());
}

TEST(MacroKeywords, ValuesThatReferToNoEntryGiveNull) {
  TMacroKeywords m;
  m.AddMacro("a", "", false, "");
  // Values in the trie are entry indexes, so with one entry 0 is the sole valid value.
  // EntryOfValue answers null for others, whereas EntryAt raises.
  EXPECT_NE(m.EntryOfValue(0), nullptr);
  EXPECT_EQ(m.EntryOfValue(1), nullptr);
  EXPECT_EQ(m.EntryOfValue(-1), nullptr);
  EXPECT_THROW(m.EntryAt(1), EKiv);
}

TEST(MacroKeywords, ActivationKeyIsAStrokeValue) {
  TMacroKeywords m;
  EXPECT_TRUE(m.IsActivateKey('J', ssCtrl));
  EXPECT_FALSE(m.IsActivateKey('J', 0));
  // The modifiers must match exactly; an extra Shift makes it another stroke.
  EXPECT_FALSE(m.IsActivateKey('J', ssCtrl | ssShift));
  EXPECT_FALSE(m.IsActivateKey('K', ssCtrl));
  m.ActivationKey = scAlt | VK_SPACE;
  EXPECT_TRUE(m.IsActivateKey(VK_SPACE, ssAlt));
  m.ActivationKey = 0;  // no hot key: nothing activates, not even a key value of 0
  EXPECT_FALSE(m.IsActivateKey(0, 0));
}

// Random additions, replacements and removals against a plain map: after every step each name
// still leads through the trie to its own, current body.
TEST(MacroKeywords, TheListStaysInNameOrderWhateverOrderEntriesComeIn) {
  // Entries added in any order, read by index between additions or only at the end, replaced
  // under another spelling and removed: the list reads as a sorted model does.
  const unsigned seed = 4711;
  std::mt19937 rng(seed);
  // Makes the removal method callable from the test.
  struct TOpenMacros : TMacroKeywords {
    using TMacroKeywords::DeleteEntry;
  };
  for (int round = 0; round < 20; ++round) {
    TOpenMacros m;
    std::map<std::string, std::string> model;  // lower-case name -> spelling
    const int steps = 50 + static_cast<int>(rng() % 400);
    for (int step = 0; step < steps; ++step) {
      std::string name;
      // One to four characters from a small set of mixed case, so names often coincide when case
      // is ignored. The underscore lies between capitals and small letters in byte order, which
      // exposes a sort that forgets to lower the case.
      for (unsigned k = 1 + rng() % 4; k > 0; --k) name += "aBcD_z9"[rng() % 7];
      const unsigned what = rng() % 10;
      if (what == 0 && !model.empty()) {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        // About one step in ten removes an entry. The index is looked up afresh because additions
        // and removals shift it.
        const int i = m.IndexOf(it->first);
        ASSERT_GE(i, 0) << "seed " << seed << " round " << round << " step " << step;
        m.DeleteEntry(i);
        model.erase(it);
      } else {
        const bool caseSensitive = what == 1;
        m.AddMacro(name, "", caseSensitive, "b");
        // Keyed by the lower-case name, so the model's own order is the order expected of the
        // list, and a new spelling replaces the old one.
        model[LowerCase(name)] = caseSensitive ? name : LowerCase(name);
      }
      // Checking at random intervals lets several additions pile up between full reads; the last
      // step is checked in any case.
      if (rng() % 8 == 0 || step == steps - 1) {
        ASSERT_EQ(m.Count(), static_cast<int>(model.size())) << "seed " << seed << " round " << round;
        int i = 0;
        for (const auto& [lower, spelling] : model) {
          ASSERT_EQ(m.NameAt(i), spelling) << "seed " << seed << " round " << round << " step " << step;
          ASSERT_EQ(m.IndexOf(UpperCase(lower)), i) << "seed " << seed << " round " << round;
          ++i;
        }
      }
    }
  }
}

TEST(MacroKeywords, TrieFollowsEveryChangeOfTheList) {
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  // Names chosen to share endings, since the trie is read backward: r, or and for lie on one path,
  // as do x, xx and xxx. Removing one must leave the others reachable.
  const char* names[] = {"a", "ab", "ba", "for", "or", "r", "fork", "kro", "x", "xx", "xxx"};
  struct TOpenMacros : TMacroKeywords {
    using TMacroKeywords::DeleteEntry;  // the engine's own removal path, as descendants use it
  };
  TOpenMacros m;
  std::map<std::string, std::string> model;
  for (int step = 0; step < 2000; ++step) {
    const std::string name = names[rng() % std::size(names)];
    if (rng() % 4 == 0) {
      const int i = m.IndexOf(name);
      // A name that isn't present is skipped here, and the erase below does nothing for it either.
      if (i >= 0) m.DeleteEntry(i);
      model.erase(name);
    } else {
      // The step number makes each body unique, so a trie still pointing at a replaced or shifted
      // entry is noticed.
      const std::string body = "body " + std::to_string(step);
      m.AddMacro(rng() % 2 ? name : UpperCase(name), "", false, body);
      model[name] = body;
    }
    ASSERT_EQ(m.Count(), static_cast<int>(model.size())) << "seed " << seed << " step " << step;
    for (const auto& [n, body] : model) {
      // No name contains #, so the match can't run past the start of the name; the caret sits
      // behind the name, one further for the #.
      const auto hit = MatchBeforeCaret(m, "#" + n, static_cast<CharIndex>(n.size() + 1));
      ASSERT_TRUE(hit.Found) << "seed " << seed << " step " << step << " name " << n;
      ASSERT_EQ(hit.Name, n) << "seed " << seed << " step " << step;
      ASSERT_EQ(hit.Body, body) << "seed " << seed << " step " << step << " name " << n;
    }
  }
}

}  // namespace
}  // namespace kiv
