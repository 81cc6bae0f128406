/*
 * Checks how penalties, train budgets and the shift score fit together. A penalty case yields
 * points and texts from a set of facts; booking it takes the points either from the train's own
 * PointsLeft or straight from ScoreObtained, and may leave a message, a sound, a journal line and
 * a shift record. What remains of a train's budget reaches the score only through BookTrain, which
 * also raises ScorePossible. The later tests cover how delays are measured and when a gained delay
 * costs points. They all work on the world and recording platform of the shared fixture, so order
 * within a test matters.
 */
#include "sim/Scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimFixture.h"
#include "core/Cp1250.h"
#include "panel/MessageAreas.h"
#include "screen/Palette.h"
#include "timetable/TimetableLine.h"

namespace verno {
namespace {

using testing::Rec;
using enum PenaltyCase;

class ScoringTest : public testing::SimTest {
 protected:
  // An IC train (class 1: 20 points, unit 3, 3 points a minute of delay) numbered 581.
  std::uint16_t Ic() { return Create(Rec().Number("581").Category("IC  ").Route("A0000B0500")); }

  // Counts the sounds recorded so far, not those of the last call. A test that books several cases
  // therefore compares running totals or clears the list first.
  int Sounds() const { return static_cast<int>(platform.waves.size()); }
};

// ---- The catalogue --------------------------------------------------------------------------

struct CatalogueCase {
  PenaltyCase id;
  // Positive points are taken away and negative points are a bonus: ClosureGranted has -50 here
  // and is recorded as a score change of +50.
  std::int32_t points;
  // An empty text here or in the journal column means that the case yields none, as with
  // TrainReversed, which has a journal line but no screen message.
  const char* screen;   // UTF-8
  const char* journal;  // without the time stamp
};

// The facts: the IC train 581, station B ("Bbb"), signal "BL1", track "1BC", 7 minutes.
const CatalogueCase kCatalogueCases[] = {
    {DepartureWithoutRoute, 3, "VL.581 NEMÁ POSTAVENU JÍZDNÍ CESTU.",
     "ST.Bbb,NAV.L1 NA STUJ PRO VL.581. (-3 b.)"},
    {SignalAtStopOnLine, 3, "VL.581 NEMÁ POSTAVENU JÍZDNÍ CESTU.",
     "ST.Bbb,NAV.L1 NA STUJ PRO VL.581. (-3 b.)"},
    {DelayIncrease, 21, "", "U VL.581 SE V OBLASTI ZVYSILO ZPOZDENI O 7 MIN. (-21 b.)"},
    {NoPlatform, 6, "VL.581 VJEL NA KOLEJ BEZ NÁSTUPIŠTĚ.",
     "VL.581 VJEL VE ST.Bbb NA KOLEJ BEZ NASTUPISTE. (-6 b.)"},
    {PlatformTaken, 6, "VL.581 NEMÁ VOLNÉ NÁSTUPIŠTĚ.", "VE ST.Bbb OBSAZENE NASTUPISTE U VL.581. (-6 b.)"},
    {BoardingEndangered, 6, "OHROŽEN NÁSTUP U VL.581.", "VE ST.Bbb OHROZEN NASTUP U VL.581 (-6 b.)"},
    {WrongLineTrack, 6, "VL.581 ODJEL NA CHYBNOU TRAŤOVOU KOLEJ.",
     "VL.581 ODJEL ZE ST.Bbb NA CHYBNOU TRATOVOU KOLEJ. (-6 b.)"},
    {EmergencyShortening, 20, "NOUZOVĚ ZKRÁCEN VL.581.", "NOUZOVE ZKRACEN VL.581. (-20 b.)"},
    {ClosureNotStarted, 20, "POŽADOVANÁ VÝLUKA 1BC NEBYLA ZAHÁJENA.",
     "POZADOVANA VYLUKA 1BC NEBYLA ZAHAJENA (-20 b.)."},
    {DirectionCheckWaived, 20, "ZRUŠENA KONTROLA SMĚRU U VL.581.",
     "ZRUSENA KONTROLA SMERU U VL.581. (-20 b.)"},
    {TrainReversed, 25, "", "ZMENA SMERU U VL.581. (-25 b.)"},
    {ClosureGranted, -50, "", ""},
};

// TextsOf only works out points and texts, so one train and one set of facts can serve the whole
// table without its budget running down. Points that depend on the train follow the IC class: one
// unit is 3, two units are 6, and 7 minutes at 3 points make 21. The signal "BL1" appears in the
// journal as "L1", because the station is already named before it.
TEST_F(ScoringTest, EveryCaseOfTheCatalogueHasItsPointsMessageAndJournalLine) {
  const std::uint16_t k = Ic();
  const PenaltyFacts facts{.train = k, .station = 'B', .signalName = "BL1", .trackName = "1BC", .minutes = 7};
  // The size check stops the test when the catalogue gains a row that has no expectation here; the
  // loop alone would pass without noticing.
  ASSERT_EQ(std::size(kCatalogueCases), PenaltyCatalogue().size()) << "one case a row of the catalogue";
  for (const CatalogueCase& c : kCatalogueCases) {
    const PenaltyTexts t = TextsOf(*world, c.id, facts);
    EXPECT_EQ(t.points, c.points) << static_cast<int>(c.id);
    // The screen text is held in code page 1250 and must be converted before it is compared with
    // the UTF-8 literals. The journal text is expected without accents, so it compares directly.
    EXPECT_EQ(Cp1250ToUtf8(t.screen), c.screen) << static_cast<int>(c.id);
    EXPECT_EQ(t.journal, c.journal) << static_cast<int>(c.id);
  }
}

// The same three cases are priced for four categories. Ex pays 3 a unit and 2 a minute, so 7
// minutes cost 14; Rn pays for units but not for delay; Lv pays nothing at all.
TEST_F(ScoringTest, TrainCasesCostByTheClassOfTheTrain) {
  struct Case {
    const char* category;
    std::int32_t unit, twoUnits, sevenMinutes;
  };
  const Case cases[] = {{"Os  ", 2, 4, 7}, {"Ex  ", 3, 6, 14}, {"Rn  ", 1, 2, 0}, {"Lv  ", 0, 0, 0}};
  for (const Case& c : cases) {
    AllocateTrainTable(*world);
    const std::uint16_t k = Create(Rec().Number("1234").Category(c.category).Route("A0000"));
    const PenaltyFacts facts{.train = k, .station = 'A', .signalName = "AS1", .trackName = {}, .minutes = 7};
    EXPECT_EQ(TextsOf(*world, DepartureWithoutRoute, facts).points, c.unit) << c.category;
    EXPECT_EQ(TextsOf(*world, PlatformTaken, facts).points, c.twoUnits) << c.category;
    EXPECT_EQ(TextsOf(*world, DelayIncrease, facts).points, c.sevenMinutes) << c.category;
  }
}

// ---- Booking --------------------------------------------------------------------------------

TEST_F(ScoringTest, ATrainCaseTakesItsPointsOffTheTrainWithMessageSoundJournalAndRecord) {
  const std::uint16_t k = Ic();
  SetClock("1012");
  // The returned value is the points charged, here two units of 3, which leaves 14 of the IC
  // train's 20.
  EXPECT_EQ(BookPenalty(*world, platform, NoPlatform,
                        {.train = k, .station = 'B', .signalName = {}, .trackName = {}, .minutes = 0}),
            6);
  EXPECT_EQ(Train(k).PointsLeft, 14);
  EXPECT_EQ(world->trains.ScoreObtained, 0) << "the score waits for the train's booking";
  EXPECT_EQ(world->panel.MessageLines, 1);
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(Journal(), "10:12:00>VL.581 VJEL VE ST.Bbb NA KOLEJ BEZ NASTUPISTE. (-6 b.)\n");

  // No sound with the boarding train's message.
  BookPenalty(*world, platform, BoardingEndangered,
              {.train = k, .station = 'B', .signalName = {}, .trackName = {}, .minutes = 0});
  EXPECT_EQ(Train(k).PointsLeft, 8);
  EXPECT_EQ(world->panel.MessageLines, 2);
  EXPECT_EQ(Sounds(), 1);

  // The record holds the change with its sign, so a cost of 6 is stored as -6, along with the
  // train's number and the clock as text.
  const std::vector<PenaltyEntry>& entries = world->trains.shift.Penalties;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Train, "581");
  EXPECT_EQ(entries[0].Reason, NoPlatform);
  EXPECT_EQ(entries[0].ScoreChange, -6);
  EXPECT_EQ(entries[0].Clock, "10:12:00");
  EXPECT_EQ(entries[1].Reason, BoardingEndangered);
}

// The floor at zero applies after every change, not to the final sum. The two deductions leave 0,
// the bonus makes 50 and the reversal leaves 25; clamping only the total of -15 would have given
// 0.
TEST_F(ScoringTest, ScoreCasesChangeTheScoreWhichNeverGoesBelowZero) {
  const std::uint16_t k = Ic();
  const PenaltyFacts facts{.train = k, .station = ' ', .signalName = {}, .trackName = "1BC", .minutes = 0};
  BookPenalty(*world, platform, EmergencyShortening, facts);
  BookPenalty(*world, platform, DirectionCheckWaived, facts);
  EXPECT_EQ(world->trains.ScoreObtained, 0) << "two -20 at the start of a run";
  EXPECT_EQ(Train(k).PointsLeft, 20) << "the train's budget is not touched";
  BookPenalty(*world, platform, ClosureGranted, facts);
  BookPenalty(*world, platform, TrainReversed, facts);
  EXPECT_EQ(world->trains.ScoreObtained, 25);
  EXPECT_EQ(world->panel.MessageLines, 2) << "neither the bonus nor the reversal writes a message";
  EXPECT_EQ(Sounds(), 0);
  // The record keeps the full catalogue amounts even where the floor swallowed them, so adding up
  // these entries need not give ScoreObtained.
  std::vector<std::int32_t> changes;
  for (const PenaltyEntry& e : world->trains.shift.Penalties) changes.push_back(e.ScoreChange);
  EXPECT_EQ(changes, (std::vector<std::int32_t>{-20, -20, 50, -25}))
      << "as the catalogue says, not as clamped";
}

// WarningsOn governs only the message and the sound; an Os train pays its 2 points (15 down to 13)
// and is journalled either way. For Lv, whose unit is 0, the warning still appears, but the budget
// stays at 5 and neither a journal line nor a record is made.
TEST_F(ScoringTest, ASignalAtStopOnTheLineWarnsOnlyWithWarningsAndCostsALightEngineNothing) {
  struct Case {
    const char* category;
    std::uint8_t warnings;
    std::int32_t pointsLeft;
    int messages, sounds;
    bool journalled;
  };
  const Case cases[] = {
      {"Os  ", 1, 13, 1, 1, true},
      {"Os  ", 0, 13, 0, 0, true},
      {"Lv  ", 1, 5, 1, 1, false},
      {"Lv  ", 0, 5, 0, 0, false},
  };
  for (const Case& c : cases) {
    AllocateTrainTable(*world);
    // Messages and sounds pile up from case to case, so both are reset to make the expected counts
    // hold for one case alone.
    world->panel.MessageLines = 0;
    platform.waves.clear();
    world->settings.WarningsOn = c.warnings;
    // The journal is not cleared between cases, so growth against this copy shows whether the case
    // wrote a line.
    const std::string before = Journal();
    const std::uint16_t k = Create(Rec().Number("2345").Category(c.category).Route("A0000"));
    BookPenalty(*world, platform, SignalAtStopOnLine,
                {.train = k, .station = 'A', .signalName = "AL1", .trackName = {}, .minutes = 0});
    EXPECT_EQ(Train(k).PointsLeft, c.pointsLeft) << c.category << int{c.warnings};
    EXPECT_EQ(world->panel.MessageLines, c.messages) << c.category << int{c.warnings};
    EXPECT_EQ(Sounds(), c.sounds) << c.category << int{c.warnings};
    EXPECT_EQ(Journal().size() > before.size(), c.journalled) << c.category << int{c.warnings};
    // Expecting no records for Lv after two Os cases relies on AllocateTrainTable starting with an
    // empty penalty list.
    EXPECT_EQ(world->trains.shift.Penalties.size(), c.journalled ? 1u : 0u);
  }
}

// ---- The score -------------------------------------------------------------------------------

TEST_F(ScoringTest, BookedTrainsMakeTheScoreAndItsPercentage) {
  const std::uint16_t ic = Ic();
  const std::uint16_t os = Create(Rec().Number("5401").Category("Os  ").Route("A0000"));
  BookPenalty(*world, platform, PlatformTaken,
              {.train = ic, .station = 'B', .signalName = {}, .trackName = {}, .minutes = 0});
  // The Os train has a budget of 15, so taking 100 must stop at 0 and not carry a debt into the
  // score.
  Penalize(*world, os, 100);
  EXPECT_EQ(Train(os).PointsLeft, 0) << "a train's budget never goes below zero";
  BookTrain(*world, ic);
  BookTrain(*world, os);
  // The IC train brings 20 - 6 = 14 and the Os train 0, out of a possible 20 + 15 = 35, hence 40
  // per cent.
  EXPECT_EQ(world->trains.ScoreObtained, 14);
  EXPECT_EQ(world->trains.ScorePossible, 35);
  EXPECT_EQ(ScorePercentText(world->trains.ScoreObtained, world->trains.ScorePossible), "40,00%");
  // An adjustment raises the score obtained but not the score possible, so the percentage may pass
  // 100. 64 / 35 is 182.857..., and the expected text shows that the decimals are cut off, not
  // rounded.
  AdjustScore(*world, 50);
  EXPECT_EQ(ScorePercentText(world->trains.ScoreObtained, world->trains.ScorePossible), "182,85%");
}

// The entry time is the clock at the train's creation and the exit time the clock at its booking,
// which is why the clock moves between the two. Booking the same train again adds to its existing
// row: 15 points left count twice as 30, Times becomes 2, and its 20 possible points also count
// twice.
TEST_F(ScoringTest, ABookingRecordsTheTrainsEntryExitAndDelays) {
  SetClock("0950");
  const std::uint16_t k = Ic();
  Train(k).EntryDelay = 2;
  Train(k).DelayMinutes = 9;
  Penalize(*world, k, 5);
  SetClock("1031");
  world->clock.SimTime = 12345;
  BookTrain(*world, k);
  BookTrain(*world, k);  // an extraordinary consignment is booked twice at once

  const std::uint16_t late = Create(Rec().Number("5401").Category("Os  ").Route("A0000"));
  world->clock.SimTime = 12400;
  BookTrain(*world, late);

  const std::vector<TrainBooking>& b = world->trains.shift.Bookings;
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].Train, "581");
  EXPECT_EQ(b[0].EnteredAt, "09:50:00");
  EXPECT_EQ(b[0].LeftAt, "10:31:00");
  EXPECT_EQ(b[0].DelayIn, 2);
  EXPECT_EQ(b[0].DelayOut, 9);
  EXPECT_EQ(b[0].Times, 2);
  EXPECT_EQ(b[0].Points, 30);
  EXPECT_EQ(b[1].Train, "5401");
  EXPECT_EQ(b[1].EnteredAt, "10:31:00");
  EXPECT_EQ(b[1].DelayIn, 0) << "no delay recorded counts as none";
  EXPECT_EQ(b[1].DelayOut, 0);
  EXPECT_EQ(world->trains.ScorePossible, 20 + 20 + 15);
}

