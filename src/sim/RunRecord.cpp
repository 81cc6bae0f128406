/*
 * Collects a run's events as copied entries; NoteTrainEntry must come before RecordBooking for the
 * same train index, or the booking shows entry time 0 or that of an earlier holder.
 */
#include "sim/RunRecord.h"

#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

RunEntry EntryFor(const World& world, std::uint16_t train, RunReason reason, std::int32_t points) {
  RunEntry e;
  e.time = world.clock.SimTime;
  // The number is copied as text because the train's record may be cleared right after its
  // booking.
  e.number = Columns(world.trains.TrainTable[train].Line, kNumberColumn, kNumberWidth);
  e.reason = reason;
  e.points = points;
  return e;
}

}  // namespace

void NoteTrainEntry(World& world, std::uint16_t train) {
  std::vector<std::int32_t>& times = world.trains.record.enteredAt;
  // Index 7 needs 8 places; the ones added hold 0.
  if (times.size() <= train) times.resize(train + 1u, 0);
  times[train] = world.clock.SimTime;
}

void RecordPoints(World& world, std::uint16_t train, RunReason reason, std::int32_t points) {
  // Index 0 stands for no train.
  if (train == 0) return;
  world.trains.record.entries.push_back(EntryFor(world, train, reason, points));
}

void RecordBooking(World& world, std::uint16_t train) {
  if (train == 0) return;
  const TrainRecord& r = world.trains.TrainTable[train];
  RunEntry e = EntryFor(world, train, RunReason::Booked, r.PointsLeft);
  const std::vector<std::int32_t>& times = world.trains.record.enteredAt;
  e.enteredAt = train < times.size() ? times[train] : 0;
  e.delayIn = r.EntryDelay;
  e.delayOut = r.DelayMinutes;
  world.trains.record.entries.push_back(e);
}

}  // namespace verno
