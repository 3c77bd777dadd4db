// Over-long stored lines with word wrap off: typing may make a stored line longer than the
// 2048-character chunk; a multi-character edit then cuts the text lines it touched into chunks
// again, and leaves every other text line (an over-long stored line in it included) as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kiv::test {
namespace {

// The text the fixture starts from: "head", a text line of 4000 characters (stored as 2047 +
// 1954 with its CR), "tail" and `more` short lines.
constexpr CharIndex kLongLineStart = 5;   // the first piece of the long text line
constexpr CharIndex kSecondPiece = 2057;  // its second piece, once five characters are typed
constexpr CharIndex kTailStart = 4011;    // "tail"
constexpr CharIndex kShortStart = 4016;   // the first short line

std::string ShortLine(int i) { return "line " + std::to_string(1000 + i) + "\r"; }

class ResplitFixture : public ::testing::Test {
 protected:
  ResplitFixture() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    CompileScriptText(parser, ReadTestScript("c_like.kvs"));
    editor->InstallNewParser(1, &parser);
  }
  ~ResplitFixture() override {
    editor->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  TTextStore& Store() { return editor->TextStore(); }

  // The fixture's text, highlighted, with "ttttt" typed into the first piece of the long text
  // line at offset 10: that stored line is then 2052 characters long.
  void MakeText(int more) {
    text = "head\r" + std::string(4000, 'w') + "\rtail\r";
    for (int i = 0; i < more; ++i) text += ShortLine(i);
    SetEditorText(*editor, text);
    editor->ParseAllRequired();
    Select(*editor, kLongLineStart + 10, kLongLineStart + 10);
    TypeText(*editor, "ttttt");
    text.insert(static_cast<std::size_t>(kLongLineStart + 10), "ttttt");
    longLine = Store().Buffer->Next;
  }

  std::vector<int> Lengths(std::size_t count) {
    std::vector<int> out;
    for (const TLine* l = Store().Buffer; l != nullptr && out.size() < count; l = l->Next)
      out.push_back(l->Length);
    return out;
  }
  std::vector<bool> Continuations(std::size_t count) {
    std::vector<bool> out;
    for (const TLine* l = Store().Buffer; l != nullptr && out.size() < count; l = l->Next)
      out.push_back(l->IsContinuation());
    return out;
  }
  std::vector<const TLine*> Lines() {
    std::vector<const TLine*> out;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) out.push_back(l);
    return out;
  }

  // The counts, the longest length and the reference line agree with the lines.
  ::testing::AssertionResult Sound() {
    const char* why = nullptr;
    if (!CheckLineInvariants(Store(), &why)) return ::testing::AssertionFailure() << why;
    std::int32_t longest = 0;
    std::int32_t lines = 0;
    for (const TLine* l = Store().Buffer; l != nullptr; l = l->Next) {
      longest = std::max<std::int32_t>(longest, l->Length);
      ++lines;
    }
    if (Store().NumLines != lines) return ::testing::AssertionFailure() << "NumLines " << Store().NumLines;
    if (Store().MaxLength != longest)
      return ::testing::AssertionFailure() << "MaxLength " << Store().MaxLength << " != " << longest;
    if (const TLine* top = editor->TopLine()) {
      LineNumber no = 0;
      for (const TLine* l = Store().Buffer; l != nullptr && l != top; l = l->Next) ++no;
      if (no != editor->TopLineNo() || LineStartIndex(top) != editor->TopCharIndex())
        return ::testing::AssertionFailure()
               << "reference line " << no << ", the view says " << editor->TopLineNo();
    }
    return ::testing::AssertionSuccess();
  }

  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<THighlightKiv> editor;
  std::string text;  // what the store must hold
  TLine* longLine = nullptr;
};

void Replace(THighlightKiv& editor, std::string& model, CharIndex start, CharIndex end,
             const std::string& with) {
  Select(editor, start, end);
  if (with.empty())
    editor.ClearSelection();
  else
    editor.DoReplaceSel(with);
  model.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), with);
}

TEST_F(ResplitFixture, TypingLeavesTheLineLongerThanTheChunk) {
  MakeText(3);
  EXPECT_EQ(Lengths(4), (std::vector<int>{5, 2052, 1954, 5}));
  EXPECT_EQ(Store().MaxLength, 2052);
  EXPECT_EQ(StoreText(Store()), text);
  EXPECT_TRUE(Sound());
}

