// Index walks: lines from indexes, the virtual line after a final CR, the reference line.
#include "text/index_walks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "text/text_fixture.hpp"

namespace kiv {
namespace {

using kivtest::LineText;
using kivtest::LoadStore;

// Loads texts into a store and looks lines up by character index, checking the line, its number
// and its start. A test fills its own TTextStore and hands a TRefPoint to the lookups; where the
// reference line matters, FixRefPoint first brings that point into the range of the loaded lines.
// A CR belongs to the line it ends, so the next line starts one index later. After a reload,
// answers must come from the new lines.
TEST(IndexWalks, VirtualLineAfterAFinalCR) {
  TTextStore s;
  LoadStore(s, "ab\r");
  TRefPoint ref;
  const TLineInfo info = InfoFromIndex(s, ref, 3);
  EXPECT_EQ(info.Line, s.Buffer);
  EXPECT_EQ(info.LineNo, 1);
  EXPECT_EQ(info.LineStart, 0);
  EXPECT_EQ(OffsetIntoLine(s, ref, 3), 0);
  EXPECT_EQ(InfoFromIndex(s, ref, 2).LineNo, 0);  // the CR itself is on line 0
}

TEST(IndexWalks, EmptyTextHasNoLine) {
  TTextStore s;
  TRefPoint ref{5, 7};
  const TLineInfo info = InfoFromIndex(s, ref, 10);
  EXPECT_EQ(info.Line, nullptr);
  EXPECT_EQ(info.LineNo, 0);
  EXPECT_EQ(info.LineStart, 0);
  FixRefPoint(s, ref);
  EXPECT_EQ(ref.TopLineNo, 0);
  CharIndex start = -1;
  std::int32_t count = -1;
  EXPECT_EQ(LineFromLineIndex(s, 3, start, count), nullptr);
}

TEST(IndexWalks, EveryIndexFindsItsLineFromAnyReferencePoint) {
  TTextStore s;
  LoadStore(s, "one\rtwo\r\rfour\rfive");
  const std::string text = "one\rtwo\r\rfour\rfive";
  for (LineNumber top = 0; top < 6; ++top) {
    s.TopLine = nullptr;
    TRefPoint ref{top, 0};
    FixRefPoint(s, ref);
    // The text has five lines, 0 to 4, so a top of 5 is pulled back to 4.
    EXPECT_EQ(ref.TopLineNo, std::min(top, 4));
    LineNumber no = 0;
    CharIndex start = 0;
    for (CharIndex i = 0; i <= static_cast<CharIndex>(text.size()); ++i) {
      const TLineInfo info = InfoFromIndex(s, ref, i);
      EXPECT_EQ(info.LineNo, no) << i;
      EXPECT_EQ(info.LineStart, start) << i;
      // At i = 18, the text's length, the last line starts at 14 and offset 4 reads the NUL behind
      // "five".
      EXPECT_EQ(info.Line->Text()[i - start], i < static_cast<CharIndex>(text.size()) ? Byte(text[i]) : 0)
          << i;
      if (i < static_cast<CharIndex>(text.size()) && text[i] == '\r') {
        ++no;
        start = i + 1;
      }
    }
  }
}

TEST(IndexWalks, IndexPastTheEndStaysOnTheLastLine) {
  TTextStore s;
  LoadStore(s, "ab\rcd");
  TRefPoint ref;
  const TLineInfo info = InfoFromIndex(s, ref, 99);
  EXPECT_EQ(info.LineNo, 1);
  EXPECT_EQ(LineText(info.Line), "cd");
  // "cd" starts at 3, and the offset is held to the line's length: 2, not 99 - 3 = 96.
  EXPECT_EQ(OffsetIntoLine(s, ref, 99), 2);
  EXPECT_EQ(InfoFromIndex(s, ref, -4).LineNo, 0);
}

TEST(IndexWalks, LineFromLineIndexStopsAtTheLastLine) {
  TTextStore s;
  LoadStore(s, "a\rbb\rccc");
  CharIndex start = 0;
  std::int32_t count = 0;
  EXPECT_EQ(LineText(LineFromLineIndex(s, 1, start, count)), "bb\r");
  EXPECT_EQ(start, 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(LineText(LineFromLineIndex(s, 10, start, count)), "ccc");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetLongestLineLength(s), 3);
}

TEST(IndexWalks, CachedLookupIsDroppedWhenTheTextChanges) {
  TTextStore s;
  std::string text;
  // Long enough that far lookups go through the checkpoints.
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r";
  LoadStore(s, text);
  TRefPoint ref;
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const CharIndex i = static_cast<CharIndex>(rng() % text.size());
    const TLineInfo info = InfoFromIndex(s, ref, i);
    ASSERT_EQ(LineStartIndex(info.Line), info.LineStart) << "seed 7 round " << round;
    ASSERT_EQ(
        text.substr(0, static_cast<std::size_t>(info.LineStart)).find_first_of('\r') == std::string::npos
            ? 0
            : static_cast<LineNumber>(std::count(text.begin(), text.begin() + info.LineStart, '\r')),
        info.LineNo);
    // The text ends with a CR and i stays below its size, so i falls on a character that Length
    // counts.
    ASSERT_LT(i - info.LineStart, info.Line->Length);
    if (round == 150) {
      // Cutting behind the first CR at or after index 1000 shifts the line numbers and starts, so
      // an answer kept from the old text would fail the checks above.
      text = text.substr(text.find('\r', 1000) + 1);
      LoadStore(s, text);  // new lines: no cache, checkpoint or reference line may be used
      s.TopLine = nullptr;
    }
  }
}

}  // namespace
}  // namespace kiv
