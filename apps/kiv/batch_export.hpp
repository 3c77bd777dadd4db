// `kiv export FILE... -d OUTDIR`: a whole tree exported at once. Every FILE becomes
// OUTDIR/FILE<ending> (FILE as given, without "..", "." or a leading "/"); folders are walked
// (hidden entries and OUTDIR itself left out, linked folders not followed) and the files in them
// of unknown language skipped with a note. Worker processes do the files, taking the next one
// as they finish, so that one file that fails (or even crashes its worker) is reported and the
// others go on.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "highlighter_option.hpp"
#include "output_format.hpp"

namespace kivcli {

struct BatchRequest {
  std::vector<std::string> Inputs;  // files and folders as given
  std::string OutDir;
  int Jobs = 0;                   // worker processes; 0: one per processor
  HighlighterSource Highlighter;  // Kind::None: by name, else by first line
  OutputFormat Format;
};

// Runs the batch; returns the exit status (1 when any file failed). Notes, failures, the progress
// line (when standard error is a terminal) and the summary go to `err`.
int RunBatchExport(const BatchRequest& request, std::ostream& err);

// The number of processors this process may run on.
int ProcessorCount();

// The path below OUTDIR for an input path: "src/./a/../b.c" is "src/b.c", "/abs/x" is "abs/x",
// "../up/y" is "up/y".
std::string RelativeOutputPath(const std::string& input);

}  // namespace kivcli
