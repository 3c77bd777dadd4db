// The regular-expression engine: program layout, the dialect's matches and pieces, its errors,
// and that any pattern typed into a find box is decided in work bounded by pattern times text.
#include "language/re_parser.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/string_table.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Runs patterns through TREParser and checks matches, pieces, program bytes, errors and limits.
// The usual path is to compile, put the text in a TTextStore, place a TEdStream on it and execute;
// Search does this and gathers the outcome here, with -1 for a value that was not reached. Tests
// that look at the parser afterwards, for its pieces, steps or error number, pass in their own,
// and settings such as StepLimit then stay in force from one search to the next. Two tables drive
// the parameterized tests for matches and for compile errors.
struct Found {
  bool found = false;
  int start = -1;
  int end = -1;
  int pieceCount = -1;
  int streamPos = -1;
  std::string error;
};

// The length is passed along, so a text with a NUL inside it is handed over whole instead of
// ending there.
void SetText(TTextStore& store, const std::string& text) {
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
}

// Searches `text` for `pattern` from `from`; a compile failure gives the error text.
Found Search(TREParser& re, const std::string& pattern, const std::string& text, int from = 0,
             bool forward = true) {
  Found r;
  // A refused pattern and an exception from Execute both end up as text in error. Tests can
  // therefore compare either kind of failure with the same string check, and streamPos stays -1 in
  // both.
  if (!re.Compile(pattern)) {
    r.error = LoadStr(re.ErrorId);
    return r;
  }
  TTextStore store;
  SetText(store, text);
  TEdStream s(&store);
  s.PlaceAt(from);
  try {
    r.found = re.Execute(&s, forward);
  } catch (const Exception& e) {
    r.error = e.Message();
    return r;
  }
  // Taken before looking at found, because a failed search moves the stream too and a test checks
  // where it stops.
  r.streamPos = s.GetYYpos();
  if (r.found) {
    r.pieceCount = re.PieceCount;
    // The start is where the first piece begins, not where the attempt began. ^abc on x, CR, abc
    // reports 2, since ^ takes the CR at 1 without recording a piece.
    r.start = re.PiecePos(0);
    r.end = re.PiecePos(re.PieceCount);
  }
  return r;
}

Found Search(const std::string& pattern, const std::string& text, int from = 0, bool forward = true) {
  TREParser re;
  return Search(re, pattern, text, from, forward);
}

std::vector<int> PiecesOf(const TREParser& re) {
  std::vector<int> out;
  // Runs up to and including PieceCount, because n pieces have n + 1 boundaries: two pieces in
  // "xab" give 1, 2, 3.
  for (int i = 0; i <= re.PieceCount; ++i) out.push_back(re.PiecePos(i));
  return out;
}

// The program's nodes in layout order: opcode and offset.
std::vector<std::pair<int, int>> Nodes(const TREParser& re) {
  std::vector<std::pair<int, int>> out;
  // Byte 0 is the marker that tells a program from no program, so the first node lies at 1.
  int p = 1;
  while (p < re.CodePos) {
    const int op = re.Program[static_cast<std::size_t>(p)];
    out.emplace_back(op, p);
    // The opcode and a two-byte offset. A repeat such as opStar adds nothing here: its operand is
    // a node of its own and the walk meets it next.
    int size = 3;
    // The literal's characters and their closing NUL follow the header, so a one-letter literal
    // takes 3 + 1 + 1 = 5 bytes.
    if (op == opExactly) {
      size += static_cast<int>(
                  std::strlen(reinterpret_cast<const char*>(&re.Program[static_cast<std::size_t>(p) + 3]))) +
              1;
    } else if (op == opAnyOf || op == opAnyBut) {
      // One table byte for each possible character value, which makes a class node 259 bytes long.
      size += 256;
    } else if (op >= opSetCount) {
      size += 3;
    }
    p += size;
  }
  return out;
}

TEST(REParser, TwoLiteralsCompileToBranchExactlyExactlyEnd) {
  TREParser re;
  ASSERT_TRUE(re.Compile("ab"));
  // Offsets are relative and stored high byte first. The branch at 1 jumps 13 to the end node at
  // 14; the literal at 4 jumps 5 to the one at 9, and that one 5 more to 14.
  const std::vector<Byte> expected = {0x9C,      opBranch, 0, 13,  opExactly, 0,     5, 'a', 0,
                                      opExactly, 0,        5, 'b', 0,         opEnd, 0, 0};
  ASSERT_EQ(re.CodePos, static_cast<int>(expected.size()));
  EXPECT_EQ(std::vector<Byte>(re.Program.begin(), re.Program.begin() + re.CodePos), expected);
  EXPECT_EQ(re.CodeSize, re.CodePos - 1);
  EXPECT_EQ(re.ErrorId, SRENoErrors);

  TTextStore store;
  SetText(store, "xab");
  TEdStream s(&store);
  s.PlaceAt(0);
  ASSERT_TRUE(re.Execute(&s, true));
  // Each literal character is a node of its own and so makes a piece of its own.
  EXPECT_EQ(re.PieceCount, 2);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.GetYYpos(), 3);
  // The position the search set out from, although the match itself begins at 1.
  EXPECT_EQ(re.SearchStart, 0);
  // A finished search leaves 0, which differs from the SRENoErrors that a compile leaves.
  EXPECT_EQ(re.ErrorId, 0);
}

