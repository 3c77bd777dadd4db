// Drops through Qt's drag events: the registered target hears enter, move and drop with the data
// as clipboard formats, the key state and the screen point, and its effect answers the event; a
// target that inserts the dropped text puts it where it was dropped. Files dropped on a window
// without a target arrive as WM_DROPFILES.
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/messages.hpp"
#include "qt/qt_mime.hpp"
#include "qt_test_support.hpp"

namespace kiv::test {
namespace {

// A drop target as an application would write one: text goes in at the character under the point.
class TInsertingTarget : public TDropTarget {
 public:
  TInsertingTarget(TKivWidget& widget) : widget_(widget) {}
  TDropEffect DragEnter(TDataObject& data, TDragKeyState keys, TPoint) override {
    Log += "enter ";
    accept_ = data.HasFormat(CF_TEXT);
    return accept_ ? Effect(keys) : deNone;
  }
  TDropEffect DragOver(TDragKeyState keys, TPoint point) override {
    Log += "over ";
    LastPoint = point;
    return accept_ ? Effect(keys) : deNone;
  }
  void DragLeave() override { Log += "leave "; }
  TDropEffect Drop(TDataObject& data, TDragKeyState keys, TPoint point) override {
    Log += "drop ";
    const auto text = data.GetData(CF_TEXT);
    if (!text) return deNone;
    const CharIndex at = widget_.Editor().IndexFromPos(widget_.ScreenToClient(point));
    widget_.Editor().SetSelection(at, at);
    widget_.Send(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text->c_str()));
    return Effect(keys);
  }
  static TDropEffect Effect(TDragKeyState keys) { return (keys & mkControl) ? deCopy : deMove; }
  std::string Log;
  TPoint LastPoint;

 private:
  TKivWidget& widget_;
  bool accept_ = false;
};

class QtDropTest : public QtWidgetTest {
 protected:
  QPoint PointOf(CharIndex index) {
    const TPoint p = PosOf(index);
    return QPoint(p.X + 1, p.Y + Editor().LineHeight() / 2);
  }
  // Plays enter, move and drop at `at`; returns the drop event's action.
  Qt::DropAction Play(const QMimeData& data, const QPoint& at, Qt::KeyboardModifiers mods) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(&Viewport(), &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(&Viewport(), &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(&Viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
};

TEST_F(QtDropTest, DroppedTextIsInsertedWhereItIsDropped) {
  SetText("first line\r\nsecond line\r\n");
  TInsertingTarget target(Widget());
  Widget().DragDrop().RegisterDropTarget(&target);
  EXPECT_TRUE(Viewport().acceptDrops());
  QMimeData data;
  data.setText(QStringLiteral("NEW "));
  EXPECT_EQ(Play(data, PointOf(18), Qt::NoModifier), Qt::MoveAction);  // before "line" of line two
  EXPECT_EQ(target.Log, "enter over drop ");
  const QPoint global = Viewport().mapToGlobal(PointOf(18));
  EXPECT_EQ(target.LastPoint, (TPoint{global.x(), global.y()}));
  EXPECT_EQ(Editor().GetText(), "first line\r\nsecond NEW line\r\n");
  // Ctrl held copies.
  EXPECT_EQ(Play(data, PointOf(0), Qt::ControlModifier), Qt::CopyAction);
  EXPECT_EQ(Editor().GetText(), "NEW first line\r\nsecond NEW line\r\n");
  Widget().DragDrop().RevokeDropTarget();
  // The editor takes the shell's file drops while kivoProcessDroppedFiles is set.
  EXPECT_TRUE(Viewport().acceptDrops());
  Widget().DragDrop().AcceptFiles(false);
  EXPECT_FALSE(Viewport().acceptDrops());
}

TEST_F(QtDropTest, DataTheTargetRefusesIsNotDropped) {
  SetText("text\r\n");
  TInsertingTarget target(Widget());
  Widget().DragDrop().RegisterDropTarget(&target);
  QMimeData data;
  data.setData(QStringLiteral("application/x-other"), "bytes");
  EXPECT_EQ(Play(data, PointOf(1), Qt::NoModifier), Qt::IgnoreAction);
  EXPECT_EQ(Editor().GetText(), "text\r\n");
  Widget().DragDrop().RevokeDropTarget();
}

TEST_F(QtDropTest, FilesWithoutATargetArriveAsTheShellsFileDrop) {
  Widget().DragDrop().RevokeDropTarget();  // the editor's own
  Widget().DragDrop().AcceptFiles(true);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.c")), QUrl::fromLocalFile(QStringLiteral("/tmp/two.h"))});
  EXPECT_EQ(Play(data, QPoint(30, 10), Qt::NoModifier), Qt::CopyAction);
  const std::vector<std::string> files = Widget().DragDrop().DroppedFiles();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], "/tmp/two.h");
  EXPECT_EQ(Widget().DragDrop().DropPoint(), (TPoint{30, 10}));
}

TEST_F(QtDropTest, TheEditorsOwnTargetTakesTextAndFiles) {
  SetText("first line\r\nsecond line\r\n");
  QMimeData text;
  text.setText(QStringLiteral("NEW "));
  EXPECT_EQ(Play(text, PointOf(18), Qt::NoModifier), Qt::MoveAction);
  EXPECT_EQ(Editor().GetText(), "first line\r\nsecond NEW line\r\n");
  // File names only for OnFilesDropped: the drop is a copy and the text stays.
  std::vector<std::string> names;
  Editor().OnFilesDropped = [&names](TCustomKiv&, TStrings& list, TPoint) {
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Get(i));
  };
  // Qt offers a list of URLs as text and Unicode text too, and a drop takes those before names.
  Editor().OnDataDrop = [](TCustomKiv&, TSourceTypes& kinds) {
    kinds.Exclude(stText);
    kinds.Exclude(stUnicode);
    kinds.Exclude(stAsText);
  };
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.c"))});
  EXPECT_EQ(Play(files, PointOf(0), Qt::NoModifier), Qt::CopyAction);
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/one.c"}));
  EXPECT_EQ(Editor().GetText(), "first line\r\nsecond NEW line\r\n");
  // Text over a read-only editor is refused at the drop.
  Editor().ReadOnly = true;
  EXPECT_EQ(Play(text, PointOf(0), Qt::NoModifier), Qt::IgnoreAction);
  EXPECT_EQ(Editor().GetText(), "first line\r\nsecond NEW line\r\n");
}

TEST_F(QtDropTest, DragDataCarriesEveryFormatOfTheDataObject) {
  class TData : public TDataObject {
   public:
    bool HasFormat(TClipFormat f) const override { return f == CF_TEXT || f == rtf; }
    std::optional<std::string> GetData(TClipFormat f) const override {
      if (f == CF_TEXT) return std::string("dragged\0", 8);
      if (f == rtf) return std::string("{\\rtf1 dragged}");
      return std::nullopt;
    }
    std::vector<std::string> FileNames() const override { return {}; }
    TClipFormat rtf = TQtClipFormats::Instance().Register(kRichTextFormatName);
  } data;
  const auto mime = MimeDataFrom(data);
  EXPECT_EQ(mime->text(), QStringLiteral("dragged"));
  EXPECT_EQ(mime->data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 dragged}"));
  EXPECT_FALSE(mime->hasUrls());
}

}  // namespace
}  // namespace kiv::test
