// The options dialog: running it over the highlighter's lent settings, making the form once,
// showing it on every run, the options page with its number boxes, and OK, which builds the new
// key map and keeps the dialog open when that fails.
#include "dialogs/options_dialog.hpp"

#include <algorithm>
#include <exception>

#include "editor/kiv_messages.hpp"
#include "editor/scope_guard.hpp"
#include "platform/exceptions.hpp"
#include "platform/str_to_int.hpp"
#include "platform/string_table.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Strings of the dialog.
constexpr int SFormCaption = 4296;
constexpr int SPageOptions = 4297;
constexpr int SPageHighlighting = 4298;
constexpr int SPageKeys = 4299;
constexpr int SPrintOptions = 4300;
constexpr int SGeneralOptions = 4306;
constexpr int SIndentStep = 4313;
constexpr int SWrapColumn = 4314;
constexpr int SRightMargin = 4317;
constexpr int SGutterWidth = 4318;
constexpr int SMargins = 4319;
constexpr int STabColumns = 4337;
constexpr int STabStop = 4338;
constexpr int SPageAutoCorrect = 4339;
constexpr int SPageTemplates = 4340;
constexpr int SOk = 4355;
constexpr int SCancel = 4356;

// One check box of the options page: its place follows from Group and its order in the table, its
// effect from Bit.
struct TOptionSpec {
  const char* Name;  // the control's name
  int Caption;
  std::uint32_t Bit;
  int Group;  // 0 print options, 1 general options, 2 below the groups
};

// The order is the order on the page. The 14 general options exactly fill two columns of seven;
// one more would start a third column at 8 + 146 * 2 = 300, outside the group that is 300 wide.
constexpr TOptionSpec kOptions[] = {
    {"print_wrap", 4301, 32, 0},
    {"print_line_numbers", 4302, 64, 0},
    {"print_title", 4303, 128, 0},
    {"print_date", 4304, 256, 0},
    {"print_page_numbers", 4305, 512, 0},
    {"word_wrap", 4307, 1024, 1},
    {"wrap_override", 4308, 8192, 1},
    {"auto_indent", 4309, 2048, 1},
    {"smart_tab", 4310, 4096, 1},
    {"smart_fill", 4343, 16777216, 1},
    {"use_tab", 4344, 8388608, 1},
    {"line_numbers", 4365, 1, 1},
    {"wrap_glyph", 4345, 2097152, 1},
    {"title_as_filename", 4335, 262144, 1},
    {"block_cursor", 4336, 1048576, 1},
    {"word_select", 4311, 16384, 1},
    {"syntax_highlight", 4312, 16, 1},
    {"caret_after_eol", 4366, 134217728, 1},
    {"show_all_chars", 4369, 67108864, 1},
    {"show_right_margin", 4315, 32768, 2},
    {"show_gutter", 4316, 65536, 2},
    {"show_wrap_column", 4346, 131072, 2},
};
// Must equal the bit of the word_wrap row above; while it is set, the smart tab box is disabled.
constexpr std::uint32_t kWordWrapBit = 1024;

constexpr std::int32_t kClientWidth = 442;
constexpr std::int32_t kClientHeight = 389;
constexpr std::int32_t kButtonStrip = 41;

// Accepts the digits of the main row and of the numeric pad. Modifiers are refused because Shift
// with a digit key can type another character.
bool IsDigitKey(std::uint16_t key, TShiftState shift) {
  if ((shift & (ssShift | ssCtrl | ssAlt)) != 0) return false;
  return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9);
}

// The digits-only filters of the number boxes.
void MarginKeyFilter(TFormEdit&, std::uint16_t& key, TShiftState shift) {
  if (IsDigitKey(key, shift)) return;
  if (key == VK_BACK || key == VK_DELETE || key == VK_INSERT || key == VK_LEFT || key == VK_RIGHT) return;
  // The key is passed by reference, and zeroing it is how the filter drops it. Letters with Ctrl
  // are dropped too, since only the codes listed above pass.
  key = 0;
}

// Differs from the margin filter in the editing keys it lets through: Tab, Home and End pass here,
// Insert does not.
void StepKeyFilter(TFormEdit&, std::uint16_t& key, TShiftState shift) {
  if (IsDigitKey(key, shift)) return;
  if (key == VK_BACK || key == VK_TAB || key == VK_HOME || key == VK_END || key == VK_DELETE || key == VK_LEFT ||
      key == VK_RIGHT)
    return;
  key = 0;
}