TEST(REParser, NewParserHoldsNoRunnableProgram) {
  TREParser re;
  EXPECT_EQ(re.Program[0], kRENoProgram);
  EXPECT_EQ(re.CodeSize, 0);
  TTextStore store;
  SetText(store, "abc");
  TEdStream s(&store);
  s.PlaceAt(0);
  try {
    re.Execute(&s, true);
    FAIL() << "executed without a program";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid parameter");
  }
  // With a valid program in place, the missing stream is the one thing left for Execute to refuse.
  ASSERT_TRUE(re.Compile("a"));
  EXPECT_THROW(re.Execute(nullptr, true), Exception);
  EXPECT_EQ(re.ErrorId, SREInvalidParameter);
}

TEST(REParser, FailedCompileLeavesNothingToRun) {
  TREParser re;
  ASSERT_TRUE(re.Compile("abc"));
  EXPECT_FALSE(re.Compile("ab(c"));
  EXPECT_EQ(re.ErrorId, SREUnmatchedParenthesis);
  // Compile skips a pattern equal to LastPattern. If the text stayed here after a failure, asking
  // for it again would report success without a program.
  EXPECT_TRUE(re.LastPattern.empty());
  EXPECT_EQ(re.CodeSize, 0);
  EXPECT_EQ(re.Program[0], kRENoProgram);
  TTextStore store;
  SetText(store, "abc");
  TEdStream s(&store);
  s.PlaceAt(0);
  EXPECT_THROW(re.Execute(&s, true), Exception);
  // A failure late in the emitting pass (a jump too long) leaves nothing either.
  ASSERT_TRUE(re.Compile("abc"));
  std::string big;
  // A class node takes 259 bytes, so 260 of them make 67340, more than the 65535 that a two-byte
  // offset can span.
  for (int i = 0; i < 260; ++i) big += "[a]";
  EXPECT_FALSE(re.Compile(big));
  EXPECT_EQ(re.ErrorId, SRETooComplex);
  EXPECT_EQ(re.Program[0], kRENoProgram);
  EXPECT_THROW(re.Execute(&s, true), Exception);
}

TEST(REParser, UnchangedPatternIsNotCompiledAgain) {
  TREParser re;
  ASSERT_TRUE(re.Compile("a(b)c"));
  TTextStore store;
  SetText(store, "abc");
  TEdStream s(&store);
  s.PlaceAt(0);
  // The search is needed for the check that follows: it sets ErrorId to 0, and a second compile
  // would show by overwriting that value.
  ASSERT_TRUE(re.Execute(&s, true));
  EXPECT_EQ(re.ErrorId, 0);
  EXPECT_TRUE(re.Compile("a(b)c"));
  EXPECT_EQ(re.ErrorId, 0);  // a compile would have set "No errors detected"
  EXPECT_TRUE(re.Compile("a(b)d"));
  EXPECT_EQ(re.ErrorId, SRENoErrors);
  EXPECT_EQ(re.LastPattern, "a(b)d");
}

// The start and end are compared only when a match is expected, so rows without one simply hold 0
// there.
struct MatchCase {
  const char* pattern;
  std::string text;
  int from;
  bool forward;
  bool found;
  int start;
  int end;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a parameter. Control
// characters appear as decimal codes, a CR as \13, so the description stays on one line.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "pattern " << c.pattern << " text ";
  for (const char ch : c.text) {
    if (static_cast<Byte>(ch) < 32) {
      *os << "\\" << static_cast<int>(static_cast<Byte>(ch));
    } else {
      *os << ch;
    }
  }
  *os << " from " << c.from << (c.forward ? " forward" : " backward");
}

class REMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(REMatch, FindsTheExpectedMatch) {
  const MatchCase& c = GetParam();
  const Found r = Search(c.pattern, c.text, c.from, c.forward);
  // Checked before found, because a refused pattern or a search that ran out of budget would
  // otherwise pass for an expected "no match".
  ASSERT_EQ(r.error, "") << c.pattern;
  ASSERT_EQ(r.found, c.found) << c.pattern;
  if (c.found) {
    EXPECT_EQ(r.start, c.start) << c.pattern;
    EXPECT_EQ(r.end, c.end) << c.pattern;
    EXPECT_EQ(r.streamPos, c.end) << c.pattern;
  }
}

// A std::string rather than a literal, so that "a" + CR + "b" in the table joins text.
const std::string CR = "\r";

