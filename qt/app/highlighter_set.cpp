// The highlighters by language, each dressed with the theme, the stored styles and the zoom.
#include "qt/app/highlighter_set.hpp"

#include <algorithm>

#include "language/language_table.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/config_paths.hpp"
#include "platform/registry.hpp"
#include "platform/registry_store.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/styles_string.hpp"

namespace kiv {
namespace {

// Builds a parser for each language on first request and keeps it for the life of the set, so the
// pointers handed out stay valid while theme and zoom change. A new entry is layered in order:
// bundled styles, theme, stored styles, zoom. BaseSize holds the font size before the zoom, and
// DressEntry comes last whenever an entry changes, working out the shown size from it.
constexpr const char* kStylesPrefix = "Highlighting - ";
constexpr int kSmallestFont = 4;

}  // namespace

THighlighterSet::THighlighterSet(TRegistryStore* registry) : registry_(registry) {}

THighlighterSet::~THighlighterSet() = default;

std::string THighlighterSet::StylesValueName(const TKivParser& parser) {
  return kStylesPrefix + parser.Settings().LanguageName;
}

TKivParser* THighlighterSet::Get(const std::string& language) {
  if (language.empty()) return nullptr;
  const auto it = entries_.find(language);
  if (it != entries_.end()) return it->second.Parser.get();
  TEntry entry;
  entry.Parser = std::make_unique<TKivParser>();
  TKivParser& p = *entry.Parser;
  LoadBundledLanguage(language, p);
  // Taken before the theme and the stored styles go on, so that SetTheme can return to the
  // language's own look.
  entry.BundledStyles = p.StylesAsString();
  if (registry_ != nullptr) {
    p.Registry = registry_;
    p.RegistryKey = kKivRegistryKey;
    p.UseRegistry = true;
  }
  if (theme_) kiv::ApplyTheme(p.Settings(), *theme_);
  if (registry_ != nullptr) {
    try {
      p.StylesFromRegistry(true, "");
    } catch (const Exception&) {
      // A damaged stored value is left for the user to replace; the language's look stays.
    }
  }
  // Read before DressEntry adds the zoom; a zoomed size kept here would get the zoom a second time
  // at the next dressing.
  entry.BaseSize = p.Settings().FontSize;
  DressEntry(entry);
  TKivParser* result = entry.Parser.get();
  entries_.emplace(language, std::move(entry));
  return result;
}

std::vector<TKivParser*> THighlighterSet::Loaded() const {
  std::vector<TKivParser*> all;
  for (const auto& [name, entry] : entries_) all.push_back(entry.Parser.get());
  return all;
}

void THighlighterSet::DressEntry(TEntry& entry) {
  TKiv_Settings& s = entry.Parser->Settings();
  // Worked out from BaseSize, not from the size now shown, so dressing twice changes nothing: base
  // 10 with zoom 3 gives 13 each time, and zoom -8 gives 4, not 2.
  s.FontSize = std::max(kSmallestFont, entry.BaseSize + zoom_);
  s.RefreshResources();
  entry.Parser->UpdateEditors();
}

void THighlighterSet::SetTheme(std::optional<TTheme> theme) {
  theme_ = std::move(theme);
  // The languages whose styles the user stored keep them on top of the theme; those are made
  // to wear the theme too, and stored again (their key maps stay with them).
  std::vector<std::string> stored;
  if (registry_ != nullptr) {
    TRegistry reg(*registry_);
    if (reg.KeyExists(kKivRegistryKey) && reg.OpenKey(kKivRegistryKey, false)) {
      for (const std::string& value : reg.GetValueNames()) {
        if (value.rfind(kStylesPrefix, 0) != 0) continue;
        const std::string display = value.substr(std::string(kStylesPrefix).size());
        for (const TLanguageInfo& l : BundledLanguages())
          if (display == l.DisplayName) stored.push_back(l.Name);
      }
    }
  }
  // Loaded now so that the loop below reaches them too; a language that fails to load has no entry
  // and is passed over.
  for (const std::string& language : stored) {
    try {
      Get(language);
    } catch (const Exception&) {
    }
  }
  for (auto& [name, entry] : entries_) {
    TKivParser& p = *entry.Parser;
    TStylesString::Read(entry.BundledStyles).ApplyTo(p.Settings());
    if (theme_) kiv::ApplyTheme(p.Settings(), *theme_);
    // Takes the zoom off first, so that StylesToRegistry runs on the unzoomed size.
    p.Settings().FontSize = entry.BaseSize;
    if (std::find(stored.begin(), stored.end(), name) != stored.end()) {
      try {
        p.StylesToRegistry();
      } catch (const Exception&) {
      }
    }
    DressEntry(entry);
  }
}

bool THighlighterSet::EditStyles(const std::string& language, const std::function<bool(TKivParser&)>& edit) {
  if (Get(language) == nullptr) return false;
  TEntry& entry = entries_.at(language);
  TKivParser& p = *entry.Parser;
  p.Settings().FontSize = entry.BaseSize;
  bool taken = false;
  try {
    taken = edit(p);
  } catch (...) {
    DressEntry(entry);
    throw;
  }
  // With base 10 and zoom 3, an accepted size of 12 makes the base 12 and shows 15; a refused edit
  // shows 13 again.
  if (taken) entry.BaseSize = p.Settings().FontSize;
  DressEntry(entry);
  return taken;
}

void THighlighterSet::SetZoom(int points) {
  zoom_ = points;
  for (auto& [name, entry] : entries_) DressEntry(entry);
}

void THighlighterSet::Dress(TKiv_Settings& settings, int baseSize) const {
  if (theme_) kiv::ApplyTheme(settings, *theme_);
  // The caller passes the unzoomed size; passing the current one would add the zoom again.
  settings.FontSize = std::max(kSmallestFont, baseSize + zoom_);
}

}  // namespace kiv
