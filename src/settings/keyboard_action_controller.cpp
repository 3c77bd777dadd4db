// Defining, looking up, enumerating and storing key sequences, feeding key strokes through them,
// and the default map.
#include "settings/keyboard_action_controller.hpp"

#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/memory_stream.hpp"
#include "platform/shortcut.hpp"
#include "platform/stream_io.hpp"
#include "platform/string_table.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// The name of the last entry with `code`, or empty.
std::string FindActionName(const std::vector<TActionName>& names, ActionCode code) {
  // The search runs from the back, so when two entries share a code the later one supplies the
  // name.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it->Code == code) return it->Name;
  }
  return std::string();
}

// Only the low byte, the key code, decides: a second stroke holding nothing but modifier bits
// still counts as absent.
bool IsOneStroke(TStroke second) { return (second & 0xFF) == 0; }
TStroke WithoutModifiers(TStroke stroke) { return static_cast<TStroke>(stroke & ~kStrokeModifiers); }

// A code's name in a message: its display name, for an editor command without one the command's
// own name, otherwise its number; a message never shows an empty name.
std::string ShownActionName(const std::vector<TActionName>& names, ActionCode code) {
  std::string name = FindActionName(names, code);
  if (!name.empty()) return name;
  if (code >= 0 && code < kEditorActionCount) return LoadStr(SActionNameFirst + code);
  return Format("action %d", code);
}

std::string SequenceText(TStroke first, TStroke second) {
  std::string text = ShortCutToText(first);
  if (!IsOneStroke(second)) text += ", " + ShortCutToText(WithoutModifiers(second));
  return text;
}

// Names both codes and the key sequences: the one being defined, and the one it collides with
// when that is another (a first stroke that already begins or ends a sequence of its own).
[[noreturn]] void RaiseAmbiguous(const std::vector<TActionName>& names, ActionCode newCode, TStroke first,
                                 TStroke second, ActionCode oldCode, TStroke oldSecond) {
  const std::string sequence = SequenceText(first, second);
  const std::string other = SequenceText(first, oldSecond);
  std::string message = Format("Duplicate key sequence definition for\r\n\"%s\" and \"%s\"",
                               ShownActionName(names, newCode).c_str(), ShownActionName(names, oldCode).c_str());
  message += other == sequence ? " (" + sequence + ")" : " (" + sequence + " and " + other + ")";
  throw EAmbigiousKeyPair(message);
}

// All checks come before the first change, so a refused definition leaves the store as it was.
void DefineIn(TKeyStore& store, const std::vector<TActionName>& names, TStroke first, TStroke second,
              ActionCode code) {
  TKeyNode* node = store.Find(nullptr, first);
  TKeyNode* secondNode = nullptr;
  const TStroke bareSecond = WithoutModifiers(second);
  if (node) {
    if (IsOneStroke(second) && node->Child)
      RaiseAmbiguous(names, code, first, second, node->Child->Action, node->Child->ShortCut);
    if (node->Terminal) RaiseAmbiguous(names, code, first, second, node->Action, 0);
    if (!IsOneStroke(second)) {
      secondNode = store.Find(node, bareSecond);
      if (secondNode && secondNode->Terminal)
        RaiseAmbiguous(names, code, first, second, secondNode->Action, secondNode->ShortCut);
    }
  }
  if (!node) node = store.Append(nullptr, first);
  if (IsOneStroke(second)) {
    node->Terminal = true;
    node->Action = code;
    return;
  }
  if (!secondNode) secondNode = store.Append(node, bareSecond);
  secondNode->Terminal = true;
  secondNode->Action = code;
}

// Refuses a count that is negative or needs more bytes than the stream has left, before anything
// is allocated for it.
void CheckCount(TStream& stream, std::int32_t count, std::int64_t bytesPerItem) {
  // The limit is divided rather than the count multiplied, so a huge count cannot overflow. With
  // 12 bytes left and 5 per item, 12 / 5 gives 2, and a count of 3 is refused.
  if (count < 0 || count > (stream.Size() - stream.Position()) / bytesPerItem)
    throw EReadError("Stream read error");
}

}  // namespace

