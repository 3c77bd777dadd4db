// Format options and the dispatch to the writers.
#include "output_format.hpp"

#include "cli_error.hpp"
#include "editor/html5_writer.hpp"
#include "editor/text_writers.hpp"

namespace kivcli {

// Only the listed words are accepted, compared exactly; FormatFromArgs calls this once it knows
// that the format is ansi.
kiv::TAnsiColors ColorDepth(const std::string& word) {
  if (word == "24bit" || word == "truecolor") return kiv::acTrueColor;
  if (word == "256") return kiv::acPalette256;
  if (word == "16") return kiv::acPalette16;
  throw UsageError("unknown colour depth '" + word + "' (24bit, 256 or 16)");
}

OutputFormat FormatFromArgs(const ParsedArgs& args) {
  OutputFormat f;
  // The format is settled first, because the checks of the other options below depend on it.
  // Leaving --format out gives html5, the same as naming it.
  const std::string name = args.Value("--format", "html5");
  if (name == "html5") {
    f.Kind = OutputKind::Html5;
  } else if (name == "css") {
    f.Kind = OutputKind::Css;
  } else if (name == "html") {
    f.Kind = OutputKind::Html;
  } else if (name == "rtf") {
    f.Kind = OutputKind::Rtf;
  } else if (name == "text") {
    f.Kind = OutputKind::Text;
  } else if (name == "lf") {
    f.Kind = OutputKind::Lf;
  } else if (name == "ansi") {
    f.Kind = OutputKind::Ansi;
  } else {
    throw UsageError("unknown format '" + name + "'");
  }
  f.Fragment = args.Has("--fragment");
  f.LineNumbers = args.Has("--line-numbers");
  if (f.Fragment && f.Kind != OutputKind::Html5) throw UsageError("--fragment is for --format html5");
  if (f.LineNumbers && f.Kind != OutputKind::Html5 && f.Kind != OutputKind::Ansi)
    throw UsageError("-n is for --format html5 and ansi");
  // Without --colors the default of OutputFormat stays. With another format the option is refused
  // before its word is looked at.
  if (const std::string* depth = args.Value("--colors")) {
    if (f.Kind != OutputKind::Ansi) throw UsageError("--colors is for --format ansi");
    f.Colors = ColorDepth(*depth);
  }
  return f;
}

std::string FileEnding(const OutputFormat& format) {
  switch (format.Kind) {
    case OutputKind::Html5:
    case OutputKind::Html: return ".html";
    case OutputKind::Css: return ".css";
    case OutputKind::Rtf: return ".rtf";
    case OutputKind::Text:
    case OutputKind::Lf: return ".txt";
    case OutputKind::Ansi: return ".ans";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return ".out";
}

void WriteFormatted(kiv::TKiv& editor, const OutputFormat& format, const std::string& title,
                    kiv::TStream& out) {
  kiv::TKiv_Settings& settings = editor.CurrentSettings();
  // The component's writers take their format from the editor itself, so SaveFormat and the line
  // style must be set before SaveToStream. Neither is put back afterwards.
  auto component = [&](kiv::TSaveFormat saveFormat) {
    editor.SaveFormat = saveFormat;
    editor.SetSelLineStyle(kiv::lsCRLF);
    editor.SaveToStream(out);
  };
  // Used by the HTML5 and ANSI writers; the component's own writers work on the editor directly.
  const kiv::TExportRange whole{editor.TextStore().Buffer, 0, editor.TextStore().NumChars};
  switch (format.Kind) {
    case OutputKind::Html: component(kiv::sfHTML); return;
    case OutputKind::Rtf: component(kiv::sfRTF); return;
    case OutputKind::Text: component(kiv::sfTEXT); return;
    case OutputKind::Lf: component(kiv::sfUNIX); return;
    case OutputKind::Html5:
    case OutputKind::Css: {
      kiv::THtml5Options o;
      o.Title = title;
      o.FontName = editor.GetFont().Name;
      o.TabWidth = settings.GetDefTabStop();
      o.Fragment = format.Fragment;
      o.LineNumbers = format.LineNumbers;
      // The style sheet depends on the settings and options, not on the text, so this returns
      // before any parsing.
      if (format.Kind == OutputKind::Css) {
        const std::string css = kiv::Html5StyleSheet(settings, o);
        out.WriteBuffer(css.data(), static_cast<std::int32_t>(css.size()));
        return;
      }
      // WriteHtml5 gets the text range and the settings but no editor, so it cannot ask for the
      // highlighting itself; the parse has to be complete before the call.
      editor.ParseAllRequired();
      kiv::WriteHtml5(out, whole, settings, o);
      return;
    }
    case OutputKind::Ansi: {
      // As for HTML5, WriteAnsi is not given the editor, so the whole text is parsed first.
      editor.ParseAllRequired();
      kiv::TAnsiOptions o;
      o.Colors = format.Colors;
      o.LineNumbers = format.LineNumbers;
      kiv::WriteAnsi(out, whole, settings, o);
      return;
    }
  }
}

}  // namespace kivcli
