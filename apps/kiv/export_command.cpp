// `kiv export`: loads a file, highlights it and writes the whole text as HTML, RTF, text with CR LF
// line ends or text with LF line ends, to a file or standard output.
#include <ostream>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

constexpr const char* kUsage =
    "kiv export FILE [--format html|rtf|text|lf] [-o OUT] [--script S | --parser FILE | --lang NAME]";

int Usage(std::ostream& err, const std::string& problem) {
  err << "kiv export: " << problem << " (usage: " << kUsage << ")\n";
  return 2;
}

int RunExport(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return Usage(err, problem);
  std::string format = "html";
  std::string output;
  bool formatGiven = false;
  bool outputGiven = false;
  if (!TakeValueOption(args, "--format", format, formatGiven, problem) ||
      !TakeValueOption(args, "-o", output, outputGiven, problem))
    return Usage(err, problem);
  if (args.size() != 1)
    return Usage(err, args.empty() ? "no FILE given" : "unexpected argument '" + args[1] + "'");
  if (outputGiven && output.empty()) return Usage(err, "-o needs a file name");
  kiv::TSaveFormat saveFormat = kiv::sfHTML;
  if (format == "html")
    saveFormat = kiv::sfHTML;
  else if (format == "rtf")
    saveFormat = kiv::sfRTF;
  else if (format == "text")
    saveFormat = kiv::sfTEXT;
  else if (format == "lf")
    saveFormat = kiv::sfUNIX;
  else
    return Usage(err, "unknown format '" + format + "'");

  TextSession session;
  session.Open(args[0], source);
  kiv::TKiv& editor = session.Editor();
  editor.SaveFormat = saveFormat;
  editor.SetSelLineStyle(kiv::lsCRLF);
  // Written as it is made, straight into the temporary file that replaces OUT on success.
  StreamResult(output, out, [&editor](kiv::TStream& s) { editor.SaveToStream(s); });
  return 0;
}

}  // namespace

KIV_COMMAND("export", "export FILE [--format F] [-o OUT]",
            "write a file highlighted as HTML or RTF, or as text with CR LF or LF line ends", RunExport);

}  // namespace kivcli
