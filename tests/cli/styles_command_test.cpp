// `kiv styles` and `kiv themes`, and --theme on the commands that write output. Every test runs
// with a configuration folder of its own ($XDG_CONFIG_HOME), so that the user's registry and
// themes are never touched; several `kiv` processes saving into one registry at once lose none
// of each other's styles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "library/theme_library.hpp"
#include "platform/file_registry_store.hpp"
#include "settings/theme.hpp"
#include "support/run_command.hpp"
#include "support/temp_file.hpp"

namespace {

namespace fs = std::filesystem;
using kivtest::RunKiv;
using kivtest::TempFile;

// Checks `kiv styles`, `kiv themes` and --theme by running the program and comparing its output
// with literal text or with the same library used in the test process. Item() and BundledStyles()
// build the style strings to apply or expect. The KivStylesTest fixture points XDG_CONFIG_HOME at
// a fresh folder before each test and restores it afterwards; registry and theme files are looked
// for below that folder. Tests that need a user theme write it there first, and tests of saving
// open the registry file through TFileRegistryStore.
std::string Item(const std::string& key, const std::string& value) {
  return key + "#" + std::to_string(value.size()) + "#" + value;
}

// Gives the string the command should print, made in this process from the bundled language. The
// theme is applied after loading, so that it overrides the language's own styles. The command adds
// a line end that this string lacks, hence the `+ "\n"` in the comparisons.
std::string BundledStyles(const std::string& language, const std::string& theme = "") {
  kiv::TKivParser parser;
  kiv::LoadBundledLanguage(language, parser);
  if (!theme.empty()) parser.ApplyTheme(kiv::LoadTheme(theme, ""));
  return parser.StylesAsString();
}

// Changes the environment of the test process itself, which the programs it starts inherit. Tests
// of this fixture therefore must not run in parallel threads of one process.
class KivStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    // Copied before setenv below, because the pointer from getenv may no longer be valid once the
    // variable changes. hadOld_ keeps an unset variable apart from an empty one.
    if (hadOld_) old_ = old;
    // Process id and test name together keep test processes that run side by side out of each
    // other's folders.
    config = fs::temp_directory_path() / ("kiv_config_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an interrupted run could have the same name.
    fs::remove_all(config);
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(config);
  }
  std::string RegistryFile() const { return (config / "kiv" / "registry").string(); }
  // The name becomes the file name without its ending, which is what --theme and the list of
  // themes go by. The stream is a temporary that closes at the end of its statement, so the file
  // is complete when the path is returned.
  std::string WriteTheme(const std::string& name, const std::string& text) {
    fs::create_directories(config / "kiv" / "themes");
    const std::string path = (config / "kiv" / "themes" / (name + ".kvt")).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path config;

 private:
  // Whether XDG_CONFIG_HOME was set before the test; if not, TearDown removes the variable instead
  // of setting it to an empty string.
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(KivStylesTest, PrintsTheHighlightersStyleString) {
  const auto r = RunKiv("styles --lang c");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, BundledStyles("c") + "\n");
  EXPECT_EQ(r.out.rfind("Tovrin6:OPT#", 0), 0u);
  EXPECT_FALSE(fs::exists(RegistryFile()));  // nothing read or written without --load or --save
}

// The effects line `3 [fsBold] 255 65280` must come out as "3,255,65280,B;": style number, the two
// colours, then a letter for bold. Compiling the script and reading the stored highlighter back
// must give the identical string.
TEST_F(KivStylesTest, ScriptsAndStoredHighlightersToo) {
  TempFile script(".kvs", "%%language\nName = 'Tiny'\n%%effects\n3 [fsBold] 255 65280\n");
  const auto r = RunKiv("styles --script " + script.Arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("EFF#"), std::string::npos);
  EXPECT_NE(r.out.find("3,255,65280,B;"), std::string::npos) << r.out;
  TempFile stored(".kivp", "", false);
  ASSERT_EQ(RunKiv("compile " + script.Arg() + " -o " + stored.Arg()).status, 0);
  const auto s = RunKiv("styles --parser " + stored.Arg());
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, r.out);
}