// Some rows need tracing. For a{,2}b on aaab, the attempt at 0 takes two a's and meets a third, so
// the match is 1 to 4. For (a|ab){2}c on ababc, the first occurrence tries a, the second cannot
// start at b, and the first is retried as ab; the count must go back with it. Searching backwards,
// [0-9]+ from the end of a12b345 gives 6 to 7: the first start that matches wins, even though the
// run of digits is longer.
INSTANTIATE_TEST_SUITE_P(
    Dialect, REMatch,
    ::testing::Values(
        // The line end is CR: \n matches it, \r (LF) never matches stored text.
        MatchCase{"a\\nb", "a" + CR + "b", 0, true, true, 0, 3},
        MatchCase{"\\r", "a" + CR + "b", 0, true, false, 0, 0},
        // ^ consumes a CR, so it never matches at the start of the text.
        MatchCase{"^abc", "abc", 0, true, false, 0, 0},
        MatchCase{"^abc", "x" + CR + "abc", 0, true, true, 2, 5},
        // $ stands before a CR, never at the end of the text.
        MatchCase{"abc$", "abc" + CR + "x", 0, true, true, 0, 3},
        MatchCase{"abc$", "xabc", 0, true, false, 0, 0},
        MatchCase{".*", "ab" + CR + "cd", 0, true, true, 0, 2}, MatchCase{".", "", 0, true, false, 0, 0},
        MatchCase{"a.", "a", 0, true, false, 0, 0}, MatchCase{"a.", "a" + CR, 0, true, false, 0, 0},
        MatchCase{"a{3}", "aaaa", 0, true, true, 0, 3}, MatchCase{"a{3}", "aa", 0, true, false, 0, 0},
        MatchCase{"a{2,}", "aaaab", 0, true, true, 0, 4}, MatchCase{"a{2,}", "ab", 0, true, false, 0, 0},
        MatchCase{"a{,2}", "aaaa", 0, true, true, 0, 2}, MatchCase{"a{,2}b", "aaab", 0, true, true, 1, 4},
        MatchCase{"a{2,3}", "aaaa", 0, true, true, 0, 3}, MatchCase{"ba{2,3}", "baab", 0, true, true, 0, 3},
        MatchCase{"ba{2,3}", "bab", 0, true, false, 0, 0},
        // {0}, {1} and {0,} leave the atom to occur once.
        MatchCase{"ba{0}", "b", 0, true, false, 0, 0}, MatchCase{"ba{0}", "baa", 0, true, true, 0, 2},
        MatchCase{"ba{1}", "baa", 0, true, true, 0, 2}, MatchCase{"ba{0,}", "baa", 0, true, true, 0, 2},
        MatchCase{"\"a.b\"", "axb a.b", 0, true, true, 4, 7},
        MatchCase{"\"\\\"q\"", "x\"q", 0, true, true, 1, 3}, MatchCase{"\\x41B", "xAB", 0, true, true, 1, 3},
        MatchCase{"\\101", "A", 0, true, true, 0, 1},
        MatchCase{"\\x4g", std::string("\x04g", 2), 0, true, true, 0, 2},
        MatchCase{"\\t\\f\\b\\ ", std::string("\t\f\b ", 4), 0, true, true, 0, 4},
        MatchCase{"\\.\\\\", "a.\\", 0, true, true, 1, 3},
        MatchCase{"a\\D\\W\\S", "a+-x", 0, true, true, 0, 4},
        MatchCase{"\\d+", "ab123c", 0, true, true, 2, 5}, MatchCase{"\\w+", "  foo_1 ", 0, true, true, 2, 7},
        MatchCase{"\\s", "ab" + CR, 0, true, true, 2, 3},
        MatchCase{"[\\d]", "d1", 0, true, true, 0, 1},  // \d in a class is the letter
        MatchCase{"[-a]+", "x-a-", 0, true, true, 1, 4}, MatchCase{"[\\]]", "a]", 0, true, true, 1, 2},
        MatchCase{"[^a-c]", "abcd", 0, true, true, 3, 4}, MatchCase{"[^x]", "x" + CR, 0, true, true, 1, 2},
        MatchCase{"{a}", "{a}", 0, true, true, 0, 3}, MatchCase{"ab||cd", "abcd", 0, true, true, 0, 4},
        MatchCase{"ab||cd", "cdab", 0, true, true, 0, 4}, MatchCase{"ab||cd", "xab", 0, true, true, 1, 3},
        MatchCase{"ab||cd", "xcd", 0, true, true, 1, 3}, MatchCase{"a|", "b", 0, true, true, 0, 0},
        MatchCase{"x()y", "xy", 0, true, true, 0, 2},
        MatchCase{"(a|ab)(c|bcd)(d*)", "abcd", 0, true, true, 0, 4},
        MatchCase{"a[bc]*c", "abcbcbx", 0, true, true, 0, 5},
        MatchCase{"(ab)+c", "xababc", 0, true, true, 1, 6}, MatchCase{"(a|b)?c", "bc", 0, true, true, 0, 2},
        // Counters put back on backtracking: the second try of the first occurrence.
        MatchCase{"(a|ab){2}c", "ababc", 0, true, true, 0, 5},
        MatchCase{"(a|ab){2,3}c", "abababc", 0, true, true, 0, 7},
        MatchCase{"((a|ab){2}b){2}", "aabababab", 0, true, true, 0, 7},
        MatchCase{"(a{2}|b)*c", "aabaabc", 0, true, true, 0, 7},
        // Searching from a position, forwards and backwards.
        MatchCase{"b", "abab", 2, true, true, 3, 4}, MatchCase{"b", "abab", 4, false, true, 3, 4},
        MatchCase{"b", "abab", 3, false, true, 3, 4}, MatchCase{"b", "abab", 2, false, true, 1, 2},
        MatchCase{"a", "ab", 0, false, true, 0, 1}, MatchCase{"b", "ab", 0, false, false, 0, 0},
        MatchCase{"b.", "ab" + CR + "bc", 5, false, true, 3, 5},
        MatchCase{"[0-9]+", "a12b345", 7, false, true, 6, 7}));

