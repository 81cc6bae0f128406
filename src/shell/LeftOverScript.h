#pragma once
// The end of a scripted program: the script's events that were never delivered.

#include "platform/Platform.h"

namespace verno {

// Says on stderr how many of the script's events were not delivered and which line the first
// of them is. Without a display only the script worked the window, so a script left unplayed
// is a fault of the script: a status of kExitDone becomes kExitScriptLeftOver. Returns the
// program's status.
int ReportLeftOverScript(const Platform& platform, int status);

}  // namespace verno
