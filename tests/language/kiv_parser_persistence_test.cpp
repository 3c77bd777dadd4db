// The stored highlighter: its byte layout, emit-load-emit identity, versions, the case rule after
// a reload, Assign, the property and file forms, and malformed input (every failure raises the
// documented error and leaves the highlighter reset).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "keyword_test_support.hpp"
#include "parser_store_support.hpp"
#include "parser_test_support.hpp"
#include "platform/file_stream.hpp"
#include "platform/filer.hpp"

namespace kiv::testing {
namespace {

// Touches every part of the image: settings with a gutter font, words, keyword tables, all kinds
// of handlers and token rules, state tables, context states, state records.
const char* const kRichScript = R"(%%Language
Name = 'Stored'
Case = __sensitive
GutterFontName = 'Arial'
GutterFontSize = 8
StartState = 3
BoundStates = [1, 2]
Anchor = [0, 1]
ContextStates = (5 6 [2]), (7 [4, 5])
EditableStyles ('Comment', 2), ('Keyword', 3)
%%Words
'Begin' '[^a-z0-9_]' 1
'<!--' '' 5
'$' '' 3
'//' '' 4
%%KwTables
ForState [] EndsWith '[^a-z0-9_]' (
  8 Is 'If', 'then'
  9 Is 'integer'
)
%%Handlers
5 '[^\0]' ? '\-\->' _use_
3 '[0-9A-Fa-f]'
4 _ORIGINAL_CHAR
%%Tokens
1 '[\s\t]' '[\s\t]' ? '[^\s\t]' _discard_
2 __STD_IDENTIFIER
6 __STD_NUMBER_OR_FP
10 '{' '[^}]' ? '}' _use_
11 '(' match(7)
InState 1 (
  12 '[^*]' '[^*]' ? '*' _discard_
)
InState 2 (
  13 'a' 'x' 'q' 0
  14 'b' 'y' 'q' 0
  15 'c' 'z' 'q' 0
)
%%Map
1 2
%%Effects
0 [] clBlack clWhite
1 [fsBold] clNavy clWhite *
%%States
1 ( +3 )
2 push ( +[1] -0 )
%%Keys
caUNDO ( [ctrl] 'z' )
%%AutoReplace
'teh' = 'the'
%%Templates
'fori' = 'for i := 0 to | do'
)";

// Every kind of entry once, in a small image: for the tests that cut an image at every byte.
const char* const kCompactScript = R"(%%Language
Name = 'Compact'
ContextStates = (5 [2])
%%Words
'<!--' '' 5
'$' '' 3
'#' '' 4
%%KwTables
ForState [] EndsWith '' ( 8 Is 'if' )
%%Handlers
5 '[^\0]' ? '\-\->' _use_
3 __STD_C_STRING
4 match(2)
%%Tokens
1 '@' '[a-z]' ? '[^a-z]' _discard_
13 __STD_C_STRING
11 '(' match(7)
12 '{' _WEB_CHAR '}' _use_
InState 1 ( 14 'a' 'x' 'q' 0 )
%%States
1 ( +3 )
)";

// The scripts of the script language guide.
std::vector<std::string> GuideScripts() {
  // Collects the text between the guide's kiv fences, one script per fenced block. If the file
  // cannot be opened the loop never runs and the result is empty, which is why a test below
  // demands at least 20 scripts.
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/docs/SCRIPT_LANGUAGE.md");
  std::vector<std::string> scripts;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // The fence line must match exactly. Blocks opened with another tag are passed over, as is a
    // bare fence met outside a kiv block.
    if (!inside && line == "```kiv") {
      inside = true;
      scripts.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      // getline drops the line end, so a carriage return and line feed are put back to keep the
      // line structure of the script.
      scripts.back() += line + "\r\n";
    }
  }
  return scripts;
}

// Both insertions are made at the front, so the rich script ends up at index 0 and the compact one
// at index 1. The token value test depends on index 0 being the rich script.
std::vector<std::string> AllScripts() {
  std::vector<std::string> scripts = GuideScripts();
  scripts.insert(scripts.begin(), kCompactScript);
  scripts.insert(scripts.begin(), kRichScript);
  return scripts;
}

// The settings and trie of a fresh highlighter, as an image holds them.
std::string FreshHead() {
  // Tests that write an image by hand put this part first, so that loading gets past the settings
  // and trie and reaches the tables under test.
  TKivParser p;
  return SettingsBytesAt(p.Settings(), 51) + KeywordBytes(*p.Keywords);
}

// What a fresh highlighter writes after its settings and trie.
std::string FreshTail() {
  // The lists are, in order, handlers, default table slots, context states, state records and
  // state tables, each with a four-byte count. The context states are not empty here: 256 entries,
  // each an index byte and an empty set. Three sets and one byte close the image.
  std::string t = L(0) + L(0) + L(256);
  for (int v = 0; v < 256; ++v) t += B(v) + SetBytes(TByteSet{});
  return t + L(0) + L(0) + SetBytes(TByteSet{0}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{0}) + B(0);
}

