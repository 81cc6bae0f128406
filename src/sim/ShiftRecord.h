#pragma once
// What the shift report of a run is made from: every change of the score booked through the
// penalty catalogue, with its reason, and every train booked when it ended its run in the area.
// Kept for the run in world.trains.shift, written at the run's end (sim/ShiftReport.h).

#include <cstdint>
#include <string>
#include <vector>

#include "core/PString.h"

namespace verno {

// The cases of the penalty catalogue (sim/Scoring.h), in its order.
enum class PenaltyCase : std::uint8_t {
  DepartureWithoutRoute,  // a train due to depart, its exit signal at stop
  SignalAtStopOnLine,     // a train on the line reaching a signal at stop
  DelayIncrease,          // the train's delay grew in the area
  NoPlatform,             // a stop on a track without platform
  PlatformTaken,          // the platform is taken by another train
  BoardingEndangered,     // a train ran past a boarding train
  WrongLineTrack,         // a departure onto the wrong line track
  EmergencyShortening,    // a train shortened in an emergency
  ClosureNotStarted,      // a requested track closure not started in time
  DirectionCheckWaived,   // the direction check of a route waived
  TrainReversed,          // a train reversed by command
  ClosureGranted,         // a closure granted on a line track (a bonus)
};

struct PenaltyEntry {
  std::int32_t SimTime = 0;
  PString<8> Clock;   // hh:mm:ss of the simulated clock
  std::string Train;  // number without leading blanks; empty for a case not tied to a train
  PenaltyCase Reason = PenaltyCase::DepartureWithoutRoute;
  std::int32_t ScoreChange = 0;  // the catalogue's points: negative for a penalty
};

struct TrainBooking {
  std::string Train;             // number without leading blanks
  PString<8> EnteredAt, LeftAt;  // hh:mm:ss; EnteredAt empty when the entry was not seen
  std::int32_t DelayIn = 0;      // EntryDelay, minutes (none recorded counts as 0)
  std::int32_t DelayOut = 0;     // DelayMinutes when booked (the same)
  std::int32_t Points = 0;       // points obtained, every time it was booked
  std::int32_t SimTime = 0;      // when it was booked
  int Times = 1;                 // 2 for a train booked twice (an extraordinary consignment)
};

struct ShiftRecord {
  // The simulated start: the date of the run's start and the clock's hhmm then.
  std::uint16_t StartYear = 0;
  std::uint8_t StartMonth = 0, StartDay = 0;
  PString<4> StartTime;

  std::vector<PenaltyEntry> Penalties;
  std::vector<TrainBooking> Bookings;
  std::vector<PString<8>> EnteredAt;  // by train index: the clock when the slot's train entered
};

}  // namespace verno
