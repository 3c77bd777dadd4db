// The lexical sections: %%Words, %%KwTables, %%Handlers, %%Tokens and %%Map, with the rules,
// groups, handlers and token state records they produce.
#include <gtest/gtest.h>

#include "parser_test_support.hpp"
#include "settings/keyword_definitions.hpp"

namespace kiv::testing {
namespace {

// Rule elements store a group id, not the set itself, so tests turn the id back into a group
// through the parser that produced it. An id has to be looked up in that same parser's Groups.
const TKiv_CharGroup& Group(const TKivParser& p, std::uint16_t id) {
  return p.Keywords->Groups.GetCharSet(id);
}

TKiv_CharGroup GroupOf(const TByteSet& chars, bool negated = false) {
  TKiv_CharGroup g;
  g.Chars = chars;
  g.Negated = negated ? 1 : 0;
  return g;
}

// ---- %%Words

TEST(WordsSection, AddsWordsWithFollowGroupValueAndStates) {
  TKivParser p;
  // The C++ literal doubles the backslash, so the script itself holds a backslash and a t, which
  // the section decodes to one tab. 'begin' and the tab word have no state list and get state 0.
  CompileText(p, "%%words\n'begin' '[^a-z]' 3\n'end' '' 4 [1, 2]\n'tab\\t' ' ' 5");
  const auto& words = p.Keywords->WordList();
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].Word, "begin");
  EXPECT_TRUE(words[0].Style->Group.EqualTo(GroupOf(TByteSet::Range('a', 'z'), true)));
  EXPECT_EQ(words[0].Style->States, TByteSet{0});
  EXPECT_EQ(words[0].Style->Value, 3);
  // An empty follow specifier accepts any character after the word.
  EXPECT_TRUE(words[1].Style->Group.IsEmpty());
  // An explicit list replaces the default here: the word is valid in 1 and 2, without 0.
  EXPECT_EQ(words[1].Style->States, (TByteSet{1, 2}));
  EXPECT_EQ(words[2].Word, "tab\t");  // the word is decoded
  EXPECT_TRUE(words[2].Style->Group.EqualTo(GroupOf(TByteSet{' '})));

  // Reading a word also creates the state record of its value: no states entered or left, NoChange
  // set and no stack operations. A %%States entry would be needed to give the value any effect on
  // the state.
  const TTokenStateRec& r3 = StateRec(p, 3);
  EXPECT_EQ(r3.ValidStates, TByteSet{0});
  EXPECT_TRUE(r3.EnterStates.Empty());
  EXPECT_TRUE(r3.LeaveStates.Empty());
  EXPECT_EQ(r3.NoChange, 1);
  EXPECT_EQ(r3.IsContainer, 0);
  EXPECT_EQ(r3.StackOps, 0);
  // The word with value 4 is limited to states 1 and 2, yet the record also has 0: a record first
  // created by a word starts out with state 0, and the word's own states are added to it.
  EXPECT_EQ(StateRec(p, 4).ValidStates, (TByteSet{0, 1, 2}));
}

TEST(WordsSection, LaterWordsAddTheirStatesToTheValue) {
  TKivParser p;
  CompileText(p, "%%words 'a' '' 7 [3] 'b' '' 7 [5]");
  // The first word creates the record as {0} plus 3, the second finds it and adds 5. Neither
  // word's list replaces what is already there.
  EXPECT_EQ(StateRec(p, 7).ValidStates, (TByteSet{0, 3, 5}));
}

TEST(WordsSection, AWordAddsOnlyItsOwnStatesToAnExistingRecord) {
  // The rule in state 3 made the record; the word adds state 5, not state 0 as well.
  TKivParser p;
  CompileText(p, "%%tokens InState 3 ( 7 'x' 'y' 'z' 0 ) %%words 'w' '' 7 [5]");
  EXPECT_EQ(StateRec(p, 7).ValidStates, (TByteSet{3, 5}));
  TKivParser q;
  // Without a list the word's own state is 0, so this time 0 does join the 3 left by the rule.
  CompileText(q, "%%tokens InState 3 ( 7 'x' 'y' 'z' 0 ) %%words 'w' '' 7");
  EXPECT_EQ(StateRec(q, 7).ValidStates, (TByteSet{0, 3}));
}

