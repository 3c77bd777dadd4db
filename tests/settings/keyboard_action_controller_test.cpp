// The key map: defining and refusing sequences, feeding strokes, enumeration, names, the stream
// form and the default map.
#include "settings/keyboard_action_controller.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"
#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

// The result is the key code with the Ctrl bit set, so Ctrl('Z') is 0x405A, the value the stream
// test expects. The cast is needed because the OR is computed in a wider type than TStroke.
constexpr TStroke Ctrl(unsigned key) { return static_cast<TStroke>(scCtrl | key); }
// Counts from one: F(1) is VK_F1 itself, 0x70, and F(3) is 0x72.
constexpr TStroke F(unsigned n) { return static_cast<TStroke>(VK_F1 + n - 1); }

// Serves as a snapshot: tests compare the bytes before and after a refused change. The bytes hold
// names and bindings, so a pending first stroke or a handler has to be checked separately.
std::string Saved(const TKeyboardActionContoller& map) {
  TMemoryStream ms;
  map.SaveToStream(ms);
  return ms.AsString();
}

// The length is passed explicitly because the bytes contain zeros. The stream lives just for this
// call, over data the caller keeps alive.
void LoadBytes(TKeyboardActionContoller& map, const std::string& bytes) {
  TCustomMemoryStream ms(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  map.LoadFromStream(ms);
}

// Little-endian pieces of a hand-built stream.
std::string Long(std::int32_t v) {
  // Going through unsigned makes the shifts well defined for negative counts too: Long(-1) yields
  // four 0xFF bytes.
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
          static_cast<char>(u >> 24)};
}
// Low byte first, so 0x405A becomes 5A 40.
std::string Word(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
// One length byte followed by the characters, so the text must have at most 255 of them; a length
// of 256 would wrap to 0.
std::string Short(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
// Eight bytes per binding: two for the first stroke, two for the second (zero when there is none)
// and four for the code.
std::string Triple(TStroke first, TStroke second, ActionCode code) {
  return Word(first) + Word(second) + Long(code);
}

// What KeyPressed left behind in its three in-out arguments. A swallowed stroke shows as handled
// with key and shift zeroed, a stroke left to the editor as not handled with the key intact.
struct StrokeResult {
  bool handled;
  std::uint16_t key;
  TShiftState shift;
};

// The parameters are local copies that KeyPressed may overwrite, so callers can pass constants and
// read the changed values from the result.
StrokeResult Press(TKeyboardActionContoller& map, std::uint16_t key, TShiftState shift = 0) {
  bool handled = true;  // KeyPressed must set it either way
  map.KeyPressed(key, shift, handled);
  return {handled, key, shift};
}

// A default map with a handler that records every recognised code.
struct Recorder {
  TKeyboardActionContoller map;
  std::vector<ActionCode> codes;
  Recorder() {
    map.Assign(defKeyController());
    // The lambda holds a pointer to this Recorder, so a Recorder must stay where it was
    // constructed: a copy's map could still push into the first object's vector.
    map.SetOnKeyRecognised([this](TKeyboardActionContoller&, ActionCode& code) { codes.push_back(code); });
  }
};

// `sequences`: the key sequence being defined, and " and " the one it collides with when another.
std::string AmbiguousMessage(const std::string& newName, const std::string& oldName, const std::string& sequences) {
  // The new definition comes first in both the names and the sequences, which lets a test tell a
  // refused prefix from a refused extension.
  return "Duplicate key sequence definition for\r\n\"" + newName + "\" and \"" + oldName + "\" (" + sequences +
         ")";
}

TEST(KeyMapDefaults, NamesComeFromTheStringTable) {
  const auto& map = defKeyController();
  ASSERT_EQ(map.ActionNames().size(), 46u);
  // Codes double as indexes into the name list and as offsets from the first string id, so
  // inserting a command in one place without the others shifts the names that follow.
  for (ActionCode code = 0; code < kEditorActionCount; ++code) {
    EXPECT_EQ(map.ActionNames()[static_cast<std::size_t>(code)].Code, code);
    EXPECT_EQ(map.GetActionCodeName(code), LoadStr(SActionNameFirst + code)) << code;
    EXPECT_FALSE(map.GetActionCodeName(code).empty()) << code;
  }
  EXPECT_EQ(map.GetActionCodeName(caLEFT), "Cursor left");
  EXPECT_EQ(map.GetActionCodeName(caINSTOGGLE), "Toggle insert/overwrite mode");
  // Bookmark codes are consecutive, so the digit can be added to the code for bookmark 0.
  EXPECT_EQ(map.GetActionCodeName(caSETBOOKMARK0 + 7), "Set Bookmark 7");
  EXPECT_EQ(map.GetActionCodeName(caGOTOBOOKMARK9), "Goto Bookmark 9");
  EXPECT_EQ(map.GetActionCodeName(caDELNEXTWORD), "Delete next word");
  // The list has 46 entries for codes 0 to 45, so this asks one past the end: an unknown code
  // gives an empty name and raises nothing.
  EXPECT_EQ(map.GetActionCodeName(46), "");
}

TEST(KeyMapDefaults, BindsEveryCommandToItsStandardKeys) {
  struct Case {
    TStroke first;
    TStroke second;
    ActionCode code;
  };
  std::vector<Case> cases = {
      {VK_LEFT, 0, caLEFT},
      {VK_RIGHT, 0, caRIGHT},
      {VK_HOME, 0, caLINEHOME},
      {VK_END, 0, caLINEEND},
      {VK_UP, 0, caUP},
      {VK_DOWN, 0, caDOWN},
      {VK_PRIOR, 0, caPAGEUP},
      {VK_NEXT, 0, caPAGEDOWN},
      {Ctrl(VK_LEFT), 0, caWORDLEFT},
      {Ctrl(VK_RIGHT), 0, caWORDRIGHT},
      {Ctrl(VK_HOME), 0, caDOCSTART},
      {Ctrl(VK_END), 0, caDOCEND},
      {Ctrl('X'), 0, caCUT},
      {Ctrl('C'), 0, caCOPY},
      {Ctrl('V'), 0, caPASTE},
      {VK_DELETE, 0, caDELETE},
      {VK_BACK, 0, caBACKSPACE},
      {Ctrl('K'), 'I', caBLOCKIND},
      {Ctrl('K'), 'U', caBLOCKUND},
      {VK_INSERT, 0, caINSTOGGLE},
      {Ctrl('Y'), 0, caDELETELINE},
      {Ctrl('Z'), 0, caUNDO},
      {scCtrl | scShift | 'Z', 0, caREDO},
      {Ctrl(VK_BACK), 0, caDELPREVWORD},
      {Ctrl('K'), 'P', caPRINTSEL},
      {Ctrl(VK_DELETE), 0, caDELNEXTWORD},
  };
  // The table above has 26 rows and this loop adds two per digit, 26 + 20 = 46, one for each named
  // command.
  for (int n = 0; n <= 9; ++n) {
    cases.push_back({Ctrl('K'), static_cast<TStroke>('0' + n), caSETBOOKMARK0 + n});
    cases.push_back({Ctrl('Q'), static_cast<TStroke>('0' + n), caGOTOBOOKMARK0 + n});
  }
  ASSERT_EQ(cases.size(), 46u);
  const auto& map = defKeyController();
  for (const auto& c : cases) {
    // A value no command uses, so an output left unwritten can't pass for a match.
    ActionCode action = 12345;
    EXPECT_TRUE(map.IsKeyActionDefined(c.first, c.second, action)) << c.code;
    EXPECT_EQ(action, c.code);
    // Together with the lookup above this shows that the command has this one sequence and no
    // second one.
    EXPECT_EQ(map.GetNumKeyPairs(c.code), 1) << c.code;
    // Started at 1 so that the zeros expected further down must have been written by the calls.
    TStroke first = 1, second = 1;
    map.GetFirstKeyPair(c.code, first, second);
    EXPECT_EQ(first, c.first) << c.code;
    EXPECT_EQ(second, c.second) << c.code;
    // The pair just returned is also the position to continue from; after the sole pair the walk
    // ends with (0, 0).
    map.GetNextKeyPair(c.code, first, second);
    EXPECT_EQ(first, 0) << c.code;
    EXPECT_EQ(second, 0) << c.code;
  }
}

TEST(KeyMapLookup, AnswersForOneAndTwoStrokeSequences) {
  const auto& map = defKeyController();
  // Shared by the lookups below. A miss must overwrite it with -1, otherwise the code of the
  // previous hit would still be there.
  ActionCode action = 99;
  EXPECT_TRUE(map.IsKeyActionDefined(VK_LEFT, 0, action));
  EXPECT_EQ(action, caLEFT);
  // Second strokes are compared without their modifiers.
  EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('K'), Ctrl('I'), action));
  EXPECT_EQ(action, caBLOCKIND);
  EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('K'), scShift | scAlt | 'U', action));
  EXPECT_EQ(action, caBLOCKUND);
  // The first stroke of a two-stroke sequence is not a binding of its own.
  EXPECT_FALSE(map.IsKeyActionDefined(Ctrl('K'), 0, action));
  EXPECT_EQ(action, -1);
  // First strokes keep their modifiers.
  EXPECT_FALSE(map.IsKeyActionDefined('K', 'I', action));
  EXPECT_EQ(action, -1);
  // Ctrl+K has a list of second strokes, but X isn't in it. The next line asks for a second stroke
  // after a key that is complete on its own, which has no such list.
  EXPECT_FALSE(map.IsKeyActionDefined(Ctrl('K'), 'X', action));
  EXPECT_FALSE(map.IsKeyActionDefined(VK_LEFT, 'X', action));
  EXPECT_FALSE(map.IsKeyActionDefined(VK_F1, 0, action));
  EXPECT_EQ(action, -1);
}

