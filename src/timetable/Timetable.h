#pragma once
// The timetable file of the area and its index of timed trains.
//
// The file is a sequence of 147-byte records: 145 characters and CR LF. The first
// character is not read; characters 2..144 are the record text (143 columns, see
// TimetableLine.h). Timed trains come first, sorted by time; the records without a time or
// without a start station follow them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace verno {

struct World;
class Platform;

inline constexpr std::string_view kTimetableFileName = "GVD_Q7.DAT";

// How a traffic-day check takes code 'P' (an extra train on demand): as running, where the
// timetable loader decides its run, or as not running.
enum class DayCheck : std::uint8_t { OnDemandRuns, OnDemandSkipped };

// Traffic days: day 1 = Monday .. 7 = Sunday.
bool RunsOnDay(int day, char code, DayCheck check);

// Tenths of a second between two extra trains for an extra-train frequency 0..8.
double ExtraTrainIntervalFor(int frequency);
// Sets ExtraTrainInterval from the run settings.
void ComputeExtraTrainInterval(World& world);

// The timetable file in areaDir, whatever the case of its name; empty when there is none.
std::filesystem::path FindTimetableFile(const std::filesystem::path& areaDir);

// Opens the timetable of world.paths.areaDir and builds the index. A file that breaks the
// record framing, a time or a station letter, or holds more timed trains than the index,
// is not used: the index stays empty and the result names the file and the record.
// A start station whose entry side differs from the train's direction is shown in a
// message box and loading goes on. A file that cannot be opened leaves the index empty.
// A fault is the one message of the load (Windows-1250): the file, the record and what is wrong.
Result LoadTimetable(World& world, Platform& platform);
Result LoadTimetableBytes(World& world, Platform& platform, std::string_view fileName, std::string bytes);

// The 143-character text of record n; empty when there is no such record.
std::string ReadTimetableRecord(const World& world, std::uint32_t n);

// First train record (from 0, before the untimed ones) whose time is not earlier than the
// hh:mm of hhmmss; 0 when there is none.
std::uint16_t FindRecordAtTime(const World& world, std::string_view hhmmss);

// Index into TimedTrains of the train with this number, -1 when there is none.
int FindTimedTrain(const World& world, std::string_view number);

// The last train record whose number or next number (columns 1-5 or 39-43) is this
// five-character number and that runs today; -1 when there is none.
std::int32_t FindTrainRecord(const World& world, std::string_view number);
// That record's text with column 22 blanked; empty when there is none.
std::string FindTrainLine(const World& world, std::string_view number);

// "turn or first station-end station" by short names, at most 20 characters; empty when the
// number is not in the timetable.
std::string TrainRouteText(const World& world, std::string_view number);

// Adds the number of an extra train created in this run, keeping the last 50 or so.
void RegisterEnteredTrain(World& world, std::string_view number);

// Once per simulated minute: TimetableCursor follows the clock.
void TimetableMinuteStep(World& world);

}  // namespace verno
