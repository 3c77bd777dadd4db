// Edits one field of an SQLite table through the data-aware editor: the editor is bound to the
// column of the row with the key, shows its value, takes the new text as typed keys would and
// posts it. With --create the database is made first with a table `notes (id, body)` of one row.
// usage: kiv_sqlite_field [--create] DATABASE TABLE COLUMN KEY [APPENDED-TEXT]
#include <iostream>
#include <string>

#include <kiv/dialogs/db_kiv.hpp>
#include <kiv/platform/headless/headless_keys.hpp>
#include <kiv/platform/headless/headless_platform.hpp>
#include <kiv/platform/virtual_keys.hpp>
#include <kiv/sqlite/sqlite_data_set.hpp>

int main(int argc, char** argv) {
  int first = 1;
  const bool create = argc > 1 && std::string(argv[1]) == "--create";
  if (create) ++first;
  if (argc - first != 4 && argc - first != 5) {
    std::cerr << "usage: kiv_sqlite_field [--create] DATABASE TABLE COLUMN KEY [APPENDED-TEXT]\n";
    return 2;
  }
  try {
    kiv::TSqliteDatabase db(argv[first], create);
    if (create) db.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'hello');");
    kiv::TSqliteDataSet rows(db, argv[first + 1]);
    kiv::TDataSource source(&rows);
    kiv::THeadlessPlatform platform;
    kiv::TDBKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    editor.SetDataSource(&source);
    editor.SetDataField(argv[first + 2]);
    rows.Open(argv[first + 3]);
    if (argc - first == 5) {
      platform.Host.SetFocused(true);  // typing in the focused control puts the row in edit mode
      kiv::PressStroke(platform.Host, kiv::scCtrl | kiv::VK_END);
      for (const char c : std::string(argv[first + 4])) kiv::TypeCharacter(platform.Host, static_cast<kiv::Byte>(c));
      rows.Post();
    }
    std::cout << editor.GetText() << '\n';
    editor.SetDataSource(nullptr);
    platform.Host.Attach(nullptr);
  } catch (const kiv::Exception& e) {
    std::cerr << "kiv_sqlite_field: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
