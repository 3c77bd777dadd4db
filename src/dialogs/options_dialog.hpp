// TOptionsDialog: the tabbed dialog in which a user changes what a highlighter shares with its
// editors (options, margins and tabs, the styles and the font, the key map, the auto correct list
// and the code templates). Every edit goes to a working copy that the highlighter lends out while
// the dialog runs; OK copies it back, Cancel throws it away, and the application's editors see
// nothing of it meanwhile. The highlighter opens the dialog through its PropertiesDialog factory,
// which UseOptionsDialog sets (the language engine does not know the dialogs).
//
// The implementation is split by page: options_dialog.cpp (running, creation, showing, the
// options page, OK), options_dialog_styles.cpp (the highlighting page and its preview) and
// options_dialog_lists.cpp (key assignments, auto correct, code templates).
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/kiv_hot_key.hpp"
#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/forms.hpp"
#include "platform/platform_services.hpp"

namespace kiv {

// One key pair of a command on the key assignment page; Key2 = 0 for a one-stroke binding.
struct TKeyPairNode {
  TStroke Key1 = 0;
  TStroke Key2 = 0;
  friend bool operator==(const TKeyPairNode&, const TKeyPairNode&) = default;
};

// A command of the key assignment page with the pairs the user edits. The pairs are read from
// the key map the first time the command is shown, unless they were changed.
struct TCommandKeyEntry {
  bool Changed = false;
  ActionCode Code = 0;
  std::list<TKeyPairNode> KeyPairs;
};

// A value with its display name (the character sets of the font page).
struct TValueNamePair {
  Byte Value;
  const char* Name;
};

// The character sets the font page offers, in their table order.
extern const std::array<TValueNamePair, 18> kCharSets;

// The special elements of the style list, after the editable styles.
constexpr std::int32_t kSelectedTextElement = 16384;
constexpr std::int32_t kLeftMarginElement = 16385;
constexpr std::int32_t kGutterElement = 16386;

class TOptionsDialog : public TPropertiesDialog {
 public:
  static constexpr const char* kFormName = "options";

  // The services must offer forms; the dialog's editors use the fonts, clipboard and dialogs too.
  TOptionsDialog(TKivParser& parser, const TPlatformServices& services);
  ~TOptionsDialog() override;

  // ExecuteSelected with all five pages.
  bool Execute();
  // Shows the pages in `pages` (none: false at once, nothing shown); true when the user pressed
  // OK and the working copy was copied into the highlighter's settings.
  bool ExecuteSelected(TKiv_PropEdPages pages) override;

  TForm& Form() const { return *form_; }
  // While the dialog runs: the copy being edited (null otherwise), its two editors.
  TKiv_Settings* WorkingSettings() const { return working_.get(); }
  TKiv& Preview() const { return *preview_; }
  TKiv& TemplateEditor() const { return *templateEditor_; }
  // The last OK could not build the key map.
  bool KeyMapError() const { return keyMapError_; }
  // The commands of the key assignment page in list order.
  const std::vector<TCommandKeyEntry>& Commands() const { return commands_; }

 private:
  struct TOptionBox {
    TFormCheckBox* Box;
    std::uint32_t Bit;
  };

  // ---- Creation and running (options_dialog.cpp).
  void CreateForm();
  void CreateOptionsPage(TFormPage& page);
  void ShowDialog();
  void RestoreAfterRun();
  // Runs `action`; an exception of the platform's family is shown as an error box instead of
  // reaching the host's event loop.
  void Guarded(const std::function<void()>& action);
  void ShowError(const std::string& message);
  // The options page.
  std::uint32_t PreviewOptionWord();
  void SetPreviewOptionWord(std::uint32_t word);
  void OptionClicked(const TOptionBox& option);
  void ReadOptionBoxes();
  void MarginChanged(TFormEdit& box, bool gutter);
  void MarginSpin(TFormEdit& box, bool gutter, int delta);
  void IndentOrWrapExit(TFormEdit& box, bool indent);
  void TabColumnsExit();
  void TabStopExit();
  void OkClick();
  bool BuildKeyMap();

  // ---- The highlighting page (options_dialog_styles.cpp).
  void CreateHighlightingPage(TFormPage& page);
  void FillElements();
  std::int32_t SelectedElement() const;
  void ShowElement();
  void ColorChanged();
  void DefaultClicked(bool foreground);
  void AttributeClicked(int bit);
  void RefreshPreview();
  void FillFonts(Byte charSet);
  void ShowFonts();
  void FontNameChanged();
  void FontSizeChanged();
  void CharSetChanged();
  void PreviewMouseDown(TMouseButton button, TPoint at);