TEST(WordsSection, CaseInForceWhenTheWordIsReadApplies) {
  TKivParser p;
  // The case setting changes between the two words. 'Begin' is read under the default, which
  // ignores case, and is found by lower-case text; 'End' is read as case sensitive and is looked
  // up in its exact spelling.
  CompileText(p, "%%words 'Begin' '' 1 %%language Case = __sensitive %%words 'End' '' 2");
  const auto& words = p.Keywords->WordList();
  ASSERT_EQ(words.size(), 2u);
  std::int32_t length = 0;
  // The length is an output: the number of characters matched, 5 for "begin" and 3 for "End".
  EXPECT_NE(p.Keywords->MatchKeyword("begin", length, false), nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_NE(p.Keywords->MatchKeyword("End", length, true), nullptr);
  EXPECT_EQ(length, 3);
}

TEST(WordsSection, DuplicateWordForOverlappingStates) {
  // Under the default case rule 'if' and 'IF' are the same word, and both apply to state 0. Column
  // 10 is one past the nine characters of the second line, so the error comes after the value has
  // been read.
  EXPECT_EQ(CompileError("%%words 'if' '' 1\n'IF' '' 2"), At(2, 10, "Duplicate entry in %%word table"));
  // The lists {1, 2} and {2} share state 2, which is enough for a duplicate. Column 39 follows the
  // second list, since the states must be known before the words can be compared.
  EXPECT_EQ(CompileError("%%words 'if' '' 1 [1, 2] 'if' '' 2 [2]"),
            At(1, 39, "Duplicate entry in %%word table"));
  // Disjoint states are no duplicate.
  EXPECT_EQ(CompileError("%%words 'if' '' 1 [1] 'if' '' 2 [2]"), "no error");
}

TEST(WordsSection, Errors) {
  // A follow specifier describes one character, so 'ab' is refused while a bracketed set or an
  // empty string is accepted. Column 18 is just past the closing quote of 'ab'.
  EXPECT_EQ(CompileError("%%words 'if' 'ab' 1"), At(1, 18, "Single character specifier expected"));
  EXPECT_EQ(CompileError("%%words 'if' 1"), At(1, 15, "String value expected"));
  // Range errors, and the reversed range below, are expected with the "plain: " prefix and no line
  // or column, unlike the syntax errors around them.
  EXPECT_EQ(CompileError("%%words 'if' '' 256"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%words 'if' 'z-a' 1"),
            "plain: Characters not in correct order for range specifier");
  EXPECT_EQ(CompileError("%%words 'if' '' 1 [1"), At(1, 21, "']' expected"));
}

TEST(WordsSection, WordsLongerThan255CharactersAreRefused) {
  const std::string w255(255, 'w');
  EXPECT_EQ(CompileError("%%words '" + w255 + "' '' 1"), "no error");
  // One character above the limit. Eight characters of section name and space plus 256 letters and
  // two quotes end at column 266, so the error is placed at 267.
  EXPECT_EQ(CompileError("%%words '" + w255 + "w' '' 1"),
            At(1, 267, "String too long (256 characters, at most 255 allowed)"));
}

// ---- %%KwTables

TEST(KwTablesSection, DefinesAKeywordTableInTheSettings) {
  TKivParser p;
  // One value can head several words: 1 covers 'begin' and 'end'. An empty state list stands for
  // state 0, the commas in a state list may be left out, and the value can be an expression, so (1
  // + 2) gives 3.
  CompileText(p,
              "%%kwtables\nForState [] EndsWith '[^a-z]' ( 1 Is 'begin', 'end' 2 is 'if' )\n"
              "ForState [1 2] EndsWith '' ( (1 + 2) is 'a\\tb' )");
  ASSERT_EQ(p.Settings().KeywordTableCount(), 2);
  const TKeywordDefinitions& t0 = *(*p.Settings().KeywordTables())[0];
  EXPECT_EQ(t0.States, TByteSet{0});
  EXPECT_EQ(t0.CharSet, "[^a-z]");
  EXPECT_FALSE(t0.CaseSensitive);
  ASSERT_EQ(t0.Words->Count(), 3);
  EXPECT_EQ(t0.Words->Get(0), "begin");
  // The token value travels with each word in the list, so 'begin' and 'end' both carry 1 although
  // the script writes it once.
  EXPECT_EQ(TokenValueOf(*t0.Words, 0), 1);
  EXPECT_EQ(t0.Words->Get(1), "end");
  EXPECT_EQ(TokenValueOf(*t0.Words, 1), 1);
  EXPECT_EQ(t0.Words->Get(2), "if");
  EXPECT_EQ(TokenValueOf(*t0.Words, 2), 2);
  const TKeywordDefinitions& t1 = *(*p.Settings().KeywordTables())[1];
  EXPECT_EQ(t1.States, (TByteSet{1, 2}));
  // Unlike %%Words, this section does not decode escapes: the stored word keeps its backslash and
  // t as two characters.
  ASSERT_EQ(t1.Words->Count(), 1);
  EXPECT_EQ(t1.Words->Get(0), "a\\tb");  // taken as written
  EXPECT_EQ(TokenValueOf(*t1.Words, 0), 3);
  ASSERT_NE(p.Settings().KeywordTrie(), nullptr);
}

TEST(KwTablesSection, CaseInForceApplies) {
  TKivParser p;
  // The table copies the case rule in force when it is read, so the %%language entry has to come
  // first in the script.
  CompileText(p, "%%language Case = 1 %%kwtables ForState [] EndsWith '' ( 1 is 'X' )");
  EXPECT_TRUE((*p.Settings().KeywordTables())[0]->CaseSensitive);
}

TEST(KwTablesSection, Errors) {
  EXPECT_EQ(CompileError("%%kwtables ForState 1"), At(1, 22, "'[' expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] '' ( )"), At(1, 26, "'EndsWith' expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith 1"), At(1, 34, "String value expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' 1"), At(1, 37, "'(' expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' ( 1 'a' )"), At(1, 43, "'Is' expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' ( 1 is )"), At(1, 44, "String value expected"));
  // A comma promises another word, so the closing parenthesis after it is an error. The column,
  // 49, is the one after that parenthesis.
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' ( 1 is 'a', )"),
            At(1, 49, "String value expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' ( 1 is 'a'"), At(1, 46, "')' expected"));
  EXPECT_EQ(CompileError("%%kwtables ForState [] EndsWith '' ( 300 is 'a' )"),
            "plain: Range error, value outwith 0 .. 255");
}

TEST(KwTablesSection, TheTablesOwnRefusalsCarryThePosition) {
  // Overlapping but different states.
  const std::string msg = CompileError(
      "%%kwtables ForState [1 2] EndsWith '' ( 1 is 'a' )\nForState [2 3] EndsWith '' ( 1 is 'b' )");
  EXPECT_EQ(msg.substr(0, 33), "** ERROR near line 2, Column 40: ");
  EXPECT_NE(msg.find("Ambigious key table state definition"), std::string::npos) << msg;
}

// ---- %%Handlers

TEST(HandlersSection, GroupBodyWithEndFirstAndAnEndSequence) {
  TKivParser p;
  // The question mark sets EndFirst on the body, and _use_ sets Include on the end. The end text
  // holds two specifiers, \s for a space and the negated range, so it takes two group slots in
  // that order.
  CompileText(p, "%%handlers 5 '[a-z0-9]' ? '\\s[^a-z]' _use_");
  ASSERT_TRUE(p.Handlers[5]);
  const THandlerRule& h = *p.Handlers[5];
  EXPECT_EQ(h.Body.IsHandler, 0);
  EXPECT_EQ(h.Body.EndFirst, 1);
  EXPECT_TRUE(
      Group(p, h.Body.GroupId).EqualTo(GroupOf(TByteSet::Range('a', 'z') | TByteSet::Range('0', '9'))));
  EXPECT_EQ(h.End.IsHandler, 0);
  EXPECT_EQ(h.End.Include, 1);
  ASSERT_EQ(h.End.Count, 2);
  EXPECT_TRUE(Group(p, h.End.GroupIds[0]).EqualTo(GroupOf(TByteSet{' '})));
  EXPECT_TRUE(Group(p, h.End.GroupIds[1]).EqualTo(GroupOf(TByteSet::Range('a', 'z'), true)));
  // No match(...) appears in the script. The flag turns on for custom handlers, not for built-in
  // ones or groups.
  EXPECT_FALSE(p.UsesCustomParse);
}

TEST(HandlersSection, BodiesAndEndsOfEveryKind) {
  TKivParser p;
  // An end is optional, so the parser must tell it from the next entry. After 4 'x' comes the
  // number 6, which starts a new entry, whereas entry 3 has an end because match (8) follows its
  // body.
  CompileText(p,
              "%%handler\n1 match(7)\n2 __STD_NUMBER\n3 _WEB_CHAR match (8) 0\n4 'x'\n"
              "6 _PASCAL_CHAR 'a-c' 1\n");
  const THandlerRule& m = *p.Handlers[1];
  // The element's fields are, in order, EndFirst, GroupId, IsHandler, IsCustom and HandlerId. Here
  // match(7) gives a custom handler 7 and leaves the group id at 0.
  EXPECT_EQ(m.Body, (TRuleElement{0, 0, 1, 1, 7}));
  EXPECT_FALSE(m.End.Present());
  EXPECT_TRUE(p.UsesCustomParse);
  // The recogniser name stands for built-in handler 16. It is accepted as a handler body and, like
  // the custom body above, has no end.
  EXPECT_EQ(p.Handlers[2]->Body, (TRuleElement{0, 0, 1, 0, 16}));
  EXPECT_FALSE(p.Handlers[2]->End.Present());
  const THandlerRule& w = *p.Handlers[3];
  EXPECT_EQ(w.Body, (TRuleElement{0, 0, 1, 0, 1}));
  EXPECT_EQ(w.End.IsHandler, 1);
  EXPECT_EQ(w.End.IsCustom, 1);
  EXPECT_EQ(w.End.HandlerId, 8);
  EXPECT_EQ(w.End.Include, 0);
  EXPECT_EQ(w.End.Count, 0);
  EXPECT_FALSE(p.Handlers[4]->End.Present());  // the next entry's value is not an end
  EXPECT_EQ(p.Handlers[6]->End.Count, 1);
  EXPECT_TRUE(Group(p, p.Handlers[6]->End.GroupIds[0]).EqualTo(GroupOf(TByteSet::Range('a', 'c'))));
}

TEST(HandlersSection, AQuestionMarkMayFollowACustomBody) {
  TKivParser p;
  // The 2 after the question mark must start a new entry, not be taken as an end. The %%map
  // section that follows shows that parsing goes on normally from there.
  CompileText(p, "%%handlers 1 match(7) ? 2 match(8) %%map 1 1");
  EXPECT_EQ(p.Handlers[1]->Body, (TRuleElement{1, 0, 1, 1, 7}));
  EXPECT_FALSE(p.Handlers[1]->End.Present());
  EXPECT_EQ(p.Handlers[2]->Body, (TRuleElement{0, 0, 1, 1, 8}));
  EXPECT_EQ(p.Settings().GetMapEntry(1), 1);
  // A custom body takes no end: a literal after it ends the section.
  EXPECT_EQ(CompileError("%%handlers 1 match(7) ? 'a' 1"), At(1, 28, "Script syntax error"));
}

TEST(HandlersSection, EndHoldsAtMostFourSpecifiers) {
  TKivParser p;
  // The bracketed set counts as one specifier, so the text holds four: [a], b, c and the tab.
  // 'abcde' below holds five and is refused.
  CompileText(p, "%%handlers 1 'a' '[a]bc\\t' 1");
  EXPECT_EQ(p.Handlers[1]->End.Count, 4);
  EXPECT_EQ(CompileError("%%handlers 1 'a' 'abcde' 1"),
            At(1, 25, "Maximum of 4 character specifier allowed"));
}

TEST(HandlersSection, AMinusBetweenTwoCharactersMakesARange) {
  TKivParser p;
  // In the first end the middle minus is the range operator between '-' and '>', which makes one
  // group. Escaping both minuses in the second end gives three separate characters, the form
  // needed to match a literal "-->".
  CompileText(p, "%%handlers 1 'a' '-->' 1 2 'a' '\\-\\->' 1");
  ASSERT_EQ(p.Handlers[1]->End.Count, 1);
  EXPECT_TRUE(Group(p, p.Handlers[1]->End.GroupIds[0]).EqualTo(GroupOf(TByteSet::Range('-', '>'))));
  ASSERT_EQ(p.Handlers[2]->End.Count, 3);
  EXPECT_TRUE(Group(p, p.Handlers[2]->End.GroupIds[1]).EqualTo(GroupOf(TByteSet{'-'})));
  EXPECT_TRUE(Group(p, p.Handlers[2]->End.GroupIds[2]).EqualTo(GroupOf(TByteSet{'>'})));
}

TEST(HandlersSection, AnEmptyEndMatchesNoCharacters) {
  TKivParser p;
  // An empty text is allowed as an end but not as a body. The include flag after it must still be
  // written and is stored, even though End.Present() is false.
  CompileText(p, "%%handlers 1 'a' '' 1 %%tokens 2 'b' 'c' '' 0");
  EXPECT_FALSE(p.Handlers[1]->End.Present());
  EXPECT_EQ(p.Handlers[1]->End.Include, 1);
  EXPECT_EQ(p.DefaultTable['b']->End.Count, 0);
  EXPECT_EQ(p.DefaultTable['b']->End.IsHandler, 0);
}

TEST(HandlersSection, Errors) {
  EXPECT_EQ(CompileError("%%handlers 1 'a'\n1 'b'"), At(2, 6, "Duplicate entry in %%handler table"));
  EXPECT_EQ(CompileError("%%handlers 1 'ab'"), At(1, 18, "Single character specifier expected"));
  EXPECT_EQ(CompileError("%%handlers 1 ''"), At(1, 16, "Single character specifier expected"));
  // Once an end is given, its include flag is required; column 21 is the end of the input where
  // the expression was looked for.
  EXPECT_EQ(CompileError("%%handlers 1 'a' 'b'"), At(1, 21, "Expression expected"));
  EXPECT_EQ(CompileError("%%handlers 1 match 2"), At(1, 21, "'(' expected"));
  EXPECT_EQ(CompileError("%%handlers 1 match (2"), At(1, 22, "')' expected"));
  EXPECT_EQ(CompileError("%%handlers 256 'a'"), "plain: Range error, value outwith 0 .. 255");
}

TEST(HandlersSection, BuiltInIdsOutsideTheirRangesAreRefused) {
  for (int id : {6, 9, 21, -1, 1000}) {
    // A negative id is written as a subtraction in parentheses, so -1 becomes (0 - 1) in the
    // script while the message is expected to show -1.
    const std::string script =
        "%%handlers 1 " + (id < 0 ? "(0 - " + std::to_string(-id) + ")" : std::to_string(id));
    const std::string msg = CompileError(script);
    EXPECT_NE(msg.find("Built-in handler " + std::to_string(id) + " cannot be used here"), std::string::npos)
        << script << " -> " << msg;
  }
  // The accepted ids form two ranges, 0 to 2 and 10 to 20. The loop above tries the gap between
  // them, as well as ids below and above.
  for (int id : {0, 1, 2, 10, 15, 20})
    EXPECT_EQ(CompileError("%%handlers 1 " + std::to_string(id)), "no error");
}

// ---- %%Tokens

TEST(TokensSection, WorkedExampleRule) {
  TKivParser p;
  CompileText(p, "%%tokens 1 '[\\s\\t]' '[\\s\\t]' ? '[^\\s\\t]' _discard_");
  const TKiv_CharGroup blanks = GroupOf(TByteSet{' ', '\t'});
  // The rule is entered under each character of its start set. Going through the whole table also
  // shows that the other 254 slots stay empty.
  for (int c = 0; c < 256; ++c) {
    const TTokenRule* r = p.DefaultTable[static_cast<Byte>(c)];
    if (c != ' ' && c != '\t') {
      EXPECT_EQ(r, nullptr) << c;
      continue;
    }
    ASSERT_NE(r, nullptr) << c;
    EXPECT_EQ(r->Value, 1);
    EXPECT_EQ(r->Start.IsHandler, 0);
    EXPECT_TRUE(Group(p, r->Start.GroupId).EqualTo(blanks));
    // Start and body are written as the same set and share one group id, so equal groups are
    // stored once.
    EXPECT_EQ(r->Body.GroupId, r->Start.GroupId);
    EXPECT_EQ(r->Body.EndFirst, 1);
    EXPECT_EQ(r->End.Count, 1);
    EXPECT_TRUE(Group(p, r->End.GroupIds[0]).EqualTo(GroupOf(TByteSet{' ', '\t'}, true)));
    EXPECT_EQ(r->End.Include, 0);
    EXPECT_EQ(r->States, TByteSet{0});
  }
  // Each slot holds its own copy of the rule.
  EXPECT_NE(p.DefaultTable[' '], p.DefaultTable['\t']);
  EXPECT_EQ(*p.DefaultTable[' '], *p.DefaultTable['\t']);
  const TTokenStateRec& r = StateRec(p, 1);
  EXPECT_EQ(r.ValidStates, TByteSet{0});
  EXPECT_EQ(r.NoChange, 1);
  EXPECT_TRUE(p.NoStateTables);
}

TEST(TokensSection, RecogniserStartTakesItsStartCharacters) {
  TKivParser p;
  // The state list follows the recogniser directly, with no body, end or include flag between
  // them. Rule 4 gets state 0 from the default table and 2 from its list.
  CompileText(p, "%%tokens 4 __STD_PASCALSTRING [2] 5 __STD_IDENTIFIER");
  const TTokenRule* r = p.DefaultTable['\''];
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value, 4);
  EXPECT_EQ(r->Start.IsHandler, 1);
  EXPECT_EQ(r->Start.IsCustom, 0);
  EXPECT_EQ(r->Start.HandlerId, 12);
  EXPECT_TRUE(Group(p, r->Start.GroupId).EqualTo(GroupOf(TByteSet{'\''})));
  EXPECT_EQ(r->States, (TByteSet{0, 2}));
  // The recogniser reads the token by itself, so body and end stay at their default values.
  EXPECT_EQ(r->Body, TRuleElement{});
  EXPECT_EQ(r->End, TEndElement{});
  // One slot for the quote, 26 upper-case and 26 lower-case letters and one for the underscore: 54
  // in total.
  EXPECT_EQ(p.DefaultTable.OccupiedCount(), 1 + 26 + 26 + 1);
  EXPECT_EQ(p.DefaultTable['_']->Start.HandlerId, 10);
}

