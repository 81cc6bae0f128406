#include "routes/PendingOccupancy.h"

namespace verno {

void AnnounceTrain(World& /*world*/, std::uint16_t /*signal*/) {}
void WithdrawTrain(World& /*world*/, std::uint16_t /*signal*/) {}

bool MoveShuntingGroup(World& /*world*/, ElementCode /*signal*/) {
  return false;
}
void ReturnShuntingGroup(World& /*world*/, ElementCode /*signal*/) {}

}  // namespace verno