TEST(KeyMapStrokes, TwoStrokeSequenceIsRecognisedAndSwallowed) {
  Recorder r;
  // The first stroke of a longer sequence is consumed although no command runs yet: key and shift
  // are zeroed so that the editor doesn't act on Ctrl+K, and the map remembers that it waits for a
  // second stroke.
  const StrokeResult first = Press(r.map, 'K', ssCtrl);
  EXPECT_TRUE(first.handled);
  EXPECT_EQ(first.key, 0);
  EXPECT_EQ(first.shift, 0);
  EXPECT_TRUE(r.map.SequencePending());
  EXPECT_TRUE(r.codes.empty());

  const StrokeResult second = Press(r.map, 'I');
  EXPECT_TRUE(second.handled);
  EXPECT_EQ(second.key, 0);
  EXPECT_EQ(r.codes, std::vector<ActionCode>{caBLOCKIND});
  // The last action is kept apart from the handler call, and completing the sequence returns the
  // map to waiting for a first stroke.
  EXPECT_EQ(r.map.LastAction(), caBLOCKIND);
  EXPECT_FALSE(r.map.SequencePending());
}

TEST(KeyMapStrokes, SecondStrokeMatchesWithItsModifiers) {
  Recorder r;
  Press(r.map, 'K', ssCtrl);
  // Users often keep Ctrl down through both strokes. The binding stores a bare I, so the modifiers
  // of the second stroke have to be dropped before comparing.
  EXPECT_TRUE(Press(r.map, 'I', ssCtrl).handled);
  Press(r.map, 'Q', ssCtrl);
  // Digits follow the same rule: Ctrl+Shift+3 completes the sequence stored as Ctrl+Q, 3.
  EXPECT_TRUE(Press(r.map, '3', ssShift | ssCtrl).handled);
  EXPECT_EQ(r.codes, (std::vector<ActionCode>{caBLOCKIND, caGOTOBOOKMARK0 + 3}));
}

