/*
 * Exercises what happens to a train at a station track: whether its arrival is processed, which
 * departure time, delay and penalties follow, the countdown to departure, the end of a run and the
 * length taken up. Most tests put a train on a track with Arrive, then call the placing or one of
 * the periodic steps directly. Two clocks are in play: Now sets the hhmm text that timetable times
 * are compared with, while SimTime counts tenths of a second for intervals, and setting one does
 * not move the other.
 */
#include "sim/Stops.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../RecordingPlatform.h"
#include "../timetable/TimetableRecords.h"
#include "core/Files.h"
#include "data/Journal.h"
#include "panel/NumberBoxes.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::LineOf;
using testing::Packed;
using testing::Rec;

// Station B has tracks B1 and B2 along one platform ("A0102"), and B3 without a platform; each
// track has its section (4001..4003, 40 = 400 m, occupied). Main signal 1 leaves track B1; its
// route ends at main signal 2, behind which lies track B2 or the line, as a case sets it.
class StopsTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kTrain = 1;

  void SetUp() override {
    // A new World for each call, since the case tables call SetUp again for every row and must not
    // see the penalties, lengths or flags of the row before.
    world = std::make_unique<World>();
    LayoutState& g = world->layout;
    testing::FiveStations(g);
    g.Stations[2].Platforms = "A0102";
    g.StationTracks.Allocate(3);
    g.TrackSections.Allocate(3);
    g.LineTracks.Allocate(1);
    const char* names[] = {"B1", "B2", "B3"};
    for (std::uint16_t i = 1; i <= 3; ++i) {
      StationTrack& t = g.StationTracks[i];
      t.Name = names[i - 1];
      t.X = static_cast<std::uint16_t>(100 * i);
      t.Y = 50;
      t.Neighbours[2] = MakeCode(kTrackSectionKind, i);
      t.PlatformFlags = kTrackTrainsStop | (i < 3 ? kTrackHasPlatform : 0);
      g.TrackSections[i].Length = 40;
      g.TrackSections[i].State = Colour::Occupied;
    }
    g.MainSignals.Allocate(2);
    g.MainSignals[1].Neighbours[1] = MakeCode(kStationTrackKind, 1);
    // Leads from signal 1 to the signal at the end of its route, behind which ExitRouteFacts finds
    // what the route runs into.
    g.MainSignals[1].Spare3 = 2;  // the next signal
    g.TrainSlotCount = 3;
    AllocateTrainTable(*world);
    world->clock.SimTime = 1000;
    Now("1010");
  }

  void Now(std::string_view hhmm) { world->clock.StartTimeText = hhmm; }

  // A passenger train Os 12345 of direction S, 120 m, needing a platform; at B on 10:10-10:16.
  static Rec Passenger() {
    return Rec().Number("12345").Time("1000").Category("Os").Direction('S').Length("12").At(30, "T");
  }
  // Each entry holds the station, the minutes to reach it and the minutes of its stop. Leaving A
  // at 10:00, the train is at B after 10 minutes and leaves 6 minutes later, at 10:16.
  static std::string Route() { return Packed({{'A', 0, 0}, {'B', 10, 6}, {'C', 10, 0}}); }

  // The train's head has come onto the track, as the route movement leaves it.
  void Arrive(const std::string& line, std::uint16_t track) {
    // PointsLeft starts at the full points of the class, 15 for Os. ArrivedAt + MinStand, here 100
    // tenths after the present time, is the moment from which StandingStep counts. The departure
    // time is left out, because the placing has to work it out.
    TrainRecord& r = Train();
    r.Line = line;
    r.PointsLeft = CategoryPoints(TrainClass(line));
    StationTrack& t = Track(track);
    t.TrainIndex = kTrain;
    t.Occupants = "@";
    t.ArrivedAt = world->clock.SimTime;
    t.MinStand = 100;
  }

  TrainRecord& Train() { return world->trains.TrainTable[kTrain]; }
  StationTrack& Track(std::uint16_t i) { return world->layout.StationTracks[i]; }
  char Col(std::size_t c) { return Column(Train().Line, c); }

  std::unique_ptr<World> world = std::make_unique<World>();
  testing::RecordingPlatform platform;
};

