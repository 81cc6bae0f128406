/*
 * Runs the commands a player gives to a train standing on a station track: turning it round,
 * parking it and bringing it back, shortening it, putting on and taking off locomotives, and
 * sending a light engine to shunting. Each test starts from the small world of Made, puts a train
 * on the track with Stand, calls a command with the track's index, and then reads the train's
 * column-based line, the track record, the score or the screen. The commands change that shared
 * world, so tests with a table of cases call SetUp again for each case, and always before Stand,
 * which writes into the current world.
 */
#include "sim/TrainCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../RecordingPlatform.h"
#include "../timetable/TimetableRecords.h"
#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "data/Journal.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "sim/Scoring.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// What the commands cost, as the penalty catalogue has it.
const std::int32_t kReversalPenalty = -RuleOf(PenaltyCase::TrainReversed).fixedPoints;
// The catalogue holds costs as negative points; turned round they can be subtracted from kScore.
// The journal texts below show 25 for a reversal and 20 each for the waiver and the shortening.
const std::int32_t kWaiverPenalty = -RuleOf(PenaltyCase::DirectionCheckWaived).fixedPoints;
const std::int32_t kShorteningPenalty = -RuleOf(PenaltyCase::EmergencyShortening).fixedPoints;

using testing::LineOf;
using testing::Packed;
using testing::Rec;

// Track B1 of station B with its section (400 m, occupied) and train 1 standing on it.
class TrainCommandsTest : public ::testing::Test {
 protected:
  // Both tables are used from index 1, because a TrainIndex of 0 on a track means that it has no
  // train.
  static constexpr std::uint16_t kTrain = 1, kTrack = 1;
  // In tenths of a second, like the standing times. It is larger than the longest stand used
  // below, 2000, so ArrivedAt stays positive (20000 - 2000 = 18000).
  static constexpr std::int32_t kNow = 20000;
  static constexpr std::int32_t kScore = 1000;

  // Replaces the whole world, score and screen included. References taken into the old world
  // dangle after this.
  void SetUp() override { world = Made(); }

  // Separate from SetUp so that ShowsOnly can build a second, untouched world with the same layout
  // and fonts.
  static std::unique_ptr<World> Made() {
    auto w = std::make_unique<World>();
    w->paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
    InstallPanelFonts(*w);
    LayoutState& g = w->layout;
    testing::FiveStations(g);
    g.StationTracks.Allocate(1);
    g.TrackSections.Allocate(1);
    StationTrack& t = g.StationTracks[kTrack];
    t.Name = "B1";
    t.X = 100;
    t.Y = 50;
    // The code is 4001, kind 4 and index 1. It ties the track to the section whose Flags the
    // refusal tests change.
    t.Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    // In tens of metres, as in the train's length column: 40 is 400 m, and the 12 of Passenger is
    // 120 m.
    g.TrackSections[1].Length = 40;
    g.TrackSections[1].State = Colour::Occupied;
    g.TrainSlotCount = 2;
    AllocateTrainTable(*w);
    w->clock.SimTime = kNow;
    // The time of day, set apart from SimTime: expected departures follow from this text, standing
    // times from SimTime.
    w->clock.StartTimeText = "1010";
    w->trains.ScoreObtained = kScore;
    return w;
  }

  // An Os 12345 of direction S, 120 m, 22 m/s, from A over B to C.
  static Rec Passenger() {
    return Rec().Number("12345").Time("1000").Category("Os").Speed("22").Direction('S').Length("12");
  }
  // From the start at 1000, the 10 and 6 minutes of B add up to 1016, the booked departure that
  // the test of bringing a train back relies on.
  static std::string Route() { return Packed({{'A', 0, 0}, {'B', 10, 6}, {'C', 10, 0}}); }

  // The train has stood on the track for `stood` tenths.
  void Stand(const Rec& rec, std::int32_t stood) {
    // Only the line and four track fields are written. The locomotive count, train flags,
    // departure time and score stay as they were, so a test that needs other values sets them
    // itself.
    TrainRecord& r = Train();
    r.Line = LineOf(rec, Route());
    StationTrack& t = Track();
    t.TrainIndex = kTrain;
    // The text lists what stands on the track from one end to the other: @ is the train, *= with
    // five characters another vehicle, and #=00001 the parked train 1.
    t.Occupants = "@";
    t.ArrivedAt = kNow - stood;
    // Ten seconds. The shortening test stands 200 tenths to be past this dwell and 50 to be still
    // within it.
    t.MinStand = 100;
  }

