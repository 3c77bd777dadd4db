// The runtime scanner: words, handlers, token rules, validation, state changes with the state
// stack, token tables per state, containers, and the highlighter's own scanner state.
#include <gtest/gtest.h>

#include "highlight_test_support.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "parser_test_support.hpp"
#include "scan_test_support.hpp"

namespace kiv::testing {
namespace {

using Tokens = std::vector<TToken>;

// A token is a pair of value and length, and value 0 stands for plain text. The carriage return
// counts as one plain character like the rest, so the six characters of the text give six pairs.
TEST(KivParserScanner, WithoutRulesOrWordsEveryCharacterIsPlain) {
  TKivParser p;
  CompileText(p, "%%Language\nName = 'Empty'\n");
  EXPECT_EQ(ScanAll(p, "ab c\rd"), (Tokens{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
}

TEST(KivParserScanner, PascalStringRecogniserStartReadsDoubledQuotes) {
  TKivParser p;
  // The recogniser takes the place of a start group in the rule, and the number before it is the
  // value its tokens get. The doubled quote stays inside the string, so all 7 characters up to the
  // last quote form one token and the space is left over.
  CompileText(p, "%%Tokens\n3 __STD_PASCALSTRING\n");
  EXPECT_EQ(ScanAll(p, "'it''s' "), (Tokens{{3, 7}, {0, 1}}));
}

TEST(KivParserScanner, NumberRecognisersInRules) {
  TKivParser p;
  CompileText(p, "%%Tokens\n6 __STD_NUMBER_OR_FP\n");
  // A point with no digit after it is not part of the number: "12" is taken with length 2, then
  // the point and the 'e' are plain. Below, the fraction and the signed exponent belong to it,
  // which gives 6 characters before the 'x'.
  EXPECT_EQ(ScanAll(p, "12.e"), (Tokens{{6, 2}, {0, 1}, {0, 1}}));
  EXPECT_EQ(ScanAll(p, "1.5e+3x"), (Tokens{{6, 6}, {0, 1}}));
  TKivParser s;
  CompileText(s, "%%Tokens\n6 __STD_C_NUMBER_OR_FP_SIGNED\n");
  // The sign is taken along with the digit, hence length 2, and the point is again given back. A
  // sign with no digit after it makes no number at all.
  EXPECT_EQ(ScanAll(s, "-7. "), (Tokens{{6, 2}, {0, 1}, {0, 1}}));
  EXPECT_EQ(ScanAll(s, "+x"), (Tokens{{0, 1}, {0, 1}}));  // refused: one plain character
}

TEST(KivParserScanner, MailRecogniserLeavesTheFullStop) {
  TKivParser p;
  CompileText(p, "%%Tokens\n9 __STD_MAIL_URL\n");
  const Tokens t = ScanAll(p, "ann@host.example.");
  ASSERT_FALSE(t.empty());
  // The address without its final full stop is 16 characters long, and the full stop must come out
  // as a plain character of its own.
  EXPECT_EQ(t.front(), (TToken{9, 16}));
  EXPECT_EQ(t.back(), (TToken{0, 1}));
  // Without an at sign the recogniser fails and the rule gives way to one plain character.
  EXPECT_EQ(FirstToken(p, "plain words"), (TToken{0, 1}));
}

TEST(KivParserScanner, JsLineCommentStopsBeforeTheArrow) {
  TKivParser p;
  CompileText(p, "%%Tokens\n2 __STD_JS_LINE_COMMENT\n");
  // The two slashes, the blank, "text" and the blank after it make 8 characters, so the token
  // stops just before the arrow and leaves that for the next read.
  EXPECT_EQ(FirstToken(p, "// text -->"), (TToken{2, 8}));
}

TEST(KivParserScanner, OriginalCharHandlerOnlyForATokenAtALineStart) {
  TKivParser p;
  CompileText(p, "%%Words\n'#' '' 8\n%%Handlers\n8 _ORIGINAL_CHAR\n");
  // The first '#' opens the text and takes the rest of its line, 3 characters, but not the
  // carriage return. The second '#' comes after an 'x' on its line, so the handler refuses it and
  // the word falls back to one plain character.
  EXPECT_EQ(ScanAll(p, "#ab\rx#c"), (Tokens{{8, 3}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
}

TEST(KivParserScanner, WordsWinOverRulesAndNeedTheirFollowGroup) {
  TKivParser p;
  CompileText(p, "%%Language\nCase = __sensitive\n%%Words\n'int' '[^a-z]' 1\n%%Tokens\n7 __STD_IDENTIFIER\n");
  // The follow group looks at the character after the word without taking it: a blank lets "int"
  // through with length 3. In "integer" an 'e' follows, so the word is dropped and the identifier
  // rule reads all 7 letters.
  EXPECT_EQ(ScanAll(p, "int integer"), (Tokens{{1, 3}, {0, 1}, {7, 7}}));
}

// With matching that ignores case, every letter of the alphabet matches in either case, in the
// highlighter's own words and in its keyword tables, at the start, inside and at the end of a word.
TEST(KivParserScanner, CaseInsensitiveWordsAndKeywordTablesFoldEveryLetter) {
  // Each letter gets four entries with different digits, so a match can be traced to one of them.
  // For 'b' these are the words b1b and 2B with value 1 and the table entries 3b3 and 4B with
  // value 2.
  std::string script = "%%language Case = __insensitive\n%%words\n";
  std::string table = "%%kwtables ForState [] EndsWith '[^a-zA-Z]' (\n 2 is ";
  for (char l = 'a'; l <= 'z'; ++l) {
    const char u = static_cast<char>(l - 'a' + 'A');
    // Words written in lower case and in upper case; table words of both cases as well.
    script += std::string("'") + l + "1" + l + "' '[^a-zA-Z]' 1\n'2" + u + "' '[^a-zA-Z]' 1\n";
    // The first entry goes without a separator, so the list inside the brackets does not begin
    // with a comma.
    table += std::string(l == 'a' ? "" : ", ") + "'3" + l + "3', '4" + u + "'";
  }
  script += table + "\n)\n";
  TKivParser p;
  CompileText(p, script);
  for (char l = 'a'; l <= 'z'; ++l) {
    const char u = static_cast<char>(l - 'a' + 'A');
    const std::pair<std::string, TToken> cases[] = {
        {std::string(1, u) + "1" + u, {1, 3}}, {std::string(1, u) + "1" + l, {1, 3}}, {std::string("2") + l, {1, 2}},
        {std::string("3") + u + "3", {2, 3}},  {std::string("4") + l, {2, 2}},       {std::string("4") + u, {2, 2}},
    };
    // The blank added to each text satisfies the follow group, which accepts anything but a
    // letter. For 'b' the texts include B1b, 2b and 3B3, written in a case other than that of
    // their entries.
    for (const auto& [text, token] : cases) EXPECT_EQ(FirstToken(p, text + " "), token) << text;
  }
}

TEST(KivParserScanner, HandlerContinuesAWordToItsEnd) {
  TKivParser p;
  // The word opens the token and the handler with the same value carries it on: any character but
  // the zero one, up to the closing pair, which is kept in the token.
  CompileText(p, "%%Words\n'/*' '' 3\n%%Handlers\n3 '[^\\0]' ? '*/' _use_\n");
  // The closing pair may follow the opening one directly, so an empty comment has length 4. Below,
  // a line end inside the comment does not stop it.
  EXPECT_EQ(ScanAll(p, "/**/x"), (Tokens{{3, 4}, {0, 1}}));
  EXPECT_EQ(ScanAll(p, "/* a\rb */"), (Tokens{{3, 9}}));
  EXPECT_EQ(ScanAll(p, "/* open"), (Tokens{{3, 7}}));  // the end of the text ends it
}

TEST(KivParserScanner, HandlerWhoseBodyFailsIsRejected) {
  TKivParser p;
  // This handler has a body of one group and no end part, so exactly one hexadecimal digit must
  // follow the '$'. If it does not, the whole word is lost and the '$' is plain.
  CompileText(p, "%%Words\n'$' '' 3\n%%Handlers\n3 '[0-9A-F]'\n");
  EXPECT_EQ(ScanAll(p, "$A"), (Tokens{{3, 2}}));
  EXPECT_EQ(ScanAll(p, "$x"), (Tokens{{0, 1}, {0, 1}}));
}

TEST(KivParserScanner, RuleWithDiscardedEnd) {
  TKivParser p;
  // A discarded end is needed to stop the token but is left for the next one: the two blanks stop
  // at '{' with length 2, and '{' can then start its own rule. The second rule keeps its end, so
  // "{a}" has length 3.
  CompileText(p, "%%Tokens\n9 '[\\s\\t]' '[\\s\\t]' ? '[^\\s\\t]' _discard_\n4 '{' '[^}]' ? '}' _use_\n");
  EXPECT_EQ(ScanAll(p, "  {a}"), (Tokens{{9, 2}, {4, 3}}));
  // The end group finds nothing to match here, and the end of the text closes the token with the
  // one blank it has.
  EXPECT_EQ(ScanAll(p, " "), (Tokens{{9, 1}}));
}

TEST(KivParserScanner, TokenInvalidInTheActiveStatesIsRefused) {
  // A custom body names value 9, whose only valid state is 1; the text is read in state 0.
  TKivParser p;
  CompileText(p, "%%Tokens\n3 'q' match(1)\nInState 1 ( 9 'z' 'z' ? '' _discard_ )\n");
  // The body succeeds and takes a second character, yet its result is thrown away. The second 'q'
  // has to be handed back as well, or the first token would not be a single plain character.
  p.OnCustomParse = [](TKivParser&, std::int32_t, TEdStream& s, std::int32_t& len, std::int32_t& value) {
    s.yyadvance();
    ++len;
    value = 9;
    return true;
  };
  EXPECT_EQ(ScanAll(p, "qqx"), (Tokens{{0, 1}, {0, 1}, {0, 1}}));
  // Custom bodies do not run while this flag is set, so the check makes sure the plain result
  // comes from the refused value and not from a body that was skipped.
  EXPECT_FALSE(p.Designing);
}

TEST(KivParserScanner, CustomBodyNamesTheValue) {
  TKivParser p;
  CompileText(p, "%%Tokens\n3 'q' match(1)\n");
  // The identifier is the number given in match(1), which is separate from the token value. The
  // length already counts the 'q' on entry, so one step more makes the 2 expected below. The body
  // must raise the length each time it advances the stream.
  p.OnCustomParse = [](TKivParser&, std::int32_t id, TEdStream& s, std::int32_t& len, std::int32_t& value) {
    EXPECT_EQ(id, 1);
    s.yyadvance();
    ++len;
    value = 3;
    return true;
  };
  EXPECT_EQ(ScanAll(p, "qab"), (Tokens{{3, 2}, {0, 1}}));
  p.Designing = true;  // no custom parsing while designing
  EXPECT_EQ(ScanAll(p, "qab"), (Tokens{{0, 1}, {0, 1}, {0, 1}}));
}

TEST(KivParserScanner, LowestActiveStateWithATableWins) {
  TKivParser p;
  // Both start states are active and both tables claim the 'a', with different values, so the
  // value read tells which table was used: 1 comes from state 2.
  CompileText(p,
              "%%Language\nStartState = [2, 5]\n%%Tokens\nInState 2 ( 1 'a' 'a' ? '' _discard_ )\n"
              "InState 5 ( 2 'a' 'a' ? '' _discard_ )\n");
  EXPECT_EQ(FirstToken(p, "a"), (TToken{1, 1}));
}

TEST(KivParserScanner, StatesChangeAfterATokenAndSelectTheTable) {
  TKivParser p;
  CompileText(p, ReadScript("state_comments.kvs"));
  // '{' enters state 1, comment text runs to '}', which leaves it.
  EXPECT_EQ(ScanAll(p, "1{a 2\rb}3"), (Tokens{{2, 1}, {4, 1}, {5, 5}, {6, 1}, {2, 1}}));
  // Started from comment text, the scanner is in the comment.
  EXPECT_EQ(ScanAll(p, "a}1", 5), (Tokens{{5, 1}, {6, 1}, {2, 1}}));
}

TEST(KivParserScanner, TrailingPopWithoutPushRaisesStackUnderflow) {
  TKivParser p;
  CompileText(p, "%%Tokens\n1 'x' 'x' ? '' _discard_\n%%States\n1 ( +1 ) pop\n");
  // The exception is caught by hand because its message is compared as well as its type. The state
  // change happens as part of reading the token, so the error comes out of the scan itself.
  try {
    ScanAll(p, "x");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stack underflow");
  }
}

TEST(KivParserScanner, PushAndPopRestoreTheSavedStates) {
  TKivParser p;
  // The opening token saves the set {0} and then turns it into {3}. The closing token is valid in
  // state 3 only, so it can be read just because the first change took place. Its own change
  // removes 3, and the pop then brings {0} back.
  CompileText(p,
              "%%Tokens\n1 '(' '(' ? '' _discard_\n2 ')' ')' ? '' _discard_ [3]\n"
              "%%States\n1 push ( +3 -0 )\n2 ( -3 ) pop\n");
  TTextFixture t("()");
  TKivScanState s;
  p.ParseInit(s, 0);
  std::int32_t len = 0;
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 1);
  EXPECT_EQ(s.ActiveStates, TByteSet{3});
  // One push leaves one record on the stack, and the matching pop must take it off again. A record
  // left behind would be restored by a later, unrelated pop.
  EXPECT_EQ(s.StateStack->RecordCount(), 1);
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 2);
  EXPECT_EQ(s.ActiveStates, TByteSet{0});
  EXPECT_EQ(s.StateStack->RecordCount(), 0);
}

TEST(KivParserScanner, ContainerIsReadAgainAndItsStatesHoldOnlyInside) {
  TKivParser p;
  CompileText(p, ReadScript("containers.kvs"));
  TTextFixture t("<ab c>x");
  TKivScanState s;
  p.ParseInit(s, 0);
  std::int32_t len = 0;
  // The first read returns the container as one token of 6 characters and arms the state for a
  // second pass: the end position 6 is that of the 'x', and state 4 replaces state 0 for the text
  // inside.
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 7);
  EXPECT_EQ(len, 6);
  EXPECT_TRUE(s.InContainer);
  EXPECT_TRUE(s.WasInContainer);
  EXPECT_EQ(s.ContainerEnd, 6);
  EXPECT_EQ(s.ContainerToken, 7);
  EXPECT_EQ(s.ActiveStates, TByteSet{4});
  // The caller goes back to the token's start and reads it again.
  t.stream.SetYYpos(0);
  Tokens inner;
  // The scan leaves the container by itself when it reaches the stored end, which ends this loop.
  // The lengths 1, 2, 1, 1 and 1 add up to the 6 characters of the container.
  while (s.InContainer) {
    const std::int32_t v = p.ParseStream(s, nullptr, t.stream, len);
    inner.push_back({v, len});
  }
  EXPECT_EQ(inner, (Tokens{{0, 1}, {8, 2}, {0, 1}, {8, 1}, {0, 1}}));
  EXPECT_EQ(s.ActiveStates, TByteSet{0});
  EXPECT_FALSE(s.WasInContainer);
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 0);
}

TEST(KivParserScanner, OwnStateOperationsFollowThePublicFields) {
  TKivParser p;
  CompileText(p, ReadScript("containers.kvs"));
  TTextFixture t("<a>");
  // The calls without a scan state work on the one the highlighter holds itself, which its public
  // fields show.
  p.ParseInit(0);
  EXPECT_FALSE(p.Busy());
  std::int32_t len = 0;
  EXPECT_EQ(p.ParseStream(nullptr, t.stream, len), 7);
  EXPECT_TRUE(p.InContainer);
  EXPECT_TRUE(p.Busy());
  EXPECT_EQ(p.GetCurrentParserState(), TByteSet{4});
  // The table in use has to move together with the active states, or the inside of the container
  // would be read with the outer rules.
  EXPECT_EQ(p.CurrentTable, p.StateTable(4));
  // Starting again in the middle of a container drops it: the highlighter is no longer busy and
  // state 0 is active, although the container was not read to its end.
  p.ParseInit(0);
  EXPECT_FALSE(p.Busy());
  EXPECT_EQ(p.GetCurrentParserState(), TByteSet{0});
}

TEST(KivParserScanner, PassStateLeavesTheOwnStateAlone) {
  TKivParser p;
  CompileText(p, ReadScript("state_comments.kvs"));
  p.ParseInit(0);
  // The text ends inside an open comment, so the scan finishes in another state than it began
  // with. Anything it wrote into the highlighter's own state or its word list would show in the
  // two checks below.
  EXPECT_EQ(ScanAll(p, "{ab"), (Tokens{{4, 1}, {5, 2}}));
  EXPECT_EQ(p.GetCurrentParserState(), TByteSet{0});
  EXPECT_EQ(p.Keywords->ActiveStates, TByteSet{0});
}

TEST(KivParserScanner, InBoundStateMeetsBoundStates) {
  TKivParser p;
  // The word adds state 1 without removing state 0, so the bound state is one of two active ones.
  // A single state in common is enough.
  CompileText(p, "%%Language\nBoundStates = [1]\n%%Words\n'{' '' 4\n%%States\n4 ( +1 )\n");
  TKivScanState s;
  p.ParseInit(s, 0);
  EXPECT_FALSE(p.InBoundState(s));
  TTextFixture t("{");
  std::int32_t len = 0;
  p.ParseStream(s, nullptr, t.stream, len);
  EXPECT_TRUE(p.InBoundState(s));
  p.ParseInit(0);
  EXPECT_FALSE(p.InBoundState());
}

// The token values and states a scan leaves, token by token or with runs of plain tokens passed
// by SkipPlainTokens between the tokens.
struct TScanResult {
  std::vector<Byte> Values;
  std::vector<TByteSet> StatesAfter;  // the active states after each character's token or run
  std::int32_t Runs = 0;              // characters SkipPlainTokens passed
};

// Results are stored for each character instead of each token, so that two scans which cut plain
// text into pieces of different length can be compared by index. A token of length 3 adds three
// equal entries.
TScanResult ScanValues(TKivParser& p, const std::string& text, bool skipPlain) {
  TTextFixture t(text);
  TKivScanState state;
  p.ParseInit(state, 0);
  TScanResult r;
  while (!t.stream.yyeof()) {
    if (skipPlain) {
      const std::int32_t n = p.SkipPlainTokens(state, nullptr, t.stream);
      r.Runs += n;
      for (std::int32_t i = 0; i < n; ++i) {
        r.Values.push_back(0);
        r.StatesAfter.push_back(state.ActiveStates);
      }
      // A run can reach the end of the text, and the loop condition was tested before it, so it is
      // tested again before the next read.
      if (t.stream.yyeof()) break;
    }
    std::int32_t length = 0;
    const std::int32_t v = p.ParseStream(state, nullptr, t.stream, length);
    // A read of length 0 would leave the stream where it is and the loop would not end, so one
    // character is passed by hand.
    if (length == 0) {
      t.stream.yyadvance();
      length = 1;
    }
    for (std::int32_t i = 0; i < length; ++i) {
      r.Values.push_back(static_cast<Byte>(v));
      r.StatesAfter.push_back(state.ActiveStates);
    }
  }
  return r;
}

TEST(KivParserScanner, SkippingPlainTokensLeavesTheValuesOfATokenByTokenScan) {
  struct Case {
    const char* Language;
    const char* Sample;
  };
  const Case cases[] = {{"c", "c/sample.c"},
                        {"python", "python/sample.py"},
                        {"html", "html/sample.html"},
                        {"css", "css/sample.css"},
                        {"pascal", "pascal/sample.pas"}};
  for (const Case& c : cases) {
    TKivParser p;
    LoadBundledLanguage(c.Language, p);
    const std::string text = ReadSample(c.Sample);
    ASSERT_FALSE(text.empty()) << c.Sample;
    const TScanResult byToken = ScanValues(p, text, false);
    const TScanResult byRun = ScanValues(p, text, true);
    // Without at least one skipped character both scans would be the same and the comparison would
    // prove nothing.
    EXPECT_GT(byRun.Runs, 0) << c.Language;
    ASSERT_EQ(byRun.Values.size(), byToken.Values.size()) << c.Language;
    for (std::size_t i = 0; i < byToken.Values.size(); ++i) {
      ASSERT_EQ(byRun.Values[i], byToken.Values[i]) << c.Language << " at " << i;
      // States are compared where the token-by-token scan ended a token or a plain character.
      ASSERT_EQ(byRun.StatesAfter[i], byToken.StatesAfter[i]) << c.Language << " at " << i;
    }
  }
}

TEST(KivParserScanner, SkipPlainTokensStopsBeforeTheLineEndAndAtTokens) {
  TKivParser p;
  CompileText(p, "%%Tokens\n3 __STD_IDENTIFIER\n");
  TTextFixture t("  ; ab  \r x");
  TKivScanState s;
  p.ParseInit(s, 0);
  // Two blanks, the semicolon and one blank make 4. The stop comes at 'a', which can start an
  // identifier.
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 4);
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 0);  // at "ab"
  std::int32_t len = 0;
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 3);
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 2);  // the line end is left to ParseStream
  EXPECT_EQ(t.stream.GetYYchar(), kCR);
  // The carriage return is itself plain, value 0 and length 1, but it has to go through a normal
  // read.
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 0);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 1);
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 0);  // the text's last character
}

