// The line pool and the line operations over it: size classes, text that grows in place, style
// blocks reused, memory given back when lines go, the extra attributes kept off the record, and
// use from several threads at once.
#include "text/line_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/exceptions.hpp"
#include "text/line.hpp"
#include "text/line_track.hpp"

namespace kiv {
namespace {

const Byte* B(const char* s) { return reinterpret_cast<const Byte*>(s); }

TEST(LinePool, ByteBlocksComeFromTheSmallestClassThatHoldsThem) {
  struct Case {
    std::size_t Size, Class;
  };
  const Case cases[] = {{1, 8},     {8, 8},     {9, 10},    {23, 24},   {64, 64},    {65, 68},
                        {128, 128}, {129, 144}, {512, 512}, {513, 576}, {2048, 2048}};
  TLinePoolLock lock;
  TLinePool& pool = TLinePool::Instance();
  for (const auto& c : cases) {
    std::uint8_t cls = 0;
    Byte* p = pool.AllocBytes(c.Size, cls);
    EXPECT_EQ(TLinePool::ClassSize(cls), c.Class) << c.Size;
    pool.FreeBytes(p, cls);
  }
  std::uint8_t cls = 99;
  Byte* big = pool.AllocBytes(2049, cls);
  EXPECT_EQ(cls, 0);  // a heap block
  pool.FreeBytes(big, cls);
}

TEST(LinePool, RecordsAreSmallAndFreshRecordsHaveTheDefaults) {
  EXPECT_LE(sizeof(TLine), 40u);
  TLine* l = NewLine(B("abc\r"), 4);
  EXPECT_EQ(l->Length, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text()), 5), std::string("abc\r\0", 5));
  EXPECT_EQ(l->Styles(), nullptr);
  EXPECT_EQ(l->Next, nullptr);
  EXPECT_EQ(l->Prev, nullptr);
  EXPECT_EQ(l->Marks, 0);
  EXPECT_EQ(l->Flags, lfRepaint | lfReparse);
  EXPECT_EQ(l->GetGlyphs(), 0);
  EXPECT_EQ(l->GetLineColor(), -1);
  EXPECT_EQ(l->GetLineTextColor(), -1);
  EXPECT_EQ(l->GetTrack(), nullptr);
  FreeLine(l);
}

TEST(LinePool, ReservedTextKeepsItsCharactersAndGrowsOnlyPastItsClass) {
  TLine* l = NewLine(B("hello"), 5);  // 6 bytes: the 8-byte class
  const Byte* before = l->Text();
  EXPECT_EQ(ReserveLineText(l, 7), before);  // still fits
  Byte* grown = ReserveLineText(l, 100);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown), 6), std::string("hello\0", 6));
  EXPECT_GE(TLinePool::ClassSize(l->BlockClass), 101u);
  // Past the slab classes the text becomes a heap block and keeps growing there.
  grown = ReserveLineText(l, 5000);
  EXPECT_EQ(l->BlockClass, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown), 6), std::string("hello\0", 6));
  grown = ReserveLineText(l, 9000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown), 6), std::string("hello\0", 6));
  EXPECT_THROW(ReserveLineText(l, kMaxLineLength + 1), EKiv);
  FreeLine(l);
}

TEST(LinePool, StyleBytesFollowTheTextAndTheirRoomIsReused) {
  TLine* l = NewLine(B("abcdef"), 6);
  Byte* s = AllocLineStyles(l);
  EXPECT_EQ(s, l->Text() + 7);  // after the text and its NUL
  EXPECT_EQ(AllocLineStyles(l), s);
  std::memset(s, 4, 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), "abcdef");
  FreeLineStyles(l);
  EXPECT_EQ(l->Styles(), nullptr);
  EXPECT_EQ(AllocLineStyles(l), s);  // the room stayed with the line
  SetLineText(l, B("a much longer line than before, past the class of the old style block"), 70);
  EXPECT_EQ(l->Styles(), nullptr);
  Byte* t = AllocLineStyles(l);
  EXPECT_GE(TLinePool::ClassSize(l->BlockClass), 141u);
  std::memset(t, 5, 70);  // the whole Length is writable
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text()), 6), "a much");
  EXPECT_EQ(l->Text()[70], 0);
  // Making room for more text drops the style bytes, which lie where the text grows.
  ReserveLineText(l, 71);
  EXPECT_EQ(l->Styles(), nullptr);
  FreeLine(l);
}

TEST(LinePool, StylesOfALongLineMoveItsTextToTheHeapIntact) {
  std::string text(1500, 'q');
  text[0] = 'a';
  text[1499] = 'z';
  TLine* l = NewLine(B(text.c_str()), 1500);
  EXPECT_NE(l->BlockClass, 0);  // 1501 bytes: a slab class
  Byte* s = AllocLineStyles(l);
  EXPECT_EQ(l->BlockClass, 0);  // 3001 bytes: past the slab classes
  std::memset(s, 9, 1500);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), text);
  FreeLine(l);
}

