#pragma once
// The timetable of the run: the file of fixed-length records, opened when the run starts,
// and the index of the trains that have a timetable time.

#include <cstdint>
#include <string>
#include <vector>

#include "core/PString.h"

namespace verno {

inline constexpr std::size_t kTimetableRecordCharacters = 145;  // a record's characters, then CR, LF
inline constexpr std::size_t kTimetableRecordBytes = kTimetableRecordCharacters + 2;
inline constexpr std::size_t kTimedTrainCapacity = 1001;  // entries the index holds
inline constexpr std::uint16_t kNoTrainRecord = 65535;    // FirstTrainRecord: none

struct TimedTrain {
  std::int32_t Number = 0;  // the number read as a long number
  std::uint16_t RecordNo = 0;
  std::uint8_t Delay = 0;  // minutes given to the train for this run
  PString<4> Time;         // hhmm the train is due, delay included
  std::uint8_t RunsToday = 0;
};

template <class Io>
void Fields(Io& io, TimedTrain& r) {
  io(r.Number), io(r.RecordNo), io(r.Delay), io(r.Time), io(r.RunsToday);
}

struct TimetableState {
  std::string TimetableFile;  // the records as opened for the run, 147 bytes each
  std::string TimetableName;  // file name, for messages

  std::uint16_t TimetableSize = 0;  // records in the file
  std::uint16_t TrainRecordCount = 0;
  std::uint16_t TimedTrainCount = 0;
  std::uint16_t UntimedTrainCount = 0;
  std::uint16_t FirstTrainRecord = kNoTrainRecord;
  std::uint16_t FirstUntimedRecord = 0;
  std::uint16_t UntimedCursor = 0;
  std::uint16_t LastSevenRecord = 0;
  std::uint16_t NextTimedTrain = 0;
  std::uint16_t DelayCursor = 0;
  bool TimetableLoaded = false;
  double ExtraTrainInterval = 14000;  // tenths of a second between two extra trains
  std::int32_t ExtraTrainClock = 0;

  std::vector<TimedTrain> TimedTrains;  // TimedTrainCount entries, index 0..

  // The train entry: the line of TimedTrains[NextTimedTrain], read when empty; the record of
  // the extra train chosen last (0 = none).
  PString<146> PendingEntryLine;
  std::uint16_t PendingExtraRecord = 0;

  // Numbers of the extra trains created so far, five characters each; kept between runs.
  PString<255> EnteredTrains;
};

}  // namespace verno