TEST(KeyMapStrokes, UnboundSecondStrokeIsLeftToTheEditor) {
  Recorder r;
  EXPECT_TRUE(Press(r.map, 'K', ssCtrl).handled);
  // The Ctrl+K before it stays swallowed; just this stroke is handed back, with its key code
  // untouched.
  const StrokeResult x = Press(r.map, 'X');
  EXPECT_FALSE(x.handled);
  EXPECT_EQ(x.key, 'X');  // typed as an ordinary key
  // A miss ends the wait. If it didn't, the next letter would still be read as a second stroke.
  EXPECT_FALSE(r.map.SequencePending());
  EXPECT_TRUE(r.codes.empty());
  // The failed sequence is over: I alone is now a first stroke, which is not bound.
  EXPECT_FALSE(Press(r.map, 'I').handled);
  EXPECT_TRUE(r.codes.empty());
}

TEST(KeyMapStrokes, ModifierKeyDownsBetweenStrokesKeepTheSequence) {
  Recorder r;
  // A modifier pressed on its own doesn't begin a sequence.
  Press(r.map, VK_CONTROL, ssCtrl);
  EXPECT_FALSE(r.map.SequencePending());
  Press(r.map, 'K', ssCtrl);
  // The user lets go of Ctrl and presses it again (or Shift, or a left/right variant) before I.
  for (std::uint16_t modifier : {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LCONTROL, VK_RSHIFT}) {
    const StrokeResult m = Press(r.map, modifier, ssCtrl);
    EXPECT_FALSE(m.handled) << modifier;
    EXPECT_EQ(m.key, modifier);
    EXPECT_TRUE(r.map.SequencePending()) << modifier;
  }
  // Five modifier events later the sequence still completes, and the handler has been called once.
  EXPECT_TRUE(Press(r.map, 'I', ssCtrl).handled);
  EXPECT_EQ(r.codes, std::vector<ActionCode>{caBLOCKIND});
}

TEST(KeyMapStrokes, OneStrokeSequenceCallsTheHandlerOnce) {
  Recorder r;
  const StrokeResult z = Press(r.map, 'Z', ssCtrl | ssShift);
  EXPECT_TRUE(z.handled);
  EXPECT_EQ(z.key, 0);
  EXPECT_EQ(z.shift, 0);
  // Ctrl+Shift+Z and Ctrl+Z are different first strokes, so redo is reported here and not undo.
  EXPECT_EQ(r.codes, std::vector<ActionCode>{caREDO});
  EXPECT_FALSE(Press(r.map, 'Z').handled);            // plain Z types a Z
  EXPECT_FALSE(Press(r.map, 0x141, ssCtrl).handled);  // a key code beyond a byte is no stroke
  // Neither of the two unhandled strokes reached the handler.
  EXPECT_EQ(r.codes.size(), 1u);
}

TEST(KeyMapStrokes, WithoutHandlerTheSequenceIsStillConsumed) {
  TKeyboardActionContoller map;
  map.Assign(defKeyController());
  // Being handled depends on the binding and not on whether anybody listens; LastAction lets a
  // caller without a handler find out what was recognised.
  EXPECT_TRUE(Press(map, VK_LEFT).handled);
  EXPECT_EQ(map.LastAction(), caLEFT);
}

TEST(KeyMapStrokes, HandlerGetsTheCodeAndMayReplaceOrFreeTheMap) {
  // Held by pointer so that the second handler can destroy the map in the middle of KeyPressed.
  auto map = std::make_unique<TKeyboardActionContoller>();
  map->Assign(defKeyController());
  std::vector<ActionCode> seen;
  map->SetOnKeyRecognised([&](TKeyboardActionContoller& sender, ActionCode& code) {
    seen.push_back(code);
    code = caUNDO;  // allowed; the map does not rely on it afterwards
    // Clearing from inside the handler removes the very binding that is being reported, so
    // KeyPressed can't go on using its entry after the call.
    sender.Clear();
    // This has to be the last statement: replacing the handler may destroy the running lambda, and
    // its captures must not be touched afterwards.
    sender.SetOnKeyRecognised(nullptr);
  });
  Press(*map, 'K', ssCtrl);
  EXPECT_TRUE(Press(*map, 'U').handled);
  EXPECT_EQ(seen, std::vector<ActionCode>{caBLOCKUND});
  // The Clear made inside the handler took effect, while the stroke that triggered it was still
  // reported as handled.
  EXPECT_EQ(map->GetNumKeyPairs(caLEFT), 0);

  // The first handler emptied the map and removed itself, so the second half needs both bindings
  // and handler again.
  map->Assign(defKeyController());
  map->SetOnKeyRecognised([&](TKeyboardActionContoller&, ActionCode& code) {
    seen.push_back(code);
    // As above, nothing captured is used after this line, since the lambda may go away together
    // with the map that held it.
    map.reset();  // the command closed whatever owned the map
  });
  // These locals outlive the map. KeyPressed must have set them without reading the map after the
  // handler returned, and they can be checked although the object is gone.
  bool handled = false;
  std::uint16_t key = VK_HOME;
  TShiftState shift = 0;
  map->KeyPressed(key, shift, handled);
  EXPECT_EQ(map, nullptr);
  EXPECT_TRUE(handled);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(seen.back(), caLINEHOME);
}

