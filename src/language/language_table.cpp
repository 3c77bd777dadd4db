// The table of bundled languages and the look-ups by name and by file name.
#include "language/language_table.hpp"

#include <array>
#include <vector>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Rows are searched from the top and the first match wins, so when two languages list the same
// pattern the earlier row takes the file. Patterns are separated by spaces. One that starts with a
// dot is compared with the file's last extension, ignoring case; any other is a whole file name
// compared with exact case. The extension is cut at the last dot, so a pattern with two dots such
// as ".d.ts" would not match "x.d.ts". The array size is written out and must grow with each added
// row, or the initializer does not compile.
constexpr std::array<TLanguageInfo, 51> kLanguages = {{
    {"asm", "GNU Assembler", ".s .sx"},
    {"batch", "Batch", ".bat .cmd"},
    {"c", "C", ".c .h"},
    {"cmake", "CMake", "CMakeLists.txt .cmake"},
    {"cpp", "C++",
     ".cpp .cc .cxx .c++ .hpp .hh .hxx .h++ .ipp .inl .tcc .tpp .ixx .cppm algorithm any array "
     "atomic bitset chrono cmath complex condition_variable cstddef cstdint cstdio cstdlib "
     "cstring deque exception filesystem fstream functional future iomanip ios iosfwd iostream "
     "istream iterator limits list locale map memory mutex new numeric optional ostream queue "
     "random ratio regex set span sstream stack stdexcept streambuf string string_view "
     "system_error thread tuple type_traits typeinfo unordered_map unordered_set utility "
     "valarray variant vector"},
    {"csharp", "C#", ".cs .csx"},
    {"css", "CSS", ".css"},
    {"dart", "Dart", ".dart"},
    {"diff", "Diff", ".diff .patch"},
    {"dockerfile", "Dockerfile", "Dockerfile Containerfile Dockerfile.* .dockerfile .containerfile"},
    {"elixir", "Elixir", ".ex .exs mix.lock"},
    {"go", "Go", ".go"},
    {"graphql", "GraphQL", ".graphql .gql .graphqls"},
    {"groovy", "Groovy", ".groovy .gvy .gy .gradle Jenkinsfile"},
    {"haskell", "Haskell", ".hs .hsc .hs-boot"},
    {"hcl", "HCL", ".tf .tfvars .hcl .nomad"},
    {"html", "HTML", ".html .htm .xhtml .shtml"},
    {"ini", "INI", ".ini .cfg .conf .properties .desktop .service .editorconfig .gitconfig"},
    {"java", "Java", ".java"},
    {"javascript", "JavaScript", ".js .mjs .cjs"},
    {"json", "JSON", ".json .jsonc .geojson .webmanifest .babelrc .eslintrc"},
    {"jsx", "JSX", ".jsx"},
    {"kiv", "Kiv script", ".kvs .kvi"},
    {"kotlin", "Kotlin", ".kt .kts"},
    {"latex", "LaTeX", ".tex .sty .cls .ltx .dtx .ins"},
    {"less", "Less", ".less"},
    {"lua", "Lua", ".lua .rockspec"},
    {"makefile", "Makefile", "Makefile makefile GNUmakefile Makefile.am Makefile.in .mk .mak .make"},
    {"markdown", "Markdown", ".md .markdown .mkd .mdown"},
    {"objc", "Objective-C", ".m .mm"},
    {"pascal", "Pascal", ".pas .pp .dpr .lpr .inc"},
    {"perl", "Perl", ".pl .pm .t .pod .psgi cpanfile"},
    {"php", "PHP", ".php .phtml .php3 .php4 .php5 .php7 .phps"},
    {"powershell", "PowerShell", ".ps1 .psm1 .psd1"},
    {"protobuf", "Protocol Buffers", ".proto"},
    {"python", "Python", ".py .pyw .pyi SConstruct SConscript"},
    {"r", "R", ".r .rprofile"},
    {"rst", "reStructuredText", ".rst .rest"},
    {"ruby", "Ruby",
     ".rb .rbw .rake .gemspec .ru Gemfile Rakefile Guardfile Vagrantfile Podfile Brewfile .irbrc"},
    {"rust", "Rust", ".rs"},
    {"scala", "Scala", ".scala .sc .sbt"},
    {"scss", "SCSS", ".scss"},
    {"shell", "Shell", ".sh .bash .zsh .ksh .dash .bashrc .bash_profile .profile .zshrc"},
    {"sql", "SQL", ".sql"},
    {"swift", "Swift", ".swift"},
    {"toml", "TOML", ".toml Cargo.lock Pipfile poetry.lock"},
    {"tsx", "TSX", ".tsx"},
    {"typescript", "TypeScript", ".ts .mts .cts"},
    {"vb", "Visual Basic", ".vb .vbs .bas .frm"},
    {"xml", "XML",
     ".xml .xsd .xsl .xslt .svg .plist .csproj .vcxproj .props .targets .xaml .rss .atom .wsdl "
     ".ui"},
    {"yaml", "YAML", ".yaml .yml"},
}};

