#pragma once
// A small world for the train simulation's tests: stations A..E ("Aaa".."Eee"), two station
// tracks, one track section beside the first, three train slots, the panel fonts (penalty
// messages are drawn), the sounds, and a journal in a temporary file that the test can read.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../RecordingPlatform.h"
#include "../timetable/TimetableRecords.h"
#include "screen/Fonts.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno::testing {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world->paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
    InstallPanelFonts(*world);
    world->settings.SoundOn = 1;
    world->panel.StartUp = false;
    LayoutState& g = world->layout;
    FiveStations(g);
    g.Stations[1].Platforms = "S001";
    g.Stations[5].Platforms = "L002";
    g.StationTracks.Allocate(2);
    g.StationTracks[1].Name = "A1";
    g.StationTracks[2].Name = "B2";
    g.TrackSections.Allocate(1);
    g.index.stationTrackSections = {{1, 1}};
    g.BoundaryTracks.Allocate(1);
    g.TrainSlotCount = 3;
    AllocateTrainTable(*world);
    SetClock("1000");
    world->journal.journal.reset(std::tmpfile());
    world->journal.JournalOpen = true;
  }

  // The simulated clock at hhmm:00.
  void SetClock(std::string_view hhmm) {
    world->clock.StartTimeText = hhmm;
    world->clock.SimTimeText = std::string(hhmm.substr(0, 2)) + ":" + std::string(hhmm.substr(2, 2)) + ":00";
  }

  void LoadTimetable(const std::string& bytes) {
    ASSERT_TRUE(LoadTimetableBytes(*world, platform, "GVD_Q7.DAT", bytes));
  }

  std::uint16_t Create(const Rec& r) {
    const std::uint16_t k = CreateTrain(*world, r.text);
    EXPECT_NE(k, 0);
    return k;
  }

  TrainRecord& Train(std::uint16_t k) { return world->trains.TrainTable[k]; }

  // Everything journalled so far.
  std::string Journal() {
    std::FILE* f = world->journal.journal.get();
    std::string text;
    std::rewind(f);
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
    return text;
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  RecordingPlatform platform;
};

}  // namespace verno::testing