TEST(TokensSection, RecogniserStartSets) {
  struct Case {
    int id;
    const char* chars;
  };
  const Case cases[] = {{11, ".0123456789"}, {13, "\""}, {14, "'"}, {15, "+-.0123456789"},
                        {16, "0123456789"},  {18, "\""}, {19, "/"}, {20, "'"}};
  for (const auto& c : cases) {
    TByteSet expected;
    for (const char* s = c.chars; *s; ++s) expected.Include(static_cast<Byte>(*s));
    EXPECT_EQ(TokenRecogniserStart(c.id), expected) << c.id;
  }
  EXPECT_EQ(TokenRecogniserStart(10), TByteSet::Range('A', 'Z') | TByteSet::Range('a', 'z') | TByteSet{'_'});
  EXPECT_EQ(TokenRecogniserStart(17),
            TByteSet::Range('A', 'Z') | TByteSet::Range('a', 'z') | TByteSet::Range('0', '9'));
  // The table is indexed by id minus 10, so its entries have to stay in id order: id 10 at index
  // 0, id 20 at index 10.
  for (int id = 10; id <= 20; ++id) EXPECT_EQ(STD_TokenData[static_cast<std::size_t>(id - 10)].Id, id);
}

TEST(TokensSection, StartMustBeATokenRecogniser) {
  EXPECT_EQ(CompileError("%%tokens 1 9"), At(1, 13, "Script syntax error"));
  EXPECT_EQ(CompileError("%%tokens 1 21"), At(1, 14, "Script syntax error"));
  // The name stands for built-in handler 1, a character handler outside the range 10 to 20 that
  // can start a token.
  EXPECT_EQ(CompileError("%%tokens 1 _WEB_CHAR"), At(1, 22, "Script syntax error"));
}

