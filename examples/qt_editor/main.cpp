// A minimal Qt application embedding the editor: a window holding a TKivWidget that shows a file
// (or a small C program), highlighted by the bundled language its name chooses.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <kiv/language/kiv_parser.hpp>
#include <kiv/language/language_table.hpp>
#include <kiv/library/bundled_parsers.hpp>
#include <kiv/qt/kiv_widget.hpp>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  auto* widget = new kiv::TKivWidget(&window);  // the application's shared services
  window.setCentralWidget(widget);
  window.resize(800, 600);
  // The core never throws into Qt's event loop; what it raises is reported here.
  QObject::connect(widget, &kiv::TKivWidget::coreError, &window,
                   [&](const QString& message) { window.statusBar()->showMessage(message, 5000); });

  const std::string file = argc > 1 ? argv[1] : "example.c";
  kiv::TKivParser highlighter;
  kiv::TKiv& editor = widget->Editor();
  try {
    if (const kiv::TLanguageInfo* language = kiv::FindLanguageForFile(file)) {
      kiv::LoadBundledLanguage(language->Name, highlighter);
      editor.InstallNewParser(1, &highlighter);
    }
    if (argc > 1)
      editor.LoadFromFile(file);
    else
      editor.SetTextBuf("#include <stdio.h>\r\n\r\n/* Say hello. */\r\nint main(void) {\r\n"
                        "  printf(\"hello, world\\n\");\r\n  return 0;\r\n}\r\n");
  } catch (const std::exception& e) {
    QMessageBox::warning(&window, QStringLiteral("Kiv"), QString::fromLocal8Bit(e.what()));
  }
  window.setWindowTitle(QStringLiteral("Kiv - %1").arg(QString::fromLocal8Bit(file.c_str())));
  window.show();
  widget->setFocus();
  const int rc = app.exec();
  editor.InstallNewParser(1, nullptr);  // the highlighter goes before the editor
  return rc;
}