// An integer of 0..199 written as digits only; -1 for anything else.
std::int32_t MarginValue(const std::string& text) {
  // The limit of three characters also keeps the sum below from overflowing. Leading zeros count:
  // "007" gives 7, but "0007" gives -1.
  if (text.empty() || text.size() > 3) return -1;
  std::int32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  // "199" builds up as 1, 19, 199 and is accepted; "200" gives -1.
  return v <= 199 ? v : -1;
}

}  // namespace

// Runs the action and turns an Exception into an error message. Exceptions of other types pass
// through to the caller.
void TOptionsDialog::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    ShowError(e.what());
  }
}

// Without a dialog service the message is dropped, so callers must not rely on the user having
// seen it.
void TOptionsDialog::ShowError(const std::string& message) {
  if (services_.Dialogs != nullptr) services_.Dialogs->MessageDlg(message, TMsgDlgType::mtError, mbOK);
}

// ---- Running -----------------------------------------------------------------------------------

TOptionsDialog::TOptionsDialog(TKivParser& parser, const TPlatformServices& services)
    : parser_(parser), services_(services) {
  if (services_.Forms == nullptr) throw Exception("The options dialog needs a form service");
  CreateForm();
}

TOptionsDialog::~TOptionsDialog() {
  // The editors go before the form whose windows they live in.
  if (previewBox_ != nullptr) previewBox_->SetClient(nullptr);
  if (templateBox_ != nullptr) templateBox_->SetClient(nullptr);
  // Both boxes have been given a null client by now, so the editors can be destroyed before the
  // form.
  preview_.reset();
  templateEditor_.reset();
}

bool TOptionsDialog::Execute() { return ExecuteSelected(kAllPropEdPages); }

// Edits a copy of the settings, which is lent to the highlighter while the form is shown. OK
// copies it into the highlighter's own settings; any other result discards it.
bool TOptionsDialog::ExecuteSelected(TKiv_PropEdPages pages) {
  // With no page to show, the call ends like a cancelled dialog, before anything is lent.
  if (pages.Empty()) return false;
  visiblePages_ = pages;
  keyMapError_ = false;
  working_ = std::make_unique<TKiv_Settings>();
  working_->Assign(parser_.Settings());
  bool confirmed = false;
  {
    // Whatever happens from here on, the highlighter gets its settings and editors back.
    TScopeExit restore([this] { RestoreAfterRun(); });
    // The restore guard is already in place, so an exception from the loan or from anything after
    // it still undoes the run.
    parser_.BeginSettingsLoan(*working_);
    for (TKiv* editor : {preview_.get(), templateEditor_.get()}) {
      editor->InstallNewParser(1, &parser_);
      editor->SetActiveParser(1);
    }
    working_->RefreshResources();
    // These lists are emptied before ShowModal, because showing the form runs ShowDialog, which
    // fills the pages anew.
    replaceNames_.clear();
    templateNames_.clear();
    fontFamilies_.clear();
    confirmed = form_->ShowModal() == mrOk;
    if (confirmed) {
      // The loan is still in force here, so the target is asked for as OwnSettings. The copy must
      // be made inside this block, because the guard destroys working_ at its end.
      TKiv_Settings& own = parser_.OwnSettings();
      // The old resources are released before the values change; RestoreAfterRun refreshes them
      // from the new ones.
      own.FreeResources();
      own.Assign(*working_);
    }
  }
  return confirmed;
}

// Runs on every way out of the loan block, by exception too. The order is fixed: the editors let
// go, the loan ends, the copy is destroyed, and then the highlighter's own resources are
// refreshed.
void TOptionsDialog::RestoreAfterRun() {
  // The dialog's editors leave the working copy before it goes.
  for (TKiv* editor : {preview_.get(), templateEditor_.get()}) editor->InstallNewParser(1, nullptr);
  // Must come before working_ is reset, or the highlighter would be left with settings that no
  // longer exist.
  parser_.EndSettingsLoan();
  working_.reset();
  parser_.OwnSettings().RefreshResources();
  // The command entries outlive the run, but their edits do not. An empty list with Changed false
  // makes BuildKeyMap take the pairs from the current key map again.
  for (TCommandKeyEntry& entry : commands_) {
    entry.KeyPairs.clear();
    entry.Changed = false;
  }
}

