// Shows a source file highlighted on the terminal through a host of our own (terminal_host.*):
// the editor loads the file, types a line at the top as a user would, paints itself into a grid
// of cells, and the grid is printed with ANSI colours.
// usage: kiv_terminal_host FILE [COLUMNS ROWS]
#include <iostream>
#include <string>

#include <kiv/editor/kiv.hpp>
#include <kiv/editor/kiv_messages.hpp>
#include <kiv/language/kiv_parser.hpp>
#include <kiv/language/language_table.hpp>
#include <kiv/library/bundled_parsers.hpp>
#include <kiv/platform/exceptions.hpp>
#include "terminal_host.hpp"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: kiv_terminal_host FILE [COLUMNS ROWS]\n";
    return 2;
  }
  const int columns = argc == 4 ? std::stoi(argv[2]) : 80;
  const int rows = argc == 4 ? std::stoi(argv[3]) : 24;
  try {
    terminal::CellWindow window(columns, rows);
    terminal::CellFonts fonts;
    kiv::TPlatformServices services;  // what this host offers; the rest stays null
    services.Host = &window;
    services.Fonts = &fonts;
    kiv::TKivParser highlighter;
    kiv::TKiv editor(services);
    window.Attach(&editor);
    if (const kiv::TLanguageInfo* language = kiv::FindLanguageForFile(argv[1])) {
      kiv::LoadBundledLanguage(language->Name, highlighter);
      editor.InstallNewParser(1, &highlighter);
    }
    editor.LoadFromFile(argv[1]);
    editor.SetSelection(0, 0);
    const std::string typed = "// shown by a host of our own\n";
    editor.Int_Perform(kiv::KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(typed.c_str()));
    window.Invalidate();
    window.Update();
    window.Screen().Show(std::cout);
    editor.InstallNewParser(1, nullptr);
    window.Attach(nullptr);
  } catch (const kiv::Exception& e) {
    std::cerr << "kiv_terminal_host: " << e.Message() << '\n';
    return 1;
  }
  return 0;
}