// The highlighter is as a fresh one that compiled `before` and was then reset: nothing of a
// failed load is left, and what Reset keeps (the gutter font) is as it was before the load.
void ExpectReset(TKivParser& p, const std::string& context, const char* before = nullptr) {
  // Keeps one expected form per script so that it is not compiled again for each of the many cuts.
  // The key is the pointer, not the text, so callers must pass a lasting constant such as
  // kRichScript; a reused buffer could return the form of another script.
  static std::map<const char*, std::string> expected;
  auto known = expected.find(before);
  if (known == expected.end()) {
    TKivParser fresh("P");
    if (before != nullptr) {
      CompileText(fresh, before);
      // Reset leaves the gutter font alone, so the expected form has to come from a highlighter
      // that went through the same script, not from a new one. A null script stands for a
      // highlighter that never compiled anything.
      fresh.Reset();
    }
    known = expected.emplace(before, Emit(fresh)).first;
  }
  // The bytes cover what is stored. The checks that follow cover what the form does not show: the
  // case rule, the stream version, and the compressor's stream pointers, which must not outlive
  // the load.
  EXPECT_TRUE(SameBytes(Emit(p), known->second)) << context;
  EXPECT_FALSE(p.MatchCase) << context;
  EXPECT_EQ(p.Settings().StreamVersion, TKiv_Settings::kNoStreamVersion) << context;
  EXPECT_EQ(p.Compressor->InputStream, nullptr) << context;
  EXPECT_EQ(p.Compressor->OutputStream, nullptr) << context;
}

// Records each message box request and answers OK, so a test can check the notice without a user.
// The other dialogs behave as if cancelled.
class TNoticeDialogs : public TDialogs {
 public:
  TModalResult MessageBox(const TMessageBoxRequest& request) override {
    Shown.push_back(request);
    return mrOk;
  }
  std::optional<std::string> OpenFile(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<TColor> ChooseColor(TColor) override { return std::nullopt; }
  std::unique_ptr<TFindDialog> CreateFindDialog(bool) override { return nullptr; }

  std::vector<TMessageBoxRequest> Shown;
};

// ---- Layout.

TEST(StoredParser, TheFormIsVersionImageSizeAndACompressedImage) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  const std::string form = Emit(p);
  // The fixed part takes 14 bytes: two for the version, four for the image size, four for the
  // signature and four for a length ahead of the compressed data.
  ASSERT_GT(form.size(), 14u);
  EXPECT_TRUE(SameBytes(form.substr(0, 2), B(51) + B(0)));
  const std::string image = ImageOf(form);
  // The recorded size is that of the unpacked image, not of the compressed bytes that follow.
  EXPECT_TRUE(SameBytes(form.substr(2, 4), L(static_cast<std::int32_t>(image.size()))));
  EXPECT_EQ(form.substr(6, 4), "WRZL");
  // The settings at version 51 (with the gutter font), then the trie.
  const std::string head = SettingsBytesAt(p.Settings(), 51) + KeywordBytes(*p.Keywords);
  EXPECT_TRUE(SameBytes(image.substr(0, head.size()), head));
}

TEST(StoredParser, AResetHighlighterWrites256EmptyContextStates) {
  TKivParser p("P");
  EXPECT_TRUE(SameBytes(ImageOf(Emit(p)), FreshHead() + FreshTail()));
}

TEST(StoredParser, AfterACompileOnlyContextStatesThatDifferFromTheStartStatesAreWritten) {
  TKivParser p("P");
  // After a compile the context states are written sparsely: a count of 1, the index 5 and its set
  // {2}, in place of the 256 entries of a highlighter that was never compiled.
  CompileText(p, "%%language ContextStates = (5 [2])\n");
  const std::string image = ImageOf(Emit(p));
  const std::string head = SettingsBytesAt(p.Settings(), 51) + KeywordBytes(*p.Keywords);
  const std::string tail = L(0) + L(0) + L(1) + B(5) + SetBytes(TByteSet{2}) + L(0) + L(0) +
                           SetBytes(TByteSet{0}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{0}) + B(0);
  EXPECT_TRUE(SameBytes(image, head + tail));
}

TEST(StoredParser, AStateTableOfThreeRulesCarriesItsEmptyRangeListThreeTimes) {
  TKivParser p("P");
  CompileText(p, "%%tokens InState 2 ( 13 'a' 'x' 'q' 0  14 'b' 'y' 'q' 1  15 'c' 'z' 'q' 0 )\n");
  const std::string image = ImageOf(Emit(p));
  const std::string head = SettingsBytesAt(p.Settings(), 51) + KeywordBytes(*p.Keywords);
  auto g = [](char c) { return GroupBytes(TByteSet{static_cast<Byte>(c)}); };
  // Spells out one stored rule: the start element and its states, the body element, then the end
  // as include flag, handler flag, count and group, and last the token value. Each element begins
  // with EndFirst and closes with a handler flag of 0.
  auto rule = [&](char start, char body, int include, int value) {
    return B(0) + g(start) + B(0) + SetBytes(TByteSet{2}) + B(0) + g(body) + B(0) + B(include) + B(0) + B(1) +
           g('q') + B(value);
  };
  auto record = SetBytes(TByteSet{2}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{}) + B(0) + B(1) + B(0);
  // Before the table come three state records, for the values 13, 14 and 15. The table itself is
  // its state, a slot count of 3 and then, for each slot, the character, the rule and a zero count
  // for the empty range list.
  const std::string tail = L(0) + L(0) + L(0) + L(3) + B(13) + record + B(14) + record + B(15) + record +
                           L(1) + B(2) + L(3) + B('a') + rule('a', 'x', 0, 13) + L(0) + B('b') +
                           rule('b', 'y', 1, 14) + L(0) + B('c') + rule('c', 'z', 0, 15) + L(0) +
                           SetBytes(TByteSet{0}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{0}) + B(0);
  EXPECT_TRUE(SameBytes(image, head + tail));
}

