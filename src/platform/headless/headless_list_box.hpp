// The headless list box: a list box without a screen, made by the headless host. It keeps what a
// list box has (items, selection, bounds, visibility, focus), writes one line per request into
// the host's call log, and lets a test act as the user would (keys, characters, a double click,
// the focus moving away) and paint it onto a recording canvas:
//   listbox create Arial 8 flat single-border owner-draw-variable
//   listbox add "Loop\x09while" / listbox index 2 / listbox bounds 10,20 121x97
//   listbox front / listbox show / listbox hide / listbox focus / listbox free
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/list_box.hpp"

namespace kiv {

class THeadlessHost;

class THeadlessListBox final : public TListBox {
 public:
  // The size a new list box has, as the desktop's default list box.
  static constexpr std::int32_t kDefaultWidth = 121;
  static constexpr std::int32_t kDefaultHeight = 97;

  THeadlessListBox(THeadlessHost& host, TListBoxClient& client, const TListBoxStyle& style);
  ~THeadlessListBox() override;
  THeadlessListBox(const THeadlessListBox&) = delete;
  THeadlessListBox& operator=(const THeadlessListBox&) = delete;

  // TListBox.
  void AddItem(const std::string& text) override;
  int Count() const override { return static_cast<int>(items_.size()); }
  const std::string& Item(int index) const override;
  int ItemIndex() const override { return itemIndex_; }
  void SetItemIndex(int index) override;
  TRect Bounds() const override { return bounds_; }
  void SetBounds(const TRect& bounds) override;
  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  void BringToFront() override;
  void SetFocus() override;
  bool Focused() const override { return focused_; }

  const TListBoxStyle& Style() const { return style_; }

  // Acting as the user. Keys and characters reach the client first; what it leaves, the box
  // handles as a list box does.
  void KeyDown(std::uint16_t key, TShiftState shift);
  void Char(Byte c);
  void DoubleClick();
  // The focus moves elsewhere (the editor, another window): the client's exit handler runs.
  void LoseFocus();
  // Draws every item from the top, each measured by the client first, onto `canvas` in the box's
  // own coordinates.
  void Paint(TCanvas& canvas);

 private:
  void Record(const std::string& line);
  // The item heights the client gave, asked for once per item.
  std::int32_t ItemHeight(int index);
  int VisibleItems();

  THeadlessHost& host_;
  TListBoxClient& client_;
  TListBoxStyle style_;
  std::vector<std::string> items_;
  std::vector<std::int32_t> heights_;  // 0 until measured
  int itemIndex_ = -1;
  TRect bounds_{0, 0, kDefaultWidth, kDefaultHeight};
  bool visible_ = false;
  bool focused_ = false;
};

}  // namespace kiv

#pragma GCC visibility pop
