// The engine shared by code templates and auto-replace: a sorted list of named entries (a
// description and a body each) and a keyword trie of the names stored reversed, so that a name is
// recognised by reading the text backward from the caret.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/keywords.hpp"
#include "platform/types.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/kiv_short_cut.hpp"

namespace kiv {

// One entry's record. Both texts are zero-terminated copies: a NUL byte ends them. Body line
// breaks are single CRs.
struct TMacroEntry {
  std::string Description;
  std::string Body;
};

// ---- The pop-up list (src/editor/template_popup.*) ----
// The pop-up list an editor shows for a list of templates when no name fired. The editor that
// shows it owns it; the list, which several editors may share, refers to it only weakly.
class TMacroPopup {
 public:
  virtual ~TMacroPopup() = default;
  virtual bool Showing() const = 0;
  // Fires entry `index` of the pop-up's items into its editor.
  virtual void FireFromPopUp(int index) = 0;
  // The list is being bound to another editor: the pop-up closes as when it loses the focus.
  virtual void EditorChanging() = 0;
};

class TMacroKeywords : public TKeywords {
 public:
  // The fire handler: (sender, name, var text).
  using TFireEvent = std::function<void(TMacroKeywords& sender, const std::string& name, std::string& text)>;

  // Names and descriptions are kept in stored forms as short strings.
  static constexpr std::size_t kMaxNameLength = 255;
  static constexpr std::size_t kMaxDescriptionLength = 255;
  static constexpr TStroke kDefaultActivationKey = scCtrl | 'J';

  TMacroKeywords();
  ~TMacroKeywords() override;

  const char* ClassName() const override { return "TMacroKeywords"; }

  // Adds an entry; unless `caseSensitive` the name is lower-cased. An entry of the same name
  // (compared ignoring case) is replaced in place, so whatever the trie holds stays valid. A name
  // or description longer than 255 characters raises EKiv and changes nothing.
  void AddMacro(const std::string& name, const std::string& description, bool caseSensitive,
                const std::string& body);
  // Empties the trie and frees every entry and the list.
  void Reset();
  // Rebuilds the trie from the entries (names reversed, case-insensitive), then ResetSeed.
  void Invalidate();
  void ResetSeed(const std::string& text = std::string());
  // True when the stroke of (key, shift) is ActivationKey (never when ActivationKey is 0).
  virtual bool IsActivateKey(std::uint16_t key, TShiftState shift) const;
  // The trie and the entries stay in step: clearing one clears both (Reset).
  void Clear() override;

  // The entry list: it exists from the first addition until Reset. Entries are listed in name
  // order (ignoring ASCII case).
  bool HasEntryList() const { return listExists_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& NameAt(int index) const { return Item(index).Name; }
  const TMacroEntry& EntryAt(int index) const { return *Item(index).Record; }
  // The index of the entry of that name (compared ignoring ASCII case), or -1.
  int IndexOf(const std::string& name) const;
  // The entry that a word end's value refers to (the value of a MatchStream result), or null for
  // a value that refers to no entry.
  const TMacroEntry* EntryOfValue(std::int32_t value) const;

  std::string TypedPrefix;  // characters typed while the pop-up list has the focus
  std::string Seed;         // the word before the caret when no name matched, lower case
  std::string SeedBuffer;   // cleared by ResetSeed
  TStroke ActivationKey = kDefaultActivationKey;
  TFireEvent OnFire;
  std::int32_t DescriptionWidth = 0;  // column widths measured when the pop-up is filled
  std::int32_t NameWidth = 0;
  bool SavedHideSelection = false;  // the editor's HideSelection while the pop-up is shown
  bool Stored = true;               // kept only for the stream form
  bool ConsumeKey = false;          // the activating key is swallowed after a fire
  bool IndentBody = false;          // continuation lines are indented to the name's column
  bool CaretMarker = false;         // the first "|" of the inserted text marks the caret
  bool ShowPopup = false;           // show the pop-up list when no name matches

  // ---- The pop-up list ----
  // The pop-up an editor shows for this list, while it exists.
  std::weak_ptr<TMacroPopup> PopupBox;
  // Fires item `index` of the pop-up that is showing (nothing when none is).
  void FireFromPopUp(int index) {
    if (auto popup = PopupBox.lock()) popup->FireFromPopUp(index);
  }
  // An editor stops using this list; nothing to do.
  void Detatching() {}

 protected:
  std::unique_ptr<TKiv_Base> NewInstance() const override { return std::make_unique<TMacroKeywords>(); }

  // Raises EKiv when an entry could not be held; changes nothing.
  static void CheckMacro(const std::string& name, const std::string& description);
  // Frees the entry at `index` and rebuilds the trie.
  void DeleteEntry(int index);

 private:
  struct TMacroItem {
    std::string Name;
    std::unique_ptr<TMacroEntry> Record;  // owned; its address never changes
    std::int32_t Slot = 0;                // the value the trie holds for this name
  };

  const TMacroItem& Item(int index) const;
  // Where `name` is in the list (sorted first), or -1.
  int Find(const std::string& name) const;
  // New entries go to the end of the list and are sorted in when the list is next read by index,
  // so that adding n entries in any order costs O(n log n), not an insertion each.
  void EnsureSorted() const;
  void AddReversed(const std::string& name, bool caseSensitive, std::int32_t slot);

  bool listExists_ = false;
  // Sorted by name (ignoring ASCII case) up to sortedCount_; entries after it wait to be sorted in.
  mutable std::vector<std::unique_ptr<TMacroItem>> items_;
  mutable std::size_t sortedCount_ = 0;
  // Lower-case name -> entry, for adding and replacing without a search.
  std::unordered_map<std::string, TMacroItem*> byName_;
  // Trie value -> record. Values are indexes into this table; they are renumbered only by
  // Invalidate, which rebuilds the trie along with them.
  std::vector<TMacroEntry*> slots_;
};

}  // namespace kiv

#pragma GCC visibility pop
