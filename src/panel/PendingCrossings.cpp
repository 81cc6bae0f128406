#include "panel/PendingCrossings.h"

namespace verno {

std::int32_t CrossingApproachSeconds(const World&, ElementCode) {
  return 100;
}

bool IsCrossingReleaseSection(const World&, std::uint16_t, std::uint16_t) {
  return false;
}

}  // namespace verno
