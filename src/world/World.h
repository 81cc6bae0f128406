#pragma once
// All state of the program, one object, passed by reference to every operation.
// Each member is owned by one subsystem; its header defines the fields.

#include "core/Random.h"
#include "data/JournalState.h"
#include "screen/ScreenState.h"
#include "shell/Paths.h"
#include "shell/RunSettings.h"
#include "shell/ShellState.h"

namespace verno {

struct World {
  Paths paths;
  RunSettings settings;
  ShellState shell;
  ScreenState screen;
  JournalState journal;
  RandomGenerator random;
};

}  // namespace verno
