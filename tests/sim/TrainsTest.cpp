/*
 * Checks how a fixed-column timetable record becomes a running train and how its slot changes
 * afterwards: points, score, length, number, route and times. Rec builds the record text,
 * CreateTrain copies it into a slot with the route packed to three bytes a group, and later calls
 * take the slot number it returned. Tests about following trains load a timetable first, because
 * CreateTrain and Renumber look the next number up there. Functions such as ScheduledTimeOf and
 * StopMinutesOf work on a line alone and need no slot.
 */
#include "sim/Trains.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../timetable/TimetableRecords.h"
#include "core/ByteImage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "sim/Scoring.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::File;
using testing::LineOf;
using testing::Packed;
using testing::Rec;

// GoogleTest constructs a new fixture object for each TEST_F, so slots, score and sequence letters
// changed by one test do not reach the next.
class TrainsTest : public ::testing::Test {
 protected:
  // AllocateTrainTable sizes the table from TrainSlotCount, so the count must be set before the
  // call. Three slots are few enough for a test to fill the table. The two station tracks and one
  // boundary track are the ones the number search test writes to.
  void SetUp() override {
    LayoutState& g = world->layout;
    testing::FiveStations(g);
    g.Stations[1].Platforms = "S001";
    g.Stations[5].Platforms = "L002";
    g.StationTracks.Allocate(2);
    g.BoundaryTracks.Allocate(1);
    g.TrainSlotCount = 3;
    AllocateTrainTable(*world);
    world->clock.StartTimeText = "1000";
  }

  // A fatal assertion in a helper returns only from the helper, so after a failed load the calling
  // test still runs on.
  void LoadTimetable(const std::string& bytes) {
    ASSERT_TRUE(LoadTimetableBytes(*world, platform, "GVD_Q7.DAT", bytes));
  }

  // Slots count from 1; CreateTrain returns 0 for "no slot", so its result must be checked before
  // it is used as an index here.
  TrainRecord& Train(std::uint16_t k) { return world->trains.TrainTable[k]; }

  std::unique_ptr<World> world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
};

// Pins the byte layout of a record. Line takes one length byte and 110 characters, which puts
// RunSpeed at offset 111, and numbers are stored low byte first: 0x01020304 gives 0x04 at 111 and
// 0x01 at 114.
TEST(TrainRecordTest, ImageIs166BytesWithFieldsAtTheirOffsets) {
  EXPECT_EQ(ImageSize<TrainRecord>(), 166u);
  TrainRecord r;
  r.Line = "12345";
  r.RunSpeed = 0x01020304;
  r.Location = 5003;
  r.FollowUp = -1;
  r.LocoCount = 2;
  r.PointsLeft = 18;
  r.DelayMinutes = -3;
  r.SpeedPercent = 80;
  r.Sequence = 'C';
  r.StationLetter = 'B';
  const std::vector<std::uint8_t> image = ImageOf(r);
  ASSERT_EQ(image.size(), 166u);
  EXPECT_EQ(image[0], 5);
  EXPECT_EQ(image[111], 0x04);
  EXPECT_EQ(image[114], 0x01);
  // 5003 is 19 x 256 + 139, so byte 119 holds 139 and byte 120 holds 19.
  EXPECT_EQ(image[119] | image[120] << 8, 5003);
  EXPECT_EQ(image[127], 0xFF);
  EXPECT_EQ(image[131], 2);
  EXPECT_EQ(image[147], 18);
  EXPECT_EQ(image[151], 0xFD);
  // No assignment above touches these two bytes, so 1000 is a value that a new record starts with.
  EXPECT_EQ(image[155] | image[156] << 8, 1000);
  EXPECT_EQ(image[163], 80);
  EXPECT_EQ(image[164], 'C');
  EXPECT_EQ(image[165], 'B');

  // Comparing whole images instead of single fields also covers the bytes that were not set above.
  TrainRecord back;
  ByteReader reader(image);
  ReadImage(reader, back);
  EXPECT_EQ(ImageOf(back), image);
}