  TrainRecord& Train() { return world->trains.TrainTable[kTrain]; }
  StationTrack& Track() { return world->layout.StationTracks[kTrack]; }
  std::string Cols(std::size_t from, std::size_t count) { return Columns(Train().Line, from, count); }

  // True when the panel shows exactly what writing `text` into the message line of a fresh
  // world shows.
  bool ShowsOnly(std::string_view text) {
    // The whole index plane is compared, so anything else the command left on the screen makes
    // this false, just as a wrong text does.
    const auto fresh = Made();
    WriteMessage(*fresh, text);
    return fresh->screen.surface.IndexPlane() == world->screen.surface.IndexPlane();
  }

  std::unique_ptr<World> world;
  testing::RecordingPlatform platform;
};

// This is the last tenth before the limit. The tests that follow stand for exactly kSettleTime and
// are not refused for it, so together they fix the limit as inclusive.
TEST_F(TrainCommandsTest, ADirectionChangeWaitsUntilTheTrainHasStood35Seconds) {
  Stand(Passenger(), kSettleTime - 1);
  const std::string before = Train().Line.Str();
  ReverseTrain(*world, platform, kTrack);
  EXPECT_EQ(Train().Line.Str(), before);
  EXPECT_EQ(world->trains.ScoreObtained, kScore);
  EXPECT_TRUE(ShowsOnly("VYČKEJTE ZASTAVENÍ VLAKU."_cz));
}

// The train has stood long enough in each case, so the refusal comes from the section's flags or
// from the O in the countdown column. A refusal must leave line and score alone. A route over the
// section gives the same text as a train that has not settled yet.
TEST_F(TrainCommandsTest, TheRefusalsOfADirectionChange) {
  struct Case {
    const char* what;
    Rec rec;
    std::uint16_t sectionFlags;
    std::string message;
  };
  const Case cases[] = {
      {"the section is in a route", Passenger(), kSectionGreenSeen,
       std::string("VYČKEJTE ZASTAVENÍ VLAKU."_cz)},
      {"in a shunting route", Passenger(), kSectionWhiteOnce, std::string("VYČKEJTE ZASTAVENÍ VLAKU."_cz)},
      {"no locomotive", Passenger().At(kCountdownColumn, "O"), 0,
       "VLAK 12345" + std::string(" NEMÁ PŘIVĚŠENOU LOKOMOTIVU"_cz)},
  };
  for (const Case& c : cases) {
    // The message check compares the whole screen, so the text of the previous case must be gone.
    SetUp();
    Stand(c.rec, kSettleTime);
    world->layout.TrackSections[1].Flags = c.sectionFlags;
    const std::string before = Train().Line.Str();
    ReverseTrain(*world, platform, kTrack);
    EXPECT_EQ(Train().Line.Str(), before) << c.what;
    EXPECT_EQ(world->trains.ScoreObtained, kScore) << c.what;
    EXPECT_TRUE(ShowsOnly(c.message)) << c.what;
  }
}

// The first reversal lowers the speed from 22 to 08 and sets the pushed mark; the second brings 22
// back and blanks both the mark and the saved speed in column 6. At 25 points each the score goes
// from 1000 to 975 and then to 950.
TEST_F(TrainCommandsTest, TwoDirectionChangesGiveTheSpeedBackAndCost50Points) {
  Stand(Passenger(), kSettleTime);
  ReverseTrain(*world, platform, kTrack);
  EXPECT_EQ(Cols(kDirectionColumn, 1), "L");
  EXPECT_EQ(Cols(kMaxSpeedColumn, 2), "08") << "pushed at reduced speed";
  EXPECT_EQ(Cols(kPushedColumn, 1), "1");
  EXPECT_EQ(world->trains.ScoreObtained, kScore - kReversalPenalty);
  // No time passes between the two calls, so this also shows that a reversal does not start the
  // settling time again.
  ReverseTrain(*world, platform, kTrack);
  EXPECT_EQ(Cols(kDirectionColumn, 1), "S");
  EXPECT_EQ(Cols(kMaxSpeedColumn, 2), "22");
  EXPECT_EQ(Cols(kPushedColumn, 1), " ");
  EXPECT_EQ(Cols(6, 1), " ") << "the saved speed is gone";
  EXPECT_EQ(world->trains.ScoreObtained, kScore - 2 * kReversalPenalty);
}

