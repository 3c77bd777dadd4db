// The pop-up list box (the code templates' list) as a Qt list widget on the editor's viewport:
// items are measured and drawn by the box's client (through a delegate and a QPainter canvas),
// keys and characters go to the client first and what it leaves moves the selection as list
// boxes do, a double click and the focus leaving are told to it. Whatever the client raises is
// reported through the widget, never let into Qt.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

#include "platform/list_box.hpp"

namespace kiv {

class TKivWidget;
class TQtListBox;

// The list widget behind a TQtListBox.
class TQtListBoxWidget : public QListWidget {
  Q_OBJECT

 public:
  TQtListBoxWidget(TQtListBox& box, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TQtListBox& box_;
};

class TQtListBox final : public TListBox {
 public:
  // A hidden box on `widget`'s viewport, whose handlers are `client`'s.
  TQtListBox(TKivWidget& widget, TListBoxClient& client, const TListBoxStyle& style);
  ~TQtListBox() override;

  void AddItem(const std::string& text) override;
  int Count() const override { return static_cast<int>(items_.size()); }
  const std::string& Item(int index) const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  TRect Bounds() const override;
  void SetBounds(const TRect& bounds) override;
  void Show() override;
  void Hide() override;
  bool Visible() const override;
  void BringToFront() override;
  void SetFocus() override;
  bool Focused() const override;

  QListWidget& Widget() { return *list_; }

 private:
  friend class TQtListBoxWidget;
  friend class TQtListBoxDelegate;
  void KeyDown(QKeyEvent& event);
  void FocusLost();
  void DoubleClick();
  std::int32_t ItemHeight(int index);
  void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
  int VisibleItems();

  TKivWidget& widget_;
  TListBoxClient& client_;
  std::vector<std::string> items_;
  std::vector<std::int32_t> heights_;  // 0 until the client measured the item
  std::unique_ptr<TQtListBoxWidget> list_;
};

}  // namespace kiv
