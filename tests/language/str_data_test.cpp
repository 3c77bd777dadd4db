// The literal buffer: creation on first append, growth steps, explicit lengths and release.
#include "language/str_data.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kiv {
namespace {

// Drives the buffer through its free functions, which change the caller's pointer: the first
// append to a null pointer creates the record, and disposing sets the pointer back to null. In
// between, Length counts the bytes in use and Buffer holds a zero byte at that index. The caller
// owns the record, so each test that creates one ends by disposing it.
TEST(StrData, NullBufferIsEmpty) {
  TStrData* p = nullptr;
  EXPECT_EQ(TKiv_StrLen(p), 0);
  TKiv_SetStrLength(p, 10);  // does nothing for a null buffer
  EXPECT_EQ(p, nullptr);
  TKiv_DisposeStrData(p);
  EXPECT_EQ(p, nullptr);
}

TEST(StrData, AppendCreatesTheRecordAndGrowsTo63ThenDoubles) {
  TStrData* p = nullptr;
  TKiv_AppendStrChar(p, 'a');
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Length, 1);
  EXPECT_EQ(p->Capacity, 63);
  EXPECT_STREQ(p->Buffer, "a");
  std::string expected = "a";
  for (int i = 1; i < 200; ++i) {
    const Byte c = static_cast<Byte>(128 + i % 100);  // bytes above 127 stay as they are
    TKiv_AppendStrChar(p, c);
    expected += static_cast<char>(c);
    ASSERT_LT(p->Length, p->Capacity + 1) << i;
    ASSERT_EQ(p->Buffer[p->Length], '\0') << i;
  }
  EXPECT_EQ(p->Length, 200);
  // 63 -> 127 at length 63, -> 255 at 127.
  EXPECT_EQ(p->Capacity, 255);
  EXPECT_EQ(std::string(p->Buffer, static_cast<std::size_t>(p->Length)), expected);
  // Each growth doubles: a million characters need a handful of blocks, not 16,000.
  int growths = 0;
  for (int i = 200; i < 1000000; ++i) {
    const std::int32_t before = p->Capacity;
    TKiv_AppendStrChar(p, 'x');
    if (p->Capacity != before) {
      ++growths;
      ASSERT_EQ(p->Capacity, before * 2 + 1) << i;
    }
  }
  EXPECT_EQ(p->Capacity, 1048575);
  EXPECT_EQ(growths, 12);
  EXPECT_EQ(p->Buffer[p->Length], '\0');
  TKiv_DisposeStrData(p);
  EXPECT_EQ(p, nullptr);
}

TEST(StrData, SetLengthTruncatesAndKeepsTheTerminator) {
  TStrData* p = nullptr;
  for (char c : std::string("hello world")) TKiv_AppendStrChar(p, static_cast<Byte>(c));
  TKiv_SetStrLength(p, 5);
  EXPECT_EQ(TKiv_StrLen(p), 5);
  EXPECT_STREQ(p->Buffer, "hello");
  TKiv_SetStrLength(p, 0);
  EXPECT_STREQ(p->Buffer, "");
  TKiv_SetStrLength(p, -3);  // a negative length counts as 0
  EXPECT_EQ(TKiv_StrLen(p), 0);
  TKiv_DisposeStrData(p);
}

TEST(StrData, SetLengthBeyondCapacityGrowsEnoughToHoldIt) {
  TStrData* p = nullptr;
  for (char c : std::string("abc")) TKiv_AppendStrChar(p, static_cast<Byte>(c));
  // The first step asks for exactly the initial capacity of 63; as Capacity must end up above n,
  // even that has to enlarge the buffer.
  for (const int n : {63, 64, 1000, 5000}) {
    TKiv_SetStrLength(p, n);
    ASSERT_GT(p->Capacity, n) << n;
    EXPECT_EQ(p->Length, n);
    EXPECT_EQ(p->Buffer[n], '\0');
    EXPECT_EQ(std::memcmp(p->Buffer, "abc", 3), 0) << "old contents kept";
    std::memset(p->Buffer, 'x', static_cast<std::size_t>(n));  // the whole length is writable
    // Puts the prefix back, so that the next round can check that it survived the growth.
    std::memcpy(p->Buffer, "abc", 3);
  }
  TKiv_AppendStrChar(p, 'z');
  EXPECT_EQ(p->Length, 5001);
  EXPECT_EQ(p->Buffer[5000], 'z');
  EXPECT_EQ(p->Buffer[5001], '\0');
  TKiv_DisposeStrData(p);
}

}  // namespace
}  // namespace kiv
