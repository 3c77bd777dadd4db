// The language scripts shipped in languages/: every one compiles, names its language, and names
// its editable styles with the shared names and numbers of languages/include/styles.kvi.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "language/highlight_test_support.hpp"
#include "language/kiv_parser.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {
namespace {

// Compiles the language scripts, compares them with a table of expectations, and highlights sample
// texts with them. ScriptFiles() lists the scripts on disk and Languages() the expected ones; two
// tests compare these lists, one in each direction. SampleOf() leads from a table row to its
// sample, which the later tests highlight in full. The result is then held against the styles in
// kStyleCases, or against scans restarted inside the text, both as it stands and with an opener
// typed into it. A parser has to compile a script before it is used to highlight or to find a
// restart point.
const std::string kLanguagesDir = std::string(KIV_SOURCE_DIR) + "/languages";

// The standard style names and numbers every script shares.
const std::map<std::string, int>& StandardStyles() {
  // Built once, on the first call, and returned by reference. Callers compare an iterator from one
  // call with end() from another, which is valid only because both calls refer to the same map.
  static const std::map<std::string, int> styles = {
      {"Comment", 1},    {"String", 2},       {"Character", 3}, {"Number", 4},     {"Keyword", 5},
      {"Type", 6},       {"Preprocessor", 7}, {"Operator", 8},  {"Identifier", 9}, {"Tag", 10},
      {"Attribute", 11}, {"Annotation", 12},  {"Built-in", 13}, {"Heading", 14},   {"Emphasis", 15},
      {"Code", 16},      {"Link", 17},        {"Variable", 18}, {"Key", 19},       {"Section", 20},
      {"Entity", 21},    {"Strong", 22},      {"Escape", 23}};
  return styles;
}

// One row of expectations for a script. The styles are a minimum, not the full list: a style the
// script offers beyond them does not fail the table test, while a listed one that is absent does.
struct LanguageCase {
  // Also the key to everything else about the language: kStyleCases rows refer to it by the same
  // text, and SampleOf() takes the sample folder's name from it by dropping the extension.
  const char* file;                 // in languages/
  const char* name;                 // the language name the script gives
  std::vector<std::string> styles;  // editable styles the script must offer
};

// A new script needs a row here, or EveryScriptIsListed fails, and a sample folder, or
// EveryScriptHasASample fails. A row whose script has been removed or renamed fails in
// EachLanguageHasItsScriptNameAndStyles. The order of the rows decides only the order in which
// languages are tested.
const std::vector<LanguageCase>& Languages() {
  // Static for the sake of the searches below, which take begin() and end() from two separate
  // calls: both must belong to one vector. It also keeps references to rows valid throughout a
  // test.
  static const std::vector<LanguageCase> cases = {
      {"c.kvs",
       "C",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator"}},
      {"cpp.kvs",
       "C++",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator",
        "Annotation"}},
      {"python.kvs",
       "Python",
       {"Comment", "String", "Number", "Keyword", "Built-in", "Annotation", "Operator"}},
      {"javascript.kvs",
       "JavaScript",
       {"Comment", "String", "Escape", "Number", "Keyword", "Built-in", "Operator"}},
      {"typescript.kvs",
       "TypeScript",
       {"Comment", "String", "Escape", "Number", "Keyword", "Type", "Built-in", "Operator"}},
      {"html.kvs",
       "HTML",
       {"Comment", "Tag", "Attribute", "String", "Entity", "Preprocessor", "Keyword", "Number", "Key"}},
      {"css.kvs",
       "CSS",
       {"Comment", "Tag", "Attribute", "Keyword", "Key", "Number", "String", "Preprocessor"}},
      {"java.kvs",
       "Java",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Annotation", "Operator"}},
      {"csharp.kvs",
       "C#",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor", "Operator"}},
      {"go.kvs",
       "Go",
       {"Comment", "String", "Character", "Number", "Keyword", "Type", "Built-in", "Operator"}},
      {"rust.kvs",
       "Rust",
       {"Comment", "String", "Escape", "Character", "Number", "Keyword", "Type", "Annotation", "Operator"}},
      {"json.kvs", "JSON", {"Key", "String", "Number", "Keyword", "Operator"}},
      {"xml.kvs", "XML", {"Comment", "Tag", "Attribute", "String", "Entity", "Preprocessor"}},
      {"ini.kvs", "INI", {"Comment", "Section", "Key", "String", "Operator"}},
      {"yaml.kvs",
       "YAML",
       {"Comment", "Key", "String", "Number", "Keyword", "Variable", "Type", "Preprocessor"}},
      {"shell.kvs",
       "Shell",
       {"Comment", "String", "Escape", "Variable", "Number", "Keyword", "Built-in", "Operator"}},
      {"sql.kvs",
       "SQL",
       {"Comment", "String", "Identifier", "Number", "Keyword", "Type", "Built-in", "Variable"}},
      {"pascal.kvs",
       "Pascal",
       {"Comment", "Preprocessor", "String", "Character", "Number", "Keyword", "Type", "Operator"}},
      {"makefile.kvs", "Makefile", {"Comment", "Section", "Variable", "Keyword", "Built-in", "Operator"}},
      {"markdown.kvs", "Markdown", {"Heading", "Emphasis", "Strong", "Code", "Link", "Comment"}},
      {"kiv.kvs",
       "Kiv script",
       {"Comment", "Section", "Preprocessor", "String", "Number", "Keyword", "Built-in", "Operator"}},      {"kotlin.kvs", "Kotlin", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Annotation"}},
      {"swift.kvs", "Swift", {"Comment", "String", "Number", "Keyword", "Type", "Annotation", "Preprocessor"}},
      {"dart.kvs", "Dart", {"Comment", "String", "Number", "Keyword", "Type", "Annotation"}},
      {"scala.kvs", "Scala", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Annotation"}},
      {"groovy.kvs", "Groovy", {"Comment", "String", "Number", "Keyword", "Type", "Annotation"}},
      {"objc.kvs", "Objective-C", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor"}},
      {"ruby.kvs", "Ruby", {"Comment", "String", "Escape", "Number", "Keyword", "Variable", "Built-in"}},
      {"perl.kvs", "Perl", {"Comment", "String", "Escape", "Number", "Keyword", "Variable", "Built-in"}},
      {"lua.kvs", "Lua", {"Comment", "String", "Number", "Keyword", "Built-in", "Operator"}},
      {"toml.kvs", "TOML", {"Comment", "Section", "Key", "String", "Number", "Keyword"}},
      {"dockerfile.kvs", "Dockerfile", {"Comment", "Keyword", "String", "Variable", "Preprocessor"}},
      {"cmake.kvs", "CMake", {"Comment", "String", "Variable", "Keyword", "Built-in", "Attribute"}},
      {"diff.kvs", "Diff", {"Heading", "Section", "String", "Attribute", "Preprocessor", "Comment"}},
      {"protobuf.kvs", "Protocol Buffers", {"Comment", "String", "Number", "Keyword", "Type"}},
      {"graphql.kvs", "GraphQL", {"Comment", "String", "Number", "Keyword", "Type", "Variable", "Annotation"}},
      {"hcl.kvs", "HCL", {"Comment", "String", "Escape", "Number", "Keyword", "Built-in"}},
      {"batch.kvs", "Batch", {"Comment", "Section", "Variable", "String", "Keyword", "Built-in"}},
      {"vb.kvs", "Visual Basic", {"Comment", "String", "Number", "Keyword", "Type", "Preprocessor"}},
      {"r.kvs", "R", {"Comment", "String", "Escape", "Number", "Keyword", "Built-in", "Operator"}},
      {"haskell.kvs", "Haskell", {"Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor"}},
      {"elixir.kvs", "Elixir", {"Comment", "String", "Escape", "Number", "Keyword", "Type", "Variable", "Annotation"}},
      {"powershell.kvs", "PowerShell", {"Comment", "String", "Escape", "Variable", "Number", "Keyword", "Type", "Attribute"}},
      {"asm.kvs", "GNU Assembler", {"Comment", "Preprocessor", "Keyword", "Section", "Variable", "Number", "String"}},
      {"latex.kvs", "LaTeX", {"Comment", "Keyword", "Heading", "Tag", "Code", "Escape", "String"}},
      {"rst.kvs", "reStructuredText", {"Heading", "Preprocessor", "Comment", "Link", "Code", "Strong", "Emphasis"}},
      {"scss.kvs", "SCSS", {"Comment", "Tag", "Attribute", "Keyword", "Key", "Number", "String", "Variable", "Preprocessor"}},
      {"less.kvs", "Less", {"Comment", "Tag", "Attribute", "Keyword", "Key", "Number", "String", "Variable", "Preprocessor"}},
      {"jsx.kvs", "JSX", {"Comment", "String", "Escape", "Number", "Keyword", "Tag", "Attribute", "Entity"}},
      {"tsx.kvs", "TSX", {"Comment", "String", "Escape", "Number", "Keyword", "Type", "Tag", "Attribute"}},
      {"php.kvs", "PHP", {"Comment", "Tag", "Attribute", "String", "Preprocessor", "Keyword", "Variable", "Annotation"}},
  };
  return cases;
}

// Reads the folder anew on each call and returns bare file names such as "c.kvs", the same form as
// LanguageCase::file, so that the two can be compared directly.
std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  // The iterator does not go down into subfolders, so the shared files in languages/include are
  // not taken for scripts; the extension test keeps out anything else lying beside the scripts. A
  // folder that cannot be opened makes the iterator throw.
  for (const auto& entry : std::filesystem::directory_iterator(kLanguagesDir))
    if (entry.is_regular_file() && entry.path().extension() == ".kvs")
      files.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order; sorting makes the failures come out
  // in the same order on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

using kiv::testing::CompileLanguage;

// Works from the files on disk and not from the table, so that a script just added is checked even
// before it has a row.
TEST(BundledLanguages, EveryScriptCompilesWithStandardStyleNames) {
  const std::vector<std::string> files = ScriptFiles();
  // With no files the loop below would run zero times and the test would pass without having
  // checked anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // A fresh parser for each script, so that settings left by one script cannot make the next one
    // pass.
    TKivParser parser;
    try {
      // Compile errors arrive as exceptions. The handler turns one into a failure that carries the
      // parser's message and goes on, so a single run reports every script that does not compile.
      CompileLanguage(parser, file);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
      continue;
    }
    const TKiv_Settings& s = parser.Settings();
    EXPECT_FALSE(s.LanguageName.empty());
    std::set<std::string> seen;
    // Slots count from 1 up to and including kEditableEntryCount. The first empty name ends the
    // walk, so scripts are expected to fill their slots from the front without gaps.
    for (int slot = 1; slot <= TKiv_Settings::kEditableEntryCount; ++slot) {
      const TEditableEntry entry = s.GetEditableEntry(slot);
      if (entry.Name.empty()) break;
      const auto standard = StandardStyles().find(entry.Name);
      // Has to be an assertion that stops, since the next line dereferences the iterator. It
      // leaves the whole test, not just this script: files later in the sorted list are not looked
      // at until the name is put right.
      ASSERT_NE(standard, StandardStyles().end()) << "non-standard style name " << entry.Name;
      // A matching name is not enough: a script offering "String" has to give it number 2, the
      // number in StandardStyles(). The same name then stands for the same style number in every
      // language.
      EXPECT_EQ(entry.StyleIndex, standard->second) << entry.Name;
      // insert() reports false in its second member when the name is already in the set, which is
      // how a style offered in two slots is found.
      EXPECT_TRUE(seen.insert(entry.Name).second) << entry.Name << " listed twice";
      // Every offered style is defined by the colour scheme and used by some token value.
      const auto& map = s.StyleMap();
      // The search starts at the second element, so a style number that occurs only at index 0 of
      // the map does not count as used. An entry that fails here would be offered for editing
      // although no other token value is drawn with it.
      EXPECT_NE(std::find(map.begin() + 1, map.end(), entry.StyleIndex), map.end()) << entry.Name;
    }
    // If the very first slot is empty, the loop ends before any of its checks has run; this line
    // makes that a failure, so each script has to offer at least one editable style.
    EXPECT_FALSE(seen.empty());
  }
}

// Goes from the table to the files, the opposite way to EveryScriptIsListed. Between them the two
// tests hold the table and the folder to the same set of names.
TEST(BundledLanguages, EachLanguageHasItsScriptNameAndStyles) {
  const std::vector<std::string> files = ScriptFiles();
  for (const LanguageCase& c : Languages()) {
    SCOPED_TRACE(c.file);
    // Compares text, as the list holds std::string. A missing script stops the test here with a
    // clear message instead of reaching the compile step with a name that has no file.
    ASSERT_NE(std::find(files.begin(), files.end(), c.file), files.end()) << "missing script";
    TKivParser parser;
    // There is no handler around this call, unlike in the test before: an exception ends this
    // test, and the rows after it are not checked. The message for a script that does not compile
    // is better sought in the test above.
    CompileLanguage(parser, c.file);
    const TKiv_Settings& s = parser.Settings();
    // An exact comparison, capitals and blanks included: the script has to say "Objective-C" or
    // "Protocol Buffers" just as the table does.
    EXPECT_EQ(s.LanguageName, c.name);
    std::set<std::string> names;
    // Visits all the slots without stopping at an empty one. Unused slots add an empty name to the
    // set, which does no harm because no row asks for an empty style.
    for (int slot = 1; slot <= TKiv_Settings::kEditableEntryCount; ++slot)
      names.insert(s.GetEditableEntry(slot).Name);
    // Only presence is tested; numbers and duplicates are the business of the first test. Each
    // absent style gives a failure of its own.
    for (const std::string& style : c.styles) EXPECT_TRUE(names.count(style)) << style;
  }
}

// Catches a script added to the folder without a row in Languages(). Without the row it would be
// missed by the sample, style and re-scan tests, which all start from the table.
TEST(BundledLanguages, EveryScriptIsListed) {
  for (const std::string& file : ScriptFiles())
    EXPECT_TRUE(std::any_of(Languages().begin(), Languages().end(),
                            [&](const LanguageCase& c) { return file == c.file; }))
        << file << " is not in the table of this test";
}

// tests/highlight/<script name>/sample.<ext>, relative to tests/highlight; empty when absent.
std::string SampleOf(const LanguageCase& c) {
  // For "c.kvs" the stem is "c", so the folder is tests/highlight/c and the result is "c/"
  // followed by the sample's file name. Only the stem of that name has to be "sample"; its
  // extension is free, so each language can use its own.
  const std::string stem = std::filesystem::path(c.file).stem().string();
  const std::filesystem::path dir = std::filesystem::path(KIV_SOURCE_DIR) / "tests/highlight" / stem;
  // The check comes first because a directory iterator throws on a folder that does not exist,
  // whereas an absent folder should give the empty result below. Keep one sample in each folder:
  // with two, the one met first is taken, and that order is not fixed.
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().stem() == "sample") return stem + "/" + entry.path().filename().string();
  // Reached both when the folder is absent and when nothing in it has the stem "sample"; the
  // caller cannot tell the two apart.
  return {};
}

// The other tests hand the result of SampleOf() straight on to be read, so a missing sample is
// best looked up here: this test names every language that lacks one in a single run.
TEST(BundledLanguages, EveryScriptHasASample) {
  for (const LanguageCase& c : Languages()) EXPECT_FALSE(SampleOf(c).empty()) << "no sample for " << c.file;
}

// A re-scan that starts where the editor would restart it (found from the stored values and the
// script's Anchor, with the restart value's context states) must give every character from
// there on the value the scan from the start gave it: otherwise multi-line constructs would
// come out wrong after an edit. Tried for every line of every sample.
TEST(BundledLanguages, RescanFromEveryRestartPointAgreesWithFullScan) {
  for (const LanguageCase& c : Languages()) {
    SCOPED_TRACE(c.file);
    TKivParser parser;
    CompileLanguage(parser, c.file);
    const std::string text = kiv::testing::ReadSample(SampleOf(c));
    // On an empty text the line loop would never start, and the language would pass without a
    // single re-scan.
    ASSERT_FALSE(text.empty());
    // The reference for all the re-scans of this language: one value for each character, at the
    // same index as in the text. It also supplies the stored values from which the restart points
    // are found.
    const auto full = kiv::testing::Highlight(parser, text);
    // Starts again at 0 for each language. One broken context state tends to spoil many lines, so
    // three failures are reported for a language and the rest of its lines are skipped.
    int failures = 0;
    // Despite its name, this is a character position and not a line number: the index of a line's
    // first character. It begins at 1 so that the look back at line - 1 stays inside the text; the
    // first line needs no trial, as the full scan starts there. A line end that is the very last
    // character opens no line to try.
    for (std::size_t line = 1; line < text.size() && failures < 3; ++line) {
      // Lines end in a single '\r' in the texts used here. In "ab\rcd" that is index 2, so the
      // only position to get past this test is 3, where "cd" begins.
      if (text[line - 1] != '\r') continue;
      // The start can lie before the line asked for, when the line itself is no place to resume
      // from. The value and the third result belong to that start, and all three have to go
      // together into the scan below.
      const auto [start, value, previous] = kiv::testing::RestartPoint(parser, full, static_cast<CharIndex>(line));
      // Scans the same whole text, not a piece cut from it, so an index means the same character
      // in both results and the two can be compared without an offset.
      const auto again = kiv::testing::Highlight(parser, text, start, value, previous);
      // Begins at the restart point, since nothing before it was scanned again, and runs to the
      // end of the text and not just to the end of the line: a wrong context state may show only
      // much later, for instance where a comment fails to close.
      for (std::size_t i = static_cast<std::size_t>(start); i < text.size(); ++i)
        if (again.Values[i] != full.Values[i]) {
          // Converting the values to int makes them print as numbers. The excerpt cannot throw,
          // since i is inside the text, and substr() shortens it by itself when fewer than 20
          // characters are left.
          ADD_FAILURE() << "re-scan for the line at " << line << " from " << start << " (value " << value
                        << ") differs at " << i << ": " << int(again.Values[i]) << " instead of "
                        << int(full.Values[i]) << " near \"" << text.substr(i, 20) << "\"";
          // Together with the break this counts lines and not characters: after the first
          // difference the rest of the text usually differs as well and would only repeat the
          // message.
          ++failures;
          break;
        }
    }
  }
}

// One expectation about a sample. The piece is found by its text, so no positions need to be kept
// up to date when a sample grows; but rewording a sample may call for a change here, and so may
// adding an earlier copy of a piece.
struct StyleCase {
  const char* file;
  // Has to match the sample character for character, including indentation, and uses '\r' where it
  // runs over a line end. Long pieces are deliberate checks of the whole stretch: a single
  // character in another style changes the result.
  const char* piece;  // text of the sample
  // Matches inside longer words count too. That is why the target "all" of the makefile sample is
  // number 3: the end of -Wall already counts as the first.
  int occurrence;     // which occurrence of it, 1-based
  // For "count/2" in JavaScript this is "Identifier|Operator|Number": five letters of one style
  // give one name, then the slash and the digit follow with theirs. A piece in one style
  // throughout, blanks and quotes included, has a single name. "Plain" is not among the standard
  // styles; it is expected for ordinary text, such as "Fish" in the HTML sample.
  const char* style;  // the style names its characters get, joined by '|' where they change
};

// Key constructs of each sample and the style they must be drawn in.
const StyleCase kStyleCases[] = {
    {"c.kvs", "/* Sample for the C highlighter", 1, "Comment"},
    {"c.kvs", "and so is \"a string\" and 'c'. */", 1, "Comment"},
    {"c.kvs", "// A line comment with \"quotes\" and /* no block */", 1, "Comment"},
    {"c.kvs", "#include <stdio.h>", 1, "Preprocessor"},
    {"c.kvs", "#define", 1, "Preprocessor"},
    {"c.kvs", "\"esc\\\"aped\"", 1, "String"},
    {"c.kvs", "\"*/ not a comment end\"", 1, "String"},
    {"c.kvs", "L\"wide\"", 1, "String"},
    {"c.kvs", "\"line \\\rcontinued\"", 1, "String"},
    {"c.kvs", "'\\''", 1, "Character"},
    {"c.kvs", "0XffUL", 1, "Number"},
    {"c.kvs", "1.5f", 1, "Number"},
    {"c.kvs", "6.02E+23", 1, "Number"},
    {"c.kvs", "#  pragma", 1, "Preprocessor"},
    {"c.kvs", "L'w'", 1, "Character"},
    {"c.kvs", "typedef", 1, "Keyword"},
    {"c.kvs", "unsigned", 1, "Type"},
    {"c.kvs", "<<=", 1, "Operator"},
    {"c.kvs", "that ends here */", 1, "Comment"},
    {"cpp.kvs", "R\"(raw \"quotes\" and \\n stay\rraw string continues on this line)\"", 1, "String"},
    {"cpp.kvs", "[[nodiscard]]", 1, "Annotation"},
    {"cpp.kvs", "1'000'000", 1, "Number"},
    {"cpp.kvs", "0xFFFF'FFFFull", 1, "Number"},
    {"cpp.kvs", "constexpr", 1, "Keyword"},
    {"cpp.kvs", "nullptr", 1, "Keyword"},
    {"cpp.kvs", "'\\''", 1, "Character"},
    {"python.kvs", "# Sample for the Python highlighter", 1, "Comment"},
    {"python.kvs", "\"\"\"A module docstring\rthat runs over lines", 1, "String"},
    {"python.kvs", "# no comment.\"\"\"", 1, "String"},
    {"python.kvs", "with \\''' an escaped quote run.'''", 1, "String|Escape|String"},
    {"python.kvs", "@dataclass", 1, "Annotation"},
    {"python.kvs", "def", 1, "Keyword"},
    {"python.kvs", "isinstance", 1, "Built-in"},
    {"python.kvs", "0o17", 1, "Number"},
    {"python.kvs", "1_000_000", 1, "Number"},
    {"python.kvs", "10E+3", 1, "Number"},
    {"python.kvs", "r\"C:\\path\\no\\escape\"", 1, "String"},
    {"python.kvs", "f\"\"\"formatted\rtriple {name}\"\"\"", 1, "String"},
    {"python.kvs", "'single \\'escaped\\' \\\\ backslash'", 1, "String"},
    {"javascript.kvs", "`hello ${name},\ra template literal over lines with ", 1, "String|Escape|Identifier|Escape|String"},
    {"javascript.kvs", "/[\\s,]+/g", 1, "String"},
    {"javascript.kvs", "count/2", 1, "Identifier|Operator|Number"},
    {"javascript.kvs", "\\`", 1, "Escape"},
    {"javascript.kvs", "and \"quotes\" inside`", 1, "String"},
    {"javascript.kvs", "'single \\'escaped\\' /* not a comment */'", 1, "String"},
    {"javascript.kvs", "0o17", 1, "Number"},
    {"javascript.kvs", "10n", 1, "Number"},
    {"javascript.kvs", "async", 1, "Keyword"},
    {"javascript.kvs", "console", 1, "Built-in"},
    {"javascript.kvs", ">>>=", 1, "Operator"},
    {"javascript.kvs", "with \"text\" and `ticks` inside */", 1, "Comment"},
    {"typescript.kvs", "interface", 1, "Keyword"},
    {"typescript.kvs", "string", 1, "Type"},
    {"typescript.kvs", "@sealed", 1, "Annotation"},
    {"typescript.kvs", "with \\`area\\` ", 1, "String|Escape|String|Escape|String"},
    {"html.kvs", "<!DOCTYPE html>", 1, "Preprocessor"},
    {"html.kvs", "over two lines with <b>tags</b> and \"quotes\" inside -->", 1, "Comment"},
    {"html.kvs", "<html", 1, "Tag"},
    {"html.kvs", "lang", 1, "Attribute"},
    {"html.kvs", "\"en\"", 1, "String"},
    {"html.kvs", "data-id=42", 1, "Attribute|Operator|String"},
    {"html.kvs", "&amp;", 1, "Entity"},
    {"html.kvs", "Fish", 1, "Plain"},
    {"html.kvs", "a < sign", 1, "Plain"},
    {"html.kvs", "/>", 1, "Tag"},
    {"html.kvs", "/* CSS inside HTML */", 1, "Comment"},
    {"html.kvs", "color", 1, "Key"},
    {"html.kvs", "#336699", 1, "Number"},
    {"html.kvs", "// JavaScript inside HTML", 1, "Comment"},
    {"html.kvs", "const", 1, "Keyword"},
    {"html.kvs", "\"a string with </b> inside\"", 1, "String"},
    {"html.kvs", "template\rover lines ${n}`", 1, "String|Escape|Identifier|Escape|String"},
    {"html.kvs", "</script", 1, "Tag"},
    {"html.kvs", "</SCRIPT", 1, "Tag"},
    {"html.kvs", "</body", 1, "Tag"},
    {"css.kvs", "over two lines with \"quotes\" and { braces } inside */", 1, "Comment"},
    {"css.kvs", "@media", 1, "Preprocessor"},
    {"css.kvs", "body", 1, "Tag"},
    {"css.kvs", ".main", 1, "Attribute"},
    {"css.kvs", ":hover", 1, "Keyword"},
    {"css.kvs", "[type=\"text\"]", 1, "Key|String|Key"},
    {"css.kvs", "background", 1, "Key"},
    {"css.kvs", "1.5em", 1, "Number"},
    {"css.kvs", "!important", 1, "Keyword"},
    {"css.kvs", "rgba", 1, "Built-in"},
    {"css.kvs", "\"\\201C escaped \\\" quote\"", 1, "String"},
    {"css.kvs", ".narrow", 1, "Attribute"},
    {"java.kvs", "@FunctionalInterface", 1, "Annotation"},
    {"java.kvs", "\"\"\"\r            A text block over lines", 1, "String"},
    {"java.kvs", "with \"quotes\" and \\\"\"\" escaped.", 1, "String|Escape|String"},
    {"java.kvs", "0x7FFF_FFFFL", 1, "Number"},
    {"java.kvs", "'\\u0041'", 1, "Character"},
    {"java.kvs", "synchronized", 1, "Keyword"},
    {"java.kvs", "boolean", 1, "Type"},
    {"csharp.kvs", "#region", 1, "Preprocessor"},
    {"csharp.kvs", "@\"C:\\no\\escapes\\here \"\"quoted\"\" and\ra second line of the verbatim string\"", 1,
     "String"},
    {"csharp.kvs", "$\"count = {count,5:D}\"", 1, "String|Identifier|Plain|Number|Operator|Identifier|String"},
    {"csharp.kvs", "A raw string over lines with \"quotes\".", 1, "String"},
    {"csharp.kvs", "9.99m", 1, "Number"},
    {"csharp.kvs", "decimal", 1, "Type"},
    {"csharp.kvs", "foreach", 1, "Keyword"},
    {"go.kvs", "`a raw string\rover lines with \\n no escapes and \"quotes\"`", 1, "String"},
    {"go.kvs", "'\\''", 1, "Character"},
    {"go.kvs", "0o17", 1, "Number"},
    {"go.kvs", "func", 1, "Keyword"},
    {"go.kvs", "float64", 1, "Type"},
    {"go.kvs", "panic", 1, "Built-in"},
    {"rust.kvs", "/* A block comment /* with a nested comment */ still comment\r   over lines */", 1,
     "Comment"},
    {"rust.kvs", "#![allow(dead_code)]", 1, "Annotation"},
    {"rust.kvs", "\"a string\rover lines\"", 1, "String"},
    {"rust.kvs", "\\\"", 1, "Escape"},
    {"rust.kvs", "r#\"a \"quoted\" raw string\"#", 1, "String"},
    {"rust.kvs", "r##\"contains \"# inside\"##", 1, "String"},
    {"rust.kvs", "'\\u{1F600}'", 1, "Character"},
    {"rust.kvs", "'\\''", 1, "Character"},
    {"rust.kvs", "println!", 1, "Built-in"},
    {"rust.kvs", "0xFF", 1, "Number"},
    {"rust.kvs", "fn", 1, "Keyword"},
    {"rust.kvs", "HashMap", 1, "Type"},
    {"json.kvs", "\"name\"", 1, "Key"},
    {"json.kvs", "\"kiv \\\"editor\\\" with \\\\ escapes\"", 1, "String"},
    {"json.kvs", "\"editor\"", 1, "String"},
    {"json.kvs", "\"inner\"", 1, "Key"},
    {"json.kvs", "\"deep\"", 1, "String"},
    {"json.kvs", "\"a value: not a key\"", 1, "String"},
    {"json.kvs", "\"last\"", 1, "Key"},
    {"json.kvs", "-1.5e-3", 1, "Number"},
    {"json.kvs", "null", 1, "Keyword"},
    {"xml.kvs", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 1, "Preprocessor"},
    {"xml.kvs", "<x:item", 1, "Tag"},
    {"xml.kvs", "xmlns:x", 1, "Attribute"},
    {"xml.kvs", "'2'", 1, "String"},
    {"xml.kvs", "&#x41;", 1, "Entity"},
    {"xml.kvs", "<![CDATA[ raw <data> & \"quotes\"\rover lines ]]>", 1, "String"},
    {"xml.kvs", "over two lines with <tags> and \"quotes\" -->", 1, "Comment"},
    {"ini.kvs", "; Sample for the INI highlighter", 1, "Comment"},
    {"ini.kvs", "[colors.dark]", 1, "Section"},
    {"ini.kvs", "font", 1, "Key"},
    {"ini.kvs", "=", 1, "Operator"},
    {"ini.kvs", "#000000 ; not a comment inside the value", 1, "String"},
    {"yaml.kvs", "# Sample for the YAML highlighter", 1, "Comment"},
    {"yaml.kvs", "%YAML 1.2", 1, "Preprocessor"},
    {"yaml.kvs", "---", 1, "Preprocessor"},
    {"yaml.kvs", "version", 1, "Key"},
    {"yaml.kvs", "6.02e+23", 1, "Number"},
    {"yaml.kvs", "true", 1, "Keyword"},
    {"yaml.kvs", "'it''s single\r  and runs over lines'", 1, "String"},
    {"yaml.kvs", "\"a double-quoted string\r  over two lines\"", 1, "String"},
    {"yaml.kvs", "from 'a' to 'b\r  c' is plain", 1, "Plain"},
    {"yaml.kvs", "name == \"x\" or it's 'y'", 1, "Plain"},
    {"yaml.kvs", "&defaults", 1, "Variable"},
    {"yaml.kvs", "*defaults", 1, "Variable"},
    {"yaml.kvs", "!!str", 1, "Type"},
    {"shell.kvs", "# Sample for the shell highlighter", 1, "Comment"},
    {"shell.kvs", "\"hello ", 1, "String"},
    {"shell.kvs", "$name", 1, "Variable"},
    {"shell.kvs", "\\$", 1, "Escape"},
    {"shell.kvs", "${name:-default}", 1, "Variable"},
    {"shell.kvs", "\rover two lines\"", 1, "String"},
    {"shell.kvs", "x=#not-comment", 1, "Plain|Operator|Plain"},
    {"shell.kvs", "\"made `date +%s` by `id", 1, "String|Operator|Plain|Operator|String|Operator|Plain"},
    {"shell.kvs", "\t-n | tr \"a\" 'b'`\"", 1, "Plain|Operator|Plain|String|Plain|String|Operator|String"},
    {"shell.kvs", "$((count", 1, "Operator|Plain"},
    {"shell.kvs", "'no $expansion or \\escapes here\rand over lines too'", 1, "String"},
    {"shell.kvs", "file#1", 1, "Plain"},
    {"shell.kvs", "<<EOF\rA here-document with $name and \"quotes\"\rover lines\rEOF", 1, "String"},
    {"shell.kvs", "$#", 1, "Variable"},
    {"shell.kvs", "esac", 1, "Keyword"},
    {"shell.kvs", "printf", 1, "Built-in"},
    {"shell.kvs", "&&", 1, "Operator"},
    {"sql.kvs", "-- Sample for the SQL highlighter", 1, "Comment"},
    {"sql.kvs", "over lines with 'quotes' and -- no line comment */", 1, "Comment"},
    {"sql.kvs", "'it''s unnamed'", 1, "String"},
    {"sql.kvs", "'a string\rover two lines with */ inside'", 1, "String"},
    {"sql.kvs", "\"order items\"", 1, "Identifier"},
    {"sql.kvs", "[other col]", 1, "Identifier"},
    {"sql.kvs", "select", 1, "Keyword"},
    {"sql.kvs", "VARCHAR", 1, "Type"},
    {"sql.kvs", "count", 1, "Built-in"},
    {"sql.kvs", "@new_name", 1, "Variable"},
    {"sql.kvs", "3e2", 1, "Number"},
    {"pascal.kvs", "over lines with 'quotes' and (* no nesting }", 1, "Comment"},
    {"pascal.kvs", "over lines with { braces } *)", 1, "Comment"},
    {"pascal.kvs", "{$MODE OBJFPC}", 1, "Preprocessor"},
    {"pascal.kvs", "(*$I include.inc*)", 1, "Preprocessor"},
    {"pascal.kvs", "'it''s a ''quoted'' string'", 1, "String"},
    {"pascal.kvs", "#13#10", 1, "Character"},
    {"pascal.kvs", "#$09", 1, "Character"},
    {"pascal.kvs", "$7FFF", 1, "Number"},
    {"pascal.kvs", "%1010", 1, "Number"},
    {"pascal.kvs", "begin", 1, "Keyword"},
    {"pascal.kvs", "Integer", 1, "Type"},
    {"pascal.kvs", ":=", 1, "Operator"},
    {"makefile.kvs", "# Sample for the Makefile highlighter", 1, "Comment"},
    {"makefile.kvs", "all", 3, "Section"},  // after -Wall and .PHONY: all
    {"makefile.kvs", "$(CC)", 1, "Variable"},
    {"makefile.kvs", "$(wildcard", 1, "Variable|Built-in"},
    {"makefile.kvs", "$(OBJ:.o=.d)", 1, "Variable"},
    {"makefile.kvs", "include/%.h", 1, "Plain"},
    {"makefile.kvs", "$@", 1, "Variable"},
    {"makefile.kvs", "\"built $@ from $(SRC) \\\r\t  with $(CC)\"", 1, "String|Variable|String|Variable|String|Variable|String"},
    {"makefile.kvs", ".PHONY", 1, "Keyword"},
    {"makefile.kvs", "ifeq", 1, "Keyword"},
    {"makefile.kvs", "?=", 1, "Operator"},
    {"markdown.kvs", "# Sample for the Markdown highlighter", 1, "Heading"},
    {"markdown.kvs", "*emphasis*", 2, "Emphasis"},
    {"markdown.kvs", "**strong**", 1, "Strong"},
    {"markdown.kvs", "`inline code`", 1, "Code"},
    {"markdown.kvs", "snake_case_word", 1, "Plain"},
    {"markdown.kvs", "2 * 3 * 4", 1, "Plain"},
    {"markdown.kvs", "1. a numbered item", 1, "Operator|Plain"},
    {"markdown.kvs", "> A block quote", 1, "Comment"},
    {"markdown.kvs", "[a link](http://example.com \"title\")", 1, "Link"},
    {"markdown.kvs", "```python\rdef fenced():", 1, "Code"},
    {"markdown.kvs", "Heading # not", 1, "Plain"},
    {"kiv.kvs", "// Sample for the highlighter of language scripts.", 1, "Comment"},
    {"kiv.kvs", "over lines with 'quotes' and %%Words inside */", 1, "Comment"},
    {"kiv.kvs", "%%Language", 1, "Section"},
    {"kiv.kvs", "#include <include/styles.kvi>", 1, "Preprocessor"},
    {"kiv.kvs", "'Sample \\'quoted\\' name'", 1, "String"},
    {"kiv.kvs", "EditableStyles", 1, "Keyword"},
    {"kiv.kvs", "__STD_IDENTIFIER", 1, "Built-in"},
    {"kiv.kvs", "clNavy", 1, "Built-in"},
    {"kiv.kvs", "100", 1, "Number"},
    {"kotlin.kvs", "@file:JvmName", 1, "Annotation"},
    {"kotlin.kvs", "\"\"\"\r        A raw string over lines with \"quotes\", $args and \\n no escapes.", 1, "String"},
    {"kotlin.kvs", "'\\''", 1, "Character"},
    {"kotlin.kvs", "6.02E+23", 1, "Number"},
    {"kotlin.kvs", "suspend", 1, "Keyword"},
    {"kotlin.kvs", "`odd name`", 1, "Identifier"},
    {"swift.kvs", "#\"A raw string with \\n and \"quotes\"\"#", 1, "String"},
    {"swift.kvs", "#elseif", 1, "Preprocessor"},
    {"swift.kvs", "@MainActor", 1, "Annotation"},
    {"swift.kvs", "guard", 1, "Keyword"},
    {"dart.kvs", "r'C:\\path\\no\\escape $name'", 1, "String"},
    {"dart.kvs", "'''\rA triple-quoted string over lines\rwith 'quotes' and // no comment.'''", 1, "String"},
    {"dart.kvs", "'Hello, $name! It\\'s ${_count * 2} times'", 1, "String"},
    {"scala.kvs", "s\"Hello, $name! ${name.length} letters\"", 1, "String"},
    {"scala.kvs", "'\\n'", 1, "Character"},
    {"groovy.kvs", "~/\\d+\\/[a-z]*/", 1, "String"},
    {"groovy.kvs", "$/C:\\path\\with $name/$", 1, "String"},
    {"groovy.kvs", "#!/usr/bin/env groovy", 1, "Comment"},
    {"objc.kvs", "@\"Hello, %@! \\\"%ld\\\" times\\n\"", 1, "String"},
    {"objc.kvs", "@implementation", 1, "Keyword"},
    {"objc.kvs", "#import <Foundation/Foundation.h>", 1, "Preprocessor"},
    {"objc.kvs", "dead code, drawn as a comment", 1, "Comment"},
    {"ruby.kvs", "=begin\rA documentation block over lines", 1, "Comment"},
    {"ruby.kvs", "#{name.upcase}", 1, "Escape|Identifier|Plain|Identifier|Escape"},
    {"ruby.kvs", "/\r        \\A \\s* (['\"]) # a quote over lines\r      /", 1, "String"},
    {"ruby.kvs", "%w[alpha beta gamma]", 1, "String"},
    {"ruby.kvs", "/\\A\\s*(?:#|\\/\\/)/", 1, "String"},
    {"ruby.kvs", "(count / 2.0)", 1, "Plain|Identifier|Plain|Operator|Plain|Number|Plain"},
    {"ruby.kvs", "<<~SQL\r  SELECT * FROM users\r  WHERE name = 'kiv' -- \"quoted\" text, not Ruby\rSQL", 1, "String"},
    {"ruby.kvs", ":older", 1, "Variable"},
    {"ruby.kvs", "@@instances", 1, "Variable"},
    {"ruby.kvs", "Data after the end marker", 1, "Comment"},
    {"perl.kvs", "=head1 NAME", 1, "Comment"},
    {"perl.kvs", "qw/alpha beta gamma/", 1, "String"},
    {"perl.kvs", "s/a/A/", 1, "String"},
    {"perl.kvs", "/^[a-z]+$/", 1, "String"},
    {"perl.kvs", "$count / 2", 1, "Variable|Plain|Operator|Plain|Number"},
    {"perl.kvs", "<<\"EOT\";\rA here-document", 1, "String|Plain|String"},
    {"perl.kvs", "%config", 1, "Variable"},
    {"lua.kvs", "--[==[ A level-2 comment: ]] does not end it,\rnor ]=] ]==]", 1, "Comment"},
    {"lua.kvs", "[=[ A level-1 string with ]] inside ]=]", 1, "String"},
    {"lua.kvs", "::continue::", 1, "Annotation"},
    {"toml.kvs", "[[products]]", 1, "Section"},
    {"toml.kvs", "1979-05-27T07:32:00-08:00", 1, "Number"},
    {"toml.kvs", "'''\rA multi-line literal string: \\n stays, # stays.'''", 1, "String"},
    {"toml.kvs", "temp_targets", 1, "Key"},
    {"dockerfile.kvs", "# syntax=docker/dockerfile:1.6", 1, "Preprocessor"},
    {"dockerfile.kvs", "HEALTHCHECK", 1, "Keyword"},
    {"dockerfile.kvs", "${DEBIAN_VERSION}", 1, "Variable"},
    {"dockerfile.kvs", "# the shell's comment", 1, "Comment"},
    {"dockerfile.kvs", "a#fragment", 1, "Plain"},
    {"dockerfile.kvs", "<<EOF\rset -eu", 1, "String"},
    {"cmake.kvs", "#[=[ A level-1 bracket comment: ]] does not end it ]=]", 1, "Comment"},
    {"cmake.kvs", "[=[ Level 1: ]] stays inside ]=]", 1, "String"},
    {"cmake.kvs", "target_compile_options", 1, "Built-in"},
    {"cmake.kvs", "${PROJECT_NAME}", 1, "Variable"},
    {"cmake.kvs", "endforeach", 1, "Keyword"},
    {"diff.kvs", "@@ -10,7 +10,7 @@ int count_lines(const char *text)", 1, "Section"},
    {"diff.kvs", "+            ++lines;", 1, "String"},
    {"diff.kvs", "-            lines++;", 1, "Attribute"},
    {"diff.kvs", "The commit message: - and + inside a line do not count.", 1, "Plain"},
    {"protobuf.kvs", "repeated", 1, "Keyword"},
    {"protobuf.kvs", "fixed64", 1, "Type"},
    {"protobuf.kvs", "'other.proto'", 1, "String"},
    {"graphql.kvs", "\"\"\"\rA block string over lines", 1, "String"},
    {"graphql.kvs", "$filter", 1, "Variable"},
    {"graphql.kvs", "@include", 1, "Annotation"},
    {"hcl.kvs", "${join(", 1, "Escape|Built-in|Plain"},
    {"hcl.kvs", "<<-EOT\r    #!/bin/sh", 1, "String"},
    {"hcl.kvs", "resource", 1, "Keyword"},
    {"batch.kvs", "rem Sample for the batch highlighter", 1, "Comment"},
    {"batch.kvs", ":sub", 2, "Section"},
    {"batch.kvs", "%~dp0", 1, "Variable"},
    {"batch.kvs", "!COUNT!", 1, "Variable"},
    {"vb.kvs", "REM An old-style comment", 1, "Comment"},
    {"vb.kvs", "\"! \"\"Quoted\"\" text\"", 1, "String"},
    {"vb.kvs", "#1/31/2024#", 1, "Number"},
    {"vb.kvs", "#Region \"Greeting\"", 1, "Preprocessor"},
    {"r.kvs", "r\"(C:\\path\\no\\escape and \"quotes\")\"", 1, "String"},
    {"r.kvs", "%in%", 1, "Operator"},
    {"r.kvs", "\"A string\rover two lines\"", 1, "String"},
    {"haskell.kvs", "{-# LANGUAGE OverloadedStrings #-}", 1, "Preprocessor"},
    {"haskell.kvs", "foldl'", 1, "Identifier"},
    {"haskell.kvs", "x --> y", 1, "Identifier|Plain|Operator|Plain|Identifier"},
    {"haskell.kvs", "'\\''", 1, "Character"},
    {"elixir.kvs", "~r/^\\d+\\/[a-z]*$/", 1, "String"},
    {"elixir.kvs", "@moduledoc", 1, "Annotation"},
    {"elixir.kvs", ":nothing", 1, "Variable"},
    {"elixir.kvs", "1..times", 1, "Number|Operator|Identifier"},
    {"powershell.kvs", "<#\r.SYNOPSIS", 1, "Comment"},
    {"powershell.kvs", "@\"\rA here-string over lines with $Name", 1, "String"},
    {"powershell.kvs", "`\"", 1, "Escape"},
    {"powershell.kvs", "$($Who -replace \"o\", '0') and", 1, "Operator|Variable|Plain|Attribute|Plain|String|Plain|String|Operator|String"},
    {"powershell.kvs", "-Recurse", 1, "Attribute"},
    {"powershell.kvs", "[System.IO.File]", 1, "Type"},
    {"asm.kvs", "#include <asm/unistd.h>", 1, "Preprocessor"},
    {"asm.kvs", "; a semicolon comment", 1, "Comment"},
    {"asm.kvs", "%rax", 1, "Variable"},
    {"asm.kvs", ".globl", 1, "Keyword"},
    {"latex.kvs", "$E = mc^2$", 1, "Code"},
    {"latex.kvs", "\\section", 1, "Heading"},
    {"latex.kvs", "{itemize}", 1, "Tag"},
    {"latex.kvs", "\\$", 1, "Escape"},
    {"latex.kvs", "% not a comment, $not math$.", 1, "String"},
    {"rst.kvs", "-------------", 1, "Heading"},
    {"rst.kvs", ".. note::", 1, "Preprocessor"},
    {"rst.kvs", ".. This is a comment", 1, "Comment"},
    {"rst.kvs", "   def greet(name):", 1, "Code"},
    {"rst.kvs", "**strong text**", 1, "Strong"},
    {"scss.kvs", "$primary", 1, "Variable"},
    {"scss.kvs", "@include", 1, "Preprocessor"},
    {"scss.kvs", "text-decoration", 1, "Key"},
    {"scss.kvs", "-1.5em", 1, "Number"},
    {"less.kvs", "@primary", 1, "Variable"},
    {"less.kvs", "~\"calc(100% - @{gap})\"", 1, "String"},
    {"less.kvs", "border-radius", 1, "Key"},
    {"jsx.kvs", "<section", 1, "Tag"},
    {"jsx.kvs", "className", 1, "Attribute"},
    {"jsx.kvs", "&amp;", 1, "Entity"},
    {"jsx.kvs", "a < b", 1, "Identifier|Plain|Operator|Plain|Identifier"},
    {"tsx.kvs", "interface", 1, "Keyword"},
    {"tsx.kvs", "<strong>", 1, "Tag"},
    {"tsx.kvs", "count < 10", 1, "Identifier|Plain|Operator|Plain|Number"},
    {"php.kvs", "<?php", 1, "Preprocessor"},
    {"php.kvs", "$this", 1, "Variable"},
    {"php.kvs", "#[\\Attribute(\\Attribute::TARGET_CLASS)]", 1, "Annotation"},
    {"php.kvs", "<<<EOT\r    A heredoc with $name", 1, "String"},
    {"php.kvs", "// a comment that ends with the block ", 1, "Comment"},
    {"php.kvs", "<title>", 1, "Tag"},
    {"php.kvs", "42 / 2", 1, "Number|Plain|Operator|Plain|Number"},
};

// Checks that the right styles come out, where the re-scan tests only check that two scans agree;
// a script that colours everything wrongly but consistently would pass those and fail here.
TEST(BundledLanguages, SampleConstructsGetTheirStyles) {
  // The script that parser and h currently belong to. It is empty at first, which matches no row,
  // so the first row always loads its language.
  std::string lastFile;
  // Declared outside the loop so that neighbouring rows can share one compiled script. The same
  // parser is therefore compiled again for each language, and every compile has to replace what
  // the previous script set up.
  TKivParser parser;
  // The full scan of the current sample. It has to change together with the parser, because
  // StyleOf() gets both and the values in h have a meaning only under the script that produced
  // them.
  kiv::testing::THighlighted h;
  for (const StyleCase& c : kStyleCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.piece);
    // Compares the text, since lastFile is a std::string. The rows are grouped by script, so each
    // language is compiled and scanned once; a row outside its group would still be tested
    // correctly and would only cost another compile and scan.
    if (c.file != lastFile) {
      // The row is needed for the path of the sample. One side is made a std::string because both
      // names are plain character pointers, and comparing those would compare addresses instead of
      // text.
      const auto it = std::find_if(Languages().begin(), Languages().end(),
                                   [&](const LanguageCase& l) { return std::string(l.file) == c.file; });
      // Stops the test if a style case names a script that has no row, for instance after a
      // misspelling, since the iterator is dereferenced just below.
      ASSERT_NE(it, Languages().end());
      CompileLanguage(parser, c.file);
      // Comes after the compile, because the scan runs with the rules now held by the parser. The
      // sample is scanned from its start, so the pieces are judged in their real surroundings,
      // such as a string inside a script block in HTML.
      h = kiv::testing::Highlight(parser, kiv::testing::ReadSample(SampleOf(*it)));
      lastFile = c.file;
    }
    // A wrong style does not stop the loop: all the failing rows are reported in one run, each
    // with the script and the piece named by the trace above.
    EXPECT_EQ(kiv::testing::StyleOf(parser, h, c.piece, c.occurrence), c.style);
  }
}

// The first line (from the restart point of `line` on) where a re-scan disagrees with the full
// scan, or an empty string.
std::string RescanMismatch(TKivParser& parser, const std::string& text) {
  // Made from the very text passed in. Values kept from before an edit would be shifted by the
  // inserted characters and could not serve as a reference.
  const auto full = kiv::testing::Highlight(parser, text);
  // The same walk over line starts as in the test above, but it ends at the first difference.
  // Every line costs a scan up to the end of the text, so the time grows with the number of lines
  // times the length; long samples make the typing test below slow.
  for (std::size_t line = 1; line < text.size(); ++line) {
    if (text[line - 1] != '\r') continue;
    // Asks for the place where a scan for this line may resume, judged by the values of the edited
    // text. With an unclosed opener further up, that place may be far above the line.
    const auto [start, value, previous] = kiv::testing::RestartPoint(parser, full, static_cast<CharIndex>(line));
    const auto again = kiv::testing::Highlight(parser, text, start, value, previous);
    // Positions before the start are left out, since the second scan did not produce them; from
    // there on, every character has to agree.
    for (std::size_t i = static_cast<std::size_t>(start); i < text.size(); ++i)
      if (again.Values[i] != full.Values[i])
        return "re-scan for the line at " + std::to_string(line) + " from " + std::to_string(start) +
               " differs at " + std::to_string(i) + " near \"" + text.substr(i, 20) + "\"";
  }
  // Empty stands for agreement on all lines, and the caller tests for just that. A text of a
  // single line gives it too, as there is nowhere to restart.
  return {};
}

// Typing the opening of a multi-line construct (or of a half-finished one) into a sample must
// leave the text in a shape whose re-scans still agree with a full scan: the restart points
// and context states hold for unterminated comments, strings and blocks too.
TEST(BundledLanguages, RescanAgreesAfterTypingAnOpener) {
  // All of these are tried in every language, also where they open nothing: no particular styles
  // are expected, only that both ways of scanning agree. None is closed by the test, so a
  // construct runs on to a closer that happens to be in the sample, or to the end of the text.
  const char* const openers[] = {"/*",       "\"",   "'", "`",  "'''", "\"\"\"",
                                 "<script>", "<!--", "{", "(*", "[",   "#"};
  for (const LanguageCase& c : Languages()) {
    SCOPED_TRACE(c.file);
    TKivParser parser;
    // Once for each language is enough: the script stays the same for all the edits, and only the
    // text changes.
    CompileLanguage(parser, c.file);
    const std::string text = kiv::testing::ReadSample(SampleOf(c));
    // Holds 0 from the beginning, for the first line, so it is never empty and the two picks below
    // always have an element to read.
    std::vector<std::size_t> lineStarts{0};
    // Leaves out a '\r' that is the last character, as no line follows it: "a\rb\r" gives the
    // starts 0 and 2. Adding to i, instead of subtracting from size(), keeps the comparison right
    // for an empty text, where the unsigned size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '\r') lineStarts.push_back(i + 1);
    // With 12 openers at two places, each language gets 24 edited texts. The places are the starts
    // of lines a quarter and half of the way down: with 40 lines these are the elements 10 and 20,
    // the 11th and the 21st line. Both leave a good part of the sample below the opener, where a
    // wrong state can show.
    for (const char* opener : openers)
      for (const std::size_t at : {lineStarts[lineStarts.size() / 4], lineStarts[lineStarts.size() / 2]}) {
        // A fresh copy for each trial, so that openers do not pile up and the positions, which
        // were taken from the unedited text, stay right.
        std::string edited = text;
        edited.insert(at, opener);
        // The edited text gets a full scan of its own in there, so an opener may change the styles
        // below it as much as it likes; it is a fault only when a restarted scan sees them
        // differently.
        const std::string mismatch = RescanMismatch(parser, edited);
        // The trials are independent, so a failure does not stop the others. Positions in the
        // mismatch count in the edited text: those after the insertion are larger than in the
        // sample file by the length of the opener.
        EXPECT_TRUE(mismatch.empty()) << "after typing " << opener << " at " << at << ": " << mismatch;
      }
  }
}

}  // namespace
}  // namespace kiv
