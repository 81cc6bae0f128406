#include "timetable/PendingSituation.h"

namespace verno::pending {

void UpdateSectionRouteState(World& /*world*/, std::uint16_t /*section*/) {}
void PlanTrainRoute(World& /*world*/, std::uint16_t /*train*/) {}

bool InRouteSearchLists(const World& /*world*/, std::string_view /*number*/) {
  return false;
}

std::int32_t FollowOnTrain(const World& /*world*/, std::string_view /*number*/) {
  return -1;
}

void ShowMapTab(World& /*world*/, int /*tab*/) {}

}  // namespace verno::pending
