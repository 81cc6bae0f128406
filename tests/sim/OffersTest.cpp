// The offers at the request boxes on the bundled area: the varieties an offer is built with, the
// time and delay an accepted train enters with, the notices of its special marks, and the
// departure reminders of sets waiting on a track.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "core/Cp1250.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "routes/RouteSetting.h"
#include "sim/Offers.h"
#include "sim/Running.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "timetable/TimetableState.h"
#include "world/World.h"

namespace verno {
namespace {

const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
constexpr std::int32_t kNow = 5000;
constexpr std::uint16_t kBreziBox = 1;            // the box at the left edge, for the line from Březí
constexpr std::size_t kStationEndSignalSlot = 4;  // the line track's neighbour: Podlesí's entry signal
constexpr std::uint32_t kPassenger = 39;          // record of train 240
constexpr std::uint32_t k54000 = 169, k59000 = 177, k66000 = 179, k72002 = 182;

class Offers : public ::testing::Test {
 protected:
  void SetUp() override {
    world->paths.areaDir = kArea;
    ASSERT_TRUE(LoadTopology(*world));
    AllocateTrainTable(*world);
    world->clock.StartTimeText = "0800";
    ComputeExtraTrainInterval(*world);
    ASSERT_TRUE(LoadTimetable(*world, platform));
    world->clock.SimTime = kNow;
    ASSERT_EQ(world->layout.RequestBoxes[kBreziBox].Flags & kRequestFacesLeft, 0) << "trains of direction S";
  }

  // Column k of timetable record n changed in the open file.
  void PatchRecord(std::uint32_t n, std::size_t column, char c) {
    world->timetable.TimetableFile[n * kTimetableRecordBytes + column] = c;
  }

