// The stream primitives: exact bytes of every stored type, and the checks on short streams.
#include "platform/stream_io.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

// Pins the byte layout of the stored types and the errors raised when a stream ends early or fills
// up. Values are written to a memory stream and compared with literal bytes, then read back in the
// same order, since the form has no type tags to resynchronise on. Short reads must raise
// EReadError and short writes EWriteError. TFullStream supplies the failing writes.
std::string Bytes(const TMemoryStream& ms) { return ms.AsString(); }

// A stream that accepts only a limited number of bytes, like a full disk.
class TFullStream final : public TStream {
 public:
  explicit TFullStream(int room) : room_(room) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  // Takes what still fits and returns that smaller count instead of throwing: with room for 3, a
  // write of 4 stores 3 and returns 3. It is up to the writer under test to notice the difference.
  std::int32_t Write(const void*, std::int32_t count) override {
    const int n = count < room_ ? count : room_;
    room_ -= n;
    written += n;
    return n;
  }
  std::int64_t Seek(std::int64_t, int) override { return written; }
  int written = 0;

 private:
  int room_;
};

TEST(StreamIo, WritesLittleEndianLayouts) {
  TMemoryStream ms;
  SWriteByte(ms, 0xAB);
  SWriteChar(ms, 'z');
  SWriteWord(ms, 0x1234);
  SWriteLongint(ms, -2);
  SWriteShortString(ms, "hi");
  SWriteString(ms, "abc");
  SWriteBoolean(ms, true);
  SWriteBoolean(ms, false);
  // The explicit length is needed because the literal holds zero bytes, at which a plain
  // conversion would stop. Its terms are the two single bytes, the word, the longint, the short
  // string (1 + 2), the string (4 + 3) and the two booleans (4 each), 26 in all.
  const std::string expected(
      "\xAB"
      "z"
      "\x34\x12"
      "\xFE\xFF\xFF\xFF"
      "\x02hi"
      "\x03\x00\x00\x00"
      "abc"
      "\x01\x00\x00\x00"
      "\x00\x00\x00\x00",
      2 + 2 + 4 + 3 + 7 + 8);
  EXPECT_EQ(Bytes(ms), expected);

  ms.SetPosition(0);
  EXPECT_EQ(SReadByte(ms), 0xAB);
  EXPECT_EQ(SReadChar(ms), 'z');
  EXPECT_EQ(SReadWord(ms), 0x1234);
  EXPECT_EQ(SReadLongint(ms), -2);
  EXPECT_EQ(SReadShortString(ms), "hi");
  EXPECT_EQ(SReadString(ms), "abc");
  EXPECT_TRUE(SReadBoolean(ms));
  EXPECT_FALSE(SReadBoolean(ms));
  // All 26 bytes are consumed, so even a single byte is too much to ask for.
  EXPECT_THROW(SReadByte(ms), EReadError);
}

TEST(StreamIo, BooleanReadsOnlyTheLowByte) {
  const std::string data(
      "\x00\x01\x00\x00"
      "\x80\x00\x00\x00",
      8);
  TCustomMemoryStream ms(data.data(), 8);
  EXPECT_FALSE(SReadBoolean(ms));  // 256: low byte zero
  // Any nonzero low byte counts as true, here 0x80, not just 1.
  EXPECT_TRUE(SReadBoolean(ms));
}

TEST(StreamIo, ShortStringKeepsBytesAbove127) {
  TMemoryStream ms;
  const std::string s("\xC4\xFF\x80", 3);
  SWriteShortString(ms, s);
  ms.SetPosition(0);
  EXPECT_EQ(SReadShortString(ms), s);
}

TEST(StreamIo, ShortStringOfMoreThan255IsRefusedBeforeWriting) {
  TMemoryStream ms;
  SWriteShortString(ms, std::string(255, 'x'));
  // One length byte and 255 characters, the most that one byte can count.
  EXPECT_EQ(ms.Size(), 256);
  EXPECT_THROW(SWriteShortString(ms, std::string(256, 'x')), EKiv);
  // The size has not moved, so the length was checked before the length byte went out.
  EXPECT_EQ(ms.Size(), 256);
}