// ReverseDirection works on the bare line, without a track, waiting time or charge, which leaves
// just the speed rule to test. Whatever the first call does to the speed, the second must give
// back the original two columns: A2, which is 102 m/s, has to return as A2.
TEST_F(TrainCommandsTest, WhoKeepsItsSpeedWhenReversed) {
  struct Case {
    const char* what;
    Rec rec;
    std::string speed, pushed;
  };
  const Case cases[] = {
      {"an ordinary train is pushed at 8 m/s", Passenger(), "08", "1"},
      {"a multiple unit keeps its speed", Passenger().Category("Mos "), "22", " "},
      {"a light engine keeps its speed", Passenger().Number("71234"), "22", " "},
      {"with a banker only the direction changes", Passenger().Mark('1'), "22", " "},
      {"a speed of 100 m/s and more comes back in letter form", Passenger().Speed("A2"), "08", "1"},
  };
  for (const Case& c : cases) {
    std::string line = LineOf(c.rec, Route());
    ReverseDirection(line);
    EXPECT_EQ(Columns(line, kDirectionColumn, 1), "L") << c.what;
    EXPECT_EQ(Columns(line, kMaxSpeedColumn, 2), c.speed) << c.what;
    EXPECT_EQ(Columns(line, kPushedColumn, 1), c.pushed) << c.what;
    ReverseDirection(line);
    EXPECT_EQ(Columns(line, kMaxSpeedColumn, 2), Columns(c.rec.text, kMaxSpeedColumn, 2)) << c.what;
  }
}

TEST_F(TrainCommandsTest, TheChargedCommandsAreJournalled) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("verno-train-commands-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The journal is written into workDir, so the folder must be set before OpenJournal.
  world->paths.workDir = dir;
  OpenJournal(*world);
  // A length of 40 fills the 400 m section, so the shortening has something to cut. The usual 12
  // would fit, and no charge would be entered for it.
  Stand(Passenger().Length("40"), kSettleTime);
  ReverseTrain(*world, platform, kTrack);
  WaiveDirectionCheck(*world, platform, kTrack);
  ShortenTrain(*world, platform, kTrack);
  // The journal is closed before it is read, so that no entry can still be waiting in a buffer.
  CloseJournal(*world);
  const std::string text = ReadWholeFile(dir / "denik.txt").value_or("");
  EXPECT_NE(text.find("ZMENA SMERU U VL.12345. (-25 b.)"), std::string::npos) << text;
  EXPECT_NE(text.find("ZRUSENA KONTROLA SMERU U VL.12345. (-20 b.)"), std::string::npos) << text;
  EXPECT_NE(text.find("NOUZOVE ZKRACEN VL.12345. (-20 b.)"), std::string::npos) << text;
  // 1000 - 25 - 20 - 20 = 935.
  EXPECT_EQ(world->trains.ScoreObtained, kScore - kReversalPenalty - kWaiverPenalty - kShorteningPenalty);
  std::filesystem::remove_all(dir);
}

// The expected dwells follow 1800 - stood with a floor of 400: 600 gives 1200, 1399 gives 401,
// 1400 gives exactly 400, and 2000 would give -200 and is held at 400.
TEST_F(TrainCommandsTest, ParkingGivesTheTrackADwellByHowLongTheTrainHadStood) {
  struct Case {
    const char* what;
    std::int32_t stood;
    std::uint16_t dwell;
  };
  const Case cases[] = {
      {"140 s", 1400, 400},
      {"200 s", 2000, 400},
      {"139.9 s", 1399, 401},
      {"60 s", 600, 1200},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(Passenger(), c.stood);
    ParkTrain(*world, platform, kTrack);
    EXPECT_EQ(Track().MinStand, c.dwell) << c.what;
    // The dwell counts from the moment of parking, not from the train's arrival.
    EXPECT_EQ(Track().ArrivedAt, kNow) << c.what;
    // With TrainIndex back at 0, this entry is what still names train 1 on the track.
    EXPECT_EQ(Track().Occupants, "#=00001") << c.what;
    EXPECT_EQ(Track().TrainIndex, 0) << c.what;
    EXPECT_NE(Train().TrainFlags & kTrainCommandMark, 0) << c.what;
  }
}