// Opening a group adds an empty piece. In (ab)c that is 0 to 0; the pieces for a and b are then
// merged into one from 0 to 2, and c runs from 2 to 3. Other groups keep their pieces apart: in
// x(a)(bc) the b and the c remain 2 to 3 and 3 to 4. A starred single character is one piece
// however long its run, so \d* over 12 gives 1 to 3.
TEST(REParser, PiecesOfGroupOneCollapseToItsFirstPiece) {
  TREParser re;
  Found r = Search(re, "(ab)c", "abc");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{0, 0, 2, 3}));
  r = Search(re, "x(a)(bc)", "xabc");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{0, 1, 1, 2, 2, 3, 4}));
  r = Search(re, "a\\d*b", "a12b");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{0, 1, 3, 4}));
  // An empty group 1 keeps no piece that was never recorded.
  r = Search(re, "x()y", "xy");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{0, 1, 1, 2}));
  // Backtracking into group 1 after it closed finds the pieces as they were.
  r = Search(re, "(a|ab)c", "abc");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(PiecesOf(re), (std::vector<int>{0, 0, 2, 3}));
}

TEST(REParser, PieceLogHolds255PiecesAndRefusesMore) {
  TREParser re;
  const std::string text(300, 'a');
  // The text is longer than either pattern, so the log is what decides. With 255 pieces the
  // closing boundary takes index 255, the last one PiecePos accepts; the 256-letter pattern still
  // compiles and fails when it runs.
  Found r = Search(re, std::string(255, 'a'), text);
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.pieceCount, 255);
  EXPECT_EQ(re.PiecePos(255), 255);
  EXPECT_EQ(re.PiecePos(254), 254);
  r = Search(re, std::string(256, 'a'), text);
  EXPECT_EQ(r.error, "Index range error");
  EXPECT_EQ(re.ErrorId, SREIndexRangeError);
}

TEST(REParser, PiecePosChecksItsIndex) {
  TREParser re;
  ASSERT_TRUE(Search(re, "a", "a").found);
  EXPECT_EQ(re.PiecePos(0), 0);
  // An index in range whose piece was not recorded gives -1, while one outside 0 to 255 raises.
  EXPECT_EQ(re.PiecePos(255), -1);
  for (const int bad : {-1, 256, 100000}) {
    try {
      re.PiecePos(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Index range error");
    }
  }
}

TEST(REParser, FailedSearchLeavesStreamAtLastAttempt) {
  TREParser re;
  Found r = Search(re, "zz", "abcabc", 2, true);
  EXPECT_FALSE(r.found);
  // The stream is not put back where the search began. Going forward, the last attempt is at the
  // end of the text, position 6; going backward, it is at 0. A caller that wants its old position
  // has to keep it.
  EXPECT_EQ(r.streamPos, 6);
  r = Search(re, "z", "abcabc", 4, false);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.streamPos, 0);
  r = Search(re, "a+z", "abcabc", 1, true);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.streamPos, 6);
  // Backward from the end of an empty text.
  r = Search(re, "a?", "", 0, false);
  EXPECT_FALSE(r.found);
  // Forwards, the end of the text counts as a start, so a? matches nothing at 0. Backwards there
  // is no character to start from.
  r = Search(re, "a?", "", 0, true);
  EXPECT_TRUE(r.found);
}

struct ErrorCase {
  std::string pattern;
  int id;
  int pos;  // -1: not checked
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "pattern " << c.pattern << " raises " << c.id; }

class RECompileError : public ::testing::TestWithParam<ErrorCase> {};

// Positions count from 0. For a repeat they point at the offending sign, as in a**, where the
// second star is at 2, and for a missing closing parenthesis at the end of the pattern, 2 for
// "(a".
TEST_P(RECompileError, RaisesTheMessage) {
  const ErrorCase& c = GetParam();
  TREParser re;
  EXPECT_FALSE(re.Compile(c.pattern)) << c.pattern;
  EXPECT_EQ(re.ErrorId, c.id) << c.pattern << ": " << LoadStr(re.ErrorId);
  if (c.pos >= 0) {
    EXPECT_EQ(re.ErrorPos, c.pos) << c.pattern;
  }
  EXPECT_TRUE(re.LastPattern.empty());
}

