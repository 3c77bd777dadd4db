// The abstract highlighter: what an editor holds in its highlighter slots. It declares the three
// operations a concrete highlighter provides (scan one token, reset to a restart value, open its
// options), owns the settings object its attached editors share, and keeps the editors attached
// to it and those that hold it in a slot, so that its destruction leaves no editor pointing at it.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

class TCustomKiv;
class TEdStream;
class TKiv_Settings;
class TRegistryStore;

class TCustomKivParser {
 public:
  explicit TCustomKivParser(std::string name = {});
  // Tells every editor that holds this highlighter in a slot (each switches to another settings
  // object) before the settings object goes.
  virtual ~TCustomKivParser();
  TCustomKivParser(const TCustomKivParser&) = delete;
  TCustomKivParser& operator=(const TCustomKivParser&) = delete;

  // The class name used in messages ("Cannot assign a %s to %s").
  virtual const char* ClassName() const { return "TCustomKivParser"; }

  // Reads one token from `stream` at its position and returns its token value (0..255);
  // `length` receives the number of characters it covers (0: the caller steps one character).
  // `sender` is the editor whose text is scanned, or null.
  virtual std::int32_t ParseStream(TCustomKiv* sender, TEdStream& stream, std::int32_t& length) = 0;
  // Puts the scanner into the state that belongs to a restart point whose token value is `value`.
  virtual void ParseInit(std::int32_t value) = 0;
  // Opens the options dialog for this highlighter; true when the user confirmed.
  virtual bool ModifyProperties() = 0;

  // When assigned, replaces the built-in options dialog.
  std::function<void(TCustomKivParser& sender)> OnModifyProperties;

  // The component name (messages, GetLanguageNames callers, design-time lookups).
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The settings object every attached editor uses while this highlighter is active. Owned here;
  // editors register with it (AddRef) and leave it (Release).
  TKiv_Settings& Settings() { return *activeSettings_; }
  const TKiv_Settings& Settings() const { return *activeSettings_; }

  // Appends the editor to Editors and registers it with the settings object; nothing when it is
  // already attached. DetachEditor undoes both; nothing when the editor is not attached.
  virtual void AttachEditor(TCustomKiv* editor);
  virtual void DetachEditor(TCustomKiv* editor);
  bool IsAttached(const TCustomKiv* editor) const;
  const std::vector<TCustomKiv*>& Editors() const { return editors_; }
  // The registry store of the first editor attached to this highlighter, or else holding it in a
  // slot, whose host offers one; null when there is none.
  TRegistryStore* EditorsRegistryStore() const;

  // Tells every attached editor that the settings changed: each re-selects its active slot, so
  // that it takes the settings again and re-scans. Nothing while the component is being read.
  // An exception from one editor clears EditorsUpdated and the loop goes on.
  virtual void UpdateEditors();
  bool EditorsUpdated() const { return editorsUpdated_; }

  // The editors to be told when this highlighter is destroyed (those holding it in a slot).
  // Editors add themselves when they take the highlighter and remove themselves when no slot
  // holds it any more or when they are destroyed.
  void FreeNotification(TCustomKiv* editor);
  void RemoveFreeNotification(TCustomKiv* editor);

  // Being read from a stored form: editors that take the highlighter meanwhile wait for their own
  // Loaded to attach. The stored-form reader sets it; Loaded clears it.
  bool Reading() const { return reading_; }
  void SetReading(bool reading) { reading_ = reading; }
  // Called by the host after the stored properties are read: the reading state ends and the
  // attached editors are updated.
  virtual void Loaded();

  // ---- The options dialog's loan (src/dialogs/options_dialog.cpp) ----
  // While the options dialog runs, the highlighter answers Settings() with the dialog's working
  // copy and keeps a new, empty list of attached editors (the dialog's own attach to it), so that
  // the application's editors are neither updated from the copy nor registered with it; they go
  // on drawing with the own settings, which the loan leaves alone. EndSettingsLoan gives both
  // back, first detaching the editors still attached to the copy. A loan during a loan raises
  // std::logic_error.
  void BeginSettingsLoan(TKiv_Settings& working);
  void EndSettingsLoan();
  bool SettingsLent() const { return activeSettings_ != settings_.get(); }
  // The highlighter's own settings object, also while it is lent.
  TKiv_Settings& OwnSettings() { return *settings_; }
  // ---- end of the options dialog's loan ----

 protected:
  // Tells every editor holding this highlighter to let go of it. The destructor calls it; a
  // descendant whose editors must not see it half destroyed calls it first in its own destructor.
  void ReleaseEditors();

 private:
  std::string name_;
  std::unique_ptr<TKiv_Settings> settings_;
  TKiv_Settings* activeSettings_ = nullptr;  // settings_, or the working copy during a loan
  std::vector<TCustomKiv*> editors_;
  std::vector<TCustomKiv*> lentEditors_;  // the own editor list during a loan
  std::vector<TCustomKiv*> freeNotifies_;
  bool editorsUpdated_ = false;
  bool reading_ = false;
};

// The highlighter the editor uses now: the one in its active slot, or null when that slot is
// empty.
TCustomKivParser* GetActiveParserInstance(const TCustomKiv& editor);

}  // namespace kiv

#pragma GCC visibility pop