TKeyboardActionContoller::TKeyboardActionContoller() : keyStore_(std::make_unique<TKeyStore>()) {}

TKeyboardActionContoller::~TKeyboardActionContoller() = default;

void TKeyboardActionContoller::Assign(const TKiv_Base& source) {
  if (&source == this) return;
  // The cast also accepts descendants of this class, where the base class demands an identical
  // type. The active flag and the handler are not part of the stream, so the receiver keeps its
  // own.
  if (dynamic_cast<const TKeyboardActionContoller*>(&source) == nullptr)
    throw Exception(Format("Cannot assign a %s to a %s", source.ClassName(), ClassName()));
  TMemoryStream ms;
  source.SaveToStream(ms);
  ms.SetPosition(0);
  LoadFromStream(ms);
}

void TKeyboardActionContoller::Clear() {
  keyStore_ = std::make_unique<TKeyStore>();
  actionNames_.clear();
}

// Cancelling happens even when the flag does not change, so a repeated call still drops a
// half-typed sequence.
void TKeyboardActionContoller::SetActive(bool active) {
  active_ = active;
  keyStore_->Cancel();
}

void TKeyboardActionContoller::DefineKeyAction(TStroke first, TStroke second, ActionCode code) {
  DefineIn(*keyStore_, actionNames_, first, second, code);
}

bool TKeyboardActionContoller::IsKeyActionDefined(TStroke first, TStroke second, ActionCode& action) const {
  // Set before the lookup, so the caller gets -1 on each path that returns false.
  action = -1;
  const TKeyNode* node = keyStore_->Find(nullptr, first);
  if (node && !IsOneStroke(second)) node = keyStore_->Find(node, WithoutModifiers(second));
  if (!node || !node->Terminal) return false;
  action = node->Action;
  return true;
}