TEST(StreamIo, ShortReadsRaise) {
  struct Case {
    std::string data;
    int which;  // 0 word, 1 longint, 2 short string, 3 string, 4 boolean
  };
  // Each row ends before its value is complete. The literals are split after \x05 because a and b
  // are hex digits and would otherwise be taken into the escape.
  const Case cases[] = {
      {std::string("\x01", 1), 0},
      {std::string("\x01\x02\x03", 3), 1},
      {std::string("\x05"
                   "ab",
                   3),
       2},
      {std::string("\x05\x00\x00\x00"
                   "ab",
                   6),
       3},
      {std::string("\xFF\xFF\xFF\xFF", 4), 3},  // negative length
      {std::string("\xFF\xFF\xFF\x7F", 4), 3},  // length far beyond the stream: no huge allocation
      {std::string("\x01\x00", 2), 4},
  };
  for (const auto& c : cases) {
    TCustomMemoryStream ms(c.data.data(), static_cast<std::int64_t>(c.data.size()));
    switch (c.which) {
      case 0: EXPECT_THROW(SReadWord(ms), EReadError); break;
      case 1: EXPECT_THROW(SReadLongint(ms), EReadError); break;
      case 2: EXPECT_THROW(SReadShortString(ms), EReadError); break;
      case 3: EXPECT_THROW(SReadString(ms), EReadError); break;
      default: EXPECT_THROW(SReadBoolean(ms), EReadError); break;
    }
  }
}

// Every reader of every stored form, at every point where the stream may end, raises the one
// documented error with its text; nothing else escapes (no allocation failure, no other class).
TEST(StreamIo, EveryReaderCutShortRaisesTheStreamReadError) {
  TMemoryStream full;
  SWriteByte(full, 0x81);
  SWriteChar(full, 0xFE);
  SWriteWord(full, 0xBEEF);
  SWriteLongint(full, -7);
  SWriteShortString(full, "short");
  SWriteString(full, "long string");
  SWriteBoolean(full, true);
  // The bytes add up to 33: 1 + 1 + 2 + 4 for the fixed types, 6 for the short string, 15 for the
  // long one and 4 for the boolean.
  const std::string bytes = full.AsString();
  // The order must mirror the writes above.
  auto readAll = [](TStream& s) {
    EXPECT_EQ(SReadByte(s), 0x81);
    EXPECT_EQ(SReadChar(s), 0xFE);
    EXPECT_EQ(SReadWord(s), 0xBEEF);
    EXPECT_EQ(SReadLongint(s), -7);
    EXPECT_EQ(SReadShortString(s), "short");
    EXPECT_EQ(SReadString(s), "long string");
    EXPECT_TRUE(SReadBoolean(s));
  };
  {
    // The uncut stream goes first, which shows that the errors below come from the cut and not
    // from readAll.
    TCustomMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    readAll(s);
  }
  // With n = 10, for example, the four fixed types take 8 bytes, the length byte 5 is read, and
  // one of five characters is left, so the short string raises.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    TCustomMemoryStream s(bytes.data(), static_cast<std::int64_t>(n));
    try {
      readAll(s);
      // Reports the failure without leaving the test, so the remaining cuts are still tried.
      ADD_FAILURE() << "cut at " << n << ": no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error") << "cut at " << n;
    }
  }
}

TEST(StreamIo, EveryWriterChecksWhatItWrote) {
  // A longint takes four bytes, so room for 0 to 3 of them always falls short.
  for (int room = 0; room < 4; ++room) {
    TFullStream s(room);
    EXPECT_THROW(SWriteLongint(s, 7), EWriteError) << room;
  }
  TFullStream one(1);
  EXPECT_THROW(SWriteWord(one, 7), EWriteError);
  TFullStream none(0);
  EXPECT_THROW(SWriteByte(none, 7), EWriteError);
  TFullStream three(3);
  // "abcd" needs 5 bytes as a short string, and 8 as a string in the test after it. Both streams
  // have room for the length but not for all the characters.
  EXPECT_THROW(SWriteShortString(three, "abcd"), EWriteError);
  TFullStream six(6);
  EXPECT_THROW(SWriteString(six, "abcd"), EWriteError);
  TFullStream bools(3);
  EXPECT_THROW(SWriteBoolean(bools, true), EWriteError);
}

}  // namespace
}  // namespace kiv
