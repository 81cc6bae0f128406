/*
 * Turns mouse clicks into actions on the stations' command stacks. StationAreaClick offers a click
 * to one station after another until one takes it, which may open the stack window or a menu,
 * route a waiting locomotive or change the stack mode. Opening the window leaves the station's
 * letter in StackWindowStation, and StackWindowClick uses that letter to find the stack whose rows
 * it marks. Marks belong to row positions, not to entries, and live in the panel.
 */
#include "commands/StationClicks.h"

#include "commands/ElementMenu.h"
#include "commands/PanelHits.h"
#include "commands/PendingCommands.h"
#include "panel/MessageAreas.h"
#include "panel/StationAreas.h"
#include "platform/Input.h"
#include "routes/RouteSetting.h"
#include "world/World.h"

namespace verno {
namespace {

// The stack window's rows and buttons.
constexpr int kWindowRight = 235;  // clicks left of it belong to the open window
constexpr int kRowHeight = 11;
constexpr int kRowTop = 2;
constexpr int kFirstButtonRow = 6, kLastButtonRow = 7;
constexpr int kAllButtonLeft = 126, kAllButtonRight = 145;  // "VŠE"
constexpr int kYesButtonLeft = 156, kYesButtonRight = 175;  // "ANO"
constexpr std::uint8_t kMarked = 1;

bool EntryUsed(const CommandEntry& e) {
  return !e.Segments[1].Empty();
}

void RemoveMarkedEntries(World& world, Station& station) {
  // Goes from the highest row down, so a removal that closes the gap cannot move an entry still to
  // be visited.
  for (std::size_t i = kCommandStackSize; i >= 1; --i)
    if (world.panel.StackMarks[i] == kMarked) RemoveStackEntry(station.Stack, i);
  world.panel.StackMarks = {};
}

bool InRange(int v, int low, int high) {
  return v >= low && v <= high;
}

// The label clicks of one station; true when one took the click.
bool StationClick(World& world, Platform& platform, const MouseClick& click, char letter) {
  CommandsState& commands = world.commands;
  Station& station = world.layout.Stations[StationIndex(letter)];
  const bool controllable = station.Number >= 0;
  const int sx = station.X, sy = station.Y;
  const bool right = click.button == kMouseRight, left = click.button == kMouseLeft;
  if (right && controllable && InStationArea(StationArea::Label, sx, sy, click.x, click.y)) {
    OpenStackWindow(world, platform, letter);
    commands.StackWindowStation = letter;
    // With number 0 the click is not used up here and goes on to the tests below.
    if (station.Number > 0) return true;
  }
  if (InStationArea(StationArea::Wide, sx, sy, click.x, click.y)) {
    if (commands.WaitingForDestination && left && !(station.StationFlags & kStationMarkX)) {
      RouteEngineTo(world, platform, commands.WaitingEngineTrack, letter);
      commands.WaitingForDestination = false;
      ShowPrompt(world, false);
      return true;
    }
    // The menu stays shut while a destination is awaited.
    if (!commands.WaitingForDestination && right && controllable) {
      OpenMenu(world, platform, MenuClass::Station, kStationMenuCode + static_cast<unsigned char>(letter));
      commands.StationMenuStation = letter;
      return true;
    }
  }
  if (controllable && InStationArea(StationArea::ModeField, sx, sy, click.x, click.y)) {
    station.Stack.Mode = NextStackMode(station.Stack.Mode, (click.modifiers & kAltHeld) != 0);
    DrawStationLabel(world, letter);
    return true;
  }
  return false;
}

}  // namespace

char NextStackMode(char mode, bool towardsK) {
  // Leaving K ignores Alt: K gives Z either way, while Z gives P, or K with Alt.
  if (mode == 'K') return 'Z';
  if (towardsK) return 'K';
  return mode == 'Z' ? 'P' : 'Z';
}

bool StationAreaClick(World& world, Platform& platform, const MouseClick& click) {
  for (std::uint16_t i = 1; i <= world.layout.StationCount(); ++i)
    if (StationClick(world, platform, click, StationLetter(i))) return true;
  return false;
}

void CloseStationStackWindow(World& world, Platform& platform) {
  CloseStackWindow(world, platform);
  world.commands.StackWindowStation = 0;
}

bool StackWindowClick(World& world, Platform& platform, int x, int y) {
  if (x >= kWindowRight) return false;
  const char letter = world.commands.StackWindowStation;
  const std::uint16_t n = StationIndex(letter);
  // Closing sets the letter to 0, whose index wraps to 65472 (0 - 65 + 1 in 16 bits); an index
  // that Has refuses leaves the click untaken.
  if (!world.layout.Stations.Has(n)) return false;
  Station& station = world.layout.Stations[n];
  // Row 1 covers y 13 to 23, as (13 - 2) / 11 and (23 - 2) / 11 both give 1; button rows 6 and 7
  // cover y 68 to 89.
  const int row = (y - kRowTop) / kRowHeight;
  if (InRange(row, 1, static_cast<int>(kCommandStackSize))) {
    const auto i = static_cast<std::size_t>(row);
    if (EntryUsed(station.Stack.Entries[i])) {
      world.panel.StackMarks[i] ^= kMarked;
      DrawStackRows(world, letter);
    }
  } else if (InRange(row, kFirstButtonRow, kLastButtonRow) && InRange(x, kAllButtonLeft, kAllButtonRight)) {
    for (std::size_t i = 1; i <= kCommandStackSize; ++i)
      if (EntryUsed(station.Stack.Entries[i])) world.panel.StackMarks[i] = kMarked;
    DrawStackRows(world, letter);
  } else if (InRange(row, kFirstButtonRow, kLastButtonRow) && InRange(x, kYesButtonLeft, kYesButtonRight)) {
    RemoveMarkedEntries(world, station);
    CloseStationStackWindow(world, platform);
    // Needs the local letter, as closing has already zeroed StackWindowStation.
    DrawStationLabel(world, letter);
  }
  // A click left of the window's edge is taken even when it hit nothing.
  return true;
}

}  // namespace verno
