// Stand-ins for the operations of subsystems not built yet; see PendingStops.h. With the test
// trace on, the ones the stops' tests look for record their call.
#include "sim/PendingStops.h"

#include <string>

#include "sim/Trains.h"
#include "world/World.h"

namespace verno {
namespace {

void Record(World& world, std::string_view name, std::uint16_t argument) {
  if (world.shell.trace.enabled)
    world.shell.trace.steps.push_back(std::string(name) + " " + std::to_string(argument));
}

}  // namespace

void PlanTrainRun(World& world, std::uint16_t train) {
  Record(world, "PlanTrainRun", train);
}
void SetRouteLengthOver(World& /*world*/, std::uint16_t /*section*/, int /*length*/) {}

bool TrainDueCheck(World& /*world*/, std::string_view /*number*/) {
  return true;
}

void ShowTrainInfo(World& /*world*/, std::uint16_t /*train*/) {}
void ShowTrackInfo(World& /*world*/, std::uint16_t /*track*/) {}
void RemovePendingRequest(World& /*world*/, std::uint16_t /*train*/) {}

}  // namespace verno
