// Stand-ins for the level-crossing control and the trains: nothing is done,
// no train stands anywhere and no crossing holds a route back.
#include "routes/PendingInterlocking.h"

namespace verno {

void RouteCrossings(World& /*world*/, char /*table*/, std::size_t /*slot*/, int /*mode*/) {}
void StationCrossingHousekeeping(World& /*world*/, char /*letter*/) {}
bool ReachesNextSignalInTime(const World& /*world*/, std::string_view /*line*/) {
  return true;
}
std::uint16_t TrainBeforeSignal(const World& /*world*/, ElementCode /*signal*/) {
  return 0;
}

}  // namespace verno
