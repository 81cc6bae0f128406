// Stand-in for the crossings' lead time of the next signal: no crossing holds a route back.
#include "routes/PendingInterlocking.h"

namespace verno {

bool ReachesNextSignalInTime(const World& /*world*/, std::string_view /*line*/) {
  return true;
}

}  // namespace verno