TEST(KeyMapStrokes, SetActiveAndClearCancelAPendingFirstStroke) {
  Recorder r;
  // Recorder leaves the map inactive, yet strokes are recognised in the tests that use it, so
  // Active isn't a switch for recognition.
  EXPECT_FALSE(r.map.Active());
  Press(r.map, 'K', ssCtrl);
  r.map.SetActive(true);
  EXPECT_TRUE(r.map.Active());
  EXPECT_FALSE(r.map.SequencePending());
  EXPECT_FALSE(Press(r.map, 'I').handled);

  Press(r.map, 'K', ssCtrl);
  // Clear cancels the pending stroke as well as dropping names and bindings. A stroke left pending
  // would point at a list that no longer exists.
  r.map.Clear();
  EXPECT_FALSE(r.map.SequencePending());
  EXPECT_TRUE(r.map.ActionNames().empty());
  EXPECT_FALSE(Press(r.map, VK_LEFT).handled);
  EXPECT_TRUE(r.codes.empty());
}

TEST(KeyMapDefine, RefusesAPrefixOfABoundSequence) {
  TKeyboardActionContoller map;
  map.Assign(defKeyController());
  const std::string before = Saved(map);
  try {
    // If Ctrl+K alone were a command, the map couldn't tell on the first stroke whether to run it
    // or wait for I. Of the several sequences that begin with Ctrl+K, the message names the one
    // with I.
    map.DefineKeyAction(Ctrl('K'), 0, caUNDO);
    FAIL() << "no exception";
  } catch (const EAmbigiousKeyPair& e) {
    EXPECT_EQ(e.Message(), AmbiguousMessage("Undo", "Indent selected block", "Ctrl+K and Ctrl+K, I"));
  }
  // Nothing changed: Ctrl+K is still only the start of its sequences.
  EXPECT_EQ(Saved(map), before);
  ActionCode action = 0;
  EXPECT_FALSE(map.IsKeyActionDefined(Ctrl('K'), 0, action));
  TStroke first = 1, second = 1;
  // A failed lookup reports -1 as the code. Asking the walk for -1 must find nothing, so a first
  // stroke that merely leads to a list isn't mistaken for a binding to -1.
  map.GetFirstKeyPair(-1, first, second);
  EXPECT_EQ(first, 0);
  // Undo keeps its Ctrl+Z and has gained no half-made second binding.
  EXPECT_EQ(map.GetNumKeyPairs(caUNDO), 1);
  EXPECT_TRUE(Press(map, 'K', ssCtrl).handled);
  EXPECT_TRUE(map.SequencePending());
}

TEST(KeyMapDefine, RefusesExtendingABoundOneStrokeSequence) {
  TKeyboardActionContoller map;
  map.Assign(defKeyController());
  const std::string before = Saved(map);
  // The mirror case: Ctrl+Z already runs a command on the first stroke, so a second stroke after
  // it could not be reached.
  EXPECT_THROW(
      {
        try {
          map.DefineKeyAction(Ctrl('Z'), 'A', caPRINTSEL);
        } catch (const EAmbigiousKeyPair& e) {
          EXPECT_EQ(e.Message(), AmbiguousMessage("Print selection", "Undo", "Ctrl+Z, A and Ctrl+Z"));
          // The inner handler checks the message, then passes the exception on so that
          // EXPECT_THROW can check its type.
          throw;
        }
      },
      EAmbigiousKeyPair);
  EXPECT_EQ(Saved(map), before);
  ActionCode action = 0;
  // Ctrl+Z must not have been turned into a list by the refused call; the lookup below finds it
  // still complete on its own.
  EXPECT_FALSE(map.IsKeyActionDefined(Ctrl('Z'), 'A', action));
  EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('Z'), 0, action));
  EXPECT_EQ(action, caUNDO);
}

