// `kiv db`: edits one field of one row of an SQLite table through the data-aware editor, with the
// actions of `kiv play` plus post, cancel and row KEY, so that the whole path from the keys to
// the database file is usable and testable from the command line.
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "command.hpp"
#include "dialogs/db_kiv.hpp"
#include "options.hpp"
#include "platform/exceptions.hpp"
#include "platform/headless/headless_platform.hpp"
#include "play_engine.hpp"
#include "sqlite/sqlite_data_set.hpp"

namespace kivcli {
namespace {

// Reads an actions file into one list of steps, opens a row, plays the steps on an editor in a
// headless platform and writes the text the editor then holds. ReadDbActions divides the lines
// between ParseDbAction and the play engine and merges the two results, so that RunDb runs a
// single sequence. The steps are closures made before there is an editor: they find it, and the
// data set behind it, through the PlayContext they are handed. An edit still open at the end, or
// when a step throws, is cancelled.
constexpr Option kDbOptions[] = {
    {"-o", "--output", "OUT", "write the field's text after the actions to OUT instead of standard output", "FILE"},
    {nullptr, "--state", nullptr, "print the row, the data set's state and the editor's state after the text"},
    {"-k", "--key-column", "COLUMN", "the column whose value KEY is (default: the primary key, or the rowid)"},
    {nullptr, "--no-auto-display", nullptr,
     "show a blob field as its label in parentheses until it is loaded (a double click or Return)"},
    {nullptr, "--timeout", "MS", "wait up to MS milliseconds for another program's lock (default 0)"},
};

const CommandHelp kHelp{
    "[OPTIONS] DATABASE TABLE COLUMN KEY ACTIONS",
    "Opens the SQLite file DATABASE on the row of TABLE whose key is KEY, binds the data-aware editor "
    "to its COLUMN (a column declared BLOB, or with no type, as a blob field read as bytes; any other "
    "as text) and performs the actions of the file ACTIONS, one a line, as a user would. The editor "
    "has the focus, so typing puts the row in edit mode as in an application.\n"
    "\n"
    "Actions: those of kiv play (keys TEXT, key STROKE, sel, dblclick X Y, msg, set, ...) and post "
    "(store the row: the editor's text goes into the field), cancel (discard the edit) and row KEY "
    "(move to another row, cancelling an edit). Nothing reaches the database without post: an edit "
    "still open after the last action is cancelled. A post the database refuses (locked, a "
    "constraint) stops the run with its reason and changes nothing. Then the field's text as the "
    "editor shows it is printed (with the value's own line ends), and with --state the row, the "
    "data set's and the editor's state.\n"
    "\n"
    "Table and column names and keys are values: they are quoted and bound, never read as SQL.",
    {kDbOptions},
    "kiv db notes.db notes body 3 edit.act\n"
    "edit the body of note 3 with the actions of edit.act\n"
    "kiv db --state -k title notes.db notes body Shopping show.act\n"
    "the body of the note titled Shopping, and where the edit stands after the actions",
};

// The actions only `kiv db` has; their lines are left out of the play engine's reading.
PlayStep ParseDbAction(const std::string& verb, const std::string& rest, int line, const std::string& file) {
  // Makes the exception and leaves the throwing to the caller. The file and line go in front, as
  // in "edit.act:4: 'row' needs a KEY", because these errors come up while the file is read,
  // before any PlayContext could supply the line.
  auto error = [&](const std::string& what) {
    return kiv::Exception(file + ":" + std::to_string(line) + ": " + what);
  };
  if (verb == "post" || verb == "cancel") {
    if (rest.find_first_not_of(' ') != std::string::npos) throw error("'" + verb + "' takes no arguments");
    const bool post = verb == "post";
    // Captures just the flag, since neither editor nor data set exists while the file is read;
    // both are looked up when the step runs.
    return [post](PlayContext& c) {
      // The cast is unchecked: these steps may only be run with a context built on a TDBKiv, as
      // RunDb does.
      auto* editor = static_cast<kiv::TDBKiv*>(&c.Editor());
      kiv::TDataSet* set = editor->DataSource() != nullptr ? editor->DataSource()->DataSet() : nullptr;
      if (set == nullptr) throw c.Error("no data set");
      try {
        if (post)
          set->Post();
        else
          set->Cancel();
      } catch (const kiv::Exception& e) {
        // Raised again through the context, which RunDb has told the line of the running action.
        throw c.Error(e.Message());
      }
    };
  }
  // The key is the whole rest of the line, inner and trailing spaces included: "row My note" moves
  // to the key "My note".
  const std::string key = rest;
  if (key.empty()) throw error("'row' needs a KEY");
  return [key](PlayContext& c) {
    auto* editor = static_cast<kiv::TDBKiv*>(&c.Editor());
    // MoveTo is called on the SQLite data set, hence the checked cast; it gives null for no data
    // set as well as for one of another kind, and both end in the same error.
    auto* set = dynamic_cast<kiv::TSqliteDataSet*>(editor->DataSource() != nullptr ? editor->DataSource()->DataSet()
                                                                                   : nullptr);
    if (set == nullptr) throw c.Error("no data set");
    try {
      set->MoveTo(key);
    } catch (const kiv::Exception& e) {
      throw c.Error(e.Message());
    }
  };
}

// Keep this list in step with ParseDbAction, which takes a verb other than post and cancel to be
// row.
bool IsDbVerb(const std::string& verb) { return verb == "post" || verb == "cancel" || verb == "row"; }

// Every action of the file, the play engine's and these, in the order of their lines. Each is
// read before the first runs.
std::vector<PlayAction> ReadDbActions(const std::string& text, const std::string& file) {
  std::vector<PlayAction> own;
  std::string masked;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Drops the CR of a CR LF line end, which would otherwise make the verb "post\r" and send the
    // line to the engine.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    // Leading spaces and TABs are skipped and a space ends the verb: in "  row 3" start is 2 and
    // end is 5, so the verb is "row" and the rest "3". A blank line leaves both at npos and gives
    // an empty verb; a verb with nothing after it has end at npos and runs to the end of the line.
    const std::size_t end = start == std::string::npos ? start : line.find(' ', start);
    const std::string verb = start == std::string::npos ? std::string() : line.substr(start, end - start);
    if (IsDbVerb(verb)) {
      const std::string rest = end == std::string::npos ? std::string() : line.substr(end + 1);
      own.push_back(PlayAction{number, verb, ParseDbAction(verb, rest, number, file)});
      masked += "#\n";  // the engine keeps counting the lines
    } else {
      masked += line + "\n";
    }
  }
  std::vector<PlayAction> engine = ParsePlayActions(masked, file);
  std::vector<PlayAction> all;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < own.size() || j < engine.size()) {
    if (j == engine.size() || (i < own.size() && own[i].line < engine[j].line))
      all.push_back(std::move(own[i++]));
    else
      all.push_back(std::move(engine[j++]));
  }
  return all;
}

