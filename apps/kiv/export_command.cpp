// `kiv export`: a file (or standard input) highlighted and written as an HTML5 page, the editor
// component's HTML or RTF, text with CR LF or LF line ends, or terminal colours, to standard
// output or a file; with -d a whole tree of files into a folder (batch_export.hpp).
#include <ostream>
#include <string>

#include "batch_export.hpp"
#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "output_format.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

// Turns the command line into either a batch request or the export of a single input. The
// highlighter, format and job count are read first, for both ways; then -d decides. A batch is
// handed whole to RunBatchExport, whose result is the exit status. Otherwise a TextSession opens
// the input and WriteFormatted writes from its editor into the stream that WriteOutput supplies.
constexpr Option kExportOptions[] = {
    {"-o", "--output", "FILE", "write to FILE; - is standard output, the default", "FILE"},
    {"-d", "--directory", "OUTDIR",
     "write each FILE to OUTDIR/FILE with the format's ending (.html), walking folders", "DIR"},
    {"-j", "--jobs", "N", "with -d: export N files at once (default: the number of processors)"},
};

const CommandHelp kHelp{
    "[OPTIONS] [FILE]\n[OPTIONS] FILE... -d OUTDIR [-j N]",
    "Highlights FILE (standard input when FILE is - or not given) and writes it in the chosen format, "
    "an HTML5 page unless --format says otherwise, to standard output or to the file -o names.\n"
    "\n"
    "The HTML5 page is standalone and valid: a <style> block with one CSS class per style of the "
    "highlighter, the text as <span class> runs in one <pre>, TABs kept, nothing that depends on the "
    "date. --fragment writes the <pre> block alone (--format css writes the style sheet it needs), "
    "and -n numbers the lines beside the code without copying them with it. --format html is the "
    "editor component's own HTML export.\n"
    "\n"
    "With -d every FILE goes to OUTDIR/FILE.html (FILE as given, without .. or a leading /), and "
    "folders are walked: the files under them whose language is known by name or first line are "
    "exported (hidden files, linked folders and OUTDIR itself left out), others are skipped with a "
    "note. -j worker processes export the files at once; a progress line shows on standard error "
    "when it is a terminal, and a summary at the end. A file that fails is reported and the others "
    "go on; the exit status is 1 when any failed.",
    {kExportOptions, kFormatOptions, kColorsOption, kLineNumbersOption, kHighlighterOptions},
    "kiv export main.c -o main.html\n"
    "main.c as an HTML5 page\n"
    "kiv export --lang python --fragment -n < script\n"
    "the <pre> block of a script read from standard input, with line numbers\n"
    "kiv export src include -d html\n"
    "every source file under src and include as html/src/.../NAME.html, on all processors\n"
    "kiv export --format ansi --colors 256 main.c | less -R\n"
    "main.c in the colours of a 256-colour terminal",
};

// Returns 0 when the option is not given, which leaves the number to the batch. A given value has
// to be from 1 to 1024, so 0 cannot be asked for.
int Jobs(const ParsedArgs& args) {
  const std::string* value = args.Value("--jobs");
  if (value == nullptr) return 0;
  char* end = nullptr;
  const long n = std::strtol(value->c_str(), &end, 10);
  // strtol leaves `end` at the first character it cannot use: "4x" stops at the x and is refused.
  // A number too large for a long comes back as the largest long and fails the upper limit.
  if (value->empty() || *end != 0 || n < 1 || n > 1024)
    throw UsageError("-j needs a number of jobs from 1 to 1024, not '" + *value + "'");
  return static_cast<int>(n);
}

int RunExport(const Args& given, std::ostream&, std::ostream& err) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  // Read ahead of the split, so a wrong highlighter, format or job count is refused with and
  // without -d.
  const HighlighterSource source = HighlighterFromArgs(args);
  const OutputFormat format = FormatFromArgs(args);
  const std::vector<std::string>& files = args.Operands();
  const std::string* outDir = args.Value("--directory");
  const int jobs = Jobs(args);
  // The option counts as given even when its value is empty, so -d '' gets its own message and is
  // not taken for a single export.
  if (outDir != nullptr) {
    if (args.Has("--output")) throw UsageError("-o and -d cannot be given together");
    if (outDir->empty()) throw UsageError("-d needs a folder");
    if (files.empty()) throw UsageError("-d needs the files or folders to export");
    for (const std::string& f : files)
      if (f == "-") throw UsageError("standard input cannot be part of a batch (-d)");
    return RunBatchExport(BatchRequest{files, *outDir, jobs, source, format}, err);
  }
  // Refused, not ignored: a job count has no effect on a single export.
  if (args.Has("--jobs")) throw UsageError("-j is for a batch (-d OUTDIR)");
  if (files.size() > 1) throw UsageError("several FILEs need -d OUTDIR");
  const std::string output = args.Value("--output", "-");
  // WriteOutput would take an empty path for standard output, so -o '' is stopped here.
  if (output.empty()) throw UsageError("-o needs a file name");
  TextSession session;
  // The input is opened before WriteOutput is called, so one that cannot be read leaves an
  // existing output file as it was.
  session.Open(files.empty() ? "-" : files[0], source);
  // A reference into the session, which therefore has to outlive the write below; the lambda holds
  // references too and runs inside WriteOutput.
  kiv::TKiv& editor = session.Editor();
  // Asked for after Open, when the session knows its input; WriteOutput compares it with the
  // target to refuse writing over it.
  const FileId inputs[] = {session.Input()};
  const std::string title = session.Input().Name;
  // Written as it is made, straight into the temporary file that replaces OUT on success.
  WriteOutput(output, inputs, [&](kiv::TStream& s) { WriteFormatted(editor, format, title, s); });
  return 0;
}

}  // namespace

KIV_COMMAND("export", "export [FILE] [-o OUT] | FILE... -d OUTDIR",
            "write a file highlighted as an HTML5 page, HTML, RTF, text or terminal colours; or a whole tree",
            RunExport, &kHelp);

}  // namespace kivcli
