// The initial situation: the situation file's reader, the placing of its entries on the bundled
// area, the start extras, the planned line closures, and the check of the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Cp1250.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "data/Topology.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screen/Palette.h"
#include "sim/Trains.h"
#include "timetable/Situation.h"
#include "timetable/SituationCheck.h"
#include "timetable/SituationFile.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "tools/areatool/Commands.h"
#include "world/World.h"

namespace verno {
namespace {

// The bundled area is read from the source tree in place, so the placing tests below depend on its
// real tracks, trains and times. A change to that data can fail them with no change to the code.
const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";

// ---- the reader ----------------------------------------------------------------------------

TEST(SituationFile, ReadsEachEntryKind) {
  // `stored` is the form a track keeps: the number right-aligned to five characters, with "*=" or
  // "#=" in front for a vehicle or a parked train. So "*82150" becomes "*=82150" and "# 700"
  // becomes "#=  700". Blanks around a field are dropped, and a direction that is missing or empty
  // is stored as a blank.
  struct Case {
    std::string_view line;
    SituationEntryKind kind;
    std::string_view stored;
    char direction;
  };
  const Case cases[] = {
      {"C1,801", SituationEntryKind::Train, "  801", ' '},
      {"C1 , 52000 ", SituationEntryKind::Train, "52000", ' '},
      {"A2,520,L", SituationEntryKind::Train, "  520", 'L'},
      {"A2,520,", SituationEntryKind::Train, "  520", ' '},
      {"C8,*82150", SituationEntryKind::Vehicle, "*=82150", ' '},
      {"CDEPO1,*Z1", SituationEntryKind::Vehicle, "*=   Z1", ' '},
      {"CVÝTAH,#72001", SituationEntryKind::Parked, "#=72001", ' '},
      {"CVÝTAH,# 700", SituationEntryKind::Parked, "#=  700", ' '},
  };
  for (const Case& c : cases) {
    const SituationFile file = ReadSituationText("@06\n" + std::string(c.line) + "\n", false);
    ASSERT_EQ(file.entries.size(), 1u) << c.line;
    EXPECT_TRUE(file.faults.ok()) << c.line << ": " << file.faults.Message();
    const SituationEntry& e = file.entries[0];
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.stored, c.stored) << c.line;
    EXPECT_EQ(e.direction, c.direction) << c.line;
    EXPECT_EQ(e.line, 2u);
  }
}

TEST(SituationFile, TakesTheBlockOfTheHourUpToAnEmptyLineOrTheNextHeader) {
  const SituationFile file = ReadSituationText(
      "@06\r\nC1,801\r\nC2,4402\r\n\r\nC3,805\r\n@08\r\nC4,1900\r\n@06\r\nC5,807\r\n@10\r\n", false);
  const auto tracks = [&](int hour) {
    std::vector<std::string> names;
    for (const SituationEntry& e : BlockOfHour(file, hour)) names.push_back(e.track);
    return names;
  };
  EXPECT_EQ(tracks(6), (std::vector<std::string>{"C1", "C2", "C5"}));
  EXPECT_EQ(tracks(8), (std::vector<std::string>{"C4"}));
  EXPECT_TRUE(tracks(10).empty()) << "a block without entries";
  EXPECT_TRUE(tracks(12).empty()) << "no block for the hour";
  // The line after the empty one belongs to no block: never used, and said so.
  ASSERT_EQ(file.faults.faults.size(), 1u);
  EXPECT_EQ(file.faults.faults[0].line, 5u);
}

TEST(SituationFile, ReportsEachBadLineWithItsLineAndLeavesItOut) {
  struct Case {
    // This is an owning string, not a view as in the table above, because one case builds its line
    // at run time and a view of that temporary would dangle.
    std::string line;
    std::string_view fault;
  };
  const Case cases[] = {
      {"@6", "a block header is \"@\" and a start hour 00 to 23"},
      {"@24", "a block header is \"@\" and a start hour 00 to 23"},
      {"@06x", "a block header is \"@\" and a start hour 00 to 23"},
      {"C1 801", "no \",\" and entry after the track name"},
      {",801", "the track name is empty"},
      {"ABCDEFGHIJKLMNOPQRSTU,801", "the track name is longer than 20 characters"},
      {"C1,", "the entry is empty"},
      {"C1,  ", "the entry is empty"},
      {"C1," + std::string(81, '1'), "the entry is longer than 80 characters"},
      {"C8,*", "no number after \"#\" or \"*\""},
      {"C1,801234", "the number is longer than 5 characters or holds a blank"},
      {"C1,80 1", "the number is longer than 5 characters or holds a blank"},
      {"C1,801,X", "the direction is neither S nor L"},
      {"C1,801,L,x", "a field after the direction"},
  };
  for (const Case& c : cases) {
    const SituationFile file =
        ReadSituationText("@06\nC2,4402\n" + std::string(c.line) + "\nC3,805\n", false);
    ASSERT_EQ(file.faults.faults.size(), 1u) << c.line;
    EXPECT_EQ(file.faults.faults[0].line, 3u) << c.line;
    EXPECT_EQ(file.faults.faults[0].text, c.fault) << c.line;
    // The lines around it are read (after a bad header into a block no start hour takes).
    EXPECT_EQ(file.entries.size(), 2u) << c.line;
  }
}

// The text holds each byte value once, including NUL, CR and LF, then rows of bare commas, a lone
// "@" and a header cut off at the end of the text without a line break. The reader must report
// faults and must not take the cut "@0" for the block of hour 0.
TEST(SituationFile, SurvivesAnyBytes) {
  std::string junk = "@";
  // The counter is an int because a char cannot count to 256, so the loop would never end.
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  junk += "\n,,,,\n@\n\r\n" + std::string(5000, ',') + "\n@0";
  const SituationFile file = ReadSituationText(junk, true);
  EXPECT_FALSE(file.faults.ok());
  EXPECT_TRUE(BlockOfHour(file, 0).empty());
}

// ---- placing on the bundled area ----------------------------------------------------------

class BundledSituation : public ::testing::Test {
 protected:
  void SetUp() override { Start(6, 3); }

