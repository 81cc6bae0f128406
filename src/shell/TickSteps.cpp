/*
 * Binds steps from the simulation, routes, panel and timetable into one constant table, which
 * RunTick walks from top to bottom. The Run template gives steps with and without a platform
 * argument the same call shape, so each row can hold a plain function pointer. The steps share the
 * World passed in, so a row works on what the rows above it left behind in the same tick. Two
 * steps are defined here: SeedRandom reads the wall clock, and Autosave moves the mark from which
 * IsDue counts to the next automatic save.
 */
#include "shell/TickSteps.h"

#include <cstdint>
#include <type_traits>

#include "commands/MouseInput.h"
#include "movement/Movement.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/PendingDrawing.h"
#include "panel/StationAreas.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "routes/LevelCrossings.h"
#include "routes/RouteSetting.h"
#include "shell/Clock.h"
#include "shell/PendingSteps.h"
#include "sim/Coupling.h"
#include "sim/DelayReports.h"
#include "sim/LocalPosts.h"
#include "sim/Offers.h"
#include "sim/Running.h"
#include "sim/SignalsSeen.h"
#include "sim/Stops.h"
#include "timetable/Situation.h"
#include "timetable/TrainEntry.h"
#include "world/World.h"

namespace verno {
namespace {

// Calls a step with the platform when it takes one.
template <auto Step>
void Run(World& world, Platform& platform) {
  // Decided at compile time for each step: the branch not taken is discarded, so a step that takes
  // only the world still compiles here.
  if constexpr (std::is_invocable_v<decltype(Step), World&, Platform&>) {
    Step(world, platform);
  } else {
    Step(world);
  }
}

// The generator is re-seeded from the wall clock at every tick, to the millisecond, mixed with
// the run's seed.
void SeedRandom(World& world) {
  // The place in the table matters: TrainEntryStep and the rows after it run on this tick's seed,
  // CouplingStep and the rows before it run ahead of it.
  world.random.SeedFromClock(WallClockSeed(world.clock.wall));
}

void Autosave(World& world, Platform& platform) {
  pending::SaveState(world, platform, true);
  // Without this the row would stay due and save at every SecondPulse. The minute counts from the
  // actual save, not from when it fell due: a save at 1830 tenths makes the next one due at 2430.
  world.clock.LastAutosaveTime = world.clock.SimTime;
}

using enum TickWhen;
using enum PumpsAfter;

// Row order is execution order, so moving a row changes which state its step sees. Pumps do not
// depend on the condition: the one after PurgeBoardEntries is made in every tick, even when the
// whole slow block was skipped.
constexpr TickStep kTickSteps[] = {
    {"AdvanceSimClock", Run<AdvanceSimClock>, EveryTick, Once},
    {"HoverStep", Run<HoverStep>, EveryTick, Once},
    {"AdvancePoints", Run<AdvancePoints>, EveryTick, Once},
    {"RunBlockSections", Run<RunBlockSections>, EveryTick, Once},
    {"BlinkCloseUpLamps", Run<pending::BlinkCloseUpLamps>, EveryTick, Once},
    {"BlinkCrossingLamps", Run<pending::BlinkCrossingLamps>, EveryTick, Once},
    {"RefreshCloseUp", Run<pending::RefreshCloseUp>, EveryTick, Once},
    {"WorkStacks", Run<WorkStacks>, EveryTick, Once},
    {"ApproachStep", Run<ApproachStep>, EveryTick, Once},
    {"RearmStep", Run<RearmStep>, EveryTick, Once},
    {"StartRoutes", Run<StartRoutes>, EveryTick, Once},
    {"AdvanceTrainRoutes", Run<AdvanceTrainRoutes>, EveryTick, Once},
    {"BlockAheadStep", Run<BlockAheadStep>, EveryTick, Once},
    {"AdvanceShuntRoutesH", Run<AdvanceShuntRoutesH>, EveryTick, Once},
    {"AdvanceShuntRoutesP", Run<AdvanceShuntRoutesP>, EveryTick, Once},
    {"ExpireInfoBox", Run<ExpireInfoBox>, EveryTick, Once},
    {"ExpireTrainWindow", Run<ExpireTrainWindow>, EveryTick, Once},
    {"ExpireCloseUp", Run<ExpireCloseUp>, EveryTick, Once},
    {"ExpireCommandLine", Run<ExpireCommandLine>, EveryTick, Once},
    {"ExpireDeparturesList", Run<ExpireDeparturesList>, EveryTick, Once},
    {"CouplingStep", Run<CouplingStep>, EveryTick, Once},
    {"SeedRandom", Run<SeedRandom>, EveryTick, Once},
    {"TrainEntryStep", Run<TrainEntryStep>, EveryTick, None},
    {"HandlePendingClick", Run<HandlePendingClick>, EveryTick, Once},
    {"OfferStep", Run<OfferStep>, EveryTick, None},
    {"DrawRequestBoxes", Run<DrawRequestBoxes>, SecondPulse, Once},
    {"CountdownStep", Run<CountdownStep>, EveryTick, Once},
    {"BlinkLevelCrossings", Run<BlinkLevelCrossings>, EveryTick, Twice},
    // The slow block, once a second, without pumping in between.
    {"OverdueDepartureStep", Run<OverdueDepartureStep>, SecondPulse, None},
    {"EmergencyReversalStep", Run<pending::EmergencyReversalStep>, SecondPulse, None},
    {"StandingStep", Run<StandingStep>, SecondPulse, None},
    {"ClosureStep", Run<pending::ClosureStep>, SecondPulse, None},
    {"DelayReportStep", Run<DelayReportStep>, SecondPulse, None},
    {"ResetFreeTrackLengths", Run<ResetFreeTrackLengths>, SecondPulse, None},
    {"LineClosureTimer", Run<LineClosureTimer>, SecondPulse, None},
    {"RouteCrossingRequests", Run<RouteCrossingRequests>, SecondPulse, None},
    {"ClearingChecks", Run<ClearingChecks>, SecondPulse, None},
    {"CrossingStateStep", Run<CrossingStateStep>, SecondPulse, None},
    {"RefreshAspects", Run<RefreshAspects>, SecondPulse, None},
    {"BoundaryVanishStep", Run<BoundaryVanishStep>, SecondPulse, None},
    {"PostTimeoutStep", Run<PostTimeoutStep>, SecondPulse, None},
    {"PostWorkStep", Run<PostWorkStep>, SecondPulse, None},
    {"LocoScheduleStep", Run<pending::LocoScheduleStep>, SecondPulse, None},
    {"ReminderStep", Run<ReminderStep>, SecondPulse, None},
    {"SaveState automatic", Autosave, AutosaveDue, None},
    {"PurgeBoardEntries", Run<pending::PurgeBoardEntries>, SecondPulse, Once},
    {"RefreshOccupancyIndication", Run<RefreshOccupancyIndication>, EveryTick, None},
};

}  // namespace

std::span<const TickStep> TickSteps() {
  // The span refers to the constant table itself, which lives as long as the program, so callers
  // may keep it.
  return kTickSteps;
}

}  // namespace verno