// A repeat is refused when what it follows can match without width, which is why (a?)+ fails at
// the + and not inside the group. In the || rows the rewrite uses seven groups and writes each
// operand twice, so the groups inside an operand count double: (a)(b)(c)ab||cd would need 7 + 2 *
// 3 = 13, above the limit of nine.
INSTANTIATE_TEST_SUITE_P(
    Errors, RECompileError,
    ::testing::Values(ErrorCase{"", SREInvalidParameter, 0},
                      ErrorCase{"(((((((((((a))))))))))", SRETooManySubExpressions, 10},
                      ErrorCase{"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", SRETooManySubExpressions, -1},
                      ErrorCase{"(a", SREUnmatchedParenthesis, 2},
                      ErrorCase{"a)", SREUnmatchedParenthesis, 1}, ErrorCase{"*a", SREInvalidRepeat, 0},
                      ErrorCase{"a|+", SREInvalidRepeat, 2}, ErrorCase{"?", SREInvalidRepeat, 0},
                      ErrorCase{"^*", SREInvalidRepeat, 1}, ErrorCase{"(a?)+", SREInvalidRepeat, 4},
                      ErrorCase{"$+", SREInvalidRepeat, 1}, ErrorCase{"^{2}", SREInvalidRepeat, 1},
                      ErrorCase{"a**", SRENestedRepeat, 2}, ErrorCase{"a*?", SRENestedRepeat, 2},
                      ErrorCase{"a{2}+", SRENestedRepeat, 4}, ErrorCase{"[z-a]", SREInvalidRange, -1},
                      ErrorCase{"[a-]", SREInvalidRange, -1}, ErrorCase{"[a-", SREInvalidRange, -1},
                      ErrorCase{"a{3,2}", SREInvalidRange, -1}, ErrorCase{"a{}", SREInvalidRange, -1},
                      ErrorCase{"a{,}", SREInvalidRange, -1}, ErrorCase{"a{2", SREInvalidRange, -1},
                      ErrorCase{"a{2x}", SREInvalidRange, -1}, ErrorCase{"a{65536}", SREInvalidRange, -1},
                      ErrorCase{"a{1,99999999999999}", SREInvalidRange, -1},
                      ErrorCase{"\\400", SREInvalidRange, -1}, ErrorCase{"[\\777]", SREInvalidRange, -1},
                      ErrorCase{"\"\\777\"", SREInvalidRange, -1}, ErrorCase{"[]", SREUnmatchedBracket, -1},
                      ErrorCase{"[^]", SREUnmatchedBracket, -1}, ErrorCase{"[abc", SREUnmatchedBracket, -1},
                      ErrorCase{"[", SREUnmatchedBracket, -1}, ErrorCase{"\\x", SREHexDigitExpected, 2},
                      ErrorCase{"a\\xg", SREHexDigitExpected, 3}, ErrorCase{"[a\\", SREUnexpectedEnd, -1},
                      ErrorCase{"\"ab\\", SREUnexpectedEnd, -1}, ErrorCase{"\"abc", SREQuoteExpected, 4},
                      ErrorCase{"ab||cd||ef", SRETooManySubExpressions, -1},
                      ErrorCase{"(a)(b)(c)ab||cd", SRETooManySubExpressions, -1},
                      ErrorCase{"(a||b)*||c", SRETooManySubExpressions, -1}));

TEST(REParser, ErrorTextsComeFromTheStringTable) {
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {{"", "Invalid parameter"},     {"(a", "Unmatched parenthesis"},
               {"*", "Invalid repeat"},       {"a+*", "Nested repeat"},
               {"a{}", "Invalid range"},      {"[]", "Unmatched bracket"},
               {"\\x", "Hex digit expected"}, {"[\\", "Unexpected end of input"},
               {"\"", "' expected"},          {"(((((((((((a))))))))))", "Too many sub-expressions"}};
  for (const auto& c : cases) {
    // A fresh parser for each pattern, so the error number cannot be left over from the row
    // before.
    TREParser re;
    EXPECT_FALSE(re.Compile(c.pattern));
    EXPECT_STREQ(LoadStr(re.ErrorId), c.text) << c.pattern;
  }
}

TEST(REParser, EitherOrderRewriteUsesSevenGroups) {
  TREParser re;
  ASSERT_TRUE(re.Compile("ab||cd"));
  // Each alternative puts one operand first and makes the other optional, so either one may also
  // stand alone. Both operands appear twice.
  EXPECT_EQ(re.Pattern, "(((ab)(cd)?)|((cd)(ab)?))");
  EXPECT_TRUE(re.Compile("ab||cd|(e)(f)"));  // 9 groups
  EXPECT_FALSE(re.Compile("ab||cd|(e)(f)(g)"));
  EXPECT_EQ(re.ErrorId, SRETooManySubExpressions);
  // A single group is not wrapped again.
  ASSERT_TRUE(re.Compile("(ab)||(cd)"));
  // The operand's own parentheses serve as the wrapping group, which keeps the count at seven
  // instead of raising it to eleven.
  EXPECT_EQ(re.Pattern, "(((ab)(cd)?)|((cd)(ab)?))");
}

TEST(REParser, ProgramIsSizedAfterTheRewrite) {
  // The rewritten pattern compiles to exactly the program of the text written out by hand.
  for (const char* p : {"ab||cd", "x[abc]y||\"quoted\"z", "a{2,5}||[^q]+", "(a|b)||c*d", "(ab||cd)e"}) {
    TREParser re;
    ASSERT_TRUE(re.Compile(p)) << p << ": " << LoadStr(re.ErrorId);
    EXPECT_EQ(re.CodeSize, re.CodePos - 1) << p;
    // Space is measured before the code is written. Measuring the text as typed would come out too
    // small, since the rewrite repeats both operands.
    EXPECT_LE(static_cast<std::size_t>(re.CodePos), re.Program.size()) << p;
    TREParser plain;
    // The rewritten text has no || left, so compiling it gives a reference program that did not
    // pass through the rewrite, and its Pattern must come back unchanged.
    ASSERT_TRUE(plain.Compile(re.Pattern)) << re.Pattern;
    EXPECT_EQ(plain.Pattern, re.Pattern);
    EXPECT_EQ(std::vector<Byte>(plain.Program.begin(), plain.Program.begin() + plain.CodePos),
              std::vector<Byte>(re.Program.begin(), re.Program.begin() + re.CodePos))
        << p;
  }
}

