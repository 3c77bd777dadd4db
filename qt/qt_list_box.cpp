// The Qt pop-up list box.
#include "qt/qt_list_box.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/kiv_widget.hpp"
#include "qt/qt_canvas.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_font_factory.hpp"
#include "qt/qt_keys.hpp"

namespace kiv {

// Items as the client measures and draws them.
class TQtListBoxDelegate : public QStyledItemDelegate {
 public:
  // The parent is passed on to Qt, which deletes the delegate with it, while `box_` is only a
  // reference and has to outlive the delegate.
  TQtListBoxDelegate(TQtListBox& box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The first request for a row asks the client through ItemHeight, and later ones get the
    // stored height.
    return QSize(option.rect.width(), box_.ItemHeight(index.row()));
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    box_.DrawItem(*painter, index.row(), option.rect, (option.state & QStyle::State_Selected) != 0);
  }

 private:
  TQtListBox& box_;
};

TQtListBoxWidget::TQtListBoxWidget(TQtListBox& box, QWidget* parent) : QListWidget(parent), box_(box) {}

// The base handler is not called, because its own arrow keys and type-ahead would move the
// selection a second time after KeyDown. Accepting the event keeps it from travelling on to the
// parent widget.
void TQtListBoxWidget::keyPressEvent(QKeyEvent* event) {
  box_.KeyDown(*event);
  event->accept();
}

// The view finishes its own focus handling first, so the client is told when the widget's state is
// already settled.
void TQtListBoxWidget::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  box_.FocusLost();
}

void TQtListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  box_.DoubleClick();
}

TQtListBox::TQtListBox(TKivWidget& widget, TListBoxClient& client, const TListBoxStyle& style)
    : widget_(widget), client_(client), list_(std::make_unique<TQtListBoxWidget>(*this, widget.viewport())) {
  list_->hide();
  list_->setFont(QFontFromDesc(style.Font));
  if (style.SingleBorder) {
    list_->setFrameShape(QFrame::Box);
    list_->setLineWidth(1);
  }
  if (style.Flat) list_->setFrameShadow(QFrame::Plain);
  // With uniform sizes Qt takes one item's size for all rows, so this must be off when the client
  // gives each item its own height.
  list_->setUniformItemSizes(!style.OwnerDrawVariable);
  // setItemDelegate does not take ownership; the list is made the parent so that the delegate is
  // deleted with it.
  list_->setItemDelegate(new TQtListBoxDelegate(*this, list_.get()));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(0, 0, 121, 97);
}

TQtListBox::~TQtListBox() = default;

void TQtListBox::AddItem(const std::string& text) {
  // `items_`, `heights_` and the widget's rows share one index, so they must grow together. The
  // vectors come first because adding the row may make the view ask for its height, and ItemHeight
  // checks the index against `items_`.
  items_.push_back(text);
  heights_.push_back(0);
  list_->addItem(BytesToQString(text));
}

const std::string& TQtListBox::Item(int index) const {
  if (index < 0 || index >= Count()) throw EKiv("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

int TQtListBox::ItemIndex() const { return list_->currentRow(); }

// An index out of range, such as -1, takes the selection away instead of raising.
void TQtListBox::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    list_->setCurrentRow(-1);
    list_->clearSelection();
    return;
  }
  list_->setCurrentRow(index);
}

