// A small list box a window host makes on top of the editor: the pop-up list of code templates.
// The host owns the native window; what the items look like, and what keys and clicks do, is
// decided by the list box's client through the handlers below, so a backend only translates.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/canvas.hpp"
#include "platform/font.hpp"
#include "platform/geometry.hpp"
#include "platform/shift_state.hpp"
#include "platform/types.hpp"

namespace kiv {

// How the box is made: its font, a flat look with a single border, items drawn by the client
// with heights the client measures.
struct TListBoxStyle {
  TFontDesc Font;
  bool Flat = true;
  bool SingleBorder = true;
  bool OwnerDrawVariable = true;
};

// What a list box asks of its client. Every handler runs on the window thread, from inside the
// box's own message handling; the client must not free the box from one of them.
class TListBoxClient {
 public:
  virtual ~TListBoxClient() = default;
  // The box lost the keyboard focus.
  virtual void ListBoxExit() = 0;
  // A key went down while the box has the focus; setting `key` to 0 consumes it, otherwise the
  // box moves its selection as list boxes do (Up, Down, Home, End, PageUp, PageDown).
  virtual void ListBoxKeyDown(std::uint16_t& key, TShiftState shift) = 0;
  // A character was typed; setting it to 0 consumes it, otherwise the box selects the next item
  // whose text starts with it.
  virtual void ListBoxKeyPress(Byte& key) = 0;
  // The height in pixels of item `index`, asked before the item is first drawn.
  virtual std::int32_t ListBoxMeasureItem(int index) = 0;
  // Draws item `index` into `rect` of `canvas` (the box's surface); `selected` for the selected
  // item.
  virtual void ListBoxDrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected) = 0;
  virtual void ListBoxDblClick() = 0;
};

class TListBox {
 public:
  virtual ~TListBox() = default;

  virtual void AddItem(const std::string& text) = 0;
  virtual int Count() const = 0;
  virtual const std::string& Item(int index) const = 0;
  // The selected item, -1 for none; setting an index outside the items selects none.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;

  // In the editor's client coordinates. A new box has the host's default size at (0, 0).
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual void BringToFront() = 0;
  // Takes the keyboard focus from the editor.
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
