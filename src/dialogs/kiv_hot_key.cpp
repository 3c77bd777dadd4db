// The hot-key box: key presses to shortcut values and their text.
#include "dialogs/kiv_hot_key.hpp"

#include "platform/shortcut.hpp"

namespace kiv {

TKiv_HotKey::TKiv_HotKey(TFormHotKey& box) : box_(box) {
  box_.OnKeyDown = [this](TFormHotKey&, std::uint16_t key, TShiftState shift) { KeyDown(key, shift); };
}

void TKiv_HotKey::SetShortCut(TStroke shortCut) {
  shortCut_ = shortCut;
  UpdateDisplay();
}

void TKiv_HotKey::UpdateDisplay() {
  const std::string text = ShortCutToText(shortCut_);
  if (text == box_.Text()) return;
  box_.SetText(text);
  if (OnChange) OnChange(*this);
}

void TKiv_HotKey::KeyDown(std::uint16_t key, TShiftState shift) { SetShortCut(ShortCut(key, shift)); }

}  // namespace kiv