TEST(KivParserScanner, SkipPlainTokensTakesNothingThatIsNotPlain) {
  // Value 0 changes a state here, so no character is plain; a word and a rule start claim theirs.
  TKivParser p;
  CompileText(p, "%%Words\n'if' '' 5\n%%Tokens\n6 '#' '[^\\n]' ? '\\n' _discard_\n%%States\n0 ( +2 )\n");
  TTextFixture t("  ");
  TKivScanState s;
  p.ParseInit(s, 0);
  // Every plain character would add state 2 here. A skipped run would pass over that change, so
  // the shortcut is off for the whole text.
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 0);

  TKivParser q;
  CompileText(q, "%%Words\n'if' '' 5\n%%Tokens\n6 '#' '[^\\n]' ? '\\n' _discard_\n");
  TTextFixture u(" i# x");
  q.ParseInit(s, 0);
  // The decision is made on the first character alone: "i#" is not the word, but an 'i' could
  // begin it, so it is left to the full read.
  EXPECT_EQ(q.SkipPlainTokens(s, nullptr, u.stream), 1);  // stops at 'i', where "if" may start
  u.stream.SetYYpos(2);
  EXPECT_EQ(q.SkipPlainTokens(s, nullptr, u.stream), 0);  // '#' starts a rule
}

