// The options dialog's highlighting page: the style elements with their colours, attributes and
// default flags, the font, size and character set, and the preview, in which a click picks the
// style of the token under the mouse.
#include <algorithm>
#include <cstdlib>

#include "dialogs/options_dialog.hpp"
#include "editor/kiv_messages.hpp"
#include "platform/char_case.hpp"
#include "platform/string_table.hpp"
#include "text/line.hpp"

namespace kiv {
namespace {

// Keeps the page's controls and the working settings in step, in both directions. FillElements and
// ShowFonts load the lists, and ShowElement copies the selected element from working_ into the
// controls, with updating_ set so that any handler this triggers returns at once. ColorChanged,
// DefaultClicked and AttributeClicked go the other way: they change working_ and then call
// RefreshPreview. The font handlers write working_ and also hand the font to the preview
// themselves. CreateHighlightingPage has to run first, because the other methods use the control
// pointers and the preview it stores.
constexpr int SSelectedText = 4360;
constexpr int SLeftMargin = 4361;
constexpr int SGutter = 4362;
constexpr int SElement = 4320;
constexpr int SAttributes = 4321;
constexpr int SBold = 4322;
constexpr int SItalic = 4323;
constexpr int SUnderline = 4324;
constexpr int SUseDefaults = 4325;
constexpr int SForeground = 4326;
constexpr int SBackground = 4327;
constexpr int SFont = 4328;
constexpr int SSize = 4329;
constexpr int SCharset = 4330;
constexpr int SLanguage = 4331;

// Kept as text because ShowFonts finds the current size by its decimal string: size 14 matches
// "14", while 13 has no match.
constexpr const char* kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "30"};

}  // namespace

// The names must stay unique, because CharSetChanged gets from the chosen name back to the value.
// The list box shows them sorted by name, so a row number there is not an index into this table.
// The array size has to match the entries: a spare element would have a null name, which ShowFonts
// would turn into a string.
const std::array<TValueNamePair, 18> kCharSets = {{{0, "ANSI"},
                                                   {1, "Default"},
                                                   {2, "Symbol"},
                                                   {77, "MAC"},
                                                   {128, "SHIFTJIS"},
                                                   {129, "Hangeul"},
                                                   {130, "Johab"},
                                                   {134, "GB2312"},
                                                   {136, "Chinese Big5"},
                                                   {161, "Greek"},
                                                   {162, "Turkish"},
                                                   {177, "Hebrew"},
                                                   {178, "Arabic"},
                                                   {186, "Baltic"},
                                                   {204, "Russian"},
                                                   {222, "Thai"},
                                                   {238, "East Europe"},
                                                   {255, "OEM"}}};