// ---- Creation ----------------------------------------------------------------------------------

void TOptionsDialog::CreateForm() {
  form_ = services_.Forms->CreateForm(kFormName);
  TForm& f = *form_;
  f.SetCaption(LoadStr(SFormCaption));
  f.SetClientSize(TSize{kClientWidth, kClientHeight});
  f.SetPosition(TFormPosition::poScreenCenter);
  pages_ = &f.AddPageSet("pages", nullptr, TRect{0, 0, kClientWidth, kClientHeight - kButtonStrip});
  optionsPage_ = &f.AddPage("options_page", *pages_, LoadStr(SPageOptions));
  highlightingPage_ = &f.AddPage("highlighting_page", *pages_, LoadStr(SPageHighlighting));
  keysPage_ = &f.AddPage("keys_page", *pages_, LoadStr(SPageKeys));
  autoCorrectPage_ = &f.AddPage("autocorrect_page", *pages_, LoadStr(SPageAutoCorrect));
  templatesPage_ = &f.AddPage("templates_page", *pages_, LoadStr(SPageTemplates));
  const std::int32_t buttonTop = kClientHeight - kButtonStrip + 8;
  ok_ = &f.AddButton("ok", nullptr, Bounds(kClientWidth - 166, buttonTop, 75, 25), LoadStr(SOk));
  ok_->SetDefault(true);
  // OK is given no modal result, unlike Cancel, so that a click alone does not close the form:
  // OkClick closes it only when the key map could be built.
  ok_->OnClick = [this](TFormButton&) { OkClick(); };
  cancel_ = &f.AddButton("cancel", nullptr, Bounds(kClientWidth - 83, buttonTop, 75, 25), LoadStr(SCancel), mrCancel);
  cancel_->SetCancel(true);
  CreateOptionsPage(*optionsPage_);
  CreateHighlightingPage(*highlightingPage_);
  CreateKeysPage(*keysPage_);
  CreateAutoCorrectPage(*autoCorrectPage_);
  CreateTemplatesPage(*templatesPage_);
  f.OnShow = [this](TForm&) { ShowDialog(); };
}