TEST(TrainClassTest, CategoryListGivesClassAndTables) {
  struct Case {
    std::string_view category;
    int trainClass;
  };
  // The fourth column may hold a 'z' without changing the class, and MOs and MEx score like Os and
  // Ex. Unknown, blank and cut-off categories such as "C   " all fall into class 8.
  const Case cases[] = {{"SC  ", 1}, {"IC  ", 1}, {"MEx ", 2}, {"Ex  ", 2}, {"R   ", 2},
                        {"Sp  ", 2}, {"Os  ", 3}, {"MOs ", 3}, {"Nex ", 4}, {"Rn  ", 5},
                        {"Vn  ", 6}, {"Mn  ", 7}, {"Pn  ", 7}, {"Lv  ", 8}, {"Xy  ", 8},
                        {"    ", 8}, {"C   ", 8}, {"Os z", 3}, {"MOsz", 3}, {"Sp z", 2}};
  for (const Case& c : cases) {
    const std::string line = Rec().Category(c.category).text;
    EXPECT_EQ(TrainClass(line), c.trainClass) << "category \"" << c.category << '"';
  }
  EXPECT_EQ(CategoryPoints(2), 18);
  EXPECT_EQ(CategoryPoints(8), 5);
  EXPECT_EQ(PenaltyUnit(3), 2);
  EXPECT_EQ(PenaltyUnit(8), 0);
  EXPECT_EQ(DelayRate(1), 3);
  EXPECT_EQ(DelayRate(4), 0);
}

TEST_F(TrainsTest, AllocatedSlotsAreClearedAndScoreStartsAtZero) {
  // A score other than 0 is set first, so that the last check shows the allocation resetting it.
  world->trains.ScoreObtained = 40;
  AllocateTrainTable(*world);
  ASSERT_EQ(world->trains.TrainTable.Count(), 3);
  EXPECT_EQ(ImageOf(Train(2)), ImageOf(TrainRecord{}));
  EXPECT_EQ(Train(2).TrainFlags, 1);
  EXPECT_EQ(Train(2).FollowUp, -1);
  EXPECT_EQ(Train(2).DelayMinutes, kNoDelay);
  EXPECT_EQ(world->trains.ScoreObtained, 0);
}

TEST_F(TrainsTest, PenaltiesAndScoreNeverGoBelowZero) {
  const std::uint16_t k = CreateTrain(*world, Rec().Number("12345").Category("Os  ").Route("A0000").text);
  ASSERT_EQ(k, 1);
  EXPECT_EQ(Train(k).PointsLeft, 15);
  // An Os train starts with 15 points: 15 - 6 leaves 9, and taking 20 from 9 stops at 0 instead of
  // going negative.
  Penalize(*world, k, 6);
  EXPECT_EQ(Train(k).PointsLeft, 9);
  Penalize(*world, k, 20);
  EXPECT_EQ(Train(k).PointsLeft, 0);

  // The floor applies at each call and no debt is kept: the first -20 is lost at 0, so +50 and -20
  // end at 30.
  AdjustScore(*world, -20);
  EXPECT_EQ(world->trains.ScoreObtained, 0);
  AdjustScore(*world, 50);
  AdjustScore(*world, -20);
  EXPECT_EQ(world->trains.ScoreObtained, 30);

  // Points are set by hand because the penalties have used them up. Booking adds the 11 left to
  // the 30 already scored, giving 41, while the possible score shows the full 15 of the class.
  Train(k).PointsLeft = 11;
  BookTrain(*world, k);
  EXPECT_EQ(world->trains.ScoreObtained, 41);
  EXPECT_EQ(world->trains.ScorePossible, 15);
}