// Edits of the long text line itself: where an over-long stored line is left in it, the whole
// text line is cut into chunks of 2048 from its start; where the edit's own cut at 2047 removed
// it, nothing more happens.
TEST_F(ResplitFixture, AnEditOfTheTextLineCutsItsOverLongStoredLine) {
  struct Case {
    const char* name;
    std::function<void(THighlightKiv&, std::string&)> edit;
    std::vector<int> lengths;  // of the first five stored lines
    std::vector<bool> continuations;
  };
  const std::vector<Case> cases = {
      {"a line end typed into the next piece",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, kSecondPiece + 100, kSecondPiece + 100, "\r"); },
       {5, 2048, 105, 1854, 5},
       {false, false, true, false, false}},
      {"the text line's CR deleted, joining the next line",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, kTailStart - 1, kTailStart, ""); },
       {5, 2048, 1962, 10, 10},
       {false, false, true, false, false}},
      {"a line end typed and undone",
       [](THighlightKiv& e, std::string& m) {
         Select(e, kSecondPiece + 100, kSecondPiece + 100);
         e.DoReplaceSel("\r");
         e.DoUndo();
         (void)m;
       },
       {5, 2048, 1958, 5, 10},
       {false, false, true, false, false}},
      {"a paste with a line end into the long piece",
       [](THighlightKiv& e, std::string& m) {
         Replace(e, m, kLongLineStart + 20, kLongLineStart + 20, "x\ry");
       },
       {5, 22, 2033, 1954, 5},
       {false, false, false, true, false}},
      {"a paste that does not fit into the long piece",
       [](THighlightKiv& e, std::string& m) {
         Replace(e, m, kLongLineStart + 20, kLongLineStart + 20, "ab");
       },
       {5, 2047, 7, 1954, 5},
       {false, false, true, true, false}},
      {"a deletion across the two pieces",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, kLongLineStart + 2000, kSecondPiece + 10, ""); },
       {5, 2047, 1897, 5, 10},
       {false, false, true, false, false}},
      {"the previous text line deleted with its CR (the long piece is cut at 2047 again)",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, 0, kLongLineStart, ""); },
       {2047, 5, 1954, 5, 10},
       {false, true, true, false, false}},
      {"a deletion inside the second piece (made in place)",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, kSecondPiece + 40, kSecondPiece + 50, ""); },
       {5, 2052, 1944, 5, 10},
       {false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    MakeText(3);
    c.edit(*editor, text);
    EXPECT_EQ(Lengths(5), c.lengths) << c.name;
    EXPECT_EQ(Continuations(5), c.continuations) << c.name;
    EXPECT_EQ(StoreText(Store()), text) << c.name;
    EXPECT_TRUE(Sound()) << c.name;
  }
}

TEST_F(ResplitFixture, DeletingToTheEndOfTheTextCutsTheOverLongLineBeforeIt) {
  // The long text line ends the text: stored as 2047 + 1953, then five characters typed.
  SetEditorText(*editor, "head\r" + std::string(4000, 'w'));
  editor->ParseAllRequired();
  Select(*editor, kLongLineStart + 10, kLongLineStart + 10);
  TypeText(*editor, "ttttt");
  ASSERT_EQ(Lengths(3), (std::vector<int>{5, 2052, 1953}));
  Select(*editor, kSecondPiece, Store().NumChars);
  editor->ClearSelection();
  EXPECT_EQ(Lengths(3), (std::vector<int>{5, 2048, 4}));
  EXPECT_EQ(Continuations(3), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StoreText(Store()), "head\r" + std::string(10, 'w') + "ttttt" + std::string(2037, 'w'));
  EXPECT_TRUE(Sound());
}