TEST(REParser, EitherOrderWrapsAnOperandThatIsMoreThanOneGroup) {
  // (a)b is two pieces; B A? must make all of it optional, not only the b.
  Found r = Search("(a)b||c", "cab");
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.end, 3);
  // The match must stop after c. Were the ? tied to b alone, c(a)b? would also take the a and end
  // at 2.
  r = Search("(a)b||c", "ca");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.end, 1);
  // The operand already ends in a repeat. Without a group around it the added ? would follow the +
  // directly and be refused as a nested repeat.
  r = Search("(a)+||c", "caa");
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.end, 3);
}

TEST(REParser, RepeatedClassStopsAtTheEndOfTheText) {
  // At the end of the text the stream reads NUL; no class or negated class may take it.
  for (const char* p : {"b\\S*", "b\\D*", "b[^x]*", "b\\W*", "b.*", "b[\\x00-\\xff]*"}) {
    Found r = Search(p, "ab");
    ASSERT_TRUE(r.found) << p;
    EXPECT_EQ(r.end, 2) << p;
  }
  // These need at least one character after b, so they must fail at the end of the text instead of
  // counting the NUL read there as that character.
  for (const char* p : {"b\\S", "b\\D", "b[^x]", "b[\\x00]", "b\\S+", "b[^x]{2}"}) {
    EXPECT_FALSE(Search(p, "ab").found) << p;
  }
}

TEST(REParser, NulInAPatternNeverMatches) {
  const std::string nul(1, '\0');
  for (const char* p : {"b\\0", "b\\x00", "b\\", "b\"x\\0y\"", "b\\000"}) {
    EXPECT_FALSE(Search(p, "ab").found) << p;
    EXPECT_FALSE(Search(p, "ab" + nul).found) << p;
  }
  EXPECT_FALSE(Search("b" + nul, "ab").found);
  // The empty quoted text is a literal that matches nothing, too.
  EXPECT_FALSE(Search("\"\"", "ab").found);
  Found e = Search("a(\"\")*b", "ab");
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.end, 2);
  // Zero occurrences of a literal NUL are still fine.
  Found r = Search("b\\0*", "ab");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.end, 2);
  // A NUL written into the pattern itself takes two bytes of the program; what follows it is run
  // as compiled (an alternation after it once raised "Internal error").
  Found after = Search(std::string("x\0|b(c|d)", 9), "bc");
  EXPECT_EQ(after.error, "");
  ASSERT_TRUE(after.found);
  EXPECT_EQ(after.end, 2);
  // A class may hold NUL: it matches a NUL character of the text, never the end.
  r = Search("b[\\x00]", "ab" + nul + "c");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.end, 3);
}

TEST(REParser, OctalEscapeStaysInsideOneByte) {
  // Octal 377 is 255 and octal 200 is 128. Such bytes are negative where char is signed, so ranges
  // and class tables have to work on unsigned values.
  const std::string text = std::string("a") + static_cast<char>(0xFF) + static_cast<char>(0x80);
  Found r = Search("\\377\\200", text);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 1);
  r = Search("[\\200-\\377]+", text);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.end, 3);
  // Only three digits are taken: \1011 is A followed by 1.
  r = Search("\\1011", "xA1");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.end, 3);
}

TEST(REParser, JumpsBeyondSixteenBitsAreRefused) {
  std::string classes;
  for (int i = 0; i < 260; ++i) classes += "[a]";
  TREParser re;
  // Here the distance that does not fit is the one from the first alternative over 67340 bytes of
  // classes to the second.
  EXPECT_FALSE(re.Compile(classes + "|b"));
  EXPECT_EQ(re.ErrorId, SRETooComplex);
  EXPECT_STREQ(LoadStr(re.ErrorId), "Expression is too complex");
  EXPECT_FALSE(re.Compile("\"" + std::string(70000, 'q') + "\""));
  EXPECT_EQ(re.ErrorId, SRETooComplex);
  // Just below the limit is fine.
  std::string fewer;
  // 200 classes come to 200 * 259 = 51800 bytes, which two bytes can still span.
  for (int i = 0; i < 200; ++i) fewer += "[a]";
  EXPECT_TRUE(re.Compile(fewer));
  // The largest bound accepted; the error table has a{65536} refused as an invalid range.
  EXPECT_TRUE(re.Compile("a{65535}"));
}

TEST(REParser, CounterNumbersStartAtZeroInTheProgram) {
  TREParser re;
  ASSERT_TRUE(re.Compile("a{2}b{3,5}c{,4}"));
  std::vector<int> counters;
  for (const auto& [op, at] : Nodes(re)) {
    if (op == opSetCount) counters.push_back(re.Program[static_cast<std::size_t>(at) + 3]);
  }
  // Three repeats give four counters, so counters do not correspond one to one with repeats.
  EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(re.CounterCount, 4);
}

TEST(REParser, EachCountedRepeatHasItsOwnCounters) {
  std::string pattern;
  std::string text;
  // The counter's number is a single byte in the node, 0 to 255, so 256 repeats of this form fit
  // and one more does not. Starting the numbers at 1 would lose one of them.
  for (int i = 0; i < 256; ++i) pattern += "a{2}";
  TREParser re;
  ASSERT_TRUE(re.Compile(pattern)) << LoadStr(re.ErrorId);
  EXPECT_FALSE(re.Compile(pattern + "c{2}"));  // a 257th counter
  EXPECT_EQ(re.ErrorId, SRETooComplex);
  // 100 alternatives, each with its own counter; the last one matches.
  pattern.clear();
  for (int i = 0; i < 100; ++i)
    pattern += std::string(i == 0 ? "" : "|") + "x" + std::to_string(i % 10) + "{2}";
  const Found r = Search(pattern, "x99");
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.end, 3);
}

