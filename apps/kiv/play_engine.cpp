// The registries of `kiv play` and the reading of an actions file.
#include "play_engine.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/char_case.hpp"

namespace kivcli {

namespace {

// Holds the registries and turns an actions text into steps. Each list is a static inside a
// function, so it is constructed on first use, even when another file's initializer registers
// something before this file's own statics are set up. ParsePlayActions finds the verb of each
// line and calls its parser, which uses the PlayLine helpers to check arguments and raise errors
// with file and line. Registration has to be over before the lists are used, because lookups hand
// out pointers and references into vectors that an insertion may move.
std::vector<PlayVerb>& VerbList() {
  static std::vector<PlayVerb> list;
  return list;
}
std::vector<PlayOption>& OptionList() {
  static std::vector<PlayOption> list;
  return list;
}
std::vector<PlayStateLines>& StateList() {
  static std::vector<PlayStateLines> list;
  return list;
}
std::vector<PlayProperty>& PropertyList() {
  static std::vector<PlayProperty> list;
  return list;
}

// Used for property names; verbs are compared exactly. The cast to Byte keeps characters above 127
// from becoming negative where char is signed.
bool SameName(const std::string& a, const char* b) {
  const std::string other = b;
  if (a.size() != other.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (kiv::lower(static_cast<kiv::Byte>(a[i])) != kiv::lower(static_cast<kiv::Byte>(other[i])))
      return false;
  return true;
}

}  // namespace

// "FILE:LINE: what"; the command line puts "kiv: play: " before it, as before every message.
kiv::Exception PlayContext::Error(const std::string& what) const {
  return kiv::Exception(actionsFile_ + ":" + std::to_string(line_) + ": " + what);
}

kiv::Exception PlayLine::Error(const std::string& what) const {
  return kiv::Exception(file_ + ":" + std::to_string(line_) + ": " + what);
}

std::vector<std::string> PlayLine::Words() const {
  // Extraction skips any run of whitespace, so "  3   7 " gives two words and a blank rest gives
  // none.
  std::istringstream in(rest_);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::vector<std::string> PlayLine::Words(std::size_t count, const std::string& usage) const {
  std::vector<std::string> words = Words();
  if (words.size() != count) throw Error("'" + verb_ + "' needs " + usage);
  return words;
}

void PlayLine::NoArguments() const {
  // Blanks alone are accepted, so "undo" followed by spaces is still valid.
  if (rest_.find_first_not_of(" \t") != std::string::npos) throw Error("'" + verb_ + "' takes no argument");
}

std::int64_t PlayLine::Integer(const std::string& word, std::int64_t min, std::int64_t max,
                               const std::string& what) const {
  // strtoll sets errno on overflow but never clears it, so an old value would look like a failure.
  errno = 0;
  char* end = nullptr;
  const long long v = word.empty() ? 0 : std::strtoll(word.c_str(), &end, 10);
  // The empty test must stay first: `end` is still null for an empty word. Otherwise `end` has to
  // reach the terminator, so "12x" fails at the x, and "abc" fails at its first letter.
  if (word.empty() || errno != 0 || *end != 0 || v < min || v > max)
    throw Error("'" + verb_ + "': " + what + " must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max) + ", not '" + word + "'");
  return v;
}

std::string PlayLine::Unescape(const std::string& text) const {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) throw Error("a backslash ends the text (write \\\\ for one)");
    // Steps over the escaped character too, so two backslashes followed by n give a backslash and
    // an n, not a line feed.
    const char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      default: throw Error(std::string("unknown escape '\\") + c + "'");
    }
  }
  return out;
}

bool RegisterPlayVerb(const PlayVerb& verb) {
  VerbList().push_back(verb);
  // The result carries no information; it lets the KIV_PLAY_ macros make the call as the
  // initializer of a static bool.
  return true;
}

bool RegisterPlayOption(const PlayOption& option) {
  auto& list = OptionList();
  // Finds the place after all entries of equal order, so these keep their registration order. With
  // orders 0, 5, 9 in the list, another 5 goes in just before the 9.
  const auto at = std::upper_bound(list.begin(), list.end(), option.order,
                                   [](int order, const PlayOption& o) { return order < o.order; });
  list.insert(at, option);
  return true;
}

bool RegisterPlayStateLines(const PlayStateLines& lines) {
  auto& list = StateList();
  const auto at = std::upper_bound(list.begin(), list.end(), lines.order,
                                   [](int order, const PlayStateLines& s) { return order < s.order; });
  list.insert(at, lines);
  return true;
}

bool RegisterPlayProperty(const PlayProperty& property) {
  PropertyList().push_back(property);
  return true;
}

const PlayProperty* FindPlayProperty(const std::string& name) {
  // The first registered match wins. An unknown name gives null, which the caller has to check.
  for (const PlayProperty& p : PropertyList())
    if (SameName(name, p.name)) return &p;
  return nullptr;
}

const std::vector<PlayVerb>& PlayVerbs() { return VerbList(); }
const std::vector<PlayOption>& PlayOptions() { return OptionList(); }
const std::vector<PlayStateLines>& PlayStates() { return StateList(); }
const std::vector<PlayProperty>& PlayProperties() { return PropertyList(); }

std::vector<PlayAction> ParsePlayActions(const std::string& text, const std::string& file) {
  std::vector<PlayAction> actions;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and comments are skipped, so messages give the line's real
    // position in the file.
    ++lineNo;
    // getline removes only the line feed, so a CR LF file would otherwise leave a carriage return
    // in the last argument.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    // Only a space ends the verb. For "  sel 3 7", `first` is 2 and `sp` is 5, giving the verb
    // "sel" and the rest "3 7"; without a space the rest is empty.
    const std::size_t sp = raw.find(' ', first);
    const std::string verb = raw.substr(first, sp == std::string::npos ? std::string::npos : sp - first);
    const std::string rest = sp == std::string::npos ? std::string() : raw.substr(sp + 1);
    const PlayLine line(file, lineNo, verb, rest);
    const auto& verbs = PlayVerbs();
    const auto it =
        std::find_if(verbs.begin(), verbs.end(), [&](const PlayVerb& v) { return verb == v.name; });
    if (it == verbs.end()) throw line.Error("unknown action '" + verb + "'");
    // The verb's parser runs here and may throw, which discards the actions gathered so far. The
    // step it returns is only stored.
    actions.push_back(PlayAction{lineNo, verb, it->parse(line)});
  }
  return actions;
}

}  // namespace kivcli
