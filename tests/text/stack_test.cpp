// The record stack: done and undone records, the cursor, accounting, underflow.
#include "text/stack.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Checks an undo stack whose cursor divides done records, up to and including it, from the undone
// ones above. Push adds a done record, PopLeave and LiftLeave move the cursor down and up without
// removing anything, and Pop takes the top record off. The fixture's OnClearUp handler logs the
// pointers it gets in cleared, so a test can see which records were discarded and in what order.
class StackTest : public ::testing::Test {
 protected:
  StackTest() {
    stack.OnClearUp = [this](void* r) { cleared.push_back(static_cast<int*>(r)); };
  }
  int rec[5] = {0, 1, 2, 3, 4};
  std::vector<int*> cleared;
  // Declared last and so destroyed first: its destructor still calls OnClearUp, which writes to
  // cleared.
  TStack stack;
};

// The EKiv handler has to stand first, because handlers are tried in order and one for a base
// class also catches derived exceptions.
void ExpectUnderflow(const std::function<void()>& f) {
  try {
    f();
    FAIL() << "no underflow";
  } catch (const EKiv&) {
    FAIL() << "underflow must be the general exception, not EKiv";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stack underflow");
  }
}

TEST_F(StackTest, PushAfterUndoDropsTheUndoneRecords) {
  stack.Push(&rec[0], 10);
  stack.Push(&rec[1], 20);
  stack.Push(&rec[2], 30);
  EXPECT_EQ(stack.MemUsed, 3 * 16 + 60);
  EXPECT_EQ(stack.PopLeave(), &rec[2]);
  EXPECT_EQ(stack.PopLeave(), &rec[1]);
  EXPECT_FALSE(stack.InsAtTop());
  stack.Push(&rec[3], 5);
  EXPECT_EQ(cleared, (std::vector<int*>{&rec[2], &rec[1]}));
  EXPECT_EQ(stack.RecordCount(), 2);
  EXPECT_EQ(stack.Bottom->Data, &rec[0]);
  EXPECT_EQ(stack.Cursor, stack.Top);
  EXPECT_EQ(stack.Top->Data, &rec[3]);
  EXPECT_EQ(stack.Count, 2);
  // Two records at 16 plus sizes 10 and 5 give 47; the undone 20 and 30 are gone along with their
  // own 16 each.
  EXPECT_EQ(stack.MemUsed, 2 * 16 + 15);
}

TEST_F(StackTest, UnderflowsLeaveTheStackUnchanged) {
  ExpectUnderflow([&] { stack.PopLeave(); });
  ExpectUnderflow([&] { stack.Pop(); });
  ExpectUnderflow([&] { stack.LiftLeave(); });
  ExpectUnderflow([&] { stack.SetStackTopItem(&rec[0]); });
  stack.Push(&rec[0], 1);
  ExpectUnderflow([&] { stack.LiftLeave(); });  // nothing to redo right after a push
  EXPECT_EQ(stack.Count, 1);
  EXPECT_EQ(stack.Cursor, stack.Top);
}

TEST_F(StackTest, UndoAndRedoWalkTheCursor) {
  stack.Push(&rec[0], 0);
  stack.Push(&rec[1], 0);
  EXPECT_EQ(stack.PopLeave(), &rec[1]);
  EXPECT_EQ(stack.PopLeave(), &rec[0]);
  EXPECT_EQ(stack.Cursor, nullptr);
  EXPECT_EQ(stack.Count, 0);
  ExpectUnderflow([&] { stack.PopLeave(); });
  EXPECT_EQ(stack.LiftLeave(), &rec[0]);
  EXPECT_EQ(stack.LiftLeave(), &rec[1]);
  EXPECT_EQ(stack.Count, 2);
  EXPECT_TRUE(stack.InsAtTop());
}

TEST_F(StackTest, PopOfAnUndoneRecordKeepsTheDoneCount) {
  stack.Push(&rec[0], 0);
  stack.Push(&rec[1], 0);
  stack.Push(&rec[2], 0);
  stack.PopLeave();  // rec[2] undone
  EXPECT_EQ(stack.Count, 2);
  // Pop takes the top record even though it is undone; the cursor already stands on rec[1], so
  // Count stays 2.
  EXPECT_EQ(stack.Pop(), &rec[2]);
  EXPECT_EQ(stack.Count, 2);
  EXPECT_EQ(stack.Cursor, stack.Top);
  EXPECT_EQ(stack.Pop(), &rec[1]);
  EXPECT_EQ(stack.Count, 1);
  EXPECT_EQ(stack.Cursor->Data, &rec[0]);
}

TEST_F(StackTest, SynchCountsOneLessThanTheRecords) {
  for (int& r : rec) stack.Push(&r, 0);
  stack.PopLeave();
  stack.PopLeave();
  stack.Synch();
  // Of five records two were undone; Synch puts the cursor back on top and sets Count to 5 - 1 =
  // 4.
  EXPECT_EQ(stack.Count, 4);
  EXPECT_EQ(stack.Cursor, stack.Top);
}

TEST_F(StackTest, TopItemCanBeReplaced) {
  EXPECT_EQ(stack.GetStackTopItem(), nullptr);
  stack.Push(&rec[0], 0);
  stack.SetStackTopItem(&rec[4]);
  EXPECT_EQ(stack.GetStackTopItem(), &rec[4]);
}

TEST_F(StackTest, DestructorClearsUpEveryRecord) {
  std::vector<int*> log;
  {
    TStack s;
    s.OnClearUp = [&](void* r) { log.push_back(static_cast<int*>(r)); };
    s.Push(&rec[0], 0);
    s.Push(&rec[1], 0);
    s.PopLeave();
  }
  // Done and undone records are both cleared, from the top down.
  EXPECT_EQ(log, (std::vector<int*>{&rec[1], &rec[0]}));
}

}  // namespace
}  // namespace kiv
