// The %%Language section: every entry and what it sets, editable styles, states, context
// states, colours with their default flags, fonts and tab columns.
#include <gtest/gtest.h>

#include "parser_test_support.hpp"

namespace kiv::testing {
namespace {

TKivParser& Compiled(TKivParser& p, const std::string& entries) {
  CompileText(p, "%%language\n" + entries);
  return p;
}

TEST(LanguageSection, PlainValueEntries) {
  TKivParser p;
  Compiled(
      p,
      "Name = 'Pascal' Case = __sensitive Options = __OPT_WORDWRAP or __OPT_AUTOINDENT\n"
      "ExampleText = 'begin\\nend' WordWrapColumn = 72 Gutter = 40 MarginWidth = 5 RightMargin = 100\n"
      "IndentStep = 4 WrapOverride = '#!' FontName = 'Lucida' FontSize = 12 FontCharSet = GREEK_CHARSET\n"
      "TabDefault = 8");
  const TKiv_Settings& s = p.Settings();
  EXPECT_EQ(s.LanguageName, "Pascal");
  EXPECT_TRUE(p.MatchCase);
  // 3072 is 0xC00, two bits set, which shows that `or` in the script joins the two option flags
  // bitwise.
  EXPECT_EQ(s.OptionFlags, 3072u);
  EXPECT_EQ(s.SampleText, "begin\rend");  // decoded: \n is CR
  EXPECT_EQ(s.WrapAtColumn, 72);
  EXPECT_EQ(s.Gutter, 40);
  EXPECT_EQ(s.Margin, 5);
  EXPECT_EQ(s.RightMargin, 100);
  EXPECT_EQ(s.IndentStep, 4);
  EXPECT_EQ(s.WrapOverrideMarks, "#!");
  EXPECT_EQ(s.FontName, "Lucida");
  EXPECT_EQ(s.FontSize, 12);
  // 161 is the Windows value of GREEK_CHARSET, so the script may use the constant's name where a
  // number is expected.
  EXPECT_EQ(s.FontCharSet, 161);
  EXPECT_EQ(s.GetDefTabStop(), 8);
}

TEST(LanguageSection, KeywordsAreCaseInsensitive) {
  TKivParser p;
  Compiled(p, "NAME = 'a' case = __INSENSITIVE gUtTeR = 3");
  EXPECT_EQ(p.Settings().LanguageName, "a");
  EXPECT_FALSE(p.MatchCase);
  EXPECT_EQ(p.Settings().Gutter, 3);
}

// Both entries are given 40 characters and keep the first 35. The cut is silent: the compile
// succeeds and the surplus is dropped.
TEST(LanguageSection, NamesAreCutTo35Characters) {
  TKivParser p;
  const std::string long40(40, 'n');
  Compiled(p, "Name = '" + long40 + "' WrapOverride = '" + long40 + "'");
  EXPECT_EQ(p.Settings().LanguageName, std::string(35, 'n'));
  EXPECT_EQ(p.Settings().WrapOverrideMarks, std::string(35, 'n'));
}

TEST(LanguageSection, IndentStepIsStoredBeforeItsRangeCheck) {
  TKivParser p;
  // The "plain:" prefix marks an error whose text carries no line and column, unlike those built
  // with At. The refused 30 can still be read from the settings afterwards, because the store
  // comes before the check.
  EXPECT_EQ(CompileError(p, "%%language IndentStep = 30"), "plain: Range error, value outwith 0 .. 20");
  EXPECT_EQ(p.Settings().IndentStep, 30);
  // Both ends of 0 .. 20 are accepted, and the parser that has just failed can be compiled again
  // without being rebuilt.
  Compiled(p, "IndentStep = 20");
  EXPECT_EQ(p.Settings().IndentStep, 20);
  Compiled(p, "IndentStep = 0");
  EXPECT_EQ(p.Settings().IndentStep, 0);
}

TEST(LanguageSection, ColoursTakeAnOptionalDefaultMark) {
  struct Case {
    const char* value;
    TColor color;
    bool isDefault;
  };
  // "[*]" before the colour sets the default flag. Empty brackets clear it, just as leaving the
  // brackets out does. TColor keeps red in the low byte and blue in the high one, hence 255 for
  // clRed and 0xFF0000 for clBlue.
  const Case cases[] = {{"clRed", 255, false}, {"[*] clBlue", 0xFF0000, true}, {"[] 5", 5, false}};
  // A new parser for each case keeps a flag set by "[*]" from carrying over into the case after
  // it.
  for (const auto& c : cases) {
    TKivParser p;
    const std::string v = c.value;
    Compiled(p,
             "SelTextColor = " + v + " SelTextBack = " + v + " GutterColor = " + v + " MarginColor = " + v);
    const TKiv_Settings& s = p.Settings();
    EXPECT_EQ(s.SelTextColor, c.color) << v;
    EXPECT_EQ(s.SelTextBack, c.color) << v;
    EXPECT_EQ(s.GutterColor, c.color) << v;
    EXPECT_EQ(s.MarginColor, c.color) << v;
    EXPECT_EQ(s.SelTextColorDefault, c.isDefault) << v;
    EXPECT_EQ(s.SelTextBackDefault, c.isDefault) << v;
    EXPECT_EQ(s.GutterColorDefault, c.isDefault) << v;
    EXPECT_EQ(s.MarginColorDefault, c.isDefault) << v;
  }
  // The expected column is one past the token that was refused: the 5 stands in column 29, so the
  // error says 30. The other At expectations for a wrong token follow the same count.
  EXPECT_EQ(CompileError("%%language GutterColor = [* 5"), At(1, 30, "']' expected"));
}

TEST(LanguageSection, FontCharSetIsAByte) {
  EXPECT_EQ(CompileError("%%language FontCharSet = 256"), "plain: Range error, value outwith 0 .. 255");
}

TEST(LanguageSection, TabColumnsAreParsedAsWritten) {
  TKivParser p;
  // Columns are written from 1 and stored from 0, so 5, 9 and 13 become 4, 8 and 12. A space and a
  // semicolon both separate them, and -1 marks the end of the list.
  Compiled(p, "TabColumns = '5 9;13'");
  const TTabStops& stops = p.Settings().TabStops();
  EXPECT_EQ(stops[0], 4);
  EXPECT_EQ(stops[1], 8);
  EXPECT_EQ(stops[2], 12);
  EXPECT_EQ(stops[3], -1);
  // The notation's own errors pass on as they are.
  EXPECT_NE(CompileError("%%language TabColumns = '9 5'"), "no error");
}

TEST(LanguageSection, AnchorTakesAListOrOneValue) {
  struct Case {
    const char* value;
    TByteSet expected;
  };
  // An empty list stands for state 0 rather than for no state. Commas between the values are
  // optional, as "[1, 2 3]" shows, and a bare 7 gives the same set as a list of one.
  const Case cases[] = {
      {"[]", TByteSet{0}}, {"7", TByteSet{7}}, {"[1, 2 3]", TByteSet{1, 2, 3}}, {"0", TByteSet{0}}};
  for (const auto& c : cases) {
    TKivParser p;
    Compiled(p, std::string("Anchor = ") + c.value);
    EXPECT_EQ(p.GetAnchor(), c.expected) << c.value;
  }
  EXPECT_EQ(CompileError("%%language Anchor = 300"), "plain: Range error, value outwith 0 .. 255");
}

TEST(LanguageSection, StartStateAddsOneValueOrReplacesWithASet) {
  TKivParser p;
  Compiled(p, "StartState = 3");
  // A bare value is added to the default {0}, so 3 gives {0, 3}.
  EXPECT_EQ(p.StartStates, (TByteSet{0, 3}));
  Compiled(p, "StartState = [3]");
  // The bracketed form takes the place of the whole set, so state 0 is gone unless the list names
  // it.
  EXPECT_EQ(p.StartStates, TByteSet{3});
  Compiled(p, "StartState = [4] StartState = 5");  // a later entry starts again from {0}
  EXPECT_EQ(p.StartStates, (TByteSet{0, 5}));
}

// Unlike StartState, a bare value here does not bring in state 0: 6 gives {6} and not {0, 6}.
TEST(LanguageSection, BoundStatesTakeASetOrOneValue) {
  TKivParser p;
  Compiled(p, "BoundStates = 6");
  EXPECT_EQ(p.BoundStates, TByteSet{6});
  Compiled(p, "BoundStates = [1, 9]");
  EXPECT_EQ(p.BoundStates, (TByteSet{1, 9}));
}

TEST(LanguageSection, ContextStatesGiveEachListedValueItsSet) {
  TKivParser p;
  // One pair of parentheses may hold several values that share the set behind them, so 3 and 4
  // both get {2, 5}. In "(6 (3 + 4))" the inner parentheses are an expression, which makes the
  // values 6 and 7, with no set given.
  Compiled(p, "StartState = 1 ContextStates = (3, 4 [2, 5]), (6 (3 + 4)), (8 [])");
  EXPECT_EQ(p.ContextStates[3], (TByteSet{2, 5}));
  EXPECT_EQ(p.ContextStates[4], (TByteSet{2, 5}));
  // Without a set (or with an empty one) a value keeps the start states.
  EXPECT_EQ(p.ContextStates[6], (TByteSet{0, 1}));
  EXPECT_EQ(p.ContextStates[7], (TByteSet{0, 1}));
  EXPECT_EQ(p.ContextStates[8], (TByteSet{0, 1}));
  // Value 0 is not listed at all and still gets the start states {0, 1}.
  EXPECT_EQ(p.ContextStates[0], (TByteSet{0, 1}));
}

TEST(LanguageSection, ContextStatesRefuseAValueGivenTwice) {
  EXPECT_EQ(CompileError("%%language ContextStates = (3 [1]), (3 [2])"),
            "plain: Token value 3 re-specified in ContextState");
  // The first entry fills every empty slot, so a second entry fails at its first value.
  EXPECT_EQ(CompileError("%%language ContextStates = (3 [1]) ContextStates = (9 [2])"),
            "plain: Token value 9 re-specified in ContextState");
}

TEST(LanguageSection, ContextStatesErrors) {
  EXPECT_EQ(CompileError("%%language ContextStates = 3"), At(1, 29, "'(' expected"));
  // At least one value is needed before the closing parenthesis.
  EXPECT_EQ(CompileError("%%language ContextStates = ()"), At(1, 30, "Expression expected"));
  // The set ends the group: once "[2]" has been read only ")" may follow, so the 3 in column 35 is
  // refused.
  EXPECT_EQ(CompileError("%%language ContextStates = (1 [2] 3)"), At(1, 36, "')' expected"));
  EXPECT_EQ(CompileError("%%language ContextStates = (256)"), "plain: Range error, value outwith 0 .. 255");
}

TEST(LanguageSection, EditableStylesFillTheFreeSlots) {
  TKivParser p;
  // The second EditableStyles entry goes on at slot 3 instead of starting over. Slots count from
  // 1, and an empty name marks a free one, as slot 4 shows.
  Compiled(p, "EditableStyles ('Comment', 2), ('Keyword', 3) EditableStyles ('String', (4 + 1))");
  const TKiv_Settings& s = p.Settings();
  EXPECT_EQ(s.GetEditableEntry(1), (TEditableEntry{"Comment", 2}));
  EXPECT_EQ(s.GetEditableEntry(2), (TEditableEntry{"Keyword", 3}));
  EXPECT_EQ(s.GetEditableEntry(3), (TEditableEntry{"String", 5}));
  EXPECT_EQ(s.GetEditableEntry(4).Name, "");
}

TEST(LanguageSection, EditableStyleNamesAreCutTo25Characters) {
  TKivParser p;
  Compiled(p, "EditableStyles ('" + std::string(30, 'x') + "', 1)");
  EXPECT_EQ(p.Settings().GetEditableEntry(1).Name, std::string(25, 'x'));
}

TEST(LanguageSection, EditableStyleValueMustBeAByte) {
  TKivParser p;
  // The ")" after 300 is in column 46 and the error says 47, so the parser has already read the
  // token behind the number when it refuses the value.
  EXPECT_EQ(CompileError(p, "%%language EditableStyles ('a', 1), ('b', 300)"),
            At(1, 47, "Value must be 0..255"));
  // Pairs are stored one by one as they are read. The failure in the second pair leaves the first
  // in place and slot 2 free.
  EXPECT_EQ(p.Settings().GetEditableEntry(1), (TEditableEntry{"a", 1}));
  EXPECT_EQ(p.Settings().GetEditableEntry(2).Name, "");
}

TEST(LanguageSection, AtMost25EditableStyles) {
  std::string pairs;
  // Builds 25 pairs, ('s1', 1) to ('s25', 1), which is exactly as many as there are slots.
  for (int i = 1; i <= 25; ++i) pairs += std::string(i > 1 ? ", " : "") + "('s" + std::to_string(i) + "', 1)";
  TKivParser p;
  Compiled(p, "EditableStyles " + pairs);
  EXPECT_EQ(p.Settings().GetEditableEntry(25).Name, "s25");
  // A 26th pair in the same entry, and any entry once every slot is taken.
  EXPECT_EQ(CompileError("%%language EditableStyles " + pairs + ", ('x', 1)").substr(0, 19),
            "** ERROR near line ");
  EXPECT_NE(
      CompileError("%%language EditableStyles " + pairs + ", ('x', 1)").find("Too many editable styles"),
      std::string::npos);
  // The text before the pairs is 26 characters long, and the "(" of the second entry is the 17th
  // character after them. Adding 18 gives the column just past it, so the entry is refused before
  // its name is read.
  EXPECT_EQ(CompileError("%%language EditableStyles " + pairs + " EditableStyles ('y', 2)"),
            At(1, static_cast<int>(26 + pairs.size() + 18), "Too many editable styles"));
}

TEST(LanguageSection, EditableStylesErrors) {
  EXPECT_EQ(CompileError("%%language EditableStyles 'a'"), At(1, 30, "'(' expected"));
  EXPECT_EQ(CompileError("%%language EditableStyles (1"), At(1, 29, "String value expected"));
  EXPECT_EQ(CompileError("%%language EditableStyles ('a' 1"), At(1, 33, "',' expected"));
  EXPECT_EQ(CompileError("%%language EditableStyles ('a', 1"), At(1, 34, "')' expected"));
}

TEST(LanguageSection, GutterFontEntries) {
  TKivParser p;
  Compiled(p,
           "GutterFontName = 'Arial' GutterFontSize = 7 GutterFontColor = clNavy GutterFontStyle = [fsBold, "
           "fsUnderline]");
  const TKivFont& f = p.Settings().GutterFont();
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.Size(), 7);
  EXPECT_EQ(f.Color(), 0x800000);
  // The style is a bit set: bold is 1, italic 2 and underline 4, so bold with underline makes 5.
  EXPECT_EQ(f.Style(), 5);
  // The "=" before the style list may be left out.
  Compiled(p, "GutterFontStyle [fsItalic]");
  // The new list replaces the old style. Had italic been added to the earlier 5, the result would
  // be 7.
  EXPECT_EQ(p.Settings().GutterFont().Style(), 2);
}

TEST(LanguageSection, FontStyleNumbersOutsideZeroToSevenAreIgnored) {
  TKivParser p;
  // Of these only 7 and 0 are bit numbers within a byte, giving 0x80 | 0x01 = 0x81. The longest
  // expression is the smallest 32-bit integer, which must be dropped like the other numbers and
  // not used as a shift count.
  Compiled(p, "GutterFontStyle = [7, 8, 100, (0 - 1), (0 - 2147483647 - 1), 0]");
  EXPECT_EQ(p.Settings().GutterFont().Style(), 0x81);
  Compiled(p, "GutterFontStyle = []");
  EXPECT_EQ(p.Settings().GutterFont().Style(), 0);
}

TEST(LanguageSection, BadFontStyleList) {
  EXPECT_EQ(CompileError("%%language GutterFontStyle = [1, 'x']"), At(1, 37, "Bad font style specifier"));
  // The unclosed "(1" is reported as a bad font style, not as a missing parenthesis, so an error
  // inside an element takes the list's own message.
  EXPECT_EQ(CompileError("%%language GutterFontStyle = [(1]"), At(1, 34, "Bad font style specifier"));
  EXPECT_EQ(CompileError("%%language GutterFontStyle = 1"), At(1, 31, "'[' expected"));
  // Commas are required between styles, whereas the Anchor list accepts "2 3" without one.
  EXPECT_EQ(CompileError("%%language GutterFontStyle = [1 2]"), At(1, 34, "']' expected"));
}

TEST(LanguageSection, MissingEqualsOrString) {
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {
      {"Name 'x'", "'=' expected"},
      {"Case 1", "'=' expected"},
      {"Options 1", "'=' expected"},
      {"Anchor [1]", "'=' expected"},
      {"StartState 1", "'=' expected"},
      {"TabColumns '5'", "'=' expected"},
      {"Name = 1", "String value expected"},
      {"ExampleText = 1", "String value expected"},
      {"FontName = 1", "String value expected"},
      {"TabColumns = 5", "String value expected"},
      {"WrapOverride = 1", "String value expected"},
      {"GutterFontName = 1", "String value expected"},
  };
  for (const auto& c : cases) {
    const std::string msg = CompileError(std::string("%%language ") + c.entry);
    // Looks for the message behind its ": " separator only, because the column differs with the
    // length of each entry.
    EXPECT_NE(msg.find(std::string(": ") + c.message), std::string::npos) << c.entry << " -> " << msg;
  }
}

}  // namespace
}  // namespace kiv::testing
