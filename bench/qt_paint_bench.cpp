// The Qt widget's painting, offscreen, on a 1920 x 1080 viewport of highlighted C: a key press
// delivered as a Qt key event until its row is on the widget's surface, a page scroll, and a full
// repaint, at 10 K and 1 M lines. Each measure ends when the widget has shown what changed (its
// paint events ran), so it counts the QPainter canvas, the image and the blit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/memory_registry_store.hpp"
#include "platform/messages.hpp"
#include "qt/kiv_widget.hpp"
#include "qt/qt_platform.hpp"

namespace {

using namespace kiv;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Setup {
  explicit Setup(int lines) : platform(registry) {
    widget = std::make_unique<TKivWidget>(platform);
    LoadBundledLanguage("c", parser);
    widget->Editor().InstallNewParser(1, &parser);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 64);
    for (int i = 0; i < lines; ++i) {
      if (i % 10 == 0)
        text += "/* block " + std::to_string(i) + " of the generated text */\r";
      else
        text += "  int value" + std::to_string(i) + " = compute(alpha, \"beta\") + " + std::to_string(i * 7) + ";\r";
    }
    widget->Editor().SetTextBuf(text.c_str());
    widget->resize(kWidth, kHeight);
    widget->show();
    // The viewport itself is 1920 x 1080, whatever the bars and the frame take.
    widget->resize(2 * kWidth - widget->viewport()->width(), 2 * kHeight - widget->viewport()->height());
    widget->activateWindow();
    widget->setFocus();
    widget->Editor().Int_Perform(KM_TOPLINE, kmSet, lines / 2);
    CharIndex start = 0;
    std::int32_t count = 0;
    widget->Editor().LineFromLineIndex(lines / 2 + 10, start, count);
    widget->Editor().SetSelection(start + 4, start + 4);
    Show();
  }
  ~Setup() { widget->Editor().InstallNewParser(1, nullptr); }
  // Paints what is pending and lets the paint events show it.
  void Show() {
    widget->PaintPending();
    QApplication::processEvents();
  }
  TMemoryRegistryStore registry;
  TQtPlatform platform;
  TKivParser parser;
  std::unique_ptr<TKivWidget> widget;
};

void BM_QtKeyPressRepaint(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  const CharIndex before = s.widget->Editor().GetNumChars();
  bool letter = false;
  for (auto _ : state) {
    // A character typed, then taken back, so that the line keeps its length.
    QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier,
                    letter ? QStringLiteral("\b") : QStringLiteral("x"));
    QApplication::sendEvent(s.widget.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, letter ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier);
    QApplication::sendEvent(s.widget.get(), &release);
    letter = !letter;
    s.Show();
  }
  if (s.widget->Editor().GetNumChars() != before && !letter) state.SkipWithError("the key presses did not type");
  if (s.widget->Editor().GetNumChars() == before && letter) state.SkipWithError("the editor does not type keys yet");
}
BENCHMARK(BM_QtKeyPressRepaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A character put in through the replace-selection message and taken out again, so that the line
// keeps its length (a longer longest line would also redraw the horizontal bar).
void Edit(Setup& s, bool insert) {
  TKiv& e = s.widget->Editor();
  if (!insert) e.SetSelection(e.Selection().End - 1, e.Selection().End);
  s.widget->Send(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(insert ? "x" : ""));
}

void BM_QtReplaceSelRepaint(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  bool insert = true;
  for (auto _ : state) {
    Edit(s, insert);
    insert = !insert;
    s.Show();
  }
}
BENCHMARK(BM_QtReplaceSelRepaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same edit with the editor's paint into the viewport image alone (what the widget shows is
// left to a later paint event): the part the backend's canvas and the core take.
void BM_QtReplaceSelImageOnly(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  bool insert = true;
  for (auto _ : state) {
    Edit(s, insert);
    insert = !insert;
    s.widget->PaintPending();
  }
  s.Show();
}
BENCHMARK(BM_QtReplaceSelImageOnly)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_QtPageScroll(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  bool down = true;
  for (auto _ : state) {
    s.widget->Send(WM_VSCROLL, down ? 3u : 2u, 0);
    down = !down;
    s.Show();
  }
}
BENCHMARK(BM_QtPageScroll)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_QtFullRepaint(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.widget->Send(WM_PAINT);  // asks for every row
    s.Show();
  }
}
BENCHMARK(BM_QtFullRepaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

std::string MakeTempFolder(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(path.data()) == nullptr) std::abort();
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string runtime = MakeTempFolder("kiv-qt-bench-XXXXXX");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  int rc = 0;
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  return rc;
}
