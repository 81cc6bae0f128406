// Queueing composed commands into the stations' command stacks.
#include "routes/RouteSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "world/World.h"

namespace verno {
namespace {

// Two stations: "A" divides at x 300 and names "B" as its linked station.
std::unique_ptr<World> TwoStations() {
  auto world = std::make_unique<World>();
  // Stations are indexed from 1 and addressed by letter, so 'A' in the tests below is Stations[1]
  // and 'B' is Stations[2].
  world->layout.Stations.Allocate(2);
  Station& a = world->layout.Stations[1];
  a.ShortName = "Pod";
  a.Number = 300;
  a.LinkedStation = 'B';
  world->layout.Stations[2].ShortName = "Roz";
  return world;
}

// The path goes into segment 1, the first one in use; the other segments keep their default state.
CommandSegments OneSegment(std::string_view path) {
  CommandSegments segments;
  segments[1] = path;
  return segments;
}

// Every label is closed by a bar, so one string comparison checks the order of the entries as well
// as the unused ones.
std::string Labels(const CommandStack& stack) {
  std::string out;
  for (const CommandEntry& e : stack.Entries) out += std::string(e.Label.View()) + "|";
  return out;
}

TEST(QueueCommandTest, ModesPlaceTheNewCommandAndAFullStackRefusesInZ) {
  struct Case {
    char mode;
    int queued;
    std::string labels;  // the five labels after queueing "N"
    std::uint8_t count;
    char modeAfter;
  };
  // An unused entry reads as a run of blanks, not as empty text, while a label that was set comes
  // back without padding.
  const std::string free = "             ";
  const Case cases[] = {
      {'Z', 0, "N|" + free + "|" + free + "|" + free + "|" + free + "|", 1, 'Z'},
      {'Z', 2, "1|2|N|" + free + "|" + free + "|", 3, 'Z'},
      {'Z', 5, "1|2|3|4|5|", 5, 'Z'},  // refused
      {'P', 2, "N|1|2|" + free + "|" + free + "|", 3, 'P'},
      {'P', 5, "N|1|2|3|4|", 5, 'P'},  // the fifth is lost
      {'K', 1, "N|1|" + free + "|" + free + "|" + free + "|", 2, 'Z'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.mode) + " with " + std::to_string(c.queued));
    auto world = TwoStations();
    CommandStack& stack = world->layout.Stations[1].Stack;
    for (int i = 1; i <= c.queued; ++i) {
      stack.Entries[static_cast<std::size_t>(i)].Label = std::to_string(i);
      // Each entry starts out marked as in progress, so the check on entry 2 below can tell
      // whether the mark was dropped when the old first entry moved down.
      stack.Entries[static_cast<std::size_t>(i)].RouteClass = kTrainRoute | kCommandInProgress;
    }
    stack.Count = static_cast<std::uint8_t>(c.queued);
    stack.Mode = c.mode;
    // At x 100 the click lies left of A's dividing x of 300, so the command stays in A's own
    // stack.
    QueueCommand(*world, 'A', OneSegment("10014001"), "N", kTrainRoute, 100);
    EXPECT_EQ(Labels(stack), c.labels);
    EXPECT_EQ(stack.Count, c.count);
    EXPECT_EQ(stack.Mode, c.modeAfter);
    // Outside mode Z the new command takes entry 1 and pushes the former first one to entry 2; in
    // Z the queued entries keep their places.
    if (c.mode != 'Z' && c.queued > 0) {
      EXPECT_EQ(stack.Entries[2].RouteClass, kTrainRoute);  // marks cleared
    }
  }
}

TEST(QueueCommandTest, AFullStackShowsTheStationsMessage) {
  auto world = TwoStations();
  CommandStack& stack = world->layout.Stations[1].Stack;
  // Only the count is raised and the labels stay blank: a stack is full by its count, not by what
  // its entries hold.
  stack.Count = kCommandStackSize;
  QueueCommand(*world, 'A', OneSegment("10014001"), "N", kTrainRoute, 100);
  EXPECT_EQ(world->panel.MessageLines, 1);
}

TEST(QueueCommandTest, AClickRightOfTheDividingXGoesToTheLinkedStation) {
  auto world = TwoStations();
  // The dividing x itself still belongs to A: 300 stays, 301 goes over to B.
  QueueCommand(*world, 'A', OneSegment("10014001"), "L", kTrainRoute, 300);
  QueueCommand(*world, 'A', OneSegment("10014001"), "R", kTrainRoute, 301);
  QueueCommand(*world, 'B', OneSegment("10014001"), "B", kShuntFromMainSignal, 900);  // B names no partner
  EXPECT_EQ(world->layout.Stations[1].Stack.Entries[1].Label.View(), "L");
  EXPECT_EQ(world->layout.Stations[2].Stack.Entries[1].Label.View(), "R");
  // B's own command comes second because the one handed over from A already holds entry 1.
  EXPECT_EQ(world->layout.Stations[2].Stack.Entries[2].Label.View(), "B");
  EXPECT_EQ(world->layout.Stations[2].Stack.Entries[2].Segments[1].View(), "10014001");
  EXPECT_EQ(world->layout.Stations[2].Stack.Count, 2);
}

}  // namespace
}  // namespace verno
