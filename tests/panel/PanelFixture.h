#pragma once
// Shared pieces of the panel tests: a world loaded from a topology text or a fixture file under
// tests/fixtures/panel/, with the panel fonts installed; a platform that records what the panel
// asks of it; and pixel sets of the surface.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RecordingPlatform.h"
#include "core/Files.h"
#include "data/Topology.h"
#include "platform/Platform.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno::testing {

inline std::filesystem::path SourceDir() {
  return std::filesystem::path(VERNO_SOURCE_DIR);
}

inline std::string ReadFixture(std::string_view name) {
  return ReadWholeFile(SourceDir() / "tests" / "fixtures" / "panel" / std::string(name)).value_or("");
}

// A world with the topology text loaded, the panel fonts installed and the run started (the
// start-up flag cleared, sound on).
inline std::unique_ptr<World> WorldWith(std::string_view topology) {
  auto world = std::make_unique<World>();
  world->paths.assetDir = SourceDir() / "assets";
  InstallPanelFonts(*world);
  const Result loaded = LoadTopologyText(*world, "test.dat", topology);
  EXPECT_TRUE(loaded) << loaded.Message();
  world->panel.StartUp = false;
  world->settings.SoundOn = 1;
  return world;
}

inline std::unique_ptr<World> WorldWithFixture(std::string_view name) {
  const std::string text = ReadFixture(name);
  EXPECT_FALSE(text.empty()) << "fixture " << name << " is missing";
  return WorldWith(text);
}

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// Pixels whose palette index is `colour` (any colour but black when colour is -1).
inline PixelSet PixelsOf(const World& world, int colour = -1) {
  PixelSet pixels;
  const auto& index = world.screen.surface.IndexPlane();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int c = index[y * kScreenWidth + x];
      if (colour == -1 ? c != 0 : c == colour) pixels.insert({x, y});
    }
  }
  return pixels;
}

// The pixels of a straight line between two points on one row or one column.
inline PixelSet Line(int x1, int y1, int x2, int y2) {
  PixelSet pixels;
  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) pixels.insert({x, y});
  return pixels;
}

inline PixelSet operator+(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

}  // namespace verno::testing