// Interpreters of a #! line, by language name.
struct TShebang {
  // Has to be a Name in kLanguages: it is resolved with FindLanguageByName, and an unknown one
  // gives null, as if no interpreter had matched.
  const char* Language;
  // Compared with exact case after trailing digits and dots have been cut from the program's name,
  // so an entry that itself ends in a digit could not match.
  const char* Interpreters;  // separated by spaces; a trailing version ("python3.11") is ignored
};
// Keep one row per language: ShebangsOf returns the list of the first row it finds and would not
// show a second.
constexpr TShebang kShebangs[] = {
    {"python", "python pypy"},
    {"shell", "sh bash zsh ksh dash ash mksh"},
    {"javascript", "node nodejs deno bun"},
    {"typescript", "ts-node"},
    {"makefile", "make"},
    {"ruby", "ruby jruby"},
    {"perl", "perl"},
    {"php", "php"},
    {"lua", "lua luajit"},
    {"r", "Rscript"},
    {"powershell", "pwsh powershell"},
    {"groovy", "groovy"},
    {"scala", "scala"},
    {"elixir", "elixir"},
    {"swift", "swift"},
    {"dart", "dart"},
    {"haskell", "runhaskell runghc"},
};

// Editor mode names that differ from the language names.
struct TAlias {
  // For a modeline to reach it, an alias may hold only characters that IsWordChar accepts, because
  // the name is cut at the first other one.
  const char* Alias;
  const char* Language;
};
// Consulted only after the language names themselves, so an alias spelled like a language name
// would have no effect.
constexpr TAlias kAliases[] = {
    {"c++", "cpp"},  {"cxx", "cpp"},       {"cs", "csharp"},      {"js", "javascript"},
    {"ts", "typescript"}, {"sh", "shell"}, {"bash", "shell"},     {"zsh", "shell"},
    {"md", "markdown"}, {"py", "python"},  {"python3", "python"}, {"make", "makefile"},
    {"yml", "yaml"},  {"rs", "rust"},      {"dosini", "ini"},     {"conf", "ini"},
    {"delphi", "pascal"}, {"html5", "html"},    {"xhtml", "html"},
    {"rb", "ruby"},   {"pl", "perl"},        {"ps1", "powershell"}, {"tf", "hcl"},
    {"terraform", "hcl"}, {"tex", "latex"}, {"plaintex", "latex"}, {"objcpp", "objc"},
    {"objective-c", "objc"}, {"docker", "dockerfile"}, {"hs", "haskell"}, {"ex", "elixir"},
    {"exs", "elixir"}, {"kt", "kotlin"},   {"vbnet", "vb"},       {"vbs", "vb"},
    {"basic", "vb"},  {"dosbatch", "batch"}, {"bat", "batch"},    {"proto", "protobuf"},
    {"gql", "graphql"}, {"patch", "diff"}, {"javascriptreact", "jsx"}, {"typescriptreact", "tsx"},
    {"gas", "asm"},   {"restructuredtext", "rst"}, {"rake", "ruby"}, {"gradle", "groovy"},
};

bool SameName(std::string_view a, std::string_view b) {
  // Equal sizes are what lets the loop index b with a's positions.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<Byte>(a[i])) != lower(static_cast<Byte>(b[i]))) return false;
  return true;
}

