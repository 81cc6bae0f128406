/*
 * Loads the area's timetable, builds this run's index of timed trains and answers look-ups by
 * number and by time. LoadTimetableBytes tests the bytes, counts the records, seeds the random
 * generator, builds and sorts the index and then picks the next train; the steps depend on that
 * order. The raw bytes stay in world.timetable, and most look-ups read the records from them
 * again, while FindTimedTrain searches the index. A record number counts from the start of the
 * file and is not a position in TimedTrains, which is sorted by delayed time.
 */
#include "timetable/Timetable.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "platform/Platform.h"
#include "timetable/TimetableFaults.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// Brings a number to the five characters of a record's number column, so that it can be compared
// as text; of a longer one the last five count.
std::string NumberKey(std::string_view number) {
  std::string key = PadLeft(number, kNumberWidth);
  return key.substr(key.size() - kNumberWidth);
}

void ResetIndex(TimetableState& t) {
  t.TimetableFile.clear();
  t.TimetableName.clear();
  t.TimetableSize = 0;
  t.TrainRecordCount = 0;
  t.TimedTrainCount = 0;
  t.UntimedTrainCount = 0;
  // This value means that no train record has been found yet; CountRecords tests for it to catch
  // the first one.
  t.FirstTrainRecord = kNoTrainRecord;
  t.FirstUntimedRecord = 0;
  t.UntimedCursor = 0;
  t.LastSevenRecord = 0;
  t.NextTimedTrain = 0;
  t.DelayCursor = 0;
  t.TimetableLoaded = false;
  t.TimedTrains.clear();
}

std::string_view ShortNameOf(const World& world, char letter) {
  // A blank or unknown station letter gives an empty name, so callers need no test of their own.
  if (!IsStationLetter(letter) || !world.layout.Stations.Has(StationIndex(letter))) return {};
  return Trim(world.layout.Stations[StationIndex(letter)].ShortName.View());
}

// Pass 1: counts, the first records of each block, and the entry-side check.
void CountRecords(World& world, Platform& platform) {
  TimetableState& t = world.timetable;
  const std::string start = world.clock.StartTimeText.Str();
  bool untimedFound = false, delayCursorSet = false;
  for (std::uint16_t n = 0; n < t.TimetableSize; ++n) {
    const std::string text = ReadTimetableRecord(world, n);
    const char entry = Column(text, kStartStationColumn);
    // Compares the first character of the start station's Platforms with the record's direction.
    // This comes before the number test below, so records that are not counted as trains are
    // checked too.
    if (IsStationLetter(entry) && world.layout.Stations.Has(StationIndex(entry)) &&
        Column(world.layout.Stations[StationIndex(entry)].Platforms.View(), 1) !=
            Column(text, kDirectionColumn)) {
      std::string message = "Chyba definice vstup. směru"_cz;
      message += "\n\r";
      message += "u vlaku "_cz;
      message += Trim(Columns(text, kNumberColumn, kNumberWidth));
      platform.MessageBox(Cp1250ToUtf8(message), "Verno-7");
    }
    // Numbers are right-aligned in columns 1 to 5, so a train record has a digit in column 5;
    // other records are not counted.
    if (!IsDigit(Column(text, 5))) continue;
    ++t.TrainRecordCount;
    if (t.FirstTrainRecord == kNoTrainRecord) t.FirstTrainRecord = n;
    // With right-aligned numbers, a 7 in column 1 means a five-digit number from 70000 to 79999.
    if (Column(text, kNumberColumn) == '7' && entry != ' ') t.LastSevenRecord = n;
    const std::string time = Columns(text, kTimeColumn, 4);
    if (time < "9999" && entry != ' ') {
      ++t.TimedTrainCount;
      // The delay cursor stays on the first timed record that is not earlier than the start time;
      // without one it keeps the 0 of the reset.
      if (!delayCursorSet && time >= start) {
        t.DelayCursor = n;
        delayCursorSet = true;
      }
    } else {
      if (!untimedFound) {
        t.FirstUntimedRecord = n;
        untimedFound = true;
      }
      // Records without a start station are left out here, so the timed and untimed counts
      // together can be less than TrainRecordCount.
      if (entry != ' ') ++t.UntimedTrainCount;
    }
  }
  // Without untimed records the timed block ends with the file's train records.
  if (!untimedFound) t.FirstUntimedRecord = t.TimedTrainCount;
}

