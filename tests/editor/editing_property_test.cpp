// Random sequences of insertions, deletions, replacements, indents and unindents over texts with
// long lines, TABs, CR-only and empty lines: after every step the line list, its counts and the
// range marks are sound and the text is what the edits made of it; undoing everything gives the
// original text back byte for byte, redoing gives the final text, and the highlighting equals a
// full highlight. The same runs with word wrap on also keep every text line wrapped as a fresh
// re-wrap of the whole text wraps it. The bundled languages run the same way, with word wrap on and
// off, over texts whose tokens (emphasis, strings, comments, substitutions) begin on one stored
// piece of a wrapped or over-long text line and are edited on a later one.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>

#include "editing_test_support.hpp"
#include "highlight_test_support.hpp"
#include "library/bundled_parsers.hpp"

namespace kiv::test {
namespace {

std::string RandomPiece(std::mt19937& rng, bool allowLong) {
  static const std::vector<std::string> pieces = {"a",   "b c",    "\t",     "\r",   "\r\r", "x\ty", "/* ",
                                                  " */", "// c\r", "\"s\" ", "int ", "\r\n", " "};
  const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
  if (allowLong && kind == 0) return std::string(std::uniform_int_distribution<int>(2040, 4200)(rng), 'L');
  return pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
}

std::string Normalised(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    out += s[i] == '\n' ? '\r' : s[i];
  }
  return out;
}

std::string RandomText(std::mt19937& rng) {
  std::string s;
  const int n = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int i = 0; i < n; ++i) s += RandomPiece(rng, true);
  return Normalised(s);  // the store holds CR only
}

// Pieces for the bundled languages: the openers and closers of their tokens between runs of
// words (which word wrap cuts into pieces) and, now and then, a text line over 2047 characters.
std::string LanguagePiece(std::mt19937& rng, bool allowLong) {
  static const std::vector<std::string> pieces = {
      "*",     "**",  "_",    "`",  "```",   "'",      "\"",   "/*",    "*/",     "--",   "#",  "$(",
      ")",     "${",  "}",    "<",  ">",     "<!--",   "-->",   "[a](b)", "\\",   "{",    ";",  ":",
      "\r",   "\r\r", "\t", " ",  "= ",    "select ", "from ", "echo ", "color: ", "if ", "# h\r"};
  const int kind = std::uniform_int_distribution<int>(0, 29)(rng);
  if (allowLong && kind == 0) {
    // An over-long text line of words, or of one word.
    std::string s;
    const int n = std::uniform_int_distribution<int>(2100, 5000)(rng);
    const bool words = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    while (static_cast<int>(s.size()) < n) s += words ? "word " : "x";
    return s;
  }
  if (kind <= 12) {
    // Words enough to fill several wrapped pieces, often after a token's opener, so that the
    // token is open on the later pieces where edits close it (or open another).
    static const char* const openers[] = {"*", "**", "_", "`", "'", "\"", "/*", "<!--", "$(", "${", "--", "#"};
    std::string s;
    if (kind <= 8) s = openers[std::uniform_int_distribution<std::size_t>(0, std::size(openers) - 1)(rng)];
    const int n = std::uniform_int_distribution<int>(1, 24)(rng);
    for (int i = 0; i < n; ++i) s += i % 3 == 2 ? "ab " : "word ";
    if (kind <= 4) s.pop_back();
    return s;
  }
  return pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
}

// Characters that open a token in some bundled language and close it again in most: emphasis,
// code spans, strings.
const std::string kOpeners = "*_`'\"";

