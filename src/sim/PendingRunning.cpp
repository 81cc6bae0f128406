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
void DepartureDelay(World& world, std::uint16_t train, char /*station*/) {
  Trace(world, "DepartureDelay", train);
}
void ReportDelayIncrease(World& world, Platform& /*platform*/, std::uint16_t train, std::int32_t /*delay*/) {
  Trace(world, "ReportDelayIncrease", train);
}

void Penalize(World& world, std::uint16_t train, std::int32_t points, RunReason reason) {
  verno::Penalize(world, train, points);
  RecordPoints(world, train, reason, -points);
}

void BookTrain(World& world, std::uint16_t train) {
  verno::BookTrain(world, train);
  RecordBooking(world, train);
}

void ReleaseRouteCrossing(World& world, char /*table*/, std::size_t /*slot*/, std::uint16_t section) {
  Trace(world, "ReleaseRouteCrossing", section);
}
void BankerArrival(World& world, std::uint16_t track) {
  Trace(world, "BankerArrival", track);
}
void ReverseTrain(World& world, Platform& /*platform*/, std::uint16_t train) {
  Trace(world, "ReverseTrain", train);
}
bool SlowStartStation(const World& /*world*/, char /*station*/) {
  return false;
}

}  // namespace verno::pending