TEST(TokensSection, AmbiguousStartsInOneTable) {
  // The second start, x, already lies inside a-z. One table slot can hold one rule, so the overlap
  // is refused even though the start sets differ.
  EXPECT_EQ(CompileError("%%tokens\n1 '[a-z]' '[a-z]' '[^a-z]' 0\n2 'x' 'y' 'z' 0"),
            At(3, 16, "Ambigious start set in %%token table"));
  EXPECT_EQ(
      CompileError("%%tokens\nInState 1 ( 1 '[a-z]' '[a-z]' '[^a-z]' 0 )\nInState 2 ( 2 'x' 'y' 'z' 0 )"),
      "no error");
  // The same table met again in a later block.
  EXPECT_EQ(CompileError("%%tokens InState 1 ( 1 'x' 'y' 'z' 0 ) InState 1 ( 2 'x' 'y' 'z' 0 )"),
            At(1, 69, "Ambigious start set in %%token table"));
}

TEST(TokensSection, InStateBlocksFillTheirOwnTables) {
  TKivParser p;
  // State 5 in the list of rule 7 extends the rule's valid states but creates no table:
  // TableStates holds just 3. Rule 9 can reuse the start x because it goes into the default table.
  CompileText(p, "%%tokens InState 3 ( 7 'x' 'y' 'z' 1 [5] 8 __STD_NUMBER ) 9 'x' 'y' 'z' 0");
  ASSERT_NE(p.StateTable(3), nullptr);
  EXPECT_EQ(p.TableStates, TByteSet{3});
  EXPECT_FALSE(p.NoStateTables);
  const TTokenRule* r = (*p.StateTable(3))['x'];
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value, 7);
  EXPECT_EQ(r->States, (TByteSet{3, 5}));
  EXPECT_EQ(r->End.Include, 1);
  EXPECT_NE((*p.StateTable(3))['5'], nullptr);
  EXPECT_EQ(p.DefaultTable['x']->Value, 9);
  EXPECT_EQ(p.DefaultTable['5'], nullptr);
  EXPECT_EQ(StateRec(p, 7).ValidStates, (TByteSet{3, 5}));
  EXPECT_EQ(StateRec(p, 8).ValidStates, TByteSet{3});
  EXPECT_EQ(p.StateTable(4), nullptr);
}