// Gathers the file in pieces of up to 64 KB until a read returns nothing more. Going through
// InputFile means that "-" reads standard input and that a failure names the file.
std::string ReadWhole(const std::string& file) {
  InputFile in(file);
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const std::int32_t n = in.Read(buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

const char* StateName(kiv::TDataSetState s) {
  switch (s) {
    case kiv::dsBrowse: return "browse";
    case kiv::dsEdit: return "edit";
    default: return "inactive";
  }
}

int RunDb(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const std::string output = args.Value("--output", "-");
  // Refused here because WriteOutput takes an empty path for standard output.
  if (output.empty()) throw UsageError("-o needs a file name");
  const bool state = args.Has("--state");
  std::int64_t timeout = 0;
  if (const std::string* t = args.Value("--timeout")) {
    // stoll throws when there are no digits or the number is too large, and `used` catches text
    // after it: "100ms" stops at 3 of 5 characters. The bare exception leads to the same message
    // as those. The upper limit also keeps the later cast to 32 bits exact.
    try {
      std::size_t used = 0;
      timeout = std::stoll(*t, &used);
      if (used != t->size() || timeout < 0 || timeout > 3600000) throw std::exception();
    } catch (const std::exception&) {
      throw UsageError("--timeout needs milliseconds from 0 to 3600000");
    }
  }
  const auto& operands = args.Operands();
  // In the second message operands[5] exists, since a size that is neither 5 nor below it is at
  // least 6.
  if (operands.size() != 5)
    throw UsageError(operands.size() < 5 ? "DATABASE TABLE COLUMN KEY ACTIONS needed"
                                         : "unexpected argument '" + operands[5] + "'");
  const std::string& database = operands[0];
  const std::string& table = operands[1];
  const std::string& column = operands[2];
  const std::string& key = operands[3];
  const std::string& actionsFile = operands[4];

  // Read before the database is opened, so a mistake in the actions file ends the run without
  // touching the database.
  const std::vector<PlayAction> actions = ReadDbActions(ReadWhole(actionsFile), actionsFile);

  std::unique_ptr<kiv::TSqliteDatabase> db;
  std::unique_ptr<kiv::TSqliteDataSet> set;
  try {
    // Valid means an ordinary file that exists, so a mistyped name or a folder is refused before
    // SQLite is given the path.
    if (!IdentityOfPath(database).Valid) throw Failure(database, "No such database file");
    db = std::make_unique<kiv::TSqliteDatabase>(database);
    db->SetBusyTimeout(static_cast<std::int32_t>(timeout));
    set = std::make_unique<kiv::TSqliteDataSet>(*db, table, args.Value("--key-column", ""));
    if (set->FindField(column) == nullptr) throw Failure(database, "No column '" + column + "' in table '" + table + "'");
  } catch (...) {
    RethrowAsFailure(database);
  }
  kiv::TDataSource source(set.get());
  kiv::THeadlessPlatform platform;
  kiv::TDBKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  // Declared last and so destroyed first: it unbinds the editor from the data source and takes it
  // off the host while all of them still exist, on a normal return and when an exception passes
  // through.
  struct Detach {
    kiv::THeadlessPlatform& p;
    kiv::TDBKiv& e;
    ~Detach() {
      e.SetDataSource(nullptr);
      p.Host.Attach(nullptr);
    }
  } detach{platform, editor};
  editor.SetAutoDisplay(!args.Has("--no-auto-display"));
  editor.SetDataSource(&source);
  editor.SetDataField(column);
  try {
    // The editor is bound to its column before this, so it is already attached when the row is
    // opened.
    set->Open(key);
  } catch (...) {
    RethrowAsFailure(database);
  }
  platform.Host.SetFocused(true);

  PlayContext context(editor, platform, actionsFile);
  try {
    for (const PlayAction& a : actions) {
      // Set before each step so that an error the step raises can name its line.
      context.SetLine(a.line);
      a.step(context);
    }
  } catch (...) {
    // Whatever was not posted stays out of the database.
    if (set->State() == kiv::dsEdit) set->Cancel();
    throw;
  }
  context.SetLine(0);
  // Noted before the cancel, which changes the state; --state reports it.
  const bool editOpen = set->State() == kiv::dsEdit;
  if (editOpen) set->Cancel();

  // Taken after the cancel, so the output does not come from an edit still in progress.
  const std::string text = editor.GetText();
  // Collected now but printed after WriteOutput, so the state follows the text on standard output
  // and a failed write prints no state.
  std::ostringstream after;
  if (state) {
    after << "row " << set->Key() << '\n'
          << "dataset " << StateName(set->State()) << (editOpen ? " (an edit not posted was cancelled)" : "") << '\n'
          << "loaded " << (editor.MemoLoaded() ? 1 : 0) << '\n'
          << "readonly " << (editor.EditorReadOnly() ? 1 : 0) << '\n';
  }
  // Both files count as inputs, so that -o can replace neither the database nor the actions file.
  const FileId inputs[] = {IdentityOfPath(database), IdentityOfPath(actionsFile)};
  WriteOutput(output, inputs, [&text](kiv::TStream& s) {
    if (!text.empty()) s.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  });
  out << after.str();
  return 0;
}

}  // namespace

KIV_COMMAND("db", "db DATABASE TABLE COLUMN KEY ACTIONS [-o OUT] [--state]",
            "edit one field of a row of an SQLite table with the actions of kiv play, then post or cancel",
            RunDb, &kHelp);

}  // namespace kivcli