TEST_F(TrainsTest, CreateTrainPacksTheRouteAndFillsTheFirstFreeSlot) {
  const Rec r = Rec()
                    .Number("1234")
                    .Time("1005")
                    .Category("R   ")
                    .Turn('C')
                    .Speed("A0")
                    .Direction('S')
                    .Length("40")
                    .Route("B0002C0530C0115");
  // The text route has five characters a group, a station letter and two two-digit numbers.
  // Packing turns each into three bytes, so these 15 characters fill only columns 44 to 52 and the
  // rest up to column 110 is blank.
  const std::uint16_t k = CreateTrain(*world, r.text);
  ASSERT_EQ(k, 1);
  const TrainRecord& t = Train(k);
  ASSERT_EQ(t.Line.Length(), 110u);
  EXPECT_EQ(t.Line.At(16), 'B') << "a blank start station takes the first route letter";
  EXPECT_EQ(t.Line.Copy(44, 9), Packed({{'B', 0, 2}, {'C', 5, 30}, {'C', 1, 15}}));
  EXPECT_EQ(t.Line.Copy(53, 58), std::string(58, ' '));
  EXPECT_EQ(t.Reserved115, 100);
  EXPECT_EQ(t.PointsLeft, 18);
  EXPECT_EQ(t.FollowUp, -1);
  // The speed text "A0" reads as 100, in the same letter form that writes a length of 103 as "A3".
  EXPECT_EQ(TrainMaxSpeed(*world, k), 100);
  EXPECT_EQ(TrainLength(*world, k), 40);

  // A slot counts as taken once its Line has text, so the next train skips slot 2 and goes to 3.
  // Clearing slot 1 makes it the first free one again.
  world->trains.TrainTable[2].Line = "occupied";
  EXPECT_EQ(CreateTrain(*world, r.text), 3);
  EXPECT_EQ(CreateTrain(*world, r.text), 0) << "no free slot";
  ClearTrain(*world, 1);
  EXPECT_EQ(CreateTrain(*world, r.text), 1);
}

TEST_F(TrainsTest, SequenceLettersCycleByTheParityOfTheFifthCharacter) {
  // The test creates seven trains, more than the three slots of the fixture.
  world->trains.TrainTable.Allocate(30);
  std::string letters;
  for (const char* number : {"12341", "12343", "12342", "12345", "12344"}) {
    const std::uint16_t k = CreateTrain(*world, Rec().Number(number).Route("A0000").text);
    letters += Train(k).Sequence;
  }
  // Odd numbers draw from the capitals and even ones from the small letters, each with its own
  // counter: 12341 A, 12343 B, 12342 a, 12345 C, 12344 b.
  EXPECT_EQ(letters, "ABaCb");

  // After 'Z' the capitals start again at 'A', so a letter can repeat among many trains.
  world->trains.NextSequenceUpper = 'Z';
  EXPECT_EQ(Train(CreateTrain(*world, Rec().Number("11111").Route("A0000").text)).Sequence, 'Z');
  EXPECT_EQ(Train(CreateTrain(*world, Rec().Number("11111").Route("A0000").text)).Sequence, 'A');
}

TEST_F(TrainsTest, ExtraTrainsAreRegisteredAndFollowUpsFound) {
  LoadTimetable(File({Rec().Number("1234").Time("1000").Start('A').Direction('S').Next("1235").Route("B0002"),
                      Rec().Number("1235").Time("1020").Direction('S').Route("B0002C0500")}));
  const std::uint16_t k = CreateTrain(*world, ReadTimetableRecord(*world, 0));
  // FollowUp is a record index counted from 0, so 1 means the second record, train 1235. Without a
  // following train it stays -1.
  EXPECT_EQ(Train(k).FollowUp, 1);
  EXPECT_TRUE(world->timetable.EnteredTrains.Empty());

  // Only the train with time 9999 is added to EnteredTrains; the timed one above left the list
  // empty.
  CreateTrain(*world, Rec().Number("71001").Time("9999").Start('E').Route("D0000").text);
  EXPECT_EQ(world->timetable.EnteredTrains, "71001");
}

