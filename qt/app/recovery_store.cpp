// Recovery files and the locks that tell a running program's folder from one left behind. The
// lock is an flock on a file in the folder: the system drops it when the process ends however it
// ends, so a kill leaves a folder that the next start can claim at once.
#include "qt/app/recovery_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// Saves documents as files with a text header followed by the raw text, in a folder whose lock is
// held through an open descriptor. At a later start ClaimOrphans takes the locks of abandoned
// folders and lists their documents, after which the caller either drops or releases the claims.
// The writer puts jobs in a queue under a mutex, and its single thread carries them out through
// the store, which must therefore outlive the writer.
constexpr const char* kMagic = "Kiv recovery 1";
constexpr const char* kLockName = "lock";
constexpr const char* kSuffix = ".kivr";
// A header longer than this is not one of ours.
constexpr std::size_t kMaxHeader = 64 * 1024;

// Values are one line each: backslash, CR and LF are escaped.
std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    // The backslash is doubled so that a real backslash followed by n comes back as those two
    // characters and not as a line end.
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char n = s[++i];
    out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

// An exclusive lock on FOLDER/lock without waiting; -1 when another process holds it.
int TryLock(const std::string& folder, bool create) {
  const std::string file = folder + "/" + kLockName;
  // Without O_CREAT a folder lacking its lock file gives -1 as well. O_CLOEXEC keeps a program
  // started from this one from inheriting the descriptor, which would hold the lock after this
  // process ends.
  const int fd = ::open(file.c_str(), (create ? O_CREAT : 0) | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::int64_t ToInt(const std::string& s) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(s, &used);
    // Trailing characters make the whole value 0: "12x" gives 0, not 12. Text that is no number,
    // or one out of range, ends in the handler with the same result.
    return used == s.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

TRecoveryStore::TRecoveryStore(std::string folder) : folder_(std::move(folder)) {}

TRecoveryStore::~TRecoveryStore() {
  ReleaseClaimed();
  // The folder goes while its lock is still held, so that another program can't claim it half
  // emptied.
  if (!own_.empty()) {
    std::error_code ec;
    fs::remove_all(own_, ec);
  }
  if (ownLock_ >= 0) ::close(ownLock_);
}

void TRecoveryStore::MakeOwnFolder() {
  if (!own_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  ::chmod(folder_.c_str(), 0700);
  std::random_device random;
  // A process id is used again in time; the random part keeps the name apart from a folder left by
  // an earlier process with the same id.
  const std::string name = Format("%d-%08x", static_cast<int>(::getpid()), static_cast<unsigned>(random()));
  const std::string own = folder_ + "/" + name;
  if (::mkdir(own.c_str(), 0700) != 0)
    throw EFCreateError(Format("Cannot create folder \"%s\". %s", own.c_str(), std::strerror(errno)));
  ownLock_ = TryLock(own, true);
  if (ownLock_ < 0) {
    fs::remove_all(own, ec);
    throw EFCreateError(Format("Cannot lock folder \"%s\"", own.c_str()));
  }
  // Set only once the lock is held, so a failed attempt leaves it empty and the next call starts
  // afresh.
  own_ = own;
}

std::string TRecoveryStore::FileOf(std::uint64_t id) const {
  return own_ + "/" + std::to_string(id) + kSuffix;
}

void TRecoveryStore::Write(std::uint64_t id, const TRecoveryInfo& info,
                           const std::function<void(TStream&)>& writeText) {
  MakeOwnFolder();
  std::string header = std::string(kMagic) + "\n";
  header += "path=" + Escape(info.Path) + "\n";
  header += "title=" + Escape(info.Title) + "\n";
  header += "language=" + Escape(info.Language) + "\n";
  header += "selection=" + std::to_string(info.SelStart) + " " + std::to_string(info.SelEnd) + "\n";
  const std::int64_t now = info.SavedAt != 0 ? info.SavedAt
                                             : std::chrono::duration_cast<std::chrono::seconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count();
  // The empty line ends the header. Escaped values hold no line ends, so none of them can produce
  // one early.
  header += "saved=" + std::to_string(now) + "\n\n";
  WriteFileAtomically(FileOf(id), [&](TStream& s) {
    s.WriteBuffer(header.data(), static_cast<std::int32_t>(header.size()));
    writeText(s);
  });
}

void TRecoveryStore::Remove(std::uint64_t id) {
  // With no own folder FileOf would name a file directly under the root.
  if (own_.empty()) return;
  std::error_code ec;
  fs::remove(FileOf(id), ec);
}

bool TRecoveryStore::Has(std::uint64_t id) const {
  if (own_.empty()) return false;
  std::error_code ec;
  return fs::exists(FileOf(id), ec);
}

bool TRecoveryStore::ReadHeader(const std::string& file, TRecoveredDocument& document) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::size_t read = 0;
  if (!std::getline(in, line) || line != kMagic) return false;
  // Counts the line end that getline drops, so the running total ends up as the offset of the
  // text: the 14 characters of the first line count as 15.
  read += line.size() + 1;
  TRecoveredDocument d;
  d.File = file;
  for (;;) {
    if (!std::getline(in, line) || read > kMaxHeader) return false;
    read += line.size() + 1;
    if (line.empty()) break;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "path") {
      d.Info.Path = Unescape(value);
    } else if (key == "title") {
      d.Info.Title = Unescape(value);
    } else if (key == "language") {
      d.Info.Language = Unescape(value);
    } else if (key == "selection") {
      const std::size_t space = value.find(' ');
      if (space != std::string::npos) {
        d.Info.SelStart = static_cast<CharIndex>(std::max<std::int64_t>(0, ToInt(value.substr(0, space))));
        d.Info.SelEnd = static_cast<CharIndex>(std::max<std::int64_t>(0, ToInt(value.substr(space + 1))));
      }
    } else if (key == "saved") {
      d.Info.SavedAt = ToInt(value);
    }
  }
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return false;
  d.TextOffset = static_cast<std::int64_t>(read);
  d.TextSize = static_cast<std::int64_t>(size) - d.TextOffset;
  if (d.TextSize < 0) return false;
  // Assigned only on success; on false the caller's document is unchanged.
  document = std::move(d);
  return true;
}

std::vector<TRecoveredDocument> TRecoveryStore::ClaimOrphans() {
  std::vector<TRecoveredDocument> found;
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    if (!entry.is_directory(ec)) continue;
    const std::string folder = entry.path().string();
    if (folder == own_) continue;
    // A repeated call thus lists only documents from folders claimed since.
    if (std::any_of(claims_.begin(), claims_.end(), [&](const TClaim& c) { return c.Folder == folder; })) continue;
    // Looked up before the lock is tried: if the owner creates its lock file in between, the
    // folder is no longer empty and stays.
    const bool hasLock = fs::exists(folder + "/" + kLockName, ec);
    const int fd = TryLock(folder, false);
    if (fd < 0) {
      // A folder made and left before its lock (a kill at that moment) holds nothing.
      if (!hasLock && fs::is_empty(folder, ec)) fs::remove(folder, ec);
      continue;  // held by a running program
    }
    // The descriptor stays open in the claim, keeping the lock until DropClaimed or ReleaseClaimed
    // closes it. A folder without a readable recovery file is claimed too.
    claims_.push_back(TClaim{folder, fd});
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec)) {
      if (file.path().extension() != kSuffix || !file.is_regular_file(ec)) continue;
      TRecoveredDocument d;
      if (ReadHeader(file.path().string(), d)) found.push_back(std::move(d));
    }
  }
  std::sort(found.begin(), found.end(), [](const TRecoveredDocument& a, const TRecoveredDocument& b) {
    return a.Info.SavedAt != b.Info.SavedAt ? a.Info.SavedAt < b.Info.SavedAt : a.File < b.File;
  });
  return found;
}

