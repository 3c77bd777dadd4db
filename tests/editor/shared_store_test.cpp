// Two editors on one text store: the lines one editor frees or replaces (deleting, re-wrapping,
// undoing, loading) must not stay behind in the other's pending re-scan, reference point or
// position cache. A freed line's memory may be handed to the next new line, so an ordinary build
// can only check the results; the sanitizer build shows any use of a freed line.
#include <gtest/gtest.h>

#include <map>

#include <random>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/memory_stream.hpp"

namespace kiv::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The index of the first character of stored line n (0-based).
CharIndex StartOfLine(TCustomKiv& editor, int n) {
  CharIndex start = 0;
  for (TLine* l = editor.TextStore().Buffer; l != nullptr && n-- > 0; l = l->Next) start += l->Length;
  return start;
}

bool InStore(const TTextStore& store, const TLine* line) {
  for (const TLine* l = store.Buffer; l != nullptr; l = l->Next)
    if (l == line) return true;
  return false;
}

// The text a recording canvas drew, row by row: the text of every "text X,Y "..." ..." line, by Y.
std::map<std::int32_t, std::string> TextByRow(const TRecordingCanvas& canvas) {
  std::map<std::int32_t, std::string> rows;
  for (const std::string& line : canvas.Lines()) {
    if (line.rfind("text ", 0) != 0) continue;
    const std::size_t comma = line.find(',');
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    if (comma == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
    rows[std::stoi(line.substr(comma + 1))] += line.substr(open + 1, close - open - 1);
  }
  return rows;
}

class SharedStore : public ::testing::Test {
 protected:
  SharedStore()
      : a(std::make_unique<THighlightKiv>(platform.Services())),
        b(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(a.get());
    CompileScriptText(parser, ReadTestScript("c_like.kvs"));
    a->InstallNewParser(1, &parser);
    b->InstallNewParser(1, &parser);
    std::shared_ptr<TTextStore> shared = a->SharedTextStore();
    b->Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&shared));
  }
  ~SharedStore() override {
    b.reset();
    a->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  void Load(const std::string& text) {
    SetEditorText(*a, text);
    a->ParseAllRequired();
  }

  // B starts an update and inserts at the start of stored line n without a highlighting pass:
  // its re-scan of that line waits for the end of the update.
  TLine* PendingInB(int n, const std::string& text) {
    b->Int_Perform(KM_UPDATELOCK, kmSet, 1);
    Select(*b, StartOfLine(*b, n), StartOfLine(*b, n));
    b->InsertSel(text);
    return b->PendingLine();
  }

  void EndUpdateInB() { b->Int_Perform(KM_UPDATELOCK, kmSet, 0); }

  // The line list is sound and the highlighting is that of a fresh editor.
  ::testing::AssertionResult SoundAndHighlighted() {
    const char* why = nullptr;
    if (!CheckLineInvariants(a->TextStore(), &why))
      return ::testing::AssertionFailure() << "line invariant: " << why;
    if (b->PendingLine() != nullptr && !InStore(b->TextStore(), b->PendingLine()))
      return ::testing::AssertionFailure() << "B's pending line is not a line of the text";
    if (a->PendingLine() != nullptr && !InStore(a->TextStore(), a->PendingLine()))
      return ::testing::AssertionFailure() << "A's pending line is not a line of the text";
    // Styles are compared along the text: with word wrap on the stored lines are cut elsewhere
    // than in the fresh editor. A line without styles counts as wrong.
    std::string expected;
    std::string actual;
    for (const auto& s : FullHighlight(platform.Services(), parser, StoreText(a->TextStore()))) expected += s;
    for (const auto& s : AllStyles(*a)) actual += s == "-" ? std::string("\xff-") : s;
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
      if (i >= expected.size() || i >= actual.size() || expected[i] != actual[i])
        return ::testing::AssertionFailure() << "styles differ at character " << i;
    return ::testing::AssertionSuccess();
  }

  THeadlessPlatform platform;
  TKivParser parser;
  std::unique_ptr<THighlightKiv> a;
  std::unique_ptr<THighlightKiv> b;
};