TEST(ArrivalDueTest, WhichArrivalsAreProcessed) {
  struct Case {
    const char* what;
    ArrivalFacts facts;
    bool due;
  };
  const ExitRoute none;
  const ExitRoute toPlatform{true, 'C', true, false};
  const ExitRoute toLine{true, ' ', false, true};
  const ExitRoute toSiding{true, 'C', false, false};
  // For a passenger train the arrival is held back when the route runs on to another platform
  // track, but not when it ends on a siding. A turning freight train is processed even with a
  // route to the line, while at the special-mark station a set route prevents it. On a repeat at
  // the same station, shunting or turning is enough, although the track facts are false.
  const Case cases[] = {
      {"passenger train, platform track, no exit route",
       {true, true, true, false, false, false, false, false, none},
       true},
      {"passenger train, exit route on to a platform track",
       {true, true, true, false, false, false, false, false, toPlatform},
       false},
      {"passenger train, exit route to a siding",
       {true, true, true, false, false, false, false, false, toSiding},
       true},
      {"passenger train on a track without stops",
       {false, true, true, false, false, false, false, false, none},
       false},
      {"passenger train without platform, route to the line",
       {true, false, true, false, false, false, false, false, toLine},
       true},
      {"freight train passing, no route",
       {true, true, false, false, false, false, false, false, none},
       false},
      {"freight train at its turn station",
       {true, true, false, false, true, false, false, false, toLine},
       true},
      {"turn station, the route stays in the station",
       {true, true, false, false, true, false, false, true, toSiding},
       false},
      {"freight train at its special-mark station, no route",
       {true, false, false, false, false, true, false, false, none},
       true},
      {"special-mark station with a route set",
       {true, false, false, false, false, true, false, false, toLine},
       false},
      {"shunting train leaving for the line",
       {true, false, false, true, false, false, false, false, toLine},
       true},
      {"shunting train, route to a platform track",
       {true, true, false, true, false, false, false, false, toPlatform},
       false},
      {"again at the same station, shunting",
       {false, false, false, true, false, false, true, false, none},
       true},
      {"again at the same station, turning",
       {false, false, false, false, true, false, true, false, none},
       true},
      {"again at the same station, nothing to do",
       {false, false, false, false, false, false, true, false, none},
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(ArrivalDue(c.facts), c.due) << c.what;
}

TEST_F(StopsTest, ArrivalSetsDepartureTimeDelayAndStanding) {
  struct Case {
    const char* what;
    std::string now;
    std::uint16_t track;
    std::function<void(World&)> setUp;
    std::string departure;
    std::int32_t delay;
    bool stands;
    std::int32_t pointsLost;
  };
  // B is due 10:10 to 10:16. At 10:22 the six-minute stop shrinks to four, giving 10:26; at 10:12
  // four minutes end at 10:16, the scheduled time, which an early train has to wait for as well. A
  // penalty costs twice the unit of 2, so 4 points. While a situation loads, 10:22 plus one minute
  // gives 10:23 and the delay stays unset.
  const Case cases[] = {
      {"on time", "1010", 1, nullptr, "1016", 0, true, 0},
      {"12 minutes late, a 6-minute stop shortened to 4", "1022", 1, nullptr, "1026", 12, true, 0},
      {"late, but the short stop ends before the scheduled departure", "1012", 1, nullptr, "1016", 2, true,
       0},
      {"early: keeps its scheduled departure", "1007", 1, nullptr, "1016", -3, true, 0},
      {"on a track without platform: 2 x the penalty unit", "1010", 3, nullptr, "1016", 0, true, 4},
      {"without platform where the station does not report it", "1010", 3,
       [](World& w) { w.layout.Stations[2].StationFlags |= kStationMarkN; }, "1016", 0, true, 0},
      {"platform taken by a long train on the next track", "1010", 1,
       [](World& w) { w.layout.StationTracks[2].OccupiedLength = 35; }, "1016", 0, true, 4},
      {"while the situation loads: no delay, no penalty, a one-minute stop", "1022", 3,
       [](World& w) { w.trains.SituationLoading = true; }, "1023", kNoDelay, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.setUp) c.setUp(*world);
    Now(c.now);
    Arrive(LineOf(Passenger(), Route()), c.track);
    PlaceOnStationTrack(*world, platform, c.track);
    EXPECT_EQ(Track(c.track).DepartureTime, c.departure) << c.what;
    EXPECT_EQ(Train().DelayMinutes, c.delay) << c.what;
    EXPECT_EQ(Col(kStandStateColumn) == 'F' && Col(kCountdownColumn) == 'Z', c.stands) << c.what;
    EXPECT_EQ((Train().TrainFlags & kTrainStanding) != 0, c.stands) << c.what;
    EXPECT_EQ(Train().PointsLeft, 15 - c.pointsLost) << c.what;
    EXPECT_EQ(Train().StationLetter, 'B') << c.what;
    EXPECT_EQ(Train().Location, 5000 + c.track) << c.what;
  }
}

// Two separate reasons to pass: the freight train lacks the passenger mark in column 30, and the
// passenger train has 0 stop minutes at B. Neither gets the standing flag, and the countdown
// column stays blank.
TEST_F(StopsTest, TrainsWithoutAStopHerePassThrough) {
  struct Case {
    const char* what;
    Rec rec;
    std::string route;
  };
  const Case cases[] = {
      {"a freight train", Passenger().Number("45001").At(30, " "), Route()},
      {"a passenger train without stop minutes at B", Passenger(), Packed({{'A', 0, 0}, {'B', 10, 0}})},
  };
  for (const Case& c : cases) {
    SetUp();
    Arrive(LineOf(c.rec, c.route), 1);
    PlaceOnStationTrack(*world, platform, 1);
    EXPECT_EQ(Train().TrainFlags & kTrainStanding, 0) << c.what;
    EXPECT_EQ(Col(kCountdownColumn), ' ') << c.what;
  }
}

// Placing can run again for a train already on its track, so the arrival must count once.
// Processed again at 10:30, the train would be 20 minutes late, and the departure could not stay
// 10:16.
TEST_F(StopsTest, PlacingTwiceProcessesTheArrivalOnce) {
  Arrive(LineOf(Passenger(), Route()), 1);
  PlaceOnStationTrack(*world, platform, 1);
  Now("1030");  // a second arrival processing would make the train late
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Train().DelayMinutes, 0);
  EXPECT_EQ(Track(1).DepartureTime, "1016");
}

// 80 km/h is 22.2 m/s, cut to 22. The second placing does not process the arrival again but still
// works out the speed, and with no section beside the track it falls back to 50.
TEST_F(StopsTest, ExitSpeedComesFromTheSectionOrIs50) {
  world->layout.TrackSections[1].Flags = 0x0002;  // 80 km/h
  Arrive(LineOf(Passenger(), Route()), 1);
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Track(1).ExitSpeed, 22);
  Track(1).Neighbours[2] = 0;
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Track(1).ExitSpeed, 50);
}