void TRecoveryStore::DropClaimed() {
  for (const TClaim& c : claims_) {
    std::error_code ec;
    fs::remove_all(c.Folder, ec);
    ::close(c.LockFd);
  }
  claims_.clear();
}

void TRecoveryStore::ReleaseClaimed() {
  // Closing the descriptor gives up the lock; the files stay.
  for (const TClaim& c : claims_) ::close(c.LockFd);
  claims_.clear();
}

// ---- The writer thread ----------------------------------------------------------------------------

TRecoveryWriter::TRecoveryWriter(TRecoveryStore& store) : store_(store), thread_([this] { Run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Run returns only when the queue is empty, so this waits for the remaining jobs.
  thread_.join();
}

void TRecoveryWriter::Write(std::uint64_t id, const TRecoveryInfo& info, std::shared_ptr<const std::string> text) {
  // Done before the job is queued, so the writer thread finds the folder ready; a failure here
  // raises to the caller instead of reaching TakeError.
  store_.MakeOwnFolder();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A write still waiting for the same document is outdated by this one.
    for (TJob& j : jobs_)
      if (j.Id == id && !j.Remove) j.Text = nullptr;
    // Outdated jobs keep their place without a text, and Run passes over them. For write, remove,
    // write of one document, the first does nothing, the remove still runs and the last write
    // makes the file.
    jobs_.push_back(TJob{id, false, info, std::move(text)});
  }
  wake_.notify_all();
}

void TRecoveryWriter::Remove(std::uint64_t id) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Earlier writes of the document are left queued; they run first, so the file is gone at the
    // end.
    jobs_.push_back(TJob{id, true, {}, nullptr});
  }
  wake_.notify_all();
}

void TRecoveryWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A job leaves the queue before it is carried out, so an empty queue alone could mean that a
  // write is still under way.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::string TRecoveryWriter::TakeError() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string e;
  e.swap(error_);
  return e;
}

void TRecoveryWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    // The stop flag counts only once the queue is empty.
    if (jobs_.empty()) {
      if (stop_) return;
      continue;
    }
    TJob job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked during the disk work, so that callers can queue more jobs without waiting for it.
    lock.unlock();
    std::string failure;
    try {
      if (job.Remove) {
        store_.Remove(job.Id);
      } else if (job.Text != nullptr) {
        const std::string& text = *job.Text;
        store_.Write(job.Id, job.Info, [&](TStream& s) {
          // WriteBuffer takes a 32-bit count, so the text goes in pieces of 1 MiB: 2.5 MiB makes
          // two full pieces and one of half a MiB.
          constexpr std::size_t kPiece = 1 << 20;
          for (std::size_t at = 0; at < text.size(); at += kPiece)
            s.WriteBuffer(text.data() + at, static_cast<std::int32_t>(std::min(kPiece, text.size() - at)));
        });
      }
    } catch (const std::exception& e) {
      // An exception leaving the thread would end the program; its message is kept for TakeError
      // instead.
      failure = e.what();
    }
    lock.lock();
    busy_ = false;
    // A later success doesn't clear an earlier error, but a later failure replaces it.
    if (!failure.empty()) error_ = failure;
    if (jobs_.empty()) idle_.notify_all();
  }
}

std::unique_ptr<TFileStream> TRecoveryStore::OpenText(const TRecoveredDocument& document) {
  auto stream = std::make_unique<TFileStream>(document.File, fmOpenRead);
  // Skips the header, using the offset ReadHeader worked out.
  stream->Seek(document.TextOffset, soBeginning);
  return stream;
}

}  // namespace kiv
