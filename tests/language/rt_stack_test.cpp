// The scanner's state stack: sets are copied in and out, popping an empty stack underflows, and
// whatever the stack still holds is freed with it.
#include "language/rt_stack.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

TEST(RTStack, PopsTheSetsInReverseOrder) {
  TRTStack stack;
  TByteSet a{1, 2}, b{200};
  stack.PushState(a);
  a.Include(9);  // the stack holds its own copy
  stack.PushState(b);
  EXPECT_EQ(stack.RecordCount(), 2);
  EXPECT_EQ(stack.MemUsed, 2 * (TStack::kNodeSize + 32));
  TByteSet out;
  stack.PopState(out);
  EXPECT_EQ(out, TByteSet{200});
  stack.PopState(out);
  EXPECT_EQ(out, (TByteSet{1, 2}));
  EXPECT_EQ(stack.RecordCount(), 0);
  EXPECT_EQ(stack.MemUsed, 0);
  EXPECT_EQ(stack.Count, 0);
}

TEST(RTStack, PoppingAnEmptyStackUnderflows) {
  TRTStack stack;
  TByteSet out{7};
  try {
    stack.PopState(out);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stack underflow");
  }
  EXPECT_EQ(out, TByteSet{7});
}

TEST(RTStack, SetsLeftOnTheStackAreFreedWithIt) {
  // Run under the address sanitizer, a record left behind would show as a leak.
  auto stack = std::make_unique<TRTStack>();
  for (int i = 0; i < 10; ++i) stack->PushState(TByteSet{static_cast<Byte>(i)});
  stack.reset();
  SUCCEED();
}

}  // namespace
}  // namespace kiv