// ---- Delays ------------------------------------------------------------------------------------

TEST_F(ScoringTest, ADelayGainedOfThreeMinutesIsBookedAtTheExitAndTwoAreNot) {
  struct Case {
    const char* number;
    std::int32_t entry, now;
    std::int32_t pointsLeft;
  };
  const Case cases[] = {
      {"581", 4, 7, 11},         // 3 minutes: 9 points
      {"581", 4, 6, 20},         // 2 minutes: forgiven at the exit
      {"581", kNoDelay, 7, 20},  // no entry delay recorded
      {"581", 2, 9, 0},          // 7 minutes: 21 points, more than the budget
      {"40581", 0, 30, 20},      // a freight train never pays for delay
  };
  for (const Case& c : cases) {
    AllocateTrainTable(*world);
    const std::uint16_t k = Create(Rec().Number(c.number).Category("IC  ").Route("A0000"));
    Train(k).EntryDelay = c.entry;
    Train(k).DelayMinutes = c.now;
    ReportExitDelay(*world, platform, k);
    EXPECT_EQ(Train(k).PointsLeft, c.pointsLeft) << c.number << " " << c.entry << "->" << c.now;
  }
  // The journal survives the reallocation for the next case, so the line from the 7 minute case is
  // still found here. It states the full 21 points although only 20 could be taken.
  EXPECT_NE(Journal().find(">U VL.581 SE V OBLASTI ZVYSILO ZPOZDENI O 7 MIN. (-21 b.)\n"), std::string::npos);
}

