/*
 * Turns mouse presses and positions on the panel into commands, menus and hover information. A
 * press stores its position and then waits in world.commands.pending or, in a paused run, goes
 * straight to HandleClick; HandlePendingClick empties that queue later. HandleClick goes by the
 * command label in world.routes.composing: while it is empty, DecodeClick gives the click its
 * meaning and may return a start code for BeginCommand, otherwise the click continues or cancels
 * the command. HoverStep works from the stored position alone, so it depends on OnMouseMove
 * keeping that current.
 */
#include "commands/MouseInput.h"

#include "commands/ElementMenu.h"
#include "commands/PanelHits.h"
#include "commands/PendingCommands.h"
#include "commands/RouteDialogue.h"
#include "commands/StationClicks.h"
#include "panel/MenuLabels.h"
#include "panel/Panel.h"
#include "platform/Input.h"
#include "sim/Offers.h"
#include "world/World.h"

namespace verno {
namespace {

// The corner button below the score: a full redraw of the panel.
constexpr int kCornerLeft = 1, kCornerRight = 19, kCornerTop = 64, kCornerBottom = 76;
// The element menu's box at the top left: clicks left of it execute the highlighted label, and
// the hover highlights the label under the mouse.
constexpr int kMenuRight = 178;
constexpr int kMenuBottom = 86;
// Row 0 would start here, but labels count from 1, so the first label begins one row height lower,
// at y = 18.
constexpr int kMenuTop = 7;
constexpr int kMenuRowHeight = 11;
constexpr int kMenuSecondColumnX = 130;
// The mouse must rest longer than this (tenths) before the hover shows anything.
constexpr std::int32_t kRestBeforeHover = 2;

bool InCornerButton(int x, int y) {
  return x >= kCornerLeft && x <= kCornerRight && y >= kCornerTop && y <= kCornerBottom;
}

bool ClicksReachThePanel(const ShellState& s) {
  return s.RunInProgress && !s.StartPanelWaiting && !s.dataCheck.Running;
}

// What a right click opens at the element under it, in this order; the first hit wins.
enum class AltKey : std::uint8_t { Up, Held, Either };
// One row of the table below: the hit test `at` must return 0 for no hit, and any other number is
// added to `base` to make the menu code.
struct MenuHit {
  AltKey alt;
  MenuClass menu;
  std::uint32_t base;
  std::uint16_t (*at)(const LayoutState&, int, int);
};
constexpr MenuHit kMenuHits[] = {
    {AltKey::Up, MenuClass::Signal, kMainSignalMenuCode, MainSignalAt},
    {AltKey::Up, MenuClass::Signal, kShuntSignalMenuCode, ShuntSignalAt},
    {AltKey::Up, MenuClass::Crossing, kCrossingMenuCode, LevelCrossingAt},
    {AltKey::Held, MenuClass::Point, kPointMenuCode, PointAt},
    {AltKey::Either, MenuClass::Track, kTrackMenuCode, LineTrackLabelAt},
    {AltKey::Either, MenuClass::Train, kTrainBoxMenuCode, TrainBoxAt},
};

// Up against a free Alt key compares false with false and matches; Held matches only when alt is
// true.
bool AltMatches(AltKey want, bool alt) {
  return want == AltKey::Either || (want == AltKey::Held) == alt;
}

// A right click with nothing open: the menu of the element under it, or its information.
void OpenMenuUnder(World& world, Platform& platform, const MouseClick& click) {
  const LayoutState& g = world.layout;
  const bool alt = (click.modifiers & kAltHeld) != 0;
  for (const MenuHit& hit : kMenuHits) {
    if (!AltMatches(hit.alt, alt)) continue;
    // The index is tested before it is added to the base, because base + 0 would be a menu code
    // for no element.
    if (const std::uint16_t n = hit.at(g, click.x, click.y); n != 0) {
      OpenMenu(world, platform, hit.menu, hit.base + n);
      return;
    }
  }
  // From here on Alt plays no part. A listed train, a local post and an offered request box are
  // tried in turn, and the boundary track is left for a click that hit none of them.
  if (OpenListedTrainMenu(world, platform, click.x, click.y)) return;
  if (const std::uint16_t post = AuxPostAt(g, click.x, click.y); post != 0) {
    OpenMenu(world, platform, MenuClass::LocalArea, kLocalAreaMenuCode + post);
    return;
  }
  if (const std::uint16_t box = ActiveRequestBoxAt(g, click.x, click.y); box != 0) {
    ShowRequestBoxInfo(world, box);
    return;
  }
  ShowBoundaryTrackInfo(world, click.x, click.y);
}

void RightClick(World& world, Platform& platform, const MouseClick& click) {
  if (world.shell.Paused) return;
  CommandsState& commands = world.commands;
  // One right click closes one thing. The station menu is tested ahead of the general menu so that
  // its branch also clears StationMenuStation, and a new menu opens only when all three tests find
  // nothing open.
  if (commands.StackWindowStation != 0) {
    CloseStationStackWindow(world, platform);
  } else if (commands.StationMenuStation != 0) {
    CloseMenu(world, platform);
    commands.StationMenuStation = 0;
  } else if (world.panel.OpenMenuClass != 0) {
    CloseMenu(world, platform);
  } else {
    OpenMenuUnder(world, platform, click);
  }
}

// A middle click: the start of a shunting route at a signal, else the train command menu of a
// number box.
ElementCode MiddleClick(World& world, Platform& platform, const MouseClick& click) {
  const LayoutState& g = world.layout;
  const std::uint16_t main = MainSignalAt(g, click.x, click.y);
  const std::uint16_t shunt = ShuntSignalAt(g, click.x, click.y);
  // Where a main and a shunt signal overlap, the shunt signal wins. A main signal without the
  // shunting flag gives no start, and the click goes on to the number box test.
  if (main != 0 && shunt == 0 && (g.MainSignals[main].Flags & kSignalAlsoShunting))
    return ClickCode(kShuntFromMainSignal, main);
  if (shunt != 0) return ClickCode(kShuntFromShuntSignal, shunt);
  if (const std::uint16_t box = TrainBoxAt(g, click.x, click.y); box != 0)
    OpenMenu(world, platform, MenuClass::TrainCommand, kTrainCommandMenuCode + box);
  return 0;
}

// The first click of a command: the start code it gives (0 = none), after doing whatever else
// the click means there.
ElementCode DecodeClick(World& world, Platform& platform, const MouseClick& click) {
  const bool paused = world.shell.Paused;
  CommandsState& commands = world.commands;
  if (click.button == kMouseLeft) {
    // Tested before the pause check below, so a train route can be started in a paused run too. It
    // also takes precedence over an open menu or window covering the same spot.
    if (const std::uint16_t main = MainSignalAt(world.layout, click.x, click.y); main != 0)
      return ClickCode(kTrainRoute, main);
    if (PanelAreaClick(world, platform, click.x, click.y)) return 0;
    if (commands.StackWindowStation != 0 && StackWindowClick(world, platform, click.x, click.y)) return 0;
    if (paused) return 0;
    // The click position does not choose the label: ExecuteLabel runs the one HoverStep last
    // highlighted. Only x is compared, so this holds at any height of the panel.
    if (world.panel.OpenMenuClass != 0 && click.x < kMenuRight) {
      ExecuteLabel(world, platform);
      return 0;
    }
    // Neither call reports whether the click was its own, so both get it and the station areas
    // below are tried as well.
    TrainClick(world, platform, click.x, click.y);
    AnswerClick(world, platform, click.x, click.y);
  }
  const bool leftOrRight = click.button == kMouseLeft || click.button == kMouseRight;
  // Comes before RightClick, so a right click on a station area is used up here and neither closes
  // nor opens an element menu. An open stack window or a pause switches the station areas off.
  if (leftOrRight && commands.StackWindowStation == 0 && !paused && StationAreaClick(world, platform, click))
    return 0;
  if (click.button == kMouseRight) RightClick(world, platform, click);
  if (click.button == kMouseMiddle && !paused) return MiddleClick(world, platform, click);
  return 0;
}

// The element the mouse rests on, by its menu code: a signal or crossing; 0 when none.
std::uint32_t RestingElement(const LayoutState& g, int x, int y) {
  if (const std::uint16_t n = MainSignalAt(g, x, y)) return kMainSignalMenuCode + n;
  if (const std::uint16_t n = ShuntSignalAt(g, x, y)) return kShuntSignalMenuCode + n;
  if (const std::uint16_t n = LevelCrossingAt(g, x, y)) return kCrossingMenuCode + n;
  return 0;
}

void HoverAt(World& world, int x, int y) {
  CommandsState& commands = world.commands;
  const std::uint32_t element = RestingElement(world.layout, x, y);
  // HoverElement keeps the last highlighted code, so resting on that element again does not repeat
  // the highlight. The number box test below runs whether or not an element was found.
  if (element != 0 && element != commands.HoverElement) {
    commands.HoverElement = element;
    HighlightElement(world, element);
  }
  if (const std::uint16_t box = TrainBoxAt(world.layout, x, y); box != 0) {
    ShowTrainBoxInfo(world, box);
  } else {
    ShowListedTrainInfo(world, x, y);
  }
}

}  // namespace

void OnMouseDown(World& world, Platform& platform, std::uint8_t button, std::uint8_t modifiers, int x,
                 int y) {
  ShellState& s = world.shell;
  // The position is stored even when the click itself is dropped by the next check.
  OnMouseMove(world, x, y);
  if (!ClicksReachThePanel(s)) return;
  const MouseClick click{button, modifiers, x, y};
  if (s.Paused) {
    HandleClick(world, platform, click);
  } else {
    world.commands.pending.Push(click);
  }
}

void OnMouseMove(World& world, int x, int y) {
  world.shell.MouseX = x;
  world.shell.MouseY = y;
}

void HandleClick(World& world, Platform& platform, MouseClick click) {
  // Clicks still queued when the run ended are dropped here.
  if (world.shell.RunEnded) return;
  // Ctrl with the left button stands for the middle one. As the swap comes first, the tests below
  // see a middle click, and Ctrl+left on the corner button does not redraw the panel.
  if (click.button == kMouseLeft && (click.modifiers & kCtrlHeld)) click.button = kMouseMiddle;
  if (click.button == kMouseLeft && InCornerButton(click.x, click.y)) {
    RedrawPanel(world, platform);
    return;
  }
  if (click.button != kMouseLeft && click.button != kMouseRight && click.button != kMouseMiddle) return;
  const RouteComposing& composing = world.routes.composing;
  // A train route takes no middle clicks, so a stray one neither extends nor cancels it.
  if (click.button == kMouseMiddle && composing.RouteClass == kTrainRoute) return;
  // The label doubles as the sign that a command is under way. BeginCommand leaves it empty when
  // it refuses the start, and the next click is then decoded afresh.
  if (composing.CommandLabel.Empty()) {
    const ElementCode start = DecodeClick(world, platform, click);
    if (click.button != kMouseRight && start != 0) BeginCommand(world, start, click.x);
  } else if (click.button != kMouseRight) {
    ContinueCommand(world, click);
  } else {
    CancelCommand(world);
  }
}

void HandlePendingClick(World& world, Platform& platform) {
  ClickQueue& queue = world.commands.pending;
  if (queue.count == 0) return;
  // Work on a copy with the live count already zero: a click that arrives while these are handled
  // goes into the emptied queue and is kept for the next call.
  const ClickQueue taken = queue;
  queue.count = 0;
  for (std::size_t i = 0; i < taken.count; ++i) HandleClick(world, platform, taken.clicks[i]);
}

void HoverStep(World& world, Platform& /*platform*/) {
  const int x = world.shell.MouseX, y = world.shell.MouseY;
  CommandsState& commands = world.commands;
  if (world.panel.OpenMenuClass != 0 && y <= kMenuBottom) {
    // With the mouse at y = 40 in the first column, (40 - 7) / 11 gives label 3; at y = 86, the
    // last row the menu takes, it gives 7. Right of x = 130 the labels of one column are added.
    const int label =
        (y - kMenuTop) / kMenuRowHeight + (x > kMenuSecondColumnX ? static_cast<int>(kLabelsPerColumn) : 0);
    if (label >= 1 && label <= static_cast<int>(kMenuLabels) && label != commands.HighlightedLabel) {
      commands.HighlightedLabel = static_cast<std::uint8_t>(label);
      HighlightLabel(world, commands.HighlightedLabel);
    }
    // While a menu is open, this upper strip belongs to it over its whole width: no rest is timed
    // and no element information is shown.
    return;
  }
  // Any movement starts the rest anew and allows one more showing, so a hover appears once per
  // rest.
  if (x != commands.RestX || y != commands.RestY) {
    commands.RestX = x;
    commands.RestY = y;
    commands.RestingSince = world.clock.SimTime;
    commands.HoverShown = false;
    return;
  }
  // The difference must exceed 2: a rest begun at SimTime 100 shows nothing at 102 and shows at
  // 103. The wait advances only as SimTime does.
  if (commands.HoverShown || world.clock.SimTime - commands.RestingSince <= kRestBeforeHover) return;
  commands.HoverShown = true;
  HoverAt(world, x, y);
}

}  // namespace verno