TEST_F(SharedStore, PendingRescanOfOneEditorSurvivesTheOtherDeletingItsLine) {
  Load(Repeat("int a = 1; // c\r", 60));
  TLine* pending = PendingInB(40, "/* ");
  ASSERT_NE(pending, nullptr);
  // A deletes lines 35 to 44: B's pending line goes.
  Select(*a, StartOfLine(*a, 35), StartOfLine(*a, 45));
  a->DoReplaceSel("x = 2;\r");
  EndUpdateInB();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, PendingLineReadByMessageIsALineOfTheText) {
  Load(Repeat("int a = 1;\r", 30));
  PendingInB(20, "/* ");
  Select(*a, StartOfLine(*a, 18), StartOfLine(*a, 22));
  a->DoReplaceSel(nullptr);
  const auto* line = reinterpret_cast<const TLine*>(b->Int_Perform(KM_PENDINGLINE, 0, 0));
  EXPECT_TRUE(line == nullptr || InStore(b->TextStore(), line));
  EndUpdateInB();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, EditAfterTheOtherEditorFreedThePendingLine) {
  Load(Repeat("int a = 1;\r", 30));
  PendingInB(20, "/* ");
  Select(*a, StartOfLine(*a, 19), StartOfLine(*a, 21));
  a->DoReplaceSel("int b;\r");
  // B goes on editing inside its update: a line break takes the general path, which flags its
  // pending line.
  Select(*b, StartOfLine(*b, 5) + 2, StartOfLine(*b, 5) + 2);
  b->InsertSel("\r");
  b->DoReplaceSel("*/");
  EndUpdateInB();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, PendingRescanSurvivesTheOtherEditorLoadingANewText) {
  Load(Repeat("int a = 1;\r", 30));
  PendingInB(10, "/* ");
  const std::string next = Repeat("char* s = \"x\";\r\n", 12);
  TCustomMemoryStream in(next.data(), static_cast<std::int64_t>(next.size()));
  a->LoadFromStream(in);
  EndUpdateInB();
  b->ParseAllRequired();
  EXPECT_TRUE(SoundAndHighlighted());
  EXPECT_EQ(b->TextStore().NumLines, 12);
}

TEST_F(SharedStore, PendingRescanSurvivesTheStoreBeingGivenANewText) {
  Load(Repeat("int a = 1;\r", 30));
  PendingInB(10, "/* ");
  SetEditorText(*a, Repeat("int q;\r", 5));
  EndUpdateInB();
  a->ParseAllRequired();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, PendingRescanSurvivesTheOtherEditorUndoing) {
  Load(Repeat("int a = 1;\r", 30));
  Select(*a, StartOfLine(*a, 10), StartOfLine(*a, 14));
  a->DoReplaceSel("y = 3;\r");
  // B's pending line is the line A's edit made; undoing the edit frees it.
  TLine* pending = PendingInB(10, "/* ");
  ASSERT_NE(pending, nullptr);
  a->DoUndo();
  EndUpdateInB();
  EXPECT_TRUE(SoundAndHighlighted());
  a->DoReDo();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, PendingRescanSurvivesTheOtherEditorRewrapping) {
  // With word wrap on, a long text line is held in several stored lines; an insertion in it
  // wraps the text line again, freeing the stored lines it replaces.
  Load(Repeat("int a = 1; ", 20) + "\r" + Repeat("int b;\r", 10));
  a->SetWrapColumn(30);
  a->SetWordWrap(true);
  ASSERT_GT(a->TextStore().NumLines, 11);
  // An insertion re-wraps B's own text line at once (and highlights it); B asks for a re-scan
  // of a continuation line inside an update instead.
  b->Int_Perform(KM_UPDATELOCK, kmSet, 1);
  TLine* pending = LineAt(*b, 3);
  ASSERT_TRUE(pending->IsContinuation());
  ASSERT_EQ(b->Int_Perform(KM_PENDINGLINE, kmSet, reinterpret_cast<std::intptr_t>(pending)), 1);
  pending->Flags |= lfReparse;
  Select(*a, 2, 2);
  a->DoReplaceSel(Repeat("long_name ", 6));
  EndUpdateInB();
  EXPECT_TRUE(SoundAndHighlighted());
}

TEST_F(SharedStore, ReferencePointOfOneEditorSurvivesTheOtherDeletingItsLine) {
  Load(Repeat("int a = 1;\r", 80));
  b->Int_Perform(KM_TOPLINE, kmSet, 60);
  b->FixRefPoint();
  TLine* top = b->TopLine();
  ASSERT_EQ(top, LineAt(*b, 60));
  Select(*a, StartOfLine(*a, 20), a->TextStore().NumChars);
  a->DoReplaceSel("int z;\r");
  // B looks up positions, is asked to repaint its view, and edits at its end.
  b->FixRefPoint();
  EXPECT_TRUE(b->TopLine() == nullptr || InStore(b->TextStore(), b->TopLine()));
  TPoint p;
  b->PosFromIndex(a->TextStore().NumChars, p);
  EXPECT_GE(b->IndexFromPos(TPoint{0, 0}), 0);
  // B's view moved up to the last line of the shorter text, and that is what it paints: "int z;"
  // in the top row and nothing below.
  TRecordingCanvas canvas;
  b->Paint(canvas);
  EXPECT_EQ(b->TopLineNo(), 20);
  EXPECT_EQ(TextByRow(canvas), (std::map<std::int32_t, std::string>{{0, "int z;"}}));
  Select(*b, b->TextStore().NumChars, b->TextStore().NumChars);
  b->DoReplaceSel("/* end */\r");
  EXPECT_TRUE(SoundAndHighlighted());
  EXPECT_EQ(StoreText(b->TextStore()), Repeat("int a = 1;\r", 20) + "int z;\r/* end */\r");
}