// Text lines of words, most of them long enough for word wrap to cut them into several pieces,
// many beginning with a token's opener that the line does not close: an edit on a later piece
// closes it (or opens another) where the token began pieces before.
std::string LanguageText(std::mt19937& rng) {
  std::string s;
  const int lines = std::uniform_int_distribution<int>(1, 8)(rng);
  for (int i = 0; i < lines; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind == 0) {
      s += kOpeners[std::uniform_int_distribution<std::size_t>(0, kOpeners.size() - 1)(rng)];
      s += LanguagePiece(rng, true);
    } else {
      if (kind <= 7) s += kOpeners[std::uniform_int_distribution<std::size_t>(0, kOpeners.size() - 1)(rng)];
      const int words = std::uniform_int_distribution<int>(1, 40)(rng);
      for (int w = 0; w < words; ++w) s += w % 4 == 3 ? "ab " : "word ";
      if (kind == 9) s += LanguagePiece(rng, false);
    }
    s += "\r";
  }
  return Normalised(s);
}

// The first character whose style byte differs, or -1. Styles are compared along the text, not
// line by line: an edit may leave a long text line cut at other places than a fresh load cuts it.
// A line without styles counts as wrong (its characters as -1: a line's "-" in AllStyles would
// be a one-character line of value 45 too).
int FirstDifference(TCustomKiv& editor, const std::vector<std::string>& expected) {
  std::vector<int> x;
  for (const TLine* l = editor.TextStore().Buffer; l != nullptr; l = l->Next)
    for (int i = 0; i < l->Length; ++i) x.push_back(l->Styles() != nullptr ? l->Styles()[i] : -1);
  std::vector<int> y;
  for (const auto& s : expected)
    for (const char c : s) y.push_back(static_cast<Byte>(c));
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i)
    if (i >= x.size() || i >= y.size() || x[i] != y[i]) return static_cast<int>(i);
  return -1;
}

// What a run types and inserts.
struct TEditKind {
  std::string (*Piece)(std::mt19937&, bool) = RandomPiece;
  std::string (*Text)(std::mt19937&) = RandomText;
  std::string Typed = "ab \t\r";  // characters typed one at a time
  bool MoreTyping = false;          // half the steps type a character
  bool CloseTokens = false;         // half the characters typed close a token on a later piece
  std::string Name = "c_like";
};

