#pragma once
// Track sections and points on the panel: the shapes of the sections, the point indicators,
// the flag-word bookkeeping of a section redraw, the level-crossing hold it keeps, the point-end
// locks, the timed point movement and the occupancy refresh at the end of every tick.

#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;
struct TrackSection;
class Platform;

// What a section's Shape text selects: a straight piece ('R' horizontal, 'S' vertical, 'D' steep
// falling, 'U' steep rising) whose length is the number in characters 2-3, or a numbered shape.
struct SectionShape {
  enum class Kind : std::uint8_t { Straight, Numbered };
  Kind kind = Kind::Numbered;
  char direction = ' ';  // straight pieces
  int length = 0;        // straight pieces
  int code = 0;          // numbered shapes; outside 1..40 nothing is drawn
};
SectionShape ShapeOf(const TrackSection& section);

// The numbered shape code of a section, 0 for a straight piece.
int ShapeCode(const TrackSection& section);

// The columns a section's shape draws in the section's colour (its black cuts and clearing boxes
// left out): what a click must hit. Empty for a shape that draws nothing.
struct SectionExtent {
  bool empty = true;
  int left = 0, right = 0;
  bool Contains(int x) const { return !empty && x >= left && x <= right; }
};
SectionExtent TrackSectionExtent(const TrackSection& section);

// Draws section n in colour k (shape, then its chain), stores k as its State and keeps its flag
// word and the level-crossing hold and holders up to date. Nothing for a number out of range.
void RedrawTrackSection(World& world, std::uint16_t n, int colour);

// Both ends of point n: live form, and with the moving-point highlight.
void RedrawPointIndicator(World& world, std::uint16_t point);
void RedrawPointIndicatorFlash(World& world, std::uint16_t point);

// Every simulation step: ends the point movements whose time has come, and reports the failing
// point (PanelState::FailingPoint) 34 s before its movement would end: a message, a sound and a
// red mark at its station's label, taken back when it completes. While every point was at rest
// when last looked at and the points have not been written since (LayoutArray::Looked), it
// returns at once.
void AdvancePoints(World& world, Platform& platform);

// Before section s of a route is redrawn in a colour: counts its point ends locked (a route
// colour) or released (Colour::FreeTrack). ForgetCountedPointEnds starts a route operation.
void UpdatePointLocks(World& world, std::uint16_t section, int colour);
void ForgetCountedPointEnds(World& world);

// The level-crossing hold: re-decided from the station's command stack when a crossing section
// turns free, dropped when a route is set over one.
void HoldCrossingForStack(World& world, std::uint16_t section);
void ReleaseCrossingHold(World& world, std::uint16_t section);
// False when a section of the route segment that is not occupied names a point held by more
// than one route.
bool PointsFreeForRoute(const World& world, std::string_view segment);

// The last step of every simulation step: sections in front of station and boundary tracks
// follow what stands on those tracks.
void RefreshOccupancyIndication(World& world);

}  // namespace verno
