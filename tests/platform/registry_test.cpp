// The registry front over the in-memory store: key paths, typed values and the failure texts.
#include "platform/registry.hpp"

#include <gtest/gtest.h>

#include "platform/memory_registry_store.hpp"

namespace kiv {
namespace {

// Runs a call and returns the text of the registry exception it raises, so that tests can compare
// whole messages. The tests drive TRegistry, which resolves paths against a current key and reads
// or writes typed values in a store. Several TRegistry objects may share one store and see each
// other's changes. Key and value names match without regard to case, and a fresh TRegistry starts
// at the root.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return "no exception";
}

TEST(Registry, OpensKeysOnlyWhenTheyExistOrMayBeCreated) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  EXPECT_FALSE(reg.OpenKey("Software\\tovrin", false));
  // A failed open leaves the current key as it was, here still the root.
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.KeyExists("Software"));
  EXPECT_TRUE(reg.OpenKey("Software\\tovrin", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\tovrin");
  EXPECT_TRUE(reg.KeyExists("\\Software"));  // parents are created as well
  EXPECT_TRUE(reg.OpenKey("\\software\\TOVRIN", false));
  // The path keeps the caller's spelling, even though the key was found under another case.
  EXPECT_EQ(reg.CurrentPath(), "software\\TOVRIN");
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
}

TEST(Registry, RelativeAndAbsolutePathsAreNormalised) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  // The leading backslash means from the root; the doubled and the trailing one are dropped.
  ASSERT_TRUE(reg.OpenKey("\\Software\\\\tovrin\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\tovrin");
  ASSERT_TRUE(reg.OpenKey("TKivParser\\Property Editor\\Script", true));  // relative to the current key
  EXPECT_EQ(reg.CurrentPath(), "Software\\tovrin\\TKivParser\\Property Editor\\Script");
  EXPECT_EQ(reg.ResolvePath("\\Other"), "Other");
  // An empty path stands for the current key.
  EXPECT_EQ(reg.ResolvePath(""), reg.CurrentPath());
  EXPECT_TRUE(store.KeyExists("Software\\tovrin\\TKivParser"));
}

TEST(Registry, StringsIntegersAndBinaryRoundTrip) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("K", true);
  reg.WriteString("Highlighting - C", "style\x01\xFF");
  reg.WriteInteger("Width", -350);
  reg.WriteBool("Flag", true);
  // The length covers the zero byte inside: 1 + 6 + 1 + 1 + 1 + 1 = 11 bytes.
  const std::string blob("\x08Tovrin6:\0\xFF", 11);
  reg.WriteBinaryData("Key Assignments - C", blob);
  EXPECT_EQ(reg.ReadString("highlighting - c"), "style\x01\xFF");
  EXPECT_EQ(reg.ReadInteger("WIDTH"), -350);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  EXPECT_EQ(reg.ReadBinaryData("Key Assignments - C"), blob);
  EXPECT_EQ(reg.GetDataType("Width"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.GetDataType("missing"), TRegDataType::rdUnknown);
}

TEST(Registry, DataSizesCountAStringsTerminator) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("K", true);
  reg.WriteString("S", "350");
  reg.WriteInteger("I", 1);
  reg.WriteBinaryData("B", std::string(9, 'x'));
  reg.WriteBinaryData("E", "");
  // Three characters and the terminator make 4.
  EXPECT_EQ(reg.GetDataSize("S"), 4);
  EXPECT_EQ(reg.GetDataSize("I"), 4);
  EXPECT_EQ(reg.GetDataSize("B"), 9);
  EXPECT_EQ(reg.GetDataSize("E"), 0);
  // -1 marks a missing value, which keeps it apart from the empty one of size 0.
  EXPECT_EQ(reg.GetDataSize("none"), -1);
}

