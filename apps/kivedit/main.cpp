// kivedit: the desktop editor. Arguments, the headless modes (--screenshot, --print-pdf), and the
// start of a window: the files named, or the session, then the offer of what a crash left.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/ending_signals.hpp"
#include "apps/kivedit/headless_output.hpp"
#include "apps/kivedit/main_window.hpp"
#include "kiv_version.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/qt_platform.hpp"

namespace {

// Turns the command line into one of two runs. Parse fills a TArguments or gives a status to end
// with. From it main settles the Qt platform while no QApplication exists yet, then either passes
// one THeadlessRequest to the PNG or PDF writer, or shows a window and stays in the event loop
// until it ends. The process status is 2 for bad arguments, 1 without a display, and otherwise
// what the chosen run returned.
constexpr const char* kUsage =
    "usage: kivedit [--no-session] [FILE...]\n"
    "       kivedit --screenshot OUT.png [--size WxH] [--theme T] FILE\n"
    "       kivedit --print-pdf OUT.pdf [--theme T] FILE\n"
    "\n"
    "Opens the files (without any, the files of the last session) in the Kiv editor.\n"
    "--screenshot writes a picture of the window showing FILE, --print-pdf prints FILE to a PDF;\n"
    "both work without a display.\n";

struct TArguments {
  std::vector<std::string> Files;
  std::string Screenshot;
  std::string Pdf;
  std::string Theme;
  // Parse compares with 1000 and 700 to tell whether --size was used, so these two defaults and
  // that test have to change together.
  int Width = 1000;
  int Height = 700;
  bool NoSession = false;
};

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "kivedit: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// 0 when the arguments are good, else the status to end with.
int Parse(int argc, char** argv, TArguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after an option and moves i past it, so the loop does not read it again
    // as an option or a file. It returns false when the option is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // A negative result is no process status: main turns it into 0, so that asking for help ends
      // the program without counting as an error.
      return -1;
    }
    if (arg == "--version") {
      std::printf("kivedit %s\n", KIV_VERSION);
      return -1;
    }
    if (arg == "--screenshot") {
      if (!value(a.Screenshot)) return UsageError("--screenshot needs a file name");
    } else if (arg == "--print-pdf") {
      if (!value(a.Pdf)) return UsageError("--print-pdf needs a file name");
    } else if (arg == "--theme") {
      if (!value(a.Theme)) return UsageError("--theme needs a theme");
    } else if (arg == "--size") {
      std::string size;
      if (!value(size)) return UsageError("--size needs WIDTHxHEIGHT");
      int w = 0;
      int h = 0;
      char x = 0;
      char rest = 0;
      // Exactly three conversions are wanted: "800x600" gives 800, 'x' and 600. "800x600p" also
      // fills rest and counts four, and "800x" stops at two, so both are refused.
      if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 100 ||
          h < 100 || w > 8000 || h > 8000)
        return UsageError("--size wants WIDTHxHEIGHT between 100x100 and 8000x8000, not '" + size + "'");
      a.Width = w;
      a.Height = h;
    } else if (arg == "--no-session") {
      a.NoSession = true;
    } else if (arg == "--") {
      // The inner loop runs i up to argc, which also ends the outer loop. Names that begin with a
      // dash can be given this way.
      for (++i; i < argc; ++i) a.Files.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      // A lone "-" arrives here as well, because the option test above wants more than one
      // character.
      a.Files.push_back(arg);
    }
  }
  // The combinations are checked after the loop, since the options may come in any order.
  const bool headless = !a.Screenshot.empty() || !a.Pdf.empty();
  if (!a.Screenshot.empty() && !a.Pdf.empty()) return UsageError("--screenshot and --print-pdf go alone");
  // main reads Files[0] in the headless modes without looking at the size; this check is what
  // guarantees it exists.
  if (headless && a.Files.size() != 1) return UsageError("the headless modes take one FILE");
  if (!headless && (!a.Theme.empty() || a.Width != 1000 || a.Height != 700))
    return UsageError("--theme and --size belong to --screenshot and --print-pdf");
  return 0;
}

// Without a display Qt's offscreen platform says what it cannot do (window size hints) and where
// it keeps runtime files; neither concerns a picture or a PDF.
void QuietHeadlessMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || message.contains(QStringLiteral("propagateSizeHints")) ||
      message.startsWith(QStringLiteral("QStandardPaths: ")))
    return;
  // An installed handler replaces Qt's own printing, so the messages that are kept have to be
  // written here.
  std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// Looks at the environment only and tries no connection. A variable that is set but empty counts
// as not set.
bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && platform[0] != '\0') return true;  // the user chose one
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && x[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

}  // namespace

int main(int argc, char** argv) {
  TArguments args;
  if (const int rc = Parse(argc, argv, args); rc != 0) return rc < 0 ? 0 : rc;
  const bool headless = !args.Screenshot.empty() || !args.Pdf.empty();
  // This has to come before the QApplication, which picks its platform plugin when it is
  // constructed. The value replaces one the user may have set.
  if (headless) {
    // Nothing is shown: the offscreen platform renders without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietHeadlessMessages);
  } else if (!HasDisplay()) {
    std::fprintf(stderr,
                 "kivedit: no display (DISPLAY and WAYLAND_DISPLAY are not set); --screenshot and --print-pdf "
                 "work without one\n");
    return 1;
  }
  // Declared outside the block so that it outlives the application: window, platform and
  // QApplication are destroyed at the end of the block, before the wait for the loader threads.
  int rc = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivedit"));
    QApplication::setApplicationVersion(QStringLiteral(KIV_VERSION));
    if (headless) {
      kiv::THeadlessRequest request;
      request.File = QString::fromLocal8Bit(args.Files[0].c_str());
      // Parse has made sure that exactly one of the two names is set here.
      request.Output = QString::fromLocal8Bit((args.Screenshot.empty() ? args.Pdf : args.Screenshot).c_str());
      request.Size = QSize(args.Width, args.Height);
      request.Theme = args.Theme;
      rc = args.Screenshot.empty() ? kiv::WritePrintedPdf(request) : kiv::WriteScreenshot(request);
    } else {
      // Declared before the window, and so destroyed after it, because the window keeps a
      // reference to it.
      kiv::TQtPlatform platform;
      {
        kiv::TMainWindow window(platform, kiv::TEditorOptions{});
        kiv::WriteRecoveryOnEndingSignals(window);
        window.show();
        QStringList files;
        for (const std::string& f : args.Files) files << QString::fromLocal8Bit(f.c_str());
        if (files.isEmpty() && !args.NoSession) window.RestoreSession();
        window.OpenFiles(files);
        // Once the window shows: what a crash or a kill left behind.
        QTimer::singleShot(0, &window, [&window] {
          window.OfferRecovery();
          // Counted after the session, the named files and the recovery offer have had their turn,
          // so an empty document is added only when there is still no tab.
          if (window.DocumentCount() == 0) window.NewDocument();
        });
        if (!platform.RegistryError().empty())
          std::fprintf(stderr, "kivedit: %s; settings are not kept this time\n", platform.RegistryError().c_str());
        rc = QApplication::exec();
      }
    }
  }
  // Loads given up while their thread was still highlighting end here.
  kiv::TDocumentLoader::WaitForAll();
  return rc;
}
