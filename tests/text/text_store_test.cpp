// The text store: lines built from normalised text, counts, export, the line limit.
#include "text/text_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "text/line_breaks.hpp"

namespace kiv {
namespace {

// The text must already have CR as its only line end. The length comes from the string's size, so
// a NUL inside the text is loaded like any other character.
void Load(TTextStore& s, const std::string& normalised) {
  s.SetNormalisedText(reinterpret_cast<const Byte*>(normalised.data()),
                      static_cast<std::int64_t>(normalised.size()));
}

// Sets the store's SelLineStyle and leaves it set, so a later export without this helper would use
// the style of the last call.
std::string Export(TTextStore& s, TSelLineStyle style) {
  TMemoryStream ms;
  s.SetSelLineStyle(style);
  s.ExportTextToStream(ms);
  return ms.AsString();
}

// Goes by Length and not by the closing NUL, so the result includes the line's own CR and any NUL
// inside it.
std::string LineText(const TLine* l) {
  return std::string(reinterpret_cast<const char*>(l->Text()), l->Length);
}

TEST(TextStore, NewStoreIsEmpty) {
  TTextStore s;
  EXPECT_EQ(s.Buffer, nullptr);
  EXPECT_EQ(s.TopLine, nullptr);
  EXPECT_EQ(s.NumLines, 0);
  EXPECT_EQ(s.NumChars, 0);
  // A new store starts at 1, while ClearLines leaves 0; ClearingEmptiesEverything holds the other
  // value.
  EXPECT_EQ(s.MaxLength, 1);
  EXPECT_EQ(s.SelLineStyle, lsCRLF);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.GetBookmarkCol(static_cast<Byte>(i)), 0);
  EXPECT_EQ(Export(s, lsCRLF), "");
}

TEST(TextStore, TwoLinesAndTheirExport) {
  TTextStore s;
  Load(s, "a\rb");
  ASSERT_EQ(s.NumLines, 2);
  // The CR counts as a character of the line it ends: 2 for "a" and its CR plus 1 for "b" gives 3.
  EXPECT_EQ(s.NumChars, 3);
  EXPECT_EQ(s.Buffer->Length, 2);
  EXPECT_EQ(s.Buffer->Next->Length, 1);
  EXPECT_EQ(s.Buffer->Next->Prev, s.Buffer);
  EXPECT_EQ(Export(s, lsCRLF), "a\r\nb");
  // With lsLF each line end is written as the single stored CR, with nothing added; only lsCRLF
  // puts an LF after it.
  EXPECT_EQ(Export(s, lsLF), "a\rb");
  EXPECT_TRUE(CheckLineInvariants(s));
}

// The second CR ends a line that has no text before it, so the lines are "a\r", "\r" and "b". An
// empty line is thus one character long, never zero.
TEST(TextStore, DoubleCRGivesALoneCRLine) {
  TTextStore s;
  Load(s, "a\r\rb");
  ASSERT_EQ(s.NumLines, 3);
  EXPECT_EQ(LineText(s.Buffer->Next), "\r");
}

// A CR closes its line and does not open another. Code that looks for the end of the text must
// expect a last line that ends with CR.
TEST(TextStore, TextEndingWithCRHasNoEmptyLastLine) {
  TTextStore s;
  Load(s, "x\r");
  EXPECT_EQ(s.NumLines, 1);
  EXPECT_EQ(s.NumChars, 2);
  EXPECT_EQ(s.LastLine(), s.Buffer);
}

// Without a CR the text is cut after every 2047 characters: 2047 + 2047 + 906 = 5000. Only the
// second and third pieces are continuations, since the first one starts the text line.
TEST(TextStore, LongTextLineIsCutIntoContinuationLines) {
  TTextStore s;
  Load(s, std::string(5000, 'w'));
  ASSERT_EQ(s.NumLines, 3);
  const TLine* l = s.Buffer;
  EXPECT_EQ(l->Length, 2047);
  EXPECT_FALSE(l->IsContinuation());
  EXPECT_EQ(l->Next->Length, 2047);
  EXPECT_TRUE(l->Next->IsContinuation());
  EXPECT_EQ(l->Next->Next->Length, 906);
  EXPECT_TRUE(l->Next->Next->IsContinuation());
  EXPECT_EQ(s.MaxLength, 2047);
  EXPECT_TRUE(CheckLineInvariants(s));
  // Continuation pieces are joined again on the way out.
  EXPECT_EQ(Export(s, lsCRLF), std::string(5000, 'w'));
}

// A length of exactly kMaxLineLength is accepted and one more throws. The check has to come before
// the line is touched, because a refused SetLineText must leave the old length and text in place.
// Zero is refused as well: a line holds at least one character.
TEST(TextStore, LineLimitIsRefusedNotWrapped) {
  const std::string big(kMaxLineLength, 'a');
  TLine* l = NewLine(reinterpret_cast<const Byte*>(big.data()), kMaxLineLength);
  EXPECT_EQ(l->Length, kMaxLineLength);
  const std::string bigger(kMaxLineLength + 1, 'b');
  EXPECT_THROW(SetLineText(l, reinterpret_cast<const Byte*>(bigger.data()), kMaxLineLength + 1), EKiv);
  EXPECT_EQ(l->Length, kMaxLineLength);  // unchanged
  EXPECT_EQ(l->Text()[0], 'a');
  EXPECT_THROW(NewLine(reinterpret_cast<const Byte*>(bigger.data()), 65535), EKiv);
  EXPECT_THROW(NewLine(reinterpret_cast<const Byte*>(""), 0), EKiv);
  FreeLine(l);
}

TEST(TextStore, SetLineTextDropsStylesAndTracksTabs) {
  TLine* l = NewLine(reinterpret_cast<const Byte*>("ab"), 2);
  // A fresh line already has lfReparse set, so the flags are cleared first; otherwise the check
  // below would pass even if SetLineText did not set it.
  l->Flags = 0;
  AllocLineStyles(l)[0] = 7;
  SetLineText(l, reinterpret_cast<const Byte*>("\tx"), 2);
  EXPECT_EQ(l->Styles(), nullptr);
  EXPECT_TRUE(l->Flags & lfReparse);
  EXPECT_TRUE(l->HasTab());
  SetLineText(l, reinterpret_cast<const Byte*>("yz"), 2);
  EXPECT_FALSE(l->HasTab());
  FreeLine(l);
}

TEST(TextStore, LineStartIndexSumsEarlierLines) {
  TTextStore s;
  Load(s, "ab\rc\rdef");
  const TLine* third = s.Buffer->Next->Next;
  EXPECT_EQ(LineStartIndex(s.Buffer), 0);
  // "ab\r" has 3 characters and "c\r" has 2, so the third line starts at index 5.
  EXPECT_EQ(LineStartIndex(third), 5);
  EXPECT_EQ(LineStartIndex(nullptr), 0);
}

TEST(TextStore, AttachesEditorsOnceAndRepaintsThemInOrder) {
  struct Client : TTextStoreClient {
    std::string* log;
    char name;
    Client(std::string* l, char n) : log(l), name(n) {}
    void StoreRepaint() override { log->push_back(name); }
  };
  std::string log;
  Client a(&log, 'a'), b(&log, 'b');
  TTextStore s;
  s.AttachEditor(&a);
  s.AttachEditor(&b);
  // Attaching the same editor again must not add a second entry, or the log would read "aba".
  s.AttachEditor(&a);
  s.UpdateEditors();
  EXPECT_EQ(log, "ab");
  s.ReleaseEditor(&a);
  s.UpdateEditors();
  // The log is not cleared between the calls: "ab" from the first round, then only b, as a has
  // been released.
  EXPECT_EQ(log, "abb");
}

TEST(TextStore, ClearingEmptiesEverything) {
  TTextStore s;
  Load(s, "a\rb");
  // Set by hand so that the test can see ClearLines reset it; left alone, it would point at a line
  // that no longer exists.
  s.TopLine = s.Buffer;
  s.ClearLines();
  EXPECT_EQ(s.Buffer, nullptr);
  EXPECT_EQ(s.TopLine, nullptr);
  EXPECT_EQ(s.NumLines, 0);
  EXPECT_EQ(s.NumChars, 0);
  EXPECT_EQ(s.MaxLength, 0);
}

TEST(TextStore, NormalisedLoadDoesNotDependOnChunks) {
  // What a loader does: normalise in chunks, then build the store; the result is the same as
  // for one chunk.
  const std::string raw2("int x;\r\n\0y\n\r\n", 13);
  std::vector<Byte> a, b;
  TLineBreakNormaliser n1, n2;
  n1.Feed(reinterpret_cast<const Byte*>(raw2.data()), raw2.size(), a);
  // The cut after 7 bytes falls between the CR and the LF of the first line end, so the normaliser
  // has to remember the CR from one Feed to the next and drop the LF.
  n2.Feed(reinterpret_cast<const Byte*>(raw2.data()), 7, b);
  n2.Feed(reinterpret_cast<const Byte*>(raw2.data()) + 7, raw2.size() - 7, b);
  EXPECT_EQ(a, b);
  TTextStore s;
  s.SetNormalisedText(a.data(), static_cast<std::int64_t>(a.size()));
  // In "\n\r\n" the LF CR pair gives one CR and the last LF another, hence two line ends after the
  // y.
  EXPECT_EQ(Export(s, lsCRLF), std::string("int x;\r\n\0y\r\n\r\n", 14));
}

TEST(TextStore, LoadedLinesMatchAPlainSplitOfTheText) {
  // Lines of every length around the eight-byte words the loader scans, TABs before and after the
  // CR of a word, and runs past the split length.
  const unsigned seed = 4242;
  std::mt19937 rng(seed);
  for (int round = 0; round < 100; ++round) {
    std::string t;
    const int lines = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < lines; ++i) {
      const std::size_t len = rng() % 10 == 0 ? 2000 + rng() % 3000 : rng() % 40;
      for (std::size_t k = 0; k < len; ++k)
        t.push_back(rng() % 9 == 0 ? '\t' : static_cast<char>('a' + rng() % 26));
      // One text line in eight gets no CR and runs on into the next one, which also varies where
      // the 2047 cut falls.
      if (rng() % 8 != 0) t.push_back('\r');
    }
    if (t.empty()) t = "x";
    TTextStore s;
    Load(s, t);
    const char* why = nullptr;
    ASSERT_TRUE(CheckLineInvariants(s, &why)) << why << " seed " << seed << " round " << round;
    // The reference: cut after each CR and after 2047 characters without one.
    std::vector<std::string> expected;
    std::size_t pos = 0;
    while (pos < t.size()) {
      const std::size_t cr = t.find('\r', pos);
      // The nearest of three ends wins. With 2046 characters before it, the CR still fits in the
      // line; with 2047, the cut comes first and the CR becomes a line of its own.
      const std::size_t end = std::min({cr == std::string::npos ? t.size() : cr + 1, pos + 2047, t.size()});
      expected.push_back(t.substr(pos, end - pos));
      pos = end;
    }
    std::vector<std::string> got;
    for (const TLine* l = s.Buffer; l != nullptr; l = l->Next) {
      got.push_back(LineText(l));
      // HasTab describes the stored piece, not the whole text line: a continuation without a TAB
      // must not take the flag from the piece before it.
      ASSERT_EQ(l->HasTab(), LineText(l).find('\t') != std::string::npos)
          << "seed " << seed << " round " << round;
    }
    ASSERT_EQ(got, expected) << "seed " << seed << " round " << round;
  }
}