TEST(KivParserScanner, PlainRunsFollowAWordAddedAfterTheScanBegan) {
  TKivParser p;
  CompileText(p, "%%Language\nName = 'Empty'\n");
  TTextFixture t("a a");
  TKivScanState s;
  p.ParseInit(s, 0);
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 2);  // "a ", the text's last character left
  // The word goes straight into the word list in the middle of a scan, with value 5 and the states
  // now active. What was found out earlier about plain characters no longer holds for 'a'.
  p.Keywords->Add("a", true, TKiv_CharGroup(), s.ActiveStates, 5);
  t.stream.SetYYpos(0);
  // The same position gave a run of 2 before the word was added. A stale answer would skip the
  // word and lose its token.
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 0);
  std::int32_t len = 0;
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 5);
}

TEST(KivParserScanner, SkipPlainTokensTakesNothingInsideAContainer) {
  TKivParser p;
  CompileText(p, ReadScript("containers.kvs"));
  TTextFixture t("<ab c>x  ");
  TKivScanState s;
  p.ParseInit(s, 0);
  std::int32_t len = 0;
  EXPECT_EQ(p.ParseStream(s, nullptr, t.stream, len), 7);
  ASSERT_TRUE(s.InContainer);
  t.stream.SetYYpos(0);
  // Inside this container the '<' is read as a plain character, yet nothing is skipped. Normal
  // reads are what notice the end of the container and restore the outer states.
  EXPECT_EQ(p.SkipPlainTokens(s, nullptr, t.stream), 0);
}

}  // namespace
}  // namespace kiv::testing