// A whole-name pattern: the name itself, or with a trailing ".*" any name that starts with what
// comes before the "*" ("Dockerfile.*" takes Dockerfile.dev).
bool NameMatches(std::string_view pattern, std::string_view file) {
  // A lone "*" is not a wildcard; it falls through to the exact comparison.
  if (pattern.size() > 1 && pattern.back() == '*') {
    const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    // The file must be longer than the prefix, so the "*" stands for at least one character: with
    // "Dockerfile.*" the prefix has 11 characters, "Dockerfile.dev" with 14 matches and
    // "Dockerfile." with 11 does not.
    return file.size() > prefix.size() && file.substr(0, prefix.size()) == prefix;
  }
  return pattern == file;
}

// Calls `match` with every pattern of the language until it returns true.
template <typename F>
bool AnyPattern(const TLanguageInfo& language, F match) {
  std::string_view rest = language.Patterns;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    // For the last pattern space is npos, and substr then takes all that is left.
    const std::string_view pattern = rest.substr(0, space);
    // Empty pieces from doubled spaces are skipped, so `match` may read p[0] without a check of
    // its own.
    if (!pattern.empty() && match(pattern)) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so it and pointers to its
// rows can be kept.
std::span<const TLanguageInfo> BundledLanguages() { return kLanguages; }

// Looks at the Name column only, ignoring case; display titles and editor aliases are not tried.
// Null when no row has the name.
const TLanguageInfo* FindLanguageByName(std::string_view name) {
  for (const TLanguageInfo& language : kLanguages)
    if (SameName(language.Name, name)) return &language;
  return nullptr;
}

// Decides from the path alone: whole names are tried over the entire table before any extension,
// so "CMakeLists.txt" is settled by its name. An ".h" file is reported as C here, since there is
// no text to look at; DetectLanguage can refine that.
const TLanguageInfo* FindLanguageForFile(std::string_view path) {
  // Both separators count on every platform. A path that ends in one leaves an empty file name,
  // which matches nothing.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] != '.' && NameMatches(p, file); }))
      return &language;
  const std::size_t dot = file.rfind('.');
  // A leading dot does not begin an extension here, so ".bashrc" gives null; DetectLanguage
  // handles such names in a branch of its own.
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  const std::string_view extension = file.substr(dot);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] == '.' && SameName(p, extension); }))
      return &language;
  return nullptr;
}

}  // namespace kiv