class EditingProperty : public ::testing::Test {
 protected:
  EditingProperty() : editor(std::make_unique<THighlightKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    CompileScriptText(parser, ReadTestScript("c_like.kvs"));
    editor->InstallNewParser(1, &parser);
  }
  ~EditingProperty() override {
    editor->InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  // The highlighter the edits run under (the test script's, or a bundled language's).
  TKivParser& Parser() { return active != nullptr ? *active : parser; }
  void Use(TKivParser& p) {
    active = &p;
    editor->InstallNewParser(1, &p);
  }

  ::testing::AssertionResult Sound(const std::string& model, bool checkModel) {
    TTextStore& st = editor->TextStore();
    const char* why = nullptr;
    if (!CheckLineInvariants(st, &why)) return ::testing::AssertionFailure() << "line invariant: " << why;
    const std::string text = StoreText(st);
    if (st.NumChars != static_cast<std::int32_t>(text.size()))
      return ::testing::AssertionFailure() << "NumChars";
    std::int32_t lines = 0;
    std::int32_t longest = 0;
    for (const TLine* l = st.Buffer; l != nullptr; l = l->Next) {
      ++lines;
      longest = std::max<std::int32_t>(longest, l->Length);
      if (l->Length > kLineSplitLength && l->Length > kMaxLineLength)
        return ::testing::AssertionFailure() << "long line";
    }
    if (st.NumLines != lines) return ::testing::AssertionFailure() << "NumLines";
    if (st.Buffer != nullptr && st.MaxLength != longest)
      return ::testing::AssertionFailure() << "MaxLength " << st.MaxLength << " != " << longest;
    CharIndex lastStart = 0;
    for (const TRangeMark* m = editor->RangeMarks().First; m != nullptr; m = m->Next) {
      if (m->StartPos < lastStart || m->EndPos < m->StartPos || m->EndPos > st.NumChars)
        return ::testing::AssertionFailure() << "range marks out of order";
      lastStart = m->StartPos;
    }
    // The reference line, when set, is where the view's line number and start index say.
    if (const TLine* top = editor->TopLine()) {
      LineNumber no = 0;
      for (const TLine* l = st.Buffer; l != nullptr && l != top; l = l->Next) ++no;
      if (no != editor->TopLineNo() || LineStartIndex(top) != editor->TopCharIndex())
        return ::testing::AssertionFailure()
               << "reference line " << no << " at " << LineStartIndex(top) << ", the view says "
               << editor->TopLineNo() << " at " << editor->TopCharIndex();
    }
    // Named bookmarks stay ordered inside the text; tracks know their lines.
    CharIndex lastBookmark = 0;
    for (const TCustBookmark* r = st.Bookmarks->First; r != nullptr; r = r->Next) {
      if (r->Position < lastBookmark || r->Position > st.NumChars ||
          st.Bookmarks->SeekBookmarkByName(r->Name) != r->Position)
        return ::testing::AssertionFailure() << "named bookmark " << r->Name << " at " << r->Position;
      lastBookmark = r->Position;
    }
    std::size_t liveTracks = 0;
    for (const TLine* l = st.Buffer; l != nullptr; l = l->Next) {
      if (l->GetTrack() == nullptr) continue;
      if (l->GetTrack()->Line != l) return ::testing::AssertionFailure() << "a track names another line";
      for (const TTrackItem* i = l->GetTrack()->Items; i != nullptr; i = i->Next) {
        if (i->Owner != l->GetTrack() || !editor->IsLineTrackIDValid(i->Id))
          return ::testing::AssertionFailure() << "track item " << i->Id;
        ++liveTracks;
      }
    }
    for (TTrackId id : trackIds)
      if (editor->IsLineTrackIDValid(id)) --liveTracks;
    if (liveTracks != 0) return ::testing::AssertionFailure() << "a valid track identifier names no item";
    if (checkModel && text != model) return ::testing::AssertionFailure() << "text differs from the model";
    return ::testing::AssertionSuccess();
  }

  // With word wrap on: the stored lines are those a re-wrap of the whole text gives.
  ::testing::AssertionResult WrappedAsFresh() {
    if (!editor->GetWordWrap()) return ::testing::AssertionSuccess();
    THighlightKiv fresh(platform.Services());
    // The same settings object (a language's wrap options too), left as it is: a change of it
    // would re-wrap and re-highlight the editor under test as well.
    fresh.InstallNewParser(1, &Parser());
    SetEditorText(fresh, StoreText(editor->TextStore()));
    fresh.UpdateFormat(nullptr, nullptr);
    const std::vector<std::string> expected = StoreLines(fresh.TextStore());
    fresh.InstallNewParser(1, nullptr);
    const std::vector<std::string> actual = StoreLines(editor->TextStore());
    if (expected == actual) return ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
      if (expected[i] != actual[i])
        return ::testing::AssertionFailure() << "stored line " << i << " is \"" << actual[i]
                                             << "\", a re-wrap gives \"" << expected[i] << "\"";
    return ::testing::AssertionFailure() << "line counts " << actual.size() << " != " << expected.size();
  }

  void RandomEdits(unsigned seed, int rounds, bool wordWrap, const TEditKind& kind = TEditKind{});

  std::vector<TTrackId> trackIds;

  THeadlessPlatform platform;
  TKivParser parser;
  TKivParser* active = nullptr;
  std::unique_ptr<THighlightKiv> editor;
};

void EditingProperty::RandomEdits(const unsigned kSeed, int rounds, bool wordWrap, const TEditKind& kind) {
  SCOPED_TRACE(kind.Name + (wordWrap ? ", word wrap on" : ", word wrap off"));
  std::mt19937 rng(kSeed);
  int wrappedRounds = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string original = kind.Text(rng);
    SetEditorText(*editor, original);
    if (wordWrap) {
      editor->SetWrapColumn(static_cast<std::uint16_t>(std::uniform_int_distribution<int>(20, 60)(rng)));
      editor->UpdateFormat(nullptr, nullptr);
      ASSERT_TRUE(WrappedAsFresh()) << "seed " << kSeed << ", round " << round;
      for (const TLine* l = editor->TextStore().Buffer; l != nullptr; l = l->Next)
        if (l->IsContinuation()) ++wrappedRounds;
    }
    editor->ParseAllRequired();
    editor->DoUndoNotify(8, 0);
    while (editor->RangeMarks().First != nullptr) editor->RangeMarks().Remove(editor->RangeMarks().First);
    for (int i = 0; i < 4; ++i) {
      const CharIndex a = std::uniform_int_distribution<CharIndex>(0, editor->TextStore().NumChars)(rng);
      const CharIndex b = std::uniform_int_distribution<CharIndex>(a, editor->TextStore().NumChars)(rng);
      editor->RangeMarks().AddRange(TChRange{a, b}, 1, i);
    }
    // Named bookmarks with a model of where they must be, and line tracks.
    editor->TextStore().Bookmarks->ClearAll();
    std::map<std::string, CharIndex> bookmarks;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "bm" + std::to_string(i);
      bookmarks[name] = std::uniform_int_distribution<CharIndex>(0, editor->TextStore().NumChars)(rng);
      editor->AddCustomBookmark(name, bookmarks[name]);
    }
    // An edit of the model: [from, to) of a text of `size` characters replaced by `inserted`.
    const auto edited = [&bookmarks](CharIndex from, CharIndex to, CharIndex inserted, CharIndex size) {
      // Deleting the whole text clears every bookmark, also one just after the text.
      if (from == 0 && to == size && to > 0) bookmarks.clear();
      for (auto it = bookmarks.begin(); it != bookmarks.end();) {
        CharIndex& p = it->second;
        if (p >= from && p < to) {
          it = bookmarks.erase(it);
          continue;
        }
        if (p >= to) p -= to - from;
        if (p >= from) p += inserted;
        ++it;
      }
    };
    editor->ClearLineTracks();
    trackIds.clear();
    for (int i = 0; i < 3; ++i)
      trackIds.push_back(editor->AddLineTrack(
          std::uniform_int_distribution<int>(1, std::max(editor->TextStore().NumLines, 1))(rng), i));
    std::string model = original;
    const int steps = std::uniform_int_distribution<int>(5, 40)(rng);
    for (int step = 0; step < steps; ++step) {
      const CharIndex size = editor->TextStore().NumChars;
      CharIndex a = std::uniform_int_distribution<CharIndex>(0, size)(rng);
      // Half the edits go to a later piece of a wrapped or over-long text line, where a token
      // begun on an earlier piece may be open.
      if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
        std::vector<CharIndex> pieces;
        CharIndex ls = 0;
        for (const TLine* l = editor->TextStore().Buffer; l != nullptr; ls += l->Length, l = l->Next)
          if (l->IsContinuation()) pieces.push_back(ls);
        if (!pieces.empty()) {
          const CharIndex at = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
          a = std::min(size, at + std::uniform_int_distribution<CharIndex>(0, 30)(rng));
        }
      }
      const CharIndex b = std::uniform_int_distribution<CharIndex>(a, std::min(size, a + 30))(rng);
      const bool backwards = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
      // The view scrolls now and then, so that edits happen before, at and after its top line.
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
        editor->Int_Perform(
            KM_TOPLINE, kmSet,
            std::uniform_int_distribution<int>(0, std::max(editor->TextStore().NumLines - 1, 0))(rng));
      editor->SetSelection(backwards ? b : a, backwards ? a : b);
      int op = std::uniform_int_distribution<int>(0, 9)(rng);
      if (kind.MoreTyping && std::uniform_int_distribution<int>(0, 1)(rng) == 1) op = 4;
      bool checkModel = true;
      if (op <= 3) {
        const std::string inserted = kind.Piece(rng, true);
        editor->DoReplaceSel(inserted);
        model.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), Normalised(inserted));
        edited(a, b, static_cast<CharIndex>(Normalised(inserted).size()), size);
      } else if (op <= 5) {
        char typed = kind.Typed[std::uniform_int_distribution<std::size_t>(0, kind.Typed.size() - 1)(rng)];
        if (kind.CloseTokens && std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
          // On a later piece of a text line that begins with an opener, the character that closes
          // it: the token begun pieces before now ends here.
          // (The third piece or a later one: the line before the edited piece then holds no
          // part of the token's start either.)
          std::vector<std::pair<CharIndex, char>> places;
          CharIndex ls = 0;
          char first = 0;
          bool open = false;  // the opener is not closed yet on this text line
          int piece = 0;
          for (const TLine* l = editor->TextStore().Buffer; l != nullptr; ls += l->Length, l = l->Next) {
            int i = 0;
            piece = l->IsContinuation() ? piece + 1 : 0;
            if (piece == 0) {
              first = static_cast<char>(l->Text()[0]);
              open = kOpeners.find(first) != std::string::npos;
              i = 1;
            }
            for (; i < l->Length && open; ++i) {
              const char ch = static_cast<char>(l->Text()[i]);
              if (ch == first) open = false;
              if (piece >= 2 && i > 0 && std::isalpha(static_cast<Byte>(l->Text()[i - 1])) != 0)
                places.emplace_back(ls + i, first);
            }
          }
          if (!places.empty()) {
            const auto& p = places[std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(rng)];
            a = p.first;
            typed = p.second;
          }
        }
        editor->SetSelection(a, a);
        TypeChar(*editor, typed);
        model = StoreText(editor->TextStore());
        checkModel = false;
        edited(a, a, 1, size);
      } else if (op <= 7) {
        editor->ClearSelection();
        model.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
        edited(a, b, 0, size);
      } else if (op == 8) {
        editor->DoIndent(std::uniform_int_distribution<int>(1, 3)(rng),
                         std::uniform_int_distribution<int>(0, 1)(rng));
        model = StoreText(editor->TextStore());
        checkModel = false;
      } else {
        editor->DoUndent(std::uniform_int_distribution<int>(0, 3)(rng));
        model = StoreText(editor->TextStore());
        checkModel = false;
      }
      ASSERT_TRUE(Sound(model, checkModel))
          << "seed " << kSeed << ", round " << round << ", step " << step << ", op " << op;
      if (op >= 8) {
        // Block operations move bookmarks line by line: take their places from the editor.
        for (auto it = bookmarks.begin(); it != bookmarks.end();) {
          const CharIndex p = editor->HasCustomBookmark(it->first);
          if (p < 0) {
            it = bookmarks.erase(it);
          } else {
            it->second = p;
            ++it;
          }
        }
      }
      for (const auto& [name, position] : bookmarks)
        ASSERT_EQ(editor->HasCustomBookmark(name), position)
            << name << ", seed " << kSeed << ", round " << round << ", step " << step << ", op " << op;
      ASSERT_EQ(editor->TextStore().Bookmarks->Count(), bookmarks.size())
          << "seed " << kSeed << ", round " << round << ", step " << step << ", op " << op;
      ASSERT_TRUE(WrappedAsFresh()) << "seed " << kSeed << ", round " << round << ", step " << step << ", op "
                                    << op;
      ASSERT_EQ(FirstDifference(*editor,
                                FullHighlight(platform.Services(), Parser(), StoreText(editor->TextStore()))),
                -1)
          << "seed " << kSeed << ", round " << round << ", step " << step << ", op " << op << " a " << a
          << " b " << b;
    }
    const std::string final = StoreText(editor->TextStore());
    ASSERT_EQ(FirstDifference(*editor, FullHighlight(platform.Services(), Parser(), final)), -1)
        << "seed " << kSeed << ", round " << round;
    while (editor->TextStore().UndoStack->Count > 0) editor->DoUndo();
    ASSERT_EQ(StoreText(editor->TextStore()), original) << "seed " << kSeed << ", round " << round;
    ASSERT_TRUE(Sound(original, true)) << "seed " << kSeed << ", round " << round;
    ASSERT_TRUE(WrappedAsFresh()) << "seed " << kSeed << ", round " << round << " after undo";
    ASSERT_EQ(FirstDifference(*editor, FullHighlight(platform.Services(), Parser(), original)), -1)
        << "seed " << kSeed << ", round " << round;
    while (!editor->TextStore().UndoStack->InsAtTop()) editor->DoReDo();
    ASSERT_EQ(StoreText(editor->TextStore()), final) << "seed " << kSeed << ", round " << round;
    ASSERT_TRUE(Sound(final, true)) << "seed " << kSeed << ", round " << round;
    ASSERT_TRUE(WrappedAsFresh()) << "seed " << kSeed << ", round " << round << " after redo";
    ASSERT_EQ(FirstDifference(*editor, FullHighlight(platform.Services(), Parser(), final)), -1)
        << "seed " << kSeed << ", round " << round;
    ASSERT_EQ(platform.Host.BeepCount(), 0) << "seed " << kSeed << ", round " << round;
    if (wordWrap) {
      // Rejoining and wrapping again carry the highlighting over: it still equals a full one.
      for (const bool on : {false, true}) {
        editor->SetWordWrap(on);
        ASSERT_EQ(StoreText(editor->TextStore()), final) << "seed " << kSeed << ", round " << round;
        ASSERT_TRUE(Sound(final, true)) << "seed " << kSeed << ", round " << round << " wrap " << on;
        ASSERT_TRUE(WrappedAsFresh()) << "seed " << kSeed << ", round " << round;
        ASSERT_EQ(FirstDifference(*editor, FullHighlight(platform.Services(), Parser(), final)), -1)
            << "seed " << kSeed << ", round " << round << " wrap " << on;
      }
    }
  }
  // The texts must have given the wrapping something to do.
  if (wordWrap) {
    EXPECT_GT(wrappedRounds, rounds / 2) << "seed " << kSeed;
  }
}

