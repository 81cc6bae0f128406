#pragma once
// The shift report: at the end of every run, smena-YYYY-MM-DD-HHMM.txt in the work folder
// (UTF-8), named by the simulated start of the run. It gives the area, the start and the end,
// the score and its percentage, the trains handled, the penalties summed by reason and the ten
// trains that gained most delay in the area.

#include <string>

namespace verno {

struct World;
struct ShiftRecord;

// The run is ready to start: the shift begins at the wall clock's date and the simulated clock.
void BeginShift(World& world);

// smena-YYYY-MM-DD-HHMM.txt of the shift's start.
std::string ShiftReportFileName(const ShiftRecord& shift);

// The report's text, UTF-8.
std::string ShiftReportText(const World& world);

// Writes the report into the work folder; false when it cannot be written.
bool WriteShiftReport(const World& world);

}  // namespace verno