// The limit here is 2 minutes, one lower than at the exit. A forgiven minute does not move the
// starting point: the second call still measures 5 - 3 = 2 minutes and takes 6 points, where
// measuring from 4 would have found only one minute.
TEST_F(ScoringTest, AtTheTurnStationTwoMinutesGainedAreBookedAndOneIsNot) {
  const std::uint16_t k = Ic();
  Train(k).EntryDelay = 3;
  ReportDelayIncrease(*world, platform, k, 4);
  EXPECT_EQ(Train(k).PointsLeft, 20);
  ReportDelayIncrease(*world, platform, k, 5);
  EXPECT_EQ(Train(k).PointsLeft, 14);
  ReportDelayIncrease(*world, platform, k, 0);
  ReportDelayIncrease(*world, platform, k, -4);
  EXPECT_EQ(Train(k).PointsLeft, 14) << "an early or punctual train pays nothing";
}

// The gain of 5 - 1 = 4 minutes costs 12 of the 20 points. EntryDelay then becomes 5, so the same
// minutes are not charged again under the new number. The journal line names 581, so the penalty
// must be booked before the number changes.
TEST_F(ScoringTest, ARenumberedTrainPaysItsDelaySoFarAndIsMeasuredFromThere) {
  const std::uint16_t k = Create(Rec().Number("581").Category("IC  ").Next("583").Route("A0000"));
  Train(k).EntryDelay = 1;
  Train(k).DelayMinutes = 5;
  ReportAndRenumber(*world, platform, k);
  EXPECT_EQ(Train(k).PointsLeft, 8);
  EXPECT_EQ(Train(k).EntryDelay, 5);
  EXPECT_EQ(Columns(Train(k).Line, kNumberColumn, kNumberWidth), "  583") << "renumbered";
  EXPECT_NE(Journal().find("U VL.581 SE V OBLASTI ZVYSILO ZPOZDENI O 4 MIN. (-12 b.)"), std::string::npos);
}

