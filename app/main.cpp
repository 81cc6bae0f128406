// verno7: the railway traffic-control simulation. Parses the command line, reads the scenario
// script, sets up the folders, and runs the program on the Qt window or headless.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ScenarioScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/QtPlatform.h"
#include "shell/CommandLine.h"
#include "shell/Paths.h"
#include "shell/Program.h"
#include "shell/Version.h"
#include "world/World.h"

namespace {

std::filesystem::path ProgramFile(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self;
  return std::filesystem::absolute(argv0, error);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace verno;

  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLineResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "verno7: %s\n\n%s", parsed.error.c_str(), std::string(UsageText()).c_str());
    return 2;
  }
  const CommandLine& options = parsed.options;
  if (options.help) {
    std::fputs(std::string(UsageText()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("verno7 %s\n", std::string(kVersionText).c_str());
    return 0;
  }

  ScenarioScript script;
  if (options.script) {
    script = LoadScenarioScript(*options.script);
    if (!script.ok()) {
      std::fprintf(stderr, "%s\n", script.error.c_str());
      return 2;
    }
  }

  auto world = std::make_unique<World>();
  world->paths = DefaultPaths(ProgramFile(argv[0]));
  ApplyCommandLine(*world, options);
  std::error_code error;
  std::filesystem::create_directories(world->paths.workDir, error);
  if (error) {
    std::fprintf(stderr, "verno7: work folder %s: %s\n", world->paths.workDir.c_str(),
                 error.message().c_str());
  }

  std::unique_ptr<Platform> platform;
  // Qt sees only the program name: every argument is ours.
  int qtArgc = 1;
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
    platform = std::make_unique<QtPlatform>(qtArgc, qtArgv, std::move(o));
  }

  int status = RunProgram(*world, *platform);
  if (options.screenshot && !WriteScreenshot(*world, *options.screenshot)) {
    std::fprintf(stderr, "verno7: screenshot %s cannot be written\n", options.screenshot->c_str());
    status = 1;
  }
  platform.reset();
  return status;
}
