#pragma once
// The run record: every penalty, bonus and booking of a run, in the order they happened, for
// the score and the report at the end of a shift. Not part of a saved state.

#include <cstdint>
#include <vector>

#include "core/PString.h"

namespace verno {

struct World;

enum class RunReason : std::uint8_t {
  Booked,              // the train ended its run in the area (points = what it earned)
  DelayIncrease,       // its delay grew inside the area
  WrongLineTrack,      // it departed onto the wrong track of a double-track line
  ClosedTrackBonus,    // it ran on the open track beside a closed one
  SignalAtStopOnLine,  // it ran up to a station's signal at stop on the line
  OverdueDeparture,    // it stood ready to depart at an exit signal at stop
};

struct RunEntry {
  std::int32_t time = 0;  // SimTime
  PString<5> number;      // the train's number, columns 1-5
  RunReason reason = RunReason::Booked;
  std::int32_t points = 0;  // lost (penalties, negative), gained (bonuses) or earned (bookings)
  // Bookings only: when the train came into the area and its delays then and now.
  std::int32_t enteredAt = 0;
  std::int32_t delayIn = 0, delayOut = 0;
};

struct RunRecord {
  std::vector<RunEntry> entries;
  std::vector<std::int32_t> enteredAt;  // per train index: SimTime the train was created
};

// The train came into the area now (its record was just made).
void NoteTrainEntry(World& world, std::uint16_t train);
// A penalty (negative points) or a bonus for the train.
void RecordPoints(World& world, std::uint16_t train, RunReason reason, std::int32_t points);
// The train is booked: what it earned, its entry time and its delays in and out.
void RecordBooking(World& world, std::uint16_t train);

}  // namespace verno