TEST(StoredParser, WithNoStateTablesSetTheStateTableCountIsZero) {
  TKivParser p("P");
  CompileText(p, "%%tokens InState 2 ( 13 'a' 'x' 'q' 0 )\n");
  ASSERT_TRUE(p.StateTable(2));
  // The table of state 2 still exists; the flag alone makes the writer store a count of zero. The
  // table is therefore missing after the load, and the flag comes back as true.
  p.NoStateTables = true;
  const std::string image = ImageOf(Emit(p));
  const std::string end = L(0) + SetBytes(TByteSet{0}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{0}) + B(0);
  // Keeps the subtraction below from wrapping around if the image were shorter than the expected
  // ending.
  ASSERT_GE(image.size(), end.size());
  EXPECT_TRUE(SameBytes(image.substr(image.size() - end.size()), end));
  TKivParser q("Q");
  Load(q, Emit(p));
  EXPECT_FALSE(q.StateTable(2));
  EXPECT_TRUE(q.NoStateTables);
}

TEST(StoredParser, ABooleanTrueIsStoredAsFourBytes) {
  TMemoryStream s;
  SWriteBoolean(s, true);
  EXPECT_TRUE(SameBytes(s.AsString(), L(1)));
}

// ---- Round trips.

TEST(StoredParser, EmitLoadEmitGivesIdenticalBytes) {
  const auto scripts = AllScripts();
  // Guards against a test that passes on next to nothing because the guide was not found or its
  // fences changed.
  ASSERT_GE(scripts.size(), 20u);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    TKivParser p("P");
    CompileText(p, scripts[i]);
    const std::string once = Emit(p);
    TKivParser q("Q");
    Load(q, once);
    // The component names differ, P and Q, so this also shows that the name is not part of the
    // stored form.
    EXPECT_TRUE(SameBytes(Emit(q), once)) << "script " << i << ":\n" << scripts[i];
  }
  TKivParser fresh("P");
  TKivParser q("Q");
  Load(q, Emit(fresh));
  EXPECT_TRUE(SameBytes(Emit(q), Emit(fresh)));
}

TEST(StoredParser, ALoadedHighlighterHoldsTheCompiledTablesFieldByField) {
  const auto scripts = AllScripts();
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE("script " + std::to_string(i));
    TKivParser p("P");
    CompileText(p, scripts[i]);
    TKivParser q("Q");
    Load(q, Emit(p));
    // Equal bytes alone could hide a field that is never written, since it would be absent from
    // both forms. Comparing the tables field by field closes that gap.
    ExpectSameTables(p, q);
  }
}

// The token values of the whole text, token by token, as a highlighting pass asks for them.
std::vector<int> TokenValues(TKivParser& p, const std::string& text) {
  TStoreText t(text);
  TEdStream& s = t.At(0);
  p.ParseInit(0);
  std::vector<int> values(text.size(), -1);
  while (!s.yyeof()) {
    const CharIndex start = s.GetYYpos();
    std::int32_t length = 0;
    const int v = p.ParseStream(nullptr, s, length);
    // A token that does not move the position would keep the loop running forever, so the position
    // is pushed on by one character.
    if (s.GetYYpos() <= start) s.SetYYpos(start + 1);
    // The stream can end a token beyond the given text, so the index is also held to the size of
    // the vector.
    for (CharIndex i = start; i < s.GetYYpos() && i < static_cast<CharIndex>(values.size()); ++i)
      values[static_cast<std::size_t>(i)] = v;
  }
  return values;
}

TEST(StoredParser, ALoadedHighlighterGivesTheCompiledOnesTokenValues) {
  const std::string text =
      "Begin If then BEGIN IF x := $1F // note\r<!-- c --> {brace} 12.5e3 (x) abc integer\r"
      "  \t  Integer 'q' a b c \"str\" /* c */ begin end; #define X 1\r<a href=\"x\">t</a>\r";
  const auto scripts = AllScripts();
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    TKivParser p("P");
    CompileText(p, scripts[i]);
    TKivParser q("Q");
    Load(q, Emit(p));
    // Each highlighter runs its own pass over the same text, so the states built up along the way
    // are compared too, not just single words.
    const std::vector<int> compiled = TokenValues(p, text);
    EXPECT_EQ(TokenValues(q, text), compiled) << "script " << i << ":\n" << scripts[i];
    if (i == 0) {
      // The rich script gives the text many values, so the comparison means something.
      std::vector<int> distinct = compiled;
      // unique removes neighbouring repeats only, so the values must be sorted before the distinct
      // ones can be counted.
      std::sort(distinct.begin(), distinct.end());
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      EXPECT_GE(distinct.size(), 5u);
    }
  }
}

TEST(StoredParser, AnUpperCaseWordOfACaseSensitiveTableIsMatchedAfterAReloadToo) {
  const char* script =
      "%%language Case = __sensitive\n"
      "%%kwtables ForState [] EndsWith '[^A-Za-z]' ( 8 Is 'IF', 'Then' )\n"
      "%%tokens 2 __STD_IDENTIFIER\n";
  // Values are checked at the first character of a word: IF starts at 0, if at 3, Then at 6 and
  // THEN at 11. Words whose case differs from the table fall back to the identifier rule with
  // value 2.
  const std::string text = "IF if Then THEN then x";
  TKivParser p("P");
  CompileText(p, script);
  TKivParser q("Q");
  Load(q, Emit(p));
  const std::vector<int> compiled = TokenValues(p, text);
  EXPECT_EQ(compiled[0], 8);   // IF
  EXPECT_EQ(compiled[3], 2);   // if: an identifier
  EXPECT_EQ(compiled[6], 8);   // Then
  EXPECT_EQ(compiled[11], 2);  // THEN
  EXPECT_EQ(TokenValues(q, text), compiled);
}

// ---- The case rule.