TEST(KeyMapDefine, RedefiningASequenceRaisesEvenWithTheSameCode) {
  TKeyboardActionContoller map;
  map.SetActionCodeName(caDELETELINE, "Delete current line");
  map.DefineKeyAction(Ctrl('Y'), 0, caDELETELINE);
  // Code 100 gets no name, which makes the messages below fall back to its number.
  map.DefineKeyAction(Ctrl('K'), '7', 100);
  const std::string before = Saved(map);
  struct Case {
    TStroke first, second;
    ActionCode code;
    const char* message;
  };
  // Second strokes are reduced to their bare key before comparison. In the second row scCtrl
  // carries no key, so it counts as no second stroke and the sequence is plain Ctrl+Y; in the last
  // row Ctrl+7 becomes 7. When both definitions have the same sequence, the message shows it once.
  const Case cases[] = {
      {Ctrl('Y'), 0, caDELETELINE,
       "Duplicate key sequence definition for\r\n\"Delete current line\" and \"Delete current line\" (Ctrl+Y)"},
      // Codes without a display name: an editor command by its own name, any other by its number.
      {Ctrl('Y'), scCtrl, caDOWN,
       "Duplicate key sequence definition for\r\n\"Down one line\" and \"Delete current line\" (Ctrl+Y)"},
      {Ctrl('K'), '7', 100, "Duplicate key sequence definition for\r\n\"action 100\" and \"action 100\" (Ctrl+K, 7)"},
      {Ctrl('K'), Ctrl('7'), caDELETELINE,
       "Duplicate key sequence definition for\r\n\"Delete current line\" and \"action 100\" (Ctrl+K, 7)"},
  };
  for (const auto& c : cases) {
    try {
      map.DefineKeyAction(c.first, c.second, c.code);
      ADD_FAILURE() << "no exception for " << c.first << "," << c.second;
    } catch (const EAmbigiousKeyPair& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // Checked after each refusal, since all the cases run against the same map and a change made
    // by one would distort the next.
    EXPECT_EQ(Saved(map), before);
  }
}

TEST(KeyMapDefine, AmbiguityErrorsAreKeyControllerErrors) {
  TKeyboardActionContoller map;
  map.DefineKeyAction(VK_F1, 0, 1);
  // Callers may catch the error at either of these broader types. The call can be repeated because
  // a refused definition leaves code 1 bound to F1.
  EXPECT_THROW(map.DefineKeyAction(VK_F1, 0, 2), EKeyControllerException);
  EXPECT_THROW(map.DefineKeyAction(VK_F1, 0, 2), EKiv);
}

TEST(KeyMapDefine, KeepsBindingsMadeBeforeARefusedOne) {
  TKeyboardActionContoller map;
  map.DefineKeyAction(F(2), 0, 60);
  map.DefineKeyAction(Ctrl('W'), 'A', 61);
  // Refused because Ctrl+W already leads to A. The next line shows that its list is still intact
  // and accepts another second stroke.
  EXPECT_THROW(map.DefineKeyAction(Ctrl('W'), 0, 62), EAmbigiousKeyPair);
  map.DefineKeyAction(Ctrl('W'), 'B', 63);
  ActionCode action = 0;
  EXPECT_TRUE(map.IsKeyActionDefined(F(2), 0, action));
  EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('W'), 'A', action));
  EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('W'), 'B', action));
  // One variable serves three lookups, so this checks the code of the last one, Ctrl+W, B.
  EXPECT_EQ(action, 63);
}

