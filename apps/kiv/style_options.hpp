// The place of the options that change how the highlighter's styles look in every output command
// (a theme, planned): each output command lists kStyleOptions in its option table and applies
// StyleOptions to the settings after the highlighter is loaded and before writing, so that an
// option added here reaches all of them. None is offered yet.
#pragma once

#include <span>

#include "command.hpp"
#include "options.hpp"
#include "settings/kiv_settings.hpp"

namespace kivcli {

inline constexpr std::span<const Option> kStyleOptions{};

// What the style options asked for; nothing yet.
struct StyleOptions {};

inline StyleOptions StyleOptionsFromArgs(const ParsedArgs&) { return StyleOptions{}; }
inline void ApplyStyleOptions(const StyleOptions&, kiv::TKiv_Settings&) {}

}  // namespace kivcli