TEST_F(StopsTest, ExitRouteFactsFollowTheNextSignal) {
  LayoutState& g = world->layout;
  EXPECT_FALSE(ExitRouteFacts(*world, 1).set);
  g.MainSignals[1].State = Colour::Proceed;
  // With signal 1 at proceed, the route's end is whatever lies behind signal 2. B2 carries both
  // the stop and the platform flag, and endBoth is true; behind a line track there is no station,
  // and the letter is blank.
  g.MainSignals[2].Neighbours[1] = MakeCode(kStationTrackKind, 2);
  ExitRoute e = ExitRouteFacts(*world, 1);
  EXPECT_TRUE(e.set);
  EXPECT_EQ(e.endLetter, 'B');
  EXPECT_TRUE(e.endBoth);
  EXPECT_FALSE(e.toLine);
  g.MainSignals[2].Neighbours[1] = MakeCode(kLineTrackKind, 1);
  e = ExitRouteFacts(*world, 1);
  EXPECT_TRUE(e.toLine);
  EXPECT_EQ(e.endLetter, ' ');
}

TEST_F(StopsTest, CountdownRunsThreeTwoOneThenReady) {
  Arrive(LineOf(Passenger().Mark('A'), Route()), 1);
  PlaceOnStationTrack(*world, platform, 1);
  ASSERT_EQ(Track(1).DepartureTime, "1016");
  struct Step {
    const char* now;
    char stand, countdown;
  };
  // The digit is the minutes left to 10:16, shown from three downwards, so at 10:12 with four left
  // the Z stays. At zero the stand state turns from F to T and the countdown is blanked.
  const Step steps[] = {
      {"1012", 'F', 'Z'}, {"1013", 'F', '3'}, {"1014", 'F', '2'}, {"1015", 'F', '1'}, {"1016", 'T', ' '},
  };
  for (const Step& s : steps) {
    Now(s.now);
    CountdownStep(*world);
    EXPECT_EQ(Col(kStandStateColumn), s.stand) << s.now;
    EXPECT_EQ(Col(kCountdownColumn), s.countdown) << s.now;
  }
  EXPECT_EQ(Track(1).MinStand, 200);
  EXPECT_EQ(Col(kSpecialMarkColumn), ' ');  // the operation mark is done with at the departure
}

