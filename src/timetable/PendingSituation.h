#pragma once
// Operations the initial situation calls that belong to parts not built yet. Each does nothing
// (or answers as the table below says) and is called where the real one will be, with its name;
// the part that owns it replaces it and its callers here point at the real one.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;

namespace pending {

// --- stops and dwell ---

// --- routes ---
void UpdateSectionRouteState(World& world, std::uint16_t section);  // the section's place in set routes
void PlanTrainRoute(World& world, std::uint16_t train);             // the train's remaining route, shown
// Whether the number is in one of the route search's three train lists; none is, for now.
bool InRouteSearchLists(const World& world, std::string_view number);
// The train that continues from this number and runs today; -1 (none) for now.
std::int32_t FollowOnTrain(const World& world, std::string_view number);

// --- panel ---
void ShowMapTab(World& world, int tab);  // the map tab shown, its strip redrawn
inline constexpr int kStationsMapTab = 1;
inline constexpr int kWorkingMapTab = 2;  // shown while the start extras are placed

}  // namespace pending
}  // namespace verno