// Pass 2: one entry per timed train, with this run's delay and traffic day.
void BuildTimedTrains(World& world) {
  TimetableState& t = world.timetable;
  t.TimedTrains.assign(t.TimedTrainCount, TimedTrain{});
  const int day = world.settings.DayOfWeek;
  const int frequency = world.settings.ExtraTrainFrequency;
  // Record n fills entry n, which relies on the timed trains standing at the front of the file.
  // The limit keeps the loop within the index and before the first untimed record.
  const std::size_t end = std::min<std::size_t>(t.FirstUntimedRecord, t.TimedTrains.size());
  for (std::size_t n = 0; n < end; ++n) {
    const std::string text = ReadTimetableRecord(world, static_cast<std::uint32_t>(n));
    TimedTrain& e = t.TimedTrains[n];
    e.RecordNo = static_cast<std::uint16_t>(n);
    e.Delay = 0;
    e.Number = ParseLongNumber(Trim(Columns(text, kNumberColumn, kNumberWidth)));
    const char code = Column(text, kDayCodeColumn);
    e.RunsToday = RunsOnDay(day, code, DayCheck::OnDemandRuns) ? 1 : 0;
    // On-demand trains start as not running, so the delay draw below passes them by; the later
    // draw may still let them run.
    if (code == 'P') e.RunsToday = 0;
    // Numbers 10000 to 11999, 39000 to 39999 and 70000 upwards get no delay.
    const bool delayable =
        !(e.Number >= 10000 && e.Number <= 11999) && e.Number < 70000 && e.Number / 1000 != 39;
    // The first draw is made for every train, before the other conditions, so the sequence of
    // random numbers depends on this order. A delay is 4 to 20 minutes, as Below(17) gives 0 to
    // 16.
    if (world.random.Below(10) >= 9 && delayable && e.RunsToday == 1)
      e.Delay = static_cast<std::uint8_t>(4 + world.random.Below(17));
    // The chance grows with the frequency: of 14 possible draws, 2 let the train run at frequency
    // 0 and 10 at frequency 8.
    if (world.random.Below(14) < frequency + 2 && code == 'P') e.RunsToday = 1;
    e.Time = Columns(text, kTimeColumn, 4);
  }
  for (TimedTrain& e : t.TimedTrains) e.Time = AddMinutes(e.Time.View(), e.Delay);
  // A delay can move a train behind others: one at 0610 with 15 minutes becomes 0625 and goes
  // after one at 0620. Equal times keep file order, and RecordNo still leads back to the record.
  std::stable_sort(t.TimedTrains.begin(), t.TimedTrains.end(),
                   [](const TimedTrain& a, const TimedTrain& b) { return a.Time.View() < b.Time.View(); });
}

void ChooseNextTimedTrain(World& world) {
  TimetableState& t = world.timetable;
  const std::string start = world.clock.StartTimeText.Str();
  for (std::size_t i = 0; i < t.TimedTrains.size(); ++i) {
    const TimedTrain& e = t.TimedTrains[i];
    // Takes the first train in sorted order that is due at most one minute before the start. With
    // a start at 0600, a train at 0559 is still taken and one at 0558 is passed over. When none
    // fits, NextTimedTrain keeps the value set by the loader.
    if (start <= AddMinutes(e.Time.View(), 25) && MinutesBetween(start, e.Time.View()) >= -1) {
      t.NextTimedTrain = static_cast<std::uint16_t>(i);
      return;
    }
  }
}

}  // namespace

