#pragma once
// Operations the clicks, the keys and the element menus call whose subsystems are not written yet: the
// train-list window, the train running's clicks, the locomotive routing, the information texts, the entry
// of a line closed at the area's boundary and the close-up highlight. Each is called in its place and does
// nothing for now; the subsystem that owns it replaces it with the real operation of the same name. With the
// step trace on (tests) a stand-in records its name and arguments, so a test can see which one a click
// reached; those that look for their own element under the click (true when they find one) record nothing.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- the train-list window of a station (modal) ---
void ShowTrainList(World& world, Platform& platform, char station);

// --- the train running and the locomotive routing ---
void TrainClick(World& world, Platform& platform, int x, int y);  // a left click that concerns trains
// The loose locomotive on the station track: without a number it is sent to the station clicked;
// a light engine with its number runs by its own timetable line from the track's station.
void RouteEngineTo(World& world, Platform& platform, std::uint16_t track, char station);
void RouteNumberedEngine(World& world, Platform& platform, std::uint16_t track, std::string_view number,
                         char station);

// --- panel areas of other subsystems; true when the click was theirs ---
bool PanelAreaClick(World& world, Platform& platform, int x, int y);  // message line, clock, legend, boxes
bool ShowBoundaryTrackInfo(World& world, int x, int y);

// --- information lines ---
void ShowRequestBoxInfo(World& world, std::uint16_t box);
void ShowTrainBoxInfo(World& world, std::uint16_t stationTrack);  // its train, or the track's state
void ShowPlaceInfo(World& world, int x, int y);      // block section, station or boundary track there
void ShowClosureInfo(World& world, int x, int y);    // the closure of the line track there
void ShowFullTrainInfo(World& world, int x, int y);  // the whole text of the train there
void ShowStationTrackInfo(World& world, std::uint16_t stationTrack);  // the track's line

// --- the train offers and the train list window ---
// The train offered in the request box enters on the line track whose name ends in digit.
void ReassignRequestTrack(World& world, Platform& platform, std::uint16_t box, char digit);
bool TrainListWindowShown(const World& world);  // no until the window is built

// --- the entry of a line track closed at the area's boundary, its request box idle ("NULN") ---
void ResetAreaEntry(World& world, Platform& platform, std::uint16_t lineTrack);

// --- the close-up highlight of a signal or crossing the mouse rests on (menu code) ---
void HighlightElement(World& world, std::uint32_t code);

}  // namespace verno
