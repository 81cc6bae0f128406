#pragma once
// The initial situation of a fresh run: the trains, locomotives and vehicles of the situation
// file for the start hour, then the randomised additions of the run options (repair wagons,
// station-track closures, the planned line closure) and the area's shunting locomotives; and
// the planning of the automatic line closures while the run goes on.

#include <string_view>

#include "core/Result.h"

namespace verno {

struct World;
class Platform;
struct LayoutState;

// Places the block of startHour (0..23) of the area's situation file. A missing file places
// nothing; a line that cannot be read is left out; both are written to the journal.
void LoadSituation(World& world, Platform& platform, int startHour);
// The same for the text of a file, for the tests.
void LoadSituationText(World& world, Platform& platform, std::string_view fileName, std::string_view text,
                       int startHour);

// Repair wagons, station-track closures and the planned line closure as the run options ask,
// the area's shunting locomotives, and the timetable's next train past those already here.
void AddStartExtras(World& world, Platform& platform);

// Picks a line track for the next automatic closure and when it begins and how long it lasts;
// nothing when no line track may be closed.
void PlanLineClosure(World& world);

// Once a second: the next closure is planned some 40 to 50 minutes after the last one ended.
void LineClosureTimer(World& world, Platform& platform);

}  // namespace verno