// The pairs for 3, 2, 1, 0 and standing all differ, so each state can be told from the box alone.
TEST(CountdownBoxTest, ColoursOfTheBoxByMinutesLeft) {
  EXPECT_EQ(CountdownBox(3), (BoxColours{12, 16}));
  EXPECT_EQ(CountdownBox(2), (BoxColours{4, 8}));
  EXPECT_EQ(CountdownBox(1), (BoxColours{12, 14}));
  EXPECT_EQ(CountdownBox(0), (BoxColours{12, 0}));
  EXPECT_EQ(kBoxStanding, (BoxColours{12, 19}));
}

TEST_F(StopsTest, CountdownWaitsForTheOperationAndAnOccupiedSection) {
  struct Case {
    const char* what;
    std::function<void(World&)> setUp;
  };
  // Each row holds the train back for its own reason although 10:16, its departure, has come. The
  // stand state stays F, so the train does not become ready.
  const Case cases[] = {
      {"the banker station with one locomotive", [](World& w) { w.trains.TrainTable[1].Line.Set(22, 'B'); }},
      {"the section is not occupied", [](World& w) { w.layout.TrackSections[1].State = Colour::FreeTrack; }},
      {"the train stands without locomotive", [](World& w) { w.trains.TrainTable[1].Line.Set(29, 'O'); }},
  };
  for (const Case& c : cases) {
    SetUp();
    Arrive(LineOf(Passenger(), Route()), 1);
    PlaceOnStationTrack(*world, platform, 1);
    c.setUp(*world);
    // Read after the case's change, so the comparison shows only what CountdownStep does.
    const char before = Col(kCountdownColumn);
    Now("1016");
    CountdownStep(*world);
    EXPECT_EQ(Col(kStandStateColumn), 'F') << c.what;
    EXPECT_EQ(Col(kCountdownColumn), before) << c.what;
  }
}

TEST_F(StopsTest, ChangingEndsAtTheTurnStationLeavesTheLocomotive) {
  // Turning at B, short of its end at C, gives the train its next number, a new direction and B as
  // start station. The locomotive comes off: the length falls from 12 to 10, that is by 20 m, and
  // the countdown column holds O instead of Z.
  const Rec rec = Passenger().Direction('L').Turn('B').End('C').NewDirection('S').Next("12346");
  Arrive(LineOf(rec, Route()), 1);
  Track(1).ArrivalTime = "1010";
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Track(1).Occupants, "*=12346@");
  EXPECT_EQ(Train().LocoCount, 0);
  EXPECT_EQ(TrainLength(*world, kTrain), 10);
  EXPECT_EQ(Col(kDirectionColumn), 'S');
  EXPECT_EQ(Col(kNewDirectionColumn), ' ');
  EXPECT_EQ(Col(kCountdownColumn), 'O');
  EXPECT_EQ(Columns(Train().Line, 1, 5), "12346");
  EXPECT_EQ(Col(kStartStationColumn), 'B');
  EXPECT_EQ(Col(kTurnStationColumn), ' ');
  EXPECT_EQ(world->trains.ScorePossible, 15);  // the run under the old number is booked
}