  // A fresh world at the start hour on a day of the week, with topology and timetable loaded.
  void Start(int hour, int day) {
    // The old world is destroyed here, so a reference taken from At() or TrainOn() before a call
    // of Start is dangling afterwards. Trains, tracks and settings all begin anew, and a test must
    // change settings after Start, not before it.
    world = std::make_unique<World>();
    world->paths.areaDir = kArea;
    // A failed ASSERT leaves this helper alone, not the test that called it. The test then goes on
    // with a half-loaded world, so the first failure reported is the one to look at.
    ASSERT_TRUE(LoadTopology(*world));
    AllocateTrainTable(*world);
    world->settings.DayOfWeek = static_cast<std::uint8_t>(day);
    world->clock.StartTimeText = HourText(hour) + "00";
    ComputeExtraTrainInterval(*world);
    ASSERT_TRUE(LoadTimetable(*world, platform));
  }

  // Tracks are numbered from 1. An unknown name is recorded as a failure and index 1 is returned,
  // so that callers can still index the table; ASSERT cannot be used here because it needs a
  // function returning void.
  std::uint16_t Track(std::string_view name) const {
    for (std::uint16_t i = 1; i <= world->layout.StationTrackCount(); ++i)
      if (world->layout.StationTracks[i].Name.View() == name) return i;
    ADD_FAILURE() << "no station track " << name;
    return 1;
  }
  // Names in the layout are CP1250 bytes, so a caller with an accented literal must convert it
  // first. The failure message converts back to UTF-8 to be readable.
  std::uint16_t Boundary(std::string_view name) const {
    for (std::uint16_t i = 1; i <= world->layout.BoundaryTrackCount(); ++i)
      if (world->layout.BoundaryTracks[i].Name.View() == name) return i;
    ADD_FAILURE() << "no boundary track " << Cp1250ToUtf8(name);
    return 1;
  }
  const StationTrack& At(std::string_view name) const { return world->layout.StationTracks[Track(name)]; }
  // The third neighbour of a station track is the code of its track section. SplitCode takes the
  // index out of it, and the section holds the state that shows the track as occupied or closed.
  std::uint8_t SectionState(const StationTrack& t) const {
    return world->layout.TrackSections[SplitCode(t.Neighbours[2]).index].State;
  }
  // Does not test for index 0, which a track without a train has, as C8 shows when just a vehicle
  // stands there. Check TrainIndex first where a train may be missing.
  const TrainRecord& TrainOn(std::string_view name) const {
    return world->trains.TrainTable[At(name).TrainIndex];
  }
  // Loads a situation text written here in UTF-8.
  void Load(std::string_view text, int hour) {
    LoadSituationText(*world, platform, "situ.txt", Utf8ToCp1250(std::string(text)), hour);
  }
  // A record counts as used when its timetable line is not empty. Parked trains have such a record
  // too, while vehicles marked "*" exist just as text on their track.
  std::size_t Trains() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        world->trains.TrainTable.Records(), [](const TrainRecord& r) { return !r.Line.Empty(); }));
  }

  std::unique_ptr<World> world;
  // Start does not replace the platform, so one platform serves all the worlds of a test.
  HeadlessPlatform platform{HeadlessOptions{}};
};