TEST_F(TrainCommandsTest, AParkedTrainComesBack) {
  Stand(Passenger(), 1400);
  ParkTrain(*world, platform, kTrack);
  UnparkTrain(*world, platform, kTrack);
  EXPECT_EQ(Track().Occupants, "@");
  EXPECT_EQ(Track().TrainIndex, kTrain);
  EXPECT_EQ(Track().ExpectedTrain, kTrain);
  // The second character is the countdown; Z means that it has not started.
  EXPECT_EQ(Cols(kStandStateColumn, 2), "FZ");
  EXPECT_EQ(Train().StationLetter, 'B');
  EXPECT_EQ(Train().Location, MakeCode(kStationTrackKind, kTrack));
  // The dwell is checked as a range only, 400 to 549 tenths, which is 40 to just under 55 seconds.
  EXPECT_GE(Track().MinStand, 400);
  EXPECT_LT(Track().MinStand, 550);
}

// The track's number box follows: a parked train set shows as an occupied track without a
// train (a red base line, no number), the train brought back shows its number again.
TEST_F(TrainCommandsTest, TheNumberBoxShowsTheParkedSetAndTheTrainBroughtBack) {
  Stand(Passenger(), 1400);
  // A reference into the current world, so SetUp must not run again in this test.
  const StationTrack& t = Track();
  // Stand fills records and draws nothing. The box is drawn here, and the assertion below makes
  // sure it is there before parking is expected to remove it.
  DrawNumberBox(*world, kTrack, Colour::Occupied, Colour::NumberBoxBackground);
  const auto shown = [&](int dx, int dy) {
    return static_cast<int>(PixelColourIndex(*world, t.X + dx, t.Y + dy));
  };
  ASSERT_EQ(shown(1, -2), Colour::NumberBoxBackground);
  ParkTrain(*world, platform, kTrack);
  for (int dx = 0; dx <= 30; ++dx) {
    EXPECT_EQ(shown(dx, -2), Colour::Background) << "no number, no box, at " << dx;
    EXPECT_EQ(shown(dx, 1), Colour::Occupied) << "the base line at " << dx;
  }
  UnparkTrain(*world, platform, kTrack);
  EXPECT_EQ(shown(1, -2), Colour::NumberBoxBackground);
  // Counts the pixels in an area of 31 by 8 that differ from the box colour. Some must exist;
  // which digits they form is not checked.
  int number = 0;
  for (int dx = 0; dx <= 30; ++dx)
    for (int dy = -3; dy <= 4; ++dy) number += shown(dx, dy) != Colour::NumberBoxBackground;
  EXPECT_GT(number, 0) << "the number written in the box";
}

TEST_F(TrainCommandsTest, ABroughtBackTrainDepartsAFewMinutesFromNowAtTheEarliest) {
  struct Case {
    const char* what;
    Rec rec;
    std::string now, departure;
    std::int32_t delay;
  };
  // Booked to leave B at 10:16.
  const Case cases[] = {
      {"the timetable's time is later", Passenger(), "1010", "1016", kNoDelay},
      {"late: five minutes from now, the delay taken", Passenger(), "1030", "1035", 14},
      {"a freight train: three minutes", Passenger().Number("54321").At(38, "o"), "1030", "1033", 14},
  };
  // In the late cases the delay is 1030 - 1016 = 14 minutes. It is counted up to the present and
  // not to the new departure, which would make it 19 for the departure at 1035.
  for (const Case& c : cases) {
    SetUp();
    Stand(c.rec, 1400);
    ParkTrain(*world, platform, kTrack);
    world->clock.StartTimeText = c.now;
    UnparkTrain(*world, platform, kTrack);
    EXPECT_EQ(Track().DepartureTime, c.departure) << c.what;
    EXPECT_EQ(Train().DelayMinutes, c.delay) << c.what;
  }
}

// First a train is asked back from a track whose occupants are just @, with no # entry. Then a
// train with O in its countdown column, the mark of a missing locomotive, is to be parked. Both
// are answered with the same text.
TEST_F(TrainCommandsTest, ParkingAndBringingBackRefuseWithoutTheirEntry) {
  Stand(Passenger(), 1400);
  UnparkTrain(*world, platform, kTrack);
  EXPECT_TRUE(ShowsOnly("CHYBNÝ PŘÍKAZ"_cz)) << "no parked train";
  SetUp();
  Stand(Passenger().At(kCountdownColumn, "O"), 1400);
  ParkTrain(*world, platform, kTrack);
  EXPECT_EQ(Track().TrainIndex, kTrain) << "a train without its locomotive is not parked";
  EXPECT_TRUE(ShowsOnly("CHYBNÝ PŘÍKAZ"_cz));
}

