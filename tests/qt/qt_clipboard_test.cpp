// The clipboard as another Qt program sees it and back: text, "HTML Format" and "Rich Text
// Format", file lists, one QMimeData per open-close sequence and sequences that add formats.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/exceptions.hpp"
#include "qt/qt_clipboard.hpp"
#include "qt/qt_mime.hpp"

namespace kiv::test {
namespace {

class QtClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { QGuiApplication::clipboard()->clear(); }
  const QMimeData& Seen() { return *QGuiApplication::clipboard()->mimeData(); }
  void Put(TClipFormat format, const std::string& data, bool empty = true) {
    clipboard_.Open();
    if (empty) clipboard_.Empty();
    clipboard_.SetData(format, data);
    clipboard_.Close();
  }
  TQtClipboard clipboard_;
  TClipFormat rtf_ = clipboard_.RegisterFormat(kRichTextFormatName);
  TClipFormat html_ = clipboard_.RegisterFormat(kHtmlFormatName);
};

TEST_F(QtClipboardTest, FormatsAreNumberedByName) {
  EXPECT_GE(rtf_, 0xC000u);
  EXPECT_EQ(clipboard_.RegisterFormat("rich text format"), rtf_);
  EXPECT_NE(rtf_, html_);
  EXPECT_THROW(clipboard_.RegisterFormat(""), Exception);
}

TEST_F(QtClipboardTest, TextGoesOutWithLineFeedsAndComesBackInTheCodePage) {
  Put(CF_TEXT, std::string("caf\xE9\r\nline two\0", 15));
  EXPECT_EQ(Seen().text(), QStringLiteral("caf\u00e9\nline two"));
  EXPECT_TRUE(clipboard_.HasFormat(CF_TEXT));
  EXPECT_EQ(clipboard_.GetData(CF_TEXT), std::string("caf\xE9\nline two\0", 14));
  // Another program's text: characters outside the code page become '?'.
  auto* other = new QMimeData;
  other->setText(QStringLiteral("\u20ac \u4e2d"));
  QGuiApplication::clipboard()->setMimeData(other);
  EXPECT_EQ(clipboard_.GetData(CF_TEXT), std::string("\x80 ?\0", 4));
}

TEST_F(QtClipboardTest, RichTextAndHtmlRoundTripWithAnotherProgram) {
  const std::string rtf = "{\\rtf1\\ansi {\\b bold}}";
  Put(rtf_, rtf);
  EXPECT_EQ(Seen().data(QStringLiteral("text/rtf")).toStdString(), rtf);
  EXPECT_EQ(clipboard_.GetData(rtf_), rtf);

  // The desktop's "HTML Format" header is left out of text/html.
  const std::string body = "<html><body><!--StartFragment--><b>x</b><!--EndFragment--></body></html>";
  char header[160];
  const int headerLength = std::snprintf(header, sizeof header, "Version:0.9\r\nStartHTML:%08d\r\nEndHTML:%08d\r\n", 0, 0);
  const std::string withHeader = [&] {
    char h[160];
    std::snprintf(h, sizeof h, "Version:0.9\r\nStartHTML:%08d\r\nEndHTML:%08d\r\n", headerLength,
                  headerLength + static_cast<int>(body.size()));
    return std::string(h) + body;
  }();
  Put(html_, withHeader);
  EXPECT_EQ(Seen().html().toStdString(), body);
  EXPECT_EQ(clipboard_.GetData(html_), body);

  // What another program put there reads back through the same formats.
  auto* other = new QMimeData;
  other->setHtml(QStringLiteral("<p>from elsewhere</p>"));
  other->setData(QStringLiteral("application/rtf"), "{\\rtf1 other}");
  QGuiApplication::clipboard()->setMimeData(other);
  EXPECT_TRUE(clipboard_.HasFormat(html_));
  EXPECT_EQ(clipboard_.GetData(html_), "<p>from elsewhere</p>");
  EXPECT_EQ(clipboard_.GetData(rtf_), "{\\rtf1 other}");
  EXPECT_FALSE(clipboard_.HasFormat(CF_TEXT));
}

TEST_F(QtClipboardTest, OneSequenceIsOneMimeDataAndLaterSequencesAddToIt) {
  // The editor's copy: empty in one sequence, then text and RTF in a sequence each.
  clipboard_.Open();
  clipboard_.Empty();
  clipboard_.Close();
  EXPECT_TRUE(Seen().formats().isEmpty());
  Put(CF_TEXT, std::string("plain\0", 6), false);
  Put(rtf_, "{\\rtf1 plain}", false);
  EXPECT_EQ(Seen().text(), QStringLiteral("plain"));
  EXPECT_EQ(Seen().data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 plain}"));
  // Nested opens: nothing reaches Qt before the last close.
  clipboard_.Open();
  clipboard_.Open();
  clipboard_.Empty();
  clipboard_.SetData(CF_TEXT, std::string("new\0", 4));
  clipboard_.Close();
  EXPECT_EQ(Seen().text(), QStringLiteral("plain"));
  clipboard_.Close();
  EXPECT_EQ(Seen().text(), QStringLiteral("new"));
  EXPECT_FALSE(Seen().hasFormat(QStringLiteral("text/rtf")));
  // Writing needs an open clipboard; a close too many is refused.
  EXPECT_THROW(clipboard_.SetData(CF_TEXT, "x"), Exception);
  EXPECT_THROW(clipboard_.Close(), Exception);
}

TEST_F(QtClipboardTest, FileListsAreUriLists) {
  Put(CF_HDROP, TQtClipFormats::MakeDropFiles({"/tmp/a.txt", "/tmp/b c.txt"}));
  ASSERT_EQ(Seen().urls().size(), 2);
  EXPECT_EQ(Seen().urls()[1], QUrl::fromLocalFile(QStringLiteral("/tmp/b c.txt")));
  const auto back = clipboard_.GetData(CF_HDROP);
  ASSERT_TRUE(back);
  EXPECT_EQ(TQtClipFormats::ParseDropFiles(*back), (std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.txt"}));
  // A damaged block gives no names rather than reading past its end.
  EXPECT_TRUE(TQtClipFormats::ParseDropFiles(std::string("\xff\xff\x00\x00", 4) + std::string(16, '\0')).empty());
}

}  // namespace
}  // namespace kiv::test