// Placing a train writes to four places that must agree: the station track, its track section, the
// train's record and the marks in the train's timetable line. The track points to the record by
// index, and the record points back by the track's code.
TEST_F(BundledSituation, PlacesATrainOnAStationTrack) {
  Load("@06\nC1,801\n", 6);
  const StationTrack& t = At("C1");
  ASSERT_NE(t.TrainIndex, 0);
  const TrainRecord& r = TrainOn("C1");
  EXPECT_EQ(Columns(r.Line, kNumberColumn, kNumberWidth), "  801");
  EXPECT_EQ(t.ExpectedTrain, t.TrainIndex);
  EXPECT_EQ(t.Occupants, "@");
  EXPECT_EQ(t.OccupiedLength, TrainLength(*world, t.TrainIndex));
  EXPECT_EQ(t.ArrivedAt, 10);
  // The least stand is tested as a range, from 400 up to but not including 550, so a test must not
  // expect one exact value.
  EXPECT_GE(t.MinStand, 400);
  EXPECT_LT(t.MinStand, 550);
  EXPECT_EQ(t.ArrivalTime, "0600");
  EXPECT_EQ(SectionState(t), Colour::Occupied);
  EXPECT_EQ(r.StationLetter, 'C');
  EXPECT_EQ(r.Location, MakeCode(kStationTrackKind, Track("C1")));
  // R 801 came in at 05:59 and leaves at 06:01: a minute late against its arrival.
  EXPECT_EQ(r.EntryDelay, 1);
  EXPECT_EQ(r.DelayMinutes, 1);
  // The stations it has passed are marked so.
  EXPECT_EQ(Column(r.Line, kRouteColumn), 'Z');
  // The flag is shared through the world and must be down again when the load returns, or the run
  // would still count as loading.
  EXPECT_FALSE(world->trains.SituationLoading);
}

// Compare with the 07:00 start below, where the same entry keeps its number. Here the turn is
// over, so the next number moves into the number column, and the next number and turn station are
// blanked to keep the train from turning a second time.
TEST_F(BundledSituation, ATrainWhoseTurnIsPastEntersUnderItsNextNumber) {
  Start(8, 3);
  // Sp 1900 arrived at 07:33 and goes back as 1901 in direction L.
  Load("@08\nC4,1900\n", 8);
  const TrainRecord& r = TrainOn("C4");
  EXPECT_EQ(Columns(r.Line, kNumberColumn, kNumberWidth), " 1901");
  EXPECT_EQ(Columns(r.Line, kNextNumberColumn, kNumberWidth), "     ");
  EXPECT_EQ(Column(r.Line, kTurnStationColumn), ' ');
  EXPECT_EQ(Column(r.Line, kStartStationColumn), 'C');
  EXPECT_EQ(Column(r.Line, kDirectionColumn), 'L');
  // 07:33 to the start at 08:00 makes 27 minutes.
  EXPECT_EQ(r.EntryDelay, 27) << "late by the time since its departure from the turn station";
}

