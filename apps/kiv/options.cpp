// The option reader.
#include "options.hpp"

#include "cli_error.hpp"

namespace kivcli {
namespace {

// Either name may be null (--format has no short one), so each pointer is tested before it is
// compared. Names match whole, dashes included: "-n" matches, "n" does not.
bool Named(const Option& o, std::string_view name) {
  return (o.shortName != nullptr && name == o.shortName) || (o.longName != nullptr && name == o.longName);
}

// Returns the first match in the order OptionsOf lists them, so a command's own option wins over a
// registered one of the same name.
const Option* Lookup(const CommandHelp& help, std::string_view name) {
  for (const Option* o : OptionsOf(help))
    if (Named(*o, name)) return o;
  return nullptr;
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

std::vector<const Option*> OptionsOf(const CommandHelp& help) {
  std::vector<const Option*> all;
  for (const auto& group : help.options)
    for (const Option& o : group) all.push_back(&o);
  // Lookup calls this anew for each option argument, and ParseArgs keeps the pointers and compares
  // them, so the registered table must stay in place from call to call.
  if (help.registeredOptions != nullptr)
    for (const Option& o : help.registeredOptions()) all.push_back(&o);
  return all;
}

const ParsedArgs::Given* ParsedArgs::Find(std::string_view name) const {
  for (const Given& g : given_)
    if (Named(*g.option, name)) return &g;
  return nullptr;
}

bool ParsedArgs::Has(std::string_view name) const { return Find(name) != nullptr; }

// Null means not given; a flag that was given yields a pointer to an empty string. The pointer
// leads into given_, so it lasts no longer than this object.
const std::string* ParsedArgs::Value(std::string_view name) const {
  const Given* g = Find(name);
  return g != nullptr ? &g->value : nullptr;
}

std::string ParsedArgs::Value(std::string_view name, const std::string& fallback) const {
  const std::string* v = Value(name);
  return v != nullptr ? *v : fallback;
}

ParsedArgs ParseArgs(const CommandHelp& help, const Args& args) {
  ParsedArgs parsed;
  // Repeats are found by the option's address, not its spelling, so "-n --line-numbers" counts as
  // given twice. `as` is the name the user typed, for the message.
  auto record = [&parsed](const Option* o, std::string value, std::string_view as) {
    for (const ParsedArgs::Given& g : parsed.given_)
      if (g.option == o) throw UsageError("option " + Quoted(as) + " given twice");
    parsed.given_.push_back(ParsedArgs::Given{o, std::move(value)});
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The size test makes "-" and an empty argument operands, and guarantees that a[1] below
    // exists.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      parsed.operands_.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a[1] == '-') {
      // Splits at the first '=', so "--opt=a=b" gives "--opt" and "a=b". Without one, eq is npos
      // and substr takes the whole word.
      const std::size_t eq = a.find('=');
      const std::string name = a.substr(0, eq);
      const Option* o = Lookup(help, name);
      if (o == nullptr) throw UsageError("unknown option " + Quoted(name));
      if (o->value == nullptr) {
        if (eq != std::string::npos) throw UsageError("option " + Quoted(name) + " takes no value");
        record(o, std::string(), name);
      } else if (eq != std::string::npos) {
        record(o, a.substr(eq + 1), name);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value even if it begins with '-'; moving i keeps the
        // outer loop from reading it again.
        record(o, args[++i], name);
      } else {
        throw UsageError("option " + Quoted(name) + " needs a value (" + o->value + ")");
      }
      continue;
    }
    // One or more short options: "-n", "-nq", "-j4", "-o OUT".
    for (std::size_t k = 1; k < a.size(); ++k) {
      const std::string name = std::string("-") + a[k];
      const Option* o = Lookup(help, name);
      if (o == nullptr) throw UsageError("unknown option " + Quoted(k == 1 && a.size() == 2 ? a : name));
      if (o->value == nullptr) {
        record(o, std::string(), name);
        continue;
      }
      if (k + 1 < a.size()) {
        record(o, a.substr(k + 1), name);
      } else if (i + 1 < args.size()) {
        record(o, args[++i], name);
      } else {
        throw UsageError("option " + Quoted(name) + " needs a value (" + o->value + ")");
      }
      // The value has used up the rest of the word: in "-j4" the 4 must not be looked up as an
      // option.
      break;
    }
  }
  return parsed;
}

bool AsksForHelp(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

std::string OptionLabel(const Option& option) {
  std::string label;
  if (option.shortName != nullptr) label += option.shortName;
  if (option.longName != nullptr) {
    if (!label.empty()) label += ", ";
    label += option.longName;
  }
  if (option.value != nullptr) {
    label += ' ';
    label += option.value;
  }
  return label;
}

}  // namespace kivcli