TRect TQtListBox::Bounds() const {
  const QRect g = list_->geometry();
  // TRect ends one past the last pixel, whereas QRect::right() is the last pixel itself, so the
  // far edges are computed from the sizes: left 10 and width 5 give 15, not 14.
  return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void TQtListBox::SetBounds(const TRect& bounds) { list_->setGeometry(ToQRect(bounds)); }
void TQtListBox::Show() { list_->show(); }
void TQtListBox::Hide() { list_->hide(); }
bool TQtListBox::Visible() const { return list_->isVisible(); }
void TQtListBox::BringToFront() { list_->raise(); }
void TQtListBox::SetFocus() { list_->setFocus(Qt::OtherFocusReason); }
bool TQtListBox::Focused() const { return list_->hasFocus(); }

// Measures an item once and keeps the result in `heights_`. An index out of range gets 1 and is
// not stored.
std::int32_t TQtListBox::ItemHeight(int index) {
  if (index < 0 || index >= Count()) return 1;
  std::int32_t& h = heights_[static_cast<std::size_t>(index)];
  if (h <= 0) {
    std::int32_t measured = 0;
    widget_.Call([&] { measured = client_.ListBoxMeasureItem(index); });
    // A client that answers 0 or less, or fails before it answers, leaves a height of 1. That is
    // stored too, so the item is not measured again, and VisibleItems can divide by it.
    h = std::max(measured, 1);
  }
  return h;
}

// Runs the client's drawing on a canvas over Qt's painter. The save and restore around it keep the
// pen, font and clip set here from leaking into the painting of the next row.
void TQtListBox::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
  painter.save();
  TQtCanvas canvas;
  canvas.Begin(painter, widget_.PixelsPerInch());
  // The clip holds the client to its own row, so text that is too long or too tall cannot run into
  // the neighbours.
  canvas.SetClipRect(TRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
  widget_.Call([&] {
    client_.ListBoxDrawItem(canvas, index, TRect{rect.left(), rect.top(), rect.left() + rect.width(),
                                                 rect.top() + rect.height()},
                            selected);
  });
  canvas.End();
  painter.restore();
}

// The rows that fit, judged by the height of the selected item, or of the first when none is
// selected: a viewport 97 high with items of 16 gives 6. It is at least 1.
int TQtListBox::VisibleItems() {
  if (items_.empty()) return 1;
  return std::max(list_->viewport()->height() / ItemHeight(std::max(ItemIndex(), 0)), 1);
}

// The client sees the key first and then each character. What it leaves of the key moves the
// selection, and what it leaves of a character searches the items.
void TQtListBox::KeyDown(QKeyEvent& event) {
  const TKeyTranslation t = TranslateKey(event);
  widget_.Call([&] {
    if (t.VirtualKey != 0) {
      std::uint16_t key = t.VirtualKey;
      client_.ListBoxKeyDown(key, ShiftStateOf(event.modifiers(), Qt::NoButton));
      // The client drops a key by setting it to 0. The characters of the same event are still
      // offered to it below.
      if (key != 0 && !items_.empty()) {
        const int last = Count() - 1;
        const int at = ItemIndex();
        switch (key) {
          case VK_UP: SetItemIndex(std::max(at - 1, 0)); break;
          case VK_DOWN: SetItemIndex(std::min(at + 1, last)); break;
          case VK_HOME: SetItemIndex(0); break;
          case VK_END: SetItemIndex(last); break;
          // A page keeps one row in common with the one before: from item 10 with 6 visible it
          // goes to 5, and Page Down goes from 5 to 10. Both stop at the ends of the list.
          case VK_PRIOR: SetItemIndex(std::max(at - VisibleItems() + 1, 0)); break;
          case VK_NEXT: SetItemIndex(std::min(std::max(at, 0) + VisibleItems() - 1, last)); break;
          default: break;
        }
      }
    }
    for (const char ch : t.Chars) {
      Byte c = static_cast<Byte>(ch);
      client_.ListBoxKeyPress(c);
      // The test comes after the client's call, so a character it has set to 0 is skipped here, as
      // are control characters such as Enter and Escape.
      if (c < ' ' || items_.empty()) continue;
      // The next item, after the selected one and round again, whose text starts with it.
      const int n = Count();
      for (int k = 1; k <= n; ++k) {
        // With item 2 of 5 selected the order is 3, 4, 0, 1, 2, so the selected item is tried last
        // and stays when it is the only match. With none selected the index is -1 and the search
        // starts at item 0.
        const int i = (std::max(ItemIndex(), -1) + k) % n;
        const std::string& text = items_[static_cast<std::size_t>(i)];
        if (!text.empty() && lower(static_cast<Byte>(text[0])) == lower(c)) {
          SetItemIndex(i);
          break;
        }
      }
    }
  });
}

void TQtListBox::FocusLost() {
  widget_.Call([&] { client_.ListBoxExit(); });
}

void TQtListBox::DoubleClick() {
  widget_.Call([&] { client_.ListBoxDblClick(); });
}

}  // namespace kiv
