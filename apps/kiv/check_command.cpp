// `kiv check SCRIPT`: compiles a language script and reports the language's name, or the script
// error exactly as the compiler raised it.
#include <iostream>
#include <string>

#include "command.hpp"
#include "language/kiv_parser.hpp"
#include "platform/file_stream.hpp"

namespace kivcli {
namespace {

int RunCheck(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: kiv check SCRIPT\n";
    return 2;
  }
  kiv::TKivParser parser;
  // The script's directory is where #include <...> names are looked up.
  parser.Script = args[0];
  // A file that cannot be opened raises the stream's own error, which the dispatcher prints.
  kiv::TFileStream script(args[0], kiv::fmOpenRead);
  parser.CompileFromStream(script);
  out << "ok: " << parser.Settings().LanguageName << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("check", "check SCRIPT", "compile a language script and report its errors", RunCheck);

}  // namespace kivcli