// Makes the check boxes from kOptions and then the number boxes, and connects their handlers. No
// setting is read here.
void TOptionsDialog::CreateOptionsPage(TFormPage& page) {
  TForm& f = *form_;
  TFormGroup& print = f.AddGroup("print_group", &page, Bounds(6, 4, 118, 171), LoadStr(SPrintOptions));
  TFormGroup& general = f.AddGroup("general_group", &page, Bounds(128, 4, 300, 171), LoadStr(SGeneralOptions));
  int printRow = 0;
  int generalIndex = 0;
  int belowIndex = 0;
  for (const TOptionSpec& spec : kOptions) {
    TFormCheckBox* box = nullptr;
    if (spec.Group == 0) {
      box = &f.AddCheckBox(spec.Name, &print, Bounds(8, 18 + 21 * printRow++, 105, 17), LoadStr(spec.Caption));
    } else if (spec.Group == 1) {
      // The boxes run down the first column, then the second. Index 9, block_cursor, gives column
      // 1 and row 2, so it stands at left 8 + 146 = 154 and top 18 + 42 = 60.
      const int column = generalIndex / 7;
      const int row = generalIndex % 7;
      ++generalIndex;
      box = &f.AddCheckBox(spec.Name, &general, Bounds(8 + 146 * column, 18 + 21 * row, 144, 17),
                           LoadStr(spec.Caption));
    } else {
      // The three boxes below the groups share one row, at left 8, 146 and 284.
      box = &f.AddCheckBox(spec.Name, &page, Bounds(8 + 138 * belowIndex++, 180, 136, 17), LoadStr(spec.Caption));
    }
    optionBoxes_.push_back(TOptionBox{box, spec.Bit});
    // These two boxes are remembered because they are enabled or disabled later: smart tab by word
    // wrap, the caret box by the preview's font.
    if (spec.Bit == 4096) smartTab_ = box;
    if (spec.Bit == 134217728) caretAfterEOL_ = box;
  }
  // The handlers look their box up by index when clicked. A reference taken while the vector was
  // still growing could dangle after a push_back.
  for (std::size_t i = 0; i < optionBoxes_.size(); ++i)
    optionBoxes_[i].Box->OnClick = [this, i](TFormCheckBox&) { OptionClicked(optionBoxes_[i]); };

  TFormGroup& margins = f.AddGroup("margin_group", &page, Bounds(6, 202, 200, 70), LoadStr(SMargins));
  f.AddLabel("gutter_width_label", &margins, Bounds(8, 20, 88, 13), LoadStr(SGutterWidth));
  gutterWidth_ = &f.AddEdit("gutter_width", &margins, Bounds(100, 16, 58, 21));
  f.AddLabel("right_margin_label", &margins, Bounds(8, 44, 88, 13), LoadStr(SRightMargin));
  rightMargin_ = &f.AddEdit("right_margin", &margins, Bounds(100, 40, 58, 21));
  for (TFormEdit* box : {gutterWidth_, rightMargin_}) {
    // Both boxes share their handlers; the captured flag tells them which margin is meant.
    const bool gutter = box == gutterWidth_;
    box->SetSpin(true);
    box->OnKeyDown = MarginKeyFilter;
    box->OnChange = [this, gutter](TFormEdit& b) { MarginChanged(b, gutter); };
    box->OnSpin = [this, gutter](TFormEdit& b, int delta) { MarginSpin(b, gutter, delta); };
  }

  f.AddLabel("indent_step_label", &page, Bounds(215, 212, 150, 13), LoadStr(SIndentStep));
  indentStep_ = &f.AddEdit("indent_step", &page, Bounds(370, 208, 50, 21));
  f.AddLabel("wrap_column_label", &page, Bounds(215, 240, 150, 13), LoadStr(SWrapColumn));
  wrapColumn_ = &f.AddEdit("wrap_column", &page, Bounds(370, 236, 50, 21));
  for (TFormEdit* box : {indentStep_, wrapColumn_}) {
    const bool indent = box == indentStep_;
    box->OnKeyDown = StepKeyFilter;
    // The value is taken when the focus leaves, so a half-typed number is not applied. The cast
    // holds because this handler is set on edit boxes only.
    box->OnExit = [this, indent](TFormControl& b) { IndentOrWrapExit(static_cast<TFormEdit&>(b), indent); };
  }
  f.AddLabel("tab_columns_label", &page, Bounds(8, 284, 88, 13), LoadStr(STabColumns));
  tabColumns_ = &f.AddEdit("tab_columns", &page, Bounds(100, 280, 120, 21));
  // No key filter is set, as the text may be more than one number; the editor's setter judges it,
  // and TabColumnsExit handles a refusal.
  tabColumns_->OnExit = [this](TFormControl&) { TabColumnsExit(); };
  f.AddLabel("tab_stop_label", &page, Bounds(235, 284, 120, 13), LoadStr(STabStop));
  tabStop_ = &f.AddEdit("tab_stop", &page, Bounds(370, 280, 50, 21));
  tabStop_->OnExit = [this](TFormControl&) { TabStopExit(); };
}

// ---- Showing -----------------------------------------------------------------------------------

void TOptionsDialog::ShowDialog() {
  TKiv_Settings& s = *working_;
  TKiv& preview = *preview_;
  // 1. The language and the margins.
  languageName_->SetText(s.LanguageName);
  gutterWidth_->SetText(std::to_string(s.Gutter));
  rightMargin_->SetText(std::to_string(s.RightMargin));
  // 2. The preview shows the sample text under the settings' options.
  SetPreviewOptionWord(s.OptionFlags);
  preview.SetTextBuf(s.SampleText.c_str());
  preview.SetSelection(0, 0);
  // 3. The style elements, the option boxes and the step boxes.
  FillElements();
  ReadOptionBoxes();
  // The step and tab boxes are filled from the preview, which is also where their exit handlers
  // find the value to return to after bad input.
  indentStep_->SetText(std::to_string(preview.GetIndentStep()));
  wrapColumn_->SetText(std::to_string(preview.GetWrapColumn()));
  // 4. The first element.
  elements_->SetItemIndex(0);
  ShowElement();
  // 5. Fonts and tabs.
  ShowFonts();
  tabColumns_->SetText(preview.GetTabColumns());
  tabStop_->SetText(std::to_string(preview.GetDefTabStop()));
  // 6. - 8. The lists.
  FillCommands();
  FillAutoCorrect();
  FillTemplates();
  // 9. Exactly the pages asked for; the first of them in this order is the one shown.
  const std::pair<TKiv_PropPages, TFormPage*> pageOf[] = {{ppOPTIONS, optionsPage_},
                                                          {ppHIGHLIGHTING, highlightingPage_},
                                                          {ppKEYS, keysPage_},
                                                          {ppAUTOCORRECT, autoCorrectPage_},
                                                          {ppTEMPLATES, templatesPage_}};
  // Sets both states explicitly, because the form is reused and a page hidden in one run may be
  // wanted in the next.
  for (const auto& [member, page] : pageOf) page->SetVisible(visiblePages_.Contains(member));
  // Highlighting is tried first although Options is the first tab, so a run with all pages opens
  // on Highlighting; one with only options and keys opens on Options.
  for (TFormPage* page : {highlightingPage_, optionsPage_, keysPage_, autoCorrectPage_, templatesPage_})
    if (page->Visible()) {
      pages_->SetActivePage(page);
      break;
    }
}

