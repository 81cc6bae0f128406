// verno7: the railway traffic-control simulation. Parses the command line, reads the scenario
// script, sets up and locks the folders, and runs the program on the Qt window or headless.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ScenarioScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/WindowModule.h"
#include "shell/CommandLine.h"
#include "shell/ExitStatus.h"
#include "shell/LeftOverScript.h"
#include "shell/Paths.h"
#include "shell/Program.h"
#include "shell/Version.h"
#include "shell/WorkFolder.h"
#include "world/World.h"

// Works through a chain of early exits: wrong arguments or an unreadable script end the run before
// the world or a platform exists, and help and version return at once. After that one World holds
// the state and one Platform, headless or Qt, carries the script's events; both are handed by
// reference to the work folder, the program run and the closing reports. The exit status starts as
// the run's own result and later steps may replace it.
int main(int argc, char** argv) {
  using namespace verno;

  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLineResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "verno7: %s\n\n%s", parsed.error.c_str(), std::string(UsageText()).c_str());
    return kExitWrongArguments;
  }
  const CommandLine& options = parsed.options;
  if (options.help) {
    std::fputs(std::string(UsageText()).c_str(), stdout);
    return kExitDone;
  }
  if (options.version) {
    std::printf("verno7 %s\n", std::string(kVersionText).c_str());
    return kExitDone;
  }

  // Without a script option this stays default-built, and its events are still moved into
  // whichever platform is made.
  ScenarioScript script;
  if (options.script) {
    script = LoadScenarioScript(*options.script);
    if (!script.ok()) {
      std::fprintf(stderr, "%s\n", script.error.c_str());
      return kExitWrongArguments;
    }
  }

  auto world = std::make_unique<World>();
  const std::filesystem::path programFile = RunningProgramFile(argv[0]);
  world->paths = DefaultPaths(programFile);
  // Must follow the assignment of the default paths, which would overwrite any path set here.
  ApplyCommandLine(*world, options);

  std::unique_ptr<Platform> platform;
  // Qt sees only the program name: every argument is ours.
  int qtArgc = 1;
  // Declared outside the branch because Qt keeps referring to the argument count and array as long
  // as its application object lives.
  char* qtArgv[] = {argv[0], nullptr};
  if (options.headless) {
    HeadlessOptions o;
    if (options.start) o.start = *options.start;
    o.verbose = options.verbose;
    o.script = std::move(script.events);
    platform = std::make_unique<HeadlessPlatform>(std::move(o));
  } else {
    QtOptions o;
    o.verbose = options.verbose;
    o.script = std::move(script.events);
    OpenedWindow window = OpenWindowModule(BundledDir(Bundled::WindowModule, programFile.parent_path()),
                                           qtArgc, qtArgv, std::move(o));
    if (!window.platform) {
      std::fprintf(stderr, "verno7: the window cannot be opened: %s\n", window.error.c_str());
      return kExitStopped;
    }
    platform = std::move(window.platform);
  }

  // Held until the program ends; without it nothing runs and nothing is written.
  const std::optional<FileLock> workLock = OpenWorkFolder(world->paths.workDir, *platform);
  if (!workLock) return kExitStopped;

  int status = RunProgram(*world, *platform);
  // Tried whatever status the run returned; a failed write replaces that status.
  if (options.screenshot && !WriteScreenshot(*world, *options.screenshot)) {
    std::fprintf(stderr, "verno7: screenshot %s cannot be written\n", options.screenshot->c_str());
    status = kExitStopped;
  }
  status = ReportLeftOverScript(*platform, status);
  // Locals die in reverse order, so without this the lock would be released before the platform is
  // destroyed.
  platform.reset();
  return status;
}
