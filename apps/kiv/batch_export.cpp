// The batch: collecting the files, the worker processes and what they report through a pipe
// each ("S i" started, "D i" done, "K i" skipped, "F i message" failed), the progress line and
// the summary. Workers share one counter in shared memory and take the next file from it, so
// that a long file holds up one worker only.
#include "batch_export.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "interrupts.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

// Turns the inputs into a flat list of jobs in the parent, forks workers that inherit that list,
// and follows them through pipes until the last one is gone. A job is known everywhere by its
// index, so the list is complete and free of clashes before the first fork and stays unchanged
// afterwards. Workers load, highlight and write. The parent alone counts results and prints notes,
// so the totals come from reported lines and from how a worker ended.
struct Job {
  std::string Source;
  std::string Output;
  bool Walked = false;  // found in a folder: skipped when its language is unknown
  // Taken from stat while collecting; it feeds only the progress rate and the summary, not the
  // export.
  std::int64_t Bytes = 0;
};

// An empty `dir` must give the bare name, since "/" + name would turn a relative path into an
// absolute one.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Files under `dir` in name order, for output the same on every run.
void Walk(const std::string& dir, const std::string& relative, const FileId& outDir, std::vector<Job>& jobs,
          const std::string& ending, const std::string& outRoot, std::vector<std::string>& problems) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    // A folder that cannot be opened becomes a problem, counted as a failure later, while its
    // siblings are still walked.
    const int err = errno;
    problems.push_back(dir + ": " + SystemReason(err));
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(d);
  // readdir gives no order of its own. The names are collected and the folder closed before any
  // recursion, so a deep tree does not hold one open descriptor per level.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = Join(dir, name);
    struct stat st {};
    // lstat sees a link itself rather than its target. For a link to a file, the stat below then
    // overwrites `st`, so the size recorded is the target's.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // A link to a file is exported; a link to a folder is not followed (it may loop).
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // Compared by device and inode, not by name, so the output folder is recognised whatever
      // path leads to it and pages of an earlier run are not exported again.
      if (outDir.Device == st.st_dev && outDir.Inode == st.st_ino) continue;
      Walk(path, Join(relative, name), outDir, jobs, ending, outRoot, problems);
    } else if (S_ISREG(st.st_mode)) {
      jobs.push_back(Job{path, Join(outRoot, Join(relative, name)) + ending, true, st.st_size});
    }
  }
}

// Makes the folders above `file`.
void MakeParents(const std::string& file) {
  // Works from the inside out: for "out/a/b.html" it tests "out/a", and if that is missing
  // recurses to make "out" before "out/a". It stops at the first folder that exists, at a name
  // without a slash, or at the root.
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string dir = file.substr(0, slash);
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) throw Failure(dir, SystemReason(ENOTDIR));
    return;
  }
  MakeParents(dir);
  // EEXIST is no failure here: another worker may have made the same folder between the stat above
  // and this call.
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    const int err = errno;
    throw Failure(dir, SystemReason(err));
  }
}

// The exception being handled as one line "FILE: reason".
std::string CurrentFailure(const std::string& file) {
  // Must run inside a catch block, because RethrowAsFailure rethrows the current exception. Types
  // it does not convert come out unchanged and end in the last handler as "FILE: failed", so no
  // exception leaves the worker's loop.
  try {
    RethrowAsFailure(file);
  } catch (const Failure& f) {
    return f.what();
  } catch (const UsageError& u) {
    return file + ": " + u.what();
  } catch (...) {
  }
  return file + ": failed";
}

