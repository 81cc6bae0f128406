/*
 * Turns the shift record into a UTF-8 text and stores it in a file named after the simulated
 * start. BeginShift puts the start into world.trains.shift and has to run first, because both the
 * file name and the start line are made from it. The penalties and bookings are read without being
 * changed: PenaltySums groups the first by reason, and DelayList ranks the second by the delay
 * gained. WriteShiftReport joins name and text and returns false after a message on stderr when
 * the file cannot be replaced.
 */
#include "sim/ShiftReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/Cp1250.h"
#include "core/FileReplace.h"
#include "core/TextFields.h"
#include "data/RunFiles.h"
#include "panel/MessageAreas.h"
#include "sim/Scoring.h"
#include "world/World.h"

namespace verno {
namespace {

// The report lists at most this many trains by the delay they gained.
constexpr std::size_t kDelayListLength = 10;

// A negative change brings its own minus sign and zero stands bare, so a plus is added for gains
// alone: 5 gives "+5 b.", -20 gives "-20 b.".
std::string Points(std::int32_t change) {
  return (change > 0 ? "+" : "") + std::to_string(change) + " b.";
}

std::string Minutes(std::int32_t m) {
  return (m > 0 ? "+" : "") + std::to_string(m) + " min.";
}

// yyyy-mm-dd of the shift's start date moved on by days.
std::string DateText(const ShiftRecord& shift, int days) {
  using namespace std::chrono;
  const year_month_day start{year{shift.StartYear}, month{shift.StartMonth}, day{shift.StartDay}};
  // Adding the days to a sys_days value carries over the ends of months and years: 2024-12-31
  // moved on by 1 gives 2025-01-01.
  const year_month_day date{sys_days{start} + std::chrono::days{days}};
  return ZeroPadded(static_cast<int>(date.year()), 4) + "-" +
         ZeroPadded(static_cast<unsigned>(date.month()), 2) + "-" +
         ZeroPadded(static_cast<unsigned>(date.day()), 2);
}

// Needs at least two characters, since substr throws when it starts past the end; "0745" gives
// "07:45".
std::string HhMm(std::string_view hhmm) {
  return std::string(hhmm.substr(0, 2)) + ":" + std::string(hhmm.substr(2, 2));
}

// Count and sum of the entries of each reason, in the catalogue's order.
std::string PenaltySums(const ShiftRecord& shift) {
  std::string out;
  for (const PenaltyRule& rule : PenaltyCatalogue()) {
    int count = 0;
    std::int32_t sum = 0;
    for (const PenaltyEntry& e : shift.Penalties) {
      if (e.Reason != rule.id) continue;
      ++count;
      sum += e.ScoreChange;
    }
    // A reason without entries is left out, while one whose changes add up to zero is still listed
    // with its count.
    if (count > 0)
      out += "  " + Cp1250ToUtf8(rule.reason) + ": " + std::to_string(count) + "x, " + Points(sum) + "\n";
  }
  return out.empty() ? std::string("  žádné\n") : out;
}

std::string DelayList(const ShiftRecord& shift) {
  std::vector<const TrainBooking*> late;
  for (const TrainBooking& b : shift.Bookings)
    if (b.DelayOut > b.DelayIn) late.push_back(&b);
  // Equal increases keep the order in which the trains were booked, so the cut to kDelayListLength
  // gives the same list each time. A train that came with 3 minutes and left with 8 ranks by its
  // 5.
  std::ranges::stable_sort(late, [](const TrainBooking* a, const TrainBooking* b) {
    return a->DelayOut - a->DelayIn > b->DelayOut - b->DelayIn;
  });
  if (late.size() > kDelayListLength) late.resize(kDelayListLength);
  std::string out;
  for (const TrainBooking* b : late) {
    const std::string entered = b->EnteredAt.Empty() ? std::string("--:--:--") : b->EnteredAt.Str();
    out += "  VL." + b->Train + ": vjezd " + entered + " (" + Minutes(b->DelayIn) + "), odjezd " +
           b->LeftAt.Str() + " (" + Minutes(b->DelayOut) + "), nárůst " +
           std::to_string(b->DelayOut - b->DelayIn) + " min.\n";
  }
  return out.empty() ? std::string("  žádné\n") : out;
}

}  // namespace

void BeginShift(World& world) {
  ShiftRecord& shift = world.trains.shift;
  shift.StartYear = world.clock.wall.WallYear;
  shift.StartMonth = world.clock.wall.WallMonth;
  shift.StartDay = world.clock.wall.WallDay;
  shift.StartTime = world.clock.StartTimeText;
}

std::string ShiftReportFileName(const ShiftRecord& shift) {
  return "smena-" + DateText(shift, 0) + "-" + shift.StartTime.Str() + ".txt";
}

std::string ShiftReportText(const World& world) {
  const ShiftRecord& shift = world.trains.shift;
  const TrainState& trains = world.trains;
  std::string text = "SMĚNA VÝPRAVČÍHO, VERNO-7\n";
  text += "Oblast: " + std::string(kAreaCode) + "\n";
  text += "Začátek: " + DateText(shift, 0) + " " + HhMm(shift.StartTime.View()) + "\n";
  // The clock text has no date, so the end date is the start date moved on by the midnights
  // passed.
  text +=
      "Konec: " + DateText(shift, world.clock.MidnightsPassed) + " " + world.clock.SimTimeText.Str() + "\n";
  text += "Body: " + std::to_string(trains.ScoreObtained) + " z " + std::to_string(trains.ScorePossible) +
          " (" + ScorePercentText(trains.ScoreObtained, trains.ScorePossible) + ")\n";
  text += "Odbavené vlaky: " + std::to_string(shift.Bookings.size()) + "\n";
  text += "\nSrážky a přídavky podle příčin:\n" + PenaltySums(shift);
  text += "\nVlaky s největším nárůstem zpoždění v oblasti:\n" + DelayList(shift);
  return text;
}

bool WriteShiftReport(const World& world) {
  const std::filesystem::path file = world.paths.workDir / ShiftReportFileName(world.trains.shift);
  if (ReplaceFile(file, ShiftReportText(world))) return true;
  std::fprintf(stderr, "%s: the shift report cannot be written\n", file.c_str());
  return false;
}

}  // namespace verno
