/*
 * Reports the script events the platform still holds and settles the exit status.
 */
#include "shell/LeftOverScript.h"

#include <cstdio>

#include "shell/ExitStatus.h"

namespace verno {

int ReportLeftOverScript(const Platform& platform, int status) {
  const ScriptLeftOver left = platform.LeftOverScript();
  if (left.count == 0) return status;
  std::fprintf(stderr, "verno7: script events not delivered: %zu, the first on line %d: %s\n", left.count,
               left.first->line, left.first->source.c_str());
  // A status other than kExitDone is kept, so an earlier failure is not hidden.
  return platform.WithoutDisplay() && status == kExitDone ? kExitScriptLeftOver : status;
}

}  // namespace verno
