// The in-memory registry's text form: exact layout, round trip, and refusal of malformed text.
#include "platform/memory_registry_store.hpp"

#include <gtest/gtest.h>

#include "platform/registry.hpp"

namespace kiv {
namespace {

// Builds a small registry that the tests save as text, load back and compare. Values are written
// through TRegistry, which keeps a current key, while the store itself holds the data and handles
// SaveToText and LoadFromText. Loading is all or nothing: text with an error raises
// ERegistryException naming the line and leaves the former contents as they were.
TMemoryRegistryStore Sample() {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("Software\\tovrin", true);
  reg.WriteString("Highlighting - C", "a \"q\" \\ \x01\xE9");
  reg.WriteInteger("Width", -350);
  reg.WriteBinaryData("Key Assignments - C", std::string("\x08Tov\0", 5));
  reg.WriteBinaryData("Empty", "");
  // The leading backslash starts at the root; without it the key would be made below
  // Software\tovrin.
  reg.OpenKey("\\Empty Key", true);
  return store;
}

TEST(MemoryRegistryStore, TextFormIsReadable) {
  // The root comes first as an empty name, and parent keys get lines of their own. Binary data is
  // two hex digits a byte, so the five bytes 08 54 6f 76 00 become 08546f7600, and an empty value
  // leaves just the space after its name.
  EXPECT_EQ(Sample().SaveToText(),
            "kiv registry 1\n"
            "key \"\"\n"
            "key \"Software\"\n"
            "key \"Software\\\\tovrin\"\n"
            "string \"Highlighting - C\" \"a \\\"q\\\" \\\\ \\x01\\xe9\"\n"
            "integer \"Width\" -350\n"
            "binary \"Key Assignments - C\" 08546f7600\n"
            "binary \"Empty\" \n"
            "key \"Empty Key\"\n");
}

TEST(MemoryRegistryStore, TextFormRoundTrips) {
  const TMemoryRegistryStore original = Sample();
  TMemoryRegistryStore copy;
  copy.LoadFromText(original.SaveToText());
  EXPECT_EQ(copy.SaveToText(), original.SaveToText());
  TRegistry reg(copy);
  // Keys are found without regard to case. The reads below depend on this key being current, hence
  // the ASSERT.
  ASSERT_TRUE(reg.OpenKey("software\\TOVRIN", false));
  EXPECT_EQ(reg.ReadString("Highlighting - C"), "a \"q\" \\ \x01\xE9");
  EXPECT_EQ(reg.ReadInteger("Width"), -350);
  EXPECT_EQ(reg.ReadBinaryData("Key Assignments - C"), std::string("\x08Tov\0", 5));
  EXPECT_EQ(reg.GetDataSize("Empty"), 0);
  EXPECT_TRUE(reg.KeyExists("\\Empty Key"));
}

TEST(MemoryRegistryStore, MalformedTextIsRefusedWithItsLineAndChangesNothing) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"", 1},
      {"kiv registry 2\n", 1},
      {"kiv registry 1\nstring \"a\" \"b\"\n", 2},                // a value before any key
      {"kiv registry 1\nkey \"K\"\nstring \"a\" \"b\n", 3},       // unterminated text
      {"kiv registry 1\nkey \"K\"\nstring \"a\" \"\\q\"\n", 3},   // unknown escape
      {"kiv registry 1\nkey \"K\"\nstring \"a\" \"\\x4\"\n", 3},  // short hex escape
      {"kiv registry 1\nkey \"K\"\nbinary \"a\" 123\n", 3},       // odd hex
      {"kiv registry 1\nkey \"K\"\nbinary \"a\" 12zz\n", 3},
      {"kiv registry 1\nkey \"K\"\ninteger \"a\" 2147483648\n", 3},
      {"kiv registry 1\nkey \"K\"\ninteger \"a\" -\n", 3},
      {"kiv registry 1\nkey \"K\"\ninteger \"a\" 1 2\n", 3},  // trailing token
      {"kiv registry 1\nkey \"K\"\nfloat \"a\" 1\n", 3},
      {"kiv registry 1\nkey \"\\\\K\"\n", 2},       // leading backslash
      {"kiv registry 1\nkey \"A\\\\\\\\B\"\n", 2},  // doubled backslash
      {"kiv registry 1\nkey K\n", 2},
  };
  for (const Case& c : cases) {
    TMemoryRegistryStore store = Sample();
    const std::string before = store.SaveToText();
    try {
      store.LoadFromText(c.text);
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid registry data at line " + std::to_string(c.line)) << c.text;
    }
    EXPECT_EQ(store.SaveToText(), before) << c.text;
  }
}

TEST(MemoryRegistryStore, AcceptsCrLfAndBlankLinesAndTheLimits) {
  TMemoryRegistryStore store;
  store.LoadFromText(
      "kiv registry 1\r\n\r\nkey \"K\"\r\ninteger \"lo\" -2147483648\r\ninteger \"hi\" 2147483647\r\n");
  TRegistry reg(store);
  // Creation is off, so the key can come only from the loaded text.
  reg.OpenKey("K", false);
  EXPECT_EQ(reg.ReadInteger("lo"), INT32_MIN);
  EXPECT_EQ(reg.ReadInteger("hi"), INT32_MAX);
}

TEST(MemoryRegistryStore, SubKeyNamesOfTheRootAndOfMissingKeys) {
  const TMemoryRegistryStore store = Sample();
  // Only direct children are listed, so tovrin is absent, and Software comes first because it was
  // made first.
  EXPECT_EQ(store.SubKeyNames(""), (std::vector<std::string>{"Software", "Empty Key"}));
  EXPECT_TRUE(store.SubKeyNames("Nowhere").empty());
  EXPECT_TRUE(store.ValueNames("Nowhere").empty());
  EXPECT_FALSE(store.GetValue("Nowhere", "x").has_value());
}

}  // namespace
}  // namespace kiv