// Renumbering must swap the whole timetable line, not just the number. With the old line kept, the
// train would stand here with the times and route of 4402, and neither the departure at 06:20 nor
// the way on from C would be there.
TEST_F(BundledSituation, ATrainRenumberedAtStartTakesItsNextNumbersTimetableAndStandsForItsDeparture) {
  // Os 4402 ended its run in Bělokamen at 06:01; it goes back at 06:20 as 4403 towards Březí.
  Load("@06\nC2,4402\n", 6);
  const StationTrack& t = At("C2");
  const TrainRecord& r = TrainOn("C2");
  EXPECT_EQ(Columns(r.Line, kNumberColumn, kNumberWidth), " 4403");
  EXPECT_EQ(Columns(r.Line, kTimeColumn, 4), "0620") << "the times of 4403's own line";
  EXPECT_EQ(Column(r.Line, kRouteColumn), 'C') << "its route on from Bělokamen";
  EXPECT_EQ(t.DepartureTime, "0620");
  EXPECT_EQ(Column(r.Line, kStandStateColumn), 'F') << "standing: its countdown will run";
  EXPECT_EQ(Column(r.Line, kTurnStationColumn), ' ');
  EXPECT_EQ(Column(r.Line, kStartStationColumn), 'C');
}

// The start at 07:00 lies 33 minutes before the arrival, so nothing of the turn may be carried out
// yet: the number and the turn station stay, and neither delay counts. The stand state and the
// countdown mark together hold the train.
TEST_F(BundledSituation, ATrainAtItsTurnStationBeforeItsTurnIsHeldForIt) {
  Start(7, 3);
  // Sp 1900 is placed before its arrival at 07:33: it waits for its turn without a locomotive.
  Load("@07\nC4,1900\n", 7);
  const TrainRecord& r = TrainOn("C4");
  EXPECT_EQ(Columns(r.Line, kNumberColumn, kNumberWidth), " 1900");
  EXPECT_EQ(Column(r.Line, kTurnStationColumn), 'C');
  EXPECT_EQ(Column(r.Line, kStandStateColumn), 'F');
  EXPECT_EQ(Column(r.Line, kCountdownColumn), 'O');
  EXPECT_EQ(r.LocoCount, 0);
  EXPECT_EQ(r.EntryDelay, 0);
  EXPECT_EQ(r.DelayMinutes, 0);
}

// The reader stores a blank when the entry names no direction, so it takes a written S or L to
// replace the direction in the train's line.
TEST_F(BundledSituation, TheEntrysDirectionOverridesTheTrains) {
  Load("@06\nC1,801,S\n", 6);
  EXPECT_EQ(Column(TrainOn("C1").Line, kDirectionColumn), 'S');
}

// A boundary track can hold several entries, written one after the other in file order, seven
// characters each. Characters 1 to 7 are the vehicle "*=   Z7"; characters 8 to 14 are the parked
// train, "#=" and five digits.
TEST_F(BundledSituation, PlacesVehiclesOnStationAndBoundaryTracks) {
  Load("@06\nC8,*82150\nCVÝTAH,*Z7\nCVÝTAH,#72001\n", 6);
  const StationTrack& t = At("C8");
  EXPECT_EQ(t.Occupants, "*=82150");
  EXPECT_EQ(t.TrainIndex, 0);
  EXPECT_EQ(t.OccupiedLength, 2);
  EXPECT_EQ(t.MinStand, 100);
  EXPECT_EQ(SectionState(t), Colour::Occupied);

  const BoundaryTrack& b = world->layout.BoundaryTracks[Boundary(Utf8ToCp1250("CVÝTAH"))];
  ASSERT_EQ(b.Occupants.Length(), 14u);
  EXPECT_EQ(b.Occupants.Copy(1, 7), "*=   Z7");
  // For a parked train the five digits are its index in the train table, not its number 72001. The
  // number is found in the record behind that index.
  const auto parked = static_cast<std::uint16_t>(ParseNumber(b.Occupants.Copy(10, 5)));
  EXPECT_EQ(b.Occupants.Copy(8, 2), "#=");
  ASSERT_NE(parked, 0);
  EXPECT_EQ(Columns(world->trains.TrainTable[parked].Line, kNumberColumn, kNumberWidth), "72001");
  EXPECT_EQ(world->trains.TrainTable[parked].StationLetter, 'C');
  // The vehicle in front adds nothing to the length here, although one on a station track counts
  // as 2.
  EXPECT_EQ(b.OccupiedLength, TrainLength(*world, parked));
  EXPECT_EQ(b.StandTime, 250);
}

