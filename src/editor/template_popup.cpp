// The pop-up list of code templates: filling, placing, measuring and drawing it, the keys typed
// into it, and firing the chosen template.
#include "editor/template_popup.hpp"

#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "platform/char_case.hpp"
#include "platform/colors.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

bool StartsWithIgnoringCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(static_cast<Byte>(s[i])) != lower(static_cast<Byte>(prefix[i]))) return false;
  return true;
}

// The seed's characters appear in the name in their order ("wh" in "while" and in "with"): the
// user was typing towards that name.
bool IsPartOf(const std::string& seed, const std::string& name) {
  std::size_t at = 0;
  for (const char c : name)
    if (at < seed.size() && lower(static_cast<Byte>(c)) == lower(static_cast<Byte>(seed[at]))) ++at;
  return at == seed.size();
}

}  // namespace

TTemplatePopup::TTemplatePopup(TCustomKiv& editor, TMacroKeywords& list, TFontFactory* fonts)
    : editor_(editor), list_(&list) {
  if (fonts != nullptr) {
    const std::int32_t ppi = fonts->ScreenPixelsPerInch();
    font_ = MakeFont(*fonts, kFontName, kFontSize, 0, DEFAULT_CHARSET, ppi);
    boldFont_ = MakeFont(*fonts, kFontName, kFontSize, fbBold, DEFAULT_CHARSET, ppi);
  }
}

TTemplatePopup::~TTemplatePopup() {
  // The box goes without calling back: the editor may be on its way out.
  open_ = false;
  list_ = nullptr;
  box_.reset();
}

TListBoxStyle TTemplatePopup::BoxStyle() const {
  TListBoxStyle style;
  style.Font = TFontDesc{kFontName, kFontSize, 0, DEFAULT_CHARSET,
                         font_ != nullptr ? font_->Desc().PixelsPerInch : kScreenPixelsPerInch};
  style.Flat = true;
  style.SingleBorder = true;
  style.OwnerDrawVariable = true;
  return style;
}

void TTemplatePopup::Open(std::unique_ptr<TListBox> box, CharIndex caret, const std::string& seed,
                          TSize client) {
  box_ = std::move(box);
  open_ = true;
  seed_ = seed;
  TMacroKeywords& list = *list_;

  savedHideSelection_ = editor_.HideSelection;
  list.SavedHideSelection = savedHideSelection_;
  if (!seed_.empty()) {
    editor_.SetSelection(caret - static_cast<CharIndex>(seed_.size()), caret);
    editor_.HideSelection = false;
  }

  items_.clear();
  descriptionWidth_ = 0;
  nameWidth_ = 0;
  int preselect = -1;
  for (int i = 0; i < list.Count(); ++i) {
    const TMacroEntry& entry = list.EntryAt(i);
    TItem item{list.NameAt(i), entry.Description, entry.Body};
    if (font_ != nullptr) {
      descriptionWidth_ = std::max(descriptionWidth_, font_->TextWidth(item.Description));
      nameWidth_ = std::max(nameWidth_, boldFont_->TextWidth(item.Name));
    }
    if (preselect < 0 && item.Name.find(seed_) != std::string::npos) preselect = i;
    box_->AddItem(item.Description + '\t' + item.Name);
    items_.push_back(std::move(item));
  }
  list.DescriptionWidth = descriptionWidth_;
  list.NameWidth = nameWidth_;
  if (preselect < 0) preselect = 0;

  // At the caret: below its line when the box fits there inside the editor, else above it.
  TPoint at;
  editor_.PosFromIndex(caret, at);
  const TRect created = box_->Bounds();
  const std::int32_t width = descriptionWidth_ + nameWidth_ + kExtraWidth;
  const std::int32_t height = created.Height();
  const std::int32_t x = std::max(at.X, 0);
  const std::int32_t y = std::max(at.Y, 0);
  std::int32_t left = x;
  std::int32_t top = y + editor_.LineHeight();
  if (top + height > client.cy) top = y - height;
  if (left + width > client.cx) left = client.cx - width - kRightMargin;
  box_->SetBounds(Bounds(left, top, width, height));
  box_->SetItemIndex(preselect);
  SetTypedPrefix(std::string());
  box_->BringToFront();
  box_->Show();
  box_->SetFocus();
}