// A report ends at its newline, so a line break inside a message or file name would be read by the
// parent as the start of another report.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Loops because write may take only part of the text or be interrupted by a signal. Each worker
// has its own pipe, so a line sent in pieces cannot mix with another worker's.
void Send(int fd, const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(3);  // the parent is gone
    done += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void WorkerMain(const std::vector<Job>& jobs, std::atomic<int>& next,
                             const BatchRequest& request, int report) {
  TextSession session;
  for (;;) {
    // fetch_add returns the value before the increment, so no two workers get the same index. Each
    // worker overshoots once to learn that it is finished: 3 files and 2 workers leave the counter
    // at 5.
    const int i = next.fetch_add(1);
    if (i >= static_cast<int>(jobs.size())) break;
    const Job& job = jobs[static_cast<std::size_t>(i)];
    // Sent before the file is opened, so that if this process dies the parent knows which file to
    // blame.
    Send(report, "S " + std::to_string(i));
    try {
      InputFile input(job.Source);
      const HighlighterSource chosen = HighlighterForInput(input, request.Highlighter);
      // Only files found by walking are skipped; a file named on the command line goes on to be
      // exported even without a language.
      if (job.Walked && chosen.kind == HighlighterSource::Kind::None) {
        Send(report, "K " + std::to_string(i));
        continue;
      }
      session.Load(input, chosen);
      MakeParents(job.Output);
      const FileId inputs[] = {session.Input()};
      kiv::TKiv& editor = session.Editor();
      // Each page is complete under its name or not there; the disk is waited for once, at the end.
      WriteOutput(
          job.Output, inputs, [&](kiv::TStream& s) { WriteFormatted(editor, request.Format, job.Source, s); },
          false);
      Send(report, "D " + std::to_string(i));
    } catch (...) {
      Send(report, "F " + std::to_string(i) + " " + OneLine(CurrentFailure(job.Source)));
    }
  }
  ::_exit(0);
}

// The parent's view of one child. `Fd` is the read end of its pipe; -1 marks a worker that has
// been reaped and is to be removed from the list.
struct Worker {
  pid_t Pid = -1;
  int Fd = -1;
  std::string Pending;  // a line read in part
  int Current = -1;     // the job it started and has not finished
};

// Decimal megabytes: 2500000 bytes give "2.5 MB".
std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  return text;
}

std::string Rate(double bytes, double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB/s", seconds > 0 ? bytes / 1e6 / seconds : 0.0);
  return text;
}

// Separates a death by signal, such as a crash, from an exit with a status; 3 is the status Send
// uses when it cannot write its report.
std::string EndOf(int status) {
  if (WIFSIGNALED(status)) {
    const int s = WTERMSIG(status);
    return "its worker was killed by signal " + std::to_string(s) + " (" + strsignal(s) + ")";
  }
  return "its worker ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first because it respects limits set on this process. The call also
  // fails when the kernel's mask does not fit into cpu_set_t, and then the count of online
  // processors is used.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string RelativeOutputPath(const std::string& input) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t slash = input.find('/', start);
    const std::string part =
        input.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so the result cannot climb out of the
      // output folder: "a/../../b" pushes "a", pops it, ignores the second ".." and gives "b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out = Join(out, p);
  return out;
}