// Each entry fails for a reason of its own, and none may leave a trace on a track or in the train
// table. Train 801 in the last line can be placed, as an earlier test shows; it stays out because
// the load asks for hour 6.
TEST_F(BundledSituation, SkipsWhatTheRunWouldNotPlace) {
  Load(
      "@06\n"
      "X9,801\n"         // no such track
      "C1,99999\n"       // not in the timetable
      "C2,4403\n"        // starts in the area: no timed train
      "C3,#72001\n"      // parked trains stand on boundary tracks only
      "CVÝTAH,*12345\n"  // a vehicle there needs a line or Z, D, O, ?
      "@08\n"
      "C4,801\n",  // another hour
      6);
  EXPECT_EQ(Trains(), 0u);
  for (const StationTrack& t : world->layout.StationTracks) EXPECT_TRUE(t.Occupants.Empty()) << t.Name.View();
  EXPECT_TRUE(world->layout.BoundaryTracks[Boundary(Utf8ToCp1250("CVÝTAH"))].Occupants.Empty());
}

TEST_F(BundledSituation, ATrainThatDoesNotRunTodayIsNotPlaced) {
  Start(8, 7);  // Sunday: SC 240 runs Monday to Saturday
  Load("@08\nC1,240\n", 8);
  EXPECT_EQ(Trains(), 0u);
}

TEST_F(BundledSituation, AMissingFileStartsTheRunEmpty) {
  // This folder exists but holds no situation file. The path is changed after the topology and
  // timetable are loaded, so the situation alone is missing.
  world->paths.areaDir = std::filesystem::path(VERNO_SOURCE_DIR) / "tests";
  LoadSituation(*world, platform, 6);
  EXPECT_EQ(Trains(), 0u);
}

// Seven days and twelve even hours make 84 loads. Each needs its own Start, since trains left from
// the hour before would occupy the tracks, and since the day decides which trains FindTrainLine
// finds.
TEST_F(BundledSituation, TheBundledFileLoadsForEveryEvenHourOnEveryDay) {
  const std::string text = ReadWholeFile(kArea / std::string(kSituationFileName)).value_or("");
  ASSERT_FALSE(text.empty());
  const SituationFile file = ReadSituationText(text, false);
  EXPECT_TRUE(file.faults.ok()) << file.faults.Message();
  for (int day = 1; day <= 7; ++day) {
    for (int hour = 0; hour < 24; hour += 2) {
      Start(hour, day);
      const std::vector<SituationEntry> block = BlockOfHour(file, hour);
      EXPECT_FALSE(block.empty()) << "hour " << hour;
      // The file's text is in CP1250 already. It goes straight to the loader because the Load
      // helper would convert it a second time.
      LoadSituationText(*world, platform, "situ.txt", text, hour);
      for (const SituationEntry& e : block) {
        // What runs today stands where the file puts it.
        if (e.kind == SituationEntryKind::Train && FindTrainLine(*world, e.number).empty()) continue;
        // At() searches station tracks alone, so an entry on a boundary track in the bundled file
        // would fail here even if it were placed correctly.
        EXPECT_FALSE(At(e.track).Occupants.Empty())
            << "day " << day << " hour " << hour << " line " << e.line;
      }
    }
  }
}

// ---- the start extras ----------------------------------------------------------------------

