// TKiv_HotKey: the box that captures one key combination for the key assignment dialog and the
// templates' pop-up hot key. It shows the last combination pressed in it as shortcut text
// ("Ctrl+K"); every key counts, Tab, Return and the arrows too, so any binding can be entered.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>

#include "platform/forms.hpp"
#include "platform/shift_state.hpp"
#include "platform/types.hpp"

namespace kiv {

class TKiv_HotKey {
 public:
  // Drives `box` (a form's hot-key box), taking over its key handler.
  explicit TKiv_HotKey(TFormHotKey& box);
  TKiv_HotKey(const TKiv_HotKey&) = delete;
  TKiv_HotKey& operator=(const TKiv_HotKey&) = delete;

  TFormHotKey& Box() const { return box_; }
  // The shortcut shown: 0 = none.
  TStroke GetShortCut() const { return shortCut_; }
  // Stores the shortcut and shows its text.
  void SetShortCut(TStroke shortCut);
  // The box's text := the shortcut's text (empty for 0); OnChange when the text changed.
  void UpdateDisplay();
  // A key went down in the box: the key code and shift state become the shortcut.
  void KeyDown(std::uint16_t key, TShiftState shift);

  // The text shown changed.
  std::function<void(TKiv_HotKey& sender)> OnChange;

 private:
  TFormHotKey& box_;
  TStroke shortCut_ = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