// Edits of other text lines, next to the long one and far from it: the over-long stored line is
// the same line as before with the same length, style bytes and flags, and every stored line
// outside the edited text lines is the one it was (the highlighting pass may look at them again,
// but finds nothing to change).
TEST_F(ResplitFixture, AnEditOfAnotherTextLineLeavesTheOverLongLineAsItIs) {
  struct Case {
    const char* name;
    std::function<void(THighlightKiv&, std::string&)> edit;
    int firstChanged;  // the stored lines the edit replaced, by number before it
    int lastChanged;
  };
  const CharIndex far = kShortStart + 200 * 10;  // short line 200
  const std::vector<Case> cases = {
      {"a line end typed into the next text line",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, kTailStart + 2, kTailStart + 2, "\r"); }, 3, 3},
      {"a line end typed into the previous text line",
       [](THighlightKiv& e, std::string& m) { Replace(e, m, 2, 2, "\r"); }, 0, 0},
      {"a paste of several lines far away",
       [far](THighlightKiv& e, std::string& m) { Replace(e, m, far + 3, far + 3, "a\rb\rc"); }, 204, 204},
      {"a deletion across lines far away",
       [far](THighlightKiv& e, std::string& m) { Replace(e, m, far + 3, far + 25, ""); }, 204, 206},
      {"a paste far away, undone",
       [far](THighlightKiv& e, std::string& m) {
         Select(e, far + 3, far + 3);
         e.DoReplaceSel("a\rb\rc");
         e.DoUndo();
         (void)m;
       },
       204, 204},
  };
  // What the operation leaves in the flags, as the next paint finds them: no paint runs here.
  platform.Host.Attach(nullptr);
  for (const Case& c : cases) {
    MakeText(400);
    const std::vector<const TLine*> before = Lines();
    const TLine* line = longLine;
    ASSERT_NE(line->Styles(), nullptr) << c.name;
    const std::string styles(reinterpret_cast<const char*>(line->Styles()), line->Length);
    const std::uint16_t flags = line->Flags;
    c.edit(*editor, text);
    const std::vector<const TLine*> after = Lines();
    // The lines before and after the edited ones are the same objects, in the same order.
    const std::size_t tail = before.size() - static_cast<std::size_t>(c.lastChanged) - 1;
    ASSERT_GE(after.size(), static_cast<std::size_t>(c.firstChanged) + tail) << c.name;
    for (int i = 0; i < c.firstChanged; ++i)
      EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)])
          << c.name << " line " << i;
    for (std::size_t i = 1; i <= tail; ++i)
      EXPECT_EQ(after[after.size() - i], before[before.size() - i]) << c.name << " line -" << i;
    // The over-long line among them, untouched.
    EXPECT_EQ(line->Length, 2052) << c.name;
    ASSERT_NE(line->Styles(), nullptr) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line->Styles()), line->Length), styles) << c.name;
    EXPECT_EQ(line->Flags, flags) << c.name;
    EXPECT_EQ(Store().MaxLength, 2052) << c.name;
    EXPECT_EQ(StoreText(Store()), text) << c.name;
    EXPECT_TRUE(Sound()) << c.name;
  }
}

TEST_F(ResplitFixture, TheLongestLengthFollowsTheOverLongLinesThatAreLeft) {
  // Two long text lines, each with a piece that typing made longer than the chunk.
  SetEditorText(*editor, "head\r" + std::string(4000, 'w') + "\r" + std::string(3000, 'v') + "\rend");
  editor->ParseAllRequired();
  const CharIndex second = kTailStart;  // the second long text line
  Select(*editor, second + 10, second + 10);
  TypeText(*editor, std::string(13, 'u'));
  Select(*editor, kLongLineStart + 10, kLongLineStart + 10);
  TypeText(*editor, "ttttt");
  ASSERT_EQ(Lengths(6), (std::vector<int>{5, 2052, 1954, 2060, 954, 3}));
  EXPECT_EQ(Store().MaxLength, 2060);
  // A line end typed into the second one's last piece cuts it; the first is left, and is the
  // longest now.
  Select(*editor, second + 2060 + 100, second + 2060 + 100);
  editor->DoReplaceSel("\r");
  EXPECT_EQ(Lengths(7), (std::vector<int>{5, 2052, 1954, 2048, 113, 854, 3}));
  EXPECT_EQ(Store().MaxLength, 2052);
  EXPECT_TRUE(Sound());
  // Then one into the first one's.
  Select(*editor, kSecondPiece + 100, kSecondPiece + 100);
  editor->DoReplaceSel("\r");
  EXPECT_EQ(Lengths(8), (std::vector<int>{5, 2048, 105, 1854, 2048, 113, 854, 3}));
  EXPECT_EQ(Store().MaxLength, 2048);
  EXPECT_TRUE(Sound());
}

