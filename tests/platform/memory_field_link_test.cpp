// The in-memory field data link: state, operations and the notifications it sends.
#include "platform/headless/memory_field_link.hpp"

#include <gtest/gtest.h>

namespace kiv {
namespace {

// Logs the notifications a field link sends, so that the tests can compare both their kind and
// their order. The link is driven from two sides: setters such as SetField and SetReadOnly prepare
// its state, while Edit, Modified and UpdateRecord act as a control would. The link also keeps its
// own list of calls, which shows requests that led to no notification.
class Listener : public TFieldDataLinkListener {
 public:
  void DataChange() override { log.push_back("data"); }
  void EditingChange() override { log.push_back("editing"); }
  void UpdateData() override { log.push_back("update"); }
  std::vector<std::string> log;
};

TEST(MemoryFieldLink, EditingNeedsAFieldThatCanBeModified) {
  TMemoryFieldLink link;
  Listener l;
  link.SetListener(&l);
  EXPECT_FALSE(link.Edit());  // no field
  link.SetField(false, "42");
  link.SetReadOnly(true);
  EXPECT_FALSE(link.CanModify());
  EXPECT_FALSE(link.Edit());
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_TRUE(link.Editing());
  EXPECT_TRUE(link.Edit());  // already editing: no second notification
  EXPECT_EQ(l.log, std::vector<std::string>{"editing"});
  // Refused and repeated requests are recorded too: four calls to Edit, but one "editing"
  // notification.
  EXPECT_EQ(link.Calls(), (std::vector<std::string>{"edit", "edit", "edit", "edit"}));
}

TEST(MemoryFieldLink, UpdateRecordAsksForTheDataOnlyWhenModified) {
  TMemoryFieldLink link;
  Listener l;
  link.SetListener(&l);
  link.SetField(true, "memo");
  link.UpdateRecord();
  EXPECT_TRUE(l.log.empty());
  link.Modified();
  EXPECT_TRUE(link.WasModified());
  // Sends "update" and clears the modified flag, so the link is clean again afterwards.
  link.UpdateRecord();
  EXPECT_EQ(l.log, std::vector<std::string>{"update"});
  EXPECT_FALSE(link.WasModified());
  link.SetAsString("new");
  EXPECT_EQ(link.Value(), "new");
  link.Reset();
  link.FireDataChange();
  // SetAsString, Reset and FireDataChange together add just two "data" entries.
  EXPECT_EQ(l.log, (std::vector<std::string>{"update", "data", "data"}));
}

TEST(MemoryFieldLink, TextsAndReadErrors) {
  TMemoryFieldLink link;
  link.SetFieldName("NOTES");
  link.SetField(true, "body");
  EXPECT_TRUE(link.HasField());
  EXPECT_TRUE(link.IsBlob());
  // Until a label is set, the field name stands in for it; the display text likewise falls back to
  // the value.
  EXPECT_EQ(link.DisplayLabel(), "NOTES");
  EXPECT_EQ(link.DisplayText(), "body");
  link.SetDisplayText("(MEMO)");
  link.SetDisplayLabel("Notes");
  EXPECT_EQ(link.DisplayText(), "(MEMO)");
  // The display text replaces only what is shown; editing still starts from the stored value.
  EXPECT_EQ(link.EditText(), "body");
  EXPECT_EQ(link.DisplayLabel(), "Notes");
  link.SetReadError("Field 'NOTES' cannot be read");
  try {
    (void)link.AsString();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Field 'NOTES' cannot be read");
  }
  link.SetRejectedChars("abc");
  EXPECT_FALSE(link.IsValidChar('a'));
  EXPECT_TRUE(link.IsValidChar('1'));
  link.RemoveField();
  EXPECT_FALSE(link.HasField());
}

}  // namespace
}  // namespace kiv