TEST_F(StopsTest, ALightEngineThatStaysIsReadyAtOnce) {
  // Turn and end are both B and no next number is given. The engine goes straight to T without a
  // countdown, its run is booked with the 5 points of its class, and it keeps its slot and its
  // track.
  const Rec rec =
      Rec().Number("56001").Time("1000").Category("Lv").Direction('S').Length("02").Turn('B').End('B');
  Arrive(LineOf(rec, Route()), 1);
  Track(1).ArrivalTime = "1010";
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Col(kStandStateColumn), 'T');
  EXPECT_EQ(world->trains.ScorePossible, 5);
  EXPECT_EQ(Column(Train().Line, kRouteColumn), 'Z');  // the stations before B are passed
  EXPECT_EQ(Track(1).TrainIndex, kTrain);
}

TEST_F(StopsTest, AShuntingTrainEndsAsAShuntingGroup) {
  // A shunting train that ends here gives up its slot: the line is emptied and the track's train
  // index is 0. What remains is the occupants text, with direction L and the length 20 less 2 for
  // the locomotive.
  const Rec rec = Rec()
                      .Number("POSUN")
                      .Time("1000")
                      .Category("Mn")
                      .Direction('L')
                      .Length("20")
                      .Turn('B')
                      .End('B')
                      .NewDirection('L');
  Arrive(LineOf(rec, Route()), 1);
  Track(1).ArrivalTime = "1010";
  PlaceOnStationTrack(*world, platform, 1);
  EXPECT_EQ(Track(1).Occupants, "+=L__18");
  EXPECT_EQ(Track(1).TrainIndex, 0);
  EXPECT_TRUE(Train().Line.Empty());
  // The division is in whole numbers: 2000 / 6 is 333 and 333 / 60 is 5, so 15 minutes follow
  // 10:10.
  EXPECT_EQ(Track(1).DepartureTime, "1025");  // 20 x 100 / 6 / 60 + 10 minutes of work
  EXPECT_EQ(Track(1).StateTime, 1000 + 15 * 600);
}

TEST_F(StopsTest, StandingStepRecordsTheArrivalAfterTwentySeconds) {
  world->layout.TrackSections[1].Flags = kSectionGreenSeen;
  Arrive(LineOf(Passenger(), Route()), 1);
  struct Step {
    std::int32_t simTime;
    bool recorded;
  };
  // The count starts at ArrivedAt + MinStand = 1100 and the limit is strict: at 1300, exactly 200
  // tenths later, nothing is recorded, at 1301 it is.
  for (const Step s : {Step{1000 + 100 + 200, false}, Step{1000 + 100 + 201, true}}) {
    world->clock.SimTime = s.simTime;
    StandingStep(*world, platform);
    EXPECT_EQ(Track(1).ArrivalTime != kNoTimeText, s.recorded) << s.simTime;
  }
  EXPECT_EQ(Track(1).ArrivalTime, "1010");
  EXPECT_EQ(Track(1).OccupiedLength, 40);
  EXPECT_NE(Train().TrainFlags & kTrainStanding, 0);  // placed, and so processed
  // Past 2000 tenths from the same start the section's green mark is dropped, and the occupied
  // length begins to fall from the full 40.
  world->clock.SimTime = 1000 + 100 + 2001;
  StandingStep(*world, platform);
  EXPECT_EQ(world->layout.TrackSections[1].Flags & kSectionGreenSeen, 0);
  EXPECT_EQ(Track(1).OccupiedLength, 39);
}

TEST_F(StopsTest, AnEndStationShortensATrainLongerThanItsTrack) {
  struct Case {
    const char* what;
    std::string length;
    char end;
    bool shortened;
  };
  // A section of 38 holds 380 m. The 400 m train is cut to 38 - 2 = 36 at its end station, 370 m
  // fits and stays, and at a station that is not its end even a train too long keeps its length.
  const Case cases[] = {
      {"400 m on 380 m at its end station", "40", 'B', true},
      {"370 m on 380 m", "37", 'B', false},
      {"400 m on 380 m, not its end station", "40", 'C', false},
  };
  for (const Case& c : cases) {
    SetUp();
    world->shell.trace.enabled = true;
    world->layout.TrackSections[1].Length = 38;
    world->layout.TrackSections[1].Flags = kSectionGreenSeen;
    Arrive(LineOf(Passenger().Length(c.length).End(c.end), Route()), 1);
    world->clock.SimTime += 100 + 201;
    StandingStep(*world, platform);
    // Shortened to the section less 20 m.
    EXPECT_EQ(TrainLength(*world, kTrain), c.shortened ? 36 : std::stoi(c.length)) << c.what;
  }
}

