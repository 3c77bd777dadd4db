// The presentation and editing sections: %%Effects, %%States, %%Containers, %%Keys,
// %%AutoReplace and %%Templates.
#include <gtest/gtest.h>

#include "parser_test_support.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"

namespace kiv::testing {
namespace {

// ---- %%Effects

TEST(EffectsSection, RedefiningPlainTextIsAllowed) {
  TKivParser p;
  // The first section gives style 0 black on white. The inline check then compiles style 0 twice
  // in one section and still gets "no error": style 0 is exempt from the duplicate check that
  // stops style 1 in the next test.
  CompileText(p, "%%effects 0 [] clBlack clWhite");
  const TFormatEntry& e = p.Settings().GetFormatEntry(0);
  EXPECT_EQ(e.Style, 0);
  EXPECT_EQ(e.Foreground, 0);
  EXPECT_EQ(e.Background, 0xFFFFFF);
  EXPECT_EQ(e.InUse, 1);
  EXPECT_EQ(CompileError("%%effects 0 [] clBlack clWhite 0 [fsBold] clRed clWhite"), "no error");
}

TEST(EffectsSection, ASecondEntryForAStyleIsRefused) {
  TKivParser p;
  // Line two is 8 characters long, so column 9 lies just behind it: the duplicate is reported once
  // the whole entry has been read. The first entry for style 1 stays in use after the failure.
  EXPECT_EQ(CompileError(p, "%%effects 1 [] 0 0\n1 [] 0 0"), At(2, 9, "Duplicate %%effect entry"));
  EXPECT_EQ(p.Settings().GetFormatEntry(1).InUse, 1);
}

TEST(EffectsSection, StylesDefaultFlagsAndHotspot) {
  TKivParser p;
  // A "*" after a colour sets the matching default flag, and the colour itself is still stored.
  // The string is optional, and a number after it starts the next entry, here style 6.
  CompileText(p, "%%effects 5 [fsBold, fsItalic] clNavy * clWhite * 'Hotspot'\n6 [fsStrikeout] clRed clBlue");
  const TFormatEntry& e = p.Settings().GetFormatEntry(5);
  // Each font style is one bit: fsBold is 1 and fsItalic is 2, giving 3, while fsStrikeout below
  // is 8.
  EXPECT_EQ(e.Style, 3);
  // Colours have blue in the high byte and red in the low one, so navy is 0x800000, not 0x000080.
  EXPECT_EQ(e.Foreground, 0x800000);
  EXPECT_EQ(e.Background, 0xFFFFFF);
  EXPECT_TRUE(e.DefaultForeground);
  EXPECT_TRUE(e.DefaultBackground);
  EXPECT_TRUE(e.ActiveSite);
  EXPECT_EQ(e.InUse, 1);
  const TFormatEntry& f = p.Settings().GetFormatEntry(6);
  EXPECT_EQ(f.Style, 8);
  EXPECT_FALSE(f.DefaultForeground);
  EXPECT_FALSE(f.DefaultBackground);
  EXPECT_FALSE(f.ActiveSite);
  EXPECT_TRUE(p.Settings().HasActiveSites());
}

TEST(EffectsSection, OnlyHotspotIsConsumedAsAString) {
  TKivParser p;
  // The word is matched without regard to case. The doubled backslash is for C++: the script sees
  // \x73, which is "s", so the second string also reads "hotspot".
  CompileText(p, "%%effects 1 [] 0 0 'HOTSPOT' 2 [] 0 0 'hot\\x73pot'");  // decoded before comparing
  EXPECT_TRUE(p.Settings().GetFormatEntry(1).ActiveSite);
  EXPECT_TRUE(p.Settings().GetFormatEntry(2).ActiveSite);
  EXPECT_EQ(CompileError("%%effects 1 [] 0 0 'link'"), At(1, 26, "Script syntax error"));
}

TEST(EffectsSection, FontStyleNumbersOutsideZeroToSevenAreIgnored) {
  TKivParser p;
  // A style number n sets bit n of one byte. Of this list just 4 is within 0 to 7, so the result
  // is 1 << 4 = 16; 8, 255, -1 and -8 set nothing and raise no error.
  CompileText(p, "%%effects 1 [8, 4, 255, (0 - 1), (0 - 8)] 0 0");
  EXPECT_EQ(p.Settings().GetFormatEntry(1).Style, 16);
}

TEST(EffectsSection, Errors) {
  EXPECT_EQ(CompileError("%%effects 1 fsBold 0 0"), At(1, 20, "'[' expected"));
  EXPECT_EQ(CompileError("%%effects 1 [fsBold 0 0"), At(1, 23, "']' expected"));
  EXPECT_EQ(CompileError("%%effects 1 [fsBold, *] 0 0"), At(1, 24, "Bad font style specifier"));
  EXPECT_EQ(CompileError("%%effects 1 [] 0"), At(1, 17, "Expression expected"));
  // Range errors come back with the "plain:" prefix and carry no line and column, unlike the
  // syntax errors above.
  EXPECT_EQ(CompileError("%%effects 256 [] 0 0"), "plain: Range error, value outwith 0 .. 255");
}

// ---- %%States

TEST(StatesSection, TrailingPopDropsTheChanges) {
  TKivParser p;
  // A pop after the list wins over everything before it: StackOps becomes 8 rather than 1 or 9,
  // both state sets are emptied, and NoChange is therefore 1.
  CompileText(p, "%%states 7 push ( +1 -2 ) pop");
  const TTokenStateRec& r = StateRec(p, 7);
  EXPECT_EQ(r.StackOps, 8);
  EXPECT_TRUE(r.EnterStates.Empty());
  EXPECT_TRUE(r.LeaveStates.Empty());
  EXPECT_EQ(r.NoChange, 1);
  EXPECT_EQ(r.ValidStates, TByteSet{0});
}

TEST(StatesSection, ChangesAccumulateOverEntries) {
  TKivParser p;
  // A second definition of token 7 adds to its record instead of replacing it. State 2 ends up in
  // both sets, because a later "-" does not take it out of EnterStates.
  CompileText(p, "%%states 7 ( +[1, 2] ) %%states 7 ( -[2] )");
  const TTokenStateRec& r = StateRec(p, 7);
  EXPECT_EQ(r.EnterStates, (TByteSet{1, 2}));
  EXPECT_EQ(r.LeaveStates, TByteSet{2});
  EXPECT_EQ(r.NoChange, 0);
  EXPECT_EQ(r.StackOps, 0);
}

TEST(StatesSection, StackWords) {
  struct Case {
    const char* entry;
    Byte ops;
  };
  // The position of the word decides its value: push and pop before the list give 1 and 2, after
  // it 4 and 8. The values are not combined: in the last case the trailing push replaces the
  // leading pop, giving 4 and not 6.
  const Case cases[] = {
      {"7 push ( +1 )", 1}, {"7 pop ( +1 )", 2}, {"7 ( +1 ) push", 4},
      {"7 ( +1 ) pop", 8},  {"7 ( +1 )", 0},     {"7 pop ( +1 ) push", 4},
  };
  for (const auto& c : cases) {
    // A fresh parser per case is needed, since changes to token 7 would otherwise accumulate from
    // one case to the next.
    TKivParser p;
    CompileText(p, std::string("%%states ") + c.entry);
    EXPECT_EQ(StateRec(p, 7).StackOps, c.ops) << c.entry;
    // A trailing pop (8) discards the state changes, so EnterStates holds state 1 in the other
    // cases alone.
    if (c.ops != 8) {
      EXPECT_EQ(StateRec(p, 7).EnterStates, TByteSet{1}) << c.entry;
    }
  }
}

TEST(StatesSection, SingleStatesAndComputedOnes) {
  TKivParser p;
  // Inside the list a sign starts a new change, so "+1 +(2 + 2)" enters 1 and 4 rather than 5. A
  // sum has to stand in parentheses. Commas between states in brackets may be left out.
  CompileText(p, "%%states 3 ( +1 +(2 + 2) -[5 6] -7 )");
  const TTokenStateRec& r = StateRec(p, 3);
  EXPECT_EQ(r.EnterStates, (TByteSet{1, 4}));
  EXPECT_EQ(r.LeaveStates, (TByteSet{5, 6, 7}));
}

TEST(StatesSection, AnEmptyChangeListStillMakesARecord) {
  TKivParser p;
  CompileText(p, "%%states 9 ( ) 10 ( ) push");
  EXPECT_EQ(StateRec(p, 9).NoChange, 1);
  EXPECT_EQ(StateRec(p, 9).ValidStates, TByteSet{0});
  EXPECT_EQ(StateRec(p, 10).StackOps, 4);
}

TEST(StatesSection, LaterDefinitionsAddTheirStates) {
  TKivParser p;
  // The %%states entry creates the record with valid state 0. The token rule then adds state 1 and
  // the word list state 2, which gives {0, 1, 2}; the entered state 1 is left as it was.
  CompileText(p, "%%states 4 ( +1 ) %%tokens InState 1 ( 4 'x' 'y' 'z' 0 ) %%words 'w' '' 4 [2]");
  const TTokenStateRec& r = StateRec(p, 4);
  EXPECT_EQ(r.ValidStates, (TByteSet{0, 1, 2}));
  EXPECT_EQ(r.EnterStates, TByteSet{1});
}

TEST(StatesSection, AnEarlierRuleKeepsItsValidStates) {
  TKivParser p;
  // In this order the token rule makes the record, with state 1 alone. State 0 is what %%states
  // gives a record it creates itself, so it is not added to one that already exists.
  CompileText(p, "%%tokens InState 1 ( 4 'x' 'y' 'z' 0 ) %%states 4 ( +2 )");
  EXPECT_EQ(StateRec(p, 4).ValidStates, TByteSet{1});
}

TEST(StatesSection, Errors) {
  // "7 +1" is one value, 8: the change list's "(" is missing after it.
  EXPECT_EQ(CompileError("%%states 7 +1"), At(1, 14, "'(' expected"));
  EXPECT_EQ(CompileError("%%states 7 ( +1"), At(1, 16, "')' expected"));
  // A value without a sign is not a change, so the list counts as finished and its closing
  // parenthesis is expected.
  EXPECT_EQ(CompileError("%%states 7 ( 1 )"), At(1, 15, "')' expected"));
  EXPECT_EQ(CompileError("%%states 7 ( + )"), At(1, 17, "Expression expected"));
  EXPECT_EQ(CompileError("%%states 7 ( +256 )"), "plain: Range error, value outwith 0 .. 255");
  // One stack word at most may stand before the list; the second push is met where "(" has to be.
  EXPECT_EQ(CompileError("%%states 7 push push ( )"), At(1, 21, "'(' expected"));
}

// ---- %%Containers

TEST(ContainersSection, MarksTheRecordAsAContainer) {
  TKivParser p;
  // A container entry takes the same change list as %%states, and a record it creates also starts
  // with valid state 0.
  CompileText(p, "%%containers 12 ( +3 -[0] )");
  const TTokenStateRec& r = StateRec(p, 12);
  EXPECT_EQ(r.IsContainer, 1);
  EXPECT_EQ(r.EnterStates, TByteSet{3});
  EXPECT_EQ(r.LeaveStates, TByteSet{0});
  EXPECT_EQ(r.NoChange, 0);
  EXPECT_EQ(r.ValidStates, TByteSet{0});
  EXPECT_EQ(r.StackOps, 0);
}

TEST(ContainersSection, AnExistingRecordIsKept) {
  TKivParser p;
  // The empty list changes nothing: the push (1) and the entered state from %%states survive, and
  // only the container mark is added.
  CompileText(p, "%%states 12 push ( +1 ) %%containers 12 ( )");
  const TTokenStateRec& r = StateRec(p, 12);
  EXPECT_EQ(r.IsContainer, 1);
  EXPECT_EQ(r.StackOps, 1);
  EXPECT_EQ(r.EnterStates, TByteSet{1});
}

TEST(ContainersSection, Errors) {
  EXPECT_EQ(CompileError("%%containers 12 +3"), At(1, 19, "'(' expected"));
  EXPECT_EQ(CompileError("%%containers 12 ( +3"), At(1, 21, "')' expected"));
  // Stack words belong to %%states. After a container's closing parenthesis, push is a syntax
  // error.
  EXPECT_EQ(CompileError("%%containers 12 ( +3 ) push"), At(1, 28, "Script syntax error"));
}

// ---- %%Keys

TEST(KeysSection, StrokesWithModifiersAndAName) {
  TKivParser p;
  // "|" separates alternative sequences for one action, so caUNDO (41) gets two key pairs.
  CompileText(p, "%%keys caUNDO ( [ctrl] 'z' | [alt] BACKSPACE ) 'Undo'");
  const TKeyboardActionContoller& k = p.Settings().KeyController();
  EXPECT_EQ(k.GetNumKeyPairs(41), 2);
  ActionCode code = 0;
  // A stroke is a key code plus modifier bits: 0x2000 shift, 0x4000 ctrl, 0x8000 alt. The letter
  // is stored in upper case, so ctrl with 'z' is 0x4000 + 0x5A = 0x405A. The 0 means that there is
  // no second stroke.
  EXPECT_TRUE(k.IsKeyActionDefined(0x405A, 0, code));
  EXPECT_EQ(code, 41);
  EXPECT_TRUE(k.IsKeyActionDefined(0x8008, 0, code));
  EXPECT_EQ(code, 41);
  EXPECT_EQ(k.GetActionCodeName(41), "Undo");
  // The map holds only what the script defines.
  EXPECT_EQ(k.GetNumKeyPairs(caLEFT), 0);
  EXPECT_EQ(k.GetActionCodeName(caLEFT), "");
}

TEST(KeysSection, TwoStrokeSequence) {
  TKivParser p;
  // A comma joins two strokes into one sequence, where "|" would make them alternatives. The
  // modifier applies to the first stroke only, so the second is plain 0x0030.
  CompileText(p, "%%keys caSETBOOKMARK0 ( [ctrl] 'K', '0' )");
  TStroke first = 0, second = 0;
  p.Settings().KeyController().GetFirstKeyPair(20, first, second);
  EXPECT_EQ(first, 0x404B);
  EXPECT_EQ(second, 0x0030);
}

TEST(KeysSection, ModifierListsInAnyOrder) {
  TKivParser p;
  // Modifiers may come in any order, with or without commas, and "[,]" means none: alt, shift and
  // ctrl with F5 give 0xE000 + 0x74 = 0xE074. A key may also be a computed code: 65 + 1 is 0x42,
  // plain B, which does not clash with shift+B, 0x2042.
  CompileText(p, "%%keys 100 ( [alt, shift ctrl] F5 | [,] 'a' | [shift] 'b' ) %%keys 101 ( 65 + 1 )");
  ActionCode code = 0;
  EXPECT_TRUE(p.Settings().KeyController().IsKeyActionDefined(0xE074, 0, code));
  EXPECT_EQ(code, 100);
  EXPECT_TRUE(p.Settings().KeyController().IsKeyActionDefined(0x0041, 0, code));
  EXPECT_TRUE(p.Settings().KeyController().IsKeyActionDefined(0x2042, 0, code));
  EXPECT_EQ(code, 100);
  EXPECT_TRUE(p.Settings().KeyController().IsKeyActionDefined(0x0042, 0, code));
  EXPECT_EQ(code, 101);
}

TEST(KeysSection, AnEmptySectionLeavesAnEmptyMap) {
  TKivParser p;
  ASSERT_GT(p.Settings().KeyController().GetNumKeyPairs(caLEFT), 0);  // the default map
  // The section header alone is enough to drop the default map, names included.
  CompileText(p, "%%keys");
  EXPECT_EQ(p.Settings().KeyController().GetNumKeyPairs(caLEFT), 0);
  EXPECT_TRUE(p.Settings().KeyController().ActionNames().empty());
}

TEST(KeysSection, LaterKeySectionsAddToTheMap) {
  TKivParser p;
  // Only the first %%keys section of a script clears the map. The second one adds to it, even with
  // another section in between.
  CompileText(p, "%%keys caCUT ( [ctrl] 'X' ) %%map 1 1 %%keys caCOPY ( [ctrl] 'C' )");
  EXPECT_EQ(p.Settings().KeyController().GetNumKeyPairs(caCUT), 1);
  EXPECT_EQ(p.Settings().KeyController().GetNumKeyPairs(caCOPY), 1);
}

TEST(KeysSection, NamesWithoutKeys) {
  TKivParser p;
  // The key list is optional. A number after a name starts the next entry, and escapes in names
  // are decoded: \x21 is "!".
  CompileText(p, "%%keys 200 'Compile' 201 'Run\\x21'");
  EXPECT_EQ(p.Settings().KeyController().GetActionCodeName(200), "Compile");
  EXPECT_EQ(p.Settings().KeyController().GetActionCodeName(201), "Run!");
}

TEST(KeysSection, ConflictingSequencesRaiseTheKeyMapsError) {
  TKivParser p;
  // Ctrl+K cannot be a complete sequence and also the first stroke of Ctrl+K, B. The key map's own
  // exception reaches the caller here.
  EXPECT_THROW(CompileText(p, "%%keys 1 ( [ctrl] 'K' ) 2 ( [ctrl] 'K', 'B' )"), EAmbigiousKeyPair);
  // The message names both actions, also before the script has named them, and the sequences.
  const char* script = "%%keys caUNDO ( [ctrl] 'z' ) 'Undo' 100 ( [ctrl, shift] 'z' | [ctrl] 'Z' ) 'Mine'";
  // Ctrl+Shift+Z is free, but action 100's second alternative, ctrl with 'Z', is the same stroke
  // as Undo's ctrl with 'z'. The name 'Mine' comes after the keys and is not yet known, hence
  // "action 100" in the message.
  try {
    TKivParser q;
    CompileText(q, script);
    // Without this line the test would pass if nothing was thrown.
    ADD_FAILURE() << "no error";
  } catch (const EAmbigiousKeyPair& e) {
    EXPECT_EQ(e.Message(), "Duplicate key sequence definition for\r\n\"action 100\" and \"Undo\" (Ctrl+Z)");
  }
}

TEST(KeysSection, NegativeActionCodesAreRefused) {
  TKivParser p;
  // The code is refused before its keys are stored, so action -1 has no key pairs afterwards.
  // Column 17 lies behind the "(", which has already been read when the error is raised. Code 0 is
  // the lowest one accepted.
  EXPECT_EQ(CompileError(p, "%%keys (0 - 1) ( 'A' )"), At(1, 17, "Action code -1 is below 0"));
  EXPECT_EQ(p.Settings().KeyController().GetNumKeyPairs(-1), 0);
  EXPECT_EQ(CompileError("%%keys 0 ( 'A' )"), "no error");
}

TEST(KeysSection, Errors) {
  // The column is the one behind the string: 'ab' fills columns 12 to 15, so 16 is reported.
  EXPECT_EQ(CompileError("%%keys 1 ( 'ab' )"), At(1, 16, "Single character specifier expected"));
  EXPECT_EQ(CompileError("%%keys 1 ( '' )"), At(1, 14, "Single character specifier expected"));
  EXPECT_EQ(CompileError("%%keys 1 ( [ctrl )"), At(1, 19, "']' expected"));
  EXPECT_EQ(CompileError("%%keys 1 ( [ctrl] )"), At(1, 20, "Key specification required"));
  EXPECT_EQ(CompileError("%%keys 1 ( 'a' | )"), At(1, 19, "Key specification required"));
  // Modifiers are refused on the second stroke of a sequence.
  EXPECT_EQ(CompileError("%%keys 1 ( 'a', [ctrl] 'b' )"), At(1, 18, "Key specification required"));
  EXPECT_EQ(CompileError("%%keys 1 ( 'a' 'b' )"), At(1, 19, "')' expected"));
  EXPECT_EQ(CompileError("%%keys 1 ( 256 )"), "plain: Range error, value outwith 0 .. 255");
  EXPECT_EQ(CompileError("%%keys 1 ( 'a' ) ''"), At(1, 20, "Key function name cannot be blank"));
  EXPECT_EQ(CompileError("%%keys 1 '" + std::string(256, 'n') + "'"),
            At(1, 268, "String too long (256 characters, at most 255 allowed)"));
}

// ---- %%AutoReplace

TEST(AutoReplaceSection, EntriesAndActivationKeys) {
  TKivParser p;
  // Bodies are decoded, and a line break is stored as a single carriage return: \n becomes "\r".
  // The activation keys keep their backslash and braces.
  CompileText(p, "%%autoreplace 'teh' = 'the' 'adn' = 'and\\n' actionkeys = ';,\\{Return}'");
  const TAutoReplace& a = p.Settings().AutoReplace();
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.IndexOf("teh") >= 0, true);
  EXPECT_EQ(a.EntryAt(a.IndexOf("teh")).Body, "the");
  EXPECT_EQ(a.EntryAt(a.IndexOf("adn")).Body, "and\r");
  EXPECT_EQ(a.ActivateKeys(), ";,\\{Return}");  // taken as written
}

TEST(AutoReplaceSection, TheListHoldsOnlyTheScriptsEntries) {
  TKivParser p;
  // This entry is in the list before compiling. The first %%autoreplace section removes it, while
  // the second keeps what the first one added, leaving two.
  p.Settings().AutoReplace().AddEntry("old", "entry");
  CompileText(p, "%%autoreplace 'a' = 'b' %%autoreplace 'c' = 'd'");
  EXPECT_EQ(p.Settings().AutoReplace().Count(), 2);
  EXPECT_EQ(p.Settings().AutoReplace().IndexOf("old"), -1);
}

TEST(AutoReplaceSection, Errors) {
  EXPECT_EQ(CompileError("%%autoreplace 'a' 'b'"), At(1, 22, "'=' expected"));
  EXPECT_EQ(CompileError("%%autoreplace 'a' = 1"), At(1, 22, "String value expected"));
  EXPECT_EQ(CompileError("%%autoreplace actionkeys ';'"), At(1, 29, "'=' expected"));
  EXPECT_EQ(CompileError("%%autoreplace actionkeys = 1"), At(1, 29, "String value expected"));
  // The activation keys are stored undecoded but still checked: a key name without its closing
  // brace is refused.
  EXPECT_EQ(CompileError("%%autoreplace actionkeys = '\\{Return'"), At(1, 38, "Bad key specifier"));
  EXPECT_EQ(CompileError("%%autoreplace '" + std::string(256, 'w') + "' = 'x'"),
            At(1, 273, "String too long (256 characters, at most 255 allowed)"));
  EXPECT_EQ(CompileError("%%autoreplace actionkeys = '" + std::string(256, ';') + "'"),
            At(1, 286, "String too long (256 characters, at most 255 allowed)"));
}

// ---- %%Templates

TEST(TemplatesSection, TemplatesWithAndWithoutDescription) {
  TKivParser p;
  // The description in parentheses is optional and empty when left out. In the body, \n becomes
  // "\r", while the spaces and the "|" after it are kept.
  CompileText(p, "%%templates 'fori' ('for loop') = 'for i := 1 to n do\\n  |' 'beg' = 'begin end'");
  const TCodeTemplates& t = p.Settings().Templates();
  ASSERT_EQ(t.Count(), 2);
  const int fori = t.IndexOf("fori");
  ASSERT_GE(fori, 0);
  EXPECT_EQ(t.EntryAt(fori).Description, "for loop");
  EXPECT_EQ(t.EntryAt(fori).Body, "for i := 1 to n do\r  |");
  const int beg = t.IndexOf("beg");
  ASSERT_GE(beg, 0);
  EXPECT_EQ(t.EntryAt(beg).Description, "");
  EXPECT_EQ(t.EntryAt(beg).Body, "begin end");
}

TEST(TemplatesSection, HotKey) {
  TKivParser p;
  // The hot key is encoded like the strokes in %%keys: ctrl with 'J' is 0x404A, shift and alt with
  // F2 is 0xA071, and 'q' is stored as upper case 0x51. Each compile on the same parser replaces
  // the previous key.
  CompileText(p, "%%templates hotkey = ( [ctrl] 'J' )");
  EXPECT_EQ(p.Settings().Templates().ActivationKey, 0x404A);
  CompileText(p, "%%templates hotkey = ( [shift, alt] F2 )");
  EXPECT_EQ(p.Settings().Templates().ActivationKey, 0xA071);
  CompileText(p, "%%templates hotkey = ( 'q' )");
  EXPECT_EQ(p.Settings().Templates().ActivationKey, 0x0051);
}

TEST(TemplatesSection, TheTemplatesHoldOnlyTheScriptsEntries) {
  TKivParser p;
  p.Settings().Templates().AddMacro("old", "", false, "x");
  // As with the other lists, the first section drops the existing entries and a later one adds,
  // even after a %%language section.
  CompileText(p, "%%templates 'a' = 'b' %%language Name = 'x' %%templates 'c' = 'd'");
  EXPECT_EQ(p.Settings().Templates().Count(), 2);
  EXPECT_EQ(p.Settings().Templates().IndexOf("old"), -1);
}

TEST(TemplatesSection, Errors) {
  EXPECT_EQ(CompileError("%%templates 'a' ('d' = 'b'"), At(1, 23, "')' expected"));
  EXPECT_EQ(CompileError("%%templates 'a' (1) = 'b'"), At(1, 19, "String value expected"));
  EXPECT_EQ(CompileError("%%templates 'a' 'b'"), At(1, 20, "'=' expected"));
  EXPECT_EQ(CompileError("%%templates 'a' = 1"), At(1, 20, "String value expected"));
  EXPECT_EQ(CompileError("%%templates hotkey ( 'J' )"), At(1, 21, "'=' expected"));
  // The parentheses around the hot key are required, even for a single plain key.
  EXPECT_EQ(CompileError("%%templates hotkey = 'J'"), At(1, 25, "'(' expected"));
  EXPECT_EQ(CompileError("%%templates hotkey = ( [ctrl] 'J'"), At(1, 34, "')' expected"));
  EXPECT_EQ(CompileError("%%templates hotkey = ( [ctrl] )"), At(1, 32, "Key specification required"));
  EXPECT_EQ(CompileError("%%templates hotkey = ( 300 )"), "plain: Range error, value outwith 0 .. 255");
}

TEST(TemplatesSection, NamesAndDescriptionsLongerThan255CharactersAreRefused) {
  const std::string n256(256, 'n');
  EXPECT_EQ(CompileError("%%templates '" + n256 + "' = 'b'"),
            At(1, 271, "String too long (256 characters, at most 255 allowed)"));
  EXPECT_EQ(CompileError("%%templates 'a' ('" + n256 + "') = 'b'"),
            At(1, 276, "String too long (256 characters, at most 255 allowed)"));
  // Exactly 255 characters is still accepted, for the name and for the description.
  EXPECT_EQ(
      CompileError("%%templates '" + std::string(255, 'n') + "' ('" + std::string(255, 'd') + "') = 'b'"),
      "no error");
  // The body is a long string: no limit.
  EXPECT_EQ(CompileError("%%templates 'a' = '" + std::string(1000, 'b') + "'"), "no error");
}

}  // namespace
}  // namespace kiv::testing