TEST_F(KivStylesTest, ApplyChangesWhatIsPrintedAndABadStringChangesNothing) {
  // Each item carries the length of its value, so "Fira Code" is written as FON#9#Fira Code and
  // needs no quoting for its space.
  const std::string apply = "Tovrin6:" + Item("GWD", "50") + Item("FON", "Fira Code") + "#END#";
  const auto r = RunKiv("styles --lang c --apply '" + apply + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("GWD#2#50"), std::string::npos);
  EXPECT_NE(r.out.find("FON#9#Fira Code"), std::string::npos);
  const auto bad = RunKiv("styles --lang c --apply 'Tovrin6:EFF#10#1,300,0,0;#END#'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "kiv: styles: Invalid data in style string\n");
  // Here the length is right and the value is not a number, so the error is a different one. The
  // run also asks for --save, and the check of the registry file below shows that the failure
  // comes before the save.
  const auto number = RunKiv("styles --lang c --apply 'Tovrin6:GWD#2#xx#END#' --save");
  EXPECT_EQ(number.status, 1);
  EXPECT_EQ(number.err, "kiv: styles: 'xx' is not a valid integer value\n");
  EXPECT_FALSE(fs::exists(RegistryFile()));
}

// Saving writes two values under the key, the styles and the key assignments. The stored styles
// are the printed string without its line end, and --load gives them back in a new process. A
// language or a key with nothing stored is no error: the bundled styles are printed.
TEST_F(KivStylesTest, SaveAndLoadGoThroughTheRegistryFile) {
  const std::string apply = "Tovrin6:" + Item("GWD", "51") + "#END#";
  const auto saved = RunKiv("styles --lang python --apply '" + apply + "' --save");
  EXPECT_EQ(saved.status, 0) << saved.err;
  ASSERT_TRUE(fs::exists(RegistryFile()));
  kiv::TFileRegistryStore store(RegistryFile());
  const auto value = store.GetValue("Software\\Kiv\\Highlighters", "Highlighting - Python");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->Data + "\n", saved.out);
  EXPECT_TRUE(store.GetValue("Software\\Kiv\\Highlighters", "Key Assignments - Python").has_value());
  const auto loaded = RunKiv("styles --lang python --load");
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(loaded.out, saved.out);
  // Another language's entry is its own.
  const auto other = RunKiv("styles --lang c --load");
  EXPECT_EQ(other.out, BundledStyles("c") + "\n");
  // Another key.
  EXPECT_EQ(RunKiv("styles --lang python --load --key 'Software\\Elsewhere'").out,
            BundledStyles("python") + "\n");
}

// Asks for --load and --save together on a damaged entry. The load has to fail first, as a save of
// the default styles would overwrite what the user could still repair.
TEST_F(KivStylesTest, ABadRegistryEntryIsReportedAndTheFileKept) {
  ASSERT_EQ(RunKiv("styles --lang c --save").status, 0);
  {
    kiv::TFileRegistryStore store(RegistryFile());
    // The item claims 9 characters, but only the 6 of "1#END#" are left in the string.
    store.SetValue("Software\\Kiv\\Highlighters", "Highlighting - C",
                   kiv::TRegValue{kiv::TRegDataType::rdString, "Tovrin6:GWD#9#1#END#"});
  }
  // Read only after the block above has ended the store's life, so that the bytes compared later
  // are those the store left behind.
  std::ifstream in(RegistryFile(), std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  const auto r = RunKiv("styles --lang c --load --save");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "kiv: styles: Invalid data in registry entry \"Software\\Kiv\\Highlighters\\Highlighting - C\"\n");
  std::ifstream again(RegistryFile(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
}

// Starts eight saves at once, one for each language, in three rounds. All of them rewrite the same
// registry file, so a process that saved from an outdated copy would drop another language's
// entry.
TEST_F(KivStylesTest, ProcessesSavingAtOnceLoseNothing) {
  const char* languages[] = {"c", "cpp", "python", "rust", "go", "java", "json", "yaml"};
  std::string script = "set -e; ";
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 8; ++i)
      script += std::string("'") + KIV_CLI_PATH + "' styles --lang " + languages[i] +
                " --apply 'Tovrin6:GWD#2#" + std::to_string(10 + i + round * 10) +
                "#END#' --save >/dev/null & ";
    // Finishes a round before the next begins, so two saves of the same language never overlap and
    // the last round decides the final value.
    script += "wait; ";
  }
  // The script is passed inside double quotes, so it may hold single quotes but no double ones. A
  // background job's exit status does not reach this check; a save that failed shows in the loop
  // below.
  ASSERT_EQ(std::system(("sh -c \"" + script + "\"").c_str()), 0);
  for (int i = 0; i < 8; ++i) {
    const auto r = RunKiv(std::string("styles --lang ") + languages[i] + " --load");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the third round's value counts: 30 for c up to 37 for yaml. A value from 20 to 27 would
    // mean that a later save was lost.
    EXPECT_NE(r.out.find("GWD#2#" + std::to_string(30 + i)), std::string::npos) << languages[i];
  }
}

