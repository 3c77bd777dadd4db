// The key map: one- and two-stroke key sequences bound to action codes, the display name of each
// code, the sequence being typed, and the default map every settings object starts from.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shift_state.hpp"
#include "platform/types.hpp"
#include "settings/key_store.hpp"
#include "settings/kiv_base.hpp"

namespace kiv {

// The editor's built-in commands; higher codes belong to a language and reach the application.
enum TCommandAction : ActionCode {
  caLEFT,
  caRIGHT,
  caLINEHOME,
  caLINEEND,
  caUP,
  caDOWN,
  caPAGEUP,
  caPAGEDOWN,
  caWORDLEFT,
  caWORDRIGHT,
  caDOCSTART,
  caDOCEND,
  caCUT,
  caCOPY,
  caPASTE,
  caDELETE,
  caBACKSPACE,
  caBLOCKIND,
  caBLOCKUND,
  caINSTOGGLE,
  caSETBOOKMARK0,
  caSETBOOKMARK9 = caSETBOOKMARK0 + 9,
  caGOTOBOOKMARK0,
  caGOTOBOOKMARK9 = caGOTOBOOKMARK0 + 9,
  caDELETELINE,
  caUNDO,
  caREDO,
  caDELPREVWORD,
  caPRINTSEL,
  caDELNEXTWORD,
};
constexpr int kEditorActionCount = caDELNEXTWORD + 1;

class TKeyboardActionContoller;

// Called when a key sequence is complete; the handler may change the code it is given.
using TKeyRecognisedEvent = std::function<void(TKeyboardActionContoller& sender, ActionCode& actionCode)>;

// One entry of the display-name list.
struct TActionName {
  ActionCode Code = 0;
  std::string Name;
};

class TKeyboardActionContoller : public TKiv_Base {
 public:
  TKeyboardActionContoller();
  ~TKeyboardActionContoller() override;

  const char* ClassName() const override { return "TKeyboardActionContoller"; }
  // The source must be a key map; copies through the stream form.
  void Assign(const TKiv_Base& source) override;
  void SaveToStream(TStream& stream) const override;
  // Replaces names and bindings with the stream's. A short or malformed stream, or one whose
  // sequences conflict, raises and leaves the map as it was.
  void LoadFromStream(TStream& stream) override;

  // Empties the bindings and the name list.
  void Clear();
  bool Active() const { return active_; }
  // Stores the flag and forgets a first stroke waiting for its second.
  void SetActive(bool active);

  void SetOnKeyRecognised(TKeyRecognisedEvent handler) { onKeyRecognised_ = std::move(handler); }
  const TKeyRecognisedEvent& OnKeyRecognised() const { return onKeyRecognised_; }

  // Binds the sequence first [, second] to `code`; a second stroke whose key code is 0 makes a
  // one-stroke sequence. A sequence that is already bound, or that is a prefix of a bound one or
  // has one as its prefix, raises EAmbigiousKeyPair and changes nothing.
  void DefineKeyAction(TStroke first, TStroke second, ActionCode code);
  // Whether the sequence is bound; `action` gets its code, or -1.
  bool IsKeyActionDefined(TStroke first, TStroke second, ActionCode& action) const;

  // Replaces the name of `code` (the last entry with that code) by appending the new one.
  void SetActionCodeName(ActionCode code, const std::string& name);
  // The name of the last entry with `code`, or empty.
  std::string GetActionCodeName(ActionCode code) const;
  const std::vector<TActionName>& ActionNames() const { return actionNames_; }

  // The number of sequences bound to `code`.
  int GetNumKeyPairs(ActionCode code) const;
  // Enumerate the sequences bound to `code` in stored order; second is 0 for a one-stroke
  // sequence, and (0, 0) means no more. Valid while the map is not changed.
  void GetFirstKeyPair(ActionCode code, TStroke& first, TStroke& second) const;
  void GetNextKeyPair(ActionCode code, TStroke& first, TStroke& second) const;

  // One key-down. A stroke that belongs to a sequence is consumed (handled, key and shift
  // cleared); a completed sequence calls the recognised-key handler. A stroke bound to nothing is
  // left to the caller, also when it was meant as a second stroke.
  void KeyPressed(std::uint16_t& key, TShiftState& shift, bool& handled);
  // True while a first stroke waits for its second.
  bool SequencePending() const { return keyStore_->Pending(); }
  // The code of the last completed sequence, -1 before any.
  ActionCode LastAction() const { return keyStore_->LastAction(); }

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override {
    return std::make_unique<TKeyboardActionContoller>();
  }

 private:
  TKeyRecognisedEvent onKeyRecognised_;
  std::unique_ptr<TKeyStore> keyStore_;
  std::vector<TActionName> actionNames_;
  bool active_ = false;
};

// The default key map, built on first use: names of the editor's commands from the string table
// and their standard keys (Ctrl+K I, Ctrl+Q 3, Ctrl+Z, ...).
const TKeyboardActionContoller& defKeyController();

}  // namespace kiv

#pragma GCC visibility pop