TEST(LinePool, TheShortestLinesKeepTheirBytesInTheRecord) {
  for (const char* text : {"\r", "ab", "ab\r"}) {
    SCOPED_TRACE(text);
    const int n = static_cast<int>(std::strlen(text));
    TLine* l = NewLine(B(text), n);
    const auto* record = reinterpret_cast<const Byte*>(l);
    EXPECT_TRUE(l->Text() >= record && l->Text() < record + sizeof(TLine));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), text);
    Byte* s = AllocLineStyles(l);
    EXPECT_TRUE(s >= record && s + n <= record + sizeof(TLine));
    std::memset(s, 7, static_cast<std::size_t>(n));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), text);
    // Growing past the record moves the text into a block, NUL included.
    Byte* grown = ReserveLineText(l, 40);
    EXPECT_FALSE(grown >= record && grown < record + sizeof(TLine));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown)), text);
    SetLineText(l, B("x\r"), 2);  // and back
    EXPECT_TRUE(l->Text() >= record && l->Text() < record + sizeof(TLine));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), "x\r");
    FreeLine(l);
  }
}

TEST(LinePool, SetLineTextMayTakeTheLinesOwnBytes) {
  TLine* l = NewLine(B("hello world\r"), 12);
  SetLineText(l, l->Text() + 6, 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), "world\r");
  SetLineText(l, l->Text() + 5, 1);  // into the record, from its own block
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->Text())), "\r");
  FreeLine(l);
}

// A link to a record in its own slab is held as an offset in that slab: copied into a record of
// another slab or into a local, it must still name the same line.
TEST(LinePool, LinksCopiedBetweenSlabsAndIntoLocalsKeepTheirLine) {
  std::vector<TLine*> lines;
  for (int i = 0; i < 6000; ++i) lines.push_back(NewLine(B("x\r"), 2));  // more than two slabs
  TLine* a = lines[0];
  TLine* b = lines[1];
  TLine* far = lines[5999];
  ASSERT_NE(TLinePool::kSlabSize, 0u);
  ASSERT_NE(reinterpret_cast<std::uintptr_t>(a) / TLinePool::kSlabSize,
            reinterpret_cast<std::uintptr_t>(far) / TLinePool::kSlabSize);
  a->Next = b;          // same slab
  far->Next = a->Next;  // copied into another slab
  EXPECT_EQ(static_cast<TLine*>(far->Next), b);
  TLineLink local = a->Next;  // copied out of the pool
  EXPECT_EQ(static_cast<TLine*>(local), b);
  EXPECT_EQ(local->Text(), b->Text());
  lines[5998]->Next = local;  // and back in
  EXPECT_EQ(static_cast<TLine*>(lines[5998]->Next), b);
  a->Prev = far;      // another slab
  b->Prev = a->Prev;  // copied within the slab
  EXPECT_EQ(static_cast<TLine*>(b->Prev), far);
  far->Prev = far;  // a record naming itself
  EXPECT_EQ(static_cast<TLine*>(far->Prev), far);
  TLine* none = a->Next == nullptr ? a : nullptr;
  EXPECT_EQ(none, nullptr);
  a->Next = nullptr;
  EXPECT_EQ(static_cast<TLine*>(a->Next), nullptr);
  for (TLine* l : lines) FreeLine(l);
}

// Links name records by slab number and place: a list over many slabs, with slabs given back and
// their numbers reused in between, reads back as it was linked.
TEST(LinePool, LinksReadBackAsLinkedAcrossSlabsAndReusedSlabNumbers) {
  std::mt19937 rng(2412);
  std::vector<TLine*> lines;
  auto link = [&lines] {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lines[i]->Prev = i > 0 ? lines[i - 1] : nullptr;
      lines[i]->Next = i + 1 < lines.size() ? lines[i + 1] : nullptr;
    }
  };
  auto check = [&lines] {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(static_cast<TLine*>(lines[i]->Prev), i > 0 ? lines[i - 1] : nullptr) << i;
      ASSERT_EQ(static_cast<TLine*>(lines[i]->Next), i + 1 < lines.size() ? lines[i + 1] : nullptr) << i;
    }
  };
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 12000; ++i) lines.push_back(NewLine(B("x\r"), 2));
    std::shuffle(lines.begin(), lines.end(), rng);
    link();
    check();
    // Free most of them (whole slabs go back), keep the rest in order.
    std::vector<TLine*> kept;
    for (TLine* l : lines)
      if (rng() % 8 == 0)
        kept.push_back(l);
      else
        FreeLine(l);
    lines = kept;
    link();
    check();
  }
  for (TLine* l : lines) FreeLine(l);
}

