// The route-composing dialogue, the station areas and the stack window on the bundled area,
// clicked at the panel positions of its records.
#include "commands/MouseInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "commands/RouteDialogue.h"
#include "commands/StationClicks.h"
#include "panel/MessageAreas.h"
#include "screen/Draw.h"

namespace verno::testing {
namespace {

constexpr ScreenPoint kPromptPixel{0, 589};  // the prompt line's corner: its background
// Lies inside the open stack window: label colour while it is shown, background once it is closed.
constexpr ScreenPoint kStackWindowPixel{67, 0};

using MouseDialogue = BundledArea;

// Two clicks, start signal and end track, queue the command in the station's stack.
TEST_F(MouseDialogue, TwoClicksQueueTheCommandWithItsSegmentLabelAndClass) {
  // Expected() looks the route up by signal, track and kind; button and modifiers are those of the
  // first click and settle the route class. The end track takes a plain left click in both
  // classes. Station names the stack that must receive the command, which is the start signal's.
  const struct Case {
    const char* signal;
    const char* track;
    char kind;
    std::uint8_t button, modifiers;
    char station;
    const char* label;
    std::uint8_t routeClass;
  } cases[] = {
      {"A1S", "A3", 'V', kMouseLeft, 0, 'A', "1S 3K", kTrainRoute},    // entry signal to a station track
      {"A1S", "A1", 'V', kMouseLeft, 0, 'A', "1S 1K", kTrainRoute},    // the through track
      {"AS1", "A1B", 'V', kMouseLeft, 0, 'A', "S1 A1B", kTrainRoute},  // exit onto the line
      {"CL4", "CVÝTAH", 'P', kMouseMiddle, 0, 'C', "L4 VÝTAK", kShuntFromMainSignal},
      {"CL4", "CVÝTAH", 'P', kMouseLeft, kCtrlHeld, 'C', "L4 VÝTAK", kShuntFromMainSignal},  // Ctrl+left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " -> " + c.track);
    Fresh();
    const FoundRoute route = Expected(c.signal, c.track, c.kind);
    Click(c.button, SignalPoint(c.signal), c.modifiers);
    // The counter is 1 while nothing is composed, so it gives the number of the click that comes
    // next.
    EXPECT_EQ(world->routes.composing.ClickCounter, 2) << "the start is taken";
    EXPECT_EQ(world->routes.composing.RouteClass, c.routeClass);
    EXPECT_EQ(PixelColourIndex(*world, kPromptPixel.x, kPromptPixel.y), Colour::ClockText)
        << "the prompt shows";
    Click(kMouseLeft, EndPoint(route.end));

    const CommandStack& stack = Stack(c.station);
    ASSERT_EQ(stack.Count, 1);
    const CommandEntry& entry = stack.Entries[1];
    EXPECT_EQ(entry.Segments[1].View(), StackedSegment(route, c.routeClass));
    // Positions count from 1 and a code takes four characters, so after a path of three codes the
    // signal's index stands at position 13.
    EXPECT_EQ(entry.Segments[1].At(1 + 4 * CodeCount(route.path)),
              static_cast<char>(SplitCode(route.start).index))
        << "the start signal's index after the codes";
    // No further signal was clicked on the way, so the command has a single segment.
    EXPECT_TRUE(entry.Segments[2].Empty());
    EXPECT_EQ(entry.RouteClass, c.routeClass);
    // Labels are kept in code page 1250 while this source is UTF-8, hence the conversion. The
    // signal's name loses its station letter: A1S is written 1S.
    EXPECT_EQ(std::string(entry.Label.View()), Utf8ToCp1250(c.label));
    EXPECT_TRUE(world->routes.composing.CommandLabel.Empty()) << "the dialogue is over";
    EXPECT_EQ(world->commands.DividingX, kNoDividingX);
  }
}

TEST_F(MouseDialogue, AViaPointClickedOnTheWayLeadsTheRouteOverIt) {
  // Both routes have the same ends; only the demanded via tells them apart. If the paths were
  // equal, the stored segment could not show whether the click on the via point had any effect.
  const FoundRoute direct = Expected("A1S", "A1B", 'V');
  const FoundRoute over = Expected("A1S", "A1B", 'V', "4K");
  ASSERT_NE(direct.path, over.path) << "the via changes the route";
  const ViaPoint& via = world->layout.ViaPoints[SplitCode(over.via).index];

  Click(kMouseLeft, SignalPoint("A1S"));
  Click(kMouseLeft, {via.X, via.Y});
  // Vias are kept by segment; with only the start signal clicked, this one belongs to the first.
  EXPECT_EQ(world->routes.composing.SegmentVia[1], over.via);
  EXPECT_EQ(PixelColourIndex(*world, via.X, via.Y), Colour::TrainRoute) << "the via point is marked";
  Click(kMouseLeft, EndPoint(over.end));

  const CommandEntry& entry = Stack('A').Entries[1];
  EXPECT_EQ(entry.Segments[1].View(), StackedSegment(over, kTrainRoute));
  // The via only steers the search. The stored path is compared code by code because a via code
  // left in it would stand among the route's own elements.
  for (std::size_t i = 1; i <= CodeCount(entry.Segments[1]); ++i)
    EXPECT_NE(SplitCode(CodeAt(entry.Segments[1], i)).kind, kViaPointKind)
        << "no via code in the stored path";
  EXPECT_EQ(std::string(entry.Label.View()), "1S 4K A1B");
  EXPECT_EQ(PixelColourIndex(*world, via.X, via.Y), Colour::Background) << "the via point hidden again";
}

// Via points of kind "V" serve train routes only; "S" ones shunting routes too.
TEST_F(MouseDialogue, AViaPointOfTrainRoutesIsNotTakenByAShuntingRoute) {
  // The start's button decides the class of the route: left for a train route, middle for a
  // shunting route. The same via point 4K is thus offered to both classes, and VÝT shows that a
  // shunting route can take one.
  const struct Case {
    const char* signal;
    std::uint8_t button;
    const char* via;
    bool taken;
  } cases[] = {
      {"A1S", kMouseLeft, "4K", true},
      {"AS1", kMouseMiddle, "4K", false},
      {"CL5", kMouseMiddle, "VÝT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " " + c.via);
    Fresh();
    std::uint16_t via = 0;
    // Via points are numbered from 1, so 0 can stand for not found and also ends the search at the
    // first match.
    for (std::uint16_t i = 1; i <= world->layout.ViaPointCount() && via == 0; ++i)
      if (world->layout.ViaPoints[i].Name == Utf8ToCp1250(c.via)) via = i;
    ASSERT_NE(via, 0);
    const ViaPoint& point = world->layout.ViaPoints[via];
    Click(c.button, SignalPoint(c.signal));
    ASSERT_EQ(world->routes.composing.ClickCounter, 2);
    Click(kMouseLeft, {point.X, point.Y});
    // A refused via leaves the segment's entry at 0, with the command still being composed.
    EXPECT_EQ(world->routes.composing.SegmentVia[1], c.taken ? MakeCode(kViaPointKind, via) : 0);
  }
}

TEST_F(MouseDialogue, AnImpossiblePairShowsWrongChoiceAndAbandonsTheCommand) {
  // From the entry signal of Podlesí to a track of Rozcestí: no path between them.
  const FoundRoute elsewhere = Expected("B1S", "B3", 'V');
  Click(kMouseLeft, SignalPoint("A1S"));
  Click(kMouseLeft, EndPoint(elsewhere.end));
  EXPECT_EQ(world->panel.MessageLines, 1) << "CHYBNÁ VOLBA";
  // Both stacks are looked at, since the start lies in one station and the end in the other.
  EXPECT_EQ(Stack('A').Count, 0);
  EXPECT_EQ(Stack('B').Count, 0);
  EXPECT_TRUE(world->routes.composing.CommandLabel.Empty());
  // Back to the idle state: counter 1, no label and no pending segment, so the next signal click
  // starts a new command.
  EXPECT_EQ(world->routes.composing.ClickCounter, 1);
  EXPECT_TRUE(world->routes.composing.PendingSegments[1].Empty());
}

TEST_F(MouseDialogue, ARightClickCancelsTheComposedCommand) {
  const MainSignal& start = world->layout.MainSignals[MainSignalIndex("A1S")];
  Click(kMouseLeft, SignalPoint("A1S"));
  // A1S faces right and is drawn to its left: its frame's right edge stands clear of it.
  const ScreenPoint frame{start.X + 1, start.Y - 4}, head{start.X, start.Y - 3};
  ASSERT_EQ(PixelColourIndex(*world, frame.x, frame.y), Colour::RouteStartFrame) << "the start is framed";
  // An empty place of the panel, so the click can only mean cancel and opens no menu.
  Click(kMouseRight, {300, 400});
  EXPECT_TRUE(world->routes.composing.CommandLabel.Empty());
  EXPECT_EQ(world->routes.composing.ClickCounter, 1);
  EXPECT_EQ(world->routes.composing.RouteClass, 0);
  EXPECT_EQ(world->routes.composing.ClickedCodes[1], 0);
  EXPECT_EQ(PixelColourIndex(*world, frame.x, frame.y), Colour::Background) << "the frame erased";
  EXPECT_EQ(PixelColourIndex(*world, head.x, head.y), Colour::Stop) << "the signal drawn again under it";
  EXPECT_EQ(PixelColourIndex(*world, kPromptPixel.x, kPromptPixel.y), Colour::Background)
      << "the prompt cleared";
  // With the start forgotten, this track is no longer the end of anything; a start code left
  // behind would queue 1S 3K here.
  Click(kMouseLeft, EndPoint(Expected("A1S", "A3", 'V').end));
  EXPECT_EQ(Stack('A').Count, 0) << "a track click after the cancel starts nothing";
}

// A further signal counts only with the start's direction, in its station, while the counter is
// at most four.
TEST_F(MouseDialogue, AFurtherSignalIsTakenOnlyInTheStartsDirectionAndUpToTheFourthClick) {
  // counterBefore is the counter when the second signal is clicked. A signal that is taken raises
  // it by one and adds its name to the label; one that is refused leaves both as they were and
  // does not abandon the command.
  const struct Case {
    const char* next;
    std::uint8_t counterBefore;
    bool taken;
    std::uint8_t button = kMouseLeft;
  } cases[] = {
      {"AS1", 2, true},                 // the exit signal ahead
      {"AS1", 4, true},                 // the fourth click
      {"AS1", 5, false},                // a fifth signal click
      {"AL1", 2, false},                // the other direction
      {"B1S", 2, false},                // another station
      {"AS1", 2, false, kMouseMiddle},  // a middle click while a train route is composed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.next) + " at " + std::to_string(c.counterBefore));
    Fresh();
    Click(kMouseLeft, SignalPoint("A1S"));
    RouteComposing& composing = world->routes.composing;
    // Stands in for earlier clicks by repeating the start's code: for a counter of 4 the places 2
    // and 3 are filled, for 2 none. The counter is then set to match.
    for (std::uint8_t k = 2; k < c.counterBefore; ++k) composing.ClickedCodes[k] = composing.ClickedCodes[1];
    composing.ClickCounter = c.counterBefore;
    const std::string label = composing.CommandLabel.Str();
    Click(c.button, SignalPoint(c.next));
    EXPECT_EQ(composing.ClickCounter, c.taken ? c.counterBefore + 1 : c.counterBefore);
    // The name goes in without its station letter and with a blank after it, so AS1 adds "S1 " to
    // the label.
    EXPECT_EQ(composing.CommandLabel.Str(), c.taken ? label + std::string(c.next).substr(1) + " " : label);
    EXPECT_FALSE(composing.CommandLabel.Empty()) << "the command stays open";
    EXPECT_EQ(Stack('A').Count, 0);
  }
}

// The click on the second signal closes the first segment at once, from A1S to AS1. The end track
// then completes the second, from AS1 to the line, and both go into the stack as one command.
TEST_F(MouseDialogue, ASignalAfterTheStartGetsItsSegmentAndTheCommandEndsWithTwo) {
  const FoundRoute exit = Expected("AS1", "A1B", 'V');
  Click(kMouseLeft, SignalPoint("A1S"));
  Click(kMouseLeft, SignalPoint("AS1"));
  const RouteComposing& composing = world->routes.composing;
  ASSERT_FALSE(composing.PendingSegments[1].Empty());
  // A pending segment begins with the code of the signal it starts from.
  EXPECT_EQ(CodeAt(composing.PendingSegments[1], 1), MakeCode(kMainSignalKind, MainSignalIndex("A1S")));
  Click(kMouseLeft, EndPoint(exit.end));
  const CommandEntry& entry = Stack('A').Entries[1];
  EXPECT_FALSE(entry.Segments[1].Empty());
  // The second segment equals the route that would be stored if AS1 had been the start.
  EXPECT_EQ(entry.Segments[2].View(), StackedSegment(exit, kTrainRoute));
  EXPECT_EQ(std::string(entry.Label.View()), "1S S1 A1B");
}

TEST_F(MouseDialogue, TheLabelOfAQueuedCommandStaysThreeSeconds) {
  Click(kMouseLeft, SignalPoint("A1S"));
  // Set before the end click, because the three seconds are reckoned from the moment the command
  // is queued.
  world->clock.SimTime = 1000;
  Click(kMouseLeft, EndPoint(Expected("A1S", "A3", 'V').end));
  // Times are in tenths of a second: at 1029 the label is still there, at 1030 it goes.
  const struct {
    std::int32_t after;
    int colour;
  } cases[] = {{0, Colour::ClockText}, {29, Colour::ClockText}, {30, Colour::Background}};
  for (const auto& c : cases) {
    world->clock.SimTime = 1000 + c.after;
    ExpireCommandLine(*world);
    EXPECT_EQ(PixelColourIndex(*world, kPromptPixel.x, kPromptPixel.y), c.colour)
        << c.after << " tenths after";
  }
}

// The first command's label is due to go at 1030, but a second command is begun before that. At
// 1100 the old time has long passed, and it must not wipe the prompt of the command now being
// composed.
TEST_F(MouseDialogue, ANewCommandKeepsItsLabelPastTheLastOnesThreeSeconds) {
  Click(kMouseLeft, SignalPoint("A1S"));
  world->clock.SimTime = 1000;
  Click(kMouseLeft, EndPoint(Expected("A1S", "A3", 'V').end));
  Click(kMouseLeft, SignalPoint("A2S"));
  world->clock.SimTime = 1100;
  ExpireCommandLine(*world);
  EXPECT_EQ(PixelColourIndex(*world, kPromptPixel.x, kPromptPixel.y), Colour::ClockText);
}

// ---- station areas and the stack window ------------------------------------------------------

class StackWindow : public BundledArea {
 protected:
  // Three commands in the stack of Podlesí, then its label right-clicked.
  void QueueThreeAndOpen() {
    // Three different end tracks from one start give three labels that can be told apart: 1S 3K,
    // 1S 1K and 1S 4K, in this order.
    for (const char* track : {"A3", "A1", "A4"}) {
      Click(kMouseLeft, SignalPoint("A1S"));
      Click(kMouseLeft, EndPoint(Expected("A1S", track, 'V').end));
    }
    // A failed ASSERT only leaves this helper, not the test that called it.
    ASSERT_EQ(Stack('A').Count, 3);
    const Station& a = world->layout.Stations[StationIndex('A')];
    Click(kMouseRight, {a.X + 5, a.Y + 5});
  }
  // Rows are 11 pixels apart and counted from 1, so row 2 is clicked at y 27.
  static ScreenPoint Row(int i) { return {100, 11 * i + 5}; }
  // The buttons lie below the rows: row 5 is clicked at y 60, these at y 74.
  static constexpr ScreenPoint kAll{130, 74}, kYes{160, 74};

  // Joins the labels of the occupied entries in stack order, each closed by a bar. An entry counts
  // as occupied when its first segment is filled, so the number of bars is the number of commands.
  std::string Labels() {
    std::string out;
    for (const CommandEntry& e : Stack('A').Entries)
      if (!e.Segments[1].Empty()) out += std::string(e.Label.View()) + "|";
    return out;
  }
};

TEST_F(StackWindow, ARightClickOnTheStationLabelOpensItsStackWindow) {
  QueueThreeAndOpen();
  EXPECT_EQ(world->commands.StackWindowStation, 'A');
  EXPECT_EQ(PixelColourIndex(*world, kStackWindowPixel.x, kStackWindowPixel.y), Colour::Label);
  Click(kMouseRight, {500, 500});
  EXPECT_EQ(world->commands.StackWindowStation, 0) << "a right click closes it";
  EXPECT_EQ(PixelColourIndex(*world, kStackWindowPixel.x, kStackWindowPixel.y), Colour::Background);
}

// A left click on a row marks it, a second click on it takes the mark off again, and nothing
// leaves the stack before kYes. The remaining commands keep their order. With no entry marked, as
// after a click on the empty row 5, kYes just closes the window.
TEST_F(StackWindow, MarkedEntriesAreRemovedWithYes) {
  const struct Case {
    const char* name;
    std::vector<ScreenPoint> clicks;
    std::string left;
  } cases[] = {
      {"row 2", {Row(2), kYes}, "1S 3K|1S 4K|"},
      {"rows 1 and 3", {Row(1), Row(3), kYes}, "1S 1K|"},
      {"row 2 twice", {Row(2), Row(2), kYes}, "1S 3K|1S 1K|1S 4K|"},
      {"all", {kAll, kYes}, ""},
      {"row 5 is empty", {Row(5), kYes}, "1S 3K|1S 1K|1S 4K|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    QueueThreeAndOpen();
    for (const ScreenPoint p : c.clicks) Click(kMouseLeft, p);
    EXPECT_EQ(Labels(), c.left);
    // The stack's own count has to agree with the entries really left: two bars in "1S 3K|1S 4K|"
    // mean a count of 2.
    EXPECT_EQ(Stack('A').Count, std::count(c.left.begin(), c.left.end(), '|'));
    EXPECT_EQ(world->commands.StackWindowStation, 0) << "closed by ANO";
  }
}

// Each pair of clicks is one complete command, and the same command may be queued repeatedly. Five
// fit; only the sixth brings the message, and its dialogue ends just like that of a queued one.
TEST_F(StackWindow, ASixthClickedCommandIsRefusedByAFullStack) {
  const ScreenPoint start = SignalPoint("A1S"), end = EndPoint(Expected("A1S", "A3", 'V').end);
  for (int i = 1; i <= 6; ++i) {
    Click(kMouseLeft, start);
    Click(kMouseLeft, end);
  }
  EXPECT_EQ(Stack('A').Count, kCommandStackSize);
  EXPECT_EQ(world->panel.MessageLines, 1) << "the full stack's message";
  EXPECT_TRUE(world->routes.composing.CommandLabel.Empty());
}

TEST_F(StackWindow, TheModeFieldSwitchesTheStackMode) {
  const Station& a = world->layout.Stations[StationIndex('A')];
  // The field lies to the left of the station's recorded position, while the label opened by a
  // right click lies to its right.
  const ScreenPoint field{a.X - 10, a.Y + 5};
  // A plain click changes between 'Z' and 'P', one with Alt between 'Z' and 'K'. A plain click in
  // 'K' goes to 'Z', not to 'P'.
  const struct {
    std::uint8_t modifiers;
    char before, after;
  } cases[] = {{0, 'Z', 'P'}, {0, 'P', 'Z'}, {kAltHeld, 'Z', 'K'}, {kAltHeld, 'K', 'Z'}, {0, 'K', 'Z'}};
  for (const auto& c : cases) {
    Stack('A').Mode = c.before;
    Click(kMouseLeft, field, c.modifiers);
    EXPECT_EQ(Stack('A').Mode, c.after) << c.before << " with modifiers " << int{c.modifiers};
  }
}

// ---- clicks that reach nothing, and the click queue -----------------------------------------

TEST_F(MouseDialogue, ARightClickWithNothingOpenAndNothingUnderItDoesNothing) {
  world->shell.trace.enabled = true;
  // A copy of the whole picture, so that a single changed pixel shows.
  const auto before = world->screen.surface.IndexPlane();
  Click(kMouseRight, {300, 400});
  EXPECT_EQ(world->screen.surface.IndexPlane(), before);
  // The message is built only when the check fails, that is when there is a first step to name.
  EXPECT_TRUE(world->shell.trace.steps.empty()) << world->shell.trace.steps.front();
  EXPECT_TRUE(world->routes.composing.CommandLabel.Empty());
}

TEST_F(MouseDialogue, ARightClickOnASignalOpensItsMenu) {
  Click(kMouseRight, SignalPoint("A1S"));
  // The second number is the element's code: main signals start at 1000, so the signal with index
  // 7 would give 1007.
  EXPECT_EQ(OpenedMenu(), "OpenMenu 1 " + std::to_string(1000 + MainSignalIndex("A1S")));
  EXPECT_EQ(world->commands.HighlightedLabel, 1);
  Click(kMouseRight, {300, 400});
  EXPECT_EQ(OpenedMenu(), "") << "a second right click closes it";
}

// A press during the run is only stored, together with its position. One handling step then
// empties the queue in order, so a start and an end pressed between two ticks still make one
// command.
TEST_F(MouseDialogue, ClicksWaitForTheTickAndTwoOfOnePumpAreBothHandled) {
  const FoundRoute route = Expected("A1S", "A3", 'V');
  const ScreenPoint start = SignalPoint("A1S"), end = EndPoint(route.end);
  OnMouseDown(*world, platform, kMouseLeft, 0, start.x, start.y);
  OnMouseDown(*world, platform, kMouseLeft, 0, end.x, end.y);
  EXPECT_TRUE(world->routes.composing.CommandLabel.Empty()) << "nothing before the tick's step";
  EXPECT_EQ(world->shell.MouseX, end.x) << "the position is kept at once";
  HandlePendingClick(*world, platform);
  EXPECT_EQ(Stack('A').Count, 1);
  EXPECT_EQ(world->commands.pending.count, 0u);
}

// A press can be stored for the tick, handled at once or dropped. Only the pause handles it at
// once; with the start panel, the data check or no run in progress, the signal click is neither
// stored nor starts a command.
TEST_F(MouseDialogue, WhereClicksGo) {
  const ScreenPoint start = SignalPoint("A1S");
  const struct Case {
    const char* name;
    bool paused, startPanel, dataCheck, runInProgress;
    std::size_t stored;
    bool started;
  } cases[] = {
      {"in the run", false, false, false, true, 1, false},
      {"paused: at once", true, false, false, true, 0, true},
      {"start panel", false, true, false, true, 0, false},
      {"data check", false, false, true, true, 0, false},
      {"between runs", false, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    world->shell.Paused = c.paused;
    world->shell.StartPanelWaiting = c.startPanel;
    world->shell.dataCheck.Running = c.dataCheck;
    world->shell.RunInProgress = c.runInProgress;
    OnMouseDown(*world, platform, kMouseLeft, 0, start.x, start.y);
    EXPECT_EQ(world->commands.pending.count, c.stored);
    EXPECT_EQ(!world->routes.composing.CommandLabel.Empty(), c.started);
  }
}

// Right and middle clicks on elements open their menus; the clicks whose operations come with
// later subsystems reach them by name.
TEST_F(MouseDialogue, ClicksOnOtherElementsReachTheirOperations) {
  const LayoutState& g = world->layout;
  const LevelCrossing& crossing = g.LevelCrossings[1];
  const StationTrack& box = g.StationTracks[1];
  const LineTrack& line = g.LineTracks[1];
  const Station& a = g.Stations[StationIndex('A')];
  const ShuntSignal& se = g.ShuntSignals[1];
  const TrackSection& pointSection = g.TrackSections[g.PointEnds[1].Section];
  // The thousands of a code tell the kind of element and the rest is its index, as in 8001 for the
  // first crossing. For the station menu the rest is the station's letter.
  const struct Case {
    const char* name;
    std::uint8_t button, modifiers;
    ScreenPoint at;
    bool paused;
    std::string step;  // what the trace shows; empty: nothing
  } cases[] = {
      {"signal menu", kMouseRight, 0, SignalPoint("A1S"), false,
       "OpenMenu 1 " + std::to_string(1000 + MainSignalIndex("A1S"))},
      {"shunt signal menu", kMouseRight, 0, {se.X, se.Y}, false, "OpenMenu 1 2001"},
      {"crossing menu", kMouseRight, 0, {crossing.X, crossing.Y}, false, "OpenMenu 8 8001"},
      {"point menu with Alt",
       kMouseRight,
       kAltHeld,
       {pointSection.X, pointSection.Y},
       false,
       "OpenMenu 2 3001"},
      {"line track menu", kMouseRight, 0, {line.X, line.Y}, false, "OpenMenu 5 5001"},
      {"train box menu", kMouseRight, 0, {box.X + 10, box.Y}, false, "OpenMenu 6 6001"},
      {"station menu",
       kMouseRight,
       0,
       {a.X + 40, a.Y - 5},
       false,
       "OpenMenu 3 " + std::to_string(4000 + 'A')},
      {"train command menu", kMouseMiddle, 0, {box.X + 10, box.Y}, false, "OpenMenu 9 9001"},
      {"a train click", kMouseLeft, 0, {300, 400}, false, "TrainClick 300 400"},
      {"paused: no menu", kMouseRight, 0, SignalPoint("A1S"), true, ""},
      {"paused: no train click", kMouseLeft, 0, {300, 400}, true, ""},
  };
  // The cases share one world, so each first puts back what the previous one left: the trace, the
  // pause, and the open menu with its station and element.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->shell.trace.steps.clear();
    world->shell.trace.enabled = true;
    world->shell.Paused = c.paused;
    world->commands.StationMenuStation = 0;
    world->panel.OpenMenuClass = 0;
    world->panel.SelectedElement = 0;
    Click(c.button, c.at, c.modifiers);
    std::vector<std::string> reached = world->shell.trace.steps;
    // An open menu is read from the panel's state and not from the trace. Putting it in front of
    // the traced steps lets one comparison cover both.
    if (const std::string menu = OpenedMenu(); !menu.empty()) reached.insert(reached.begin(), menu);
    // The whole list is compared, so a click that reaches a second operation besides the expected
    // one fails too.
    EXPECT_EQ(reached, c.step.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.step});
    EXPECT_TRUE(world->routes.composing.CommandLabel.Empty());
  }
}

TEST_F(MouseDialogue, WhilePausedASignalClickStillStartsACommand) {
  world->shell.Paused = true;
  const ScreenPoint start = SignalPoint("A1S");
  // Pressed without the handling step that follows in the run, so whatever happens here comes from
  // the press itself.
  OnMouseDown(*world, platform, kMouseLeft, 0, start.x, start.y);
  EXPECT_EQ(world->routes.composing.ClickCounter, 2) << "handled at once, no tick runs the queue";
}

TEST_F(MouseDialogue, TheHoverHighlightsWhatTheMouseRestsOnOnce) {
  world->shell.trace.enabled = true;
  const ScreenPoint at = SignalPoint("A1S");
  OnMouseMove(*world, at.x, at.y);
  const std::string highlight = "HighlightElement " + std::to_string(1000 + MainSignalIndex("A1S"));
  // The first step at 1000 starts the rest. At 1002 two tenths are not yet enough, at 1003 the
  // highlight comes, and at 1010 it is not repeated.
  const struct {
    std::int32_t time;
    std::size_t steps;
  } ticks[] = {{1000, 0}, {1002, 0}, {1003, 1}, {1010, 1}};  // more than two tenths of rest
  for (const auto& t : ticks) {
    world->clock.SimTime = t.time;
    HoverStep(*world, platform);
    EXPECT_EQ(world->shell.trace.steps.size(), t.steps) << "at " << t.time;
  }
  EXPECT_EQ(world->shell.trace.steps.front(), highlight);
}

TEST_F(MouseDialogue, TheHoverHighlightsTheMenuLabelUnderTheMouse) {
  Click(kMouseRight, SignalPoint("A1S"));
  ASSERT_NE(world->panel.OpenMenuClass, 0);
  // A pixel inside label i's box: labels 1..5 on the left, 6..10 50 pixels to the right.
  const auto boxColour = [&](int i) {
    const int c = i > 5 ? 1 : 0, k = i - 5 * c;
    return PixelColourIndex(*world, 80 + 50 * c, 8 + 11 * k);
  };
  // The left column is also hit at x 50, left of its boxes. Rows change every 11 pixels: y 25 is
  // still label 1, y 30 is label 2. At y 90 there is no label, and the last one, 7, stays
  // highlighted.
  const struct {
    ScreenPoint at;
    int highlighted;
  } moves[] = {{{50, 20}, 1}, {{60, 25}, 1}, {{50, 30}, 2}, {{140, 30}, 7}, {{50, 90}, 7}};
  for (const auto& m : moves) {
    OnMouseMove(*world, m.at.x, m.at.y);
    HoverStep(*world, platform);
    EXPECT_EQ(world->commands.HighlightedLabel, m.highlighted) << m.at.x << " " << m.at.y;
    // Looks at all ten boxes, so that a highlight left on the previous label is noticed.
    for (int i = 1; i <= 10; ++i)
      EXPECT_EQ(boxColour(i), i == m.highlighted ? Colour::MenuHighlight : Colour::Label)
          << "label " << i << " at " << m.at.x << " " << m.at.y;
  }
}

TEST_F(MouseDialogue, ALeftClickOnAStationLabelRoutesTheWaitingLocomotive) {
  world->shell.trace.enabled = true;
  // The waiting state is set by hand, without the menu that normally asks for the destination;
  // track 7 only has to come back in the traced step.
  world->commands.WaitingForDestination = true;
  world->commands.WaitingEngineTrack = 7;
  const Station& b = world->layout.Stations[StationIndex('B')];
  Click(kMouseLeft, {b.X + 40, b.Y - 5});
  EXPECT_NE(std::find(world->shell.trace.steps.begin(), world->shell.trace.steps.end(), "RouteEngineTo 7 B"),
            world->shell.trace.steps.end());
  // The question is answered by one click, so the next click on a station label routes nothing.
  EXPECT_FALSE(world->commands.WaitingForDestination);
}

}  // namespace
}  // namespace verno::testing