TEST_F(StopsTest, ADepartureThatWaitedForTheArrivalStarts) {
  struct Case {
    const char* what;
    std::int32_t link;
    std::uint16_t state;
    bool starts;
  };
  // A link is 1000 plus the slot for a train route and 2000 plus the slot for a shunting route, so
  // 1007 and 2007 both mean slot 7. The waiting departure starts only for the train route with its
  // signal at proceed.
  const Case cases[] = {
      {"route set and clear, departure waiting", 1007, Colour::Proceed, true},
      {"the signal at stop", 1007, Colour::Stop, false},
      {"a shunting route", 2007, Colour::Proceed, false},
  };
  for (const Case& c : cases) {
    SetUp();
    world->shell.trace.enabled = true;
    world->layout.MainSignals[1].RouteLink = c.link;
    world->layout.MainSignals[1].State = c.state;
    world->routes.V.SlotUse[7] = 2;
    Arrive(LineOf(Passenger(), Route()), 1);
    PlaceOnStationTrack(*world, platform, 1);
    // The slot is handed back to the departure (which finds no route line here to start into).
    EXPECT_EQ(world->routes.V.SlotUse[7], c.starts ? 0 : 2) << c.what;
  }
}

TEST_F(StopsTest, FreeEmptyTracksTakeNoLength) {
  Track(1).OccupiedLength = 12;
  Track(2).OccupiedLength = 12;
  world->layout.TrackSections[1].State = Colour::FreeTrack;
  world->layout.TrackSections[2].State = Colour::FreeTrack;
  // Both sections are free, but the occupants text says something still stands on track 2, so its
  // length has to stay.
  Track(2).Occupants = "*=   Z1";
  ResetFreeTrackLengths(*world);
  EXPECT_EQ(Track(1).OccupiedLength, 0);
  EXPECT_EQ(Track(2).OccupiedLength, 12);
}

TEST_F(StopsTest, RefreshDelayMakesAStandingTrainLate) {
  struct Case {
    const char* what;
    std::string now;
    std::int32_t before;
    std::uint16_t sectionFlags;
    std::int32_t after;
  };
  // The delay is counted from the scheduled 10:16 in the train's own line, as the placing is not
  // called here. 13:15 is 179 minutes later and taken, 13:16 makes 180 and is ignored. Before
  // 10:16 the recorded delay is kept.
  const Case cases[] = {
      {"4 minutes past departure", "1020", 0, 0, 4},
      {"no delay recorded yet", "1020", kNoDelay, 0, 4},
      {"before its departure", "1014", -2, 0, -2},
      {"the section still shows the route", "1020", 0, kSectionGreenSeen, 0},
      {"a jump of 180 minutes or more is ignored", "1316", 0, 0, 0},
      {"a jump below 180 minutes is taken", "1315", 1, 0, 179},
  };
  for (const Case& c : cases) {
    SetUp();
    Arrive(LineOf(Passenger(), Route()), 1);
    Train().DelayMinutes = c.before;
    world->layout.TrackSections[1].Flags = c.sectionFlags;
    Now(c.now);
    RefreshDelay(*world, 1);
    EXPECT_EQ(Train().DelayMinutes, c.after) << c.what;
  }
}

TEST_F(StopsTest, PlatformTakenByALongTrainOnTheNextTrackOfTheGroup) {
  struct Case {
    const char* what;
    std::string platforms;
    std::uint16_t track;
    std::int32_t nextLength;
    bool taken;
  };
  // The platform counts as taken when the next track of the same group is filled beyond a limit
  // between 30 and 35 of its 40. In A01@02 the @ splits the tracks into two groups, so neither has
  // a next track.
  const Case cases[] = {
      {"35 of 40 taken on the next track", "A0102", 1, 35, true},
      {"30 of 40: room is left", "A0102", 1, 30, false},
      {"the track is the last of its group", "A0102", 2, 35, false},
      {"separate groups", "A01@02", 1, 35, false},
      {"an arrangement that is not checked", "C0102", 1, 35, false},
  };
  for (const Case& c : cases) {
    SetUp();
    world->layout.Stations[2].Platforms = c.platforms;
    Track(1).OccupiedLength = c.nextLength;
    Track(2).OccupiedLength = c.nextLength;
    EXPECT_EQ(PlatformTaken(*world, c.track), c.taken) << c.what;
  }
}

