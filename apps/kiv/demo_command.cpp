// `kiv demo`: a short tour of what the core does so far: line-end normalisation into the text
// store, the stored lines, and the store's export in both line styles.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "options.hpp"
#include "platform/memory_stream.hpp"
#include "text/ed_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"

namespace kivcli {
namespace {

// Runs a fixed text through the core and prints what each stage makes of it: the normaliser's
// bytes fill a text store, whose lines are listed, exported in two styles and read backwards.
// Visible spells out CR, LF and TAB as tags, so that the line ends, the point of the tour, can be
// seen and do not break the printed lines.
std::string Visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 13)
      out += "<CR>";
    else if (c == 10)
      out += "<LF>";
    else if (c == 9)
      out += "<TAB>";
    else
      out += static_cast<char>(c);
  }
  return out;
}

const CommandHelp kHelp{
    "",
    "Shows, on a short text, how the core stores it (line ends made one CR, TABs noted), writes it "
    "back in both line styles and reads it backwards through a character stream.",
    {},
    "kiv demo\n"
    "the tour",
};

int RunDemo(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  if (!args.Operands().empty()) throw UsageError("unexpected argument '" + args.Operands()[0] + "'");
  // Mixes line ends on purpose: CR LF, a lone LF, LF CR and a final CR, with one TAB for the
  // listing to flag.
  const std::string input = "int main()\r\n{\n\treturn 0;\n\r}\r";
  out << "input:      " << Visible(input) << "\n";
  std::vector<kiv::Byte> normalised;
  kiv::TLineBreakNormaliser norm;
  // The whole text is fed in one call, and the store is then filled from the normalised bytes, not
  // from the input.
  norm.Feed(reinterpret_cast<const kiv::Byte*>(input.data()), input.size(), normalised);
  kiv::TTextStore store;
  store.SetNormalisedText(normalised.data(), static_cast<std::int64_t>(normalised.size()));
  out << "stored:     " << store.NumLines << " lines, " << store.NumChars << " characters, longest "
      << store.MaxLength << "\n";
  int n = 0;
  // Follows the linked lines to the null at the end; the length is passed with the text, so no
  // terminating zero is relied on.
  for (const kiv::TLine* l = store.Buffer; l != nullptr; l = l->Next)
    out << "  line " << n++ << ": "
        << Visible(std::string(reinterpret_cast<const char*>(l->Text()), l->Length))
        << (l->HasTab() ? "   (has TAB)" : "") << "\n";
  for (auto style : {kiv::lsCRLF, kiv::lsLF}) {
    kiv::TMemoryStream ms;
    // The style is set before each export of the same store, so the two outputs differ in their
    // line ends.
    store.SetSelLineStyle(style);
    store.ExportTextToStream(ms);
    out << (style == kiv::lsCRLF ? "CR LF out:  " : "lsLF:       ") << Visible(ms.AsString()) << "\n";
  }
  kiv::TEdStream es(&store);
  es.PlaceAt(store.NumChars);
  std::string backwards;
  // Starting from the end, each turn steps back first and then reads, so the characters come out
  // in reverse order. The fixed text is longer than six characters.
  for (int i = 0; i < 6; ++i) {
    es.yyretard();
    backwards += static_cast<char>(es.GetYYchar());
  }
  out << "read backwards from the end through a character stream: " << Visible(backwards) << "\n";
  return 0;
}

}  // namespace

KIV_COMMAND("demo", "demo", "a short tour of what the core does so far", RunDemo, &kHelp);

}  // namespace kivcli
