/*
 * Looks a train number up in the train table, right-aligned to the column width first, and matches
 * either the number or the next number of a filled record.
 */
#include "sim/PendingSim.h"

#include <algorithm>
#include <string>

#include "core/TextFields.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {

bool TrainInArea(const World& world, std::string_view number) {
  const std::string key = PadLeft(Trim(number), kNumberWidth);
  return std::ranges::any_of(world.trains.TrainTable, [&](const TrainRecord& r) {
    return !r.Line.Empty() && (Columns(r.Line, kNumberColumn, kNumberWidth) == key ||
                               Columns(r.Line, kNextNumberColumn, kNumberWidth) == key);
  });
}

}  // namespace verno