// A train must end up at least 20 m shorter than its section: on 400 m both 40 and 39 become 38
// and cost 20 points, while 38 already fits and is free. At 50 tenths of a dwell of 100 nothing
// happens, even to a train that is too long.
TEST_F(TrainCommandsTest, AnEmergencyShorteningLeavesRoomOnTheSection) {
  struct Case {
    const char* what;
    std::string length;
    std::int32_t stood;
    std::string after;
    std::int32_t cost;
  };
  const Case cases[] = {
      {"400 m on 400 m", "40", 200, "38", kShorteningPenalty},
      {"390 m on 400 m", "39", 200, "38", kShorteningPenalty},
      {"380 m fits", "38", 200, "38", 0},
      {"before its dwell is over", "40", 50, "40", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(Passenger().Length(c.length), c.stood);
    ShortenTrain(*world, platform, kTrack);
    EXPECT_EQ(Cols(kLengthColumn, 2), c.after) << c.what;
    EXPECT_EQ(world->trains.ScoreObtained, kScore - c.cost) << c.what;
  }
}

// The second locomotive stays on the track as *=OPER. at the head of the train, which is after @
// for direction S and before it for L. The countdown then becomes P and the departure the current
// time, 1010, unless the countdown was still Z, which leaves both as they were. Taking off the
// only locomotive blanks the countdown and keeps 1030.
TEST_F(TrainCommandsTest, TakingOffALocomotive) {
  struct Case {
    const char* what;
    Rec rec;
    std::uint16_t locos;
    std::string occupants, countdown;
    std::string departure;  // the track's departure time afterwards (it was 10.30)
  };
  const Case cases[] = {
      {"the second of two, direction S", Passenger(), 2, "@*=OPER.", "P", "1010"},
      {"the second of two, direction L", Passenger().Direction('L'), 2, "*=OPER.@", "P", "1010"},
      {"the second of two while counting down", Passenger().At(kCountdownColumn, "2"), 2, "@*=OPER.", "P",
       "1010"},
      {"the second of two, the countdown not started", Passenger().At(kCountdownColumn, "Z"), 2, "@*=OPER.",
       "Z", "1030"},
      {"the only one", Passenger(), 1, "@", " ", "1030"},
      {"of a multiple unit", Passenger().Category("MOs "), 1, "@", " ", "1030"},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(c.rec, kSettleTime);
    Train().LocoCount = c.locos;
    Track().DepartureTime = "1030";
    DetachLoco(*world, platform, kTrack);
    EXPECT_EQ(Track().Occupants, c.occupants) << c.what;
    EXPECT_EQ(Cols(kCountdownColumn, 1), c.countdown) << c.what;
    EXPECT_EQ(Track().DepartureTime, c.departure) << c.what;
  }
}

// The banker comes off a train that announced it, while no train route leaves over the track's
// section: the train is shorter, counts down from 2 and may leave now; an unknown vehicle stays.
TEST_F(TrainCommandsTest, TakingOffTheBankerAndItsRefusals) {
  constexpr std::uint16_t kSignal = 1;
  struct Case {
    const char* what;
    Rec rec;
    int signalState;  // 0: no signal behind the section
    std::uint16_t sectionFlags;
    bool done;
    std::string length, occupants;
  };
  // Mark 0 is a banker that has announced its leaving, mark 1 one still running with the train.
  // Taking it off shortens the train by 20 m, from 12 to 10, but a length of 11 is kept.
  const Case cases[] = {
      {"announced, nothing set", Passenger().Mark('0'), 0, 0, true, "10", "@*=?????"},
      {"announced, direction L", Passenger().Mark('0').Direction('L'), 0, 0, true, "10", "*=?????@"},
      {"announced, a short train keeps its length", Passenger().Mark('0').Length("11"), Colour::Stop, 0, true,
       "11", "@*=?????"},
      {"still running with it", Passenger().Mark('1'), 0, 0, false, "12", "@"},
      {"without a banker", Passenger(), 0, 0, false, "12", "@"},
      {"a train route leaves", Passenger().Mark('0'), Colour::Proceed, 0, false, "12", "@"},
      {"the section is in a route", Passenger().Mark('0'), Colour::Stop, kSectionGreenSeen, false, "12", "@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.signalState != 0) {
      world->layout.MainSignals.Allocate(1);
      MainSignal& m = world->layout.MainSignals[kSignal];
      // The slot depends on the signal's flags, so it is asked for and not written as a number.
      // Linked like this, a signal at Proceed stands for a train route leaving over the section,
      // while one at Stop does not prevent the command.
      m.Neighbours[NeighbourSlot(m.Flags, kPairSecond)] = MakeCode(kTrackSectionKind, 1);
      m.State = static_cast<std::uint16_t>(c.signalState);
    }
    world->layout.TrackSections[1].Flags = c.sectionFlags;
    Stand(c.rec, kSettleTime);
    Track().DepartureTime = "1030";
    DetachBanker(*world, platform, kTrack);
    EXPECT_EQ(Cols(kLengthColumn, 2), c.length);
    EXPECT_EQ(Track().Occupants, c.occupants);
    if (c.done) {
      EXPECT_EQ(Cols(kStandStateColumn, 2), "F2");
      EXPECT_EQ(Cols(kSpecialMarkColumn, 1), " ");
      EXPECT_EQ(Track().DepartureTime, "1010");
    } else {
      EXPECT_EQ(Track().DepartureTime, "1030");
      EXPECT_TRUE(ShowsOnly("U VLAKU 12345" + std::string(" NENÍ MOŽNO ODVĚSIT POSTRK."_cz)));
    }
  }
}

TEST_F(TrainCommandsTest, APutOnLocomotiveMustStandAtTheHead) {
  struct Case {
    const char* what;
    char direction;
    std::string occupants;
    bool ordered;
  };
  const Case cases[] = {
      {"S, the locomotive after the train", 'S', "@*=12345", true},
      {"L, the locomotive before the train", 'L', "*=12345@", true},
      {"S, the locomotive at the tail", 'S', "*=12345@", false},
      {"S, another train's locomotive", 'S', "@*=54321", false},
      {"S, a vehicle without number", 'S', "@*=?????", true},
      {"L, a locomotive without a train of its own", 'L', "*=OPER.@", true},
      {"nothing there", 'S', "@", false},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(Passenger().Direction(c.direction), kSettleTime);
    Track().Occupants = c.occupants;
    AttachLoco(*world, platform, kTrack);
    EXPECT_EQ((Train().TrainFlags & kTrainLocoOrdered) != 0, c.ordered) << c.what;
  }
}

TEST_F(TrainCommandsTest, ALightEngineGoesToShuntingAtItsLastStation) {
  Stand(Passenger().Number("71234").Previous("00363"), kSettleTime);
  // Stand wrote a route that goes on to C. This one ends at B, the station of the track, so the
  // change does not depend on chance as it does in the next test.
  Train().Line = LineOf(Passenger().Number("71234").Previous("00363"), Packed({{'Z', 0, 0}, {'B', 10, 0}}));
  EngineToShunting(*world, platform, kTrack);
  EXPECT_EQ(Track().TrainIndex, 0);
  EXPECT_EQ(Track().Occupants, "*=00363");
  EXPECT_TRUE(Train().Line.Empty());
}

// Five in eleven of 1100 attempts is 500. The bounds lie 80 to either side, nearly five standard
// deviations of about 16.5, and the fixed seed makes the count repeatable.
TEST_F(TrainCommandsTest, ALightEngineAwayFromItsLastStationGoesToShuntingFiveTimesInEleven) {
  constexpr int kAttempts = 1100;
  int done = 0;
  world->random.Seed(7);
  for (int i = 0; i < kAttempts; ++i) {
    // Puts the engine back after a success. SetUp would not do here, since it would also replace
    // the seeded random generator.
    Stand(Passenger().Number("71234"), kSettleTime);  // its route goes on to C
    Track().Occupants = "@";
    EngineToShunting(*world, platform, kTrack);
    if (Track().TrainIndex == 0) ++done;
  }
  EXPECT_GT(done, 420);
  EXPECT_LT(done, 580);
}

TEST_F(TrainCommandsTest, OnlyALightEngineGoesToShunting) {
  Stand(Passenger(), kSettleTime);
  // The route ends at B, as for the light engine that was accepted, so the station cannot be the
  // reason for the refusal.
  Train().Line = LineOf(Passenger(), Packed({{'Z', 0, 0}, {'B', 10, 0}}));
  EngineToShunting(*world, platform, kTrack);
  EXPECT_EQ(Track().TrainIndex, kTrain);
  EXPECT_TRUE(ShowsOnly("U VLAKU 12345" + std::string(" NENÍ ZMĚNA MOŽNÁ."_cz)));
}

}  // namespace
}  // namespace verno