// A search explores each choice point at each position at most once: its work is bounded by the
// program's size times the text's length, whatever the pattern and the text.
std::int64_t WorkBound(const TREParser& re, std::size_t textLength) {
  return 4 * static_cast<std::int64_t>(re.CodeSize) * static_cast<std::int64_t>(textLength + 1);
}

TEST(REParser, HostilePatternsAreDecidedInBoundedWork) {
  struct Case {
    const char* pattern;
    std::string text;
    bool found;
  };
  const std::string as(5000, 'a');
  std::string abs;
  for (int i = 0; i < 2000; ++i) abs += "ab";
  const Case cases[] = {
      {"(a+)+b", as, false},
      {"(a|aa)*c", std::string(60, 'a'), false},  // short enough that the piece log never fills
      {"(a|a)*b", std::string(100, 'a'), false},
      {"(a|aa)+b", std::string(60, 'a'), false},
      {"((a+)|b)+c", as, false},
      {"(x+x+)+y", std::string(3000, 'x'), false},
      {"(a{1,3})+b", std::string(90, 'a'), false},
      {"(a|b|ab)*c", abs.substr(0, 120), false},
      {"[^x]*x", as, false},
      {".*.*.*x", as, false},
      {"\\w+\\s*=\\s*\\w+;", as + " = b", false},
      {"(a+)+b", as + "b", true},
      {"(a|aa)*c", std::string(60, 'a') + "c", true},
  };
  for (const Case& c : cases) {
    TREParser re;
    const Found r = Search(re, c.pattern, c.text);
    EXPECT_EQ(r.error, "") << c.pattern;
    EXPECT_EQ(r.found, c.found) << c.pattern;
    EXPECT_LE(re.Steps, WorkBound(re, c.text.size())) << c.pattern;
  }
}

TEST(REParser, WhatFollowsAJoinRunsOnceAPosition) {
  // 200 alternatives that all match the same "a", then a long literal: once one alternative has
  // run the literal from the end of the group, the others stop where the paths join.
  std::string pattern = "(";
  for (int i = 0; i < 200; ++i) pattern += i == 0 ? "a" : "|a";
  pattern += ")\"" + std::string(300, 'b') + "d\"";
  std::string text;
  for (int i = 0; i < 300; ++i) text += "a" + std::string(300, 'b') + "c\r";
  TREParser re;
  const Found r = Search(re, pattern, text);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.found);
  EXPECT_LE(re.Steps, 4 * static_cast<std::int64_t>(text.size()));
}

TEST(REParser, FailingSearchOverOrdinaryTextIsNotFound) {
  // A 3.4 KB C file without an "@": each start position's run reaches the end of the text.
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/tests/highlight/c/real.c", std::ios::binary);
  ASSERT_TRUE(in) << "real.c";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string normalised;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      normalised += CR;
    } else if (text[i] != '\r') {
      normalised += text[i];
    }
  }
  ASSERT_GT(normalised.size(), 3000u);
  ASSERT_EQ(normalised.find('@'), std::string::npos);
  for (const bool forward : {true, false}) {
    TREParser re;
    const Found r = Search(re, "[^@]*@", normalised, forward ? 0 : static_cast<int>(normalised.size()), forward);
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.streamPos, forward ? static_cast<int>(normalised.size()) : 0);
    EXPECT_LE(re.Steps, WorkBound(re, normalised.size()));
  }
}

TEST(REParser, WorkGrowsLinearlyWithTheText) {
  // Doubling the text at most doubles the work (and a little): no pattern is quadratic.
  for (const char* pattern : {"(a+)+b", "[^x]*x", ".*x", "a*a*a*b", "(a+a+)+b", "[ab]*[ab]*c"}) {
    TREParser re;
    if (!re.Compile(pattern)) continue;  // "(a|b)*?" is a nested repeat
    std::int64_t steps[2] = {};
    for (int k = 0; k < 2; ++k) {
      const Found r = Search(re, pattern, std::string(20000u << k, 'a'));
      EXPECT_EQ(r.error, "") << pattern;
      EXPECT_FALSE(r.found) << pattern;
      steps[k] = re.Steps;
    }
    EXPECT_LE(steps[1], 2 * steps[0] + 100) << pattern;
  }
}

TEST(REParser, LongRunsEndWithAClearErrorQuickly) {
  TREParser re;
  Found r = Search(re, "(a|aa)*c", std::string(10000, 'a'));
  EXPECT_EQ(r.error, "Index range error");  // the piece log fills long before the stack
  // The small step count shows that the error comes from filling the 255-piece log once, not from
  // trying other splits first.
  EXPECT_LT(re.Steps, 100000);
  r = Search(re, "(ab)*", std::string(20000, 'a') + std::string("ab"));
  ASSERT_TRUE(r.found);  // the first attempt matches nothing and succeeds
  r = Search(re, "(ab)*x", [] {
    std::string t;
    for (int i = 0; i < 5000; ++i) t += "ab";
    return t;
  }());
  EXPECT_EQ(r.error, "Index range error");
  EXPECT_LT(re.Steps, 100000);
}