// The refresh sets the delay to the present lateness in one step and does not add a minute per
// call: at 10:00 a train due away at 09:55 gets 5. It needs an occupied section, a track where
// trains stop and a valid timetable time; otherwise the old value stays.
TEST_F(ScoringTest, AStandingTrainsDelayFollowsItsLatenessEveryMinute) {
  // Departure from A at 09:55 (09:50, no running time, 5 minutes' stop).
  StationTrack& track = world->layout.StationTracks[1];
  TrackSection& section = world->layout.TrackSections[1];
  struct Case {
    const char* time;
    std::uint16_t platformFlags;
    std::uint8_t sectionState;
    std::int32_t before;
    const char* clock;
    std::int32_t after;
  };
  const Case cases[] = {
      {"0950", kTrackTrainsStop, Colour::Occupied, kNoDelay, "1000", 5},
      {"0950", kTrackTrainsStop, Colour::Occupied, 2, "1000", 5},
      {"0950", kTrackTrainsStop, Colour::Occupied, 7, "1000", 7},         // never lowered
      {"0950", kTrackTrainsStop, Colour::Occupied, -3, "0956", 1},        // early counts as none
      {"0950", kTrackTrainsStop, Colour::Occupied, kNoDelay, "0955", 0},  // on time: none recorded now
      {"0950", kTrackTrainsStop, Colour::Occupied, 0, "1300", 0},         // 185 minutes at once: not believed
      {"0950", kTrackTrainsStop, Colour::FreeTrack, 2, "1000", 2},        // the section is not occupied
      {"0950", kTrackHasPlatform, Colour::Occupied, 2, "1000", 2},        // trains do not stop here
      {"9999", kTrackTrainsStop, Colour::Occupied, 2, "1000", 2},         // no timetable time
  };
  for (const Case& c : cases) {
    AllocateTrainTable(*world);
    // The case before leaves the clock at its own time, as late as 13:00, so it is put back before
    // the new train is created and only then moved to the minute under test.
    SetClock("0950");
    const std::uint16_t k = Create(Rec().Number("5401").Time(c.time).Category("Os  ").Route("A0005B1002"));
    track.TrainIndex = k;
    track.PlatformFlags = c.platformFlags;
    section.State = c.sectionState;
    Train(k).DelayMinutes = c.before;
    SetClock(c.clock);
    MinuteDelayRefresh(*world);
    EXPECT_EQ(Train(k).DelayMinutes, c.after) << c.time << " " << c.before << " at " << c.clock;
  }
}