bool TTemplatePopup::Showing() const { return open_ && box_ != nullptr && box_->Visible(); }

void TTemplatePopup::SetTypedPrefix(std::string prefix) {
  typedPrefix_ = std::move(prefix);
  if (list_ != nullptr) list_->TypedPrefix = typedPrefix_;
}

void TTemplatePopup::TemplateBoxExit() {
  if (!open_) return;
  open_ = false;
  if (box_ != nullptr) box_->Hide();
  editor_.HideSelection = savedHideSelection_;
  const CharIndex end = editor_.Selection().End;
  editor_.SetSelection(end, end);
  list_ = nullptr;
}

void TTemplatePopup::TemplateBoxKeyDown(std::uint16_t& key, TShiftState) {
  if (!open_) return;
  if (key == VK_RETURN) {
    key = 0;
    TemplateBoxSelect();
  } else if (key == VK_ESCAPE) {
    key = 0;
    editor_.SetFocus();
  }
}

int TTemplatePopup::FindPrefix(const std::string& prefix) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (StartsWithIgnoringCase(items_[i].Name, prefix)) return static_cast<int>(i);
  return -1;
}

void TTemplatePopup::TemplateBoxKeyPress(Byte& key) {
  if (!open_) return;
  // Return, Escape and the other control characters have done their work as keys.
  if (key < ' ' || key == 127) {
    key = 0;
    return;
  }
  SetTypedPrefix(typedPrefix_ + static_cast<char>(key));
  int found = FindPrefix(typedPrefix_);
  if (found < 0) {
    if (typedPrefix_.size() == 1) {
      // No name starts so: the character is the list box's own.
      SetTypedPrefix(std::string());
      return;
    }
    SetTypedPrefix(std::string(1, static_cast<char>(key)));
    found = FindPrefix(typedPrefix_);
  }
  if (found >= 0) box_->SetItemIndex(found);
  key = 0;
}

std::int32_t TTemplatePopup::TemplateBoxMeasureItem(int) {
  return (boldFont_ != nullptr ? boldFont_->TextExtent("Wy").cy : 0) + 2;
}

void TTemplatePopup::TemplateBoxDrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected) {
  if (index < 0 || index >= ItemCount()) return;
  const TItem& item = items_[static_cast<std::size_t>(index)];
  canvas.FillRect(rect, selected ? clHighlight : clWindow);
  if (font_ == nullptr) return;
  canvas.SetTextColor(selected ? clHighlightText : clWindowText);
  const TPlatformFont* old = canvas.SelectFont(font_.get());
  if (!item.Description.empty()) canvas.TextOut(rect.Left + 2, rect.Top + 1, 0, nullptr, item.Description, nullptr);
  canvas.SelectFont(boldFont_.get());
  canvas.TextOut(rect.Left + descriptionWidth_ + kColumnGap, rect.Top + 1, 0, nullptr, item.Name, nullptr);
  canvas.SelectFont(old);
}

void TTemplatePopup::TemplateBoxSelect() {
  if (!open_) return;
  FireFromPopUp(box_->ItemIndex());
  editor_.SetFocus();
}

void TTemplatePopup::FireFromPopUp(int index) {
  if (!open_ || list_ == nullptr || index < 0 || index >= ItemCount()) return;
  // The list may have been given to another editor meanwhile; it fires into the editor showing it
  // only while it is still one of that editor's lists.
  if ((list_ != &editor_.GetTemplates() && list_ != &editor_.GetAutoReplace()) || !list_->OnFire) return;
  const TItem& item = items_[static_cast<std::size_t>(index)];
  std::string body = item.Body;
  if (!IsPartOf(seed_, item.Name)) {
    // The seed is no part of the name: it stays, and the body goes after it.
    const CharIndex end = editor_.Selection().End;
    editor_.SetSelection(end, end);
  }
  const TMacroKeywords::TFireEvent fire = list_->OnFire;
  fire(*list_, std::string(), body);
}

}  // namespace kiv