TEST(TokensSection, RulesAddTheirStatesToTheValue) {
  TKivParser p;
  // The same value is used in two tables. Its record collects 0 and 4 from the default rule and 2
  // from the block.
  CompileText(p, "%%tokens 7 'a' 'b' 'c' 0 [4] InState 2 ( 7 'a' 'b' 'c' 0 )");
  EXPECT_EQ(StateRec(p, 7).ValidStates, (TByteSet{0, 2, 4}));
}

TEST(TokensSection, BodiesAndEnds) {
  TKivParser p;
  CompileText(p,
              "%%tokens\n1 'a' match(3) [1]\n2 'b' _PASCAL_CHAR _ORIGINAL_CHAR 1\n3 'c' 'd' match(4) _use_\n"
              "4 'e' 'f' 'ghij' 0\n");
  const TTokenRule& m = *p.DefaultTable['a'];
  // After a custom body neither an end nor an include flag is read, so [1] is taken as the state
  // list.
  EXPECT_EQ(m.Body, (TRuleElement{0, 0, 1, 1, 3}));
  EXPECT_FALSE(m.End.Present());
  EXPECT_EQ(m.States, (TByteSet{0, 1}));
  EXPECT_TRUE(p.UsesCustomParse);
  const TTokenRule& b = *p.DefaultTable['b'];
  EXPECT_EQ(b.Body, (TRuleElement{0, 0, 1, 0, 0}));
  EXPECT_EQ(b.End.IsHandler, 1);
  EXPECT_EQ(b.End.IsCustom, 0);
  EXPECT_EQ(b.End.HandlerId, 2);
  EXPECT_EQ(b.End.Include, 1);
  const TTokenRule& c = *p.DefaultTable['c'];
  EXPECT_EQ(c.End.IsCustom, 1);
  EXPECT_EQ(c.End.HandlerId, 4);
  EXPECT_EQ(p.DefaultTable['e']->End.Count, 4);
}