void TOptionsDialog::CreateHighlightingPage(TFormPage& page) {
  TForm& f = *form_;
  f.AddLabel("language_label", &page, Bounds(8, 6, 60, 13), LoadStr(SLanguage));
  languageName_ = &f.AddEdit("language_name", &page, Bounds(70, 2, 200, 21));
  languageName_->SetReadOnly(true);
  f.AddLabel("element_label", &page, Bounds(8, 30, 121, 13), LoadStr(SElement));
  elements_ = &f.AddList("elements", &page, Bounds(8, 46, 121, 99));
  elements_->OnSelect = [this](TFormList&) { ShowElement(); };
  f.AddLabel("foreground_label", &page, Bounds(140, 30, 124, 13), LoadStr(SForeground));
  // The top is the label's top plus its height plus a gap of 4, so 30 + 13 + 4 = 47.
  foreground_ = &f.AddColorButton("foreground", &page, Bounds(140, 30 + 13 + 4, 124, 25));
  f.AddLabel("background_label", &page, Bounds(140, 80, 124, 13), LoadStr(SBackground));
  background_ = &f.AddColorButton("background", &page, Bounds(140, 80 + 13 + 4, 124, 25));
  // One handler serves both buttons, since ColorChanged reads both colours and need not know which
  // one changed.
  for (TFormColorButton* b : {foreground_, background_})
    b->OnChange = [this](TFormColorButton&) { Guarded([this] { ColorChanged(); }); };

  TFormGroup& attributes = f.AddGroup("attribute_group", &page, Bounds(275, 26, 150, 70), LoadStr(SAttributes));
  bold_ = &f.AddCheckBox("bold", &attributes, Bounds(8, 16, 130, 17), LoadStr(SBold));
  italic_ = &f.AddCheckBox("italic", &attributes, Bounds(8, 32, 130, 17), LoadStr(SItalic));
  underline_ = &f.AddCheckBox("underline", &attributes, Bounds(8, 48, 130, 17), LoadStr(SUnderline));
  // The position in the list below is the style bit: bold 0, italic 1, underline 2, giving the
  // masks 1, 2 and 4 that ShowElement tests. Reordering the boxes would swap the attributes.
  int bit = 0;
  for (TFormCheckBox* b : {bold_, italic_, underline_}) {
    // The bit is captured by value, so each handler keeps its own number after the loop has moved
    // on.
    b->OnClick = [this, bit](TFormCheckBox&) { Guarded([this, bit] { AttributeClicked(bit); }); };
    ++bit;
  }
  TFormGroup& defaults = f.AddGroup("default_group", &page, Bounds(275, 100, 150, 56), LoadStr(SUseDefaults));
  defaultForeground_ = &f.AddCheckBox("default_foreground", &defaults, Bounds(8, 16, 130, 17), LoadStr(SForeground));
  defaultBackground_ = &f.AddCheckBox("default_background", &defaults, Bounds(8, 34, 130, 17), LoadStr(SBackground));
  // The argument tells DefaultClicked which box was clicked: true for the foreground, false for
  // the background.
  defaultForeground_->OnClick = [this](TFormCheckBox&) { Guarded([this] { DefaultClicked(true); }); };
  defaultBackground_->OnClick = [this](TFormCheckBox&) { Guarded([this] { DefaultClicked(false); }); };

  f.AddLabel("font_label", &page, Bounds(8, 160, 150, 13), LoadStr(SFont));
  fontName_ = &f.AddComboBox("font_name", &page, Bounds(8, 176, 150, 21));
  fontName_->OnChange = [this](TFormComboBox&) { Guarded([this] { FontNameChanged(); }); };
  f.AddLabel("font_size_label", &page, Bounds(165, 160, 50, 13), LoadStr(SSize));
  fontSize_ = &f.AddComboBox("font_size", &page, Bounds(165, 176, 50, 21));
  fontSize_->SetItems(std::vector<std::string>(std::begin(kFontSizes), std::end(kFontSizes)));
  fontSize_->OnChange = [this](TFormComboBox&) { Guarded([this] { FontSizeChanged(); }); };
  f.AddLabel("charset_label", &page, Bounds(222, 160, 120, 13), LoadStr(SCharset));
  charSet_ = &f.AddComboBox("charset", &page, Bounds(222, 176, 120, 21));
  charSet_->OnChange = [this](TFormComboBox&) { Guarded([this] { CharSetChanged(); }); };

  previewBox_ = &f.AddEditorBox("preview", &page, Bounds(8, 204, 417, 113));
  // A copy, so that giving the preview its own host and drag-and-drop, and no printer, leaves the
  // dialog's services_ as they were.
  TPlatformServices editorServices = services_;
  editorServices.Host = &previewBox_->Host();
  editorServices.DragDrop = previewBox_->DragDrop();
  editorServices.Printer = nullptr;
  preview_ = std::make_unique<TKiv>(editorServices);
  preview_->ReadOnly = true;
  // The dialog writes the font into the settings itself.
  preview_->CopyFontToSettings = false;
  // The box receives only the address; preview_ remains the owner.
  previewBox_->SetClient(preview_.get());
  previewBox_->OnMouseDown = [this](TFormEditorBox&, TMouseButton button, TShiftState, TPoint at) {
    PreviewMouseDown(button, at);
  };
}

// ---- The style elements ------------------------------------------------------------------------

void TOptionsDialog::FillElements() {
  // The names and elementValues_ grow in step, so that a row of the list is also the index of its
  // value.
  std::vector<std::string> names;
  elementValues_.clear();
  // The entries count from 1, and the first empty name ends the list even if named entries follow
  // it.
  for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
    const TEditableEntry e = working_->GetEditableEntry(i);
    if (e.Name.empty()) break;
    names.push_back(e.Name);
    elementValues_.push_back(e.StyleIndex);
  }
  // The three fixed elements follow the styles. The rest of the page takes a value below
  // kSelectedTextElement for a style index, so none of the three may lie below it.
  for (const auto& [value, id] : {std::pair{kSelectedTextElement, SSelectedText}, std::pair{kLeftMarginElement, SLeftMargin},
                                  std::pair{kGutterElement, SGutter}}) {
    names.push_back(LoadStr(id));
    elementValues_.push_back(value);
  }
  elements_->SetItems(std::move(names));
}

