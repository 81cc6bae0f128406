// The element menus on the bundled area, worked as the dispatcher works them: a right click on
// the element, the mouse moved onto a label, a left click beside the box.
#include "commands/ElementMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "panel/ElementMenu.h"
#include "panel/NumberBoxes.h"
#include "routes/Aspects.h"
#include "routes/PointThrowing.h"
#include "routes/RouteLinks.h"
#include "routes/RouteSetting.h"
#include "screen/Draw.h"
#include "world/World.h"

namespace verno::testing {
namespace {

bool Contains(const std::vector<std::string>& steps, const std::string& step) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

class ElementMenus : public BundledArea {
 protected:
  // Where label i of the open menu is: the hover takes it, and a left click there runs it.
  static ScreenPoint LabelPoint(int i) {
    const int c = i > 5 ? 1 : 0, k = i - 5 * c;
    return {100 + 50 * c, 8 + 11 * k + 4};
  }

  void RunLabel(int i) {
    const ScreenPoint at = LabelPoint(i);
    OnMouseMove(*world, at.x, at.y);
    HoverStep(*world, platform);
    ASSERT_EQ(world->commands.HighlightedLabel, i);
    Click(kMouseLeft, at);
  }

  // Pixels of label i's text (drawn in the panel's background colour on the label's box).
  int TextPixels(int i, int colour = Colour::Background) const {
    const int c = i > 5 ? 1 : 0, k = i - 5 * c;
    int n = 0;
    for (int y = 7 + 11 * k; y <= 17 + 11 * k; ++y)
      for (int x = 78 + 50 * c; x <= 127 + 50 * c; ++x) n += PixelColourIndex(*world, x, y) == colour;
    return n;
  }