// Unlike the minute refresh, a departure may lower the delay and even make it negative. B is due
// at 09:50 + 5 stop + 10 running + 2 stop = 10:07, so leaving at 10:10 gives 3 and at 10:05 gives
// -2. EntryDelay is filled only while it is still kNoDelay, and never with less than 0.
TEST_F(ScoringTest, ADepartureSetsTheDelayAgainstTheScheduledDeparture) {
  struct Case {
    const char* time;
    char station;
    const char* clock;
    std::int32_t entryBefore;
    std::int32_t delay, entry;
  };
  const Case cases[] = {
      {"0950", 'B', "1010", kNoDelay, 3, 3},   // due away from B at 10:07
      {"0950", 'B', "1010", 1, 3, 1},          // the entry delay stays
      {"0950", 'B', "1005", kNoDelay, -2, 0},  // early: the entry delay is no less than 0
      {"0950", 'C', "1010", 4, 0, 4},          // not on the route: the clock counts as due
      {"9999", 'B', "1010", 1, 77, 1},         // no timetable time: nothing changes
  };
  for (const Case& c : cases) {
    AllocateTrainTable(*world);
    const std::uint16_t k = Create(Rec().Number("5401").Time(c.time).Category("Os  ").Route("A0005B1002"));
    Train(k).EntryDelay = c.entryBefore;
    // A value that no calculation in the table gives, so finding 77 afterwards proves that the
    // delay was left alone.
    Train(k).DelayMinutes = 77;
    SetClock(c.clock);
    DepartureDelay(*world, k, c.station);
    EXPECT_EQ(Train(k).DelayMinutes, c.delay) << c.time << c.station << c.clock;
    EXPECT_EQ(Train(k).EntryDelay, c.entry) << c.time << c.station << c.clock;
  }
}

}  // namespace
}  // namespace verno
