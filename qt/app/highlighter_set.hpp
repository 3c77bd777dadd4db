// The highlighters of an application: one per bundled language, made on first use and shared by
// every editor of that language, so that a style change shows in all of them. Each is dressed the
// same way: the theme of the application (if any), then the styles the user stored for the
// language in the registry (the options dialog keeps them there), then the zoom of the text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/kiv_parser.hpp"
#include "settings/theme.hpp"

namespace kiv {

class TRegistryStore;
class TKiv_Settings;

class THighlighterSet {
 public:
  // The highlighters keep their styles in `registry` under kKivRegistryKey; null keeps none.
  explicit THighlighterSet(TRegistryStore* registry);
  ~THighlighterSet();
  THighlighterSet(const THighlighterSet&) = delete;
  THighlighterSet& operator=(const THighlighterSet&) = delete;

  // The highlighter of a bundled language (short name), loaded on first use; null for "".
  // Raises for a language that is not bundled.
  TKivParser* Get(const std::string& language);
  std::vector<TKivParser*> Loaded() const;

  // The theme every highlighter wears (null: each language's own colours). Styles the user stored
  // per language are given up: a theme colours every language at once.
  void SetTheme(std::optional<TTheme> theme);
  const std::optional<TTheme>& Theme() const { return theme_; }

  // Points added to every font size (negative makes it smaller); the smallest size is 4 points.
  void SetZoom(int points);
  int Zoom() const { return zoom_; }

  // Runs `edit` (the options dialog) on the highlighter of `language` as the user stored it, before
  // the zoom: what it keeps (and stores) is the size the user chose, and the zoom goes on on top
  // of it. Answers what `edit` answers; the highlighter is dressed again either way. Raises as Get.
  bool EditStyles(const std::string& language, const std::function<bool(TKivParser&)>& edit);

  // Dresses the settings of an editor without a highlighter (plain text) as the highlighters are:
  // theme and zoom. `baseSize` is the size its font had before any zoom.
  void Dress(TKiv_Settings& settings, int baseSize) const;

  // The registry value that remembers a highlighter's own styles.
  static std::string StylesValueName(const TKivParser& parser);

 private:
  struct TEntry {
    std::unique_ptr<TKivParser> Parser;
    std::string BundledStyles;  // the language's own look, before any theme or stored styles
    int BaseSize = 10;
  };
  void DressEntry(TEntry& entry);

  TRegistryStore* registry_;
  std::map<std::string, TEntry> entries_;
  std::optional<TTheme> theme_;
  int zoom_ = 0;
};

}  // namespace kiv