TEST(KeyMapEnumeration, VisitsListsBeforeTheirSecondStrokes) {
  // The definitions are interleaved on purpose. First strokes end up in the order Ctrl+K, F3,
  // Ctrl+Q, F4, Shift+F3, and the second Ctrl+K definition joins the existing list instead of
  // adding another first stroke.
  TKeyboardActionContoller map;
  map.DefineKeyAction(Ctrl('K'), 'X', 50);
  map.DefineKeyAction(F(3), 0, 50);
  map.DefineKeyAction(Ctrl('Q'), 'X', 50);
  map.DefineKeyAction(Ctrl('K'), 'Y', 50);
  map.DefineKeyAction(F(4), 0, 51);
  map.DefineKeyAction(scShift | F(3), 0, 50);
  // First strokes in list order, then the second-stroke lists, the last first stroke's first.
  const std::vector<std::pair<TStroke, TStroke>> expected = {
      {F(3), 0}, {scShift | F(3), 0}, {Ctrl('Q'), 'X'}, {Ctrl('K'), 'X'}, {Ctrl('K'), 'Y'}};
  std::vector<std::pair<TStroke, TStroke>> got;
  TStroke first = 0, second = 0;
  // A first stroke of 0 marks the end of the walk. The pair passed in is what tells GetNextKeyPair
  // where to go on, so the loop must not alter it.
  for (map.GetFirstKeyPair(50, first, second); first != 0; map.GetNextKeyPair(50, first, second))
    got.emplace_back(first, second);
  EXPECT_EQ(got, expected);
  // Two one-stroke sequences, one under Ctrl+Q and two under Ctrl+K; F4 belongs to code 51 and is
  // left out.
  EXPECT_EQ(map.GetNumKeyPairs(50), 5);
  EXPECT_EQ(map.GetNumKeyPairs(51), 1);
  // Asking again past the end keeps answering (0, 0); starting over starts from the beginning.
  map.GetNextKeyPair(50, first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  map.GetFirstKeyPair(50, first, second);
  EXPECT_EQ(first, F(3));
}

TEST(KeyMapEnumeration, UnboundCodeGivesNoPair) {
  // Nonzero at the start, so the zeros must come from the call.
  TStroke first = 7, second = 7;
  defKeyController().GetFirstKeyPair(1000, first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(defKeyController().GetNumKeyPairs(1000), 0);
  // A map without any first stroke takes the same way out as one that lacks the code.
  TKeyboardActionContoller empty;
  empty.GetFirstKeyPair(0, first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(empty.GetNumKeyPairs(0), 0);
}

TEST(KeyMapNames, SettingANameReplacesTheLastEntryForTheCode) {
  TKeyboardActionContoller map;
  map.SetActionCodeName(100, "First");
  map.SetActionCodeName(7, "Seven");
  // The old entry is removed and the new one appended, so the entry for 7 moves to index 0 and
  // code 100 ends up last. The order matters because names are saved in it.
  map.SetActionCodeName(100, "Second");
  EXPECT_EQ(map.GetActionCodeName(100), "Second");
  ASSERT_EQ(map.ActionNames().size(), 2u);
  EXPECT_EQ(map.ActionNames()[0].Name, "Seven");
  EXPECT_EQ(map.ActionNames()[1].Code, 100);
  EXPECT_EQ(map.GetActionCodeName(8), "");
}

TEST(KeyMapNames, DuplicateEntriesFromAStreamAreKeptAndTheLastWins) {
  TKeyboardActionContoller map;
  const std::string bytes =
      Long(3) + Long(5) + Short("old") + Long(6) + Short("six") + Long(5) + Short("new") + Long(0);
  // Loading keeps both entries for code 5 as they stand, so that saving reproduces the bytes; only
  // the lookup by code has to choose between them.
  LoadBytes(map, bytes);
  EXPECT_EQ(map.ActionNames().size(), 3u);
  EXPECT_EQ(map.GetActionCodeName(5), "new");
  EXPECT_EQ(Saved(map), bytes);
  // The list goes from old, six, new to old, six, newest. Removing all entries with code 5 would
  // leave two.
  map.SetActionCodeName(5, "newest");  // removes only the last entry with code 5
  ASSERT_EQ(map.ActionNames().size(), 3u);
  EXPECT_EQ(map.ActionNames()[0].Name, "old");
  EXPECT_EQ(map.ActionNames()[2].Name, "newest");
}

TEST(KeyMapStream, WritesNamesThenTerminalSequencesInWalkOrder) {
  TKeyboardActionContoller map;
  map.SetActionCodeName(41, "Undo");
  // The byte 0xE4 checks that names are written unconverted. The escape ends at m because m is no
  // hex digit; a letter from a to f there would be taken into it.
  map.SetActionCodeName(100, "\xE4my action");
  map.DefineKeyAction(Ctrl('Z'), 0, 41);
  map.DefineKeyAction(Ctrl('K'), 'I', 17);
  map.DefineKeyAction(VK_F1, 0, 100);
  // The second stroke is given with Ctrl but is expected in the stream as plain 0x0033.
  map.DefineKeyAction(Ctrl('Q'), Ctrl('3'), 33);
  map.DefineKeyAction(Ctrl('K'), 'U', 18);
  // Ctrl+K is defined before Ctrl+Q, yet its two sequences are written last because the walk takes
  // the second-stroke lists from the back. The count of 5 covers complete sequences; Ctrl+K and
  // Ctrl+Q themselves get no record of their own.
  const std::string expected = Long(2) + Long(41) + Short("Undo") + Long(100) + Short("\xE4my action") +
                               Long(5) + Triple(0x405A, 0, 41) + Triple(0x0070, 0, 100) +
                               Triple(0x4051, 0x0033, 33) + Triple(0x404B, 0x0049, 17) +
                               Triple(0x404B, 0x0055, 18);
  EXPECT_EQ(Saved(map), expected);
  TKeyboardActionContoller reloaded;
  LoadBytes(reloaded, expected);
  // Not a given: defining the triples again in stream order would put Ctrl+K behind Ctrl+Q and so
  // write it first. Loading has to restore the order of the lists for the bytes to match.
  EXPECT_EQ(Saved(reloaded), expected);
  TKeyboardActionContoller empty;
  // Both counts are written even when nothing follows them, so the shortest stream is eight zero
  // bytes.
  EXPECT_EQ(Saved(empty), Long(0) + Long(0));
}

TEST(KeyMapStream, DefaultMapRoundTripsByteForByte) {
  const std::string bytes = Saved(defKeyController());
  TKeyboardActionContoller copy;
  LoadBytes(copy, bytes);
  EXPECT_EQ(Saved(copy), bytes);
  // Assign is applied to a map that was itself loaded, so a difference introduced by either way of
  // copying shows up in the bytes.
  TKeyboardActionContoller again;
  again.Assign(copy);
  EXPECT_EQ(Saved(again), bytes);
  auto clone = defKeyController().Clone();
  // Clone returns a pointer to a base class, hence the cast before saving.
  EXPECT_EQ(Saved(static_cast<const TKeyboardActionContoller&>(*clone)), bytes);
  EXPECT_EQ(copy.GetNumKeyPairs(caBLOCKIND), 1);
  for (ActionCode code = 0; code < kEditorActionCount; ++code)
    EXPECT_EQ(copy.GetActionCodeName(code), defKeyController().GetActionCodeName(code));
}

TEST(KeyMapStream, LoadReplacesNamesAndBindingsAndCancelsThePendingStroke) {
  Recorder r;
  // Leaves a first stroke pending when the load replaces the lists it refers to.
  Press(r.map, 'K', ssCtrl);
  LoadBytes(r.map, Long(1) + Long(200) + Short("Mine") + Long(1) + Triple(F(5), 0, 200));
  EXPECT_FALSE(r.map.SequencePending());
  EXPECT_EQ(r.map.ActionNames().size(), 1u);
  EXPECT_EQ(r.map.GetNumKeyPairs(caLEFT), 0);
  EXPECT_TRUE(Press(r.map, F(5)).handled);
  // The handler isn't part of the stream and survives the load: the recorder set up beforehand
  // receives the new code.
  EXPECT_EQ(r.codes, std::vector<ActionCode>{200});
}

TEST(KeyMapStream, StoredSecondStrokesLoseTheirModifiers) {
  TKeyboardActionContoller map;
  // A stream can hold a second stroke with modifiers. It is reduced on loading just as in
  // DefineKeyAction, so saving writes 0x0042 where 0x4042 was read.
  LoadBytes(map, Long(0) + Long(1) + Triple(Ctrl('K'), Ctrl('B'), 9));
  EXPECT_EQ(Saved(map), Long(0) + Long(1) + Triple(Ctrl('K'), 'B', 9));
}

TEST(KeyMapStream, FailedLoadLeavesTheMapAsItWas) {
  const std::string good = Saved(defKeyController());
  Recorder r;
  // The map gets contents unlike the default map's, so any part of a truncated default stream that
  // was applied would change the snapshot.
  LoadBytes(r.map, Long(1) + Long(3) + Short("x") + Long(1) + Triple(F(7), 0, 3));
  const std::string before = Saved(r.map);
  // Every truncation of a valid stream is a read error.
  for (std::size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 37)) {
    EXPECT_THROW(LoadBytes(r.map, good.substr(0, n)), EReadError) << n;
    ASSERT_EQ(Saved(r.map), before) << n;
  }
  // Counts that are negative or larger than the stream can hold are refused before any allocation.
  for (const std::string& bad : {Long(-1), Long(0x7FFFFFFF), Long(0) + Long(-5), Long(0) + Long(0x10000000),
                                 Long(1) + Long(3) + Short("x") + Long(2) + Triple(F(8), 0, 3)}) {
    // The fourth stream claims 0x10000000 triples; at eight bytes each that is 0x80000000, which
    // overflows a signed 32-bit size, so the comparison needs a wider type or a division. The last
    // one promises two triples and holds one.
    EXPECT_THROW(LoadBytes(r.map, bad), EReadError);
    EXPECT_EQ(Saved(r.map), before);
  }
  // Conflicting sequences raise the key map's own error, naming codes by the stream's names.
  const std::string conflicting = Long(2) + Long(1) + Short("one") + Long(2) + Short("two") + Long(2) +
                                  Triple(Ctrl('K'), 'A', 1) + Triple(Ctrl('K'), 0, 2);
  // The stream is well formed but contradicts itself: Ctrl+K, A is followed by Ctrl+K alone. The
  // names in the message come from the stream although none of it is kept.
  try {
    LoadBytes(r.map, conflicting);
    FAIL() << "no exception";
  } catch (const EAmbigiousKeyPair& e) {
    EXPECT_EQ(e.Message(), AmbiguousMessage("two", "one", "Ctrl+K and Ctrl+K, A"));
  }
  EXPECT_EQ(Saved(r.map), before);
  // The old binding still works and still reaches the old handler after all the refused loads.
  EXPECT_TRUE(Press(r.map, F(7)).handled);
  EXPECT_EQ(r.codes, std::vector<ActionCode>{3});
}

TEST(KeyMapStream, NameTooLongToStoreWritesNothing) {
  TKeyboardActionContoller map;
  map.DefineKeyAction(VK_F1, 0, 1);
  // Setting such a name is accepted. The limit comes from the one-byte length in the stream, so
  // the refusal happens on saving.
  map.SetActionCodeName(1, std::string(256, 'n'));
  TMemoryStream ms;
  EXPECT_THROW(map.SaveToStream(ms), EKiv);
  // Names have to be checked before the first count is written, or the stream would be left with a
  // partial map.
  EXPECT_EQ(ms.Size(), 0);
}

// Runs `body` on a thread with a small stack, so that code recursing once per list node fails.
void RunOnSmallStack(void (*body)()) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 524288 bytes. The lists below hold tens of thousands of nodes, so one stack frame per node
  // would exhaust this.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                  // The thread function takes a single void pointer, so the function to run
                  // travels through it and is cast back here. The lambda captures nothing, which
                  // is what lets it convert to the plain function pointer pthread_create wants.
                  reinterpret_cast<void (*)()>(arg)();
                  return nullptr;
                },
                reinterpret_cast<void*>(body)),
            0);
  // Waits for the body, so its expectations are recorded before the calling test ends.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