TEST(StoredParser, CaseSensitiveKeywordTablesStayCaseSensitiveAfterAReload) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  ASSERT_TRUE(p.MatchCase);
  TKivParser q("Q");
  Load(q, Emit(p));
  EXPECT_TRUE(q.MatchCase);
  for (const char* word : {"If", "IF", "if", "then", "THEN"}) {
    for (TKivParser* parser : {&p, &q}) {
      // The added space satisfies the table's EndsWith set, which wants a character other than a
      // lower-case letter, digit or underscore after the word.
      TStoreText t(std::string(word) + " ");
      TKeywords* trie = parser->Settings().KeywordTrie();
      ASSERT_TRUE(trie);
      // The trie is called directly, without a pass to set its states, so the test names the state
      // the table was defined for.
      trie->ActiveStates = TByteSet{0};
      std::int32_t count = 0, pos = 0, offset = 0;
      const bool matched = trie->MatchStream(t.At(0), parser->MatchCase, true, count, pos, offset) != nullptr;
      // The table holds 'If' and 'then', so just these two spellings may match, both in the
      // compiled highlighter and in the loaded one.
      EXPECT_EQ(matched, std::string(word) == "If" || std::string(word) == "then")
          << word << (parser == &p ? " compiled" : " loaded");
    }
  }
}

TEST(StoredParser, TheCaseRuleComesBackFromWhatIsStored) {
  struct Case {
    const char* script;
    bool matchCase;
  };
  // The cases let the rule be carried by a keyword table alone, by a single word alone, or by
  // nothing: with neither words nor tables it comes back as case insensitive.
  const Case cases[] = {
      {"%%language Case = __insensitive\n%%kwtables ForState [] EndsWith '' ( 1 Is 'begin' )\n", false},
      {"%%language Case = __sensitive\n%%kwtables ForState [] EndsWith '' ( 1 Is 'begin' )\n", true},
      {"%%language Case = __sensitive\n%%words 'Begin' '' 1\n", true},
      {"%%language Case = __insensitive\n%%words 'Begin' '' 1\n", false},
      {"%%map 1 1\n", false},
  };
  for (const auto& c : cases) {
    TKivParser p("P");
    CompileText(p, c.script);
    // Makes sure the compile gave the expected rule first, so that a failure after the load points
    // at the stored form.
    ASSERT_EQ(p.MatchCase, c.matchCase) << c.script;
    TKivParser q("Q");
    Load(q, Emit(p));
    EXPECT_EQ(q.MatchCase, c.matchCase) << c.script;
  }
}

// Takes `room` bytes, then refuses to write.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(std::int64_t room) : room_(room) {}
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    // Accepts as much as still fits and returns that shorter count, which is how the caller learns
    // that the write failed. With no room left the count is 0.
    const std::int64_t n = std::min<std::int64_t>(count, room_);
    room_ -= n;
    return TMemoryStream::Write(buffer, static_cast<std::int32_t>(n));
  }

 private:
  std::int64_t room_;
};

TEST(StoredParser, AFailedWriteIsReportedWithTheComponentNameAndRestoresTheStreamVersion) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  const std::string form = Emit(p);
  struct Case {
    std::int64_t room;
    std::string message;
  };
  // The limits fall in different stages. Three bytes take the version word but cut the size field,
  // 20 bytes run out inside the compressed data, and one byte less than the full form fails at the
  // very end.
  const Case cases[] = {
      {0, "Stream write error"},  // the version word goes out before the image is built
      {3, "P: Stream write error"},
      {20, "P: Compressor : Error writing to output stream !"},
      {static_cast<std::int64_t>(form.size()) - 1, "P: Compressor : Error writing to output stream !"},
  };
  for (const auto& c : cases) {
    TFullStream out(c.room);
    try {
      p.EmitToStream(out);
      ADD_FAILURE() << "no error with room for " << c.room;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.room;
    }
    // EmitToStream sets the version and the compressor's streams for the time of the write, so
    // they have to be put back when it fails too.
    EXPECT_EQ(p.Settings().StreamVersion, TKiv_Settings::kNoStreamVersion);
    EXPECT_EQ(p.Compressor->InputStream, nullptr);
    EXPECT_EQ(p.Compressor->OutputStream, nullptr);
  }
  // After four failed writes the same highlighter still gives the original bytes, so a failure
  // leaves the compiled state untouched.
  EXPECT_TRUE(SameBytes(Emit(p), form));
}

// ---- Versions.

TEST(StoredParser, AVersionBelow50ShowsTheNoticeAndLeavesAnEmptyHighlighter) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  std::string form = Emit(p);
  // The version is stored low byte first, so changing the first byte turns 51 into 49 and leaves
  // the rest of the form intact.
  form[0] = 49;
  TNoticeDialogs dialogs;
  TKivParser q("P");
  CompileText(q, kRichScript);
  q.Dialogs = &dialogs;
  // An old version is not reported as an error. The load ends normally with a notice, and what q
  // had compiled before is dropped, not kept.
  EXPECT_EQ(LoadError(q, form), "no error");
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(
      dialogs.Shown[0].Text,
      "P: DFM file saved by different version of TKivParser.\n\rRecompile script to update DFM file.\n\r"
      "Expected version was 51 read version was 49");
  EXPECT_EQ(dialogs.Shown[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(dialogs.Shown[0].Buttons, mbOK);
  ExpectReset(q, "version 49", kRichScript);
  // Without a dialog service nothing is shown, and the highlighter is as empty.
  TKivParser r("P");
  CompileText(r, kRichScript);
  EXPECT_EQ(LoadError(r, form), "no error");
  ExpectReset(r, "version 49, no dialogs", kRichScript);
}

TEST(StoredParser, AVersion50ImageLoadsWithoutAGutterFont) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  ASSERT_EQ(p.Settings().GutterFont().Name(), "Arial");
  const std::string image51 = ImageOf(Emit(p));
  const std::string settings51 = SettingsBytesAt(p.Settings(), 51);
  const std::string settings50 = SettingsBytesAt(p.Settings(), 50);
  ASSERT_LT(settings50.size(), settings51.size());
  // Rebuilds an image as version 50 would hold it: the shorter settings, without the gutter font,
  // followed by the unchanged trie and tables of the version 51 image.
  const std::string image50 = settings50 + image51.substr(settings51.size());
  TKivParser q("Q");
  Load(q, Form(image50, 50));
  TKiv_Settings defaults;
  EXPECT_EQ(q.Settings().GutterFont().Name(), defaults.GutterFont().Name());
  EXPECT_EQ(q.Settings().GutterFont().Size(), defaults.GutterFont().Size());
  EXPECT_EQ(q.Settings().LanguageName, "Stored");
  EXPECT_EQ(q.Settings().StreamVersion, TKiv_Settings::kNoStreamVersion);
  // Loading an old form does not tie the highlighter to it: the next write uses version 51 again.
  EXPECT_TRUE(SameBytes(Emit(q).substr(0, 2), B(51) + B(0)));
  // Everything but the gutter font is as compiled.
  p.Settings().GutterFont().Assign(defaults.GutterFont());
  ExpectSameTables(p, q);
}

