// Finding, listing and loading themes.
#include "library/theme_library.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kThemeExtension = ".kvt";

// Only a name longer than the extension is cut: "a/dark.kvt" gives "dark", while a file called
// just ".kvt" keeps its name.
std::string StemOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (name.size() > 4 && name.compare(name.size() - 4, 4, kThemeExtension) == 0) name.resize(name.size() - 4);
  return name;
}

// The user's theme files, sorted by name.
std::vector<std::string> UserThemeFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return files;
  // The error_code overloads keep the scan from throwing: a missing folder gives an empty list,
  // and a failed step ends the loop with the files found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != kThemeExtension || !it->is_regular_file(ec)) continue;
    files.push_back(p.string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<TTheme> BundledThemes() {
  std::vector<TTheme> themes;
  for (const TBundledTheme& t : BundledThemeFiles()) themes.push_back(TTheme::FromText(t.Name, std::string(t.Text)));
  return themes;
}

// "dark" is a theme name, while "dark.kvt" and "./dark" are paths, taken relative to the current
// directory.
bool NamesThemeFile(const std::string& nameOrFile) {
  return nameOrFile.find('/') != std::string::npos ||
         (nameOrFile.size() > 4 && nameOrFile.compare(nameOrFile.size() - 4, 4, kThemeExtension) == 0);
}

TTheme LoadThemeFile(const std::string& path) {
  TMemoryStream file;
  // Outside the try, so a read failure keeps its own type and message; only errors from parsing
  // get the path in front.
  file.LoadFromFile(path);
  try {
    return TTheme::FromText(StemOf(path), file.AsString());
  } catch (const Exception& e) {
    throw Exception(path + ": " + e.Message());
  }
}

TTheme LoadTheme(const std::string& nameOrFile, const std::string& userFolder) {
  if (NamesThemeFile(nameOrFile)) return LoadThemeFile(nameOrFile);
  // An empty name would otherwise look for "/.kvt" in the user's folder. A user's file that exists
  // is final: if it is malformed, its error goes to the caller and the bundled theme is not tried.
  if (!nameOrFile.empty() && !userFolder.empty()) {
    const std::string own = userFolder + "/" + nameOrFile + kThemeExtension;
    std::error_code ec;
    if (fs::is_regular_file(own, ec)) return LoadThemeFile(own);
  }
  for (const TBundledTheme& t : BundledThemeFiles())
    if (nameOrFile == t.Name) return TTheme::FromText(t.Name, std::string(t.Text));
  throw Exception("unknown theme '" + nameOrFile + "'");
}

std::vector<TThemeListing> ListThemes(const std::string& userFolder) {
  std::vector<TThemeListing> out;
  const std::vector<std::string> own = UserThemeFiles(userFolder);
  for (const TTheme& t : BundledThemes()) {
    TThemeListing l{t.Name(), t.Title(), {}, {}, false};
    // Compares names without reading the files, so even a malformed user's file shadows, matching
    // the choice LoadTheme makes.
    for (const std::string& f : own)
      if (StemOf(f) == t.Name()) l.Shadowed = true;
    out.push_back(l);
  }
  for (const std::string& f : own) {
    TThemeListing l{StemOf(f), {}, f, {}, false};
    // Caught per file, so one bad theme becomes an entry with an empty title and a Problem, and
    // the listing goes on.
    try {
      l.Title = LoadThemeFile(f).Title();
    } catch (const Exception& e) {
      l.Problem = e.Message();
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace kiv