// On day 6, for example, the codes blank, 6, 9, A and D run, while 8, B and C do not. A code that
// is not listed does not run on any day.
bool RunsOnDay(int day, char code, DayCheck check) {
  switch (code) {
    case ' ':
      return true;
    case '8':
      return day < 6;
    case '9':
      return day > 5;
    case 'A':
      return day < 7;
    case 'B':
      return day != 6;
    case 'C':
      return day == 1 || day == 3 || day == 5;
    case 'D':
      return day == 2 || day == 4 || day == 6;
    case 'P':
      return check == DayCheck::OnDemandRuns;
    default:
      return code >= '1' && code <= '7' && day == code - '0';
  }
}

// Each step of the frequency shortens the interval to 82 percent, rounded to a whole tenth: 0 and
// 1 both give 14000, 2 gives 11480, 3 gives 9414 and 8 gives 3490.
double ExtraTrainIntervalFor(int frequency) {
  const int k = frequency < 1 ? 1 : frequency;
  return std::floor(14000.0 * std::pow(0.82, k - 1) + 0.5);
}

// This has to run before the timetable is loaded, because the loader sets ExtraTrainClock from the
// interval.
void ComputeExtraTrainInterval(World& world) {
  world.timetable.ExtraTrainInterval = ExtraTrainIntervalFor(world.settings.ExtraTrainFrequency);
}

std::filesystem::path FindTimetableFile(const std::filesystem::path& areaDir) {
  return FindFileNoCase(areaDir, kTimetableFileName);
}

Result LoadTimetable(World& world, Platform& platform) {
  // The data-file check makes sure the file is there; should it still fail to open or read,
  // the run goes on without timetable, as with every data file that cannot be read.
  ResetIndex(world.timetable);
  const std::filesystem::path file = FindTimetableFile(world.paths.areaDir);
  std::optional<std::string> bytes = file.empty() ? std::nullopt : ReadWholeFile(file);
  // An unreadable file returns success with an empty index, so the caller sees no fault.
  if (!bytes) return {};
  return LoadTimetableBytes(world, platform, file.filename().string(), std::move(*bytes));
}

Result LoadTimetableBytes(World& world, Platform& platform, std::string_view fileName, std::string bytes) {
  TimetableState& t = world.timetable;
  ResetIndex(t);
  const std::vector<TimetableFault> faults = FindTimetableFaults(world.layout, bytes, true);
  // Only the first fault is reported, with its record counted from 1. The reset has already
  // emptied the index, so nothing of an earlier timetable remains.
  if (!faults.empty())
    return Result::Failed(TimetableFaultMessage(fileName, faults.front()), faults.front().record + 1);

  t.TimetableFile = std::move(bytes);
  t.TimetableName = std::string(fileName);
  // The bytes are kept even so, because the record look-ups read from them; counting and drawing
  // again would replace the delays of the saved run.
  if (world.shell.LoadFromRecord) return {};  // the index comes from the saved state

  t.TimetableLoaded = true;
  t.TimetableSize = static_cast<std::uint16_t>(t.TimetableFile.size() / kTimetableRecordBytes);
  CountRecords(world, platform);
  // This is the fallback for when ChooseNextTimedTrain finds no train.
  if (t.NextTimedTrain == 0) t.NextTimedTrain = t.FirstTrainRecord;
  // The seed must be set before BuildTimedTrains, which draws the delays and the on-demand trains.
  world.random.SeedFromClock(WallClockSeed(world.clock.wall));  // the same seed the tick takes
  BuildTimedTrains(world);
  ChooseNextTimedTrain(world);
  t.ExtraTrainClock = -static_cast<std::int32_t>(t.ExtraTrainInterval);
  t.UntimedCursor = t.FirstUntimedRecord;
  return {};
}

std::string ReadTimetableRecord(const World& world, std::uint32_t n) {
  const std::string& file = world.timetable.TimetableFile;
  const std::size_t at = static_cast<std::size_t>(n) * kTimetableRecordBytes;
  // The whole record must be present, so a partial one at the end of the file gives an empty text.
  // Record 2 starts at byte 294, and its text at byte 295.
  if (at + kTimetableRecordBytes > file.size()) return {};
  return file.substr(at + 1, kTimetableLineLength);
}

