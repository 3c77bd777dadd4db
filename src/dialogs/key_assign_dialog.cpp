// The key assignment wizard: its form, the layout that fits the step texts, the button rules and
// the two steps.
#include "dialogs/key_assign_dialog.hpp"

#include <algorithm>

#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

constexpr int SStep = 4367;
constexpr int SCancel = 4356;
constexpr int SClear = 4357;
constexpr int SBack = 4358;
constexpr int SNext = 4359;
constexpr int SFinish = 4363;
// The page set ends this far above the form's lower edge, and the three buttons are centred in the
// strip left free.
constexpr std::int32_t kButtonPanelHeight = 40;
constexpr std::int32_t kButtonWidth = 75;
constexpr std::int32_t kButtonHeight = 25;
constexpr std::int32_t kLabelLeft = 8;
constexpr std::int32_t kInfoWidth = 225;
constexpr std::int32_t kHotKeyWidth = 121;
constexpr std::int32_t kHotKeyHeight = 21;
constexpr std::int32_t kClearWidth = 50;
constexpr std::int32_t kClearHeight = 21;

}  // namespace

// Builds the form once; each Execute then reuses it. The rectangles given here are provisional,
// since Layout replaces them when the step texts are known.
TKeyAssignDialog::TKeyAssignDialog(TFormService& forms) : form_(forms.CreateForm(kFormName)) {
  TForm& f = *form_;
  f.SetClientSize(TSize{395, 156});
  f.SetPosition(TFormPosition::poScreenCenter);
  wizard_ = &f.AddPageSet("wizard", nullptr, TRect{0, 0, 395, 156 - kButtonPanelHeight});
  // Without tabs the step changes only through ShowStep, so the rules of Next and Back cannot be
  // bypassed.
  wizard_->SetTabsVisible(false);
  step1_ = &f.AddPage("step1", *wizard_, "");
  step2_ = &f.AddPage("step2", *wizard_, "");
  const std::string step = LoadStr(SStep);
  // Holds the addresses of one step's members, so that a single loop body builds both pages and
  // fills in the fields of each.
  struct Step {
    TFormPage* page;
    TFormLabel** stepLabel;
    TFormLabel** info;
    std::unique_ptr<TKiv_HotKey>* hotKey;
    TFormButton** clear;
    const char* suffix;
  };
  for (const Step& s : {Step{step1_, &stepLabel1_, &info1_, &hotKey1_, &clear1_, "1"},
                        Step{step2_, &stepLabel2_, &info2_, &hotKey2_, &clear2_, "2"}}) {
    const std::string n = s.suffix;
    *s.stepLabel = &f.AddLabel("step_label" + n, s.page, Bounds(kLabelLeft, 8, 100, 13), step + " " + n);
    (*s.stepLabel)->SetBold(true);
    *s.info = &f.AddLabel("info" + n, s.page, Bounds(kLabelLeft, 29, kInfoWidth, 13), "");
    (*s.info)->SetWordWrap(true);
    TFormHotKey& box = f.AddHotKey("hotkey" + n, s.page, Bounds(kLabelLeft + kInfoWidth + 15, 29, kHotKeyWidth, kHotKeyHeight));
    *s.hotKey = std::make_unique<TKiv_HotKey>(box);
    (*s.hotKey)->OnChange = [this](TKiv_HotKey&) { UpdateButtons(); };
    *s.clear = &f.AddButton("clear" + n, s.page, Bounds(box.Bounds().Left, box.Bounds().Bottom + 6, kClearWidth, kClearHeight),
                            LoadStr(SClear));
    // The click handler outlives the loop variable, so it captures the wrapper's own address,
    // which holds as long as the dialog's member does.
    TKiv_HotKey* hot = s.hotKey->get();
    (*s.clear)->OnClick = [hot](TFormButton&) {
      // Emptying the box raises OnChange if its text changes, and that calls UpdateButtons;
      // nothing more is needed here to disable Next and Clear.
      hot->SetShortCut(0);
      hot->Box().SetFocus();
    };
  }
  const std::int32_t panelTop = 156 - kButtonPanelHeight;
  const std::int32_t buttonTop = panelTop + (kButtonPanelHeight - kButtonHeight) / 2;
  back_ = &f.AddButton("back", nullptr, Bounds(0, buttonTop, kButtonWidth, kButtonHeight), LoadStr(SBack));
  next_ = &f.AddButton("next", nullptr, Bounds(0, buttonTop, kButtonWidth, kButtonHeight), LoadStr(SNext));
  cancel_ = &f.AddButton("cancel", nullptr, Bounds(0, buttonTop, kButtonWidth, kButtonHeight), LoadStr(SCancel), mrCancel);
  cancel_->SetCancel(true);
  next_->OnClick = [this](TFormButton&) { NextClick(); };
  back_->OnClick = [this](TFormButton&) { BackClick(); };
  // Execute selects step 1 before it shows the form, so the first box is on the active page here.
  f.OnShow = [this](TForm&) { hotKey1_->Box().SetFocus(); };
  // Comes last because UpdateButtons touches both hot-key boxes and all the buttons except Cancel.
  ShowStep(1);
}

// Members are destroyed in reverse order of declaration, so the hot-key wrappers go before the
// form whose boxes they refer to.
TKeyAssignDialog::~TKeyAssignDialog() = default;