TEST_F(TrainsTest, ScheduledTimesFollowTheRouteGroups) {
  const Rec r = Rec().Number("1234").Time("1000").Category("Os  ");
  // Each group holds the minutes of running to the station and the minutes of stopping there. From
  // 1000, A leaves at 1002, B is reached 5 minutes later at 1007 and left at 1008, and C is
  // reached at 1015.
  const std::string line = LineOf(r, Packed({{'A', 0, 2}, {'B', 5, 1}, {'C', 7, 0}}));
  EXPECT_EQ(ScheduledTimeOf(line, 'A', ScheduledAt::Arrival, "0900"), "1000");
  EXPECT_EQ(ScheduledTimeOf(line, 'A', ScheduledAt::Departure, "0900"), "1002");
  EXPECT_EQ(ScheduledTimeOf(line, 'B', ScheduledAt::Arrival, "0900"), "1007");
  EXPECT_EQ(ScheduledTimeOf(line, 'B', ScheduledAt::Departure, "0900"), "1008");
  EXPECT_EQ(ScheduledTimeOf(line, 'C', ScheduledAt::Arrival, "0900"), "1015");
  EXPECT_EQ(ScheduledTimeOf(line, 'D', ScheduledAt::Arrival, "0900"), "****");

  // A long stop: two groups of one station, the second giving code1 x 100 + code2.
  const std::string longStop = LineOf(r, Packed({{'A', 5, 2}, {'A', 1, 30}, {'B', 10, 0}}));
  // The second group replaces the stop of the first instead of adding to it: arrival 1000 + 5 =
  // 1005, stop 1 x 100 + 30 = 130 minutes, departure 1215.
  EXPECT_EQ(ScheduledTimeOf(longStop, 'A', ScheduledAt::Arrival, "0900"), "1005");
  EXPECT_EQ(ScheduledTimeOf(longStop, 'A', ScheduledAt::Departure, "0900"), "1215");
  EXPECT_EQ(ScheduledTimeOf(longStop, 'B', ScheduledAt::Arrival, "0900"), "1225");
  EXPECT_EQ(StopMinutesOf(longStop, 'A'), 130);

  // Passed stations still count; times wrap at midnight.
  const std::string late = LineOf(Rec(r).Time("2350"), Packed({{'Z', 5, 2}, {'B', 13, 0}}));
  // 2350 + 5 + 2 + 13 minutes passes midnight and gives 0010.
  EXPECT_EQ(ScheduledTimeOf(late, 'B', ScheduledAt::Arrival, "0900"), "0010");

  EXPECT_EQ(
      ScheduledTimeOf(LineOf(Rec(r).Time("9999"), Packed({{'A', 0, 2}})), 'A', ScheduledAt::Arrival, "0900"),
      "****");
  // The last argument is the time used for an untimed Mn train; an untimed Os train gets "****"
  // instead.
  EXPECT_EQ(ScheduledTimeOf(LineOf(Rec(r).Time("9999").Category("Mn  "), Packed({{'A', 0, 2}})), 'A',
                            ScheduledAt::Arrival, "0930"),
            "0930");

  // The first 43 characters are the columns before the route, so the new groups begin at column
  // 44. CreateTrain packs them, and ScheduledTime then reads the line from the slot.
  const std::uint16_t k = CreateTrain(*world, r.text.substr(0, 43) + "A0002B0501");
  EXPECT_EQ(ScheduledTime(*world, k, 'B', ScheduledAt::Departure), "1008");
}