namespace kiv {
namespace {

// Besides letters, digits and "_", the signs "+", "-" and "#" count, so that mode names such as
// "c++" and "objective-c" are read whole. LooksLikeCpp uses the same set to tell where a word
// starts.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == '-' || c == '#';
}

// A language by its name or an editor alias of it.
const TLanguageInfo* FindByModeName(std::string_view name) {
  if (const TLanguageInfo* l = FindLanguageByName(name)) return l;
  for (const TAlias& a : kAliases)
    if (SameName(a.Alias, name)) return FindLanguageByName(a.Language);
  return nullptr;
}

// The interpreter of a #! line: the program's base name, or the word after "env" (and its
// options); a version after the name is dropped (python3.11, bash5).
const TLanguageInfo* FromShebang(std::string_view head) {
  // The mark must be the very first two characters of the text; even a blank line before it means
  // there is no interpreter line.
  if (head.size() < 2 || head[0] != '#' || head[1] != '!') return nullptr;
  // The line break's position counts from the start of head, so the two characters already skipped
  // are subtracted: in "#!/bin/sh" the break is at 9 and 7 characters remain, "/bin/sh".
  std::string_view line = head.substr(2, head.find_first_of("\r\n") == std::string_view::npos
                                              ? std::string_view::npos
                                              : head.find_first_of("\r\n") - 2);
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks end with j equal to i and add no empty word.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  std::size_t k = 0;
  auto base = [](std::string_view w) {
    const std::size_t slash = w.rfind('/');
    return slash == std::string_view::npos ? w : w.substr(slash + 1);
  };
  // For "#!/usr/bin/env -S python3 -u", k passes "env" and then "-S" and stops at "python3"; the
  // words after the program are ignored.
  if (k < words.size() && base(words[k]) == "env") {
    ++k;
    while (k < words.size() && !words[k].empty() && words[k][0] == '-') ++k;
  }
  // Covers a bare "#!" and an "env" with no program after it.
  if (k >= words.size()) return nullptr;
  std::string_view program = base(words[k]);
  // "python3.11" loses "1", "1", "." and "3" in turn and becomes "python".
  while (!program.empty() && ((program.back() >= '0' && program.back() <= '9') || program.back() == '.'))
    program.remove_suffix(1);
  for (const TShebang& s : kShebangs) {
    std::string_view rest = s.Interpreters;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      if (rest.substr(0, space) == program) return FindLanguageByName(s.Language);
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
  }
  return nullptr;
}

// "vim: set ft=c:", "vi: filetype=python", "-*- mode: c++ -*-", "-*- C++ -*-" in one line.
const TLanguageInfo* FromModelineText(std::string_view line) {
  // The keys are tried in this order, not in the order they stand in the line, and only the first
  // occurrence of each is looked at.
  for (const char* key : {"ft=", "filetype=", "syntax="}) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) continue;
    // A key counts only if an editor mark is somewhere in the same line, so ordinary code such as
    // "syntax=" in an assignment is not taken for a modeline.
    if (line.find("vim:") == std::string_view::npos && line.find("vi:") == std::string_view::npos &&
        line.find("ex:") == std::string_view::npos)
      continue;
    // In "vim: set ft=c:" the key is at 9, the name starts at 12 and the colon at 13 ends it,
    // leaving "c".
    std::size_t i = at + std::string_view(key).size();
    std::size_t j = i;
    while (j < line.size() && IsWordChar(line[j])) ++j;
    // An unknown name does not end the search: the next key and then the "-*-" form still get
    // their turn.
    if (const TLanguageInfo* l = FindByModeName(line.substr(i, j - i))) return l;
  }
  const std::size_t open = line.find("-*-");
  if (open != std::string_view::npos) {
    const std::size_t close = line.find("-*-", open + 3);
    // The closing mark is cut off before the name is read, because "-" is a word character and
    // "c++-*-" would otherwise give "c++-". In "-*- C++ -*-" open is 0 and close is 8, so 5
    // characters remain. Without a closing mark the rest of the line is used.
    std::string_view inside = line.substr(open + 3, close == std::string_view::npos ? std::string_view::npos : close - open - 3);
    const std::size_t mode = inside.find("mode:");
    // Without "mode:" the first word is tried as the mode, so "-*- coding: utf-8 -*-" looks up
    // "coding" and finds nothing.
    if (mode != std::string_view::npos) inside = inside.substr(mode + 5);
    std::size_t i = 0;
    while (i < inside.size() && inside[i] == ' ') ++i;
    std::size_t j = i;
    while (j < inside.size() && IsWordChar(inside[j])) ++j;
    if (const TLanguageInfo* l = FindByModeName(inside.substr(i, j - i))) return l;
  }
  return nullptr;
}

// A modeline in the first or last five lines of the text.
const TLanguageInfo* FromModeline(std::string_view head) {
  std::vector<std::string_view> lines;
  // The bound includes head.size() so that the piece after the last break is stored too, even when
  // empty; i then becomes size + 1 and the loop ends.
  for (std::size_t i = 0; i <= head.size();) {
    std::size_t j = head.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = head.size();
    lines.push_back(head.substr(i, j - i));
    i = j + 1;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // Up to ten lines all are examined. With 12, only indexes 5 and 6 are skipped. The last lines
    // are those of the text passed in, which need not be the end of the file if the caller hands
    // over only its beginning.
    if (n >= 5 && n + 5 < lines.size()) continue;
    if (const TLanguageInfo* l = FromModelineText(lines[n])) return l;
  }
  return nullptr;
}

// A header that uses C++: a class, a namespace, a template, a scope operator or an access label.
bool LooksLikeCpp(std::string_view text) {
  for (const char* mark : {"class ", "namespace ", "template<", "template <", "::", "public:", "private:",
                           "#include <iostream>", "#include <string>", "#include <vector>", "std::"}) {
    std::size_t at = 0;
    while ((at = text.find(mark, at)) != std::string_view::npos) {
      // A word mark must start a word ("subclass " does not count).
      if (at == 0 || !IsWordChar(text[at - 1]) || mark[0] == ':') return true;
      // Steps past a rejected hit so that a later one can still count; without it find would
      // return the same position forever.
      ++at;
    }
  }
  return false;
}