TEST_F(StopsTest, RunningPastABoardingTrainPenalisesIt) {
  struct Case {
    const char* what;
    std::uint8_t boxPixel;
    std::uint16_t onto;
    std::int32_t pointsLeft;
  };
  // A train moving onto B2 endangers the one on B1, the track before it in the group. The box
  // pixel decides: outside the standing colours the train loses 4 points, 15 to 11. No track comes
  // before B1 in the group, so a move onto B1 costs nothing.
  const Case cases[] = {
      {"its box no longer in the standing colours", Colour::Background, 2, 11},
      {"its box still in the standing colours", Colour::NumberBoxBackground, 2, 15},
      {"onto the first track of the group", Colour::Background, 1, 15},
  };
  for (const Case& c : cases) {
    SetUp();
    Arrive(LineOf(Passenger(), Route()), 1);
    world->screen.surface.Set(Track(1).X, Track(1).Y, 0, c.boxPixel);
    BoardingEndangered(*world, platform, c.onto);
    EXPECT_EQ(Train().PointsLeft, c.pointsLeft) << c.what;
  }
}

TEST_F(StopsTest, PenaltiesOfTheStopsWriteTheirJournalLines) {
  struct Case {
    const char* what;
    std::uint16_t track;
    std::function<void(World&, Platform&)> act;
    std::string journal;
  };
  const Case cases[] = {
      {"no platform", 3, [](World& w, Platform& p) { PlaceOnStationTrack(w, p, 3); },
       "10:10:05>VL.12345 VJEL VE ST.Bbb NA KOLEJ BEZ NASTUPISTE. (-4 b.)\n"},
      {"platform taken", 1,
       [](World& w, Platform& p) {
         w.layout.StationTracks[2].OccupiedLength = 38;
         PlaceOnStationTrack(w, p, 1);
       },
       "10:10:05>VE ST.Bbb OBSAZENE NASTUPISTE U VL.12345. (-4 b.)\n"},
      {"boarding endangered", 1,
       [](World& w, Platform& p) {
         // Placing draws the box in the standing colours, so it has to come before the box is
         // redrawn; in the other order no penalty would follow.
         PlaceOnStationTrack(w, p, 1);
         // The countdown has run out: the box no longer shows a boarding train.
         DrawNumberBox(w, 1, Colour::Occupied, Colour::Background);
         BoardingEndangered(w, p, 2);
       },
       "10:10:05>VE ST.Bbb OHROZEN NASTUP U VL.12345 (-4 b.)\n"},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("verno-stops-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SetUp();
    // The journal of the row before is removed, so a line found can only come from this row.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    world->paths.workDir = dir;
    world->clock.SimTimeText = "10:10:05";
    OpenJournal(*world);
    Arrive(LineOf(Passenger(), Route()), c.track);
    c.act(*world, platform);
    CloseJournal(*world);
    const std::string text = ReadWholeFile(dir / "denik.txt").value_or("");
    EXPECT_NE(text.find(c.journal), std::string::npos) << c.what << "\n" << text;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(StopsTest, BankerNoticeWhereTheBankerMayComeOff) {
  struct Case {
    const char* what;
    char direction;
    std::uint16_t trackFlags;
    char markAfter;
  };
  // The mark 1 becomes 0 only where the track's flag fits the train's direction; a flag for the
  // other direction leaves it.
  const Case cases[] = {
      {"direction S on a track for S", 'S', kTrackBankerOffS, '0'},
      {"direction L on a track for L", 'L', kTrackBankerOffL, '0'},
      {"direction S on a track for L", 'S', kTrackBankerOffL, '1'},
  };
  for (const Case& c : cases) {
    SetUp();
    Arrive(LineOf(Passenger().Mark('1').Direction(c.direction), Route()), 1);
    Track(1).PlatformFlags |= c.trackFlags;
    BankerNotice(*world, 1);
    EXPECT_EQ(Col(kSpecialMarkColumn), c.markAfter) << c.what;
  }
}

}  // namespace
}  // namespace verno
