// The promise every stored form of a setting object keeps, checked in one table over all of them:
// a broken stream (cut short at any byte, a count or length replaced by a huge or negative value at
// any offset, bytes changed at random, bytes that are random from the start) either loads into
// an object that saves and loads again to the same bytes, or raises an error of the system's own
// family and leaves the object as that kind promises: unchanged, or reset to a fresh object.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "language/char_group.hpp"
#include "language/char_group_manager.hpp"
#include "language/syntax_keywords.hpp"
#include "platform/byte_set.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/string_list.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/settings_test_support.hpp"

namespace kiv {
namespace {

using settings_test::ChangeEverything;
using settings_test::Le32;
using settings_test::Saved;

enum TAfterFailure { afUnchanged, afReset };

struct TKind {
  const char* name;
  std::function<std::unique_ptr<TKiv_Base>()> fresh;
  std::function<void(TKiv_Base&)> fillSample;  // the content of the sound stream that gets broken
  std::function<void(TKiv_Base&)> fillBefore;  // what the receiving object holds before the load
  TAfterFailure afterFailure;
};

template <class T>
T& As(TKiv_Base& b) {
  return dynamic_cast<T&>(b);
}

TKiv_CharGroup GroupOf(const std::string& spec) {
  TKiv_CharGroup g;
  std::int32_t pos = 1;
  TKiv_CharGroup_SetFromString(spec, pos, g);
  return g;
}

std::vector<TKind> Kinds() {
  return {
      {"character group", [] { return std::make_unique<TKiv_CharGroup>(); },
       [](TKiv_Base& b) { As<TKiv_CharGroup>(b) = GroupOf("[^a-z_]"); },
       [](TKiv_Base& b) { As<TKiv_CharGroup>(b) = GroupOf("[0-9]"); }, afReset},
      {"character group manager", [] { return std::make_unique<TKiv_CharGroupManager>(); },
       [](TKiv_Base& b) {
         auto& m = As<TKiv_CharGroupManager>(b);
         for (const char* spec : {"[a-z]", "[^0-9]", "\\x80-\\xff", "_"}) m.IdOfSet(GroupOf(spec));
       },
       [](TKiv_Base& b) { As<TKiv_CharGroupManager>(b).IdOfSet(GroupOf("q")); }, afUnchanged},
      {"keyword table", [] { return std::make_unique<TSyntaxKeywords>(); },
       [](TKiv_Base& b) {
         auto& k = As<TSyntaxKeywords>(b);
         k.Add("begin", false, TKiv_CharGroup(), TByteSet{0}, 3);
         k.Add("end", false, GroupOf("[a-z]"), TByteSet{0, 2}, 4);
         k.Add("begins", false, TKiv_CharGroup(), TByteSet{1}, 200);
       },
       [](TKiv_Base& b) { As<TSyntaxKeywords>(b).Add("old", true, TKiv_CharGroup(), TByteSet{0}, 1); },
       afReset},
      {"key map", [] { return std::make_unique<TKeyboardActionContoller>(); },
       [](TKiv_Base& b) {
         auto& m = As<TKeyboardActionContoller>(b);
         m.DefineKeyAction(VK_F1, 0, 3);
         m.DefineKeyAction(static_cast<TStroke>(scCtrl | 'K'), 'B', 60);
         m.DefineKeyAction(static_cast<TStroke>(scCtrl | 'K'), 'K', 61);
         m.SetActionCodeName(60, "Mark block");
         m.SetActionCodeName(61, "Copy block");
       },
       [](TKiv_Base& b) {
         As<TKeyboardActionContoller>(b).DefineKeyAction(static_cast<TStroke>(VK_F1 + 6), 0, 9);
       },
       afUnchanged},
      {"code templates", [] { return std::make_unique<TCodeTemplates>(); },
       [](TKiv_Base& b) {
         auto& t = As<TCodeTemplates>(b);
         t.Define("for", "for loop", "for (|;;) {\r}");
         t.Define("if", "", "if (|)");
       },
       [](TKiv_Base& b) { As<TCodeTemplates>(b).Define("keep", "me", "kept"); }, afUnchanged},
      {"auto-replace list", [] { return std::make_unique<TAutoReplace>(); },
       [](TKiv_Base& b) {
         auto& a = As<TAutoReplace>(b);
         a.AddEntry("teh", "the");
         a.AddEntry("adn", "and");
         a.SetActivateKeys("\\s.,");
       },
       [](TKiv_Base& b) { As<TAutoReplace>(b).AddEntry("keep", "kept"); }, afUnchanged},
      {"settings", [] { return std::make_unique<TKiv_Settings>(); },
       [](TKiv_Base& b) {
         auto& s = As<TKiv_Settings>(b);
         ChangeEverything(s);
         TStringList words;
         words.Add("if");
         words.Add("while");
         s.DefineKeywordTable(TByteSet{0}, "[a-z]", words, false);
       },
       [](TKiv_Base& b) { As<TKiv_Settings>(b).LanguageName = "unchanged"; }, afUnchanged},
  };
}

std::string SavedBase(const TKiv_Base& b) { return Saved(b); }

// Loads `bytes` into an object holding the kind's "before" content and checks the promise.
// Returns false once a check failed, so that the callers stop at the first broken case.
bool LoadKeepsThePromise(const TKind& kind, const std::string& bytes, const std::string& context) {
  auto object = kind.fresh();
  kind.fillBefore(*object);
  const std::string before = SavedBase(*object);
  const std::string reset = SavedBase(*kind.fresh());
  std::string failure;
  try {
    TCustomMemoryStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    object->LoadFromStream(in);
  } catch (const Exception& e) {
    failure = e.Message();
    if (failure.empty()) failure = "(an error without a message)";
  } catch (const std::exception& e) {
    ADD_FAILURE() << kind.name << ", " << context << ": an error outside the family: " << e.what();
    return false;
  }
  const std::string after = SavedBase(*object);
  if (!failure.empty()) {
    const std::string& expected = kind.afterFailure == afUnchanged ? before : reset;
    if (after != expected) {
      ADD_FAILURE() << kind.name << ", " << context << ": \"" << failure << "\" left the object "
                    << (kind.afterFailure == afUnchanged ? "changed" : "not reset");
      return false;
    }
    return true;
  }
  // What loads is an object of its own: it stores and loads again to the same bytes.
  auto again = kind.fresh();
  try {
    TCustomMemoryStream in(after.data(), static_cast<std::int64_t>(after.size()));
    again->LoadFromStream(in);
  } catch (const std::exception& e) {
    ADD_FAILURE() << kind.name << ", " << context << ": what loaded does not load again: " << e.what();
    return false;
  }
  if (SavedBase(*again) != after) {
    ADD_FAILURE() << kind.name << ", " << context << ": what loaded does not store the same again";
    return false;
  }
  return true;
}

std::string SampleStream(const TKind& kind) {
  auto sample = kind.fresh();
  kind.fillSample(*sample);
  return SavedBase(*sample);
}

TEST(StoredFormsMalformed, TheSampleStreamsLoadAndRoundTrip) {
  for (const TKind& kind : Kinds()) {
    const std::string sample = SampleStream(kind);
    EXPECT_NE(sample, SavedBase(*kind.fresh())) << kind.name;
    auto object = kind.fresh();
    kind.fillBefore(*object);
    TCustomMemoryStream in(sample.data(), static_cast<std::int64_t>(sample.size()));
    object->LoadFromStream(in);
    EXPECT_EQ(SavedBase(*object), sample) << kind.name;
  }
}

TEST(StoredFormsMalformed, EveryCutRaisesAndKeepsThePromise) {
  for (const TKind& kind : Kinds()) {
    const std::string sample = SampleStream(kind);
    for (std::size_t n = 0; n < sample.size(); ++n) {
      auto object = kind.fresh();
      kind.fillBefore(*object);
      TCustomMemoryStream in(sample.data(), static_cast<std::int64_t>(n));
      EXPECT_THROW(object->LoadFromStream(in), Exception) << kind.name << ", cut at " << n;
      if (!LoadKeepsThePromise(kind, sample.substr(0, n), "cut at " + std::to_string(n))) break;
    }
  }
}

TEST(StoredFormsMalformed, HugeAndNegativeCountsAtEveryOffsetKeepThePromise) {
  const std::int32_t values[] = {-1, -2147483647 - 1, 2147483647, 0x10000000, 0x00FFFFFF, 65536, 256};
  for (const TKind& kind : Kinds()) {
    const std::string sample = SampleStream(kind);
    bool ok = true;
    for (std::size_t at = 0; ok && at + 4 <= sample.size(); ++at) {
      for (const std::int32_t v : values) {
        std::string bytes = sample;
        bytes.replace(at, 4, Le32(v));
        if (!LoadKeepsThePromise(kind, bytes, "value " + std::to_string(v) + " at " + std::to_string(at))) {
          ok = false;
          break;
        }
      }
    }
  }
}

TEST(StoredFormsMalformed, RandomlyChangedBytesKeepThePromise) {
  const unsigned seed = 16016;
  std::mt19937 rng(seed);
  for (const TKind& kind : Kinds()) {
    const std::string sample = SampleStream(kind);
    for (int round = 0; round < 1500; ++round) {
      std::string bytes = sample;
      for (unsigned k = 1 + rng() % 4; k > 0; --k)
        bytes[rng() % bytes.size()] = static_cast<char>(rng() & 0xFF);
      if (!LoadKeepsThePromise(kind, bytes,
                               "seed " + std::to_string(seed) + " round " + std::to_string(round)))
        break;
    }
  }
}

TEST(StoredFormsMalformed, RandomBytesKeepThePromise) {
  const unsigned seed = 16017;
  std::mt19937 rng(seed);
  for (const TKind& kind : Kinds()) {
    for (int round = 0; round < 1500; ++round) {
      std::string bytes;
      // Small leading counts now and then, so that the readers get past their first field.
      if (rng() % 2 == 0) bytes = Le32(static_cast<std::int32_t>(rng() % 4));
      for (unsigned k = rng() % 120; k > 0; --k) bytes += static_cast<char>(rng() & 0xFF);
      if (!LoadKeepsThePromise(kind, bytes,
                               "seed " + std::to_string(seed) + " round " + std::to_string(round)))
        break;
    }
  }
}

}  // namespace
}  // namespace kiv