// A header of Objective-C: its @-directives or an #import.
bool LooksLikeObjC(std::string_view text) {
  // These marks are searched for as text, but only at the start of a line: in a documentation
  // comment " * @property" the walk back over blanks stops at the "*", so a plain C header with
  // such tags is not taken for Objective-C.
  for (const char* mark : {"@interface", "@implementation", "@protocol", "@property", "@end", "#import "}) {
    std::size_t at = 0;
    while ((at = text.find(mark, at)) != std::string_view::npos) {
      // The mark starts its line (after blanks).
      std::size_t i = at;
      while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
      if (i == 0 || text[i - 1] == '\n' || text[i - 1] == '\r') return true;
      ++at;
    }
  }
  return false;
}

}  // namespace

const char* DetectedByName(TDetectedBy by) {
  switch (by) {
    case TDetectedBy::Name: return "name";
    case TDetectedBy::Extension: return "extension";
    case TDetectedBy::Shebang: return "shebang";
    case TDetectedBy::Modeline: return "modeline";
    case TDetectedBy::Content: return "content";
    case TDetectedBy::None: return "none";
  }
  // Reached only by a value outside the cases above, so the caller gets a usable string even then.
  return "none";
}

// Returns the whole space-separated list, or an empty string, not null, when the language has no
// interpreters.
const char* ShebangsOf(const TLanguageInfo& language) {
  for (const TShebang& s : kShebangs)
    if (SameName(s.Language, language.Name)) return s.Interpreters;
  return "";
}

// The language's own name comes first, then its aliases in table order, separated by single
// spaces.
std::string ModelineNamesOf(const TLanguageInfo& language) {
  std::string names = language.Name;
  for (const TAlias& a : kAliases)
    if (SameName(a.Language, language.Name)) names.append(" ").append(a.Alias);
  return names;
}

// A description for display; detection does not read it, so changing the marks means changing this
// text by hand.
const char* ContentRuleOf(const TLanguageInfo& language) {
  // Kept in step with LooksLikeCpp and LooksLikeObjC above.
  if (SameName(language.Name, "cpp")) return ".h with class, namespace, template, :: or public:";
  if (SameName(language.Name, "objc")) return ".h with @interface, @implementation, @protocol or #import";
  return "";
}

// Goes from the file name to its extension, then the interpreter line, then the modeline, and
// stops at the first answer. A known extension therefore beats the text: a ".py" file with "vim:
// ft=ruby" stays Python. The text decides for names without a known extension, and for ".h", which
// C, C++ and Objective-C share.
TDetection DetectLanguage(std::string_view path, std::string_view head) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] != '.' && NameMatches(p, file); }))
      return {&language, TDetectedBy::Name};
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view extension = file.substr(dot);
    for (const TLanguageInfo& language : kLanguages)
      if (AnyPattern(language, [&](std::string_view p) { return p[0] == '.' && SameName(p, extension); })) {
        // Objective-C is asked before C++ because its headers may also contain "class " or "::",
        // while the "@" directives at a line start do not occur in ordinary C++. The names looked
        // up here and below must stay in the table, or the result would pair a null language with
        // Content.
        if (SameName(extension, ".h") && LooksLikeObjC(head)) return {FindLanguageByName("objc"), TDetectedBy::Content};
        if (SameName(extension, ".h") && LooksLikeCpp(head)) return {FindLanguageByName("cpp"), TDetectedBy::Content};
        // An ".h" file with none of the marks arrives here as well and is reported as C by its
        // extension.
        return {&language, TDetectedBy::Extension};
      }
  } else if (dot == 0) {
    // A dot file named like an extension (.bashrc, .editorconfig).
    for (const TLanguageInfo& language : kLanguages)
      if (AnyPattern(language, [&](std::string_view p) { return p[0] == '.' && SameName(p, file); }))
        return {&language, TDetectedBy::Name};
  }
  // Reached when neither name nor extension is known, as for "run" or "notes.xyz". The interpreter
  // line comes before the modeline, so a script that has both follows its interpreter.
  if (const TLanguageInfo* l = FromShebang(head)) return {l, TDetectedBy::Shebang};
  if (const TLanguageInfo* l = FromModeline(head)) return {l, TDetectedBy::Modeline};
  return {};
}

}  // namespace kiv