// Translates the selected row into its element value, or -1 without a selection, which the callers
// take as nothing to do. With the values {5, 7, 9}, row 2 gives 9.
std::int32_t TOptionsDialog::SelectedElement() const {
  const int i = elements_->ItemIndex();
  return i < 0 ? -1 : elementValues_[static_cast<std::size_t>(i)];
}

void TOptionsDialog::ShowElement() {
  const std::int32_t element = SelectedElement();
  if (element < 0) return;
  const TKiv_Settings& s = *working_;
  // From here until it is cleared, the handlers ignore changes, so filling the controls one by one
  // cannot write half-loaded values back into the settings.
  updating_ = true;
  if (element < kSelectedTextElement) {
    // The cast to a byte loses nothing as long as kSelectedTextElement is no greater than 256,
    // since this branch takes only smaller, non-negative values.
    const TFormatEntry& e = s.GetFormatEntry(static_cast<Byte>(element));
    for (TFormCheckBox* b : {bold_, italic_, underline_}) b->SetEnabled(true);
    // The three boxes are separate bits of one value: a Style of 5 checks bold (1) and underline
    // (4) and leaves italic (2) clear.
    bold_->SetChecked((e.Style & 1) != 0);
    italic_->SetChecked((e.Style & 2) != 0);
    underline_->SetChecked((e.Style & 4) != 0);
    defaultForeground_->SetEnabled(true);
    defaultBackground_->SetEnabled(true);
    defaultForeground_->SetChecked(e.DefaultForeground);
    defaultBackground_->SetChecked(e.DefaultBackground);
    foreground_->SetColor(e.Foreground);
    background_->SetColor(e.Background);
    // A colour that follows the default cannot be edited, but the button still shows the stored
    // one.
    foreground_->SetEnabled(!e.DefaultForeground);
    background_->SetEnabled(!e.DefaultBackground);
  } else {
    // The font attributes belong to styles only; for the other elements they do nothing.
    for (TFormCheckBox* b : {bold_, italic_, underline_}) {
      // Cleared as well as disabled, so that the boxes do not go on showing the attributes of the
      // style selected before.
      b->SetChecked(false);
      b->SetEnabled(false);
    }
    if (element == kSelectedTextElement) {
      defaultForeground_->SetEnabled(true);
      defaultBackground_->SetEnabled(true);
      defaultForeground_->SetChecked(s.SelTextColorDefault);
      defaultBackground_->SetChecked(s.SelTextBackDefault);
      foreground_->SetColor(s.SelTextColor);
      background_->SetColor(s.SelTextBack);
      foreground_->SetEnabled(!s.SelTextColorDefault);
      background_->SetEnabled(!s.SelTextBackDefault);
    } else {
      // The margin and the gutter have a background only. The disabled foreground button gets no
      // new colour and keeps the one it showed before; ColorChanged does not read it for these
      // elements.
      const bool margin = element == kLeftMarginElement;
      const bool isDefault = margin ? s.MarginColorDefault : s.GutterColorDefault;
      defaultForeground_->SetChecked(false);
      defaultForeground_->SetEnabled(false);
      foreground_->SetEnabled(false);
      defaultBackground_->SetEnabled(true);
      defaultBackground_->SetChecked(isDefault);
      background_->SetColor(margin ? s.MarginColor : s.GutterColor);
      background_->SetEnabled(!isDefault);
    }
  }
  // Cleared only after the last control is set; an early return added above would leave the
  // handlers switched off.
  updating_ = false;
}

// Makes the preview take up changed settings without losing its place: the selection is copied
// before the message is sent and put back afterwards, whatever the message does to it.
void TOptionsDialog::RefreshPreview() {
  TKiv& preview = *preview_;
  const TChRange caret = preview.Selection();
  preview.Int_Perform(KM_SETTINGSCHANGED);
  preview.SetSelection(caret.Start, caret.End);
}