std::uint16_t FindRecordAtTime(const World& world, std::string_view hhmmss) {
  // Skips the colon: "06:15:30" gives "0615", the form of the time column.
  const std::string hhmm = Columns(hhmmss, 1, 2) + Columns(hhmmss, 4, 2);
  for (std::uint16_t n = 0; n < world.timetable.TrainRecordCount; ++n) {
    const std::string text = ReadTimetableRecord(world, n);
    // A time starting with 9 marks the untimed records, where the search by time ends.
    if (Column(text, kTimeColumn) == '9') break;
    if (Columns(text, kTimeColumn, 4) >= hhmm) return n;
  }
  return 0;
}

// Numbers compare by value, so padding does not matter. The result is a position in the sorted
// index, not a record number.
int FindTimedTrain(const World& world, std::string_view number) {
  const std::int32_t wanted = ParseLongNumber(Trim(number));
  const std::vector<TimedTrain>& trains = world.timetable.TimedTrains;
  for (std::size_t i = 0; i < trains.size(); ++i)
    if (trains[i].Number == wanted) return static_cast<int>(i);
  return -1;
}

std::int32_t FindTrainRecord(const World& world, std::string_view number) {
  // A blank key would match every record without a next number.
  if (Trim(number).empty()) return -1;
  const std::string key = NumberKey(number);
  std::int32_t found = -1;
  for (std::uint16_t n = 0; n < world.timetable.TrainRecordCount; ++n) {
    const std::string text = ReadTimetableRecord(world, n);
    const bool named = Columns(text, kNumberColumn, kNumberWidth) == key ||
                       Columns(text, kNextNumberColumn, kNumberWidth) == key;
    // The search goes on after a match, so the last one wins. On-demand records count as running
    // here, whatever the draw for this run decided.
    if (named && RunsOnDay(world.settings.DayOfWeek, Column(text, kDayCodeColumn), DayCheck::OnDemandRuns))
      found = n;
  }
  return found;
}

std::string FindTrainLine(const World& world, std::string_view number) {
  const std::int32_t n = FindTrainRecord(world, number);
  if (n < 0) return {};
  std::string text = ReadTimetableRecord(world, static_cast<std::uint32_t>(n));
  SetColumn(text, kSpecialMarkColumn, ' ');
  return text;
}

// Unlike FindTrainRecord, this takes the first matching record and does not look at its traffic
// day.
std::string TrainRouteText(const World& world, std::string_view number) {
  if (Trim(number).empty()) return {};
  const std::string key = NumberKey(number);
  for (std::uint16_t n = 0; n < world.timetable.TrainRecordCount; ++n) {
    const std::string text = ReadTimetableRecord(world, n);
    if (Columns(text, kNumberColumn, kNumberWidth) != key &&
        Columns(text, kNextNumberColumn, kNumberWidth) != key)
      continue;
    const char from = Column(text, kTurnStationColumn) != ' ' ? Column(text, kTurnStationColumn)
                                                              : Column(text, kRouteColumn);
    std::string route(ShortNameOf(world, from));
    route += '-';
    route += ShortNameOf(world, Column(text, kEndStationColumn));
    return route.substr(0, 20);
  }
  return {};
}

void RegisterEnteredTrain(World& world, std::string_view number) {
  PString<255>& entered = world.timetable.EnteredTrains;
  // The string holds at most 255 characters, or 51 numbers of five. At 255 the oldest number is
  // removed to make room; at 250 the new one still fits. The fixed width ensures that a whole
  // number is deleted.
  if (entered.Length() > 250) entered.Delete(1, kNumberWidth);
  entered.Append(NumberKey(number));
}

// After the last timed record of the day the cursor goes back to 0, as FindRecordAtTime then finds
// nothing.
void TimetableMinuteStep(World& world) {
  world.shell.TimetableCursor = FindRecordAtTime(world, world.clock.SimTimeText.View());
}

}  // namespace verno