TEST_F(BundledSituation, TheStartExtrasPutTheAreasLocomotivesInTheDepot) {
  Load("@06\nC1,801\n", 6);
  const std::uint16_t before = world->timetable.NextTimedTrain;
  AddStartExtras(*world, platform);
  EXPECT_EQ(world->layout.BoundaryTracks[Boundary("CDEPO1")].Occupants, "*=   Z1");
  EXPECT_EQ(world->layout.BoundaryTracks[Boundary("CDEPO2")].Occupants, "*=   Z3");
  EXPECT_EQ(world->layout.BoundaryTracks[Boundary("CDEPO2")].StandTime, 100);
  EXPECT_EQ(world->layout.TrackSections[196].State, Colour::Occupied);
  EXPECT_EQ(world->layout.TrackSections[197].State, Colour::Occupied);
  // No option on: nothing else.
  EXPECT_EQ(world->situation.closure.ClosureTrack, 0);
  for (const StationTrack& t : world->layout.StationTracks) EXPECT_NE(t.Occupants, "  SPR  ");
  // The timetable's next train is not the one standing in Bělokamen already.
  const TimetableState& tt = world->timetable;
  EXPECT_GE(tt.NextTimedTrain, before);
  // The index equals the size of the list when no timed train is left, so it must be tested before
  // it is used.
  if (tt.NextTimedTrain < tt.TimedTrains.size()) {
    EXPECT_NE(tt.TimedTrains[tt.NextTimedTrain].Number, 801);
  }
}

// Repair wagons over many runs: how many stand in all, and the fewest Bělokamen got.
struct WagonCount {
  int total = 0;
  // Starts above any count the station's nine tracks can give, so the first run always replaces
  // it.
  int fewestInBelokamen = 99;
};

// The wall clock is counted in days, and each run sets it one millisecond later than the run
// before. It is the one input that differs between runs of the same frequency.
TEST_F(BundledSituation, RepairWagonsFollowTheExtraTrainFrequency) {
  const auto count = [&](int frequency) {
    WagonCount c;
    for (std::uint16_t run = 0; run < 40; ++run) {
      // Without a new world the wagons of earlier runs would stay on their tracks and be counted
      // again.
      Start(6, 3);
      world->settings.RepairWagons = 1;
      world->settings.ExtraTrainFrequency = static_cast<std::uint8_t>(frequency);
      world->clock.wall.WallNow = run / kMillisecondsPerDay;
      AddStartExtras(*world, platform);
      int inC = 0;
      for (const StationTrack& t : world->layout.StationTracks) {
        // The wagon's mark fills seven characters, the same width as an entry like "*=82150", so
        // the blanks are part of the comparison.
        if (t.Occupants != "  SPR  ") continue;
        EXPECT_NE(t.PlatformFlags & kTrackRepairWagons, 0) << t.Name.View();
        ++c.total;
        if (t.Name.At(1) == 'C') ++inC;
      }
      c.fewestInBelokamen = std::min(c.fewestInBelokamen, inC);
    }
    return c;
  };
  const WagonCount rare = count(0), often = count(8);
  EXPECT_GT(often.total, rare.total) << "f = 8 stops only on a draw of 9, f = 0 on any draw above 0";
  // Bělokamen has nine tracks, two of them for repair wagons: it always gets one of them.
  EXPECT_GE(rare.fewestInBelokamen, 1);
}

// C8 and C10 are repair-wagon tracks in the bundled data already, so this raises the station from
// two such tracks to four. Frequency 0 places the fewest wagons, so the minimum of two must come
// from the station's share and not from lucky draws.
TEST_F(BundledSituation, ALargeStationWithFourRepairTracksGetsAtLeastTwoWagons) {
  for (std::uint16_t run = 0; run < 20; ++run) {
    Start(6, 3);
    for (std::string_view name : {"C3", "C4", "C8", "C10"})
      world->layout.StationTracks[Track(name)].PlatformFlags |= kTrackRepairWagons;
    world->settings.RepairWagons = 1;
    world->settings.ExtraTrainFrequency = 0;
    world->clock.wall.WallNow = run / kMillisecondsPerDay;
    AddStartExtras(*world, platform);
    int wagons = 0;
    for (const StationTrack& t : world->layout.StationTracks)
      if (t.Name.At(1) == 'C' && t.Occupants == "  SPR  ") ++wagons;
    EXPECT_GE(wagons, 2) << "run " << run;
  }
}

TEST_F(BundledSituation, RepairWagonsDoNotWaitForATrackThatIsTaken) {
  // Both of Bělokamen's repair-wagon tracks are occupied: its share cannot be placed, and the
  // loop must end all the same.
  Load("@06\nC8,*82150\nC10,*82151\n", 6);
  world->settings.RepairWagons = 1;
  world->settings.ExtraTrainFrequency = 0;
  AddStartExtras(*world, platform);
  // Both vehicles must still be there: a wagon never takes the place of something already standing
  // on a track.
  EXPECT_EQ(At("C8").Occupants, "*=82150");
  EXPECT_EQ(At("C10").Occupants, "*=82151");
}