void TKeyboardActionContoller::SetActionCodeName(ActionCode code, const std::string& name) {
  // Counting down with an unsigned index needs the test before the decrement, which also copes
  // with an empty list. Just one entry is removed; earlier duplicates, which a loaded stream may
  // contain, stay in the list.
  for (auto i = actionNames_.size(); i-- > 0;) {
    if (actionNames_[i].Code == code) {
      actionNames_.erase(actionNames_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  actionNames_.push_back(TActionName{code, name});
}

std::string TKeyboardActionContoller::GetActionCodeName(ActionCode code) const {
  return FindActionName(actionNames_, code);
}

int TKeyboardActionContoller::GetNumKeyPairs(ActionCode code) const {
  int count = 0;
  keyStore_->Walk([&](const TKeyNode& node, std::int32_t) {
    if (node.Terminal && node.Action == code) ++count;
    return true;
  });
  return count;
}

void TKeyboardActionContoller::GetFirstKeyPair(ActionCode code, TStroke& first, TStroke& second) const {
  // The cursor lives in the key store, not with the caller, so two enumerations on the same map
  // disturb each other even though these methods are const.
  keyStore_->SetEnumPosition(-1);
  GetNextKeyPair(code, first, second);
}

void TKeyboardActionContoller::GetNextKeyPair(ActionCode code, TStroke& first, TStroke& second) const {
  // Both outputs start at zero and are filled only on a match. At the end the cursor stays where
  // it was, so further calls keep giving (0, 0).
  first = 0;
  second = 0;
  const std::int32_t after = keyStore_->EnumPosition();
  keyStore_->Walk([&](const TKeyNode& node, std::int32_t position) {
    // Each call walks from the start and skips up to and including the position returned last
    // time.
    if (position <= after || !node.Terminal || node.Action != code) return true;
    // A node with a parent is a second stroke: for Ctrl+K I, the parent supplies Ctrl+K and the
    // node itself I.
    if (node.Parent) {
      first = node.Parent->ShortCut;
      second = node.ShortCut;
    } else {
      first = node.ShortCut;
    }
    keyStore_->SetEnumPosition(position);
    return false;
  });
}

void TKeyboardActionContoller::KeyPressed(std::uint16_t& key, TShiftState& shift, bool& handled) {
  handled = false;
  // The range test must precede the cast: a key of 0x110 would otherwise be cut to 0x10 and be
  // taken for Shift.
  const bool modifierOnly = key <= 0xFF && IsModifierKey(static_cast<std::uint8_t>(key));
  switch (keyStore_->Step(ShortCut(key, shift), modifierOnly)) {
    case TKeyStep::NoMatch:
    case TKeyStep::Waiting: return;
    case TKeyStep::Prefix:
      // Clearing key and shift keeps the caller from also treating the first stroke as ordinary
      // input.
      handled = true;
      key = 0;
      shift = 0;
      return;
    case TKeyStep::Complete: {
      handled = true;
      key = 0;
      shift = 0;
      // The handler runs last and on copies: the command it performs may replace this map's
      // bindings, its handler or the map itself.
      ActionCode code = keyStore_->LastAction();
      const TKeyRecognisedEvent handler = onKeyRecognised_;
      // The handler receives the local code by reference, so changing it does not alter what
      // LastAction reports.
      if (handler) handler(*this, code);
      return;
    }
  }
}

void TKeyboardActionContoller::SaveToStream(TStream& stream) const {
  // Built whole first, so that a name too long to store leaves nothing half-written.
  TMemoryStream ms;
  SWriteLongint(ms, static_cast<std::int32_t>(actionNames_.size()));
  for (const auto& entry : actionNames_) {
    SWriteLongint(ms, entry.Code);
    SWriteShortString(ms, entry.Name);
  }
  std::int32_t terminals = 0;
  // The count precedes the records in the stream, so it takes a walk of its own. Both walks must
  // use the same terminal test, or the count would not match the records.
  keyStore_->Walk([&](const TKeyNode& node, std::int32_t) {
    if (node.Terminal) ++terminals;
    return true;
  });
  SWriteLongint(ms, terminals);
  keyStore_->Walk([&](const TKeyNode& node, std::int32_t) {
    if (!node.Terminal) return true;
    SWriteWord(ms, node.Parent ? node.Parent->ShortCut : node.ShortCut);
    // A zero second word marks a one-stroke sequence, which DefineIn recognises when the record is
    // read back.
    SWriteWord(ms, node.Parent ? node.ShortCut : TStroke{0});
    SWriteLongint(ms, node.Action);
    return true;
  });
  stream.WriteBuffer(ms.Memory(), static_cast<std::int32_t>(ms.Size()));
}

// Everything is read into local objects and moved into the members at the end, so an exception on
// the way leaves the current map intact.
void TKeyboardActionContoller::LoadFromStream(TStream& stream) {
  std::vector<TActionName> names;
  const std::int32_t nameCount = SReadLongint(stream);
  // The smallest name entry is five bytes: four for the code and one for the length of an empty
  // short string.
  CheckCount(stream, nameCount, 5);
  names.reserve(static_cast<std::size_t>(nameCount));
  for (std::int32_t i = 0; i < nameCount; ++i) {
    TActionName entry;
    entry.Code = SReadLongint(stream);
    entry.Name = SReadShortString(stream);
    names.push_back(std::move(entry));
  }

  // The names are all read before any sequence, so that a conflict names the codes by them.
  const std::int32_t pairCount = SReadLongint(stream);
  // A sequence record is exactly eight bytes: two words for the strokes and four bytes for the
  // code.
  CheckCount(stream, pairCount, 8);
  auto store = std::make_unique<TKeyStore>();
  for (std::int32_t i = 0; i < pairCount; ++i) {
    const TStroke first = SReadWord(stream);
    const TStroke second = SReadWord(stream);
    const ActionCode code = SReadLongint(stream);
    DefineIn(*store, names, first, second, code);
  }
  // Saving writes the one-stroke sequences first, then the two-stroke groups with their first
  // strokes in reverse list order; loading appends those first strokes in stream order. Reversing
  // them puts them back in the order that writes the same bytes again.
  store->ReverseFirstStrokesWithSecondStrokes();

  actionNames_ = std::move(names);
  // The new store replaces the old one together with its typing state, so a first stroke that was
  // waiting is forgotten.
  keyStore_ = std::move(store);
}

namespace {

std::unique_ptr<TKeyboardActionContoller> BuildDefaultKeyMap() {
  auto map = std::make_unique<TKeyboardActionContoller>();
  TKeyboardActionContoller& m = *map;
  m.Clear();
  // Names are found by offset, so the string table must list them in the order of TCommandAction.
  for (ActionCode code = 0; code < kEditorActionCount; ++code)
    m.SetActionCodeName(code, LoadStr(SActionNameFirst + code));
  auto define = [&m](TStroke first, TStroke second, ActionCode code) {
    m.DefineKeyAction(first, second, code);
  };
  auto ctrl = [](unsigned key) { return static_cast<TStroke>(scCtrl | key); };
  define(ctrl(VK_BACK), 0, caDELPREVWORD);
  define(ctrl(VK_DELETE), 0, caDELNEXTWORD);
  define(VK_LEFT, 0, caLEFT);
  define(VK_RIGHT, 0, caRIGHT);
  define(VK_HOME, 0, caLINEHOME);
  define(VK_END, 0, caLINEEND);
  define(VK_UP, 0, caUP);
  define(VK_DOWN, 0, caDOWN);
  define(VK_PRIOR, 0, caPAGEUP);
  define(VK_NEXT, 0, caPAGEDOWN);
  define(ctrl(VK_LEFT), 0, caWORDLEFT);
  define(ctrl(VK_RIGHT), 0, caWORDRIGHT);
  define(ctrl(VK_HOME), 0, caDOCSTART);
  define(ctrl(VK_END), 0, caDOCEND);
  define(ctrl('X'), 0, caCUT);
  define(ctrl('C'), 0, caCOPY);
  define(ctrl('V'), 0, caPASTE);
  define(VK_DELETE, 0, caDELETE);
  define(VK_BACK, 0, caBACKSPACE);
  // Ctrl+K and Ctrl+Q only begin sequences here. Binding either one alone as well would raise a
  // conflict while the default map is built.
  define(ctrl('K'), 'I', caBLOCKIND);
  define(ctrl('K'), 'U', caBLOCKUND);
  define(VK_INSERT, 0, caINSTOGGLE);
  // The ten bookmark codes are consecutive: n = 3 binds Ctrl+K 3 to caSETBOOKMARK0 + 3.
  for (int n = 0; n <= 9; ++n) define(ctrl('K'), static_cast<TStroke>('0' + n), caSETBOOKMARK0 + n);
  for (int n = 0; n <= 9; ++n) define(ctrl('Q'), static_cast<TStroke>('0' + n), caGOTOBOOKMARK0 + n);
  define(ctrl('Y'), 0, caDELETELINE);
  define(ctrl('Z'), 0, caUNDO);
  define(static_cast<TStroke>(scCtrl | scShift | 'Z'), 0, caREDO);
  define(ctrl('K'), 'P', caPRINTSEL);
  return map;
}

}  // namespace

const TKeyboardActionContoller& defKeyController() {
  // Built on first use, so that no other start-up code can find it unbuilt.
  static const std::unique_ptr<TKeyboardActionContoller> map = BuildDefaultKeyMap();
  return *map;
}

}  // namespace kiv