TEST(StoredParser, AVersion52FormIsReadLikeOneOfVersion51) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  std::string form = Emit(p);
  // The image still ends where one of version 51 does, so this also shows that a form marked 52
  // loads without an extension block.
  form[0] = 52;
  TKivParser q("Q");
  Load(q, form);
  ExpectSameTables(p, q);
  EXPECT_EQ(q.Settings().GutterFont().Name(), "Arial");
}

TEST(StoredParser, ALaterVersionMayAppendToTheImage) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  TKivParser q("Q");
  // Version 52's extension block (its size, no transparent values, no records, no ends), then
  // what a later version adds.
  const std::string noExtensions = L(40) + std::string(32, '\0') + L(0) + L(0);
  Load(q, Form(ImageOf(Emit(p)) + noExtensions + "later fields", 53));
  ExpectSameTables(p, q);
}

// ---- Assign and the property.

class TOtherParser : public TCustomKivParser {
 public:
  const char* ClassName() const override { return "TOtherParser"; }
  std::int32_t ParseStream(TCustomKiv*, TEdStream&, std::int32_t& length) override {
    length = 1;
    return 0;
  }
  void ParseInit(std::int32_t) override {}
  bool ModifyProperties() override { return false; }
};

TEST(StoredParser, AssignCopiesOnlyTheCompiledState) {
  TKivParser source("Source");
  CompileText(source, kRichScript);
  TKivParser target("Target");
  // These three properties belong to the component, not to the compiled script. They are given
  // values different from the source's so that an Assign that copied too much would show.
  target.Script = "own.kvs";
  target.RegistryKey = "Software\\Own";
  target.AutoScriptUpdate = true;
  target.Assign(source);
  ExpectSameTables(source, target);
  EXPECT_EQ(target.Script, "own.kvs");
  EXPECT_EQ(target.RegistryKey, "Software\\Own");
  EXPECT_TRUE(target.AutoScriptUpdate);
  EXPECT_EQ(target.Name(), "Target");
}

TEST(StoredParser, AssignFromAnotherClassNamesTheSourceClassFirst) {
  TOtherParser other;
  TKivParser target("Target");
  CompileText(target, kRichScript);
  // The form is taken before the attempt so that the last check can show that the refused Assign
  // changed nothing in the target.
  const std::string before = Emit(target);
  try {
    target.Assign(other);
    FAIL() << "no error";
  } catch (const EKiv& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TOtherParser to TKivParser");
  }
  EXPECT_TRUE(SameBytes(Emit(target), before));
}

TEST(StoredParser, TheParserPropertyIsAlwaysStoredAndReadBack) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  TBinaryPropertyWriter writer;
  p.DefineProperties(writer);
  ASSERT_EQ(writer.Values.size(), 1u);
  EXPECT_EQ(writer.Values[0].first, "Parser");
  // The property holds the same bytes as EmitToStream gives, so the two routes share one format.
  EXPECT_TRUE(SameBytes(writer.Values[0].second, Emit(p)));
  // Also a highlighter never compiled stores the property.
  TKivParser fresh("F");
  TBinaryPropertyWriter freshWriter;
  fresh.DefineProperties(freshWriter);
  EXPECT_EQ(freshWriter.Values.size(), 1u);

  TKivParser q("Q");
  // The same DefineProperties call serves both directions: a writer collects the values, a reader
  // hands them back to be loaded.
  TBinaryPropertyReader reader(writer.Values);
  q.DefineProperties(reader);
  ExpectSameTables(p, q);
}

TEST(StoredParser, TheFileFormRoundTripsAndAMissingFileRaises) {
  // The process id in the name keeps test runs at the same time from using each other's file.
  const std::string path =
      std::string(P_tmpdir) + "/kiv_stored_parser_" + std::to_string(::getpid()) + ".kvp";
  TKivParser p("P");
  CompileText(p, kRichScript);
  p.SaveParserToFile(path);
  TKivParser q("Q");
  q.LoadParserFromFile(path);
  ExpectSameTables(p, q);
  // Removing the file serves two ends: it cleans up, and it provides the missing file for the next
  // check.
  std::remove(path.c_str());
  EXPECT_THROW(q.LoadParserFromFile(path), Exception);
}

// ---- Malformed input.