// Stores the buttons' colours in the selected element. Both are read at each change, but a colour
// whose default flag is set is left alone, so the stored value is there again when the flag is
// cleared.
void TOptionsDialog::ColorChanged() {
  if (updating_) return;
  const std::int32_t element = SelectedElement();
  if (element < 0) return;
  TKiv_Settings& s = *working_;
  if (element < kSelectedTextElement) {
    const auto index = static_cast<Byte>(element);
    // Works on a copy of the entry, so nothing changes in the settings until SetFormatEntry puts
    // it back.
    TFormatEntry e = s.GetFormatEntry(index);
    if (!e.DefaultForeground) e.Foreground = foreground_->Color();
    if (!e.DefaultBackground) e.Background = background_->Color();
    // An edited entry has to count as in use; the terminal writer, for one, gives an entry with
    // InUse 0 no styling.
    e.InUse = 1;
    s.SetFormatEntry(index, e);
  } else if (element == kSelectedTextElement) {
    if (!s.SelTextBackDefault) s.SelTextBack = background_->Color();
    if (!s.SelTextColorDefault) s.SelTextColor = foreground_->Color();
  } else if (element == kLeftMarginElement) {
    if (!s.MarginColorDefault) s.MarginColor = background_->Color();
  } else if (!s.GutterColorDefault) {
    // Only the gutter is left at this point, and it takes the background colour alone.
    s.GutterColor = background_->Color();
  }
  RefreshPreview();
}

// Moves one default flag from its check box into the selected element. For the margin and the
// gutter only the background flag exists, so a foreground click changes no setting there.
void TOptionsDialog::DefaultClicked(bool foreground) {
  if (updating_) return;
  const std::int32_t element = SelectedElement();
  if (element < 0) return;
  TKiv_Settings& s = *working_;
  TFormCheckBox& box = foreground ? *defaultForeground_ : *defaultBackground_;
  if (element < kSelectedTextElement) {
    const auto index = static_cast<Byte>(element);
    TFormatEntry e = s.GetFormatEntry(index);
    (foreground ? e.DefaultForeground : e.DefaultBackground) = box.Checked();
    // The entry is stored without the font handle it had before the change.
    e.FontHandle = nullptr;
    e.InUse = 1;
    s.SetFormatEntry(index, e);
  } else if (element == kSelectedTextElement) {
    (foreground ? s.SelTextColorDefault : s.SelTextBackDefault) = box.Checked();
  } else if (!foreground) {
    (element == kLeftMarginElement ? s.MarginColorDefault : s.GutterColorDefault) = box.Checked();
  }
  RefreshPreview();
  // Has to follow the write, because it reads the flag back from the settings to enable or disable
  // the matching colour button.
  ShowElement();
}

// Sets or clears a single bit of the style and keeps the others. Checking underline (bit 2) on a
// Style of 1 gives 1 | 4 = 5; unchecking bold (bit 0) then gives 5 & ~1 = 4.
void TOptionsDialog::AttributeClicked(int bit) {
  if (updating_) return;
  const std::int32_t element = SelectedElement();
  // The upper bound keeps the selected text, margin and gutter out, as they have no format entry
  // to change.
  if (element < 0 || element >= kSelectedTextElement) return;
  TKiv_Settings& s = *working_;
  const auto index = static_cast<Byte>(element);
  TFormatEntry e = s.GetFormatEntry(index);
  TFormCheckBox* box = bit == 0 ? bold_ : bit == 1 ? italic_ : underline_;
  if (box->Checked())
    e.Style = static_cast<TFontStyles>(e.Style | (1u << bit));
  else
    e.Style = static_cast<TFontStyles>(e.Style & ~(1u << bit));
  // Otherwise the new style bits would be stored beside a handle that was set for the old ones.
  e.FontHandle = nullptr;
  e.InUse = 1;
  s.SetFormatEntry(index, e);
  RefreshPreview();
}

// ---- Fonts -------------------------------------------------------------------------------------

