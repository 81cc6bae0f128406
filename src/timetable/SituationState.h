#pragma once
// The state of a run that the initial situation leaves behind: whether it is being loaded,
// and the automatic line closures it plans. The closures work the planned closure; the
// element menu sets NextClosureBase when the dispatcher ends a closure.

#include <cstdint>
#include <vector>

#include "core/SimTime.h"

namespace verno {

struct PlannedLineClosure {
  std::int32_t ClosureStart = 0;     // SimTime it is to begin
  std::int32_t ClosureState = 0;     // 0 planned, then the steps of its announcement
  std::int32_t ClosureLength = 0;    // tenths of a second
  std::int32_t ClosureDeadline = 0;  // SimTime by which the dispatcher must have closed the track
  std::uint16_t ClosureTrack = 0;    // line track; 0 = none planned
};

template <class Io>
void Fields(Io& io, PlannedLineClosure& r) {
  io(r.ClosureStart), io(r.ClosureState), io(r.ClosureLength), io(r.ClosureDeadline), io(r.ClosureTrack);
}

struct SituationState {
  PlannedLineClosure closure;
  // SimTime the last closure ended at, when the next one is still to be planned; kNever = none.
  std::int32_t NextClosureBase = kNever;
  // The timed trains the situation placed (their numbers), which the timetable's next train
  // passes; kept only until the start extras have used it, never saved.
  std::vector<std::int32_t> PlacedTimedTrains;
};

}  // namespace verno