  // The route set at once as the stack would set it, and its signal cleared.
  void SetRoute(const FoundRoute& route) {
    const std::string segment = StackedSegment(route, kTrainRoute);
    while (CheckSegment(*world, segment, kTrainRoute, true) == SegmentCheck::Passes) {
      world->clock.SimTime += 100;
      AdvancePoints(*world, platform);
    }
    CommitSegment(*world, segment, kTrainRoute);
    ClearingChecks(*world);
  }
};

// A point in position '+' offers only "POL-"; the menu stays open after a label, and once the
// point lies '-' it offers only "POL+", which throws it back.
TEST_F(ElementMenus, ThePointMenuOffersThePositionThePointIsNotInAndStaysOpen) {
  const std::uint16_t pointEnd = 1;
  const TrackSection& section = world->layout.TrackSections[world->layout.PointEnds[pointEnd].Section];
  Point& point = world->layout.Points[1];
  ASSERT_EQ(point.Position & kPointPositionBits, kPointPlus);
  Click(kMouseRight, {section.X, section.Y}, kAltHeld);
  ASSERT_EQ(OpenedMenu(), "OpenMenu 2 3001");
  EXPECT_EQ(TextPixels(1), 0) << "no POL+ for a point in '+'";
  EXPECT_GT(TextPixels(2), 0) << "POL-";

  RunLabel(2);
  EXPECT_EQ(OpenedMenu(), "OpenMenu 2 3001") << "still open after POL-";
  EXPECT_EQ(point.Position & kPointTargetBits, kPointTargetMinus);
  EXPECT_GT(TextPixels(1), 0) << "both while the point moves";
  EXPECT_GT(TextPixels(2), 0);
  for (int i = 0; i < 100 && (point.Position & kPointTargetBits); ++i) {
    world->clock.SimTime += 10;
    AdvancePoints(*world, platform);
  }
  ASSERT_EQ(point.Position & kPointPositionBits, kPointMinus);
  EXPECT_GT(TextPixels(1), 0) << "the menu redrawn when the movement ends: POL+";
  EXPECT_EQ(TextPixels(2), 0);

  RunLabel(1);
  EXPECT_EQ(OpenedMenu(), "OpenMenu 2 3001") << "still open after POL+";
  EXPECT_EQ(point.Position & kPointTargetBits, kPointTargetPlus);
}

// The four signal commands from the menu of the route's start signal, right-clicked where it is
// drawn; each closes the menu.
TEST_F(ElementMenus, TheSignalMenuGivesTheFourSignalCommands) {
  struct Case {
    const char* name;
    std::vector<int> labels;
    int state;           // the signal's state afterwards
    bool linked;         // still linked to its route
    bool automatic;      // in automatic mode
    bool releaseBooked;  // a delayed release waits
  };
  const Case cases[] = {
      {"STŮJ", {1}, Colour::Stop, false, false, false},
      {"RC", {2}, Colour::Stop, false, false, true},
      {"STŮJ, then DN", {1, 3}, Colour::Proceed, true, false, false},
      {"AS", {4}, Colour::Proceed, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const FoundRoute route = Expected("A1S", "A3", 'V');
    SetRoute(route);
    const MainSignal& signal = world->layout.MainSignals[MainSignalIndex("A1S")];
    ASSERT_EQ(signal.State, Colour::Proceed);
    for (const int label : c.labels) {
      Click(kMouseRight, SignalPoint("A1S"));
      ASSERT_EQ(OpenedMenu(), "OpenMenu 1 " + std::to_string(1000 + MainSignalIndex("A1S")));
      RunLabel(label);
      EXPECT_EQ(OpenedMenu(), "") << "label " << label << " closes the menu";
      EXPECT_EQ(world->shell.MouseX, SignalPoint("A1S").x) << "the mouse back where the menu was opened";
      EXPECT_EQ(world->shell.MouseY, SignalPoint("A1S").y);
    }
    EXPECT_EQ(signal.State, c.state);
    EXPECT_EQ(signal.RouteLink > 0, c.linked);
    EXPECT_EQ((signal.Flags & kSignalAutomatic) != 0, c.automatic);
    const Station& station = world->layout.Stations[StationIndex('A')];
    bool booked = false;
    for (const std::int32_t due : station.ReleaseDue) booked = booked || due != kNever;
    EXPECT_EQ(booked, c.releaseBooked);
  }
}

// The signal menu's automatic label shows the signal's mode.
TEST_F(ElementMenus, TheAutomaticLabelShowsTheSignalsMode) {
  MainSignal& signal = world->layout.MainSignals[MainSignalIndex("A1S")];
  for (const bool automatic : {false, true}) {
    signal.Flags = automatic ? signal.Flags | kSignalAutomatic : signal.Flags & ~kSignalAutomatic;
    Click(kMouseRight, SignalPoint("A1S"));
    EXPECT_EQ(RowOf(world->panel.MenuLabels, MenuRow::Signals)[4].View(), automatic ? "  AS < " : "  AS > ");
    Click(kMouseRight, {300, 400});
  }
}

// The speed menu of a train opens with the train's percentage highlighted and written white;
// a label orders its speed.
TEST_F(ElementMenus, TheSpeedMenuOpensAtTheTrainsPercentage) {
  world->trains.TrainTable.Allocate(3);
  TrainRecord& train = world->trains.TrainTable[2];
  train.Line = "12345";
  const struct {
    std::uint8_t percent;
    std::uint8_t label;
  } cases[] = {{100, 1}, {80, 2}, {60, 3}, {40, 4}, {20, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.percent});
    train.SpeedPercent = c.percent;
    OpenMenu(*world, platform, MenuClass::TrainSpeed, kListedTrainMenuCode + 2);
    EXPECT_EQ(world->commands.HighlightedLabel, c.label);
    EXPECT_EQ(world->panel.WhiteLabel, c.label);
    EXPECT_GT(TextPixels(c.label, Colour::MenuWhiteLabel), 0);
    const int other = c.label == 1 ? 2 : 1;
    EXPECT_EQ(TextPixels(other, Colour::MenuWhiteLabel), 0);
    CloseMenu(*world, platform);
  }
  OpenMenu(*world, platform, MenuClass::TrainSpeed, kListedTrainMenuCode + 2);
  RunLabel(4);
  EXPECT_EQ(train.SpeedPercent, 40);
  EXPECT_EQ(OpenedMenu(), "");
}

// "UZ" and "ZUZ" queue a class-4 command into the crossing's station's stack, also in mode "Z",
// and are refused like any other command when the stack is full.
TEST_F(ElementMenus, ACrossingCommandIsQueuedAndRefusedWhenTheStackIsFull) {
  const LevelCrossing& crossing = world->layout.LevelCrossings[1];
  const char station = crossing.Name.At(1);
  CommandStack& stack = Stack(station);
  stack.Mode = 'Z';
  const struct {
    int label;
    std::string segment, text;
  } cases[] = {{2, "UA", "UZ PZZ A"}, {3, "ZA", "ZUZ PZZ A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::uint8_t before = stack.Count;
    Click(kMouseRight, {crossing.X, crossing.Y});
    ASSERT_EQ(OpenedMenu(), "OpenMenu 8 8001");
    RunLabel(c.label);
    ASSERT_EQ(stack.Count, before + 1);
    const CommandEntry& entry = stack.Entries[stack.Count];
    EXPECT_EQ(entry.Segments[1].View(), c.segment);
    EXPECT_EQ(entry.Label.View(), c.text);
    EXPECT_EQ(entry.RouteClass, 4);
    EXPECT_EQ(world->panel.ViaPointsHideTime, world->clock.SimTime + 60) << "the label stays 6 s";
  }
  while (stack.Count < kCommandStackSize) {
    Click(kMouseRight, {crossing.X, crossing.Y});
    RunLabel(2);
  }
  const std::uint16_t linesBefore = world->panel.MessageLines;
  Click(kMouseRight, {crossing.X, crossing.Y});
  RunLabel(2);
  EXPECT_EQ(stack.Count, kCommandStackSize);
  EXPECT_EQ(world->panel.MessageLines, linesBefore + 1) << "the full stack's message";
}

// A local post's menu: "PST" asks a post that is not active to take its area over through its
// station's stack; "VÝZVA" calls an active post, with an answer time, and calls it off again.
TEST_F(ElementMenus, ThePostMenuQueuesTheHandOverAndCallsThePost) {
  ASSERT_GT(world->layout.AuxPosts.Count(), 0u);
  AuxPost& post = world->layout.AuxPosts[1];
  post.Flags = 0;
  CommandStack& stack = Stack(post.Name.At(1));
  stack.Mode = 'Z';
  const std::uint8_t before = stack.Count;
  OpenMenu(*world, platform, MenuClass::LocalArea, kLocalAreaMenuCode + 1);
  EXPECT_EQ(RowOf(world->panel.MenuLabels, MenuRow::Posts)[1].View(), "  PST >");
  RunLabel(1);
  ASSERT_EQ(stack.Count, before + 1);
  EXPECT_EQ(stack.Entries[stack.Count].Segments[1].Str(), "K001" + post.Text.Str());
  EXPECT_EQ(stack.Entries[stack.Count].RouteClass, kLocalAreaCommand);

  OpenMenu(*world, platform, MenuClass::LocalArea, kLocalAreaMenuCode + 1);
  RunLabel(3);
  EXPECT_EQ(post.Flags & kPostCalled, 0) << "a post that is not active is not called";
  post.Flags = kPostActive;
  const std::int32_t now = world->clock.SimTime;
  OpenMenu(*world, platform, MenuClass::LocalArea, kLocalAreaMenuCode + 1);
  RunLabel(3);
  EXPECT_NE(post.Flags & kPostCalled, 0);
  EXPECT_GE(post.Time1, now + 200);
  EXPECT_LT(post.Time1, now + 1500);
  OpenMenu(*world, platform, MenuClass::LocalArea, kLocalAreaMenuCode + 1);
  EXPECT_EQ(RowOf(world->panel.MenuLabels, MenuRow::Posts)[3].View(), std::string_view("VÝZVA <"_cz));
  RunLabel(3);
  EXPECT_EQ(post.Flags & kPostCalled, 0);
  EXPECT_EQ(post.Time1, kNever);
}

// The station menu offers the train list only when the station's file is there (whatever the case
// of its name); the list is shown with the run paused meanwhile.
TEST_F(ElementMenus, TheStationMenuOffersTheTrainListWhenItsFileExists) {
  const auto dir = std::filesystem::temp_directory_path() / "verno-train-lists";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  world->paths.areaDir = dir;
  world->shell.trace.enabled = true;
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "with the file" : "without it");
    if (present) std::ofstream(dir / "SEZNAMQ7A.TXT") << "list\n";
    world->shell.trace.steps.clear();
    OpenMenu(*world, platform, MenuClass::Station, kStationMenuCode + 'A');
    EXPECT_EQ(RowOf(world->panel.MenuLabels, MenuRow::Stations)[3].View(), present ? " SEZNAM" : "");
    RunLabel(3);
    EXPECT_EQ(Contains(world->shell.trace.steps, "ShowTrainList A"), present);
    EXPECT_FALSE(world->shell.Paused);
    EXPECT_EQ(OpenedMenu(), "");
  }
  std::filesystem::remove_all(dir);
}

// The line track menu: the direction of a free track is turned, "NOUZ." orders the emergency
// reversal, and the twin track follows.
TEST_F(ElementMenus, TheTrackMenuTurnsTheTrackAndOrdersTheEmergencyReversal) {
  LayoutArray<LineTrack>& lines = world->layout.LineTracks;
  ASSERT_GE(lines.Count(), 2u);
  LineTrack& line = lines[1];
  line.Twin = 2;
  line.DrawFlags &= static_cast<std::uint16_t>(~0x3E);  // no closure arrangement
  line.LineFlags = kLineFree;
  OpenMenu(*world, platform, MenuClass::Track, kTrackMenuCode + 1);
  RunLabel(1);
  EXPECT_EQ(line.LineFlags, kLineFree | kLineDirection);
  EXPECT_EQ(lines[2].LineFlags, line.LineFlags) << "the twin follows";

  line.LineFlags = 0;
  OpenMenu(*world, platform, MenuClass::Track, kTrackMenuCode + 1);
  RunLabel(5);
  EXPECT_EQ(line.LineFlags, kLineEmergencyReversal | kLineOccupied);
  EXPECT_EQ(line.LineTime, world->clock.SimTime + 1800);
  EXPECT_EQ(lines[2].LineTime, line.LineTime);
  OpenMenu(*world, platform, MenuClass::Track, kTrackMenuCode + 1);
  RunLabel(1);
  EXPECT_EQ(line.LineFlags & kLineDirection, 0) << "not turned while it is not free";
}

// "ČÍS." sends on the loose locomotive that stands alone on a track: a light engine by its number,
// any other after asking for its destination; nothing while a route is composed or the track is
// not as said.
TEST_F(ElementMenus, TheNumberLabelSendsOnTheLooseLocomotive) {
  constexpr std::uint16_t kTrack = 1;
  struct Case {
    const char* what;
    std::string occupants;
    bool trainThere, composing, sectionFree;
    std::uint16_t sectionFlags;
    bool asked;            // the destination is asked for
    std::string numbered;  // the light engine sent by its number, empty: not
  };
  const Case cases[] = {
      {"without a number", "*=?????", false, false, false, 0, true, ""},
      {"taken off a train", "*=OPER.", false, false, false, 0, true, ""},
      {"with a number of a train", "*=36304", false, false, false, 0, true, ""},
      {"a light engine", "*=71234", false, false, false, 0, false, "71234"},
      {"a train stands there too", "*=?????", true, false, false, 0, false, ""},
      {"a route is being composed", "*=?????", false, true, false, 0, false, ""},
      {"the section is free", "*=?????", false, false, true, 0, false, ""},
      {"the section is of a fast class", "*=?????", false, false, false, 0x10, false, ""},
      {"a train set is parked there", "#=00003", false, false, false, 0, false, ""},
      {"the locomotive is second in the list", "  SPR  *=?????", false, false, false, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    world->shell.trace.enabled = true;
    StationTrack& track = world->layout.StationTracks[kTrack];
    TrackSection& section = world->layout.TrackSections[SplitCode(track.Neighbours[2]).index];
    section.State = c.sectionFree ? Colour::FreeTrack : Colour::Occupied;
    section.Flags = c.sectionFlags;
    track.Occupants = c.occupants;
    if (c.trainThere) {
      world->trains.TrainTable.Allocate(2);
      world->trains.TrainTable[1].Line = "12345";
      track.TrainIndex = 1;
    }
    OpenMenu(*world, platform, MenuClass::Train, kTrainBoxMenuCode + kTrack);
    if (c.composing) world->routes.composing.CommandLabel = "VL.CESTA POD ";
    HighlightLabel(*world, 4);
    ExecuteLabel(*world, platform);
    EXPECT_EQ(world->commands.WaitingForDestination, c.asked);
    if (c.asked) {
      EXPECT_EQ(world->commands.WaitingEngineTrack, kTrack);
      EXPECT_EQ(world->panel.ViaPointsHideTime, world->clock.SimTime + 100) << "the question stays 10 s";
    }
    const std::string sent = "RouteNumberedEngine 1 " + c.numbered + " " + std::string(1, track.Name.At(1));
    EXPECT_EQ(Contains(world->shell.trace.steps, sent), !c.numbered.empty());
    EXPECT_EQ(OpenedMenu(), "");
  }
}

// Label 4 of a line track: a track closed at the area's entry offers "NULN" while its request box
// is idle, one closed with a block box switches the box's red mark, others offer nothing.
TEST_F(ElementMenus, TheEntryLabelOfALineTrack) {
  constexpr std::uint16_t kLine = 2;
  struct Case {
    const char* what;
    std::uint16_t drawFlags;
    std::uint16_t boxFlags;  // of the request box at the track's end
    std::uint8_t blockFlags;
    std::string label;
    bool entryReset;
    std::uint8_t blockFlagsAfter;
  };
  const Case cases[] = {
      {"closed at the entry, the box idle", 0x0008, 0, 0, "  NULN ", true, 0},
      {"closed at the entry, an offer shown", 0x0008, kRequestOffered, 0, "", false, 0},
      {"closed at the entry, an offer accepted", 0x0010, kRequestAccepted, 0, "", false, 0},
      {"closed at the entry, an offer refused", 0x0010, kRequestRefused, 0, "  NULN ", true, 0},
      {"with a block box, not red", 0x0002, 0, 0, " ZAKN >", false, kLineBlockBoxRed},
      {"with a block box, red", 0x0004, 0, kLineBlockBoxRed, " ZAKN <", false, 0},
      {"no closure arrangement", 0x0001, 0, 0, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    world->shell.trace.enabled = true;
    LineTrack& line = world->layout.LineTracks[kLine];
    line.Twin = 0;
    line.DrawFlags = c.drawFlags;
    line.BlockFlags = c.blockFlags;
    ASSERT_GT(world->layout.RequestBoxes.Count(), 0u);
    RequestBox& box = world->layout.RequestBoxes[1];
    box.Neighbour = kLine;
    box.Flags = c.boxFlags;
    OpenMenu(*world, platform, MenuClass::Track, kTrackMenuCode + kLine);
    EXPECT_EQ(RowOf(world->panel.MenuLabels, MenuRow::Tracks)[4].View(), std::string_view(c.label));
    RunLabel(4);
    EXPECT_EQ(Contains(world->shell.trace.steps, "ResetAreaEntry 2"), c.entryReset);
    EXPECT_EQ(line.BlockFlags, c.blockFlagsAfter);
  }
}

// "VÝL" closes a free line track, with the closure bonus for a track whose code ends in a blank,
// and opens it again; with planned closures only the requested closure begins.
TEST_F(ElementMenus, ClosingALineTrackFromItsMenu) {
  constexpr std::uint16_t kLine = 3;
  struct Case {
    const char* what;
    std::uint8_t setting;
    std::string code;
    std::uint8_t flags;
    bool closed;
    std::int32_t bonus;
    std::int32_t until;  // the closure's end, from now
  };
  const Case cases[] = {
      {"free closure", kClosuresByUser, "A1B", kLineFree, true, 0, 18000},
      {"free closure, a code ending in a blank", kClosuresByUser, "A1 ", kLineFree, true, 50, 18000},
      {"free closure of a track that may not turn", kClosuresByUser, "A1 ", 0, false, 0, 0},
      {"planned closure, requested", kClosuresAutomatic, "A1 ", kLineFree | kLineEndNoticeGiven, true, 50,
       9000},
      {"planned closure, not requested", kClosuresAutomatic, "A1 ", kLineFree, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    world->settings.LineClosures = c.setting;
    world->situation.closure.ClosureLength = 9000;
    world->trains.ScoreObtained = 100;
    LineTrack& line = world->layout.LineTracks[kLine];
    line.Twin = 0;
    line.DrawFlags &= static_cast<std::uint16_t>(~0x3E);
    line.TrackCode = c.code;
    line.LineFlags = c.flags;
    line.LineTime = 0;
    OpenMenu(*world, platform, MenuClass::Track, kTrackMenuCode + kLine);
    RunLabel(3);
    EXPECT_EQ((line.LineFlags & kLineClosed) != 0, c.closed);
    EXPECT_EQ(world->trains.ScoreObtained, 100 + c.bonus);
    if (c.closed) {
      EXPECT_EQ(line.LineTime, world->clock.SimTime + c.until);
      EXPECT_EQ(line.LineFlags & kLineEndNoticeGiven, 0);
    }
  }
}

// A right click on any pixel of a train's number in a line track's list opens that train's speed
// menu; the rows without a train take no click.
TEST_F(ElementMenus, ARightClickOnAListedTrainOpensItsSpeedMenu) {
  constexpr std::uint16_t kTrain = 2;
  const struct {
    std::uint16_t line;
    std::size_t row;
  } cases[] = {{1, 1}, {1, 2}, {2, 1}, {4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("line track " + std::to_string(c.line) + ", row " + std::to_string(c.row));
    Fresh();
    world->trains.TrainTable.Allocate(3);
    world->trains.TrainTable[kTrain].Line = "  581";
    LineTrack& line = world->layout.LineTracks[c.line];
    line.Twin = 0;
    line.Trains[c.row] = kTrain;
    FilledBox(*world, 0, 0, 799, 599, Colour::Background);
    DrawLineTrackTrains(*world, c.line, true);
    std::vector<ScreenPoint> drawn;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (PixelColourIndex(*world, x, y) == Colour::InfoText) drawn.push_back({x, y});
    ASSERT_FALSE(drawn.empty());
    for (const ScreenPoint at : {drawn.front(), drawn[drawn.size() / 2], drawn.back()}) {
      Click(kMouseRight, at);
      EXPECT_EQ(OpenedMenu(), "OpenMenu 7 7002") << at.x << " " << at.y;
      Click(kMouseRight, {300, 400});
      ASSERT_EQ(OpenedMenu(), "");
    }
    // The same place in the neighbouring row, which lists nothing: rows are 8 pixels apart, in
    // the direction the list runs.
    const int rowStep = (line.DrawFlags & kLineListUpwards) ? -8 : 8;
    const int towardsEmpty = c.row == 1 ? 1 : -1;
    Click(kMouseRight, {drawn.front().x, drawn.front().y + towardsEmpty * rowStep});
    EXPECT_EQ(OpenedMenu(), "") << "an empty row";
  }
}

// The locomotive asked for by "ČÍS." goes where the next left click on a station's label sends it,
// and the question is taken off the command line.
TEST_F(ElementMenus, TheNextStationClickedAfterTheNumberLabelRoutesTheLocomotive) {
  constexpr std::uint16_t kTrack = 1;
  world->shell.trace.enabled = true;
  StationTrack& track = world->layout.StationTracks[kTrack];
  world->layout.TrackSections[SplitCode(track.Neighbours[2]).index].State = Colour::Occupied;
  track.Occupants = "*=?????";
  OpenMenu(*world, platform, MenuClass::Train, kTrainBoxMenuCode + kTrack);
  // The command line: a row across it, lit while the question is shown.
  const auto commandLineLit = [&] {
    int lit = 0;
    for (int x = 0; x < 400; ++x) lit += PixelColourIndex(*world, x, 592) != Colour::Background;
    return lit;
  };
  RunLabel(4);
  ASSERT_TRUE(world->commands.WaitingForDestination);
  ASSERT_GT(commandLineLit(), 0);
  const Station& b = world->layout.Stations[StationIndex('B')];
  Click(kMouseLeft, {b.X + 40, b.Y - 5});
  EXPECT_TRUE(Contains(world->shell.trace.steps, "RouteEngineTo 1 B"));
  EXPECT_FALSE(world->commands.WaitingForDestination);
  EXPECT_EQ(commandLineLit(), 0) << "the question is gone from the command line";
}

}  // namespace
}  // namespace verno::testing