TEST(StoredParser, AFormCutShortAtAnyByteRaisesAndLeavesTheHighlighterReset) {
  TKivParser p("P");
  CompileText(p, kCompactScript);
  const std::string form = Emit(p);
  for (std::size_t n = 0; n < form.size(); ++n) {
    TKivParser q("P");
    // The target already holds a full script, so the check shows that a failed load clears old
    // content and does not leave it in place.
    CompileText(q, kRichScript);
    const std::string msg = LoadError(q, form.substr(0, n));
    // The stream's own read errors carry the component name; the compressor's pass as they are.
    if (n < 6)
      EXPECT_EQ(msg, "P: Stream read error") << n;
    else
      EXPECT_EQ(msg.rfind("Compressor ", 0), 0u) << n << ": " << msg;
    ExpectReset(q, "cut at " + std::to_string(n), kRichScript);
    // Stops at the first bad length, since one fault would otherwise repeat its output for nearly
    // each remaining cut.
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(StoredParser, AnImageCutShortAtAnyByteRaisesAndLeavesTheHighlighterReset) {
  TKivParser p("P");
  CompileText(p, kCompactScript);
  const std::string image = ImageOf(Emit(p));
  for (std::size_t n = 0; n < image.size(); ++n) {
    TKivParser q("P");
    // The image is cut first and then packed by Form, so the compressor accepts the data and the
    // error has to come from reading the image itself. A length of 0 gives an empty image.
    const std::string msg = LoadError(q, Form(image.substr(0, n)));
    EXPECT_EQ(msg.rfind("P: ", 0), 0u) << n << ": " << msg;
    EXPECT_NE(msg, "no error") << n;
    ExpectReset(q, "image cut at " + std::to_string(n));
    if (::testing::Test::HasFailure()) break;
  }
}

// Rule elements written by hand.
std::string GroupElement(int endFirst, const TByteSet& chars) {
  return B(endFirst) + GroupBytes(chars) + B(0);
}
// The handler form also carries a group, which for a start gives its characters. After the handler
// flag of 1 come the custom flag and a four-byte id.
std::string HandlerElement(int custom, std::int32_t id) {
  return B(0) + GroupBytes(TByteSet{'a'}) + B(1) + B(custom) + L(id);
}
// Include flag, handler flag and specifier count, each zero: an end that is not present.
std::string NoEnd() { return B(0) + B(0) + B(0); }
// The three sets and the byte that close an image, with the values a fresh highlighter writes.
std::string Sets() { return SetBytes(TByteSet{0}) + SetBytes(TByteSet{}) + SetBytes(TByteSet{0}) + B(0); }
// A group rule for start 'a': body and end as given.
std::string GroupRule(const std::string& body, const std::string& end) {
  // The fields in stored order: start, its states, body, end and the token value, here 7. Callers
  // supply a faulty body or end while the rest stays valid.
  return GroupElement(0, TByteSet{'a'}) + SetBytes(TByteSet{0}) + body + end + B(7);
}

TEST(StoredParser, MalformedImagesRaiseTheirErrorAndLeaveTheHighlighterReset) {
  struct Case {
    const char* name;
    std::string tail;  // after a fresh highlighter's settings and trie
    std::string message;
  };
  const std::string body = GroupElement(0, TByteSet{'b'});
  const std::string rule = GroupRule(body, NoEnd());
  // Each empty list steps over one part of the image. Two of them in front of a count reach the
  // context states, three the state records and four the state tables.
  const std::string none = L(0);  // an empty list
  // Entries must come in strictly rising order, so a repeated index, such as handler 5 twice, is
  // out of order too. Counts are held to 256 before their entries are read, but a permitted count
  // of 200 with too little data behind it ends in a read error.
  const Case cases[] = {
      {"too many handlers", L(257), "P: Invalid highlighter data: 257 handlers (at most 256)"},
      {"negative handlers", L(-1), "P: Invalid highlighter data: -1 handlers (at most 256)"},
      {"huge default table", none + L(0x7FFFFFFF),
       "P: Invalid highlighter data: 2147483647 default table slots (at most 256)"},
      {"handlers out of order", L(2) + B(5) + body + NoEnd() + B(5) + body + NoEnd(),
       "P: Invalid highlighter data: handler entry 5 out of order"},
      {"default slots out of order", none + L(2) + B(9) + rule + B(8) + rule,
       "P: Invalid highlighter data: token table entry 8 out of order"},
      {"end of five groups", L(1) + B(5) + body + B(0) + B(0) + B(5),
       "P: Invalid highlighter data: an end of 5 character groups (at most 4)"},
      {"start recogniser below range", none + L(1) + B('a') + HandlerElement(0, 9) + SetBytes(TByteSet{0}),
       "P: Invalid highlighter data: built-in handler 9 cannot serve as a token start"},
      {"start recogniser above range", none + L(1) + B('a') + HandlerElement(0, 21) + SetBytes(TByteSet{0}),
       "P: Invalid highlighter data: built-in handler 21 cannot serve as a token start"},
      {"custom start", none + L(1) + B('a') + HandlerElement(1, 3) + SetBytes(TByteSet{0}),
       "P: Invalid highlighter data: custom parsing cannot start a token"},
      {"token body recogniser", none + L(1) + B('a') + GroupRule(HandlerElement(0, 10), NoEnd()),
       "P: Invalid highlighter data: built-in handler 10 cannot serve as a token body"},
      {"negative token body", none + L(1) + B('a') + GroupRule(HandlerElement(0, -1), NoEnd()),
       "P: Invalid highlighter data: built-in handler -1 cannot serve as a token body"},
      {"handler body out of range", L(1) + B(5) + HandlerElement(0, 3) + NoEnd(),
       "P: Invalid highlighter data: built-in handler 3 cannot serve as a handler body"},
      {"end handler out of range", none + L(1) + B('a') + GroupRule(body, B(0) + B(1) + B(0) + L(10)),
       "P: Invalid highlighter data: built-in handler 10 cannot serve as a token end"},
      {"too many context states", none + none + L(300),
       "P: Invalid highlighter data: 300 context states (at most 256)"},
      {"context states out of order",
       none + none + L(2) + B(4) + SetBytes(TByteSet{1}) + B(4) + SetBytes(TByteSet{1}),
       "P: Invalid highlighter data: context state entry 4 out of order"},
      {"too many state records", none + none + none + L(257),
       "P: Invalid highlighter data: 257 token state records (at most 256)"},
      {"state records beyond the image", none + none + none + L(200) + B(1), "P: Stream read error"},
      {"too many state tables", none + none + none + none + L(257),
       "P: Invalid highlighter data: 257 state tables (at most 256)"},
      {"state tables out of order", none + none + none + none + L(2) + B(3) + none + B(3) + none,
       "P: Invalid highlighter data: state table entry 3 out of order"},
      {"too many state table slots", none + none + none + none + L(1) + B(4) + L(257),
       "P: Invalid highlighter data: 257 state table slots (at most 256)"},
      {"extra ranges", none + none + none + none + L(1) + B(4) + L(1) + B('a') + rule + L(1),
       "P: Invalid highlighter data: 1 extra ranges in the table of state 4 (none allowed)"},
      {"negative extra ranges", none + none + none + none + L(1) + B(4) + L(1) + B('a') + rule + L(-2),
       "P: Invalid highlighter data: -2 extra ranges in the table of state 4 (none allowed)"},
      {"group with ranges", L(1) + B(5) + B(0) + SetBytes(TByteSet{'a'}) + L(3) + B(0),
       "P: Invalid character group data: 3 further range entries"},
      {"no closing sets", none + none + none + none + none + SetBytes(TByteSet{0}), "P: Stream read error"},
      {"empty tail", "", "P: Stream read error"},
  };
  const std::string head = FreshHead();
  for (const auto& c : cases) {
    TKivParser q("P");
    CompileText(q, kRichScript);
    EXPECT_EQ(LoadError(q, Form(head + c.tail)), c.message) << c.name;
    ExpectReset(q, c.name, kRichScript);
  }
}

TEST(StoredParser, AFailedLoadLeavesNothingOfTheImagesSettings) {
  // Settings that differ also in what the settings' Reset keeps: the gutter font and the
  // template keys.
  TKiv_Settings stored;
  // Without these differences, values the settings' Reset keeps would look untouched even if the
  // failed load had written them.
  stored.LanguageName = "Half";
  stored.GutterFont().SetName("Arial");
  stored.Templates().ActivationKey = 0;
  stored.AutoReplace().ActivationKey = 0;
  TKivParser fresh("P");
  // The settings and trie are sound and the handler count after them is not, so the failure comes
  // when the settings have already been read.
  const std::string image = SettingsBytesAt(stored, 51) + KeywordBytes(*fresh.Keywords) + L(257);
  TKivParser q("P");
  EXPECT_EQ(LoadError(q, Form(image)), "P: Invalid highlighter data: 257 handlers (at most 256)");
  ExpectReset(q, "settings read, tables not");
  EXPECT_EQ(q.Settings().GutterFont().Name(), fresh.Settings().GutterFont().Name());
  EXPECT_EQ(q.Settings().Templates().ActivationKey, fresh.Settings().Templates().ActivationKey);
}

TEST(StoredParser, WordsMustCarryATokenValue) {
  // Five empty lists and the closing sets make a complete ending, so the word's value is the one
  // thing left to refuse.
  const std::string tail = L(0) + L(0) + L(0) + L(0) + L(0) + Sets();
  TKivParser fresh("P");
  const std::string settings = SettingsBytesAt(fresh.Settings(), 51);
  TSyntaxKeywords trie;
  TKiv_CharGroup any;
  // The value goes into the trie directly, past the range check of the script parser, which would
  // have refused 300.
  trie.Add("begin", false, any, TByteSet{0}, 300);
  TKivParser q("P");
  CompileText(q, kRichScript);
  EXPECT_EQ(LoadError(q, Form(settings + KeywordBytes(trie) + tail)),
            "P: Invalid highlighter data: a word with token value 300 (0..255 allowed)");
  ExpectReset(q, "trie word", kRichScript);

  TKiv_Settings withTable;
  TStringList words;
  // The second route for a bad value: a word in a keyword table of the settings, not in the trie.
  // Both have to be checked on loading.
  words.AddObject("end", TokenValueObject(-1));
  withTable.DefineKeywordTable(TByteSet{0}, "", words, false);
  EXPECT_EQ(LoadError(q, Form(SettingsBytesAt(withTable, 51) + KeywordBytes(*fresh.Keywords) + tail)),
            "P: Invalid highlighter data: a word with token value -1 (0..255 allowed)");
  ExpectReset(q, "table word", kRichScript);
  // The edges of the range load.
  TSyntaxKeywords edges;
  edges.Add("a", false, any, TByteSet{0}, 0);
  edges.Add("b", false, any, TByteSet{0}, 255);
  // The same highlighter that refused two images now loads a good one, so a failure does not block
  // later loads.
  EXPECT_EQ(LoadError(q, Form(settings + KeywordBytes(edges) + tail)), "no error");
}

TEST(StoredParser, AWrongRecordedSizeOrSignatureIsRefused) {
  TKivParser p("P");
  CompileText(p, kRichScript);
  const std::string image = ImageOf(Emit(p));
  const auto size = static_cast<std::int32_t>(image.size());
  TKivParser q("P");
  // The image itself is sound; only its recorded size is one too high. A form is refused when the
  // two sizes differ in either direction, and -1 is treated as a plain mismatch.
  EXPECT_EQ(LoadError(q, Form(image, 51, size + 1)), "P: Invalid highlighter data: an image of " +
                                                         std::to_string(size) + " bytes recorded as " +
                                                         std::to_string(size + 1));
  ExpectReset(q, "size");
  EXPECT_EQ(LoadError(q, Form(image, 51, -1)),
            "P: Invalid highlighter data: an image of " + std::to_string(size) + " bytes recorded as -1");
  std::string form = Emit(p);
  // Offset 6 follows the version and size fields and is the first letter of the signature.
  form[6] = 'X';
  EXPECT_EQ(LoadError(q, form), "Compressor decompression : input stream contains no valid header !");
  ExpectReset(q, "signature");
  // A body that claims far more than it holds.
  std::string huge = Emit(p).substr(0, 10) + L(0x7FFFFFFF) + std::string(40, '\0');
  const std::string msg = LoadError(q, huge);
  EXPECT_EQ(msg.rfind("Compressor", 0), 0u) << msg;
  ExpectReset(q, "huge");
}

TEST(StoredParser, AnyNonZeroHandlerByteSelectsTheHandlerForm) {
  // Handler 5 with a body of built-in handler 1 written with IsHandler 2 and IsCustom 0.
  const std::string tail = L(1) + B(5) + B(0) + GroupBytes(TByteSet{'a'}) + B(2) + B(0) + L(1) + NoEnd() +
                           L(0) + L(0) + L(0) + L(0) + Sets();
  TKivParser q("P");
  Load(q, Form(FreshHead() + tail));
  ASSERT_TRUE(q.Handlers[5]);
  // The stored 2 comes back as 1, so elements can be compared by value and a later write gives the
  // usual form.
  EXPECT_EQ(q.Handlers[5]->Body.IsHandler, 1);
  EXPECT_EQ(q.Handlers[5]->Body.HandlerId, 1);
}

TEST(StoredParser, UnusedFieldsOfARecogniserRuleAreNotTrusted) {
  // Start recogniser 10 with a body and end holding ids no rule could use there.
  const std::string rule = HandlerElement(0, 10) + SetBytes(TByteSet{0}) + HandlerElement(0, 99) + B(1) +
                           B(1) + B(1) + L(-5) + B(2);
  const std::string tail = L(0) + L(1) + B('a') + rule + L(0) + L(0) + L(0) + Sets();
  TKivParser q("P");
  Load(q, Form(FreshHead() + tail));
  const TTokenRule* r = q.DefaultTable['a'];
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Start.HandlerId, 10);
  EXPECT_TRUE(q.Keywords->Groups.GetCharSet(r->Body.GroupId)
                  .EqualTo(q.Keywords->Groups.GetCharSet(r->Start.GroupId)));
  // Apart from its group, the loaded body must equal a default element: the handler flag and id
  // from the image are dropped, not kept for later use.
  TRuleElement unused;
  unused.GroupId = r->Body.GroupId;
  EXPECT_TRUE(r->Body == unused);
  EXPECT_TRUE(r->End == TEndElement{});
  EXPECT_EQ(r->Value, 2);
}

// Loads `form`: either it fails with a message and leaves the highlighter reset, or it loads and
// what the highlighter then writes loads again to the same bytes.
void LoadOrResetCheck(const std::string& form, const std::string& context) {
  TKivParser q("P");
  const std::string msg = LoadError(q, form);
  if (msg != "no error") {
    EXPECT_FALSE(msg.empty()) << context;
    ExpectReset(q, context);
    return;
  }
  // The comparison starts from what q writes, not from the input, because accepted input can hold
  // bytes that change on loading, such as a handler flag of 2 that is written back as 1.
  const std::string once = Emit(q);
  TKivParser r("R");
  Load(r, once);
  EXPECT_TRUE(SameBytes(Emit(r), once)) << context;
}

TEST(StoredParser, RandomBytesEitherLoadOrLeaveTheHighlighterReset) {
  // The seed is fixed and appears in the failure text with the case number, so a failing input can
  // be produced again.
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  TKivParser p("P");
  CompileText(p, kRichScript);
  const std::string form = Emit(p);
  for (int i = 0; i < 300; ++i) {
    // Random bytes behind a sound prefix of varying length.
    const std::size_t keep = rng() % 16;
    std::string bytes = form.substr(0, keep);
    const std::size_t extra = rng() % 200;
    for (std::size_t k = 0; k < extra; ++k) bytes += static_cast<char>(rng() & 0xFF);
    LoadOrResetCheck(bytes, "seed " + std::to_string(seed) + " case " + std::to_string(i));
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(StoredParser, DamagedTablesEitherLoadOrLeaveTheHighlighterReset) {
  const unsigned seed = 4129;
  std::mt19937 rng(seed);
  TKivParser p("P");
  CompileText(p, kRichScript);
  const std::string image = ImageOf(Emit(p));
  // The damage starts after the settings and the trie, so each case reaches the code that reads
  // the tables.
  const std::size_t tables = SettingsBytesAt(p.Settings(), 51).size() + KeywordBytes(*p.Keywords).size();
  // Also keeps the divisor of the remainder below from being zero.
  ASSERT_LT(tables, image.size());
  for (int i = 0; i < 400; ++i) {
    std::string damaged = image;
    // Between one and four bytes are overwritten. A position can be hit twice, or get the value it
    // already had, so some cases are expected to load.
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      const std::size_t at = tables + rng() % (image.size() - tables);
      damaged[at] = static_cast<char>(rng() & 0xFF);
    }
    // Form packs the damaged image afresh with a matching size, so neither the compressor nor the
    // size check catches the damage first.
    LoadOrResetCheck(Form(damaged), "seed " + std::to_string(seed) + " case " + std::to_string(i));
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kiv::testing