  // ---- Key assignments, auto correct, code templates (options_dialog_lists.cpp).
  void CreateKeysPage(TFormPage& page);
  void CreateAutoCorrectPage(TFormPage& page);
  void CreateTemplatesPage(TFormPage& page);
  void FillCommands();
  TCommandKeyEntry* SelectedCommand();
  void ShowCommand();
  void KeyPairSelected();
  void KeyListExit();
  void AddKeyPairClick();
  void EditKeyPairClick();
  void DeleteKeyPairClick();
  void FillAutoCorrect();
  void AutoCorrectSelected();
  void UpdateAutoCorrectButtons();
  void AutoCorrectAddClick();
  void AutoCorrectSecondClick();
  void RebuildAutoCorrect();
  void ActivateKeysExit();
  void FillTemplates();
  void TemplateSelected();
  void UpdateTemplateButtons();
  void TemplateAddClick();
  void TemplateSecondClick();
  std::string TemplateEditorText() const;
  void PopupHotKeyExit();

  TKivParser& parser_;
  TPlatformServices services_;
  std::unique_ptr<TForm> form_;
  std::unique_ptr<TKiv> preview_;
  std::unique_ptr<TKiv> templateEditor_;
  std::unique_ptr<TKiv_HotKey> popupHotKey_;
  std::unique_ptr<TKiv_Settings> working_;
  TKiv_PropEdPages visiblePages_;
  std::vector<std::string> replaceNames_;   // sorted, lower case
  std::vector<std::string> templateNames_;  // sorted, lower case
  std::vector<std::string> fontFamilies_;   // sorted, each face once
  TStroke selectedKey1_ = 0;
  TStroke selectedKey2_ = 0;
  bool updating_ = false;
  bool keyMapError_ = false;
  bool commandsFilled_ = false;
  TPoint lastClick_{0, 0};
  std::vector<TCommandKeyEntry> commands_;
  std::vector<std::int32_t> elementValues_;  // the integer of each item of the style list
  std::vector<TOptionBox> optionBoxes_;

  // Controls, by page.
  TFormPageSet* pages_ = nullptr;
  TFormPage* optionsPage_ = nullptr;
  TFormPage* highlightingPage_ = nullptr;
  TFormPage* keysPage_ = nullptr;
  TFormPage* autoCorrectPage_ = nullptr;
  TFormPage* templatesPage_ = nullptr;
  TFormCheckBox* smartTab_ = nullptr;
  TFormCheckBox* caretAfterEOL_ = nullptr;
  TFormEdit* gutterWidth_ = nullptr;
  TFormEdit* rightMargin_ = nullptr;
  TFormEdit* indentStep_ = nullptr;
  TFormEdit* wrapColumn_ = nullptr;
  TFormEdit* tabColumns_ = nullptr;
  TFormEdit* tabStop_ = nullptr;
  TFormEdit* languageName_ = nullptr;
  TFormList* elements_ = nullptr;
  TFormColorButton* foreground_ = nullptr;
  TFormColorButton* background_ = nullptr;
  TFormCheckBox* bold_ = nullptr;
  TFormCheckBox* italic_ = nullptr;
  TFormCheckBox* underline_ = nullptr;
  TFormCheckBox* defaultForeground_ = nullptr;
  TFormCheckBox* defaultBackground_ = nullptr;
  TFormComboBox* fontName_ = nullptr;
  TFormComboBox* fontSize_ = nullptr;
  TFormComboBox* charSet_ = nullptr;
  TFormEditorBox* previewBox_ = nullptr;
  TFormList* commandList_ = nullptr;
  TFormList* keyList_ = nullptr;
  TFormButton* addKey_ = nullptr;
  TFormButton* editKey_ = nullptr;
  TFormButton* deleteKey_ = nullptr;
  TFormList* replaceList_ = nullptr;
  TFormEdit* replaceName_ = nullptr;
  TFormEdit* replaceWith_ = nullptr;
  TFormEdit* activateKeys_ = nullptr;
  TFormButton* replaceAdd_ = nullptr;
  TFormButton* replaceSecond_ = nullptr;
  TFormList* templateList_ = nullptr;
  TFormEdit* templateName_ = nullptr;
  TFormEdit* templateDescription_ = nullptr;
  TFormEditorBox* templateBox_ = nullptr;
  TFormButton* templateAdd_ = nullptr;
  TFormButton* templateSecond_ = nullptr;
  TFormButton* ok_ = nullptr;
  TFormButton* cancel_ = nullptr;
};

// Makes `parser` open this dialog from ModifyProperties / ModifySelectedProperties, with the
// given services (which must outlive the parser's use of them). A host without forms gets no
// dialog: the calls answer false.
void UseOptionsDialog(TKivParser& parser, const TPlatformServices& services);

}  // namespace kiv

#pragma GCC visibility pop