TEST(LinePool, FreeingLinesGivesTheirSlabsBack) {
  const std::size_t before = TLinePool::Instance().SlabBytes();
  std::vector<TLine*> lines;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back(NewLine(B("some text of a line\r"), 20));
    AllocLineStyles(lines.back());
  }
  EXPECT_GT(TLinePool::Instance().SlabBytes(), before + 20000 * sizeof(TLine));
  for (TLine* l : lines) FreeLine(l);
  EXPECT_LE(TLinePool::Instance().SlabBytes(), before);
}

// A track with one item, counting the items freed with it.
TLineTrack* CountedTrack(TLine* line, int& freed) {
  auto* t = new TLineTrack(line, [&freed](TTrackId) { ++freed; });
  t->AddTrack(1);
  return t;
}

TEST(LinePool, ExtraAttributesAreKeptAndTheTrackIsOwned) {
  int freed = 0;
  TLine* l = NewLine(B("x"), 1);
  l->SetGlyphs(0);
  l->SetLineColor(-1);
  l->SetTrack(nullptr);
  EXPECT_FALSE(l->HasExtrasEntry);  // defaults take no memory
  l->SetGlyphs(5);
  l->SetLineColor(0x00FF00);
  l->SetLineTextColor(0x0000FF);
  TLineTrack* track = CountedTrack(l, freed);
  l->SetTrack(track);
  EXPECT_EQ(l->GetGlyphs(), 5);
  EXPECT_EQ(l->GetLineColor(), 0x00FF00);
  EXPECT_EQ(l->GetLineTextColor(), 0x0000FF);
  EXPECT_EQ(l->GetTrack(), track);
  EXPECT_EQ(l->TakeTrack(), track);
  EXPECT_EQ(l->GetTrack(), nullptr);
  EXPECT_EQ(l->GetLineColor(), 0x00FF00);  // the other attributes stay
  l->SetTrack(track);
  FreeLine(l);  // frees the track with the line
  EXPECT_EQ(freed, 1);
}

TEST(LinePool, AFreedLinesExtrasDoNotPassToTheLineThatReusesItsRecord) {
  int freed = 0;
  TLine* keep = NewLine(B("k"), 1);  // keeps the slab in use, so the freed block is handed out next
  TLine* a = NewLine(B("a"), 1);
  a->SetLineColor(0x112233);
  a->SetTrack(CountedTrack(a, freed));
  const TLine* where = a;
  FreeLine(a);
  EXPECT_EQ(freed, 1);
  TLine* b = NewLine(B("b"), 1);
  EXPECT_EQ(b, where);  // the pool hands the freed record out again
  b->SetGlyphs(1);
  EXPECT_EQ(b->GetLineColor(), -1);
  EXPECT_EQ(b->GetTrack(), nullptr);
  EXPECT_EQ(b->GetGlyphs(), 1);
  FreeLine(b);
  FreeLine(keep);
}

TEST(LinePool, ATokenNumberTakesAnEntryOnlyWhileSetAndDropsItWhenCleared) {
  TLine* keep = NewLine(B("k"), 1);
  TLine* a = NewLine(B("a"), 1);
  a->SetTokenId(0);
  EXPECT_FALSE(a->HasExtrasEntry);
  a->SetTokenId(7);
  EXPECT_TRUE(a->HasExtrasEntry);
  EXPECT_EQ(a->GetTokenId(), 7u);
  a->SetTokenId(0);  // no longer inside a token: nothing left in the entry
  EXPECT_FALSE(a->HasExtrasEntry);
  EXPECT_EQ(a->GetTokenId(), 0u);
  a->SetGlyphs(3);
  a->SetTokenId(9);
  a->SetTokenId(0);  // the glyphs keep the entry
  EXPECT_TRUE(a->HasExtrasEntry);
  EXPECT_EQ(a->GetGlyphs(), 3);
  a->SetTokenId(11);
  const TLine* where = a;
  FreeLine(a);
  TLine* b = NewLine(B("b"), 1);
  EXPECT_EQ(b, where);
  EXPECT_FALSE(b->HasExtrasEntry);
  EXPECT_EQ(b->GetTokenId(), 0u);  // a freed line's number does not pass to the next record
  FreeLine(b);
  FreeLine(keep);
}

TEST(LinePool, LinesCanBeMadeAndFreedOnSeveralThreadsAtOnce) {
  auto work = [](int seed) {
    std::vector<TLine*> mine;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
      text.assign(static_cast<std::size_t>(1 + (i * seed) % 90), static_cast<char>('a' + seed));
      mine.push_back(NewLine(reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size())));
      if (i % 3 == 0) AllocLineStyles(mine.back());
      if (i % 5 == 0) {
        FreeLine(mine.front());
        mine.erase(mine.begin());
      }
    }
    bool ok = true;
    for (TLine* l : mine) ok = ok && l->Text()[0] == 'a' + seed && l->Text()[l->Length] == 0;
    for (TLine* l : mine) FreeLine(l);
    return ok;
  };
  bool ok[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = work(t + 1); });
  for (auto& th : threads) th.join();
  for (bool b : ok) EXPECT_TRUE(b);
}

}  // namespace
}  // namespace kiv
