#include "panel/PendingCrossings.h"

namespace verno {

std::int32_t CrossingApproachSeconds(const World& /*world*/, ElementCode /*from*/) {
  return 100;
}

bool IsCrossingReleaseSection(const World& /*world*/, std::uint16_t /*crossing*/, std::uint16_t /*section*/) {
  return false;
}

}  // namespace verno
