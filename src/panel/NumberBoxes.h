#pragma once
// Trains on the panel by their numbers: the number box of a station track (or its name when
// the track is empty) and the field of a line track, with its direction arrow, block box and
// the list of the trains on the line. Which train stands where and which colours a box gets
// is decided by the simulation and the commands; these only draw it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ScreenSize.h"

namespace verno {

struct World;
struct LayoutState;
struct StationTrack;
struct LineTrack;

// TrainFlags: the train is not highlighted as the first train of its line track.
inline constexpr std::int32_t kTrainNotFirstOnLine = 0x02;

// The box of a station track: (X, Y-3)-(X+30, Y+5), text written at Y-3, base line at Y+1.
inline constexpr int kBoxWidth = 30;
inline constexpr int kBoxTextDy = -3;
inline constexpr int kBoxBottomDy = 5;
inline constexpr int kBoxBaseLineDy = 1;
inline constexpr int kGlyphWidth = 6;  // every character of spec8

// The track section a station track lies beside (its second neighbour), 0 when none.
std::uint16_t SectionOfStationTrack(const LayoutState& layout, const StationTrack& track);

// Erases the box of station track n.
void ClearNumberBox(World& world, std::uint16_t n);

// The track's name without its station letter, centred in the box, between the two pieces of
// the base line; brown on a track with a platform where trains stop, else grey.
void DrawStationTrackName(World& world, std::uint16_t n);

// The box of station track n as its occupants say: the train's number right-aligned, "====="
// for a train place without a train, a movement's direction indicator ("-----", "--<--",
// "-->--"), or for an empty track its base line (red with repair wagons) and its name. The
// background decides the foreground where it is given; both are stored in the track.
void DrawNumberBox(World& world, std::uint16_t n, int foreground, int background);

// When section s is a horizontal straight piece at least a box wide, the station track beside
// it gets its box cleared and its name drawn.
void RedrawNameOnSection(World& world, std::uint16_t s);

// The direction arrow of line track n in the colour of its state (closed, occupied, free, or
// fixed direction), its block box, and the line's block sections in that colour when it is
// closed or free. The twin takes the line's flags and time and is drawn the same way. Nothing
// for a line track at (0, 0).
void DrawLineTrackArrow(World& world, std::uint16_t n);

// The list of trains on line track n, a row per block section (one fewer with a second
// column, or the track's own row count; at most one row per train slot), with the due-minute
// tags in the second column; with clear, each row is erased first. The twin takes the list and
// is drawn the same way. Nothing for a line track at y 0.
void DrawLineTrackTrains(World& world, std::uint16_t n, bool clear);

// Line track n's list: train k appended with its two-character tag when there is room, then the
// list redrawn (erased first with clear).
void AppendLineTrain(World& world, std::uint16_t n, std::uint16_t k, std::string_view tag, bool clear);
// The train in row `row` of line track n's list leaves it: those below move up with their tags;
// the list is redrawn.
void RemoveLineTrain(World& world, std::uint16_t n, std::size_t row);

// The rows of a line track's list, and where the number of row `row` (1..rows) is written: what a
// click on a listed train hits.
std::size_t ListedRowCount(const LineTrack& line);
PanelRect ListedTrainBox(const LineTrack& line, std::size_t row);

// The first listed train in colour k (red marks the first row highlighted); nothing when the
// first row is empty or its train is not to be highlighted. The twin is drawn the same way.
void DrawLineTrackFirstTrain(World& world, std::uint16_t n, int colour);

}  // namespace verno