// Random typing (which grows stored lines past the chunk), pastes, line ends and deletions over
// texts with long lines: after every edit, every stored line outside the text lines the edit
// reached is the line it was, no edit makes a new stored line longer than the chunk, and the
// counts, the longest length and the reference line are right; undoing everything gives the
// text back.
TEST_F(ResplitFixture, RandomEditsLeaveTheTextLinesTheyDoNotReachAlone) {
  const unsigned kSeed = 20261224;
  std::mt19937 rng(kSeed);
  const auto pick = [&rng](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
  int longLinesLeft = 0;
  for (int round = 0; round < 30; ++round) {
    std::string original;
    for (int i = pick(2, 8); i > 0; --i)
      original +=
          (pick(0, 2) == 0 ? std::string(static_cast<std::size_t>(pick(2040, 4200)), 'L') : "short") + "\r";
    SetEditorText(*editor, original);
    editor->ParseAllRequired();
    editor->DoUndoNotify(8, 0);
    for (int step = 0; step < 40; ++step) {
      const std::string where = "seed " + std::to_string(kSeed) + ", round " + std::to_string(round) +
                                ", step " + std::to_string(step);
      const CharIndex size = Store().NumChars;
      const CharIndex a = pick(0, size);
      const CharIndex b = std::min<CharIndex>(size, a + pick(0, 40));
      if (pick(0, 4) == 0) editor->Int_Perform(KM_TOPLINE, kmSet, pick(0, std::max(Store().NumLines - 1, 0)));
      // The stored lines with the text line each belongs to, before the edit.
      struct TStored {
        const TLine* Line;
        CharIndex TextStart;
        CharIndex TextEnd;
      };
      std::vector<TStored> before;
      std::set<const TLine*> existing;
      CharIndex start = 0;
      for (const TLine* l = Store().Buffer; l != nullptr;) {
        const TLine* end = l;
        CharIndex length = 0;
        for (const TLine* k = l;; k = k->Next) {
          length += k->Length;
          end = k;
          if (k->EndsWithCR() || k->Next == nullptr) break;
        }
        for (const TLine* k = l;; k = k->Next) {
          before.push_back(TStored{k, start, start + length});
          existing.insert(k);
          if (k == end) break;
        }
        start += length;
        l = end->Next;
      }
      const int op = pick(0, 5);
      if (op <= 2) {
        Select(*editor, a, a);
        TypeText(*editor, std::string(static_cast<std::size_t>(pick(1, 12)), 't'));
      } else if (op == 3) {
        Select(*editor, a, b);
        editor->DoReplaceSel(pick(0, 1) == 0 ? std::string("\r") : std::string("p\rq"));
      } else if (op == 4) {
        Select(*editor, a, b);
        editor->DoReplaceSel(std::string(static_cast<std::size_t>(pick(1, 30)), 'p'));
      } else {
        Select(*editor, a, b);
        editor->ClearSelection();
      }
      ASSERT_TRUE(Sound()) << where << ", op " << op;
      const std::vector<const TLine*> after = Lines();
      // Text lines wholly before the edit keep their lines at the same places; those wholly
      // after it keep theirs at the end of the list.
      std::size_t head = 0;
      while (head < before.size() && before[head].TextEnd < a) ++head;
      std::size_t tail = 0;
      while (tail < before.size() - head && before[before.size() - 1 - tail].TextStart > b) ++tail;
      ASSERT_GE(after.size(), head + tail) << where << ", op " << op;
      for (std::size_t i = 0; i < head; ++i)
        ASSERT_EQ(after[i], before[i].Line) << where << ", op " << op << ", line " << i;
      for (std::size_t i = 1; i <= tail; ++i)
        ASSERT_EQ(after[after.size() - i], before[before.size() - i].Line)
            << where << ", op " << op << ", line -" << i;
      for (const TLine* l : after)
        if (l->Length > 2048) {
          ASSERT_TRUE(existing.count(l) != 0)
              << where << ", op " << op << ": a new stored line of " << l->Length;
          ++longLinesLeft;
        }
    }
    while (Store().UndoStack->Count > 0) editor->DoUndo();
    ASSERT_EQ(StoreText(Store()), original) << "seed " << kSeed << ", round " << round;
    ASSERT_TRUE(Sound()) << "seed " << kSeed << ", round " << round << " after undo";
  }
  // Typing must have made over-long lines that edits elsewhere then left alone.
  EXPECT_GT(longLinesLeft, 100) << "seed " << kSeed;
}

}  // namespace
}  // namespace kiv::test