// A closed track is found by a flag on its section, and ArrivedAt of the station track then holds
// the end of the closure instead of an arrival. Time runs at 36000 an hour, so an end 72000 ahead
// means two hours.
TEST_F(BundledSituation, AStationTrackClosureClosesOneSmallTrackForHours) {
  int closures = 0;
  for (std::uint16_t run = 0; run < 20; ++run) {
    Start(6, 3);
    world->settings.StationClosures = kClosuresAutomatic;
    world->settings.ExtraTrainFrequency = 8;
    world->clock.wall.WallNow = run / kMillisecondsPerDay;
    AddStartExtras(*world, platform);
    for (const StationTrack& t : world->layout.StationTracks) {
      const TrackSection& s = world->layout.TrackSections[SplitCode(t.Neighbours[2]).index];
      if ((s.Flags & kSectionYellowSeen) == 0) continue;
      ++closures;
      EXPECT_EQ(s.State, Colour::Closed);
      EXPECT_NE(t.PlatformFlags & kTrackMayClose, 0);
      // The name is limited to two characters, so C4 can be closed and C10 cannot.
      EXPECT_LE(t.Name.Length(), 2u);
      const std::int32_t hours = (t.ArrivedAt - world->clock.SimTime) / 36000;
      EXPECT_GE(hours, 1);
      EXPECT_LE(hours, 10);
    }
  }
  // Guards the loop above: if no run closed a track, none of its expectations would have been
  // tested.
  EXPECT_GT(closures, 0);
}

// ---- line closures --------------------------------------------------------------------------

TEST_F(BundledSituation, APlannedLineClosureIsOnATrackWithoutArrowWithinHalfAnHour) {
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    world->random.Seed(seed);
    PlanLineClosure(*world);
    const PlannedLineClosure& c = world->situation.closure;
    ASSERT_TRUE(world->layout.LineTracks.Has(c.ClosureTrack));
    const LineTrack& t = world->layout.LineTracks[c.ClosureTrack];
    EXPECT_EQ(t.DrawFlags & 0x3E, 0) << c.ClosureTrack;
    EXPECT_NE(t.TrackCode.At(2), ' ');
    const std::int32_t lead = c.ClosureStart - world->clock.SimTime;
    // At 600 a minute the three leads are 25, 30 and 35 minutes.
    EXPECT_TRUE(lead == 15000 || lead == 18000 || lead == 21000) << lead;
    EXPECT_EQ(c.ClosureLength % 36000, 0);
    // The lower bound is needed because a length of 0 would also pass the test for whole hours.
    // The result is one to four hours.
    EXPECT_GE(c.ClosureLength, 36000);
    EXPECT_LE(c.ClosureLength, 4 * 36000);
    EXPECT_EQ(c.ClosureState, 0);
  }
}

// An arrow on each line track takes away all candidates. The planner must then return with track
// 0, which means that no closure is planned, instead of drawing on without end.
TEST_F(BundledSituation, NoLineClosureWhenNoLineTrackMayClose) {
  for (LineTrack& t : world->layout.LineTracks) t.DrawFlags |= kLineArrowLeft;
  PlanLineClosure(*world);
  EXPECT_EQ(world->situation.closure.ClosureTrack, 0);
}

// NextClosureBase holds the time at which the last closure ended, or kNever when there is none to
// count from.
TEST_F(BundledSituation, TheClosureTimerPlansTheNextClosureFortyToFiftyMinutesAfterTheLast) {
  SituationState& s = world->situation;
  world->clock.SimTime = 100000;
  s.NextClosureBase = kNever;
  LineClosureTimer(*world, platform);
  EXPECT_EQ(s.closure.ClosureTrack, 0) << "no closure ended";

  // Exactly 24000 is still too early, and the base must stay as it is so that the waiting time
  // goes on counting.
  s.NextClosureBase = world->clock.SimTime - 24000;  // forty minutes ago: not yet
  LineClosureTimer(*world, platform);
  EXPECT_EQ(s.closure.ClosureTrack, 0);
  EXPECT_EQ(s.NextClosureBase, world->clock.SimTime - 24000);

  s.NextClosureBase = world->clock.SimTime - 24000 - 600 * 60;  // fifty minutes ago: always
  LineClosureTimer(*world, platform);
  EXPECT_NE(s.closure.ClosureTrack, 0);
  // Once a closure is planned the base is cleared, so the timer cannot plan another one on its
  // next call.
  EXPECT_EQ(s.NextClosureBase, kNever);
}

