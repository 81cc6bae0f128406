#pragma once
// A World and a headless platform for running the program flow in tests, with the step trace on.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/Clock.h"
#include "shell/Program.h"
#include "world/World.h"

namespace verno::testing {

struct HeadlessRun {
  explicit HeadlessRun(const char* start = "2026-01-05 08:00:00", std::string_view script = "",
                       DisplayInfo display = {1024, 768, 32}, bool mouse = true) {
    HeadlessOptions o;
    o.start = *ParseLocalDateTime(start);
    o.display = display;
    o.hasMouse = mouse;
    ScenarioScript s = ParseScenarioScript(script);
    if (!s.ok()) throw std::runtime_error(s.error);
    o.script = std::move(s.events);
    platform = std::make_unique<HeadlessPlatform>(std::move(o));
    world->paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
    world->paths.areaDir = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
    // A work folder of its own: the settings file one run writes must not steer the next test.
    static int runs = 0;
    workDir = std::filesystem::temp_directory_path() /
              ("verno-shell-test-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::remove_all(workDir);
    std::filesystem::create_directories(workDir);
    world->paths.workDir = workDir;
    world->shell.trace.enabled = true;
    handler = std::make_unique<ShellHandler>(*world, *platform);
    platform->SetHandler(handler.get());
  }
  ~HeadlessRun() {
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
  }
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // A run as it stands when the pass loop starts: default settings, clocks reset, the start
  // time from the wall clock on the full hour, the start panel confirmed.
  void PrepareRun() {
    ReadWallClock(*world, *platform);
    world->settings = RunSettings{};
    ResetClocks(*world);
    TakeStartTimeFromWallClock(*world);
    world->shell.StartMinute = 0;
    SetStartTime(*world);
    world->settings.PanelDone = 1;
    world->shell.RunInProgress = true;
    world->shell.limitLastSecond = (ClockSecond(world->clock) + 86399) % 86400;
  }

  const std::vector<std::string>& trace() const { return world->shell.trace.steps; }

  int Count(std::string_view step) const {
    return static_cast<int>(std::count(trace().begin(), trace().end(), step));
  }

  // Index of the first step that starts with prefix; the trace's size when there is none.
  std::ptrdiff_t IndexOf(std::string_view prefix) const {
    return std::find_if(trace().begin(), trace().end(),
                        [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }) -
           trace().begin();
  }

  // The trace reduced to the steps named in keep, in their order.
  std::vector<std::string> Only(const std::vector<std::string>& keep) const {
    std::vector<std::string> out;
    for (const std::string& s : trace()) {
      if (std::find(keep.begin(), keep.end(), s) != keep.end()) out.push_back(s);
    }
    return out;
  }

  std::filesystem::path workDir;
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<ShellHandler> handler;
};

}  // namespace verno::testing
