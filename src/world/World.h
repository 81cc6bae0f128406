#pragma once
// All state of the program, one object, passed by reference to every operation.
// Each member is owned by one subsystem; its header defines the fields.

#include "commands/CommandsState.h"
#include "core/Random.h"
#include "data/JournalState.h"
#include "data/LayoutState.h"
#include "panel/PanelState.h"
#include "routes/RouteState.h"
#include "screen/ScreenState.h"
#include "shell/Paths.h"
#include "shell/RunSettings.h"
#include "shell/ShellState.h"
#include "sim/TrainState.h"
#include "timetable/SituationState.h"
#include "timetable/TimetableState.h"
#include "world/ClockState.h"

namespace verno {

struct World {
  Paths paths;
  RunSettings settings;
  ShellState shell;
  ClockState clock;
  ScreenState screen;
  JournalState journal;
  LayoutState layout;
  TrainState trains;
  TimetableState timetable;
  SituationState situation;
  RouteState routes;
  PanelState panel;
  CommandsState commands;
  RandomGenerator random;
};

}  // namespace verno