// ---- The options page --------------------------------------------------------------------------

std::uint32_t TOptionsDialog::PreviewOptionWord() {
  // A first argument of 0 asks for the option word; SetPreviewOptionWord passes 1 and the new
  // word.
  return static_cast<std::uint32_t>(preview_->Int_Perform(KM_OPTIONS, 0, 0));
}

void TOptionsDialog::SetPreviewOptionWord(std::uint32_t word) {
  preview_->Int_Perform(KM_OPTIONS, 1, static_cast<std::intptr_t>(word));
}

void TOptionsDialog::ReadOptionBoxes() {
  const std::uint32_t word = PreviewOptionWord();
  for (const TOptionBox& option : optionBoxes_) option.Box->SetChecked((word & option.Bit) != 0);
  smartTab_->SetEnabled((word & kWordWrapBit) == 0);
  // The box can be used only while the preview's font is of fixed pitch.
  caretAfterEOL_->SetEnabled(preview_->FixedPitch());
}

// Changes one bit of the preview's current word and keeps the rest, including bits that have no
// box. Clearing 16 in 1040 leaves 1024, so word wrap stays on.
void TOptionsDialog::OptionClicked(const TOptionBox& option) {
  std::uint32_t word = PreviewOptionWord();
  if (option.Box->Checked())
    word |= option.Bit;
  else
    word &= ~option.Bit;
  // The working copy and the preview get the same word, so what is seen is what OK will store.
  working_->OptionFlags = word;
  SetPreviewOptionWord(word);
  smartTab_->SetEnabled((word & kWordWrapBit) == 0);
}

void TOptionsDialog::MarginChanged(TFormEdit& box, bool gutter) {
  std::int32_t value = MarginValue(box.Text());
  // Empty text, other characters and numbers above 199 all become 1.
  if (value < 0) value = 1;
  TKiv& preview = *preview_;
  if (gutter) {
    preview.SetGutter(value);
    if (preview.GetGutter() != value) {
      // The editor's own setter keeps some widths out; the settings take any of 0..199.
      working_->Gutter = value;
      RefreshPreview();
    }
    // The box shows what the preview reports after the change, not what was typed.
    box.SetText(std::to_string(preview.GetGutter()));
  } else {
    working_->RightMargin = value;
    preview.SetRightMargin(value);
    box.SetText(std::to_string(preview.GetRightMargin()));
  }
}

void TOptionsDialog::MarginSpin(TFormEdit& box, bool gutter, int delta) {
  const std::int32_t value = MarginValue(box.Text());
  // The step stops at the ends of the range: 199 + 1 stays 199 and 0 - 1 stays 0. Unreadable text
  // becomes 1, whatever the direction.
  box.SetText(value < 0 ? "1" : std::to_string(std::clamp(value + delta, 0, 199)));
  MarginChanged(box, gutter);
}

void TOptionsDialog::IndentOrWrapExit(TFormEdit& box, bool indent) {
  TKiv& preview = *preview_;
  std::int32_t value = 0;
  try {
    value = StrToInt(box.Text());
  } catch (const Exception& e) {
    // An exit handler must not raise (no event loop survives it): the error is shown and the
    // box shows the value in force again, as the tab boxes do.
    ShowError(e.what());
    box.SetText(std::to_string(indent ? preview.GetIndentStep() : preview.GetWrapColumn()));
    return;
  }
  if (indent) {
    preview.SetIndentStep(value);
    // The value is read back from the preview, so the settings and the box both get what the
    // editor accepted.
    working_->IndentStep = preview.GetIndentStep();
    box.SetText(std::to_string(preview.GetIndentStep()));
  } else {
    // Clamping comes before the cast to 16 bits: 70000 becomes 65535, where the cast alone would
    // wrap it to 4464, and -5 becomes 0.
    preview.SetWrapColumn(static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)));
    working_->WrapAtColumn = preview.GetWrapColumn();
    box.SetText(std::to_string(preview.GetWrapColumn()));
  }
}

