/*
 * Turns a key press into a change of the world or a request to the caller. OnKeyDown finds the row
 * of kKeyTable with the same key and modifiers and runs its action. Many actions take their target
 * from the mouse position kept in world.shell, so the same key acts on whatever lies under the
 * pointer and does nothing over empty panel. What the actions do themselves is done before they
 * return None; ending, pausing and the screenshot go back as a ShellRequest for the caller to
 * carry out.
 */
#include "commands/Keyboard.h"

#include <array>

#include "commands/ElementMenu.h"
#include "commands/PanelHits.h"
#include "commands/PendingCommands.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/Panel.h"
#include "platform/Input.h"
#include "sim/TrainCommands.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

inline constexpr std::uint8_t kNoModifier = 0;
inline constexpr std::uint8_t kSlowest = 1, kFastest = 3;
// SetSpeed keeps this rule when the speed is chosen.
inline constexpr std::uint8_t kEvenTimeSpeed = 2;  // at this speed SimTime stays even
inline constexpr std::uint8_t kMostExtraTrains = 8;

using Action = ShellRequest (*)(World&, Platform&, std::uint16_t key);

// One key binding. The modifiers must match exactly, so a key may have several rows, one for each
// combination: F5 shortens a train, Alt+F5 reverses it, Ctrl+F5 waives its direction check.
struct KeyRow {
  std::uint16_t key;
  std::uint8_t modifiers;
  bool whilePanelOpen;  // acts while the settings panel is shown
  Action action;
};

int MouseX(const World& world) {
  return world.shell.MouseX;
}
int MouseY(const World& world) {
  return world.shell.MouseY;
}
// The station track's index, or 0 when the mouse is over no number box; callers must test for 0
// before using it.
std::uint16_t TrackUnderMouse(const World& world) {
  return TrainBoxAt(world.layout, MouseX(world), MouseY(world));
}

// A train command on the station track whose number box is under the mouse.
template <void (*Command)(World&, Platform&, std::uint16_t)>
ShellRequest OnTrainUnderMouse(World& world, Platform& platform, std::uint16_t /*key*/) {
  if (const std::uint16_t track = TrackUnderMouse(world); track != 0) Command(world, platform, track);
  return ShellRequest::None;
}

// For keys whose whole effect lies with the caller: the world is left untouched and the request is
// fixed in the table row.
template <ShellRequest Request>
ShellRequest Ask(World& /*world*/, Platform& /*platform*/, std::uint16_t /*key*/) {
  return Request;
}

// Paused alone is not enough: the station menu also sets it while the train list is shown, and
// Enter must not end the run from there.
ShellRequest EndFromPause(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  return world.shell.Paused && !TrainListWindowShown(world) ? ShellRequest::EndFromPause : ShellRequest::None;
}

// No toggling under the train list, which sets the pause when it opens and clears it when it
// closes.
ShellRequest Pause(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  return TrainListWindowShown(world) ? ShellRequest::None : ShellRequest::TogglePause;
}

ShellRequest CompletePointMovements(World& world, Platform& platform, std::uint16_t /*key*/) {
  FinishPointMovements(world, platform);
  RedrawPanel(world, platform);
  return ShellRequest::None;
}

void SetSpeed(World& world, std::uint8_t speed) {
  world.settings.Speed = speed;
  // An odd time moves on by one tenth, say 1001 to 1002, so that steps of two keep it even. The
  // other speeds leave the time as it is.
  if (speed == kEvenTimeSpeed && world.clock.SimTime % 2 != 0) ++world.clock.SimTime;
  DrawSpeedBars(world);
}
ShellRequest Faster(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  SetSpeed(world, SpeedUp(world.settings.Speed));
  return ShellRequest::None;
}
ShellRequest Slower(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  SetSpeed(world, SpeedDown(world.settings.Speed));
  return ShellRequest::None;
}

