// Signals as the trains see them: braking and penalties at signals at stop on the line, the
// warning before them, overdue departures at exit signals, and the routes that follow the line
// ahead (released, re-armed, the block ahead announced).
#include "sim/SignalsSeen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Files.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "routes/RouteLinks.h"
#include "sim/LineFixture.h"
#include "sim/Running.h"

namespace verno {
namespace {

using testing::kStart;
using testing::TrainSpec;

// 600 tenths of a second, one minute, past the moment from which overdue departures are watched.
constexpr std::int32_t kWatched = kOverdueWatchFrom + 600;  // a time when standing trains are watched
constexpr std::int32_t kOsPoints = 15, kOsUnit = 2;         // "Os": class 3
constexpr std::int32_t kExUnit = 3;                         // "Ex": class 2

// The fixture's area with warnings and sound on, a sound file to play, the exit signal of A1 for
// trains to "S", and the line's first train listed. The entry signal of B ("BS") faces the
// line's last block section 3; the exit signal "AS1" stands at the end of A1.
class SignalsSeenTest : public testing::LineFixture {
 protected:
  // The tests with case tables call this again before each case, so it also clears what the case
  // before left: the folder with its journal and the recorded sounds.
  void SetUp() override {
    LineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("verno-signals-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "zv3.wav") << "RIFF";
    world->paths.assetDir = dir;
    world->paths.workDir = dir;
    world->settings.SoundOn = 1;
    world->settings.WarningsOn = 1;
    // Links A1 to its exit signal for direction S. The westbound case below relies on there being
    // none for the other direction.
    world->layout.StationTracks[1].Neighbours[4] = MakeCode(kMainSignalKind, 1);
    world->clock.SimTimeText = "10:10:05";
    platform.waves.clear();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  BlockSection& Block(std::uint16_t b) { return world->layout.BlockSections[b]; }
  TrainRecord& Train(std::uint16_t k) { return world->trains.TrainTable[k]; }
  MainSignal& Signal(std::uint16_t s) { return world->layout.MainSignals[s]; }
  std::vector<PenaltyEntry>& Record() { return world->trains.shift.Penalties; }
  std::size_t Sounds() const { return platform.waves.size(); }

  // Train k runs on block section b of the line, the line's first train.
  std::uint16_t Running(const TrainSpec& spec, std::uint16_t b, std::int32_t entered, std::int32_t runTime) {
    // The end of the section is reached at entered + runTime, both in tenths of a second. Besides
    // being placed on the block, the train has to be entered in the line's own list.
    const std::uint16_t k = MakeTrain(spec);
    OnBlock(k, b, entered, runTime);
    world->layout.LineTracks[1].Trains[1] = k;
    return k;
  }

  // Runs act with the journal open and returns the file's text. The journal is closed before the
  // file is read, so that buffered lines are in it; a file that cannot be read gives an empty
  // text, and so a failed search instead of a crash.
  std::string JournalAfter(const std::function<void()>& act) {
    OpenJournal(*world);
    act();
    CloseJournal(*world);
    return ReadWholeFile(dir / "denik.txt").value_or("");
  }

  // A train passing A without a stop, from C (not in the area) to B.
  static TrainSpec Through() {
    // Each station takes five characters, its letter and two pairs of digits. A0000 has no stop at
    // A, while A0502, used below for the stopping train, has one.
    TrainSpec t;
    t.route = "C0500A0000B0500";
    return t;
  }

  std::filesystem::path dir;
};

// ---- Trains running up to a signal at stop --------------------------------------------------------

TEST_F(SignalsSeenTest, TrainReachingTheLastBlockBeforeASignalAtStopBrakesAndCosts) {
  // The defaults are the full outcome for an Os train before a signal at stop: braked, 2 points
  // lost, one message, one sound. A row names only what differs, in the order of the members, as
  // designated initialisers demand.
  struct Case {
    const char* what;
    std::string category = "Os  ";
    bool warnings = true;
    std::uint16_t lineOptions = 0;
    std::uint16_t signalState = Colour::Stop;
    std::int32_t stationNumber = 0;
    std::uint8_t lineFlags = 0;
    bool braked = true;
    std::int32_t lost = kOsUnit;
    int messages = 1;
    std::size_t sounds = 1;
  };
  // Braking, penalty and message are decided separately: a light engine loses nothing but still
  // brings message and sound, and on a line not watched the train brakes with neither. With the
  // signal at proceed, the station unsupervised or the line reversed, nothing happens at all.
  const Case cases[] = {
      {.what = "a passenger train"},
      {.what = "an express loses its class's unit", .category = "Ex  ", .lost = kExUnit},
      {.what = "warnings off: booked, no message, no sound", .warnings = false, .messages = 0, .sounds = 0},
      {.what = "a light engine costs nothing", .category = "Lv  ", .lost = 0},
      {.what = "a line not watched: only the braking",
       .lineOptions = kLineNoApproachWatch,
       .lost = 0,
       .messages = 0,
       .sounds = 0},
      {.what = "the signal shows proceed",
       .signalState = Colour::Proceed,
       .braked = false,
       .lost = 0,
       .messages = 0,
       .sounds = 0},
      {.what = "the station is not supervised",
       .stationNumber = -1,
       .braked = false,
       .lost = 0,
       .messages = 0,
       .sounds = 0},
      {.what = "the line runs the other way",
       .lineFlags = kLineDirection,
       .braked = false,
       .lost = 0,
       .messages = 0,
       .sounds = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    world->settings.WarningsOn = c.warnings ? 1 : 0;
    world->layout.LineTracks[1].DrawFlags = c.lineOptions;
    world->layout.LineTracks[1].LineFlags = c.lineFlags;
    world->layout.Stations[2].Number = c.stationNumber;
    Signal(2).State = c.signalState;
    TrainSpec spec;
    spec.category = c.category;
    // The train is 100 tenths into a run of 400, so 30 s remain: in the last section the braking
    // does not wait for the end to come near.
    const std::uint16_t k = Running(spec, 3, kStart - 100, 400);
    const std::int32_t points = Train(k).PointsLeft;
    ApproachStep(*world, platform);
    EXPECT_EQ((Block(3).Flags & kBlockWarned) != 0, c.braked);
    EXPECT_EQ(Block(3).RunTime, c.braked ? 400 + kBrakingLoss : 400);
    EXPECT_EQ(points - Train(k).PointsLeft, c.lost);
    // A loss of zero leaves no entry at all. The assertion ends the test on a wrong count, before
    // entry 0 is read.
    ASSERT_EQ(Record().size(), c.lost > 0 ? 1u : 0u);
    if (c.lost > 0) {
      EXPECT_EQ(Record()[0].Reason, PenaltyCase::SignalAtStopOnLine);
      EXPECT_EQ(Record()[0].ScoreChange, -c.lost);
    }
    EXPECT_EQ(world->panel.MessageLines, c.messages);
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

TEST_F(SignalsSeenTest, ASignalStayingAtStopCostsOnceAndIsJournalledWithWarningsOff) {
  world->settings.WarningsOn = 0;
  const std::uint16_t k = Running({}, 3, kStart - 100, 400);
  const std::string journal = JournalAfter([&] {
    // Ten simulated minutes before the signal, stepped as the tick does.
    for (int tick = 0; tick < 6000; ++tick) {
      // One tick is a tenth of a second, so 6000 ticks make 600 s. The second pulse is up on one
      // tick in ten, and the block sections move before the approach is judged, so a train is seen
      // where this tick has brought it.
      ++world->clock.SimTime;
      world->clock.SecondPulse = tick % kTenthsPerSecond == 0;
      RunBlockSections(*world, platform);
      ApproachStep(*world, platform);
    }
  });
  EXPECT_EQ(Train(k).PointsLeft, kOsPoints - kOsUnit);
  EXPECT_EQ(Record().size(), 1u);
  EXPECT_NE(journal.find("10:10:05>ST.ROZ,NAV.S NA STUJ PRO VL.12345. (-2 b.)\n"), std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("NA STUJ"), journal.rfind("NA STUJ"));
  // The braking costs 15 s once; the waiting head then gains nothing more from this Part.
  EXPECT_EQ(Block(3).RunTime, 400 + kBrakingLoss);
  EXPECT_EQ(world->panel.MessageLines, 0);
  EXPECT_EQ(Sounds(), 0u);
}

// The mark on section 2 is a warning only: it costs no points, and its limit lies between 13 s and
// 11 s before the end. An occupied section ahead suppresses it, as another train is then between
// this one and the signal.
TEST_F(SignalsSeenTest, TheTrainOnTheSectionBeforeIsWarnedShortlyBefore) {
  struct Case {
    const char* what;
    std::int32_t secondsLeft;  // until the head reaches the end of section 2
    bool blockAheadOccupied = false;
    std::uint16_t lineOptions = 0;
    bool warnings = true;
    bool warned = true;
    int messages = 1;
  };
  const Case cases[] = {
      {.what = "11 s before the end", .secondsLeft = 11},
      {.what = "with warnings off only the mark", .secondsLeft = 11, .warnings = false, .messages = 0},
      {.what = "13 s before the end", .secondsLeft = 13, .warned = false, .messages = 0},
      {.what = "the section ahead is occupied",
       .secondsLeft = 11,
       .blockAheadOccupied = true,
       .warned = false,
       .messages = 0},
      {.what = "a line not watched",
       .secondsLeft = 11,
       .lineOptions = kLineNoApproachWatch,
       .warned = false,
       .messages = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    world->settings.WarningsOn = c.warnings ? 1 : 0;
    world->layout.LineTracks[1].DrawFlags = c.lineOptions;
    // The train entered 100 tenths ago, so with 11 s left the run time is 100 + 110 = 210.
    const std::uint16_t k = Running({}, 2, kStart - 100, 100 + c.secondsLeft * kTenthsPerSecond);
    if (c.blockAheadOccupied) {
      Block(3).State = Colour::Occupied;
      Block(3).Flags = kBlockWarned;  // its own train was stopped already
    }
    ApproachStep(*world, platform);
    EXPECT_EQ((Block(2).Flags & kBlockWarned) != 0, c.warned);
    EXPECT_EQ(Train(k).PointsLeft, kOsPoints);
    EXPECT_EQ(world->panel.MessageLines, c.messages);
  }
}

TEST_F(SignalsSeenTest, ASignalClearedBeforeTheTrainReachesTheLastSectionCostsNothing) {
  for (const bool cleared : {true, false}) {
    SCOPED_TRACE(cleared ? "cleared when warned" : "left at stop");
    SetUp();
    const std::uint16_t k = Running({}, 2, kStart, 300);
    bool set = false;
    // Section 2 takes 300 tenths and the loop runs 600 ticks, so the train passes into section 3
    // about halfway, in both variants.
    for (int tick = 0; tick < 600; ++tick) {
      ++world->clock.SimTime;
      RunBlockSections(*world, platform);
      ApproachStep(*world, platform);
      // The route is set on the first tick that shows the mark, so the signal clears after the
      // warning and before the last section. The set flag keeps the route from being set again on
      // later ticks.
      if (cleared && !set && Block(2).Flags & kBlockWarned) {
        SetEntryRoute();
        set = true;
      }
    }
    ASSERT_EQ(Block(3).BlockTrain, k);
    EXPECT_EQ((Block(3).Flags & kBlockWarned) != 0, !cleared);
    EXPECT_EQ(world->panel.MessageLines, cleared ? 1 : 2);  // the warning, then the stop
    EXPECT_EQ(Train(k).PointsLeft, cleared ? kOsPoints : kOsPoints - kOsUnit);
    EXPECT_EQ(Record().size(), cleared ? 0u : 1u);
  }
}

// ---- Trains kept at an exit signal ---------------------------------------------------------------

TEST_F(SignalsSeenTest, AThroughTrainReadyAtAnExitSignalAtStopIsPenalisedOnce) {
  // The defaults describe a train due a penalty, at a watched time with the exit signal at stop.
  // Only penalised defaults to false, because the rows are mainly exemptions that each change one
  // thing.
  struct Case {
    const char* what;
    TrainSpec spec;
    std::int32_t time = kWatched;
    std::uint16_t exitState = Colour::Stop;
    std::uint16_t trackFlags = 0;
    char startStation = 'C', turnStation = ' ';
    bool penalised = false;
  };
  const TrainSpec through = Through();
  TrainSpec freight = through;
  freight.number = "30000";
  TrainSpec stopping = through;
  stopping.route = "C0500A0502B0500";
  TrainSpec notReady = through;
  notReady.standState = 'F';
  TrainSpec sv = through;
  sv.category = "Sv  ";
  TrainSpec pushed = through;
  pushed.pushed = '1';
  TrainSpec westbound = through;
  westbound.direction = 'L';
  // The two time rows fix the limit: one tenth before kOverdueWatchFrom there is no penalty, at
  // that very time there is.
  const Case cases[] = {
      {.what = "a through passenger train", .spec = through, .penalised = true},
      {.what = "a freight train", .spec = freight},
      {.what = "a train with a stop here", .spec = stopping},
      {.what = "in the first five minutes", .spec = through, .time = kOverdueWatchFrom - 1},
      {.what = "from the fifth minute on", .spec = through, .time = kOverdueWatchFrom, .penalised = true},
      {.what = "the exit signal shows proceed", .spec = through, .exitState = Colour::Proceed},
      {.what = "not ready to depart", .spec = notReady},
      {.what = "category Sv", .spec = sv},
      {.what = "pushed", .spec = pushed},
      {.what = "the track is not supervised", .spec = through, .trackFlags = kTrackNoSupervision},
      {.what = "already penalised here", .spec = through, .trackFlags = kTrackOverduePenalised},
      {.what = "it starts here", .spec = through, .startStation = 'A'},
      {.what = "it turns here", .spec = through, .turnStation = 'A'},
      {.what = "no exit signal its way", .spec = westbound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    world->clock.SimTime = c.time;
    const std::uint16_t k = MakeTrain(c.spec);
    // The start and turn stations are columns of the timetable line, so the line is copied out,
    // changed and put back before the train is stood on its track.
    std::string line = Train(k).Line.Str();
    SetColumn(line, kStartStationColumn, c.startStation);
    SetColumn(line, kTurnStationColumn, c.turnStation);
    Train(k).Line = line;
    StandOnA1(k);
    world->layout.StationTracks[1].PlatformFlags = c.trackFlags;
    Signal(1).State = c.exitState;
    const std::int32_t points = Train(k).PointsLeft;
    // Three passes over the same standing train must cost one unit: the first sets
    // kTrackOverduePenalised on the track, and the later ones find it.
    for (int second = 0; second < 3; ++second) OverdueDepartureStep(*world, platform);
    EXPECT_EQ(points - Train(k).PointsLeft, c.penalised ? kOsUnit : 0);
    ASSERT_EQ(Record().size(), c.penalised ? 1u : 0u);
    if (c.penalised) {
      EXPECT_EQ(Record()[0].Reason, PenaltyCase::DepartureWithoutRoute);
      EXPECT_TRUE(world->layout.StationTracks[1].PlatformFlags & kTrackOverduePenalised);
    }
    EXPECT_EQ(world->panel.MessageLines, c.penalised ? 1 : 0);
    EXPECT_EQ(Sounds(), c.penalised ? 1u : 0u);
  }
}

TEST_F(SignalsSeenTest, TheOverduePenaltyIsJournalledAtTheExitSignal) {
  world->clock.SimTime = kWatched;
  StandOnA1(MakeTrain(Through()));
  const std::string journal = JournalAfter([&] { OverdueDepartureStep(*world, platform); });
  EXPECT_NE(journal.find("10:10:05>ST.PDL,NAV.S1 NA STUJ PRO VL.12345. (-2 b.)\n"), std::string::npos)
      << journal;
}

TEST_F(SignalsSeenTest, TheStandingTrainsDelayFollowsTheClockEvenOnceItWasPenalised) {
  world->clock.SimTime = kWatched;
  const std::uint16_t k = MakeTrain(Through());
  StandOnA1(k);
  // With the mark already on the track no further penalty may follow, so the delay is what
  // changes. It has to be refreshed whether or not the mark is there.
  world->layout.StationTracks[1].PlatformFlags = kTrackOverduePenalised;
  world->clock.StartTimeText = "1030";  // long after its departure from A
  OverdueDepartureStep(*world, platform);
  EXPECT_GT(Train(k).DelayMinutes, 0);
  EXPECT_TRUE(Record().empty());
}

// ---- Routes following the line ahead ---------------------------------------------------------------

TEST_F(SignalsSeenTest, ASignalOntoTheLineAnnouncesAFreeBlockAhead) {
  // The expected value is the second character of the signal's aspect: T announces a free block
  // ahead, 0 does not.
  struct Case {
    const char* what;
    std::uint16_t nextState = Colour::FreeTrack;
    bool nextDrawn = true;
    std::uint16_t endFlags = 0;
    std::uint16_t signalState = Colour::Proceed;
    std::uint8_t lastBlock = 3;
    char expected = 'T';
  };
  // kBlockAheadClear on the route's end block overrides the look at block 2, which is occupied in
  // that row and still gives T. With LastBlock 1 there is no next block to look at.
  const Case cases[] = {
      {.what = "the next block is free"},
      {.what = "the next block is occupied", .nextState = Colour::Occupied, .expected = '0'},
      {.what = "the next block is not drawn", .nextDrawn = false, .expected = '0'},
      {.what = "marked clear ahead", .nextState = Colour::Occupied, .endFlags = kBlockAheadClear},
      {.what = "the signal is at stop", .signalState = Colour::Stop, .expected = '0'},
      {.what = "a line of one block section", .lastBlock = 1, .expected = '0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetExitRoute();
    Signal(1).State = c.signalState;
    Signal(1).Aspect = "A0";
    Block(2).State = static_cast<std::uint8_t>(c.nextState);
    if (c.nextState == Colour::Occupied) Block(2).BlockTrain = 1;
    if (!c.nextDrawn) Block(2).X = Block(2).Y = 0;
    Block(1).Flags = c.endFlags;
    world->layout.LineTracks[1].LastBlock = c.lastBlock;
    BlockAheadStep(*world);
    EXPECT_EQ(Signal(1).Aspect.At(2), c.expected);
    EXPECT_EQ(Signal(1).Aspect.At(1), 'A');
  }
}

TEST_F(SignalsSeenTest, ARouteIntoAStationAnnouncesNothing) {
  // A route into a station ends on no block of the line, so the aspect has to stay 60, both
  // characters.
  SetEntryRoute();
  Signal(2).Aspect = "60";
  BlockAheadStep(*world);
  EXPECT_EQ(Signal(2).Aspect.Str(), "60");
}

TEST_F(SignalsSeenTest, ARouteOntoAnOccupiedBlockIsReleasedOnceTheBlockIsFree) {
  // A link is a base number plus the slot: kTrainLink + kOntoOccupiedBlock + 1 is slot 1 with its
  // route onto an occupied block, and the release takes kOntoOccupiedBlock off, leaving kTrainLink
  // + 1.
  struct Case {
    const char* what;
    bool blockOccupied;
    bool trainAtSignal;
    std::int32_t link;
    std::int32_t stepTime;
    bool drawn;
  };
  // Once released, the slot's time is kSlotTailHeld without a train at the signal and 0 with one.
  // While the block is occupied the link stays as it was and the route is not drawn.
  const Case cases[] = {
      {"the block still occupied", true, false, kTrainLink + kOntoOccupiedBlock + 1, 0, false},
      {"the block free, no train at the signal", false, false, kTrainLink + 1, kSlotTailHeld, true},
      {"the block free, a train at the signal", false, true, kTrainLink + 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetExitRoute();
    Signal(1).RouteLink = kTrainLink + kOntoOccupiedBlock + 1;
    if (c.blockOccupied) OnBlock(MakeTrain(), 1, kStart, 100);
    if (c.trainAtSignal) StandOnA1(MakeTrain());
    BlockAheadStep(*world);
    EXPECT_EQ(Signal(1).RouteLink, c.link);
    EXPECT_EQ(world->routes.V.SlotStepTime[1], c.stepTime);
    EXPECT_EQ(world->layout.TrackSections[2].State == Colour::TrainRoute, c.drawn);
  }
}

TEST_F(SignalsSeenTest, ARouteKeptAfterAPassIsArmedAgainOnceItsEndIsFree) {
  struct Case {
    const char* what;
    bool entryRoute;  // else the exit route onto the line
    std::uint8_t endState;
    std::int32_t linkBefore;
    bool rearmed;
  };
  // A section in state TrainRouteToOccupied counts as free here, an occupied one does not. A
  // negative link is a route the dispatcher holds at stop, and rearming must leave it alone.
  const Case cases[] = {
      {"onto the line, its block free", false, Colour::FreeTrack, kPassedLink + 1, true},
      {"onto the line, its block occupied", false, Colour::Occupied, kPassedLink + 1, false},
      {"into the station, its section in 2", true, Colour::TrainRouteToOccupied, kPassedLink + 2, true},
      {"into the station, its section occupied", true, Colour::Occupied, kPassedLink + 2, false},
      {"held at stop by the dispatcher", false, Colour::FreeTrack, -(kPassedLink + 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::uint16_t s = c.entryRoute ? 2 : 1;
    if (c.entryRoute) {
      SetEntryRoute();
      world->layout.TrackSections[11].State = c.endState;
    } else {
      SetExitRoute();
      Block(1).State = c.endState;
    }
    Signal(s).RouteLink = c.linkBefore;
    RearmStep(*world);
    // Rearming swaps the base and keeps the slot: kPassedLink + 2 becomes kTrainLink + 2. A
    // negative link is expected back unchanged.
    const std::int32_t passed = c.linkBefore < 0 ? c.linkBefore : c.linkBefore - kPassedLink + kTrainLink;
    EXPECT_EQ(Signal(s).RouteLink, c.rearmed ? passed : c.linkBefore);
    EXPECT_EQ(world->routes.V.SlotStepTime[s], c.rearmed ? kSlotTailHeld : 0);
  }
}

}  // namespace
}  // namespace verno