void LoadWalkAndFreeVeryLongLists() {
  // Every first-stroke value, and one first stroke with every possible second stroke.
  std::string bytes = Long(0);
  std::vector<std::string> triples;
  for (int first = 0; first <= 0xFFFF; ++first) {
    // Ctrl+K alone would conflict with the two-stroke sequences added below, which leaves 65535
    // one-stroke sequences.
    if (first == Ctrl('K')) continue;
    triples.push_back(Triple(static_cast<TStroke>(first), 0, first % 50));
  }
  for (int second = 1; second <= 0x1FFF; ++second) {
    // Skips the 31 values 0x100, 0x200, ... 0x1F00, which have no key in the low byte; 8191 - 31 =
    // 8160 second strokes remain.
    if ((second & 0xFF) == 0) continue;
    triples.push_back(Triple(Ctrl('K'), static_cast<TStroke>(second), 7));
  }
  // 65535 + 8160 = 73695 triples.
  bytes += Long(static_cast<std::int32_t>(triples.size()));
  for (const auto& t : triples) bytes += t;
  {
    TKeyboardActionContoller map;
    LoadBytes(map, bytes);
    // The stream order is already the walk order: all one-stroke sequences first, then the single
    // second-stroke list.
    EXPECT_EQ(Saved(map), bytes);
    // 8160 second strokes, and the 1311 first strokes 7, 57, ... 65507.
    EXPECT_EQ(map.GetNumKeyPairs(7), 8160 + 1311);
    TStroke first = 0, second = 0;
    map.GetFirstKeyPair(7, first, second);
    EXPECT_EQ(first, 7);
    ActionCode action = 0;
    // The last node of the longest second-stroke list. 0x1FFF has none of the modifier bits, so it
    // is compared unchanged.
    EXPECT_TRUE(map.IsKeyActionDefined(Ctrl('K'), 0x1FFF, action));
    EXPECT_EQ(action, 7);
    // Copying has to cope with the same list lengths on the small stack, and so does destroying
    // both maps.
    auto copy = map.Clone();
  }  // both freed here
}

