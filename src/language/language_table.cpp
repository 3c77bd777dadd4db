// The table of bundled languages and the look-ups by name, by file name and by the first line.
#include "language/language_table.hpp"

#include <array>
#include <string>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

constexpr std::array<TLanguageInfo, 21> kLanguages = {{
    {"c", "C", ".c .h"},
    {"cpp", "C++", ".cpp .cc .cxx .hpp .hh"},
    {"csharp", "C#", ".cs"},
    {"css", "CSS", ".css"},
    {"go", "Go", ".go"},
    {"html", "HTML", ".html .htm"},
    {"ini", "INI", ".ini .cfg"},
    {"java", "Java", ".java"},
    {"javascript", "JavaScript", ".js .mjs"},
    {"json", "JSON", ".json"},
    {"kiv", "Kiv script", ".kvs .kvi"},
    {"makefile", "Makefile", "Makefile makefile GNUmakefile .mk"},
    {"markdown", "Markdown", ".md .markdown"},
    {"pascal", "Pascal", ".pas .pp .dpr"},
    {"python", "Python", ".py"},
    {"rust", "Rust", ".rs"},
    {"shell", "Shell", ".sh .bash"},
    {"sql", "SQL", ".sql"},
    {"typescript", "TypeScript", ".ts .tsx"},
    {"xml", "XML", ".xml .xsd .svg"},
    {"yaml", "YAML", ".yaml .yml"},
}};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<Byte>(a[i])) != lower(static_cast<Byte>(b[i]))) return false;
  return true;
}

// Calls `match` with every pattern of the language until it returns true.
template <typename F>
bool AnyPattern(const TLanguageInfo& language, F match) {
  std::string_view rest = language.Patterns;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view pattern = rest.substr(0, space);
    if (!pattern.empty() && match(pattern)) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

// Names other tools give the bundled languages: interpreters of "#!" lines, Vim file types and
// Emacs modes. A name not listed here is tried as a language's own short name.
struct TAlias {
  std::string_view Name;
  const char* Language;
};

constexpr TAlias kAliases[] = {
    {"sh", "shell"},          {"bash", "shell"},
    {"dash", "shell"},        {"zsh", "shell"},
    {"ksh", "shell"},         {"ash", "shell"},
    {"mksh", "shell"},        {"shell-script", "shell"},
    {"pypy", "python"},       {"node", "javascript"},
    {"nodejs", "javascript"}, {"js", "javascript"},
    {"ts", "typescript"},     {"ts-node", "typescript"},
    {"make", "makefile"},     {"gmake", "makefile"},
    {"c++", "cpp"},           {"cs", "csharp"},
    {"dosini", "ini"},        {"md", "markdown"},
    {"gfm", "markdown"},      {"yml", "yaml"},
    {"htm", "html"},          {"xhtml", "html"},
    {"nxml", "xml"},          {"delphi", "pascal"},
    {"golang", "go"},         {"mysql", "sql"},
    {"plsql", "sql"},         {"kvs", "kiv"},
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '+' || c == '#' || c == '.';
}

std::string Lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(lower(static_cast<Byte>(c)));
  return out;
}

// A language by one of its names elsewhere ("bash", "python3", "c++", "yaml-mode").
const TLanguageInfo* LanguageNamed(std::string_view given) {
  std::string name = Lowered(given);
  for (const std::string_view suffix : {std::string_view("-mode"), std::string_view("-ts")})
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      name.resize(name.size() - suffix.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (const TAlias& alias : kAliases)
      if (alias.Name == name) return FindLanguageByName(alias.Language);
    if (const TLanguageInfo* language = FindLanguageByName(name)) return language;
    // An interpreter's version ("python3.11", "pypy3") says nothing about the language.
    while (!name.empty() && ((name.back() >= '0' && name.back() <= '9') || name.back() == '.'))
      name.pop_back();
  }
  return nullptr;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The words of a text separated by spaces and TABs.
template <typename F>
void ForEachWord(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start && f(text.substr(start, i - start))) return;
  }
}

// "#!/usr/bin/env -S python3 -u": the interpreter's name, past env, its options and settings.
const TLanguageInfo* FromShebang(std::string_view line) {
  const TLanguageInfo* found = nullptr;
  bool first = true;
  ForEachWord(line.substr(2), [&](std::string_view word) {
    const std::size_t slash = word.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? word : word.substr(slash + 1);
    if (first && name == "env") {
      first = false;
      return false;
    }
    if (!first && (word[0] == '-' || word.find('=') != std::string_view::npos)) return false;
    found = LanguageNamed(name);
    return true;
  });
  return found;
}

// "vim: set ft=sql:", "vi: filetype=c", "ex: syntax=yaml".
const TLanguageInfo* FromVimModeline(std::string_view line) {
  for (const std::string_view mark :
       {std::string_view("vim:"), std::string_view("vi:"), std::string_view("ex:")}) {
    for (std::size_t at = line.find(mark); at != std::string_view::npos; at = line.find(mark, at + 1)) {
      if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t') continue;
      std::string_view rest = line.substr(at + mark.size());
      for (std::size_t i = 0; i < rest.size();) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == ':' || rest[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < rest.size() && rest[i] != ' ' && rest[i] != ':' && rest[i] != '\t') ++i;
        const std::string_view option = rest.substr(start, i - start);
        const std::size_t eq = option.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = option.substr(0, eq);
        if (key != "ft" && key != "filetype" && key != "syn" && key != "syntax") continue;
        std::string_view value = option.substr(eq + 1);
        std::size_t n = 0;
        while (n < value.size() && IsNameChar(value[n])) ++n;
        if (const TLanguageInfo* language = LanguageNamed(value.substr(0, n))) return language;
      }
    }
  }
  return nullptr;
}

// "-*- mode: yaml; coding: utf-8 -*-" or "-*- c++ -*-".
const TLanguageInfo* FromEmacsModeLine(std::string_view line) {
  const std::size_t open = line.find("-*-");
  if (open == std::string_view::npos) return nullptr;
  const std::size_t close = line.find("-*-", open + 3);
  if (close == std::string_view::npos) return nullptr;
  const std::string_view inside = line.substr(open + 3, close - open - 3);
  if (inside.find(':') == std::string_view::npos) return LanguageNamed(Trimmed(inside));
  std::string_view rest = inside;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view pair = rest.substr(0, semicolon);
    const std::size_t colon = pair.find(':');
    if (colon != std::string_view::npos && Lowered(Trimmed(pair.substr(0, colon))) == "mode")
      return LanguageNamed(Trimmed(pair.substr(colon + 1)));
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return nullptr;
}

}  // namespace

std::span<const TLanguageInfo> BundledLanguages() { return kLanguages; }

const TLanguageInfo* FindLanguageByName(std::string_view name) {
  for (const TLanguageInfo& language : kLanguages)
    if (SameName(language.Name, name)) return &language;
  return nullptr;
}

const TLanguageInfo* FindLanguageForFile(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] != '.' && p == file; })) return &language;
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  const std::string_view extension = file.substr(dot);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] == '.' && SameName(p, extension); }))
      return &language;
  return nullptr;
}

const TLanguageInfo* FindLanguageForFirstLine(std::string_view text) {
  std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  // A UTF-8 byte-order mark before the line is no part of it.
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (line.substr(0, 2) == "#!") return FromShebang(line);
  if (const TLanguageInfo* language = FromVimModeline(line)) return language;
  return FromEmacsModeLine(line);
}

}  // namespace kiv
