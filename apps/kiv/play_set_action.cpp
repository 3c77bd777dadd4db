// `set NAME VALUE` and `size W H` in `kiv play`: the editor's simple properties by name, and its options
// (`set option kivoAutoIndent on`). Concerns add the properties they need with KIV_PLAY_PROPERTY.
#include <limits>

#include "play_engine.hpp"
#include "settings/kiv_options.hpp"
#include "text/undo_stack.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;
// The upper bound for properties whose setters narrow the 64-bit number to 32 bits; within it the
// cast loses nothing.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Returns false and leaves value untouched for any other word, so callers must test the result
// before using it. The comparison is exact: "on" is taken, "On" is not.
bool ParseFlag(const std::string& word, bool& value) {
  if (word == "true" || word == "on" || word == "1") {
    value = true;
    return true;
  }
  if (word == "false" || word == "off" || word == "0") {
    value = false;
    return true;
  }
  return false;
}

// Turns the written value into the field that fits the property's kind. The text is kept for every
// kind, but number and flag are filled only for their own, so a setter must read the field
// matching the Kind it was registered with.
PlayValue ParseValue(const PlayLine& line, const PlayProperty& p, const std::string& text) {
  PlayValue v;
  v.text = text;
  switch (p.kind) {
    // The property's own bounds are passed here, while the line is parsed, which is what lets the
    // setters below cast without checking again.
    case Kind::Number: v.number = line.Integer(text, p.min, p.max, std::string(p.name)); break;
    case Kind::Flag:
      if (!ParseFlag(text, v.flag))
        throw line.Error("'set " + std::string(p.name) + "' takes true/false or on/off, not '" + text + "'");
      break;
    // Text is not checked at this point; a setter that accepts only certain words has to refuse
    // the others itself when the step runs.
    case Kind::Text: break;
  }
  return v;
}

KIV_PLAY_VERB("set", "set NAME VALUE | set option NAME on|off",
              "set a property (a number, true/false, on/off) or an option of the editor",
              [](const PlayLine& line) -> PlayStep {
                const auto words = line.Words();
                // Options take exactly three words. "set option NAME" without on or off falls
                // through and is looked up as a property called "option".
                if (words.size() == 3 && words[0] == "option") {
                  kiv::TKivOption option{};
                  if (!kiv::OptionFromName(words[1], option))
                    throw line.Error("unknown option '" + words[1] + "'");
                  bool on = false;
                  if (!ParseFlag(words[2], on))
                    throw line.Error("'set option' takes on/off or true/false, not '" + words[2] + "'");
                  return [option, on](PlayContext& c) {
                    // The options are read when the step runs, not when the line is parsed, so the
                    // changes of earlier steps are kept and only this one option differs.
                    kiv::TKivOptions o = c.Editor().GetOptions();
                    if (on)
                      o.Include(option);
                    else
                      o.Exclude(option);
                    c.Editor().SetOptions(o);
                  };
                }
                if (words.empty()) throw line.Error("'set' needs NAME VALUE");
                const PlayProperty* p = FindPlayProperty(words[0]);
                if (p == nullptr) throw line.Error("unknown property '" + words[0] + "'");
                // A text value is the rest of the line after the name, as written.
                std::string text;
                if (p->kind == Kind::Text) {
                  // For "TabColumns 4 8" the name ends at 10 and the value is "4 8", taken from
                  // 11. Working on the raw line keeps the blanks inside the value; one separator
                  // is skipped and further ones stay part of the text. A name with nothing after
                  // it gives an empty value.
                  const std::size_t at = line.Rest().find(words[0]) + words[0].size();
                  text = at < line.Rest().size() ? line.Rest().substr(at + 1) : std::string();
                } else {
                  // Numbers and flags are a single word, so a missing value and an extra word are
                  // both refused.
                  if (words.size() != 2) throw line.Error("'set " + words[0] + "' needs one VALUE");
                  text = words[1];
                }
                // Converted before the step is built, so a bad number or flag is reported against
                // its line instead of in the middle of the run.
                const PlayValue value = ParseValue(line, *p, text);
                // The setter is copied out so that the step does not need the property entry.
                const auto set = p->set;
                return [set, value](PlayContext& c) { set(c, value); };
              });