// One editor alone: an edit before the line of a re-scan that is still pending (inside an update,
// after InsertSel) is highlighted too, not only the lines from the pending one on.
TEST_F(SharedStore, EditBeforeAPendingRescanIsHighlightedToo) {
  Load(Repeat("int a = 1;\r", 30));
  a->Int_Perform(KM_UPDATELOCK, kmSet, 1);
  Select(*a, StartOfLine(*a, 20), StartOfLine(*a, 20));
  a->InsertSel("/* ");
  Select(*a, StartOfLine(*a, 5) + 2, StartOfLine(*a, 5) + 2);
  a->InsertSel("\r");
  a->DoReplaceSel("*/");
  a->Int_Perform(KM_UPDATELOCK, kmSet, 0);
  EXPECT_TRUE(SoundAndHighlighted());
}

// Random edits alternating between two editors of one store, through the selection and
// DoReplaceSel or InsertSel, inside and outside update brackets, with undo now and then: after
// every step the line list is sound and every pending line is a line of the text; in the end the
// highlighting equals a full highlight of the text.
TEST_F(SharedStore, RandomEditsFromTwoEditorsKeepLinesAndHighlightingSound) {
  static const std::vector<std::string> pieces = {"a",   "b c",    "\t",     "\r",   "\r\r", "/* ",
                                                  " */", "// c\r", "\"s\" ", "int ", "x\ty", ""};
  for (const bool wrap : {false, true}) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << (wrap ? " word wrap" : ""));
      std::mt19937 rng(seed);
      a->SetWordWrap(false);
      Load(Repeat("int a = 1; /* c */ x = \"s\";\r", 12));
      a->SetWrapColumn(24);
      a->SetWordWrap(wrap);
      bool locked[2] = {false, false};
      for (int step = 0; step < 150; ++step) {
        const int who = std::uniform_int_distribution<int>(0, 1)(rng);
        THighlightKiv& e = who == 0 ? *a : *b;
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        const CharIndex n = e.TextStore().NumChars;
        const CharIndex s = std::uniform_int_distribution<CharIndex>(0, n)(rng);
        const CharIndex t = std::min<CharIndex>(n, s + std::uniform_int_distribution<CharIndex>(0, 40)(rng));
        const std::string& piece =
            pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        if (kind <= 4) {
          Select(e, s, t);
          e.DoReplaceSel(piece);
        } else if (kind <= 6) {
          Select(e, s, s);
          e.InsertSel(piece);
        } else if (kind == 7) {
          locked[who] = !locked[who];
          e.Int_Perform(KM_UPDATELOCK, kmSet, locked[who] ? 1 : 0);
        } else if (kind == 8) {
          e.DoUndo();
        } else {
          e.DoChange();
        }
        ASSERT_TRUE(CheckLineInvariants(e.TextStore())) << "step " << step;
        ASSERT_TRUE(a->PendingLine() == nullptr || InStore(a->TextStore(), a->PendingLine()))
            << "step " << step;
        ASSERT_TRUE(b->PendingLine() == nullptr || InStore(b->TextStore(), b->PendingLine()))
            << "step " << step;
      }
      for (int who = 0; who < 2; ++who) {
        THighlightKiv& e = who == 0 ? *a : *b;
        if (locked[who]) e.Int_Perform(KM_UPDATELOCK, kmSet, 0);
        e.DoChange();
      }
      // Everything either editor changed is highlighted now; lines neither touched since the
      // last full pass keep their styles.
      for (TLine* l = a->TextStore().Buffer; l != nullptr; l = l->Next)
        ASSERT_NE(l->Styles(), nullptr) << "a line left without styles";
      ASSERT_TRUE(SoundAndHighlighted());
    }
  }
}

}  // namespace
}  // namespace kiv::test
