// The headless list box.
#include "platform/headless/headless_list_box.hpp"

#include <algorithm>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {

// Keeps a list box's items, selection, bounds and focus in memory and writes requests as lines
// into the host's call log. KeyDown and Char offer the input to the client first and then move the
// selection through SetItemIndex. Paging and painting take item heights from the client through
// ItemHeight, which remembers them. The box holds references to host and client, so both must
// outlive it.
THeadlessListBox::THeadlessListBox(THeadlessHost& host, TListBoxClient& client, const TListBoxStyle& style)
    : host_(host), client_(client), style_(style) {
  std::string line = "listbox create " + FontDescText(style.Font);
  if (style.Flat) line += " flat";
  if (style.SingleBorder) line += " single-border";
  if (style.OwnerDrawVariable) line += " owner-draw-variable";
  Record(line);
}

THeadlessListBox::~THeadlessListBox() {
  Record("listbox free");
  // The host lists its boxes by plain pointer, so the box must report its end here.
  host_.ListBoxFreed(this);
}

void THeadlessListBox::Record(const std::string& line) { host_.Record(line); }

void THeadlessListBox::AddItem(const std::string& text) {
  Record("listbox add " + TRecordingCanvas::QuoteText(text));
  items_.push_back(text);
  // Grows in step with items_, because ItemHeight uses the same index for both.
  heights_.push_back(0);
}

const std::string& THeadlessListBox::Item(int index) const {
  if (index < 0 || index >= Count()) throw EKiv(Format("List index out of bounds (%d)", index));
  return items_[static_cast<std::size_t>(index)];
}

void THeadlessListBox::SetItemIndex(int index) {
  // An index out of range clears the selection; setting the present index again logs nothing.
  if (index < 0 || index >= Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Record("listbox index " + std::to_string(index));
}

void THeadlessListBox::SetBounds(const TRect& bounds) {
  bounds_ = bounds;
  Record("listbox bounds " + std::to_string(bounds.Left) + "," + std::to_string(bounds.Top) + " " +
         std::to_string(bounds.Width()) + "x" + std::to_string(bounds.Height()));
}

void THeadlessListBox::Show() {
  Record("listbox show");
  visible_ = true;
}

void THeadlessListBox::Hide() {
  Record("listbox hide");
  visible_ = false;
}

void THeadlessListBox::BringToFront() { Record("listbox front"); }

void THeadlessListBox::SetFocus() {
  if (focused_) return;
  Record("listbox focus");
  // The window losing the focus hears of it first, as on the desktop.
  host_.SetFocused(false);
  focused_ = true;
}

void THeadlessListBox::LoseFocus() {
  if (!focused_) return;
  // Cleared before the client is told, so a handler that calls LoseFocus again returns at once.
  focused_ = false;
  client_.ListBoxExit();
}

std::int32_t THeadlessListBox::ItemHeight(int index) {
  std::int32_t& h = heights_[static_cast<std::size_t>(index)];
  // A measured height below 1 is raised to 1, which keeps VisibleItems from dividing by zero.
  if (h <= 0) h = std::max(client_.ListBoxMeasureItem(index), 1);
  return h;
}

int THeadlessListBox::VisibleItems() {
  if (items_.empty()) return 1;
  return std::max(bounds_.Height() / ItemHeight(std::max(itemIndex_, 0)), 1);
}

void THeadlessListBox::KeyDown(std::uint16_t key, TShiftState shift) {
  client_.ListBoxKeyDown(key, shift);
  if (key == 0 || items_.empty()) return;
  const int last = Count() - 1;
  // This may be -1 (nothing selected); Up and Down then both select item 0.
  const int at = itemIndex_;
  switch (key) {
    case VK_UP: SetItemIndex(std::max(at - 1, 0)); break;
    case VK_DOWN: SetItemIndex(std::min(at + 1, last)); break;
    case VK_HOME: SetItemIndex(0); break;
    case VK_END: SetItemIndex(last); break;
    case VK_PRIOR: SetItemIndex(std::max(at - VisibleItems() + 1, 0)); break;
    // Pages overlap by one item: at height 97 with items of 16, six fit, so Page Down from item 0
    // selects item 5.
    case VK_NEXT: SetItemIndex(std::min(std::max(at, 0) + VisibleItems() - 1, last)); break;
    default: break;
  }
}

void THeadlessListBox::Char(Byte c) {
  client_.ListBoxKeyPress(c);
  if (c < ' ' || items_.empty()) return;
  // The next item, after the selected one and round again, whose text starts with the character.
  const int n = Count();
  for (int k = 1; k <= n; ++k) {
    // With three items and item 2 selected this tries 0, 1 and then 2 itself; with -1 it starts at
    // 0.
    const int i = (std::max(itemIndex_, -1) + k) % n;
    const std::string& text = items_[static_cast<std::size_t>(i)];
    if (!text.empty() && lower(static_cast<Byte>(text[0])) == lower(c)) {
      SetItemIndex(i);
      return;
    }
  }
}

void THeadlessListBox::DoubleClick() { client_.ListBoxDblClick(); }

void THeadlessListBox::Paint(TCanvas& canvas) {
  std::int32_t y = 0;
  for (int i = 0; i < Count(); ++i) {
    const std::int32_t h = ItemHeight(i);
    // The box's height sets no limit here, so items below its bottom edge are drawn too.
    client_.ListBoxDrawItem(canvas, i, TRect{0, y, bounds_.Width(), y + h}, i == itemIndex_);
    y += h;
  }
}

}  // namespace kiv