// The frequency is stored first, because the interval and the marks are worked out from the world
// and would otherwise show the old value.
void SetFrequency(World& world, std::uint8_t frequency) {
  world.settings.ExtraTrainFrequency = frequency;
  ComputeExtraTrainInterval(world);
  DrawFrequencyMarks(world);
}
ShellRequest MoreExtraTrains(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  SetFrequency(world, FrequencyUp(world.settings.ExtraTrainFrequency));
  return ShellRequest::None;
}
ShellRequest FewerExtraTrains(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  SetFrequency(world, FrequencyDown(world.settings.ExtraTrainFrequency));
  return ShellRequest::None;
}

// 0, 1, 2: the train offered in the request box under the mouse enters on the line track of
// that digit.
ShellRequest EntryTrack(World& world, Platform& platform, std::uint16_t key) {
  // The number pad's codes lie above those of the digit row, so one comparison tells which base to
  // subtract; either 2 key gives 2.
  const std::uint16_t digit = key >= vk::kNumpad0 ? key - vk::kNumpad0 : key - vk::k0;
  // The track is passed on as a character, '0' to '2', not as a number.
  if (const std::uint16_t box = ActiveRequestBoxAt(world.layout, MouseX(world), MouseY(world)); box != 0)
    ReassignRequestTrack(world, platform, box, static_cast<char>('0' + digit));
  return ShellRequest::None;
}

ShellRequest TrainInfo(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  const int x = MouseX(world), y = MouseY(world);
  // The first hit wins: a train's number box, then an active request box, and last a train listed
  // at a line track, which may also find nothing.
  if (const std::uint16_t track = TrainBoxAt(world.layout, x, y); track != 0) {
    ShowTrainBoxInfo(world, track);
  } else if (const std::uint16_t box = ActiveRequestBoxAt(world.layout, x, y); box != 0) {
    ShowRequestBoxInfo(world, box);
  } else {
    ShowListedTrainInfo(world, x, y);
  }
  return ShellRequest::None;
}

ShellRequest PlaceInfo(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  ShowPlaceInfo(world, MouseX(world), MouseY(world));
  return ShellRequest::None;
}
ShellRequest ClosureInfo(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  ShowClosureInfo(world, MouseX(world), MouseY(world));
  return ShellRequest::None;
}
ShellRequest FullTrainInfo(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  ShowFullTrainInfo(world, MouseX(world), MouseY(world));
  return ShellRequest::None;
}

ShellRequest ToggleHaltMarks(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  world.panel.HaltMarksOn = !world.panel.HaltMarksOn;
  DrawHaltMarks(world);
  return ShellRequest::None;
}

ShellRequest SpeedMenu(World& world, Platform& platform, std::uint16_t /*key*/) {
  // Only with no menu open, since opening one overwrites the open menu's class, which ExecuteLabel
  // uses to choose the action.
  if (world.panel.OpenMenuClass == 0) OpenListedTrainMenu(world, platform, MouseX(world), MouseY(world));
  return ShellRequest::None;
}

ShellRequest Redraw(World& world, Platform& platform, std::uint16_t /*key*/) {
  RedrawPanel(world, platform);
  return ShellRequest::None;
}

ShellRequest MarkViaPoints(World& world, Platform& /*platform*/, std::uint16_t /*key*/) {
  ShowViaPoints(world, true);
  return ShellRequest::None;
}

// Function key codes are consecutive, so F(1) is kF1 itself and F(12) lies 11 above it.
constexpr std::uint16_t F(int n) {
  return static_cast<std::uint16_t>(vk::kF1 + n - 1);
}
constexpr std::uint16_t Digit(std::uint16_t base, std::uint16_t d) {
  return static_cast<std::uint16_t>(base + d);
}

