// The loader's thread: a headless editor of its own reads the file through a stream that counts
// what it reads and stops when asked; the window's thread polls the counts.
#include "qt/app/document_loader.hpp"

#include <atomic>
#include <mutex>
#include <vector>

#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/headless/headless_platform.hpp"
#include "qt/qt_code_page.hpp"
#include "text/text_store.hpp"

namespace kiv {

// Held through a shared_ptr by the loader and by its thread, so it outlives whichever goes first.
// The window's thread polls the atomics without a lock; Store or Error is filled before Phase
// announces the end, so a reader that sees Done or Failed finds the result in place.
struct TDocumentLoader::TShared {
  std::atomic<bool> Cancel{false};
  std::atomic<std::int64_t> Done{0};
  std::atomic<std::int64_t> Total{0};
  std::atomic<int> Phase{static_cast<int>(TPhase::Reading)};
  std::mutex Mutex;  // guards what follows
  std::shared_ptr<TTextStore> Store;
  std::string Error;
};

namespace {

// Derives from std::exception, so its handler in Load has to stand before the general one;
// otherwise a cancel would end as Failed with an error text.
class TCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// The file, read in the pieces the editor asks for, counting them.
class TCountingStream final : public TStream {
 public:
  TCountingStream(const std::string& path, std::atomic<bool>& cancel, std::atomic<std::int64_t>& done,
                  std::atomic<int>& phase)
      : file_(path, fmOpenRead), cancel_(cancel), done_(done), phase_(phase) {}
  // A cancel takes effect here, before the next piece is read. Relaxed order is enough because the
  // flag and the count publish no other data. A read that returns nothing marks the end of the
  // file and moves the phase on to Highlighting.
  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (cancel_.load(std::memory_order_relaxed)) throw TCancelled();
    const std::int32_t n = file_.Read(buffer, count);
    done_.fetch_add(n, std::memory_order_relaxed);
    if (n <= 0) phase_.store(static_cast<int>(TDocumentLoader::TPhase::Highlighting));
    return n;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, int origin) override { return file_.Seek(offset, origin); }

 private:
  TFileStream file_;
  std::atomic<bool>& cancel_;
  std::atomic<std::int64_t>& done_;
  std::atomic<int>& phase_;
};

// The body of the thread. The references bind to the copies std::thread made of its arguments, not
// to the loader's members, so the loader may be destroyed meanwhile.
void Load(const std::shared_ptr<TDocumentLoader::TShared>& shared, const std::string& path,
          const std::string& language) {
  using TPhase = TDocumentLoader::TPhase;
  try {
    // Everything here belongs to this thread and is gone before the store leaves it.
    THeadlessPlatform platform;
    // Declared before the editor that holds a pointer to it, so it is destroyed after that editor.
    TKivParser parser;
    if (!language.empty()) LoadBundledLanguage(language, parser);
    std::shared_ptr<TTextStore> store;
    {
      TKiv editor(platform.Services());
      platform.Host.Attach(&editor);
      if (!language.empty()) editor.InstallNewParser(1, &parser);
      editor.DetectCodePage = true;  // as the desktop editor reads every file
      TCountingStream stream(path, shared->Cancel, shared->Done, shared->Phase);
      // Until this store the total is 0, so an early poll can report progress 0 of 0.
      shared->Total.store(stream.Size());
      editor.LoadFromStream(stream);  // reads, builds the lines and highlights them
      editor.Int_Perform(KM_TEXTSTORE, 0, reinterpret_cast<std::intptr_t>(&store));
      platform.Host.Attach(nullptr);
    }
    // A cancel that came after the last read is noticed only here; the finished store is then
    // dropped on this thread.
    if (shared->Cancel.load()) throw TCancelled();
    {
      const std::lock_guard<std::mutex> lock(shared->Mutex);
      shared->Store = std::move(store);
    }
    // Stored last: Poll answers Done by joining this thread and reporting, and HandOver then
    // expects Store to be filled.
    shared->Phase.store(static_cast<int>(TPhase::Done));
  } catch (const TCancelled&) {
    shared->Phase.store(static_cast<int>(TPhase::Cancelled));
  } catch (const std::exception& e) {
    {
      const std::lock_guard<std::mutex> lock(shared->Mutex);
      shared->Error = e.what();
    }
    shared->Phase.store(static_cast<int>(TPhase::Failed));
  }
}

// Threads whose loader went before they ended.
std::mutex& AbandonedMutex() {
  static std::mutex m;
  return m;
}
// Guarded by AbandonedMutex. Destroying a std::thread that is still joinable terminates the
// program, so WaitForAll must empty this list before static objects are destroyed.
std::vector<std::thread>& Abandoned() {
  static std::vector<std::thread> threads;
  return threads;
}

constexpr int kPollMs = 40;

}  // namespace

