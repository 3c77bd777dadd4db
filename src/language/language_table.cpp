// The table of bundled languages and the look-ups by name and by file name.
#include "language/language_table.hpp"

#include <array>

#include "platform/char_case.hpp"

namespace kiv {
namespace {

// Holds the bundled languages as constant rows and answers each look-up with a linear scan over
// them. A hit is returned as a pointer into this static array, so callers own nothing and the
// pointer stays valid; null means no match. Where rows could both match, the earlier one wins. The
// array size must equal the number of rows, since a spare row would hold null pointers that the
// scans turn into string views.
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
  // Equal lengths also keep b[i] in range below.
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
    // Doubled spaces give an empty pattern; skipping it lets callers read p[0].
    if (!pattern.empty() && match(pattern)) return true;
    // The last pattern has no space after it, and npos + 1 would wrap to 0 and repeat it forever.
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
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
  // Whole names are tried across all rows before any extension is considered.
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] != '.' && p == file; })) return &language;
  const std::size_t dot = file.rfind('.');
  // A leading dot starts a hidden file's name, not an extension: ".c" gives null, "a.c" gives
  // ".c".
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  const std::string_view extension = file.substr(dot);
  for (const TLanguageInfo& language : kLanguages)
    if (AnyPattern(language, [&](std::string_view p) { return p[0] == '.' && SameName(p, extension); }))
      return &language;
  return nullptr;
}

}  // namespace kiv
