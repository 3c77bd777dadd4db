// The desktop editor's start with a large C file (100 MB by default), offscreen: from making the
// window to its first paint, and to the first paint of the loaded, highlighted text; and the
// longest time the event loop was held meanwhile (a 5 ms timer's longest gap), which says whether
// the window stayed responsive. Once with the file read on a thread (the editor's way for large
// files) and once read in one step on the window's thread, for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/main_window.hpp"
#include "platform/memory_registry_store.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/qt_platform.hpp"

namespace {

using namespace kiv;

std::string MakeTempFolder(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(path.data()) == nullptr) std::abort();
  return path;
}

const std::string& Folder() {
  static const std::string folder = MakeTempFolder("kivedit-bench-XXXXXX");
  return folder;
}

// C-like source of `megabytes` MB, made once per size.
std::string SourceFile(int megabytes) {
  const std::string path = Folder() + "/source" + std::to_string(megabytes) + ".c";
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
  std::size_t written = 0;
  for (int i = 0; written < target; ++i) {
    std::string line;
    if (i % 10 == 0)
      line = "/* block " + std::to_string(i) + " of the generated text */\n";
    else
      line = "  int value" + std::to_string(i) + " = compute(alpha, \"beta\") + " + std::to_string(i * 7) + ";\n";
    out << line;
    written += line.size();
  }
  return path;
}

// Notes when a widget is first painted.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(const QElapsedTimer& clock) : clock_(clock) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && firstMs < 0) firstMs = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    return false;
  }
  double firstMs = -1;

 private:
  const QElapsedTimer& clock_;
};

void Start(benchmark::State& state, bool background) {
  const std::string file = SourceFile(static_cast<int>(state.range(0)));
  double firstPaint = 0;
  double textShown = 0;
  double stall = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    TMemoryRegistryStore registry;
    TQtPlatform platform(registry);
    TEditorOptions options;
    options.UseSession = false;
    options.UseRecovery = false;
    if (!background) options.BackgroundLoadBytes = std::int64_t{1} << 62;
    auto window = std::make_unique<TMainWindow>(platform, options);
    TPaintWatch watch(clock);
    window->installEventFilter(&watch);
    // The event loop's longest gap while the file loads.
    double longest = 0;
    double last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (last > 0) longest = std::max(longest, now - last);
      last = now;
    });
    tick.start(5);
    window->resize(1280, 800);
    window->show();
    TDocument* d = window->OpenFile(QString::fromStdString(file));
    if (d == nullptr) {
      state.SkipWithError("the file did not open");
      break;
    }
    while (watch.firstMs < 0 || d->Loading()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    d->Widget().PaintPending();
    QApplication::processEvents();
    textShown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    firstPaint = watch.firstMs;
    stall = longest;
    state.PauseTiming();
    tick.stop();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["first_paint_ms"] = firstPaint;
  state.counters["text_shown_ms"] = textShown;
  state.counters["longest_stall_ms"] = stall;
}

void BM_KiveditStartLargeFileOnAThread(benchmark::State& state) { Start(state, true); }
BENCHMARK(BM_KiveditStartLargeFileOnAThread)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KiveditStartLargeFileInOneStep(benchmark::State& state) { Start(state, false); }
BENCHMARK(BM_KiveditStartLargeFileInOneStep)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing the recovery file of a changed document of that size (the text copied out of the
// editor, written, flushed to the disk and renamed into place), which the window does a few
// seconds after a change.
void BM_KiveditRecoveryWrite(benchmark::State& state) {
  const std::string file = SourceFile(static_cast<int>(state.range(0)));
  TMemoryRegistryStore registry;
  TQtPlatform platform(registry);
  TEditorOptions options;
  options.UseSession = false;
  options.StateFolder = Folder() + "/state";
  options.RecoveryDelayMs = 3600 * 1000;
  options.BackgroundLoadBytes = std::int64_t{1} << 62;
  TMainWindow window(platform, options);
  TDocument* d = window.OpenFile(QString::fromStdString(file));
  if (d == nullptr) {
    state.SkipWithError("the file did not open");
    return;
  }
  d->Editor().SetSelection(10, 10);
  d->Editor().DoReplaceSel("x");
  for (auto _ : state) {
    d->RecoveryDue = true;
    window.WriteRecoveryFilesNow();
  }
  if (!window.RecoveryWritten(d)) state.SkipWithError("no recovery file was written");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d->Editor().GetNumChars());
  d->Editor().SetModified(false);
}
BENCHMARK(BM_KiveditRecoveryWrite)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string runtime = MakeTempFolder("kivedit-bench-runtime-XXXXXX");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  TDocumentLoader::WaitForAll();
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