TEST_F(TrainsTest, StopMinutesByNumberMarksAndTurns) {
  struct Case {
    const char* what;
    Rec rec;
    char station;
    int stop;
  };
  const std::string route = Packed({{'A', 0, 2}, {'B', 5, 3}, {'C', 4, 1}});
  // Crew changes and reversals set a minimum: the 3 minutes at B become 10, and the 1 minute at C
  // becomes 4. A reversal counts only at the turn station and only when the two directions differ.
  const Case cases[] = {
      {"passenger train", Rec().Number("12345"), 'B', 3},
      {"not on the route", Rec().Number("12345"), 'D', 0},
      {"freight train never stops", Rec().Number("40001"), 'B', 0},
      {"a number beginning with 8 stops", Rec().Number("80001"), 'B', 3},
      {"freight train with an inspection", Rec().Number("40001").Mark('b'), 'B', 3},
      {"freight train with a crew change", Rec().Number("40001").Crew('o'), 'B', 10},
      {"crew change needs 10 minutes", Rec().Number("12345").Crew('o'), 'A', 10},
      {"reversal needs 4 minutes", Rec().Number("12345").Turn('C').Direction('S').NewDirection('L'), 'C', 4},
      {"no reversal when the direction stays",
       Rec().Number("12345").Turn('C').Direction('S').NewDirection('S'), 'C', 1},
      {"reversal only at the turn station", Rec().Number("12345").Turn('C').Direction('S').NewDirection('L'),
       'A', 2},
  };
  for (const Case& c : cases) EXPECT_EQ(StopMinutesOf(LineOf(c.rec, route), c.station), c.stop) << c.what;
}

TEST(ShortStopTest, LateTrainsKeepAShortenedStop) {
  struct Case {
    int stop;
    char crew;
    const char* number;
    int shortStop;
  };
  // The pairs 4 and 5, and 20 and 21, lie on either side of a step in the rule. Long stops also
  // depend on the number: 60 minutes shrink to 20 for 39999 but to 30 for 45678. A crew change
  // still gets 10 minutes, even where the given stop is 3.
  const Case cases[] = {{0, ' ', "12345", 0},   {1, ' ', "12345", 1},   {4, ' ', "12345", 2},
                        {5, ' ', "12345", 4},   {20, ' ', "12345", 4},  {21, ' ', "12345", 15},
                        {40, ' ', "12345", 20}, {40, ' ', "45678", 25}, {60, ' ', "45678", 30},
                        {60, ' ', "39999", 20}, {3, 'o', "12345", 10}};
  for (const Case& c : cases) {
    const std::string line = Rec().Number(c.number).text;
    EXPECT_EQ(ShortStopOf(static_cast<std::uint16_t>(c.stop), c.crew, line), c.shortStop)
        << c.stop << " min, number " << c.number;
  }
}

TEST_F(TrainsTest, TrainLengthNeverDropsBelowTwo) {
  const std::uint16_t k = CreateTrain(*world, Rec().Number("1").Length("03").Route("A0000").text);
  // The argument is a change, not a new length: 3 - 5 is raised to 2, then 2 + 38 gives 40 and 40
  // + 63 gives 103.
  SetTrainLength(*world, k, -5);
  EXPECT_EQ(Train(k).Line.Copy(25, 2), "02");
  SetTrainLength(*world, k, 38);
  EXPECT_EQ(Train(k).Line.Copy(25, 2), "40");
  SetTrainLength(*world, k, 63);
  EXPECT_EQ(Train(k).Line.Copy(25, 2), "A3") << "lengths of 100 and more take the letter form";
  EXPECT_EQ(TrainLength(*world, k), 103);
}

