#include "sim/DelayReports.h"

#include "core/Cp1250.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "panel/PendingDrawing.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// The notice comes this many minutes before the timetable time.
constexpr int kMinutesAhead = 10;
// A record whose notice time lies this many minutes back or more passes without a notice.
constexpr int kStaleAfter = 60;
// At a fresh start, trains due (and expected) within this many minutes are announced.
constexpr int kInitialWindow = 50;
// No notice in the first 15 simulated seconds of a run (SimTime starts at 650).
constexpr std::int32_t kFirstNoticeTime = 800;

// The index entry of a late timed train that runs today and is not in the area yet.
const TimedTrain* LateTrainDue(const World& world, std::string_view number) {
  const int i = FindTimedTrain(world, number);
  if (i < 0) return nullptr;
  const TimedTrain& e = world.timetable.TimedTrains[static_cast<std::size_t>(i)];
  if (e.Delay == 0 || e.RunsToday != 1 || TrainInArea(world, number)) return nullptr;
  return &e;
}

void Announce(World& world, std::string_view number, const TimedTrain& e) {
  AddEventLine(world, DelayNoticeText(number, e.Delay));
}

}  // namespace

std::string DelayNoticeText(std::string_view number, std::int32_t minutes) {
  std::string compact;
  for (const char c : number)
    if (c != ' ') compact += c;
  return std::string("ZPOŽDĚNÍ: VL."_cz) + compact + " +" + std::to_string(minutes) + " MIN.";
}

void DelayReportStep(World& world, Platform& /*platform*/) {
  TimetableState& t = world.timetable;
  if (t.FirstTrainRecord == kNoTrainRecord || t.FirstUntimedRecord <= t.FirstTrainRecord) return;
  if (t.DelayCursor < t.FirstTrainRecord || t.DelayCursor >= t.FirstUntimedRecord)
    t.DelayCursor = t.FirstTrainRecord;

  const std::string record = ReadTimetableRecord(world, t.DelayCursor);
  const std::string noticeTime = AddMinutes(Columns(record, kTimeColumn, 4), -kMinutesAhead);
  const std::string number = Columns(record, kNumberColumn, kNumberWidth);
  const int since = MinutesBetween(noticeTime, world.clock.StartTimeText.View());
  // The notice time has not come: the cursor waits here. In the minute of the notice time the
  // record is taken, so the notice comes ten minutes ahead.
  if (since < 0) return;

  if (since < kStaleAfter && world.clock.SimTime > kFirstNoticeTime) {
    if (const TimedTrain* e = LateTrainDue(world, number)) Announce(world, number, *e);
  }
  if (++t.DelayCursor >= t.FirstUntimedRecord) t.DelayCursor = t.FirstTrainRecord;
}

void InitialDelayReports(World& world, Platform& /*platform*/) {
  const std::string_view now = world.clock.StartTimeText.View();
  for (std::uint16_t n = 0; n < world.timetable.TimedTrainCount; ++n) {
    const std::string record = ReadTimetableRecord(world, n);
    const std::string number = Columns(record, kNumberColumn, kNumberWidth);
    const std::string time = Columns(record, kTimeColumn, 4);
    const int due = MinutesBetween(now, time);
    if (due <= 0 || due >= kInitialWindow) continue;
    const TimedTrain* e = LateTrainDue(world, number);
    if (e == nullptr) continue;
    const int expected = MinutesBetween(now, AddMinutes(time, e->Delay));
    if (expected > 0 && expected < kInitialWindow) Announce(world, number, *e);
  }
}

}  // namespace verno