void TOptionsDialog::FillFonts(Byte charSet) {
  // Rebuilds the family list for one character set; without a font service it ends up empty.
  // Callers select the face again afterwards, since the rows have changed.
  fontFamilies_.clear();
  if (services_.Fonts != nullptr)
    for (const std::string& face : services_.Fonts->FontFaces(charSet)) {
      // Faces that differ only in case count as one, and the spelling that came first is kept.
      const bool known = std::any_of(fontFamilies_.begin(), fontFamilies_.end(),
                                     [&](const std::string& f) { return SameText(f, face); });
      if (!known) fontFamilies_.push_back(face);
    }
  // Ordered by CompareText, where the character set names in ShowFonts use plain string order.
  std::sort(fontFamilies_.begin(), fontFamilies_.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  fontName_->SetItems(fontFamilies_);
}

void TOptionsDialog::ShowFonts() {
  // The face and size shown are those of the preview, while the character set comes from working_.
  const TFontDesc& font = preview_->GetFont();
  // This is the fallback list for a character set that kCharSets does not contain; a match below
  // replaces it.
  FillFonts(DEFAULT_CHARSET);
  std::vector<std::string> names;
  for (const TValueNamePair& p : kCharSets) names.emplace_back(p.Name);
  std::sort(names.begin(), names.end());
  charSet_->SetItems(names);
  for (const TValueNamePair& p : kCharSets)
    if (p.Value == working_->FontCharSet) {
      // The row is looked up by name because the list was sorted. A FontCharSet of 161, for
      // example, selects "Greek" and then loads the faces for 161.
      charSet_->SetItemIndex(charSet_->IndexOf(p.Name));
      FillFonts(p.Value);
      break;
    }
  // Must come after the last FillFonts, or the index would refer to a list that has since been
  // replaced.
  fontName_->SetItemIndex(fontName_->IndexOf(font.Name));
  fontSize_->SetItemIndex(fontSize_->IndexOf(std::to_string(font.Size)));
}

void TOptionsDialog::FontNameChanged() {
  const std::string face = fontName_->SelectedText();
  if (face.empty()) return;
  // The settings and the preview are updated separately, because the preview does not copy its
  // font into the settings.
  working_->FontName = face;
  // Starting from the current font keeps its size and character set; only the name changes.
  TFontDesc font = preview_->GetFont();
  font.Name = face;
  preview_->SetFont(font);
  // Asked after SetFont, so that the answer concerns the new face. The check box is not made on
  // this page and must exist before a font can be picked.
  caretAfterEOL_->SetEnabled(preview_->FixedPitch());
}

void TOptionsDialog::FontSizeChanged() {
  const std::string size = fontSize_->SelectedText();
  if (size.empty()) return;
  // The listed sizes are plain digits, so "14" becomes 14.
  working_->FontSize = std::atoi(size.c_str());
  TFontDesc font = preview_->GetFont();
  font.Size = working_->FontSize;
  preview_->SetFont(font);
}

void TOptionsDialog::CharSetChanged() {
  const std::string name = charSet_->SelectedText();
  const auto it = std::find_if(kCharSets.begin(), kCharSets.end(), [&](const TValueNamePair& p) { return name == p.Name; });
  if (it == kCharSets.end()) return;
  // The faces are reloaded before the check below, which needs to know whether the new set offers
  // the current face.
  FillFonts(it->Value);
  TFontDesc font = preview_->GetFont();
  const int index = fontName_->IndexOf(font.Name);
  fontName_->SetItemIndex(index);
  // If the current face is missing from the new set, no font stays selected, and both the settings
  // and the preview keep the old character set.
  if (index < 0) return;
  // The settings take the set with the font (the preview's own font changes are not copied).
  working_->FontCharSet = it->Value;
  font.CharSet = it->Value;
  preview_->SetFont(font);
}

// ---- The preview -------------------------------------------------------------------------------

void TOptionsDialog::PreviewMouseDown(TMouseButton button, TPoint at) {
  if (button != TMouseButton::mbLeft) return;
  // A press close to the last one (a double click's second press) picks nothing new.
  if (std::abs(at.X - lastClick_.X) <= 5 && std::abs(at.Y - lastClick_.Y) < 6) return;
  // Only a press that got past the check is remembered. After one at (100, 50), a press at (105,
  // 55) is ignored, and one at (106, 50) is taken and becomes the new reference.
  lastClick_ = at;
  TKiv& preview = *preview_;
  const CharIndex index = preview.IndexFromPos(at);
  preview.SetSelection(index, index);
  // The token value under the caret: 255 when the line has none there.
  Byte token = 255;
  // LineFromIndex supplies the start of the line, which turns the text index into an offset: index
  // 43 in a line starting at 40 reads styles[3]. A click behind the last character gives an offset
  // equal to Length and leaves 255.
  CharIndex lineStart = 0;
  if (const TLine* line = preview.LineFromIndex(index, lineStart)) {
    const CharIndex offset = index - lineStart;
    if (const Byte* styles = line->Styles(); styles != nullptr && offset >= 0 && offset < line->Length)
      token = styles[offset];
  }
  // Several token values may share one style; in the script dialog's language, block and line
  // comments both map to the comment style.
  const Byte style = working_->GetMapEntry(token);
  for (std::size_t i = 0; i < elementValues_.size(); ++i)
    if (elementValues_[i] == style) {
      // A style that is not in the list leaves the selection as it was. ShowElement is called
      // directly, so the controls follow without relying on the list to report the change.
      elements_->SetItemIndex(static_cast<int>(i));
      ShowElement();
      return;
    }
}

}  // namespace kiv
