#pragma once
// The bundled area loaded as a run loads it, with the panel fonts, and clicks delivered as the
// window delivers them: at the panel positions of the loaded records, handled in the tick's
// click step.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "RecordingPlatform.h"
#include "commands/MouseInput.h"
#include "commands/PanelHits.h"
#include "core/Cp1250.h"
#include "data/Topology.h"
#include "panel/DiagramMarks.h"
#include "panel/TrackDrawing.h"
#include "platform/Input.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno::testing {

class BundledArea : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path source(VERNO_SOURCE_DIR);
    world->paths.areaDir = source / "area" / "Q7";
    world->paths.assetDir = source / "assets";
    InstallPanelFonts(*world);
    ASSERT_TRUE(LoadTopology(*world));
    world->panel.StartUp = false;
    world->shell.RunInProgress = true;
  }

  // A new world for the next case of a table.
  void Fresh() {
    world = std::make_unique<World>();
    SetUp();
  }

  // A click as the window delivers it, then the tick's click step.
  void Click(std::uint8_t button, ScreenPoint at, std::uint8_t modifiers = 0) {
    OnMouseDown(*world, platform, button, modifiers, at.x, at.y);
    HandlePendingClick(*world, platform);
  }

  // The open menu as "OpenMenu <class> <code>", empty while none is open.
  std::string OpenedMenu() const {
    if (world->panel.OpenMenuClass == 0) return "";
    return "OpenMenu " + std::to_string(world->panel.OpenMenuClass) + " " +
           std::to_string(world->panel.SelectedElement);
  }

  std::uint16_t MainSignalIndex(std::string_view name) const {
    const LayoutState& g = world->layout;
    for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i)
      if (g.MainSignals[i].Name == name) return i;
    ADD_FAILURE() << "no main signal " << name;
    return 0;
  }

  // Where a main signal's head is drawn: the click that hits it.
  ScreenPoint SignalPoint(std::string_view name) const {
    const MainSignal& s = world->layout.MainSignals[MainSignalIndex(name)];
    return {s.X + 2 * MainSignalDirection(s), s.Y};
  }

  // The middle of the columns a section's drawing covers, on its row; it must hit that section.
  ScreenPoint SectionPoint(std::uint16_t n) const {
    const TrackSection& s = world->layout.TrackSections[n];
    const SectionExtent extent = TrackSectionExtent(s);
    const ScreenPoint at{(extent.left + extent.right) / 2, s.Y};
    EXPECT_EQ(ClickableSectionAt(world->layout, at.x, at.y), n) << "the click meant for section " << n;
    return at;
  }

  // The click that ends a command on the end element: on the section or the block section.
  ScreenPoint EndPoint(ElementCode end) const {
    const auto [kind, n] = SplitCode(end);
    if (kind == kTrackSectionKind) return SectionPoint(n);
    return PositionOf(world->layout, end);
  }

  // The route the routes file of the area would expect, as the program's search finds it.
  FoundRoute Expected(std::string_view signal, std::string_view track, char kind, std::string_view via = "") {
    ExpectedRoute e;
    e.signal = Utf8ToCp1250(signal), e.track = Utf8ToCp1250(track), e.via = Utf8ToCp1250(via), e.kind = kind;
    std::string fault;
    FoundRoute found = SearchExpected(world->layout, e, fault);
    EXPECT_TRUE(fault.empty()) << fault;
    return found;
  }

  // The segment as the stack keeps it: the path, then its route speed character.
  std::string StackedSegment(const FoundRoute& route, int routeClass) const {
    return route.path.Str() + RouteSpeedCharacter(RouteSpeedKmh(*world, route.path.View(), routeClass));
  }

  CommandStack& Stack(char letter) { return world->layout.Stations[StationIndex(letter)].Stack; }

  std::unique_ptr<World> world = std::make_unique<World>();
  RecordingPlatform platform;
};

}  // namespace verno::testing