KIV_PLAY_VERB("size", "size W H", "set the client area to W x H pixels",
              [](const PlayLine& line) -> PlayStep {
                const auto w = line.Words(2, "W H (pixels)");
                // The bound of 100000 fits easily in 32 bits, so the cast keeps the value; zero is
                // an allowed size.
                const auto width = static_cast<std::int32_t>(line.Integer(w[0], 0, 100000, "W"));
                const auto height = static_cast<std::int32_t>(line.Integer(w[1], 0, 100000, "H"));
                return [width, height](PlayContext& c) {
                  // The size is given to the platform's host window, not set on the editor
                  // directly.
                  c.Platform().Host.Resize(kiv::TSize{width, height});
                };
              });

KIV_PLAY_PROPERTY("MemLimit", Kind::Number, -1, kInt32Max, "the undo log's bound in bytes, -1 for none",
                  [](PlayContext& c, const PlayValue& v) {
                    auto& log = c.Editor().GetUndoStack();
                    // A text can be without an undo log, and a bound would then have nothing to
                    // apply to, so the run stops with an error.
                    if (log == nullptr) throw c.Error("the text keeps no undo log");
                    log->MemLimit = static_cast<std::int32_t>(v.number);
                    // Must follow the assignment: it applies the new bound to the steps already in
                    // the log, where calling it first would still work with the old one.
                    log->ConstrainMemoryUse();
                  });
// The two zeros are the bounds, which ParseValue reads only for Number; for flags and texts they
// are placeholders.
KIV_PLAY_PROPERTY("InsMode", Kind::Flag, 0, 0, "insert (true) or overwrite (false)",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetInsMode(v.flag); });
// Assigned straight to the editor's member, as are WantTabs and WantReturns, while InsMode and
// WordWrap go through setter methods.
KIV_PLAY_PROPERTY("ReadOnly", Kind::Flag, 0, 0, "the text cannot be changed by the user",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().ReadOnly = v.flag; });
KIV_PLAY_PROPERTY("WantTabs", Kind::Flag, 0, 0, "the Tab key reaches the editor",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().WantTab = v.flag; });
KIV_PLAY_PROPERTY("WantReturns", Kind::Flag, 0, 0, "the Return key reaches the editor",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().WantReturns = v.flag; });
KIV_PLAY_PROPERTY("WordWrap", Kind::Flag, 0, 0, "wrap text lines at the wrap width",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetWordWrap(v.flag); });
// The lower bound is 1 here, unlike the other column properties, which accept 0.
KIV_PLAY_PROPERTY("TabDefault", Kind::Number, 1, 255, "the default tab width in columns",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetDefTabStop(static_cast<std::int32_t>(v.number));
                  });
// The value arrives as the raw rest of the line, so a list of stops separated by blanks reaches
// SetTabColumns whole.
KIV_PLAY_PROPERTY("TabColumns", Kind::Text, 0, 0, "the tab stops, as the property writes them",
                  [](PlayContext& c, const PlayValue& v) { c.Editor().SetTabColumns(v.text); });
KIV_PLAY_PROPERTY("IndentStep", Kind::Number, 0, 255, "columns a block indent moves",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetIndentStep(static_cast<std::int32_t>(v.number));
                  });
// 65535 is the largest value the 16-bit cast can hold. A bound one higher would let 65536 wrap to
// 0, which means the window's width.
KIV_PLAY_PROPERTY("WrapAtColumn", Kind::Number, 0, 65535, "the wrap column (0: the window's width)",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetWrapColumn(static_cast<std::uint16_t>(v.number));
                  });
KIV_PLAY_PROPERTY("RightMargin", Kind::Number, 0, kInt32Max, "the right margin's column",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetRightMargin(static_cast<std::int32_t>(v.number));
                  });
KIV_PLAY_PROPERTY("Gutter", Kind::Number, 0, kInt32Max, "the gutter's width in pixels",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetGutter(static_cast<std::int32_t>(v.number));
                  });
KIV_PLAY_PROPERTY("Margin", Kind::Number, 0, kInt32Max, "the left margin's width in pixels",
                  [](PlayContext& c, const PlayValue& v) {
                    c.Editor().SetMargin(static_cast<std::int32_t>(v.number));
                  });

}  // namespace
}  // namespace kivcli