// Sizes the form for the larger of the two steps, so it keeps its size when the user moves between
// them. It measures the info labels' texts, which must be set before the call.
void TKeyAssignDialog::Layout() {
  TForm& f = *form_;
  const TSize i1 = f.MeasureText(info1_->Text(), kInfoWidth, false);
  const TSize i2 = f.MeasureText(info2_->Text(), kInfoWidth, false);
  const TSize stepSize = f.MeasureText(stepLabel1_->Text(), 0, true);
  const std::int32_t labelWidth = std::max(i1.cx, i2.cx);
  // With a step label 13 high this gives 8 + 13 + 8 = 29.
  const std::int32_t labelTop = 8 + stepSize.cy + 8;
  info1_->SetBounds(Bounds(kLabelLeft, labelTop, i1.cx, i1.cy));
  info2_->SetBounds(Bounds(kLabelLeft, labelTop, i2.cx, i2.cy));
  stepLabel1_->SetBounds(Bounds(kLabelLeft, 8, stepSize.cx, stepSize.cy));
  stepLabel2_->SetBounds(Bounds(kLabelLeft, 8, stepSize.cx, stepSize.cy));
  // Each box stands beside its own info text, so its left edge may differ between the steps when
  // one text is narrower.
  for (TKiv_HotKey* hot : {hotKey1_.get(), hotKey2_.get()}) {
    const TFormLabel& info = hot == hotKey1_.get() ? *info1_ : *info2_;
    hot->Box().SetBounds(Bounds(info.Bounds().Right + 15, info.Bounds().Top, kHotKeyWidth, kHotKeyHeight));
  }
  clear1_->SetBounds(Bounds(hotKey1_->Box().Bounds().Left, hotKey1_->Box().Bounds().Bottom + 6, kClearWidth, kClearHeight));
  clear2_->SetBounds(Bounds(hotKey2_->Box().Bounds().Left, hotKey2_->Box().Bounds().Bottom + 6, kClearWidth, kClearHeight));

  // For texts 225 wide the form is 225 + 8 + 121 + 40 = 394 wide; the box ends at 8 + 225 + 15 +
  // 121 = 369, which leaves 25 to its right.
  const std::int32_t width = labelWidth + kLabelLeft + kHotKeyWidth + 40;
  const std::int32_t clearArea = kHotKeyHeight + 6 + kClearHeight;
  // The box with its Clear button takes 21 + 6 + 21 = 48. With step label and info texts 13 high,
  // body is 13 + 48 + 4 = 65 and the form 65 + 40 + 24 = 129 high.
  const std::int32_t body = stepSize.cy + std::max({i1.cy, i2.cy, clearArea}) + 4;
  const std::int32_t height = body + kButtonPanelHeight + 24;
  f.SetClientSize(TSize{width, height});
  wizard_->SetBounds(TRect{0, 0, width, height - kButtonPanelHeight});
  const std::int32_t buttonTop = height - kButtonPanelHeight + (kButtonPanelHeight - kButtonHeight) / 2;
  // The buttons are placed from right to left, each reading the new bounds of the one before, so
  // this order matters. At width 394 their left edges are 311, 228 and 145.
  cancel_->SetBounds(Bounds(width - 8 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight));
  next_->SetBounds(Bounds(cancel_->Bounds().Left - 8 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight));
  back_->SetBounds(Bounds(next_->Bounds().Left - 8 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight));
}

void TKeyAssignDialog::UpdateButtons() {
  next_->SetText(LoadStr(currentStep_ == 2 ? SFinish : SNext));
  // Only the first combination is required: Finish stays enabled with an empty second box, which
  // gives a one-stroke binding.
  const bool first = !hotKey1_->Box().Text().empty();
  next_->SetEnabled(first);
  back_->SetEnabled(currentStep_ == 2);
  clear1_->SetEnabled(next_->Enabled());
  clear2_->SetEnabled(!hotKey2_->Box().Text().empty());
}

// Records the step before updating the buttons, whose caption and state depend on it.
void TKeyAssignDialog::ShowStep(int step) {
  currentStep_ = step;
  wizard_->SetActivePage(step == 2 ? step2_ : step1_);
  UpdateButtons();
}

void TKeyAssignDialog::NextClick() {
  if (currentStep_ == 2) {
    form_->Close(mrOk);
    return;
  }
  ShowStep(2);
  // The focus moves after ShowStep, when the page holding this box is the active one.
  hotKey2_->Box().SetFocus();
}

// The second box keeps its combination, so going back and forth loses nothing.
void TKeyAssignDialog::BackClick() {
  ShowStep(1);
  hotKey1_->Box().SetFocus();
}

bool TKeyAssignDialog::Execute(TStroke& key1, TStroke& key2, TKeyPairStyle style, const std::string& step2Info,
                               const std::string& step1Info, const std::string& command) {
  style_ = style;
  form_->SetCaption(std::string(style == kpeEDIT ? "Edit " : "Add new ") + "key pair for: " + command);
  info1_->SetText(step1Info);
  info2_->SetText(step2Info);
  // The boxes still hold the last run's keys, so adding must empty them. Their OnChange may update
  // the buttons for the step that run ended on; ShowStep below puts this right.
  hotKey1_->SetShortCut(style == kpeEDIT ? key1 : 0);
  hotKey2_->SetShortCut(style == kpeEDIT ? key2 : 0);
  Layout();
  ShowStep(1);
  const TModalResult result = form_->ShowModal();
  key1 = TextToShortCut(hotKey1_->Box().Text());
  key2 = TextToShortCut(hotKey2_->Box().Text());
  return result == mrOk;
}

}  // namespace kiv
