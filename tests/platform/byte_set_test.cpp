// The 256-bit set: membership, word-wise intersection and the byte-exact stored form.
#include "platform/byte_set.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

// Checks a set of byte values held as 256 bits, from single lookups through the whole-set
// operators to the 32-byte stored form. The members sit on both sides of edges such as 63/64 and
// 127/128, where a wrong index or shift would show. Results are compared by count, by equality or
// byte by byte.
TEST(ByteSet, MembershipAcrossWordBoundaries) {
  TByteSet s{0, 63, 64, 127, 128, 255};
  for (int c = 0; c < 256; ++c) {
    const bool expected = c == 0 || c == 63 || c == 64 || c == 127 || c == 128 || c == 255;
    EXPECT_EQ(s.Has(static_cast<Byte>(c)), expected) << c;
  }
  EXPECT_EQ(s.Count(), 6);
  EXPECT_EQ(s.First(), 0);
  s.Exclude(0);
  EXPECT_EQ(s.First(), 63);
  EXPECT_TRUE(TByteSet().Empty());
  EXPECT_EQ(TByteSet().First(), -1);
  EXPECT_EQ(TByteSet::All().Count(), 256);
}

TEST(ByteSet, IntersectsOnlyWhenAMemberIsShared) {
  const TByteSet a{3, 200};
  EXPECT_TRUE(a.Intersects(TByteSet{200}));
  EXPECT_FALSE(a.Intersects(TByteSet{4, 199, 201}));
  EXPECT_FALSE(a.Intersects(TByteSet()));
  EXPECT_EQ((a | TByteSet{5}).Count(), 3);
  EXPECT_EQ((a & TByteSet{3, 5}), TByteSet{3});
  EXPECT_EQ((a - TByteSet{3}), TByteSet{200});
  EXPECT_EQ((~TByteSet()).Count(), 256);
}

TEST(ByteSet, StoredFormPutsBitNInByteNDiv8) {
  // Bit n is stored in byte n / 8 at position n % 8, lowest bit first: 9 gives byte 1, value 0x02,
  // and 255 gives byte 31, value 0x80.
  const TByteSet s{0, 9, 255};
  Byte b[32];
  s.ToBytes(b);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0x02);
  EXPECT_EQ(b[31], 0x80);
  for (int i = 2; i < 31; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(TByteSet::FromBytes(b), s);

  TMemoryStream ms;
  s.WriteTo(ms);
  EXPECT_EQ(ms.Size(), 32);
  ms.SetPosition(0);
  EXPECT_EQ(TByteSet::ReadFrom(ms), s);
  // The read above left the position at 32, the end of the stream, so this one must raise, not
  // return an empty set.
  EXPECT_THROW(TByteSet::ReadFrom(ms), EReadError);
}

}  // namespace
}  // namespace kiv
