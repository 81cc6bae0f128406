/*
 * Traces three running operations by appending one text per call, such as "EndOfRoute 12", to
 * world.shell.trace.steps; with the trace off a call changes nothing, and the train or track
 * itself is left alone either way.
 */
#include "sim/PendingRunning.h"

#include <string>
#include <string_view>

#include "sim/Trains.h"
#include "world/World.h"

namespace verno::pending {
namespace {

void Trace(World& world, std::string_view name, std::int64_t argument) {
  if (world.shell.trace.enabled)
    world.shell.trace.steps.push_back(std::string(name) + " " + std::to_string(argument));
}

}  // namespace

void EndOfRoute(World& world, Platform& /*platform*/, std::uint16_t track) {
  Trace(world, "EndOfRoute", track);
}
void BankerArrival(World& world, std::uint16_t track) {
  Trace(world, "BankerArrival", track);
}
void ReverseTrain(World& world, Platform& /*platform*/, std::uint16_t train) {
  Trace(world, "ReverseTrain", train);
}
}  // namespace verno::pending
