// Stand-ins for the crossings' lead time of the next signal and the element menu: no crossing
// holds a route back, and no menu is open.
#include "routes/PendingInterlocking.h"

namespace verno {

bool ReachesNextSignalInTime(const World& /*world*/, std::string_view /*line*/) {
  return true;
}
void CloseElementMenu(World& /*world*/) {}

}  // namespace verno