// A copy of what must match between two stores, free of pointers so that lines from different
// stores compare equal. Flags are not part of the comparison.
struct TStoredLine {
  std::string Text;
  std::uint16_t Marks;
  bool HasTab;
  bool operator==(const TStoredLine&) const = default;
};

std::vector<TStoredLine> StoredLines(const TTextStore& s) {
  std::vector<TStoredLine> out;
  for (const TLine* l = s.Buffer; l != nullptr; l = l->Next)
    out.push_back({LineText(l), l->Marks, l->HasTab()});
  return out;
}

TEST(TextStore, BuildingInPiecesGivesTheLinesOfTheWholeText) {
  // Pieces of one byte, of a few, and of thousands: a piece may end inside a text line, right
  // after its CR, or inside a run longer than a stored line.
  const unsigned seed = 2212;
  std::mt19937 rng(seed);
  for (int round = 0; round < 200; ++round) {
    std::string t;
    const int lines = 1 + static_cast<int>(rng() % 20);
    for (int i = 0; i < lines; ++i) {
      const int kind = static_cast<int>(rng() % 10);
      // Kind 0 gives 2046 to 2048 characters, right around the split length once a CR is added;
      // kind 1 gives 2000 to 6999, enough for several continuation lines.
      const std::size_t len = kind == 0 ? 2046 + rng() % 3 : kind == 1 ? 2000 + rng() % 5000 : rng() % 30;
      for (std::size_t k = 0; k < len; ++k)
        t.push_back(rng() % 11 == 0 ? '\t' : static_cast<char>('a' + rng() % 26));
      if (rng() % 6 != 0) t.push_back('\r');
    }
    TTextStore whole;
    whole.SetNormalisedText(reinterpret_cast<const Byte*>(t.data()), static_cast<std::int64_t>(t.size()));
    TTextStore pieces;
    // The store is filled beforehand to show that Finish replaces the old lines and does not add
    // to them.
    Load(pieces, "old text\r");
    {
      TTextStore::TBuilder builder;
      std::size_t pos = 0;
      while (pos < t.size()) {
        const std::size_t maxPiece = round % 3 == 0 ? 3 : round % 3 == 1 ? 100 : 5000;
        // At least one byte is taken each time, so the loop ends. The largest piece is 3, 100 or
        // 5000 bytes, depending on the round.
        const std::size_t n = std::min(t.size() - pos, 1 + rng() % maxPiece);
        builder.Append(reinterpret_cast<const Byte*>(t.data()) + pos, n);
        pos += n;
      }
      // The text can come out empty, in which case Finish runs without any Append. The builder is
      // gone before the checks below, so the lines must belong to the store by then.
      builder.Finish(pieces);
    }
    const char* why = nullptr;
    ASSERT_TRUE(CheckLineInvariants(pieces, &why)) << why << " seed " << seed << " round " << round;
    ASSERT_EQ(StoredLines(pieces), StoredLines(whole)) << "seed " << seed << " round " << round;
    EXPECT_EQ(pieces.NumLines, whole.NumLines);
    EXPECT_EQ(pieces.NumChars, whole.NumChars);
    EXPECT_EQ(pieces.MaxLength, whole.MaxLength);
  }
}