TEST_F(KivStylesTest, AThemeIsAppliedBeforeWhatIsPrinted) {
  const auto r = RunKiv("styles --lang c --theme solarized-dark");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, BundledStyles("c", "solarized-dark") + "\n");
  EXPECT_NE(r.out, BundledStyles("c") + "\n");
}

// A theme written from C with Nord applied is stored as the user's theme "mine" and then used for
// C++. The whole outputs are not compared, because C++ may have styles that C does not name; only
// four common styles are.
TEST_F(KivStylesTest, AsThemeWritesAThemeFileThatOtherLanguagesTake) {
  const auto r = RunKiv("styles --lang c --theme nord --as-theme");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("// C styles\nTovrin6:\n", 0), 0u) << r.out;
  WriteTheme("mine", r.out);
  const auto mine = RunKiv("styles --lang cpp --theme mine");
  const auto nord = RunKiv("styles --lang cpp --theme nord");
  EXPECT_EQ(mine.status, 0) << mine.err;
  // The styles C names come out as Nord's in C++ too.
  kiv::TKivParser cpp;
  kiv::LoadBundledLanguage("cpp", cpp);
  // Drops the line end the command printed after the style string.
  cpp.StylesFromString(mine.out.substr(0, mine.out.size() - 1));
  kiv::TKivParser cppNord;
  kiv::LoadBundledLanguage("cpp", cppNord);
  cppNord.StylesFromString(nord.out.substr(0, nord.out.size() - 1));
  for (const char* name : {"Comment", "String", "Keyword", "Number"}) {
    // Finds the style number by the editable name, looking through entries 1 to 25, and gives -1
    // if the name is missing. The assertion after it has to stop the test then, because -1 cast to
    // a Byte would be 255. The number found in one parser fits the other, as both load the same
    // language.
    const int n = [&] {
      for (int i = 1; i <= 25; ++i)
        if (cpp.Settings().GetEditableEntry(i).Name == name)
          return static_cast<int>(cpp.Settings().GetEditableEntry(i).StyleIndex);
      return -1;
    }();
    ASSERT_GE(n, 0) << name;
    EXPECT_EQ(cpp.Settings().GetFormatEntry(static_cast<kiv::Byte>(n)).Foreground,
              cppNord.Settings().GetFormatEntry(static_cast<kiv::Byte>(n)).Foreground)
        << name;
  }
}

TEST_F(KivStylesTest, UsageErrors) {
  EXPECT_EQ(RunKiv("styles").status, 2);
  EXPECT_NE(RunKiv("styles").err.find("no highlighter given"), std::string::npos);
  EXPECT_EQ(RunKiv("styles --lang c --apply").status, 2);
  EXPECT_EQ(RunKiv("styles --lang c extra").status, 2);
  EXPECT_EQ(RunKiv("styles --lang c --theme").err,
            "kiv: styles: option '--theme' needs a value (THEME) (see kiv styles --help)\n");
  EXPECT_EQ(RunKiv("styles --lang c --theme nord --theme nord").err,
            "kiv: styles: option '--theme' given twice (see kiv styles --help)\n");
  // An unknown theme name counts as a usage error, status 2, though its message refers to the list
  // of themes and not to --help.
  const auto unknown = RunKiv("styles --lang c --theme no-such");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "kiv: styles: unknown theme 'no-such' (see kiv themes)\n");
}

// ---- kiv themes

TEST_F(KivStylesTest, ThemesListsTheBundledOnesWithTheirTitles) {
  const auto r = RunKiv("themes");
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::size_t i = 0;
  for (const kiv::TTheme& t : kiv::BundledThemes()) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind(t.Name() + " ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - t.Title().size()), t.Title()) << line;
    ++i;
  }
  // The fresh configuration folder holds no themes, so nothing may follow the bundled ones. The
  // minimum count below keeps an empty list from passing.
  EXPECT_FALSE(std::getline(lines, line)) << line;
  EXPECT_GE(i, 8u);
  EXPECT_NE(r.out.find("solarized-dark   Solarized Dark\n"), std::string::npos) << r.out;
}