TEST_F(TrainsTest, RenumberTakesTheNewLineAndKeepsRunTimeColumns) {
  LoadTimetable(
      File({Rec()
                .Number("1234")
                .Time("1000")
                .Category("Os  ")
                .Start('A')
                .Turn('C')
                .Direction('S')
                .NewDirection('L')
                .Next("1235")
                .Route("B0002C0500"),
            Rec().Number("1235").Time("1030").Category("R   ").Direction('L').Speed("33").Length("30").Route(
                "C0002D0800")}));
  const std::uint16_t k = CreateTrain(*world, ReadTimetableRecord(*world, 0));
  {
    std::string line = Train(k).Line.Str();
    line[27] = 'F';  // column 28, stand state
    line[21] = 'c';  // column 22, special mark
    Train(k).Line = line;
  }
  // Five of the 15 points are already lost. Renumber adds only the difference between the classes,
  // 18 - 15, so the loss carries over to the new number.
  Train(k).PointsLeft = 10;
  EXPECT_TRUE(Renumber(*world, k));
  const TrainLine& line = Train(k).Line;
  EXPECT_EQ(line.Copy(1, 5), " 1235");
  EXPECT_EQ(line.Copy(12, 4), "R   ");
  EXPECT_EQ(line.At(16), 'A') << "the start station is kept";
  EXPECT_EQ(line.At(22), 'c');
  EXPECT_EQ(line.At(23), 'L');
  EXPECT_EQ(line.At(28), 'F');
  // Record 1235 names no next train, so the old next number must not remain here.
  EXPECT_EQ(line.Copy(39, 5), "     ");
  EXPECT_EQ(line.Copy(44, 6), Packed({{'C', 0, 2}, {'D', 8, 0}}));
  EXPECT_EQ(Train(k).PointsLeft, 13) << "Os (15) became R (18)";

  // A next number the timetable does not know: only the number changes.
  const std::uint16_t m =
      CreateTrain(*world, Rec().Number("2000").Category("R   ").Next("2001").Route("A0000").text);
  // False does not mean an untouched slot: the new number is in place and the next number is
  // blanked.
  EXPECT_FALSE(Renumber(*world, m));
  EXPECT_EQ(Train(m).Line.Copy(1, 5), " 2001");
  EXPECT_EQ(Train(m).Line.Copy(39, 5), "     ");
  EXPECT_EQ(Train(m).Line.Copy(12, 4), "R   ");
}

TEST_F(TrainsTest, NumberInUseLooksAtOccupantsAndPreviousNumbers) {
  EXPECT_FALSE(NumberInUse(*world, "12345"));
  world->layout.StationTracks[2].Occupants = "@*=12345";
  EXPECT_TRUE(NumberInUse(*world, "12345"));
  world->layout.StationTracks[2].Occupants = "";
  world->layout.BoundaryTracks[1].Occupants = "*=   Z1";
  EXPECT_TRUE(NumberInUse(*world, "Z1"));
  CreateTrain(*world, Rec().Number("600").Previous("4711").Route("A0000").text);
  EXPECT_TRUE(NumberInUse(*world, " 4711"));
  // The number of a train in a slot is not searched, only its previous number and the track
  // occupants; 600 is therefore reported as not in use.
  EXPECT_FALSE(NumberInUse(*world, "  600"));
}

TEST_F(TrainsTest, MarkRoutePassesTheStationsBeforeTheGivenOne) {
  const std::uint16_t k = CreateTrain(*world, Rec().Number("1").Route("A0001B0202C0300").text);
  MarkRoute(*world, k, 'C');
  // Only the letters change to 'Z'. The minutes stay in the groups, so times at later stations
  // still add up.
  EXPECT_EQ(Train(k).Line.Copy(44, 9), Packed({{'Z', 0, 1}, {'Z', 2, 2}, {'C', 3, 0}}));
  EXPECT_EQ(StopMinutes(*world, k, 'C'), 0);

  std::string line = LineOf(Rec(), Packed({{'A', 0, 1}, {'B', 2, 2}}));
  // A station that is not on the route stops nothing, so the whole route is marked as passed.
  MarkRouteOf(line, 'X');
  EXPECT_EQ(line.substr(43), Packed({{'Z', 0, 1}, {'Z', 2, 2}}));
}

TEST_F(TrainsTest, BoardEntryCarriesTheNumberInCharacters5To9) {
  const std::string entry = TrainBoardEntry(
      *world, Rec().Number("1234").Time("1005").Category("Os  ").End('E').Direction('L').text);
  ASSERT_EQ(entry.size(), 22u);
  EXPECT_EQ(entry.substr(0, 3), "Os ");
  // Where char is signed, this byte would read as -3 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(entry[3]), 253);
  EXPECT_EQ(entry.substr(4, 5), " 1234");
  EXPECT_EQ(entry.substr(14, 3), "Eee");
}

}  // namespace
}  // namespace verno
