#include "routes/PendingOccupancy.h"

namespace verno {

bool MoveShuntingGroup(World& /*world*/, ElementCode /*signal*/) {
  return false;
}
void ReturnShuntingGroup(World& /*world*/, ElementCode /*signal*/) {}

}  // namespace verno