// Each pair of key and modifiers occurs once, as OnKeyDown stops at the first match and a second
// row would never run. F12 has the same action twice on purpose: with Shift it also works while
// the settings panel is shown.
constexpr auto kKeyTable = std::to_array<KeyRow>({
    {vk::kReturn, kNoModifier, false, EndFromPause},
    {vk::kEscape, kNoModifier, false, CompletePointMovements},
    {vk::kUp, kNoModifier, false, Faster},
    {vk::kDown, kNoModifier, false, Slower},
    {Digit(vk::k0, 0), kNoModifier, false, EntryTrack},
    {Digit(vk::k0, 1), kNoModifier, false, EntryTrack},
    {Digit(vk::k0, 2), kNoModifier, false, EntryTrack},
    {Digit(vk::kNumpad0, 0), kNoModifier, false, EntryTrack},
    {Digit(vk::kNumpad0, 1), kNoModifier, false, EntryTrack},
    {Digit(vk::kNumpad0, 2), kNoModifier, false, EntryTrack},
    {vk::kAdd, kNoModifier, false, MoreExtraTrains},
    {vk::kSubtract, kNoModifier, false, FewerExtraTrains},
    {F(1), kNoModifier, false, TrainInfo},
    {F(2), kNoModifier, false, PlaceInfo},
    {F(3), kNoModifier, false, ClosureInfo},
    {F(4), kNoModifier, false, ToggleHaltMarks},
    {F(5), kNoModifier, false, OnTrainUnderMouse<ShortenTrain>},
    {F(7), kNoModifier, false, FullTrainInfo},
    {F(8), kNoModifier, false, OnTrainUnderMouse<EngineToShunting>},
    {F(9), kNoModifier, false, SpeedMenu},
    {F(10), kNoModifier, false, Pause},
    {F(11), kNoModifier, true, Redraw},
    {F(12), kNoModifier, false, MarkViaPoints},
    {F(2), kAltHeld, true, Ask<ShellRequest::SaveScreenshot>},
    {F(4), kAltHeld, true, Ask<ShellRequest::EndProgram>},
    {F(5), kAltHeld, false, OnTrainUnderMouse<ReverseTrain>},
    {F(8), kAltHeld, false, OnTrainUnderMouse<DetachBanker>},
    {F(10), kShiftHeld, true, Ask<ShellRequest::EndWithoutSaving>},
    {F(12), kShiftHeld, true, MarkViaPoints},
    {F(5), kCtrlHeld, false, OnTrainUnderMouse<WaiveDirectionCheck>},
    {F(8), kCtrlHeld, false, OnTrainUnderMouse<DetachLoco>},
    {F(9), kCtrlHeld, false, OnTrainUnderMouse<AttachLoco>},
});

}  // namespace

// Speeds run in a circle: 1, 2, 3 and back to 1. A value above the range also returns to 1.
std::uint8_t SpeedUp(std::uint8_t speed) {
  return speed >= kFastest ? kSlowest : static_cast<std::uint8_t>(speed + 1);
}
// The same circle backwards, from 1 to 3.
std::uint8_t SpeedDown(std::uint8_t speed) {
  return speed <= kSlowest ? kFastest : static_cast<std::uint8_t>(speed - 1);
}
// Going up wraps from 8 to 0, which SetFrequency then stores like any other value.
std::uint8_t FrequencyUp(std::uint8_t frequency) {
  return frequency >= kMostExtraTrains ? 0 : static_cast<std::uint8_t>(frequency + 1);
}
// Unlike the way up, this stops at 0 instead of wrapping to 8; the test also keeps the unsigned
// value from running below zero.
std::uint8_t FrequencyDown(std::uint8_t frequency) {
  return frequency == 0 ? 0 : static_cast<std::uint8_t>(frequency - 1);
}

ShellRequest OnKeyDown(World& world, Platform& platform, std::uint16_t key, std::uint8_t modifiers) {
  // Other modifier bits are masked out, so they cannot keep a row from matching. Shift, Ctrl and
  // Alt all count: Shift+F5 has no row and does nothing.
  const std::uint8_t held = modifiers & (kShiftHeld | kCtrlHeld | kAltHeld);
  for (const KeyRow& row : kKeyTable) {
    if (row.key != key || row.modifiers != held) continue;
    // The key is swallowed here, not passed to later rows, so the simulation keys stay without
    // effect until the settings panel is closed.
    if (world.shell.PanelOpen && !row.whilePanelOpen) return ShellRequest::None;
    return row.action(world, platform, key);
  }
  return ShellRequest::None;
}

}  // namespace verno
