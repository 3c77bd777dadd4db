// TTemplatePopup: the pop-up list of code templates an editor opens at the caret when the
// activation key finds no template name before it. It owns the host's list box, draws each
// template as its description and its name in bold, selects as the user types a name's first
// characters, and fires the chosen template into its editor. The editor owns it; the shared
// template list refers to it only weakly (TMacroKeywords::PopupBox).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_factory.hpp"
#include "platform/list_box.hpp"
#include "platform/types.hpp"
#include "settings/macro_keywords.hpp"

namespace kiv {

class TCustomKiv;

class TTemplatePopup final : public TMacroPopup, public TListBoxClient {
 public:
  // The list box's font and the room beside its columns.
  static constexpr const char* kFontName = "Arial";
  static constexpr std::int32_t kFontSize = 8;
  static constexpr std::int32_t kExtraWidth = 48;   // added to the two columns' widths
  static constexpr std::int32_t kColumnGap = 24;    // between the description and the name
  static constexpr std::int32_t kRightMargin = 24;  // kept free when the box moves left

  // `list` is the editor's current templates; `fonts` may be null (nothing is measured then).
  TTemplatePopup(TCustomKiv& editor, TMacroKeywords& list, TFontFactory* fonts);
  ~TTemplatePopup() override;
  TTemplatePopup(const TTemplatePopup&) = delete;
  TTemplatePopup& operator=(const TTemplatePopup&) = delete;

  // The style of the box the editor asks its host for.
  TListBoxStyle BoxStyle() const;
  // Fills `box` with the list's entries and shows it at the caret with the focus: the first
  // entry whose name contains `seed` (or the first entry) selected, `seed` selected in the
  // editor when it is not empty. `client` is the editor's client size.
  void Open(std::unique_ptr<TListBox> box, CharIndex caret, const std::string& seed, TSize client);

  // TMacroPopup.
  bool Showing() const override;
  void FireFromPopUp(int index) override;
  void EditorChanging() override { TemplateBoxExit(); }

  // The pop-up's handlers.
  // The box lost the focus: hide it, give the editor back its HideSelection and collapse the
  // selection to its end. Later calls do nothing; the list is not used again.
  void TemplateBoxExit();
  // Return fires the selected template, Escape gives the focus back to the editor.
  void TemplateBoxKeyDown(std::uint16_t& key, TShiftState shift);
  // Typed characters select the first template whose name starts with them.
  void TemplateBoxKeyPress(Byte& key);
  std::int32_t TemplateBoxMeasureItem(int index);
  void TemplateBoxDrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected);
  // Fires the selected template and gives the focus back to the editor.
  void TemplateBoxSelect();

  TListBox* Box() const { return box_.get(); }
  const std::string& Seed() const { return seed_; }
  const std::string& TypedPrefix() const { return typedPrefix_; }
  std::int32_t DescriptionWidth() const { return descriptionWidth_; }
  std::int32_t NameWidth() const { return nameWidth_; }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const std::string& ItemName(int index) const { return items_.at(static_cast<std::size_t>(index)).Name; }

 private:
  struct TItem {
    std::string Name;
    std::string Description;
    std::string Body;
  };

  // TListBoxClient.
  void ListBoxExit() override { TemplateBoxExit(); }
  void ListBoxKeyDown(std::uint16_t& key, TShiftState shift) override { TemplateBoxKeyDown(key, shift); }
  void ListBoxKeyPress(Byte& key) override { TemplateBoxKeyPress(key); }
  std::int32_t ListBoxMeasureItem(int index) override { return TemplateBoxMeasureItem(index); }
  void ListBoxDrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected) override {
    TemplateBoxDrawItem(canvas, index, rect, selected);
  }
  void ListBoxDblClick() override { TemplateBoxSelect(); }

  // The first item whose name starts with `prefix`, ignoring case, or -1.
  int FindPrefix(const std::string& prefix) const;
  void SetTypedPrefix(std::string prefix);

  TCustomKiv& editor_;
  TMacroKeywords* list_;  // while open; the editor closes the pop-up before its settings change
  std::unique_ptr<TPlatformFont> font_;
  std::unique_ptr<TPlatformFont> boldFont_;
  std::unique_ptr<TListBox> box_;
  std::vector<TItem> items_;  // copied at opening: the list may change while the box shows
  std::string seed_;
  std::string typedPrefix_;
  std::int32_t descriptionWidth_ = 0;
  std::int32_t nameWidth_ = 0;
  bool savedHideSelection_ = true;
  bool open_ = false;
};

}  // namespace kiv

#pragma GCC visibility pop