TDocumentLoader::TDocumentLoader(std::string path, std::string language, QObject* parent)
    : QObject(parent), path_(std::move(path)), language_(std::move(language)), shared_(std::make_shared<TShared>()) {
  connect(&poll_, &QTimer::timeout, this, &TDocumentLoader::Poll);
  poll_.start(kPollMs);
  thread_ = std::thread(Load, shared_, path_, language_);
}

TDocumentLoader::~TDocumentLoader() {
  Cancel();
  if (!thread_.joinable()) return;
  const auto phase = static_cast<TPhase>(shared_->Phase.load());
  // Joining now would block the window until the work ends, so the thread is parked instead. In
  // the other phases it has nothing left but to return, and the join is short.
  if (phase == TPhase::Reading || phase == TPhase::Highlighting) {
    const std::lock_guard<std::mutex> lock(AbandonedMutex());
    Abandoned().push_back(std::move(thread_));
  } else {
    thread_.join();
  }
}

void TDocumentLoader::WaitForAll() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard<std::mutex> lock(AbandonedMutex());
    // Swapped out so that the joins run without the lock and a loader being destroyed meanwhile
    // can still park its thread.
    threads.swap(Abandoned());
  }
  for (std::thread& t : threads) t.join();
}

TDocumentLoader::TPhase TDocumentLoader::Phase() const { return static_cast<TPhase>(shared_->Phase.load()); }
std::int64_t TDocumentLoader::BytesRead() const { return shared_->Done.load(); }
std::int64_t TDocumentLoader::TotalBytes() const { return shared_->Total.load(); }

// Does not wait for the thread. Setting reportedEnd_ also silences a Poll that is already due.
void TDocumentLoader::Cancel() {
  shared_->Cancel.store(true);
  reportedEnd_ = true;
  poll_.stop();
}

void TDocumentLoader::Poll() {
  if (reportedEnd_) return;
  // Read once, so that every test below sees the same phase. A short file can pass from Reading to
  // Done within one 40 ms interval, and highlighting() is then not emitted.
  const TPhase phase = Phase();
  emit progress(BytesRead(), TotalBytes());
  if (phase == TPhase::Highlighting && !reportedHighlighting_) {
    reportedHighlighting_ = true;
    emit highlighting();
  }
  if (phase != TPhase::Done && phase != TPhase::Failed) return;
  // Set before finished is emitted, so a slot that runs its own event loop cannot cause a second
  // report.
  reportedEnd_ = true;
  poll_.stop();
  if (thread_.joinable()) thread_.join();
  QString error;
  {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    error = BytesToQString(shared_->Error);
  }
  emit finished(phase == TPhase::Done, error);
}

void TDocumentLoader::HandOver(TCustomKiv& editor) {
  std::shared_ptr<TTextStore> store;
  {
    const std::lock_guard<std::mutex> lock(shared_->Mutex);
    // The move leaves the shared pointer null, so a second call raises, as does one made before
    // the load is done.
    store = std::move(shared_->Store);
  }
  if (store == nullptr) throw EKiv("There is no loaded text to hand over");
  editor.Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&store));
  // The text came with its own code page: the editor measures and shows it so.
  editor.StoreFormatChanged();
  if (editor.GetWordWrap()) editor.UpdateFormat(nullptr, nullptr);
  editor.SetSelection(0, 0);
  editor.CaretInView(0);
}

}  // namespace kiv
