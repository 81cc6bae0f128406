// Locomotives coupling by themselves: at a train's head, as an assisting locomotive at its rear,
// and the area's shunting locomotives to shunting groups.
#include "sim/Coupling.h"

#include <gtest/gtest.h>

#include <string>

#include "SimFixture.h"
#include "core/ElementCode.h"
#include "data/Occupancy.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"

namespace verno {
namespace {

using testing::LineOf;
using testing::Packed;
using testing::Rec;

// Station track B1 (index 1) on occupied section 1, train 1 of direction S standing on it at 10:10;
// boundary track BDEPO (index 1) of the same station with vehicle spot 1; Z1 and Z3 are the
// area's shunting locomotives.
class CouplingTest : public testing::SimTest {
 protected:
  // Times in these tests come from two sources that are not derived from each other: StateTime and
  // ArrivedAt are checked against kNow, departure times against the 10:10 set with SetClock.
  static constexpr std::uint16_t kTrack = 1, kTrain = 1;
  static constexpr std::int32_t kNow = 20000;

  // The table tests call this again for each case. Replacing the world before SimTest::SetUp means
  // no occupants, flags or train line of the previous case can reach the next one.
  void SetUp() override {
    world = std::make_unique<World>();
    SimTest::SetUp();
    LayoutState& g = world->layout;
    g.StationTracks[kTrack].Name = "B1";
    g.StationTracks[kTrack].Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    g.TrackSections[1].State = Colour::Occupied;
    g.BoundaryTracks[1].Name = "BDEPO";
    g.VehicleSpots[1].BoundaryTrack = 1;
    g.AreaLocos.Allocate(2);
    g.AreaLocos[1].Name = "Z1";
    g.AreaLocos[2].Name = "Z3";
    world->clock.SimTime = kNow;
    SetClock("1010");
  }

  // An Os 12345 from A over B (departure 10:16) to C, 120 m.
  static Rec Passenger(char direction = 'S') {
    return Rec().Number("12345").Time("1000").Category("Os").Speed("22").Direction(direction).Length("12");
  }
  // Each entry holds a station letter, running minutes and stop minutes. From 10:00 at A, 10
  // minutes of running and 6 of standing give the 10:16 departure at B that several cases expect.
  static std::string Route() { return Packed({{'A', 0, 0}, {'B', 10, 6}, {'C', 10, 0}}); }