// A user theme takes its name from the file and its title from the leading comment. One named like
// a bundled theme is listed beside it and wins, and a damaged one is listed with its error while
// the command still succeeds.
TEST_F(KivStylesTest, ThemesListsTheUsersOwn) {
  const std::string mine = WriteTheme("mine", "// My own\nTovrin6:GCL#1#0#END#\n");
  const std::string nord = WriteTheme("nord", "// My Nord\nTovrin6:GCL#1#0#END#\n");
  const std::string bad = WriteTheme("broken", "Tovrin6:GCL#9#0#END#\n");
  const auto r = RunKiv("themes");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("nord             Nord  (replaced by your own)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("mine             My own  (" + mine + ")\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("nord             My Nord  (" + nord + ")\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("broken           (unusable: " + bad + ": Invalid data in style string)\n"),
            std::string::npos)
      << r.out;
  // The user's nord is the one --theme nord takes.
  EXPECT_NE(RunKiv("styles --lang c --theme nord").out.find("GCL#1#0"), std::string::npos);
}

// The output must match the source file byte for byte, comments included, so it is read in binary
// mode.
TEST_F(KivStylesTest, ThemesShowPrintsTheThemeFile) {
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/themes/nord.kvt", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  const auto r = RunKiv("themes --show nord");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, file);
  EXPECT_EQ(RunKiv("themes --show nope").err, "kiv: themes: unknown theme 'nope' (see kiv themes)\n");
  EXPECT_EQ(RunKiv("themes --show").status, 2);
  EXPECT_EQ(RunKiv("themes extra").status, 2);
}

// ---- --theme on the commands that write output

TEST_F(KivStylesTest, ExportTakesTheTheme) {
  TempFile in(".c", "int x; /* c */\n");
  const auto r = RunKiv("export --format html " + in.Arg() + " --theme solarized-dark");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<BODY TEXT=\"#839496\" BGCOLOR=\"#002b36\">"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<FONT COLOR=\"#586e75\"><I>/* c */"), std::string::npos) << r.out;
  // The HTML5 page and the terminal take it too.
  const auto page = RunKiv("export " + in.Arg() + " --theme=solarized-dark");
  EXPECT_NE(page.out.find(".kiv { color: #839496; background-color: #002b36;"), std::string::npos)
      << page.out;
  // The comment colour #586e75 of the HTML check in decimal: 88, 110, 117. The 3 before it is the
  // terminal code for italics, like <I> above.
  EXPECT_NE(RunKiv("cat --color always --colors 24bit " + in.Arg() + " --theme solarized-dark")
                .out.find("\x1b[3;38;2;88;110;117m/* c */"),
            std::string::npos);
  // Plain text takes the theme's default style.
  TempFile plain(".unknown-kind", "text\n");
  const auto p = RunKiv("export --format html " + plain.Arg() + " --theme high-contrast");
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("<BODY TEXT=\"#ffffff\" BGCOLOR=\"#000000\">"), std::string::npos) << p.out;
  // A theme file given by path.
  const std::string file = WriteTheme("red", "Tovrin6:EFF#16#1,0,255,65280,;#END#\n");
  const auto f = RunKiv("export --format html " + plain.Arg() + " --theme '" + file + "'");
  EXPECT_NE(f.out.find("<BODY TEXT=\"#ff0000\" BGCOLOR=\"#00ff00\">"), std::string::npos) << f.out;
  // A bad theme stops the command before it writes.
  TempFile out(".html", "old", true);
  const auto bad = RunKiv("export " + in.Arg() + " -o " + out.Arg() + " --theme nope");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(out.Read(), "old");
}

// No --theme is given when the stored highlighter is read back, so the theme's colours can only
// come from the file. They must equal those of the script with the theme applied directly.
TEST_F(KivStylesTest, CompileKeepsTheThemeInTheStoredHighlighter) {
  TempFile script(".kvs", "%%language\nName = 'Tiny'\nEditableStyles ('Comment', 3)\n%%effects\n3 [] 1 2\n");
  TempFile stored(".kivp", "", false);
  const auto r = RunKiv("compile " + script.Arg() + " -o " + stored.Arg() + " --theme gruvbox-dark");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(RunKiv("styles --parser " + stored.Arg()).out,
            RunKiv("styles --script " + script.Arg() + " --theme gruvbox-dark").out);
}

}  // namespace
