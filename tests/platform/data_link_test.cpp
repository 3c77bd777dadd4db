// The field data link over a data set in memory: the edit state machine, which notifications
// reach the control, and the contract that a data change clears the modified state.
#include "platform/data_link.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/memory_data_set.hpp"

namespace kiv {
namespace {

// Drives a field data link over an in-memory data set with two records, whose NOTES values are
// "first" and "second". Edits go from the link to the set, and notifications come back through the
// data source to the link's callbacks. These append to one shared log, so a test can compare the
// order of events as well as their presence. SetUp leaves the set closed, so a test opens a data
// set before it uses the field.
struct DataLinkTest : ::testing::Test {
  TMemoryDataSet set;
  // Held by pointer so that a test can destroy the source while the link still lives. Members are
  // destroyed in reverse order, so the link goes before the source and the source before the set
  // it points to.
  std::unique_ptr<TDataSource> source = std::make_unique<TDataSource>(&set);
  TFieldDataLink link;
  std::vector<std::string> log;

  void SetUp() override {
    set.AddField("ID", false);
    set.AddField("NOTES", true);
    set.AddRecord({{"ID", "1"}, {"NOTES", "first"}});
    set.AddRecord({{"ID", "2"}, {"NOTES", "second"}});
    link.OnDataChange = [this] { log.push_back("data " + (link.Field() ? link.Field()->AsString() : "-")); };
    link.OnEditingChange = [this] { log.push_back(link.Editing() ? "editing" : "browsing"); };
    // Plays the control's part: when the link asks for pending data, "edited" is put into the
    // field. A stored "edited" therefore shows that the link did ask.
    link.OnUpdateData = [this] { log.push_back("update"); link.Field()->SetAsString("edited"); };
    link.SetDataSource(source.get());
    link.SetFieldName("NOTES");
  }
};

TEST_F(DataLinkTest, TheFieldAppearsWhenTheDataSetOpens) {
  EXPECT_EQ(link.Field(), nullptr);
  set.Open();
  ASSERT_NE(link.Field(), nullptr);
  // The whole log is compared, so this also shows that naming the source and field on the closed
  // set sent nothing.
  EXPECT_EQ(log, std::vector<std::string>{"data first"});
  link.SetFieldName("MISSING");
  EXPECT_EQ(link.Field(), nullptr);
  EXPECT_FALSE(link.CanModify());
  EXPECT_FALSE(link.Edit());
}

TEST_F(DataLinkTest, EditNeedsALinkThatCanModify) {
  set.Open();
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(set.State(), dsBrowse);
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_TRUE(link.Edit());  // already editing: no second edit of the data set
  EXPECT_EQ(set.Calls(), std::vector<std::string>{"edit"});
  // The link is no longer read-only here, so the refusal comes from the data set alone: both must
  // allow changes.
  set.SetCanModify(false);
  EXPECT_FALSE(link.CanModify());
}

TEST_F(DataLinkTest, UpdateRecordAsksForTheDataOnlyWhenModified) {
  set.Open();
  link.Edit();
  log.clear();
  link.UpdateRecord();
  EXPECT_TRUE(log.empty());
  link.Modified();
  set.Post();
  // The order matters: the data is fetched before the record is stored, then the state falls back
  // to browsing, and the final data change shows the stored value.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "browsing", "data edited"}));
  EXPECT_EQ(set.Stored(0, "NOTES"), "edited");
  EXPECT_FALSE(link.IsModified());
}

TEST_F(DataLinkTest, ADataChangeClearsTheModifiedState) {
  set.Open();
  link.Edit();
  link.Modified();
  ASSERT_TRUE(link.IsModified());
  // Whatever the control shows after a data change is the record's value, not an edit of it.
  set.MoveTo(1);
  EXPECT_FALSE(link.IsModified());
  link.Edit();
  link.Modified();
  link.Reset();
  EXPECT_FALSE(link.IsModified());
  set.Post();
  // Had the post still asked for data, OnUpdateData would have stored "edited". "second" proves
  // that Reset withdrew the request.
  EXPECT_EQ(set.Stored(1, "NOTES"), "second");
}

TEST_F(DataLinkTest, AFailedPostKeepsTheEditAndTheStoredRecord) {
  set.Open();
  link.Edit();
  link.Modified();
  set.SetPostError("database is locked");
  EXPECT_THROW(set.Post(), EDatabaseError);
  EXPECT_EQ(set.State(), dsEdit);
  EXPECT_TRUE(link.Editing());
  EXPECT_EQ(set.Stored(0, "NOTES"), "first");
  EXPECT_EQ(link.Field()->AsString(), "edited");  // the edited value waits for the next post
  set.SetPostError("");
  set.Post();
  EXPECT_EQ(set.Stored(0, "NOTES"), "edited");
}

TEST_F(DataLinkTest, CancelShowsTheStoredRecordAgain) {
  set.Open();
  link.Edit();
  // The field is written directly, without Modified, so no "update" entry is expected in the log.
  link.Field()->SetAsString("scratch");
  log.clear();
  set.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"browsing", "data first"}));
  EXPECT_EQ(set.Stored(0, "NOTES"), "first");
}

TEST_F(DataLinkTest, AFieldTakesValuesOnlyWhileEditing) {
  set.Open();
  EXPECT_THROW(link.Field()->SetAsString("x"), EInvalidOperation);
  // The cast reaches a setting of the in-memory field. With "#" rejected, "a#b" fails even while
  // editing, and the old value stays whole.
  static_cast<TMemoryField*>(link.Field())->SetRejectedValueChars("#");
  link.Edit();
  EXPECT_THROW(link.Field()->SetAsString("a#b"), EDatabaseError);
  EXPECT_EQ(link.Field()->AsString(), "first");
}

TEST_F(DataLinkTest, TheDataSourceGoingAwayDetachesItsLinksAndTellsItsClients) {
  struct Client : TDataSourceClient {
    TDataSource* removed = nullptr;
    void DataSourceRemoved(TDataSource& s) override { removed = &s; }
  } client;
  set.Open();
  source->FreeNotification(&client);
  // Kept only to compare addresses; it is not dereferenced after the reset.
  TDataSource* gone = source.get();
  source.reset();
  EXPECT_EQ(client.removed, gone);
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_EQ(link.Field(), nullptr);
}

TEST_F(DataLinkTest, TheDataSetGoingAwayLeavesNoField) {
  auto own = std::make_unique<TMemoryDataSet>();
  own->AddField("NOTES", true);
  own->AddRecord({{"NOTES", "x"}});
  own->Open();
  // This set is already open, so attaching it must give the link its field without a later Open.
  source->SetDataSet(own.get());
  ASSERT_NE(link.Field(), nullptr);
  own.reset();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(link.Field(), nullptr);
}

}  // namespace
}  // namespace kiv