  // Links train and track both ways, by Location and by TrainIndex. The occupants text reads from
  // left to right: '@' is the train, "*=" with five characters a vehicle, "+=" with five
  // characters a shunting group. Flags and delay are set by the cases afterwards.
  void Stand(const Rec& rec, std::string_view occupants) {
    Train(kTrain).Line = LineOf(rec, Route());
    Train(kTrain).Location = MakeCode(kStationTrackKind, kTrack);
    Track().TrainIndex = kTrain;
    Track().Occupants = occupants;
  }
  StationTrack& Track() { return world->layout.StationTracks[kTrack]; }
  char Col(std::size_t column) { return Column(Train(kTrain).Line, column); }
};

TEST(LocoFitsTest, TheOwnNumberAlwaysAVehicleWithoutNumberOnlyWhenAnyWillDo) {
  struct Case {
    std::string_view loco;
    bool anyLoco, fits;
  };
  const Case cases[] = {
      {"12345", false, true}, {"12345", true, true},   {"54321", true, false}, {"?????", false, false},
      {"?????", true, true},  {"OPER.", false, false}, {"OPER.", true, true},  {"  Z1 ", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocoFits("12345", c.loco, c.anyLoco), c.fits) << c.loco << " any " << c.anyLoco;
}

TEST_F(CouplingTest, AHeadLocomotiveCouplesOnlyRightAtTheHeadEnd) {
  struct Case {
    const char* what;
    char direction, countdown;
    bool ordered;
    std::string_view occupants, left;  // left: the occupants afterwards; the same when not coupled
  };
  // The head is the right end of '@' for direction S and the left end for L, so the same text
  // couples in one direction and not in the other. Countdown 'O' accepts the train's own number. A
  // vehicle without number needs the ordered flag, which also works with countdown ' ' or 'P'.
  const Case cases[] = {
      {"S, its own locomotive right after it", 'S', 'O', false, "@*=12345", "@"},
      {"S, its own locomotive right before it", 'S', 'O', false, "*=12345@", "*=12345@"},
      {"L, its own locomotive right before it", 'L', 'O', false, "*=12345@", "@"},
      {"L, its own locomotive right after it", 'L', 'O', false, "@*=12345", "@*=12345"},
      {"S, another train's locomotive", 'S', 'O', false, "@*=54321", "@*=54321"},
      {"S, its locomotive but not the last entry", 'S', 'O', false, "@*=12345*=99999", "@*=12345*=99999"},
      {"S, a train that has its locomotive", 'S', ' ', false, "@*=12345", "@*=12345"},
      {"S, a vehicle without number, ordered", 'S', ' ', true, "@*=?????", "@"},
      {"S, a vehicle without number, not ordered", 'S', 'O', false, "@*=?????", "@*=?????"},
      {"L, a locomotive without its own train, ordered", 'L', 'P', true, "*=OPER.@", "@"},
  };
  for (const Case& c : cases) {
    SetUp();
    Rec rec = Passenger(c.direction);
    rec.At(kCountdownColumn, std::string(1, c.countdown));
    Stand(rec, c.occupants);
    if (c.ordered) Train(kTrain).TrainFlags |= kTrainLocoOrdered;
    CouplingStep(*world, platform);
    // A coupled vehicle is taken out of the occupants text, so a changed text marks the cases that
    // couple, and the checks below follow from it.
    const bool coupled = c.left != c.occupants;
    EXPECT_EQ(Track().Occupants, c.left) << c.what;
    EXPECT_EQ(Train(kTrain).LocoCount, coupled ? 2 : 1) << c.what;
    // The locomotive adds 2 to the length, from 12 to 14, in the unit of the length column (12
    // stands for 120 m).
    EXPECT_EQ(TrainLength(*world, kTrain), coupled ? 14 : 12) << c.what;
    EXPECT_EQ(Col(kCountdownColumn), coupled ? 'P' : c.countdown) << c.what;
    // Coupling uses up the order. If the flag stayed set, the train would still count as waiting
    // for a locomotive; without coupling it has to survive the step.
    EXPECT_EQ((Train(kTrain).TrainFlags & kTrainLocoOrdered) != 0, c.ordered && !coupled) << c.what;
  }
}

TEST_F(CouplingTest, AtTheTurnStationTheHeadLocomotiveMakesItTheStartStation) {
  // The turn station B is the station of track B1. Coupling there moves the letter from the turn
  // column to the start column and leaves the turn column blank.
  Stand(Passenger().At(kCountdownColumn, "O").Turn('B'), "@*=12345");
  CouplingStep(*world, platform);
  EXPECT_EQ(Col(kStartStationColumn), 'B');
  EXPECT_EQ(Col(kTurnStationColumn), ' ');
}

// Length 40 with a locomotive ordered: ten minutes from now (10:10) unless the schedule says
// otherwise.
TEST_F(CouplingTest, TheDepartureAfterAHeadLocomotiveIsTenMinutesForLength40) {
  struct Case {
    const char* what;
    std::string_view start;  // the train's time at A; its departure at B is 16 minutes later
    std::int32_t delay;
    std::string_view departure;
  };
  // The later of schedule and 10:20 wins, unless the schedule lies too far back. Start 06:44 gives
  // 07:00, 200 minutes before 10:20, and stays. With 30 minutes of delay the gap shrinks to 170
  // and 10:20 is taken, as it is for 07:21 with a gap of 179.
  const Case cases[] = {
      {"scheduled before now + 10", "1000", 0, "1020"},
      {"scheduled at now + 10", "1004", 0, "1020"},
      {"scheduled after now + 10", "1014", 0, "1030"},
      {"now + 10 is 200 minutes after the schedule", "0644", 0, "0700"},
      {"... but the train is 30 minutes late", "0644", 30, "1020"},
      {"now + 10 is 179 minutes after the schedule", "0705", 0, "1020"},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(Passenger().Time(c.start).Length("40").At(kCountdownColumn, "O"), "@*=?????");
    Train(kTrain).TrainFlags |= kTrainLocoOrdered;
    Train(kTrain).DelayMinutes = c.delay;
    CouplingStep(*world, platform);
    EXPECT_EQ(Track().Occupants, "@") << c.what;
    EXPECT_EQ(Track().DepartureTime, c.departure) << c.what;
  }
}

TEST_F(CouplingTest, AnAssistingLocomotiveCouplesAtTheRearWithoutANumber) {
  struct Case {
    const char* what;
    char direction, mark;
    std::string_view occupants;
    bool coupled;
  };
  // The rear is the end opposite the head: left of '@' for S, right of it for L. Marks 'A' and 'Z'
  // both ask for an assisting locomotive and both become '1' once it has coupled; a lower-case 'a'
  // does not ask for one. The train's own number is refused here, although it fits at the head.
  const Case cases[] = {
      {"S, a vehicle without number before it", 'S', 'A', "*=?????@", true},
      {"L, a locomotive without train after it", 'L', 'Z', "@*=OPER.", true},
      {"S, the vehicle at its head", 'S', 'A', "@*=?????", false},
      {"S, a numbered locomotive", 'S', 'A', "*=12345@", false},
      {"S, no assisting locomotive to come", 'S', 'a', "*=?????@", false},
      {"S, no assisting locomotive to come", 'S', ' ', "*=?????@", false},
  };
  for (const Case& c : cases) {
    SetUp();
    Stand(Passenger(c.direction).Mark(c.mark), c.occupants);
    CouplingStep(*world, platform);
    EXPECT_EQ(Track().Occupants, c.coupled ? "@" : c.occupants) << c.what;
    EXPECT_EQ(Col(kSpecialMarkColumn), c.coupled ? '1' : c.mark) << c.what;
    if (!c.coupled) continue;
    EXPECT_EQ(Col(kStandStateColumn), 'F') << c.what;
    EXPECT_EQ(Col(kCountdownColumn), 'P') << c.what;
    EXPECT_EQ(TrainLength(*world, kTrain), 14) << c.what;
    EXPECT_EQ(Track().DepartureTime, "1016") << c.what;  // now + 12 div 8 + 2 is before the schedule
  }
}

// The train is expected on track B1 and stands on B2 beside it; its assisting locomotive waits on
// B1 alone. Both tracks get the departure time.
TEST_F(CouplingTest, AnAssistingLocomotiveOnTheExpectedTrainsTrackGivesBothTracksTheTime) {
  // The scheduled departure is 09:50 + 16 = 10:06, already past at 10:10, so the time worked out
  // from the length has to show on both tracks.
  Stand(Passenger().Time("0950").Length("40").Mark('A'), "*=?????");
  // Stand has put the train on B1. These lines leave it there only as the expected train and place
  // it on track 2 through Location, the one link to that track set here.
  Track().TrainIndex = 0;
  Track().ExpectedTrain = kTrain;
  Train(kTrain).Location = MakeCode(kStationTrackKind, 2);
  CouplingStep(*world, platform);
  EXPECT_EQ(Track().Occupants, "");
  EXPECT_EQ(Col(kSpecialMarkColumn), '1');
  EXPECT_EQ(Track().DepartureTime, "1017");  // 40 div 8 + 2 = 7 minutes from now
  EXPECT_EQ(world->layout.StationTracks[2].DepartureTime, "1017");
}

TEST_F(CouplingTest, NothingCouplesOnASectionThatWasInARoute) {
  // Each flag is tried alone. The setup is otherwise the one that couples in the head locomotive
  // test, so the flag is what prevents it.
  for (const std::uint16_t flag : {kSectionWhiteTwice, kSectionWhiteOnce, kSectionGreenSeen}) {
    SetUp();
    world->layout.TrackSections[1].Flags = flag;
    Stand(Passenger().At(kCountdownColumn, "O"), "@*=12345");
    CouplingStep(*world, platform);
    EXPECT_EQ(Track().Occupants, "@*=12345") << flag;
  }
}

TEST_F(CouplingTest, AShuntingLocomotiveCouplesOnTheGroupsSide) {
  struct Case {
    const char* what;
    std::string_view occupants, left;
    std::string_view spareLoco;
  };
  // Coupling removes the vehicle and fills the group's two underscores: '<' and 1 for Z1 on the
  // right, '>' and 3 for Z3 on the left. The group's length 05 stays in the text and appears as 50
  // in the spot's work length.
  const Case cases[] = {
      {"L, Z1 right after the group", "+=L__05*=   Z1", "+=L<105", "Z1"},
      {"S, Z3 right before the group", "*=   Z3+=S__05", "+=S>305", "Z3"},
      {"L, Z1 before the group", "*=   Z1+=L__05", "*=   Z1+=L__05", "  "},
      {"S, Z1 after the group", "+=S__05*=   Z1", "+=S__05*=   Z1", "  "},
      {"L, Z3 after the group but Z1 on the track too", "+=L__05*=   Z3*=   Z1", "+=L__05*=   Z3*=   Z1",
       "  "},
      {"L, another locomotive after the group", "+=L__05*=12345", "+=L__05*=12345", "  "},
      {"L, a train on the track", "+=L__05*=   Z1@", "+=L__05*=   Z1@", "  "},
  };
  for (const Case& c : cases) {
    SetUp();
    Track().Occupants = c.occupants;
    // The working time lies ahead, because a coupled group whose time has passed is turned into a
    // ready one, which would change the expected text.
    Track().StateTime = kNow + 6000;
    CouplingStep(*world, platform);
    const bool coupled = c.left != c.occupants;
    EXPECT_EQ(Track().Occupants, c.left) << c.what;
    EXPECT_EQ(world->layout.SpotWorkLength[1], coupled ? 50 : 0) << c.what;
    EXPECT_EQ(Track().SpareLoco.View().substr(0, 2), c.spareLoco) << c.what;
  }
}

TEST_F(CouplingTest, ATrackWithoutAVehicleSpotInItsStationNeverCouplesAShuntingLocomotive) {
  // The only vehicle spot now belongs to station C while the track is in B. With BDEPO the same
  // occupants couple.
  world->layout.BoundaryTracks[1].Name = "CDEPO";
  Track().Occupants = "+=L__05*=   Z1";
  CouplingStep(*world, platform);
  EXPECT_EQ(Track().Occupants, "+=L__05*=   Z1");
}

TEST_F(CouplingTest, ACoupledGroupIsReadyOnceItsWorkingTimeHasPassed) {
  struct Case {
    const char* what;
    std::string_view occupants;
    std::int32_t stateTime;
    std::string_view left;
  };
  // Ready means that '<' or '>' becomes '1' while the locomotive's digit stays: "<1" turns into
  // "11", ">3" into "13". A group still showing "__" has no locomotive and cannot become ready.
  const Case cases[] = {
      {"coupled, time passed", "+=L<105", kNow - 1, "+=L1105"},
      {"coupled before, time passed", "+=S>305", kNow - 1, "+=S1305"},
      {"coupled, time not passed", "+=L<105", kNow + 1, "+=L<105"},
      {"coupled, no working time", "+=L<105", kNever, "+=L<105"},
      {"no locomotive yet", "+=L__05", kNow - 1, "+=L__05"},
  };
  for (const Case& c : cases) {
    SetUp();
    Track().Occupants = c.occupants;
    Track().StateTime = c.stateTime;
    Track().DepartureTime = "1030";
    CouplingStep(*world, platform);
    const bool ready = c.left != c.occupants;
    EXPECT_EQ(Track().Occupants, c.left) << c.what;
    EXPECT_EQ(Track().StateTime, ready ? kNever : c.stateTime) << c.what;
    EXPECT_EQ(Track().ArrivedAt, ready ? kNow + 200 : 0) << c.what;
    // The departure time is blanked whenever StateTime has passed, even for the group without a
    // locomotive, whose StateTime itself is kept. kNever does not count as passed.
    EXPECT_EQ(Track().DepartureTime, c.stateTime < kNow ? "    " : "1030") << c.what;
  }
}

TEST_F(CouplingTest, TheVehicleSpotIsTheFirstOneInTheTracksStation) {
  LayoutState& g = world->layout;
  g.BoundaryTracks.Allocate(2);
  g.BoundaryTracks[1].Name = "ADEPO";
  g.BoundaryTracks[2].Name = "BDEPO";
  g.VehicleSpots[1].BoundaryTrack = 1;
  g.VehicleSpots[2].BoundaryTrack = 2;
  g.VehicleSpots[3].BoundaryTrack = 2;
  // Spot 1 lies in station A and is skipped; spots 2 and 3 both lie in B, and the lower index
  // wins. Once the track is renamed to station C no spot matches and the result is 0.
  EXPECT_EQ(SpotOfStation(*world, 1), 2);
  g.StationTracks[1].Name = "C1";
  EXPECT_EQ(SpotOfStation(*world, 1), 0);
}

}  // namespace
}  // namespace verno