TEST(REParser, DeepBacktrackingNeedsNoMachineStack) {
  // Each round of the loop leaves choices open; they are kept on the matcher's own stack.
  std::string t;
  for (int i = 0; i < 60; ++i) t += "ab";
  TREParser re;
  Found r = Search(re, "(ab)*x", t);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.found);
  r = Search(re, "(ab)*", t);
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.end, 120);
}

TEST(REParser, ExploredStatesAreFreedOnRequest) {
  TREParser re;
  const std::string text(1 << 20, 'a');
  Found r = Search(re, "[^x]*x", text);
  EXPECT_FALSE(r.found);
  EXPECT_GE(re.SearchMemory(), text.size() / 8);  // a bit a position for the repeat
  re.ReleaseSearchMemory();
  EXPECT_LT(re.SearchMemory(), 1024u);
  r = Search(re, "[^x]*a", text);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.end, static_cast<int>(text.size()));
}

TEST(REParser, LongLineScanIsLinear) {
  TREParser re;
  const Found r = Search(re, ".*x", std::string(200000, 'a'));
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.found);
  EXPECT_LE(re.Steps, WorkBound(re, 200000));
}

TEST(REParser, UnplacedStreamIsRefused) {
  TREParser re;
  ASSERT_TRUE(re.Compile("a"));
  TTextStore store;
  SetText(store, "abc");
  TEdStream s(&store);  // never placed
  EXPECT_THROW(re.Execute(&s, true), Exception);
  EXPECT_EQ(re.ErrorId, SREInvalidParameter);
}

TEST(REParser, MatchesAcrossStoredLinesAndContinuations) {
  // A text line longer than a stored line continues in the next one.
  std::string text(5000, 'a');
  text[4000] = 'b';
  text += CR + "abc";
  // The one a directly before the b at 4000 is at 3999, and the closing a+ runs on to the CR at
  // 5000. The second text line then has its a at 5001 and its b at 5002.
  Found r = Search("ab+a+", text);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 3999);
  EXPECT_EQ(r.end, 5000);
  // $ looks at the CR at 5000 without taking it, which leaves it for \n.
  r = Search("a$\\nab", text);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 4999);
  r = Search("b", text, static_cast<int>(text.size()), false);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 5002);
  r = Search("b", text, 5002, false);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 5002);
  // A backward search tries its starting position as well, so 5002 finds the b there, while 5001
  // has to go back across the line end to 4000.
  r = Search("b", text, 5001, false);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 4000);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

TEST(REParser, DeepChainOfOptionalsIsSearched) {
  // Each optional that takes its empty alternative leaves a choice open.
  std::string pattern;
  for (int i = 0; i < 5000; ++i) pattern += "$?";
  TREParser re;
  Found r = Search(re, pattern + "b", "ab");
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.end, 2);
  EXPECT_FALSE(Search(re, pattern + "c", "ab").found);
}

TEST(REParser, UnknownOpcodeIsRefused) {
  TREParser re;
  ASSERT_TRUE(re.Compile("ab"));
  // Index 4 follows the marker and the three bytes of the branch. The matcher must stop at an
  // opcode it does not know, since it cannot tell what its operands are.
  re.Program[4] = 77;  // the first literal node
  TTextStore store;
  SetText(store, "xab");
  TEdStream s(&store);
  s.PlaceAt(0);
  try {
    re.Execute(&s, true);
    FAIL() << "ran an unknown opcode";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid parameter");
  }
  // A repeat over a node that is not a single-character node.
  ASSERT_TRUE(re.Compile("xa*"));
  const auto nodes = Nodes(re);
  ASSERT_EQ(nodes[2].first, opStar);
  // Three bytes past the star's own header is the opcode of the node it repeats. A repeat steps
  // over single characters, so opNothing there is reported as an internal error, unlike the
  // unknown opcode above.
  re.Program[static_cast<std::size_t>(nodes[2].second) + 3] = opNothing;
  // The earlier search used this stream, so it has to be placed again before the next one.
  s.PlaceAt(0);
  EXPECT_THROW(re.Execute(&s, true), Exception);
  EXPECT_EQ(re.ErrorId, SREInternalError);
}

TEST(REParser, VeryLongAlternationIsRefusedNotHung) {
  std::string pattern = "a";
  // An alternative of one letter takes a 3-byte branch and a 5-byte literal. 30000 of them make
  // 240000 bytes, too far for the first one's jump to the end, while 5000 make 40000 and fit.
  for (int i = 0; i < 30000; ++i) pattern += "|b";
  TREParser re;
  EXPECT_FALSE(re.Compile(pattern));
  EXPECT_EQ(re.ErrorId, SRETooComplex);
  pattern = "a";
  for (int i = 0; i < 5000; ++i) pattern += "|b";
  ASSERT_TRUE(re.Compile(pattern + "|c"));
  // The parser already holds this pattern, so Search does not compile it again. Only the last
  // alternative matches, after the 5001 before it have failed at each start.
  const Found r = Search(re, pattern + "|c", "xxc");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.start, 2);
}

}  // namespace
}  // namespace kiv