// ---- the check ------------------------------------------------------------------------------

TEST_F(BundledSituation, TheCheckReportsEachFaultWithItsLine) {
  const std::string timetable = ReadWholeFile(FindTimetableFile(kArea)).value_or("");
  struct Case {
    std::string_view lines;  // after "@06" on line 1
    std::uint32_t line;
    std::string_view fault;
  };
  const Case cases[] = {
      {"X9,801", 2, "track \"X9\" is neither a station track nor a boundary track"},
      {"C1,99999", 2, "train 99999 is not in the timetable"},
      {"C1,4403", 2,
       "train 4403 is not a timed train of the timetable (its time or start station is missing)"},
      {"C1,#72001", 2,
       "a parked train (\"#\") on a station track is never placed: parked trains go on boundary tracks"},
      {"CVÝTAH,72001", 2, "a train on a boundary track is written \"#72001\""},
      {"CVÝTAH,#99999", 2, "train 99999 is not in the timetable"},
      {"CVÝTAH,*12345", 2,
       "vehicle 12345 on a boundary track is neither in the timetable nor has Z, D, O or ? in its number"},
      {"C1,801\nC1,*82150", 3, "track \"C1\" holds the entry of line 2 already in block @06"},
      {"C1,801\nC3,801", 3, "train 801 stands on line 2 already in block @06"},
      {"C1,801\n@06", 3, "block @06 again (first on line 1)"},
      {"C1,801,Q", 2, "the direction is neither S nor L"},
  };
  for (const Case& c : cases) {
    const Result r =
        CheckSituationText(world->layout, Utf8ToCp1250("@06\n" + std::string(c.lines) + "\n"), timetable);
    ASSERT_EQ(r.faults.size(), 1u) << c.lines << (r.ok() ? "" : ": " + r.Message());
    EXPECT_EQ(r.faults[0].line, c.line) << c.lines;
    EXPECT_EQ(r.faults[0].text, Utf8ToCp1250(std::string(c.fault))) << c.lines;
  }
  // What the run places is clean: trains, vehicles, a parked train and the area's locomotives.
  EXPECT_TRUE(CheckSituationText(
                  world->layout,
                  Utf8ToCp1250("@06\nC1,801\nC8,*82150\nCVÝTAH,#72001\nCDEPO1,*Z1\n@08\nC1,801\n"), timetable)
                  .ok());
}

TEST_F(BundledSituation, AreatoolCheckListsTheSituationsProblemsByFileAndLine) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "verno-situation-check";
  // An aborted run may have left files behind, and copy_file fails when its target exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* name : {"topoQ7.dat", "GVD_Q7.DAT"}) std::filesystem::copy_file(kArea / name, dir / name);
  // Binary mode keeps the CR LF as written. The stream is a temporary, so the file is closed and
  // complete at the end of this statement, before the tool reads it.
  std::ofstream(dir / "situQ7.txt", std::ios::binary) << "@06\r\nX9,801\r\nC1,801\r\nC1,*82150\r\n";
  std::ostringstream out, err;
  EXPECT_EQ(areatool::RunAreaTool({"check", dir.string()}, out, err), 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("situQ7.txt:2: track \"X9\" is neither a station track nor a boundary track\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("situQ7.txt:4: track \"C1\" holds the entry of line 3 already in block @06\n"),
            std::string::npos)
      << text;
  // The total also proves that the copied topology and timetable add no problems of their own.
  EXPECT_NE(text.find("2 problem(s)\n"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST_F(BundledSituation, TheBundledFileIsClean) {
  const Result r = CheckSituationFile(world->layout, kArea);
  EXPECT_TRUE(r.ok()) << r.Message();
}

}  // namespace
}  // namespace verno