int RunBatchExport(const BatchRequest& request, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  const std::string ending = FileEnding(request.Format);
  const bool progress = StandardErrorIsTerminal();
  bool progressShown = false;
  // Erases a progress line still on the terminal first, so that a note does not end up appended to
  // it.
  auto note = [&](const std::string& line) {
    if (progressShown) err << "\r\x1b[K";
    progressShown = false;
    err << "kiv: export: " << line << '\n';
  };

  // The output folder is made first, so that walking can leave it out.
  try {
    // "x" is only a placeholder: MakeParents makes the folders above a file, which here is the
    // output folder itself. Nothing named "x" is created.
    MakeParents(Join(request.OutDir, "x"));
  } catch (const Failure& f) {
    note(f.what());
    return 1;
  }
  struct stat outStat {};
  FileId outDir;
  if (::stat(request.OutDir.c_str(), &outStat) == 0) {
    outDir.Device = outStat.st_dev;
    outDir.Inode = outStat.st_ino;
  }

  std::vector<Job> jobs;
  std::vector<std::string> problems;
  for (const std::string& input : request.Inputs) {
    struct stat st {};
    if (::stat(input.c_str(), &st) != 0) {
      const int e = errno;
      problems.push_back(input + ": " + SystemReason(e));
      continue;
    }
    const std::string relative = RelativeOutputPath(input);
    if (S_ISDIR(st.st_mode)) {
      Walk(input, relative, outDir, jobs, ending, request.OutDir, problems);
    } else {
      jobs.push_back(Job{input, Join(request.OutDir, relative.empty() ? "input" : relative) + ending, false,
                         st.st_size});
    }
  }
  int failed = static_cast<int>(problems.size());
  for (const std::string& p : problems) note(p);
  // Two inputs that would write one file: the second is refused. So is a page that would land on
  // one of the inputs (x.html and x exported into their own folder): another worker may not have
  // read it yet.
  {
    // Keyed by device and inode, so an output that reaches an input through a link or another
    // spelling is caught. An output that does not exist yet has no valid identity and cannot clash
    // this way.
    std::map<std::pair<dev_t, ino_t>, std::string> sources;
    for (const Job& job : jobs) {
      const FileId id = IdentityOfPath(job.Source);
      if (id.Valid) sources.emplace(std::make_pair(id.Device, id.Inode), job.Source);
    }
    std::map<std::string, std::string> writers;
    std::vector<Job> kept;
    for (Job& job : jobs) {
      const FileId out = IdentityOfPath(job.Output);
      const auto input = out.Valid ? sources.find({out.Device, out.Inode}) : sources.end();
      // emplace keeps the first writer. "../a.c" and "a.c" both map to "a.c" below the output
      // folder, so whichever comes second is refused and the note names the first.
      const auto [it, fresh] = writers.emplace(job.Output, job.Source);
      if (input != sources.end()) {
        note(job.Output + ": is the same file as the input '" + input->second + "'");
        ++failed;
      } else if (!fresh) {
        note(job.Source + ": " + job.Output + " is written from " + it->second + " already");
        ++failed;
      } else {
        kept.push_back(std::move(job));
      }
    }
    // From here on an index means a position in this list, in the parent and in every worker, so
    // it must not be reordered or changed.
    jobs = std::move(kept);
  }

  // The mapping must be shared: ordinary memory is copied by fork, and each worker would then
  // count from 0 and export every file itself.
  auto* next = static_cast<std::atomic<int>*>(
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (next == MAP_FAILED) {
    const int e = errno;
    note(std::string("cannot share work between processes: ") + SystemReason(e));
    return 1;
  }
  // A lock-free atomic works on the memory alone; one built on a lock could use a lock private to
  // each process.
  static_assert(std::atomic<int>::is_always_lock_free);
  new (next) std::atomic<int>(0);

  const int total = static_cast<int>(jobs.size());
  // No more workers than files, and at least one: with Jobs 0, 8 processors and 3 files this gives
  // 3.
  const int wanted = std::max(1, std::min(request.Jobs > 0 ? request.Jobs : ProcessorCount(), total));
  std::vector<Worker> workers;
  // Text still buffered at the fork would be copied into each child and could be written twice.
  FlushStandardOutput();
  err.flush();
  auto spawn = [&]() -> bool {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ForgetWorkers();
      ::close(fds[0]);
      // The child also inherited the read ends of earlier workers' pipes. Left open here, they
      // would keep those workers from noticing that the parent is gone.
      for (const Worker& w : workers)
        if (w.Fd >= 0) ::close(w.Fd);
      WorkerMain(jobs, *next, request, fds[1]);
    }
    ::close(fds[1]);
    AddWorker(pid);
    workers.push_back(Worker{pid, fds[0], {}, -1});
    return true;
  };
  if (total > 0) {
    // Only a failure to start the first worker ends the batch. With fewer workers than wanted the
    // work is still completed, as they all draw from one counter.
    for (int k = 0; k < wanted; ++k)
      if (!spawn() && k == 0) {
        const int e = errno;
        note(std::string("cannot start a worker process: ") + SystemReason(e));
        ::munmap(next, sizeof(std::atomic<int>));
        return 1;
      }
  }

  int done = 0;
  int skipped = 0;
  int failedJobs = 0;
  std::int64_t bytesDone = 0;
  // Counts the whole size of a file once it is dealt with, whether written, skipped or failed.
  auto finish = [&](int index) { bytesDone += jobs[static_cast<std::size_t>(index)].Bytes; };
  // "F 12 a.c: out of memory" gives kind F, index 12 from between the two spaces, and the rest as
  // the note. Any line but "S" closes the job, so a worker that dies afterwards is not charged
  // with it again.
  auto handleLine = [&](Worker& w, const std::string& line) {
    if (line.size() < 3) return;
    const char kind = line[0];
    const std::size_t space = line.find(' ', 2);
    const int index =
        std::atoi(line.substr(2, space == std::string::npos ? std::string::npos : space - 2).c_str());
    if (index < 0 || index >= total) return;
    if (kind == 'S') {
      w.Current = index;
      return;
    }
    w.Current = -1;
    finish(index);
    if (kind == 'D') {
      ++done;
    } else if (kind == 'K') {
      ++skipped;
      note(jobs[static_cast<std::size_t>(index)].Source + ": skipped (no language known for it)");
    } else if (kind == 'F') {
      ++failedJobs;
      note(space == std::string::npos ? jobs[static_cast<std::size_t>(index)].Source + ": failed"
                                      : line.substr(space + 1));
    }
  };
  auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (!workers.empty()) {
    std::vector<pollfd> fds;
    for (const Worker& w : workers) fds.push_back(pollfd{w.Fd, POLLIN, 0});
    // With a progress line poll wakes every 100 ms, so the line moves on even while long files
    // send no reports; otherwise it waits for a report or the end of a worker.
    const int ready = ::poll(fds.data(), fds.size(), progress ? 100 : -1);
    if (ready < 0 && errno != EINTR) break;
    // fds[k] belongs to workers[k], so workers are neither removed nor added inside this loop.
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if ((fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      Worker& w = workers[k];
      char buf[4096];
      const ssize_t n = ::read(w.Fd, buf, sizeof buf);
      if (n > 0) {
        w.Pending.append(buf, static_cast<std::size_t>(n));
        // One read may hold several reports and a part of the next: "S 3\nD 3\nS" handles two and
        // keeps "S" for the following read.
        for (std::size_t nl = w.Pending.find('\n'); nl != std::string::npos; nl = w.Pending.find('\n')) {
          handleLine(w, w.Pending.substr(0, nl));
          w.Pending.erase(0, nl + 1);
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The worker is gone: a file it had started and not finished failed with it.
      ::close(w.Fd);
      w.Fd = -1;
      // read returns 0 only after the reports left in the pipe have been taken, so w.Current is
      // final here. waitpid collects the status and leaves no zombie.
      int status = 0;
      ::waitpid(w.Pid, &status, 0);
      RemoveWorker(w.Pid);
      if (w.Current >= 0) {
        ++failedJobs;
        finish(w.Current);
        note(jobs[static_cast<std::size_t>(w.Current)].Source + ": " + EndOf(status));
        w.Current = -1;
      }
    }
    const std::size_t before = workers.size();
    std::erase_if(workers, [](const Worker& w) { return w.Fd < 0; });
    // A worker that died leaves the others to go on; when none is left and work is, start anew.
    if (workers.size() < before && next->load() < total && static_cast<int>(workers.size()) < wanted) {
      while (static_cast<int>(workers.size()) < wanted && spawn()) {
      }
    }
    if (progress) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastShown >= std::chrono::milliseconds(100)) {
        lastShown = now;
        const double seconds = std::chrono::duration<double>(now - started).count();
        err << "\r\x1b[K"
            << "kiv: export: " << (done + skipped + failedJobs) << "/" << total << " files, "
            << Rate(static_cast<double>(bytesDone), seconds) << std::flush;
        progressShown = true;
      }
    }
  }
  ::munmap(next, sizeof(std::atomic<int>));
  failed += failedJobs;
  // The workers wrote their pages without waiting for the disk; this one wait covers them all, and
  // its failure makes the whole batch fail.
  if (done > 0) {
    try {
      kiv::SyncFileSystemOf(request.OutDir);
    } catch (const kiv::EStreamError& e) {
      note(request.OutDir + ": " + SystemReason(e.ErrorCode()));
      ++failed;
    }
  }
  if (progressShown) err << "\r\x1b[K";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  err << "kiv: export: " << done << (done == 1 ? " file" : " files") << " written to " << request.OutDir;
  if (skipped > 0) err << ", " << skipped << " skipped";
  if (failed > 0) err << ", " << failed << " failed";
  err << " (" << Megabytes(static_cast<double>(bytesDone)) << " in " << std::fixed;
  err.precision(1);
  err << seconds << " s, " << Rate(static_cast<double>(bytesDone), seconds) << ")\n";
  err.unsetf(std::ios::fixed);
  return failed > 0 ? 1 : 0;
}

}  // namespace kivcli
