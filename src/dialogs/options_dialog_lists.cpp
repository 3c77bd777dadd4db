// The options dialog's list pages: the key pairs of every command (edited through the key
// assignment wizard, made into a new key map only by OK), the auto correct list and the code
// templates with their editor.
#include <algorithm>

#include "dialogs/key_assign_dialog.hpp"
#include "dialogs/options_dialog.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

// Fills three pages of a tabbed settings dialog and carries their edits into the working copy of
// the settings. Each page has a fill method that loads its list and a selection method that copies
// the chosen row into the edit fields; the update methods then set which buttons are enabled and
// what they say, and the click handlers act on that state. Auto correct entries and templates are
// written to the working copy as soon as a button is clicked, while key pairs gather in commands_.
// List rows are plain text, so selected values are recovered by parsing the row again. The pages
// must be created before they are filled, and filling needs a working copy.
constexpr int SStep1Info = 4333;
constexpr int SStep2Info = 4334;
constexpr int SCommands = 4332;
constexpr int SKeyPairs = 4341;
constexpr int SReplace = 4342;
constexpr int SWith = 4347;
constexpr int SActivateKeys = 4348;
constexpr int SName = 4349;
constexpr int SAdd = 4350;
constexpr int SDelete = 4351;
constexpr int SReplaceButton = 4352;
constexpr int SDescription = 4353;
constexpr int SPopupHotKey = 4354;
constexpr int STemplateText = 4364;
constexpr int SEdit = 4368;

std::string PairText(const TKeyPairNode& node) {
  return "[" + ShortCutToText(node.Key1) + "]  [" + (node.Key2 == 0 ? std::string("<none>") : ShortCutToText(node.Key2)) +
         "]";
}

// The key text of a shown pair: from the first "[" to the "]" before the two blanks (so a key
// whose text is "]" itself is read whole), and from there to the final "]".
void ParsePairText(const std::string& text, TStroke& key1, TStroke& key2) {
  // Both keys are cleared first, so a text that is not a pair, such as the empty text of a list
  // without rows, gives 0 and 0.
  key1 = key2 = 0;
  const std::size_t open = text.find('[');
  if (open == std::string::npos) return;
  const std::size_t separator = text.find("]  [", open + 1);
  // The separator is 4 characters long and at least the closing "]" must follow it, hence the 5.
  // This check also keeps the length computed for the second key from going below zero.
  if (separator == std::string::npos || text.size() < separator + 5 || text.back() != ']') return;
  key1 = TextToShortCut(text.substr(open + 1, separator - open - 1));
  const std::string second = text.substr(separator + 4, text.size() - separator - 5);
  key2 = second == "<none>" ? 0 : TextToShortCut(second);
}

// A row of the auto correct and template lists: the name, and a TAB and the second column when
// there is one.
std::string Row(const std::string& name, const std::string& second) {
  // With an empty second column no TAB is written, so a row for "abc" is just "abc". Code that
  // searches for a whole row depends on this exact form.
  return second.empty() ? name : name + "\t" + second;
}

// Without a TAB, find gives npos and substr returns the whole row as the name.
std::string RowName(const std::string& row) { return row.substr(0, row.find('\t')); }

// Splits at the first TAB, so further TABs stay in the second column: "a", TAB, "b", TAB, "c"
// gives "b", TAB, "c".
std::string RowSecond(const std::string& row) {
  const std::size_t tab = row.find('\t');
  return tab == std::string::npos ? std::string() : row.substr(tab + 1);
}

// The first row of `list` that belongs to the (lower-case) name, or -1.
int RowOfName(const TFormList& list, const std::string& lowerName) {
  // Rows loaded from the settings keep the case of their names, so each one is lowered before the
  // comparison. The argument must already be lower case, as a capital in it would prevent a match.
  for (int i = 0; i < list.Count(); ++i)
    if (LowerCase(RowName(list.Items()[static_cast<std::size_t>(i)])) == lowerName) return i;
  return -1;
}

// Where a row for `lowerName` goes so that the list stays in name order.
int SortedRowIndex(const TFormList& list, const std::string& lowerName) {
  // Counts the rows whose names sort before the new one. With rows "alpha" and "gamma", "beta"
  // gives 1; a name after the last row gives Count(), which appends, and an empty list gives 0.
  int i = 0;
  while (i < list.Count() && CompareText(RowName(list.Items()[static_cast<std::size_t>(i)]), lowerName) < 0) ++i;
  return i;
}

