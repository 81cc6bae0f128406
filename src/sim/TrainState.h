#pragma once
// The train table: one record per train inside the area, the score counters, and the two
// counters that give each new train its sequence letter.
//
// A record is the train's timetable line (compacted, with run-time marks written into fixed
// columns) followed by numeric run-time values. Its byte image is 166 bytes; saved states
// store the whole table.

#include <array>
#include <cstdint>

#include "core/PString.h"
#include "data/LayoutArray.h"
#include "sim/ShiftRecord.h"

namespace verno {

inline constexpr std::size_t kTrainTableCapacity = 500;  // design limit of train indices
inline constexpr std::int32_t kNoDelay = 1000;           // DelayMinutes / EntryDelay: none recorded yet

// TrainFlags bits.
inline constexpr std::int32_t kTrainInService = 0x01;       // set when cleared; a parked train has it
inline constexpr std::int32_t kTrainLocoOrdered = 0x08;     // a locomotive is to be attached
inline constexpr std::int32_t kTrainStanding = 0x10;        // standing after its arrival processing
inline constexpr std::int32_t kTrainCommandMark = 0x20;     // set and cleared by the train commands
inline constexpr std::int32_t kTrainSidingReminded = 0x40;  // departure reminder for its set given

using TrainLine = PString<110>;

struct TrainRecord {
  TrainLine Line;                // timetable line and run-time marks; empty = free slot
  std::int32_t RunSpeed = 0;     // m/s
  std::int32_t Reserved115 = 0;  // 100 while the slot holds a train
  std::int32_t Location = 0;     // element code where the train was last registered
  std::int32_t TrainFlags = 1;
  std::int32_t FollowUp = -1;  // timetable record of the train that continues from this one
  std::uint16_t LocoCount = 1;
  std::array<std::uint8_t, 10> Reserved133{};
  std::int32_t Reserved143 = 0;
  std::int32_t PointsLeft = 0;
  std::int32_t DelayMinutes = kNoDelay;  // negative = early
  std::int32_t EntryDelay = kNoDelay;
  std::int32_t Reserved159 = 0;
  std::uint8_t SpeedPercent = 100;
  char Sequence = ' ';
  char StationLetter = ' ';
};

template <class Io>
void Fields(Io& io, TrainRecord& r) {
  io(r.Line), io(r.RunSpeed), io(r.Reserved115), io(r.Location), io(r.TrainFlags), io(r.FollowUp);
  io(r.LocoCount), io(r.Reserved133), io(r.Reserved143), io(r.PointsLeft), io(r.DelayMinutes);
  io(r.EntryDelay), io(r.Reserved159), io(r.SpeedPercent), io(r.Sequence), io(r.StationLetter);
}

// The tick's walks over the signals that last found no signal to act on, each with the signals'
// change counts then (LayoutArray::Changes): while those stand, the walk would find none again
// and is left out. kNotIdle: the walk acted, or has not run. As for the point movement, a
// reference to a signal taken before a walk must not be written through after it.
struct IdleSignalWalks {
  static constexpr std::uint64_t kNotIdle = UINT64_MAX;
  std::uint64_t rearm = kNotIdle, blockAhead = kNotIdle;
  std::uint64_t departuresMain = kNotIdle, departuresShunt = kNotIdle;
};

struct TrainState {
  LayoutArray<TrainRecord> TrainTable;  // TrainSlotCount records, train index 1..
  std::int32_t ScoreObtained = 0;
  std::int32_t ScorePossible = 0;
  // Next sequence letters: odd fifth characters of the number take the upper-case counter.
  char NextSequenceUpper = 'A';
  char NextSequenceLower = 'a';
  // True while the initial situation is loaded: arrivals and standing trains then leave the
  // delays alone, and nothing is penalised or booked.
  bool SituationLoading = false;
  ShiftRecord shift;  // the run's penalties and bookings, for the shift report
  // Trains with an extraordinary consignment in the area; more are offered only while it is low.
  std::uint16_t ConsignmentCount = 0;
  IdleSignalWalks idleWalks;
};

}  // namespace verno