void TOptionsDialog::TabColumnsExit() {
  TKiv& preview = *preview_;
  // Read before the attempt, so that the catch block can put the old columns back even if the
  // setter changed something before it raised.
  const std::string previous = preview.GetTabColumns();
  try {
    preview.SetTabColumns(tabColumns_->Text());
  } catch (const Exception& e) {
    ShowError(e.what());
    preview.SetTabColumns(previous);
    tabColumns_->SetText(previous);
  }
}

void TOptionsDialog::TabStopExit() {
  TKiv& preview = *preview_;
  const std::int32_t previous = preview.GetDefTabStop();
  // One handler covers both failures: text that is not a number and a number that the setter
  // refuses.
  try {
    preview.SetDefTabStop(StrToInt(tabStop_->Text()));
  } catch (const Exception& e) {
    ShowError(e.what());
    preview.SetDefTabStop(previous);
    tabStop_->SetText(std::to_string(previous));
  }
}

// ---- OK ----------------------------------------------------------------------------------------

bool TOptionsDialog::BuildKeyMap() {
  TKeyboardActionContoller& current = working_->KeyController();
  // The new map is built apart from the current one, so a failure halfway leaves the working
  // copy's keys as they were.
  TKeyboardActionContoller map;
  std::vector<std::pair<ActionCode, std::vector<TKeyPairNode>>> pairs;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const TCommandKeyEntry& entry = commands_[i];
    // The list's items and commands_ run in parallel: item i must be the name of command i.
    map.SetActionCodeName(entry.Code, commandList_->Items()[i]);
    std::vector<TKeyPairNode> list;
    // An empty list has two meanings. With Changed false the command was not edited, and its pairs
    // come from the current map; with Changed true it is to have no keys, and the empty list is
    // used.
    if (entry.KeyPairs.empty() && !entry.Changed) {
      TStroke k1 = 0;
      TStroke k2 = 0;
      // A first key of 0 marks the end of a command's pairs.
      for (current.GetFirstKeyPair(entry.Code, k1, k2); k1 != 0; current.GetNextKeyPair(entry.Code, k1, k2))
        list.push_back(TKeyPairNode{k1, k2});
    } else {
      list.assign(entry.KeyPairs.begin(), entry.KeyPairs.end());
    }
    pairs.emplace_back(entry.Code, std::move(list));
  }
  try {
    for (const auto& [code, list] : pairs)
      for (const TKeyPairNode& node : list) map.DefineKeyAction(node.Key1, node.Key2, code);
  } catch (const Exception& e) {
    // The flag stays set until a later build succeeds or a new run starts.
    keyMapError_ = true;
    ShowError(e.what());
    return false;
  }
  keyMapError_ = false;
  // Reached only when every pair was accepted. The target belongs to the working copy, so the
  // highlighter's own keys change only once ExecuteSelected confirms the run.
  current.Assign(map);
  return true;
}

void TOptionsDialog::OkClick() {
  // Return presses OK without moving the focus: the box being edited takes its value first, as
  // when the focus leaves it for the button.
  if (TFormControl* focused = form_->FocusedControl(); focused != nullptr && focused->OnExit)
    focused->OnExit(*focused);
  // When the map cannot be built the form stays open with the user's edits, so the keys can be
  // corrected.
  if (BuildKeyMap()) form_->Close(mrOk);
}

// Installs a factory, so the dialog is made only when the highlighter asks for one. The services
// are captured by value: the caller's structure may go, but the services it points to must stay
// alive.
void UseOptionsDialog(TKivParser& parser, const TPlatformServices& services) {
  parser.PropertiesDialog = [services](TKivParser& p) -> std::unique_ptr<TPropertiesDialog> {
    // Returning null here avoids the exception that the dialog's constructor raises without a form
    // service.
    if (services.Forms == nullptr) return nullptr;
    return std::make_unique<TOptionsDialog>(p, services);
  };
}

}  // namespace kiv
