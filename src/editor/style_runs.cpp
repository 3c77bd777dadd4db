// The style map turned into one look per token value, once per export or paint.
#include "editor/style_runs.hpp"

#include "settings/kiv_settings.hpp"

namespace kiv {

// Both functions follow each token value through the settings' style map to its format entry and
// flatten the result into a table indexed by the token value, so that a run's style byte finds its
// look directly. One converts the stored colours to RGB, the other settles defaults against entry
// 0.
std::array<TRunLook, kTokenValueCount> StoredRunLooks(const TKiv_Settings& settings) {
  std::array<TRunLook, kTokenValueCount> looks{};
  const auto& map = settings.StyleMap();
  for (int v = 0; v < kTokenValueCount; ++v) {
    const TFormatEntry& e = settings.GetFormatEntry(map[static_cast<std::size_t>(v)]);
    looks[static_cast<std::size_t>(v)] = TRunLook{ColorToRGB(e.Foreground), ColorToRGB(e.Background), e.Style};
  }
  return looks;
}

void ShownRunLooks(const TKiv_Settings& settings, std::array<TShownLook, kTokenValueCount>& looks) {
  const TFormatEntry& plain = settings.GetFormatEntry(0);
  // Settled before the loop because other entries fall back on it: if entry 0 stores red, an entry
  // with DefaultForeground shows red.
  const TColor plainFore = plain.DefaultForeground ? clWindowText : plain.Foreground;
  const TColor plainBack = plain.DefaultBackground ? clWindow : plain.Background;
  const auto& map = settings.StyleMap();
  for (int v = 0; v < kTokenValueCount; ++v) {
    const TFormatEntry& e = settings.GetFormatEntry(map[static_cast<std::size_t>(v)]);
    looks[static_cast<std::size_t>(v)] =
        TShownLook{e.DefaultForeground ? plainFore : e.Foreground, e.DefaultBackground ? plainBack : e.Background,
                   e.FontHandle != nullptr ? e.FontHandle : plain.FontHandle};
  }
}

}  // namespace kiv
