/*
 * Checks PlaySound and FileFound against a RecordingPlatform, which notes the sound files it is
 * given in waves and counts pumps. The pump count shows how far a call got: a sound that is
 * switched off or held back by the open panel ends with none, while a search for a file costs one.
 */
#include "screen/Sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "RecordingPlatform.h"
#include "ScreenFixture.h"
#include "platform/Platform.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::AssetDir;
using testing::RecordingPlatform;
using testing::ScratchDir;

TEST(PlaySound, PlaysTheNumberedFileOfTheSoundsFolder) {
  World world;
  world.paths.assetDir = AssetDir();
  world.settings.SoundOn = 1;
  RecordingPlatform platform;
  PlaySound(world, platform, Sound::Minute);
  PlaySound(world, platform, Sound::SpecialTrain);
  // The files must also arrive in the order of the calls.
  EXPECT_EQ(platform.waves,
            (std::vector{AssetDir() / "sounds" / "zv2.wav", AssetDir() / "sounds" / "zv7.wav"}));
  EXPECT_EQ(platform.pumps, 2);
}

TEST(PlaySound, SilentWhenOffWhilePanelOpenAndForAMissingFile) {
  struct Case {
    const char* name;
    int soundOn;
    bool panelOpen;
    int n;
    int pumps;
  };
  // No case plays anything, so the pump count tells them apart: the first two stop before the file
  // is looked for, the third looks for number 9 and finds none.
  for (const Case& c : {Case{"sound off", 0, false, 2, 0}, Case{"panel open", 1, true, 2, 0},
                        Case{"no such file", 1, false, 9, 1}}) {
    World world;
    world.paths.assetDir = AssetDir();
    world.settings.SoundOn = static_cast<std::uint8_t>(c.soundOn);
    world.shell.PanelOpen = c.panelOpen;
    RecordingPlatform platform;
    PlaySound(world, platform, c.n);
    EXPECT_TRUE(platform.waves.empty()) << c.name;
    EXPECT_EQ(platform.pumps, c.pumps) << c.name;
  }
}

TEST(FileFound, MatchesWildcardsInTheLastComponent) {
  ScratchDir dir;
  std::ofstream(dir.Path() / "ZAZ_Q7A.333") << "x";
  std::ofstream(dir.Path() / "denik.txt") << "x";
  std::filesystem::create_directories(dir.Path() / "ZAZN");

  struct Case {
    const char* pattern;
    bool found;
  };
  const Case cases[] = {
      {"ZAZ_Q7A.333", true}, {"ZAZ_Q7B.333", false},
      {"ZAZ_Q7?.333", true}, {"ZAZ_Q7??.333", false},
      {"ZAZ_*", true},       {"*.txt", true},
      {"*.bmp", false},      {"d*k.t?t", true},
      {"*x*x*", false},      {"*", true},
      {"ZAZN", true},        {"Z*N", true},
  };
  World world;
  RecordingPlatform platform;
  for (const Case& c : cases)
    EXPECT_EQ(FileFound(world, platform, dir.Path() / c.pattern), c.found) << c.pattern;
  // A folder that does not exist gives false even for "*", and still costs a pump, so 12 + 1 = 13
  // are expected.
  EXPECT_FALSE(FileFound(world, platform, dir.Path() / "missing" / "*"));
  EXPECT_EQ(platform.pumps, static_cast<int>(std::size(cases)) + 1) << "one pump per search";
}

}  // namespace
}  // namespace verno