  std::string Offered() { return world->layout.RequestBoxes[kBreziBox].Requests[1].Str(); }
  void EmptyQueue() {
    for (auto& r : world->layout.RequestBoxes[kBreziBox].Requests.items) r = kFiveBlanks;
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  testing::RecordingPlatform platform;
};

// Freight of middle length varies by -5..+4; 59xxx and 69xxx, passenger trains and light
// engines keep theirs.
TEST_F(Offers, FreightLengthVariesWithinItsRange) {
  struct Case {
    std::uint32_t record;
    int lowest, highest;
  };
  const Case cases[] = {
      {k66000, 35, 44}, {k54000, 50, 59}, {k59000, 55, 55}, {k72002, 2, 2}, {kPassenger, 0, 99}};
  for (const Case& c : cases) {
    const int own = ParseNumber(Columns(ReadTimetableRecord(*world, c.record), kLengthColumn, 2));
    std::set<int> lengths;
    for (int seed = 0; seed < 60; ++seed) {
      world->random.Seed(static_cast<std::uint64_t>(seed));
      EmptyQueue();
      BuildOffer(*world, kBreziBox, static_cast<std::int32_t>(c.record));
      lengths.insert(ParseNumber(Columns(Offered(), kLengthColumn, 2)));
    }
    SCOPED_TRACE(c.record);
    EXPECT_GE(*lengths.begin(), c.lowest);
    EXPECT_LE(*lengths.rbegin(), c.highest);
    if (c.record == kPassenger) {
      EXPECT_EQ(lengths, std::set<int>{own});
    } else if (c.lowest < c.highest) {
      EXPECT_GT(lengths.size(), 3U);
    }
  }
}

// A consignment is offered only while at most one such train is in the area, and then not always.
TEST_F(Offers, AConsignmentIsOfferedOnlyWhileFewAreInTheArea) {
  PatchRecord(k54000, kSpecialMarkColumn, kConsignmentMark);
  for (const std::uint16_t count : {0, 1, 2}) {
    world->trains.ConsignmentCount = count;
    int kept = 0;
    for (int seed = 0; seed < 60; ++seed) {
      world->random.Seed(static_cast<std::uint64_t>(seed));
      EmptyQueue();
      BuildOffer(*world, kBreziBox, static_cast<std::int32_t>(k54000));
      kept += Column(Offered(), kSpecialMarkColumn) == kConsignmentMark;
    }
    SCOPED_TRACE(count);
    if (count <= kMaxConsignments) {
      EXPECT_GT(kept, 10);
      EXPECT_LT(kept, 50);
    } else {
      EXPECT_EQ(kept, 0);
    }
  }
}

TEST_F(Offers, AnOfferGoesToTheFirstFreeEntryAndTheIdsMoveUp) {
  RequestBox& box = world->layout.RequestBoxes[kBreziBox];
  box.RequestIds[1] = static_cast<std::int32_t>(k54000);
  box.RequestIds[2] = static_cast<std::int32_t>(k66000);
  BuildOffer(*world, kBreziBox, box.RequestIds[1]);
  EXPECT_EQ(Columns(box.Requests[1].View(), kNumberColumn, kNumberWidth), "54000");
  EXPECT_EQ(box.RequestTime, kNow - 1);
  EXPECT_EQ(box.Answer, kNoRequestId) << "an extra train is no index entry";
  EXPECT_EQ(box.RequestIds[1], static_cast<std::int32_t>(k66000));
  EXPECT_EQ(box.RequestIds[5], kNoRequestId);
  BuildOffer(*world, kBreziBox, box.RequestIds[1]);
  EXPECT_EQ(Columns(box.Requests[2].View(), kNumberColumn, kNumberWidth), "66000");
  EXPECT_EQ(box.RequestTime, kNow - 1) << "the shown offer keeps its time";
}

// Offered at 10:15 and accepted at 10:20: placed as if it entered two minutes from now, 7 minutes
// late, listed with the minute after now.
TEST_F(Offers, ALateOfferEntersTwoMinutesAheadWithItsDelay) {
  std::string line = ReadTimetableRecord(*world, kPassenger);
  SetColumns(line, kTimeColumn, "1015");
  world->layout.RequestBoxes[kBreziBox].Requests[1] = line;
  world->clock.StartTimeText = "1020";
  world->clock.SimSecond = 0;
  world->random.Seed(3);
  EnterFromLine(*world, platform, kBreziBox);
  const EntryBlocks e = EntryBlocksOf(*world, kBreziBox);
  const BlockSection& d = world->layout.BlockSections[static_cast<std::size_t>(e.first)];
  ASSERT_NE(d.BlockTrain, 0);
  const TrainRecord& r = world->trains.TrainTable[d.BlockTrain];
  EXPECT_EQ(r.DelayMinutes, 7);
  EXPECT_EQ(r.EntryDelay, 7);
  EXPECT_GE(d.EnteredAt, kNow + 1200);
  EXPECT_LE(d.EnteredAt, kNow + 1260);
  const LineTrack& l = world->layout.LineTracks[world->layout.RequestBoxes[kBreziBox].Neighbour];
  EXPECT_EQ(l.Tags.View(), "21");
  EXPECT_EQ(world->layout.RequestBoxes[kBreziBox].RequestTime, kNever) << "the queue is empty";
}

// The accepted train is under way on the line: it may run into the entry route at the line's
// station end as soon as that is set (it does not wait for a countdown it never had).
TEST_F(Offers, AnAcceptedTrainMayRunIntoTheEntryRoute) {
  world->layout.RequestBoxes[kBreziBox].Requests[1] = ReadTimetableRecord(*world, kPassenger);
  EnterFromLine(*world, platform, kBreziBox);
  const std::uint16_t k =
      world->layout.BlockSections[static_cast<std::size_t>(EntryBlocksOf(*world, kBreziBox).first)]
          .BlockTrain;
  ASSERT_NE(k, 0);
  EXPECT_EQ(TrainColumn(*world, k, kStandStateColumn), kReadyToDepart);
  const LineTrack& l = world->layout.LineTracks[world->layout.RequestBoxes[kBreziBox].Neighbour];
  const auto [kind, signal] = SplitCode(l.Neighbours[kStationEndSignalSlot]);
  ASSERT_EQ(kind, kMainSignalKind);
  EXPECT_TRUE(MayDepart(*world, signal, k)) << world->layout.MainSignals[signal].Name.Str();
}

TEST_F(Offers, AnOfferWaitsWhileItsEntryBlocksAreOccupied) {
  world->layout.RequestBoxes[kBreziBox].Requests[1] = ReadTimetableRecord(*world, kPassenger);
  const EntryBlocks e = EntryBlocksOf(*world, kBreziBox);
  world->layout.BlockSections[static_cast<std::size_t>(e.second)].State = Colour::Occupied;
  EnterFromLine(*world, platform, kBreziBox);
  EXPECT_EQ(world->layout.BlockSections[static_cast<std::size_t>(e.first)].BlockTrain, 0);
  EXPECT_TRUE(world->trains.TrainTable[1].Line.Empty()) << "no train is made that cannot be placed";
  EXPECT_EQ(Columns(Offered(), kNumberColumn, kNumberWidth), "  240");
}

TEST_F(Offers, SpecialMarksAreAnnouncedAsTheTrainComesIn) {
  const std::string podlesi(Trim(world->layout.Stations[1].ShortName.View()));
  struct Case {
    char mark22, mark38, turn;
    EntryWay way;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {' ', ' ', ' ', EntryWay::Offered, {}},
      {'A', ' ', ' ', EntryWay::Direct, {"VL.240" + std::string(" POTŘEBUJE POSTRK ZE ST."_cz) + podlesi}},
      {'a',
       ' ',
       ' ',
       EntryWay::Offered,
       {"VL.240" + std::string(" : NÁCESTNÁ TECHNICKÁ PROHLÍDKA VE ST."_cz) + UpperCp1250(podlesi)}},
      {'!',
       ' ',
       ' ',
       EntryWay::Direct,
       {"VL.240" + std::string(" VEZE MIM. ZÁSILKU, RYCHLOST N/20 KM/H."_cz)}},
      {'1', ' ', ' ', EntryWay::Offered, {"VL.240" + std::string(" JEDE S POSTRKEM"_cz)}},
      {'1', ' ', ' ', EntryWay::Direct, {}},
      {' ', 'o', 'A', EntryWay::Offered, {"VL.240" + std::string(": STŘÍDÁNÍ NA OSE VE ST."_cz) + podlesi}},
      {' ', 'o', ' ', EntryWay::Offered, {}},
  };
  for (const Case& c : cases) {
    std::string line = ReadTimetableRecord(*world, kPassenger);
    SetColumn(line, kSpecialMarkColumn, c.mark22);
    SetColumn(line, kCrewChangeColumn, c.mark38);
    SetColumn(line, kTurnStationColumn, c.turn);
    EXPECT_EQ(SpecialMarkNotices(*world, line, c.way), c.notices) << c.mark22 << c.mark38;
  }
  world->trains.ConsignmentCount = 0;
  std::string line = ReadTimetableRecord(*world, kPassenger);
  SetColumn(line, kSpecialMarkColumn, kConsignmentMark);
  AnnounceSpecialMarks(*world, line, EntryWay::Direct);
  EXPECT_EQ(world->trains.ConsignmentCount, 1);
  ConsignmentLeft(*world);
  ConsignmentLeft(*world);
  EXPECT_EQ(world->trains.ConsignmentCount, 0);
}

// A set waiting on a station track is reminded 15 and 10 minutes before its departure, once each.
TEST_F(Offers, WaitingSetsAreRemindedFifteenAndTenMinutesBeforeDeparture) {
  const std::uint16_t k = CreateTrain(*world, ReadTimetableRecord(*world, kPassenger));
  ASSERT_NE(k, 0);
  TrainRecord& r = world->trains.TrainTable[k];
  r.StationLetter = 'A';
  const std::string departure = ScheduledTime(*world, k, 'A', ScheduledAt::Departure);
  ASSERT_EQ(departure.size(), 4U);
  StationTrack& track = world->layout.StationTracks[1];
  track.Occupants = "#=    " + std::to_string(k);
  struct Step {
    int before;
    bool reminded;
  };
  const Step steps[] = {{16, false}, {15, true}, {14, false}, {11, false},
                        {10, true},  {10, true}, {9, false}};
  for (const Step& s : steps) {
    world->clock.StartTimeText = AddMinutes(departure, -s.before);
    ReminderStep(*world, platform);
    EXPECT_EQ((r.TrainFlags & kTrainSidingReminded) != 0, s.reminded) << s.before;
  }
  EXPECT_EQ(ReminderText(*world, 10, k, track.Name.View()),
            "10 MIN. DO ODJ.VL.240 ZE ST." + std::string(Trim(world->layout.Stations[1].ShortName.View())) +
                ". SV NA KOL." + track.Name.Str().substr(1));
}

// A train accepted while the entry route into the station already stands shows up behind the
// signal that shows proceed for it: the signal announces it on the route's end track, so that it
// runs into the route as the train it is. From Březí and from Horka.
TEST_F(Offers, AnAcceptedTrainIsAnnouncedAtTheEntryRouteAlreadySet) {
  struct Case {
    std::uint16_t box;
    std::uint32_t record;
    const char *signal, *track;
  };
  constexpr std::uint16_t kHorkaBox = 2;
  constexpr std::uint32_t k40007 = 91;
  const Case cases[] = {{kBreziBox, kPassenger, "A2S", "A2"}, {kHorkaBox, k40007, "C1L", "C3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    world = std::make_unique<World>();
    SetUp();
    ExpectedRoute expected;
    expected.signal = c.signal, expected.track = c.track;
    std::string fault;
    const FoundRoute route = SearchExpected(world->layout, expected, fault);
    ASSERT_TRUE(fault.empty()) << fault;
    const std::string segment =
        route.path.Str() + RouteSpeedCharacter(RouteSpeedKmh(*world, route.path.View(), kTrainRoute));
    CommitSegment(*world, segment, kTrainRoute);
    const auto [kind, signal] = SplitCode(CodeAt(route.path.View(), 1));
    ASSERT_EQ(world->layout.MainSignals[signal].State, Colour::Proceed) << "the entry signal cleared";
    const auto [trackKind, track] = SplitCode(CodeAt(route.path.View(), CodeCount(route.path.View())));
    ASSERT_EQ(trackKind, kStationTrackKind);
    ASSERT_EQ(world->layout.StationTracks[track].TrainIndex, 0) << "no train to announce yet";

    world->layout.RequestBoxes[c.box].Requests[1] = ReadTimetableRecord(*world, c.record);
    EnterFromLine(*world, platform, c.box);
    const std::uint16_t k =
        world->layout.BlockSections[static_cast<std::size_t>(EntryBlocksOf(*world, c.box).first)].BlockTrain;
    ASSERT_NE(k, 0) << "the train came in";
    EXPECT_EQ(world->layout.StationTracks[track].TrainIndex, k);
    EXPECT_EQ(world->layout.StationTracks[track].ExpectedTrain, k);
  }
}

}  // namespace
}  // namespace verno