TEST_F(EditingProperty, RandomEditsKeepTheStoreSoundAndUndoRedoRoundTrip) {
  RandomEdits(20261222, 40, false);
}

TEST_F(EditingProperty, RandomEditsWithWordWrapKeepEveryTextLineWrappedAndRoundTrip) {
  editor->SetWordWrap(true);
  RandomEdits(20261223, 40, true);
}

// Every bundled language, one test each (their order in BundledParsers() numbers the seeds).
class BundledEditingProperty : public EditingProperty, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(BundledEditingProperty, RandomEditsOverWrappedAndOverLongLines) {
  const std::size_t index = GetParam();
  ASSERT_LT(index, BundledParsers().size());
  const char* name = BundledParsers()[index].Name;
  TKivParser language;
  LoadBundledLanguage(name, language);
  Use(language);
  for (const bool wrap : {true, false}) {
    editor->SetWordWrap(wrap);
    TEditKind kind;
    kind.Piece = LanguagePiece;
    kind.Text = LanguageText;
    // Mostly the characters that close (or open) what a line opened; letters, blanks and line
    // ends too.
    kind.Typed = kOpeners + kOpeners + "a \r";
    kind.MoreTyping = true;
    kind.CloseTokens = true;
    kind.Name = name;
    RandomEdits(20261225 + static_cast<unsigned>(index), 3, wrap, kind);
    if (HasFatalFailure()) break;
  }
  editor->InstallNewParser(1, &parser);
  active = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, BundledEditingProperty, ::testing::Range<std::size_t>(0, 51),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(BundledParsers()[info.param].Name);
                         });

TEST(BundledEditingPropertyCoverage, EveryBundledLanguageHasItsRun) { EXPECT_EQ(BundledParsers().size(), 51u); }

}  // namespace
}  // namespace kiv::test