TEST(TextStore, ABuilderGivenNothingEmptiesTheStoreAndOneDroppedFreesItsLines) {
  TTextStore s;
  Load(s, "a\rb");
  TTextStore::TBuilder().Finish(s);
  EXPECT_EQ(s.Buffer, nullptr);
  EXPECT_EQ(s.NumLines, 0);
  EXPECT_EQ(s.NumChars, 0);
  Load(s, "kept\r");
  {
    TTextStore::TBuilder dropped;  // a load that failed midway: its lines go, the store stays
    const std::string t(10000, 'x');
    // The text is several times the split length, and Finish is not called, so nothing may reach
    // the store.
    dropped.Append(reinterpret_cast<const Byte*>(t.data()), t.size());
  }
  EXPECT_EQ(Export(s, lsCRLF), "kept\r\n");
}

// An edit's new lines: built apart from any store, the first continuing the line before them when
// that has no CR, a last text line without CR made a line by the last piece or by Release.
TEST(TextStore, ABuilderReleasesItsLinesLinkedOnlyToEachOther) {
  const auto bytes = [](const char* t) { return reinterpret_cast<const Byte*>(t); };
  for (const bool lastPiece : {true, false}) {
    TTextStore::TBuilder builder(false, true);
    // The third argument says whether more text follows. In the first pass it is false and Append
    // itself closes "c\tde"; in the second it is true and that is left to Release.
    builder.Append(bytes("ab\rc\tde"), 7, !lastPiece);
    const TTextStore::TBuilder::TLines lines = builder.Release();
    ASSERT_EQ(lines.Count, 2) << lastPiece;
    ASSERT_NE(lines.First, nullptr);
    EXPECT_EQ(lines.First->Prev, nullptr);
    EXPECT_EQ(lines.First->Next, lines.Last);
    EXPECT_EQ(lines.Last->Prev, lines.First);
    EXPECT_EQ(lines.Last->Next, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lines.First->Text()), lines.First->Length), "ab\r");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lines.Last->Text()), lines.Last->Length), "c\tde");
    // First is a continuation although its Prev is null: the line it continues is one that the
    // caller has yet to link in front of it.
    EXPECT_TRUE(lines.First->IsContinuation());
    EXPECT_FALSE(lines.Last->IsContinuation());
    EXPECT_FALSE(lines.First->HasTab());
    EXPECT_TRUE(lines.Last->HasTab());
    EXPECT_EQ(lines.MaxLength, 4);
    // No store takes these lines over, so the test has to dispose of the chain itself, starting
    // from its first line.
    EraseFromLine(lines.First);
    // Released, the builder holds nothing: another Release gives no lines.
    EXPECT_EQ(builder.Release().First, nullptr);
  }
}

}  // namespace
}  // namespace kiv
