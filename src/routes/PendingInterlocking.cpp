// Stand-ins for the level-crossing control, the trains and the element menu: nothing is done,
// no train stands anywhere and no crossing holds a route back.
#include "routes/PendingInterlocking.h"

namespace verno {

bool ReachesNextSignalInTime(const World& /*world*/, std::string_view /*line*/) {
  return true;
}
std::uint16_t TrainBeforeSignal(const World& /*world*/, ElementCode /*signal*/) {
  return 0;
}
void CloseElementMenu(World& /*world*/) {}

}  // namespace verno
