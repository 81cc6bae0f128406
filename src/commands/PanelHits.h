#pragma once
// What lies under a click on the panel: the hit boxes of signals, via points, crossings, points,
// track sections, block sections, tracks, number boxes, local posts and request boxes, each
// found in its record array. 0 = nothing there. Track sections are hit along the extent their
// drawing covers (panel/TrackDrawing.h), so what is drawn is what is clicked.

#include <cstdint>

namespace verno {

struct LayoutState;

std::uint16_t MainSignalAt(const LayoutState& layout, int x, int y);
std::uint16_t ShuntSignalAt(const LayoutState& layout, int x, int y);
std::uint16_t ViaPointAt(const LayoutState& layout, int x, int y);
std::uint16_t LevelCrossingAt(const LayoutState& layout, int x, int y);
// The point one of whose point ends' sections lies under the click.
std::uint16_t PointAt(const LayoutState& layout, int x, int y);
// A track section that may end a route (its shape a numbered one or "R"): y within 5 pixels and
// x within the drawn extent.
std::uint16_t ClickableSectionAt(const LayoutState& layout, int x, int y);
std::uint16_t BlockSectionAt(const LayoutState& layout, int x, int y);
std::uint16_t LineTrackLabelAt(const LayoutState& layout, int x, int y);
std::uint16_t TrainBoxAt(const LayoutState& layout, int x, int y);  // a station track's number box
// The train listed at a line track whose number lies under the click (its train index).
std::uint16_t ListedTrainAt(const LayoutState& layout, int x, int y);
std::uint16_t AuxPostAt(const LayoutState& layout, int x, int y);
std::uint16_t ActiveRequestBoxAt(const LayoutState& layout, int x, int y);

// The areas beside a station's stack label (the label's X and Y are the origin).
enum class StationArea : std::uint8_t { Label, Wide, ModeField };
bool InStationArea(StationArea area, int labelX, int labelY, int x, int y);

}  // namespace verno
