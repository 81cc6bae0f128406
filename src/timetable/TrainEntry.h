#pragma once
// Trains coming into the area from the timetable: the timed trains of the index in their order
// (up to five minutes early, or late by their random delay), and in between extra trains drawn
// from the untimed records at the interval of the extra-train frequency. A train whose line ends
// at a request box is named to the box and offered there (sim/Offers.h); on a line without one
// it is put directly on the line's first block section.

#include <cstdint>
#include <string>
#include <string_view>

namespace verno {

struct World;
class Platform;

inline constexpr std::int32_t kEntryStartsAt = 1000;  // SimTime before which no train enters
inline constexpr int kTimedEarlyMinutes = 5;          // a timed train is taken this early
inline constexpr int kExtraAheadMinutes = 2;          // an extra train is listed as due this much later
inline constexpr int kExtraTrainDraws = 101;          // records tried for one extra train

// Every tick: the next timed train when it is due, else an extra train when its interval has
// passed.
void TrainEntryStep(World& world, Platform& platform);

// PendingEntryLine := the record of the next timed train.
void FetchTimedTrainLine(World& world);
// The next timed train becomes pending (after the last, the first again).
void AdvanceTimedTrain(World& world);
// An untimed record with a start station whose number has not entered yet, into line; its
// record number in PendingExtraRecord, 0 when none was found.
void PickExtraTrain(World& world, std::string& line);

// Where trains of a line starting at this station appear: the block section, its line track and
// that line's request box (0 = none); all 0 when the station is no entry point.
struct EntryPoint {
  int block = 0;
  std::uint16_t line = 0;
  std::uint16_t box = 0;
  char side = ' ';  // the station's entry side, 'L' or 'S'
};
EntryPoint EntryPointOf(const World& world, char station);

}  // namespace verno
