// Writes a source file as highlighted HTML: a headless editor loads it, the bundled language its
// name chooses colours it, and the component's HTML export goes to standard output.
// usage: kiv_export_html FILE > FILE.html
#include <iostream>
#include <string>

#include <kiv/editor/kiv.hpp>
#include <kiv/language/kiv_parser.hpp>
#include <kiv/language/language_table.hpp>
#include <kiv/library/bundled_parsers.hpp>
#include <kiv/platform/exceptions.hpp>
#include <kiv/platform/headless/headless_platform.hpp>
#include <kiv/platform/memory_stream.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kiv_export_html FILE\n";
    return 2;
  }
  try {
    kiv::THeadlessPlatform platform;  // fonts, canvas and window of a host without a screen
    kiv::TKivParser highlighter;
    kiv::TKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    if (const kiv::TLanguageInfo* language = kiv::FindLanguageForFile(argv[1])) {
      kiv::LoadBundledLanguage(language->Name, highlighter);
      editor.InstallNewParser(1, &highlighter);
    }
    editor.LoadFromFile(argv[1]);
    editor.SelectAll();
    kiv::TMemoryStream html;
    editor.DoExportHTML(html);
    std::cout << html.AsString();
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  } catch (const kiv::Exception& e) {
    std::cerr << "kiv_export_html: " << e.Message() << '\n';
    return 1;
  }
  return 0;
}