TEST(KeyMapStream, VeryLongListsLoadWalkAndFreeWithoutRecursion) {
  RunOnSmallStack(LoadWalkAndFreeVeryLongLists);
}

TEST(KeyMapAssign, RefusesAnotherClassWithAPlainException) {
  TKeyboardActionContoller map;
  map.Assign(defKeyController());
  const std::string before = Saved(map);
  const TKiv_Base other;
  // The expected exception is a plain Exception, so the handler for EKiv stands first to tell the
  // two apart.
  try {
    map.Assign(other);
    FAIL() << "no exception";
  } catch (const EKiv&) {
    FAIL() << "raised an EKiv";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TKiv_Base to a TKeyboardActionContoller");
  }
  EXPECT_EQ(Saved(map), before);
  // Assigning a map to itself must not empty it, as clearing the target before copying would.
  map.Assign(map);
  EXPECT_EQ(Saved(map), before);
}

// A model of the rules: a one-stroke sequence and any two-stroke sequence with the same first
// stroke exclude each other, and no sequence is bound twice.
TEST(KeyMapProperty, RandomDefinitionsFollowTheModelAndRoundTrip) {
  // A fixed seed makes a failure repeatable; the messages print it with the round and step.
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  // Few values, so that conflicts are frequent. Some differ just in their modifiers, such as A and
  // Ctrl+A, and must count as separate first strokes.
  const TStroke firsts[] = {Ctrl('K'), Ctrl('Q'), VK_F1,       scShift | VK_F1,
                            'A',       Ctrl('A'), scAlt | 'X', VK_LEFT};
  const TStroke seconds[] = {0, 'I', 'U', Ctrl('I'), '1', scShift | '1', F(2)};
  for (int round = 0; round < 200; ++round) {
    TKeyboardActionContoller map;
    std::map<std::pair<TStroke, TStroke>, ActionCode> model;  // (first, bare second) -> code
    std::vector<std::pair<TStroke, TStroke>> defined;
    const int steps = 1 + static_cast<int>(rng() % 30);
    for (int s = 0; s < steps; ++s) {
      const TStroke first = firsts[rng() % std::size(firsts)];
      const TStroke second = seconds[rng() % std::size(seconds)];
      const auto code = static_cast<ActionCode>(rng() % 60);
      // Clears the three modifier bits: Ctrl+I, 0x4049, becomes 0x49. The model keys on this form,
      // as the map does.
      const auto bare = static_cast<TStroke>(second & 0x1FFF);
      bool conflict = model.count({first, bare}) != 0;
      for (const auto& [seq, c] : model) {
        if (seq.first == first && (bare == 0) != (seq.second == 0)) conflict = true;
      }
      const std::string before = Saved(map);
      bool raised = false;
      try {
        map.DefineKeyAction(first, second, code);
      } catch (const EAmbigiousKeyPair&) {
        raised = true;
      }
      ASSERT_EQ(raised, conflict) << "seed " << seed << " round " << round << " step " << s;
      if (raised) {
        ASSERT_EQ(Saved(map), before) << "seed " << seed << " round " << round;
      } else {
        model[{first, bare}] = code;
      }
    }
    const std::string bytes = Saved(map);
    TKeyboardActionContoller copy;
    LoadBytes(copy, bytes);
    ASSERT_EQ(Saved(copy), bytes) << "seed " << seed << " round " << round;
    for (const auto& [seq, code] : model) {
      // Differs from the -1 of a failed lookup and from the codes 0 to 59 in use.
      ActionCode action = -2;
      ASSERT_TRUE(copy.IsKeyActionDefined(seq.first, seq.second, action))
          << "seed " << seed << " round " << round;
      ASSERT_EQ(action, code);
      // Typing the sequence recognises it.
      std::vector<ActionCode> seen;
      // The handler refers to a vector that lives for one pass of the loop, so it is replaced
      // before the next stroke is pressed.
      copy.SetOnKeyRecognised([&](TKeyboardActionContoller&, ActionCode& c) { seen.push_back(c); });
      std::uint16_t key = 0;
      TShiftState shift = 0;
      ShortCutToKey(seq.first, key, shift);
      Press(copy, key, shift);
      // The second stroke is sent bare. Each pass completes its sequence, so none starts with a
      // stroke left pending by the one before.
      if (seq.second != 0) Press(copy, seq.second);
      ASSERT_EQ(seen, std::vector<ActionCode>{code}) << "seed " << seed << " round " << round;
    }
  }
}

}  // namespace
}  // namespace kiv