TEST(TokensSection, BuiltInBodiesAndEndsMustBeCharacterHandlers) {
  // Ids 10 to 20 are accepted as a body in %%Handlers but not here, where a body or an end must be
  // one of the handlers 0 to 2.
  for (const char* rule :
       {"1 'a' 6 'b' 0", "1 'a' 'b' 3 0", "1 'a' __STD_NUMBER 'b' 0", "1 'a' 'b' 10 0", "1 'a' 'b' (0 - 1) 0"}) {
    const std::string msg = CompileError(std::string("%%tokens ") + rule);
    EXPECT_NE(msg.find("cannot be used here"), std::string::npos) << rule << " -> " << msg;
  }
}

TEST(TokensSection, Errors) {
  // A group start must be followed by a body: "?" cannot be one.
  EXPECT_EQ(CompileError("%%tokens 1 '[\\s\\t]' ? '[^\\s\\t]' _discard_"), At(1, 22, "Expression expected"));
  EXPECT_EQ(CompileError("%%tokens 1 'a' 'b' 'c'"), At(1, 23, "Expression expected"));  // no include flag
  EXPECT_EQ(CompileError("%%tokens 1 'ab' 'b' 'c' 0"), At(1, 16, "Single character specifier expected"));
  EXPECT_EQ(CompileError("%%tokens 1 'a' 'bc' 'c' 0"), At(1, 20, "Single character specifier expected"));
  // The state number must be followed by a parenthesis, even when the block would hold a single
  // rule.
  EXPECT_EQ(CompileError("%%tokens InState 1 1 'a' 'b' 'c' 0"), At(1, 21, "'(' expected"));
  EXPECT_EQ(CompileError("%%tokens InState 1 ( 1 'a' 'b' 'c' 0"), At(1, 37, "')' expected"));
  EXPECT_EQ(CompileError("%%tokens InState 256 ( )"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%tokens 256 'a' 'b' 'c' 0"), "plain: Range error, value outwith 0 .. 255");
}

// ---- %%Map

TEST(MapSection, MapsTokenValuesToStyles) {
  TKivParser p;
  CompileText(p, "%%map 1 2\n3 (2 + 2)\n255 255");
  EXPECT_EQ(p.Settings().GetMapEntry(1), 2);
  EXPECT_EQ(p.Settings().GetMapEntry(3), 4);
  EXPECT_EQ(p.Settings().GetMapEntry(255), 255);
  // A token value that the script does not map reads back as style 0.
  EXPECT_EQ(p.Settings().GetMapEntry(2), 0);
  EXPECT_EQ(CompileError("%%map 1 256"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%map 256 1"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%map 1"), At(1, 8, "Expression expected"));
}

}  // namespace
}  // namespace kiv::testing