TEST(Registry, MissingValuesAndWrongTypes) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("K", true);
  reg.WriteString("S", "12");
  reg.WriteInteger("I", 12);
  // Missing strings and binary data read as empty, whereas a missing integer raises. A value of
  // the wrong type raises in all three readers.
  EXPECT_EQ(reg.ReadString("none"), "");
  EXPECT_EQ(reg.ReadBinaryData("none"), "");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("none"); }), "Failed to get data for 'none'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("S"); }), "Invalid data type for 'S'");
  EXPECT_EQ(MessageOf([&] { reg.ReadString("I"); }), "Invalid data type for 'I'");
  EXPECT_EQ(MessageOf([&] { reg.ReadBinaryData("S"); }), "Invalid data type for 'S'");
  // Registry failures belong to the platform's general family, which the style loader catches.
  EXPECT_THROW(reg.ReadInteger("none"), Exception);
}

TEST(Registry, ValueNamesKeepTheirOrderAndCase) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("K", true);
  reg.WriteString("Width", "1");
  reg.WriteString("Height", "2");
  // Replaces the data but keeps the name as first written and its place in the list, so "Width"
  // stays first and now reads "3".
  reg.WriteString("width", "3");  // the same value
  EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Width", "Height"}));
  EXPECT_EQ(reg.ReadString("Width"), "3");
  TStringList names;
  reg.GetValueNames(names);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names[1], "Height");
  EXPECT_TRUE(reg.ValueExists("HEIGHT"));
  EXPECT_TRUE(reg.DeleteValue("height"));
  EXPECT_FALSE(reg.DeleteValue("height"));
  EXPECT_FALSE(reg.ValueExists("Height"));
}

TEST(Registry, SubKeysAndDeletingATree) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  reg.OpenKey("Software\\Borland\\Delphi\\4.0\\Editor\\Highlight\\Comment", true);
  reg.WriteString("Bold", "True");
  // Needs the leading backslash: the current key is Comment, and a relative path would nest below
  // it.
  reg.OpenKey("\\Software\\Borland\\Delphi\\4.0\\Editor\\Highlight\\Plain text", true);
  reg.OpenKey("\\Software\\Borland\\Delphi\\4.0\\Editor\\Highlight", false);
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Comment", "Plain text"}));
  reg.OpenKey("Comment", false);
  // Removes the key with all below it, including the current key two levels under Editor, so the
  // current path falls back to the root. The parent, Software, stays.
  EXPECT_TRUE(reg.DeleteKey("\\Software\\Borland"));
  EXPECT_EQ(reg.CurrentPath(), "");  // the current key went with the tree
  EXPECT_FALSE(reg.KeyExists("Software\\Borland\\Delphi"));
  EXPECT_TRUE(reg.KeyExists("Software"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Borland"));
  // The current key is the root by now, so the empty path means the root, which cannot be deleted.
  EXPECT_FALSE(reg.DeleteKey(""));  // the root stays
}

TEST(Registry, WritingIntoAKeyDeletedMeanwhileFails) {
  TMemoryRegistryStore store;
  TRegistry writer(store);
  TRegistry other(store);
  writer.OpenKey("K", true);
  // The writer still has K as its current key, but K is no longer in the store.
  other.DeleteKey("K");
  // Writing does not bring the key back; it raises. Reading is milder and treats the value as
  // missing.
  EXPECT_EQ(MessageOf([&] { writer.WriteString("Width", "1"); }), "Failed to set data for 'Width'");
  EXPECT_EQ(writer.ReadString("Width"), "");
  EXPECT_EQ(writer.GetDataSize("Width"), -1);
}

TEST(Registry, TheRootHoldsValuesToo) {
  TMemoryRegistryStore store;
  TRegistry reg(store);
  // No key was opened, so the value goes to the root.
  reg.WriteInteger("AtRoot", 5);
  EXPECT_EQ(reg.ReadInteger("AtRoot"), 5);
  EXPECT_TRUE(reg.KeyExists(""));
}

}  // namespace
}  // namespace kiv