// Keeps the order that the binary searches below rely on. Duplicates are not checked for here: the
// callers add a name that is not yet known, or erase it first.
void InsertSorted(std::vector<std::string>& names, const std::string& name) {
  names.insert(std::lower_bound(names.begin(), names.end(), name), name);
}

void EraseSorted(std::vector<std::string>& names, const std::string& name) {
  // lower_bound gives the place where the name would stand, which may hold a different name or be
  // the end; the test makes erasing an unknown name do nothing.
  const auto it = std::lower_bound(names.begin(), names.end(), name);
  if (it != names.end() && *it == name) names.erase(it);
}

// Needs a sorted vector and a lower-case name, since the comparison is exact.
bool ContainsSorted(const std::vector<std::string>& names, const std::string& name) {
  return std::binary_search(names.begin(), names.end(), name);
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void TOptionsDialog::CreateKeysPage(TFormPage& page) {
  TForm& f = *form_;
  f.AddLabel("commands_label", &page, Bounds(8, 4, 209, 13), LoadStr(SCommands));
  commandList_ = &f.AddList("commands", &page, Bounds(8, 20, 209, 273));
  commandList_->OnSelect = [this](TFormList&) { ShowCommand(); };
  f.AddLabel("key_pairs_label", &page, Bounds(225, 4, 185, 13), LoadStr(SKeyPairs));
  keyList_ = &f.AddList("key_pairs", &page, Bounds(225, 20, 185, 130));
  keyList_->OnSelect = [this](TFormList&) { KeyPairSelected(); };
  // Leaving the list starts the clean-up of pairs without a first key.
  keyList_->OnExit = [this](TFormControl&) { KeyListExit(); };
  addKey_ = &f.AddButton("add_key", &page, Bounds(225, 158, 75, 25), std::string(LoadStr(SAdd)) + "...");
  editKey_ = &f.AddButton("edit_key", &page, Bounds(305, 158, 75, 25), std::string(LoadStr(SEdit)) + "...");
  deleteKey_ = &f.AddButton("delete_key", &page, Bounds(225, 188, 75, 25), LoadStr(SDelete));
  addKey_->OnClick = [this](TFormButton&) { AddKeyPairClick(); };
  editKey_->OnClick = [this](TFormButton&) { EditKeyPairClick(); };
  deleteKey_->OnClick = [this](TFormButton&) { DeleteKeyPairClick(); };
}

void TOptionsDialog::CreateAutoCorrectPage(TFormPage& page) {
  TForm& f = *form_;
  replaceList_ = &f.AddList("replace_list", &page, Bounds(8, 4, 401, 213));
  replaceList_->SetTwoColumns(true);
  replaceList_->OnSelect = [this](TFormList&) { AutoCorrectSelected(); };
  f.AddLabel("replace_label", &page, Bounds(8, 224, 130, 13), LoadStr(SReplace));
  replaceName_ = &f.AddEdit("replace_name", &page, Bounds(8, 240, 130, 21));
  f.AddLabel("with_label", &page, Bounds(145, 224, 264, 13), LoadStr(SWith));
  replaceWith_ = &f.AddEdit("replace_with", &page, Bounds(145, 240, 264, 21));
  // Both boxes lead to the same update, because the buttons depend on the name and the replacement
  // together.
  for (TFormEdit* box : {replaceName_, replaceWith_})
    box->OnChange = [this](TFormEdit&) { UpdateAutoCorrectButtons(); };
  f.AddLabel("activate_keys_label", &page, Bounds(8, 270, 200, 13), LoadStr(SActivateKeys));
  activateKeys_ = &f.AddEdit("activate_keys", &page, Bounds(8, 286, 200, 21));
  activateKeys_->OnExit = [this](TFormControl&) { ActivateKeysExit(); };
  replaceAdd_ = &f.AddButton("replace_add", &page, Bounds(250, 284, 75, 25), LoadStr(SAdd));
  replaceSecond_ = &f.AddButton("replace_second", &page, Bounds(334, 284, 75, 25), LoadStr(SDelete));
  replaceAdd_->OnClick = [this](TFormButton&) { Guarded([this] { AutoCorrectAddClick(); }); };
  replaceSecond_->OnClick = [this](TFormButton&) { Guarded([this] { AutoCorrectSecondClick(); }); };
}

void TOptionsDialog::CreateTemplatesPage(TFormPage& page) {
  TForm& f = *form_;
  templateList_ = &f.AddList("template_list", &page, Bounds(8, 4, 401, 73));
  templateList_->SetTwoColumns(true);
  templateList_->OnSelect = [this](TFormList&) { TemplateSelected(); };
  f.AddLabel("template_name_label", &page, Bounds(8, 82, 100, 13), LoadStr(SName));
  templateName_ = &f.AddEdit("template_name", &page, Bounds(8, 96, 100, 21));
  f.AddLabel("template_description_label", &page, Bounds(115, 82, 200, 13), LoadStr(SDescription));
  templateDescription_ = &f.AddEdit("template_description", &page, Bounds(115, 96, 200, 21));
  for (TFormEdit* box : {templateName_, templateDescription_})
    box->OnChange = [this](TFormEdit&) { UpdateTemplateButtons(); };
  f.AddLabel("popup_hotkey_label", &page, Bounds(322, 82, 87, 13), LoadStr(SPopupHotKey));
  // The wrapper drives a control that belongs to the form; popupHotKey_ owns just the wrapper, and
  // the control itself is reached through Box().
  popupHotKey_ = std::make_unique<TKiv_HotKey>(f.AddHotKey("popup_hotkey", &page, Bounds(322, 96, 87, 21)));
  popupHotKey_->Box().OnExit = [this](TFormControl&) { PopupHotKeyExit(); };
  f.AddLabel("template_text_label", &page, Bounds(8, 121, 200, 13), LoadStr(STemplateText));
  templateBox_ = &f.AddEditorBox("template_editor", &page, Bounds(8, 136, 401, 129));
  // The template editor gets its own copy of the services, so that changing the host below does
  // not affect services_, from which other parts of the dialog take theirs.
  TPlatformServices editorServices = services_;
  // The editor must work against the box it sits in, so host and drag and drop come from that box.
  // The printer is taken away, and the remaining services are the dialog's own.
  editorServices.Host = &templateBox_->Host();
  editorServices.DragDrop = templateBox_->DragDrop();
  editorServices.Printer = nullptr;
  templateEditor_ = std::make_unique<TKiv>(editorServices);
  // Typing in the template text can turn the second button from Delete to Replace, so editor
  // changes refresh the buttons just as the two edit boxes do.
  templateEditor_->OnChange = [this](TCustomKiv&) { UpdateTemplateButtons(); };
  templateBox_->SetClient(templateEditor_.get());
  templateAdd_ = &f.AddButton("template_add", &page, Bounds(250, 272, 75, 25), LoadStr(SAdd));
  templateSecond_ = &f.AddButton("template_second", &page, Bounds(334, 272, 75, 25), LoadStr(SDelete));
  templateAdd_->OnClick = [this](TFormButton&) { Guarded([this] { TemplateAddClick(); }); };
  templateSecond_->OnClick = [this](TFormButton&) { Guarded([this] { TemplateSecondClick(); }); };
}

// ---- Key assignments ---------------------------------------------------------------------------

void TOptionsDialog::FillCommands() {
  std::vector<std::pair<std::string, ActionCode>> names;
  for (const TActionName& n : working_->KeyController().ActionNames()) names.emplace_back(n.Name, n.Code);
  // The stable sort keeps commands whose names compare equal in the order the controller lists
  // them.
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  // The selection is read before the items are replaced, so that it can be restored by index
  // afterwards.
  const int previous = commandList_->ItemIndex();
  // This drops all pairs edited so far, along with their Changed flags; ShowCommand reads them
  // from the key map again when needed.
  commands_.clear();
  std::vector<std::string> items;
  // Items and commands_ are filled in the same loop because they are matched by index: item i of
  // the list is commands_[i]. Sorting or filtering just one of them would attach key pairs to the
  // wrong command.
  for (const auto& [name, code] : names) {
    items.push_back(name);
    TCommandKeyEntry entry;
    entry.Code = code;
    commands_.push_back(std::move(entry));
  }
  commandList_->SetItems(std::move(items));
  // A list filled before keeps its selection; a new one starts at its first command.
  commandList_->SetItemIndex(commandsFilled_ && previous >= 0 && previous < commandList_->Count() ? previous : 0);
  commandsFilled_ = true;
  // Called directly so that the key list and its buttons match the selected command however the
  // selection was set.
  ShowCommand();
}

// The pointer leads into commands_, so it is valid until FillCommands rebuilds that vector. It is
// null when nothing is selected, and callers must test for that.
TCommandKeyEntry* TOptionsDialog::SelectedCommand() {
  const int i = commandList_->ItemIndex();
  if (i < 0 || i >= static_cast<int>(commands_.size())) return nullptr;
  return &commands_[static_cast<std::size_t>(i)];
}

void TOptionsDialog::ShowCommand() {
  TCommandKeyEntry* entry = SelectedCommand();
  if (entry == nullptr) {
    keyList_->SetItems({});
    for (TFormButton* b : {addKey_, editKey_, deleteKey_}) b->SetEnabled(false);
    selectedKey1_ = selectedKey2_ = 0;
    return;
  }
  // The pairs are loaded on first showing. An empty list alone does not prove that they were not
  // read yet: Changed tells apart a command whose pairs the user has deleted, which would
  // otherwise get its old pairs back from the map.
  if (entry->KeyPairs.empty() && !entry->Changed) {
    const TKeyboardActionContoller& map = working_->KeyController();
    TStroke k1 = 0;
    TStroke k2 = 0;
    // k1 and k2 carry the current pair from one call to the next, and a first key of 0 ends the
    // walk. A command without keys therefore adds nothing.
    for (map.GetFirstKeyPair(entry->Code, k1, k2); k1 != 0; map.GetNextKeyPair(entry->Code, k1, k2))
      entry->KeyPairs.push_back(TKeyPairNode{k1, k2});
  }
  std::vector<std::string> rows;
  for (const TKeyPairNode& node : entry->KeyPairs) rows.push_back(PairText(node));
  keyList_->SetItems(std::move(rows));
  // Each refresh goes back to the first pair, also after an add or edit further down.
  keyList_->SetItemIndex(0);
  addKey_->SetEnabled(true);
  KeyPairSelected();
}

void TOptionsDialog::KeyPairSelected() {
  // The selected pair is kept as two strokes read back from the row text, not as an index. Edit
  // and Delete look it up by value, so they depend on the text conversion giving back the same
  // strokes.
  ParsePairText(keyList_->SelectedText(), selectedKey1_, selectedKey2_);
  const bool any = keyList_->Count() > 0;
  deleteKey_->SetEnabled(any && keyList_->ItemIndex() >= 0);
  editKey_->SetEnabled(any);
}

void TOptionsDialog::KeyListExit() {
  TCommandKeyEntry* entry = SelectedCommand();
  if (entry == nullptr) return;
  const std::size_t before = entry->KeyPairs.size();
  // A pair with a first key of 0 is no binding: that value also marks the end of the walk through
  // the key map.
  entry->KeyPairs.remove_if([](const TKeyPairNode& n) { return n.Key1 == 0; });
  if (entry->KeyPairs.size() != before) {
    // Set before ShowCommand, because a list emptied here would otherwise be loaded from the key
    // map again.
    entry->Changed = true;
    ShowCommand();
  }
}

void TOptionsDialog::AddKeyPairClick() {
  TCommandKeyEntry* entry = SelectedCommand();
  if (entry == nullptr) return;
  TKeyAssignDialog wizard(*services_.Forms);
  TStroke k1 = 0;
  TStroke k2 = 0;
  // A false result means the wizard gave no pair, and the command's list stays as it was. The
  // selected command's name is passed along for the wizard.
  if (!wizard.Execute(k1, k2, kpeADD, LoadStr(SStep2Info), LoadStr(SStep1Info), commandList_->SelectedText())) return;
  entry->KeyPairs.push_back(TKeyPairNode{k1, k2});
  ShowCommand();
}

void TOptionsDialog::EditKeyPairClick() {
  TCommandKeyEntry* entry = SelectedCommand();
  if (entry == nullptr) return;
  // The iterator stays valid while the wizard runs, as nothing is inserted into or erased from the
  // list in between. With equal pairs the first one is taken.
  const auto node = std::find(entry->KeyPairs.begin(), entry->KeyPairs.end(), TKeyPairNode{selectedKey1_, selectedKey2_});
  if (node == entry->KeyPairs.end()) return;
  TKeyAssignDialog wizard(*services_.Forms);
  // The wizard works on copies, so the node changes only when it returns true.
  TStroke k1 = node->Key1;
  TStroke k2 = node->Key2;
  if (wizard.Execute(k1, k2, kpeEDIT, LoadStr(SStep2Info), LoadStr(SStep1Info), commandList_->SelectedText())) {
    node->Key1 = k1;
    node->Key2 = k2;
  }
  ShowCommand();
}

void TOptionsDialog::DeleteKeyPairClick() {
  TCommandKeyEntry* entry = SelectedCommand();
  if (entry == nullptr) return;
  const auto node = std::find(entry->KeyPairs.begin(), entry->KeyPairs.end(), TKeyPairNode{selectedKey1_, selectedKey2_});
  if (node != entry->KeyPairs.end()) entry->KeyPairs.erase(node);
  // Marks the list as the user's own; after the last pair is deleted, this is what keeps
  // ShowCommand from reading the pairs back.
  entry->Changed = true;
  ShowCommand();
}

// ---- Auto correct ------------------------------------------------------------------------------

void TOptionsDialog::FillAutoCorrect() {
  const TAutoReplace& list = working_->AutoReplace();
  std::vector<std::string> rows;
  replaceNames_.clear();
  for (int i = 0; i < list.Count(); ++i) {
    rows.push_back(Row(list.NameAt(i), list.EntryAt(i).Body));
    // The lower-case names are kept apart from the rows, so a typed name can be checked without
    // regard to case while the rows show it as stored.
    replaceNames_.push_back(LowerCase(list.NameAt(i)));
  }
  std::sort(replaceNames_.begin(), replaceNames_.end());
  replaceList_->SetItems(std::move(rows));
  activateKeys_->SetText(list.ActivateKeys());
  replaceList_->SetItemIndex(0);
  AutoCorrectSelected();
}

void TOptionsDialog::AutoCorrectSelected() {
  const std::string row = replaceList_->SelectedText();
  // With no row selected the boxes keep their text, so a name the user has typed is not wiped;
  // just the buttons are refreshed.
  if (replaceList_->ItemIndex() >= 0) {
    replaceName_->SetText(RowName(row));
    replaceWith_->SetText(RowSecond(row));
  }
  UpdateAutoCorrectButtons();
}

// Decides between three states: no name disables both buttons, an unknown name enables Add, and a
// known name enables the second button. The caption chosen for that button is more than a label,
// since AutoCorrectSecondClick reads it to decide between deleting and replacing.
void TOptionsDialog::UpdateAutoCorrectButtons() {
  const std::string name = LowerCase(replaceName_->Text());
  const std::string with = replaceWith_->Text();
  replaceAdd_->SetText(LoadStr(SAdd));
  // An entry needs a name: without one there is nothing to add or change.
  if (name.empty()) {
    replaceAdd_->SetEnabled(false);
    replaceSecond_->SetEnabled(false);
    return;
  }
  if (!ContainsSorted(replaceNames_, name)) {
    replaceAdd_->SetEnabled(true);
    replaceSecond_->SetEnabled(false);
    return;
  }
  replaceAdd_->SetEnabled(false);
  replaceSecond_->SetEnabled(true);
  if (!with.empty()) {
    const auto& rows = replaceList_->Items();
    // The whole row is compared exactly, so a replacement that differs just in letter case counts
    // as a change and offers Replace.
    const bool same = std::find(rows.begin(), rows.end(), name + "\t" + with) != rows.end();
    replaceSecond_->SetText(LoadStr(same ? SDelete : SReplaceButton));
    return;
  }
  // With the replacement box empty, the row of that name is selected in the list. If its second
  // column is empty too, nothing differs and the button deletes; otherwise it offers to replace
  // the stored text with an empty one.
  const int row = RowOfName(*replaceList_, name);
  replaceList_->SetItemIndex(row);
  const bool empty = row >= 0 && RowSecond(replaceList_->Items()[static_cast<std::size_t>(row)]).empty();
  replaceSecond_->SetText(LoadStr(empty ? SDelete : SReplaceButton));
}

void TOptionsDialog::AutoCorrectAddClick() {
  // The handler checks the button state again, since the insertion below relies on the name being
  // new.
  if (replaceAdd_->Text() != LoadStr(SAdd) || !replaceAdd_->Enabled()) return;
  const std::string name = LowerCase(replaceName_->Text());
  const std::string row = Row(name, replaceWith_->Text());
  InsertSorted(replaceNames_, name);
  // The position is worked out before the row is inserted, and the same index then selects it.
  const int at = SortedRowIndex(*replaceList_, name);
  replaceList_->InsertItem(at, row);
  replaceList_->SetItemIndex(at);
  // The rows are the source here: the working copy's list is made anew from them, so the row must
  // be in place before this call.
  RebuildAutoCorrect();
  UpdateAutoCorrectButtons();
}

void TOptionsDialog::AutoCorrectSecondClick() {
  const std::string name = LowerCase(replaceName_->Text());
  const int row = RowOfName(*replaceList_, name);
  if (row < 0) return;
  if (replaceSecond_->Text() == LoadStr(SDelete)) {
    EraseSorted(replaceNames_, name);
    replaceList_->DeleteItem(row);
    // The row that moves up is selected, or the new last one. Deleting row 2 of 3 leaves 2 rows
    // and selects min(2, 1) = 1; deleting the only row gives min(0, -1) = -1, no selection.
    replaceList_->SetItemIndex(std::min(row, replaceList_->Count() - 1));
    RebuildAutoCorrect();
    // With a row left, its texts replace the deleted ones in the boxes. With none, the boxes keep
    // the deleted entry, and its name now counts as new, so Add is offered.
    if (replaceList_->ItemIndex() >= 0)
      AutoCorrectSelected();
    else
      UpdateAutoCorrectButtons();
    return;
  }
  // Replace: the old row gives way to the new one.
  replaceList_->DeleteItem(row);
  EraseSorted(replaceNames_, name);
  InsertSorted(replaceNames_, name);
  // Computed after the old row is gone, so that row does not count towards the position.
  const int at = SortedRowIndex(*replaceList_, name);
  replaceList_->InsertItem(at, Row(name, replaceWith_->Text()));
  replaceList_->SetItemIndex(at);
  RebuildAutoCorrect();
  UpdateAutoCorrectButtons();
}

void TOptionsDialog::RebuildAutoCorrect() {
  TAutoReplace& list = working_->AutoReplace();
  // Taken before Clear, so that there are keys to return to if those in the box are refused.
  const std::string previousKeys = list.ActivateKeys();
  list.Clear();
  for (const std::string& row : replaceList_->Items()) list.AddEntry(RowName(row), RowSecond(row));
  try {
    // The box is applied here as well as on leaving it, so the rebuilt list has the keys now
    // shown.
    list.SetActivateKeys(activateKeys_->Text());
  } catch (const Exception& e) {
    ShowError(e.what());
    list.SetActivateKeys(previousKeys);
    // The box is set back too; otherwise it would go on showing keys that are not in force, and
    // the next rebuild would fail on them again.
    activateKeys_->SetText(previousKeys);
  }
}

void TOptionsDialog::ActivateKeysExit() {
  TAutoReplace& list = working_->AutoReplace();
  const std::string previous = list.ActivateKeys();
  try {
    list.SetActivateKeys(activateKeys_->Text());
  } catch (const Exception& e) {
    // Shown, not raised out of the exit handler; the keys in force stay.
    ShowError(e.what());
    // The earlier keys are set again explicitly, so the result does not depend on how far the
    // failed call got.
    list.SetActivateKeys(previous);
    activateKeys_->SetText(previous);
  }
}

// ---- Code templates ----------------------------------------------------------------------------

void TOptionsDialog::FillTemplates() {
  const TCodeTemplates& list = working_->Templates();
  std::vector<std::string> rows;
  templateNames_.clear();
  for (int i = 0; i < list.Count(); ++i) {
    // The row shows just name and description; the template's text is fetched from the working
    // copy when the row is selected.
    rows.push_back(Row(list.NameAt(i), list.EntryAt(i).Description));
    templateNames_.push_back(LowerCase(list.NameAt(i)));
  }
  std::sort(templateNames_.begin(), templateNames_.end());
  templateList_->SetItems(std::move(rows));
  popupHotKey_->SetShortCut(list.ActivationKey);
  templateList_->SetItemIndex(0);
  TemplateSelected();
}

void TOptionsDialog::TemplateSelected() {
  if (templateList_->ItemIndex() >= 0) {
    const std::string row = templateList_->SelectedText();
    templateName_->SetText(RowName(row));
    templateDescription_->SetText(RowSecond(row));
    std::string body;
    // The body is looked up by the name in the row. An unknown name clears the editor, so the text
    // of the template shown before does not appear under this one.
    if (working_->Templates().IsTemplateKnown(RowName(row), body))
      templateEditor_->SetTextBuf(body.c_str());
    else
      templateEditor_->Clear();
    // Loading a template is not an edit by the user, so the modified mark is removed again.
    templateEditor_->SetModified(false);
  }
  UpdateTemplateButtons();
}

std::string TOptionsDialog::TemplateEditorText() const {
  return templateEditor_->GetTextRange(0, templateEditor_->GetNumChars());
}

// Works like the auto correct buttons, but a template has three parts to compare: the row covers
// name and description, and the text is checked against the working copy. Delete is offered when
// all three agree, Replace as soon as one differs. TemplateSecondClick acts on the caption set
// here.
void TOptionsDialog::UpdateTemplateButtons() {
  if (working_ == nullptr) return;  // the editor changes while the dialog closes
  const std::string name = LowerCase(templateName_->Text());
  templateAdd_->SetText(LoadStr(SAdd));
  if (name.empty()) {
    templateAdd_->SetEnabled(false);
    templateSecond_->SetEnabled(false);
    return;
  }
  if (!ContainsSorted(templateNames_, name)) {
    templateAdd_->SetEnabled(true);
    templateSecond_->SetEnabled(false);
    return;
  }
  templateAdd_->SetEnabled(false);
  templateSecond_->SetEnabled(true);
  const auto& rows = templateList_->Items();
  // Row builds the text in the same form as the list, without a TAB for an empty description, so a
  // template that has none can still be found.
  if (std::find(rows.begin(), rows.end(), Row(name, templateDescription_->Text())) == rows.end()) {
    templateSecond_->SetText(LoadStr(SReplaceButton));
    return;
  }
  std::string body;
  working_->Templates().IsTemplateKnown(name, body);
  templateSecond_->SetText(LoadStr(TemplateEditorText() != body ? SReplaceButton : SDelete));
}

void TOptionsDialog::TemplateAddClick() {
  if (!templateAdd_->Enabled()) return;
  const std::string name = LowerCase(templateName_->Text());
  const std::string description = templateDescription_->Text();
  // Defined before the list is touched: if this throws, neither the names nor the rows have gained
  // an entry.
  working_->Templates().Define(name, description, TemplateEditorText());
  InsertSorted(templateNames_, name);
  const int at = SortedRowIndex(*templateList_, name);
  templateList_->InsertItem(at, Row(name, description));
  templateList_->SetItemIndex(at);
  templateEditor_->SetModified(false);
  // The name is known now and nothing differs from what is stored, so the buttons go from Add to
  // Delete.
  UpdateTemplateButtons();
}

void TOptionsDialog::TemplateSecondClick() {
  const std::string name = LowerCase(templateName_->Text());
  // May be -1, which both branches below allow for: a deletion then leaves the rows alone, and a
  // replacement inserts a new row.
  const int row = RowOfName(*templateList_, name);
  if (templateSecond_->Text() == LoadStr(SDelete)) {
    working_->Templates().Remove(name);
    EraseSorted(templateNames_, name);
    if (row >= 0) {
      templateList_->DeleteItem(row);
      templateList_->SetItemIndex(std::min(row, templateList_->Count() - 1));
    }
    // Shows the neighbouring template after a deletion; without one, the fields keep the deleted
    // template, which can then be added again.
    if (templateList_->ItemIndex() >= 0)
      TemplateSelected();
    else
      UpdateTemplateButtons();
    return;
  }
  const std::string description = templateDescription_->Text();
  // Name, description and text are stored together, so a change to any one of them writes all
  // three.
  working_->Templates().Define(name, description, TemplateEditorText());
  templateEditor_->SetModified(false);
  const std::string newRow = Row(name, description);
  if (row >= 0) {
    // The row is overwritten in place, since the name is the same apart from letter case.
    // templateNames_ needs no change for the same reason.
    templateList_->SetItem(row, newRow);
    templateList_->SetItemIndex(row);
  } else {
    const int at = SortedRowIndex(*templateList_, name);
    templateList_->InsertItem(at, newRow);
    templateList_->SetItemIndex(at);
  }
  UpdateTemplateButtons();
}

void TOptionsDialog::PopupHotKeyExit() {
  // The key is taken over when the box is left. Without a working copy there is nothing to store
  // it in, and an exit event at that moment is ignored.
  if (working_ != nullptr) working_->Templates().ActivationKey = popupHotKey_->GetShortCut();
}

}  // namespace kiv
