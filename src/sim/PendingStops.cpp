// Stand-ins for the operations of subsystems not built yet; see PendingStops.h.
#include "sim/PendingStops.h"

#include "sim/Trains.h"

namespace verno {

void DepartIntoTrainRoute(World& /*world*/, Platform& /*platform*/, std::uint16_t /*signal*/) {}

void ShortenTrain(World& /*world*/, Platform& /*platform*/, std::uint16_t /*track*/) {}
void ReverseTrain(World& /*world*/, Platform& /*platform*/, std::uint16_t /*track*/) {}
void DetachBanker(World& /*world*/, Platform& /*platform*/, std::uint16_t /*train*/) {}

void ReportDelayIncrease(World& /*world*/, std::uint16_t /*train*/, std::int32_t /*delay*/) {}
void ReportAndRenumber(World& world, std::uint16_t train) {
  Renumber(world, train);
}

bool TrainDueCheck(World& /*world*/, std::string_view /*number*/) {
  return true;
}

void ShowTrainInfo(World& /*world*/, std::uint16_t /*train*/) {}
void RemovePendingRequest(World& /*world*/, std::uint16_t /*train*/) {}
void AddEventLine(World& /*world*/, std::string_view /*text*/) {}

}  // namespace verno
