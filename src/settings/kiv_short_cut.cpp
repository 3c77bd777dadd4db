// Auto-replace key codes.
#include "settings/kiv_short_cut.hpp"

namespace kiv {

std::uint16_t TKiv_ShortCut(std::uint16_t key, TShiftState shift) {
  if ((key & 0xFF00) != 0) return 0;
  std::uint16_t code = key;
  if (shift & ssShift) code |= akShift;
  if (shift & ssCtrl) code |= akCtrl;
  if (shift & ssAlt) code |= akAlt;
  return code;
}

}  // namespace kiv
