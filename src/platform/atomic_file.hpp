// Saving without ever losing the old file. An ordinary file is replaced by a complete temporary
// copy renamed over it; what a rename would damage (a device, a FIFO, a file with several names,
// an owner the process could not give the copy) is written directly or in place instead.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <string>

#include "platform/stream.hpp"

namespace kiv {

// Writes the file `path` through `write`, never leaving it half-written:
// - An ordinary file, or one not there yet, is written into a temporary file in the same folder
//   (unnamed while it is written, where the file system allows), flushed to the disk, given the
//   old file's mode, owner and group, and renamed over it; then the folder is synced so that the
//   new name survives a power loss. A failure leaves the file as it was and no temporary behind.
// - A target that is not an ordinary file (a device such as /dev/null, a FIFO, a terminal) is
//   opened and written directly; it is never replaced.
// - A file with more than one hard link, or one whose owner or group a replacement could not
//   keep, is written in place once the new contents are complete in a temporary file, so that a
//   failing `write` leaves it untouched and its links and owner stay.
// - A symbolic link is followed: the file it names is written and the link stays.
// A file the process may not write is refused ("Permission denied"), even where the folder would
// allow a rename over it. Failures raise EFCreateError (the file or its temporary cannot be made)
// or EWriteError, carrying the file and the system's error code; what `write` raises passes
// through, except that a failing write of the temporary file is reported with its reason.
// Writing a FIFO whose reader went away raises SIGPIPE as any write does; hosts that do not want
// that ignore the signal.
struct TFileWriteOptions {
  // False leaves the new file and its folder to the system's own flushing instead of waiting for
  // the disk: for a caller that writes many files and syncs their file system once at the end
  // (SyncFileSystemOf). The file is still complete under its name, or not there.
  bool Sync = true;
};

void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write,
                         const TFileWriteOptions& options = {});

// Waits until everything written to the file system that holds `path` is on disk (syncfs).
// Raises EWriteError with the system's reason when that fails.
void SyncFileSystemOf(const std::string& path);

// Removes the named temporary files of the saves under way. Async-signal-safe: a host calls it
// from its handlers of SIGINT, SIGTERM and SIGHUP before it ends, so that an interrupted save
// leaves nothing behind. Unnamed temporary files go with the process by themselves.
void RemovePendingTemporaryFiles() noexcept;

// Whether saves write into unnamed temporary files (O_TMPFILE) where the file system supports
// them (the default), or always into named ones. A named one carries the host and process that
// made it, and the first save into a folder removes those its host's dead processes left there.
// Process-wide; for tests of the named path and for file systems that mishandle O_TMPFILE.
void SetUnnamedTemporaryFiles(bool use);

}  // namespace kiv

#pragma GCC visibility pop
