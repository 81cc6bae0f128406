/*
 * Draws the panel's marks from their layout records and, where a record keeps a state, writes the
 * colour back into it as that state. Callers pass an element index, and an index without a record
 * is ignored. Erasing is drawing the same strokes in the background colour, so a redraw needs no
 * separate cleanup. Level crossings, via points and local control posts also read pixels back from
 * the screen to learn what is shown there, which makes the order of drawing matter.
 * RedrawMainSignal goes further than drawing: on Proceed it also refreshes the line track's first
 * train and the speed stored in the route line.
 */
#include "panel/DiagramMarks.h"

#include "data/LayoutState.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/RecordFields.h"
#include "routes/RouteModel.h"
#include "screen/Draw.h"
#include "screen/Sound.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

// This is added to SimTime, so both must stay in tenths: 300 is 30 simulated seconds.
constexpr int kViaPointsShownFor = 300;  // tenths of a simulated second

// The thousands of a selection frame's code.
constexpr int kRouteStartFrame = 1;  // a main signal as a route's start
constexpr int kRouteEndFrame = 2;    // a main signal as a route's end
constexpr int kShuntSignalFrame = 3;

// Used for the direction flags: mirroring turns the facing round, so two set flags cancel each
// other just as two clear ones do.
bool ExactlyOne(bool a, bool b) {
  return a != b;
}

// The block section's own line, then the one drawn with it, then its chain. `depth` stops a
// loop of DrawNext links after every section has been drawn once.
void DrawBlockSection(World& world, std::uint16_t n, int colour, int depth) {
  LayoutState& layout = world.layout;
  // RedrawBlockSection starts at depth 1, so with three sections and the loop 1, 2, 1 the calls at
  // depths 1 to 3 draw and the one at depth 4 returns.
  if (!layout.BlockSections.Has(n) || depth > layout.BlockSectionCount()) return;
  BlockSection& section = layout.BlockSections[n];
  // The state is stored before the test of Y, so a section with no place on the panel still keeps
  // its state. It does not pass the colour on to its DrawNext section or its chain, however.
  section.State = static_cast<std::uint8_t>(colour);
  if (section.Y == 0) return;
  const int x = section.X, y = section.Y;
  if (section.Flags & kBlockDrawnLong) {
    DrawLine(world, x - 12, y, x + 16, y, colour);
  } else {
    DrawLine(world, x, y, x + 4, y, colour);
  }
  if (section.DrawNext != 0) DrawBlockSection(world, section.DrawNext, colour, depth + 1);
  DrawChain(world, section.SegmentChain, colour);
}

}  // namespace

int MainSignalDirection(const MainSignal& signal) {
  // A signal with just kSignalFacesLeft gives +1; with kSignalMirrored as well it gives -1, the
  // same as with neither.
  return ExactlyOne((signal.Flags & kSignalFacesLeft) != 0, (signal.Flags & kSignalMirrored) != 0) ? 1 : -1;
}

int ShuntSignalDirection(const ShuntSignal& signal) {
  return ExactlyOne((signal.Flags & kSignalFacesLeft) != 0, (signal.Flags & kShuntMirrored) != 0) ? 2 : -2;
}

// The mast stands at X and the head lies three pixels away in direction d. The State stored here
// is the colour asked for, even for an automatic signal whose head is drawn hollow.
void RedrawMainSignal(World& world, std::uint16_t n, int colour) {
  LayoutState& layout = world.layout;
  if (!layout.MainSignals.Has(n)) return;
  MainSignal& signal = layout.MainSignals[n];
  const int x = signal.X, y = signal.Y;
  const int d = MainSignalDirection(signal);
  // The box to clear must run from left to right: for d = -1 it covers x - 3 to x, for d = 1 it
  // covers x to x + 3.
  const int g = d == -1 ? 3 : 0;
  FilledBox(world, x - g, y - 3, x - g + 3, y + 3, Colour::Background);
  DrawLine(world, x, y, x + 3 * d, y, colour);
  DrawLine(world, x, y + 3, x + 3 * d, y + 3, colour);
  DrawLine(world, x, y - 3, x + 3 * d, y - 3, colour);
  DrawLine(world, x + 3 * d, y - 2, x + 3 * d, y + 2, colour);
  // An automatic signal shows a hollow head.
  const int head = (signal.Flags & kSignalAutomatic) ? Colour::Background : colour;
  DrawLine(world, x + 2 * d, y + 1, x + 3 * d, y + 1, head);
  DrawLine(world, x + 2 * d, y - 1, x + 3 * d, y - 1, head);
  PutPixel(world, x + 3 * d, y + 2, head);
  PutPixel(world, x + 3 * d, y - 2, head);

  signal.State = static_cast<std::uint16_t>(colour);
  // CrossingLeadTime gives access to the signal's own field, so a signal put back to Stop starts
  // again with no lead time.
  if (colour == Colour::Stop) CrossingLeadTime(signal) = 0;
  // Stop and ProceedShunting end here; what follows concerns train routes.
  if (colour != Colour::Proceed) return;

  // The facing flag alone picks the neighbour, slot 3 when it is set and slot 1 otherwise;
  // kSignalMirrored affects the drawing but not this choice.
  const auto [kind, line] = SplitCode(signal.Neighbours[FacesLeft(signal.Flags) ? 3 : 1]);
  if (kind == kLineTrackKind && layout.LineTracks.Has(line))
    DrawLineTrackFirstTrain(world, line, Colour::InfoText);

  if (signal.RouteLink > 0) {
    // The last three digits of RouteLink are the slot in the train route table, so a link of 2005
    // leads to slot 5. The range check below keeps a bad link from indexing outside the table.
    const std::size_t slot = static_cast<std::size_t>(signal.RouteLink % 1000);
    if (slot < 1 || slot > kTrainRouteSlots) return;
    RouteLine& route = world.routes.V.Lines[slot];
    // codes, start signal index, speed, length
    if (route.Length() < 4 || route == kFreeRouteLine) return;
    // Three characters follow the codes, and the length test above keeps this subtraction from
    // wrapping round. In a line of 11 characters the codes are the first 8 and the speed is
    // written to position 10.
    const std::string_view codes = route.View().substr(0, route.Length() - 3);
    route.Set(route.Length() - 1, RouteSpeedCharacter(RouteSpeedKmh(world, codes, kTrainRoute)));
  }
}

void RedrawShuntSignal(World& world, std::uint16_t n, int colour) {
  if (!world.layout.ShuntSignals.Has(n)) return;
  ShuntSignal& signal = world.layout.ShuntSignals[n];
  const int c = ShuntSignalDirection(signal);
  // Two strokes open from the signal's position like an arrowhead. Nothing is cleared first
  // because each colour covers exactly the same pixels.
  DrawLine(world, signal.X, signal.Y, signal.X + c, signal.Y - 2, colour);
  DrawLine(world, signal.X, signal.Y, signal.X + c, signal.Y + 2, colour);
  signal.State = static_cast<std::uint16_t>(colour);
}

void RedrawBlockSection(World& world, std::uint16_t n, int colour) {
  DrawBlockSection(world, n, colour, 1);
}

void DrawHaltMarks(World& world) {
  const LayoutState& layout = world.layout;
  const int colour = world.panel.HaltMarksOn ? Colour::Mark : Colour::Background;
  for (const BlockSection& section : layout.BlockSections) {
    // Sections without a halt or without a place on the panel are passed over; the side of the
    // mark comes from the line track found through Neighbours[1].
    if (!(section.Flags & kBlockHalt) || section.Y == 0) continue;
    const auto [kind, index] = SplitCode(section.Neighbours[1]);
    if (kind != kLineTrackKind || !layout.LineTracks.Has(index)) continue;
    const LineTrack& line = layout.LineTracks[index];
    if (line.TrackCode.At(2) == '0') continue;
    // With e = 1 the mark lies two pixels below the section's line, with -1 two above it. The two
    // flags each turn the side round, so a line listed upwards with a halt on the other side gets
    // its mark below again.
    int e = (line.DrawFlags & kLineListUpwards) ? -1 : 1;
    if (section.Flags & kBlockHaltOtherSide) e = -e;
    DrawLine(world, section.X, section.Y + 2 * e, section.X + 4, section.Y + 2 * e, colour);
  }
}

void RedrawLevelCrossing(World& world, std::uint16_t n, int colour) {
  if (!world.layout.LevelCrossings.Has(n)) return;
  LevelCrossing& crossing = world.layout.LevelCrossings[n];
  // A held crossing asked to go idle is drawn as held. Background and ClosedByHand pass unchanged,
  // so a held crossing can still be hidden or blink.
  if ((colour == Colour::CrossingHeld || colour == Colour::Idle) && (crossing.Flags & kCrossingHeld))
    colour = Colour::CrossingHeld;
  const int x = crossing.X;
  // One pair of bars is drawn for each crossed track, 12 pixels apart, so the loop includes this
  // last index.
  const int last = CrossedTracksMinusOne(crossing);
  const bool closed = (crossing.Flags & kCrossingClosed) != 0;
  for (int i = 0; i <= last; ++i) {
    const int t = crossing.Y + 12 * i;
    // The probes look at column x + 1, between the two bars, so the bars drawn here do not disturb
    // them. Row t + 11 of one track is row t - 1 of the next, and both tracks therefore judge the
    // gap between them alike.
    const bool drawnBelow = PixelColourIndex(world, x + 1, t + 11) != Colour::Background;
    const bool drawnAbove = PixelColourIndex(world, x + 1, t - 1) != Colour::Background;
    // With nothing drawn in the gap the bars grow by one pixel, to t + 11, and join those of the
    // next track at t + 12. Otherwise they stop at t + 10 and leave the gap's row free.
    const int s = (!drawnBelow && i != last) ? 1 : 0;
    DrawLine(world, x, t, x, t + 10 + s, colour);
    DrawLine(world, x + 2, t, x + 2, t + 10 + s, colour);
    // A closed crossing has its bar ends cut back by two pixels wherever something is drawn next
    // to them. An open one needs no repair, since the full bars have just been drawn.
    if (!closed) continue;
    if (drawnAbove) {
      DrawLine(world, x, t, x, t + 1, Colour::Background);
      DrawLine(world, x + 2, t, x + 2, t + 1, Colour::Background);
    }
    if (drawnBelow) {
      DrawLine(world, x, t + 9, x, t + 10, Colour::Background);
      DrawLine(world, x + 2, t + 9, x + 2, t + 10, Colour::Background);
    }
  }
  // This is the colour after the substitution for held crossings. BlinkLevelCrossings reads it to
  // choose the next phase.
  CrossingColour(crossing) = static_cast<std::uint8_t>(colour);
}

int CrossingIdleColour(const LevelCrossing& crossing) {
  return (crossing.Flags & kCrossingClosedByHand) ? Colour::ClosedByHand : Colour::Idle;
}

void BlinkLevelCrossings(World& world) {
  if (!world.clock.BlinkPulse) return;
  LayoutState& layout = world.layout;
  for (std::uint16_t n = 1; n <= layout.LevelCrossingCount(); ++n) {
    LevelCrossing& crossing = layout.LevelCrossings[n];
    if (!(crossing.Flags & kCrossingClosing)) continue;
    // The stored colour is the blink's memory: a hidden crossing comes back in its idle colour and
    // a visible one is hidden. Redrawing stores the new colour, which turns the phase for the next
    // pulse.
    const int colour =
        CrossingColour(crossing) != Colour::Background ? Colour::Background : CrossingIdleColour(crossing);
    RedrawLevelCrossing(world, n, colour);
  }
}

void ShowLevelCrossingStates(World& world) {
  LayoutState& layout = world.layout;
  const bool on = world.settings.LevelCrossingsOn == 1;
  if (!on) {
    for (TrackSection& section : layout.TrackSections) {
      // These links are removed from the layout itself, not merely hidden, and nothing in this
      // function restores them.
      if (section.EndLinkA == 0 && section.EndLinkB > 0) section.EndLinkB = 0;
    }
  }
  for (std::uint16_t n = 1; n <= layout.LevelCrossingCount(); ++n) {
    const LevelCrossing& crossing = layout.LevelCrossings[n];
    RedrawLevelCrossing(world, n, on ? CrossingIdleColour(crossing) : Colour::Background);
  }
}

void RedrawViaPoint(World& world, std::uint16_t n, int colour) {
  if (!world.layout.ViaPoints.Has(n)) return;
  const ViaPoint& via = world.layout.ViaPoints[n];
  // A sum of zero stands for a via point without a place on the panel.
  if (via.X + via.Y == 0) return;
  // Showing a route's via point first hides the whole set, so the selection marks do not stay
  // beside it. The call comes back here with Background, which is no route colour, so the
  // recursion ends at once.
  if (colour == Colour::TrainRoute || colour == Colour::ShuntingRoute) ShowViaPoints(world, false);
  DrawLine(world, via.X, via.Y - 2, via.X, via.Y + 2, colour);
}

void ShowViaPoints(World& world, bool on) {
  const LayoutState& layout = world.layout;
  if (layout.ViaPoints.Empty()) return;
  const ViaPoint& first = layout.ViaPoints[1];
  // The first via point's pixel stands for the whole set. If it is already in the shown colour,
  // the request becomes a hide, and the hide time below is then left as it was.
  if (on && PixelColourIndex(world, first.X, first.Y) == Colour::ViaPointShown) on = false;
  for (std::uint16_t n = 1; n <= layout.ViaPointCount(); ++n)
    RedrawViaPoint(world, n, on ? Colour::ViaPointShown : Colour::Background);
  if (on) world.panel.ViaPointsHideTime = world.clock.SimTime + kViaPointsShownFor;
}

// A release request shows whatever else is set; active (also with its work done or a call)
// shows as handed to the post; a call without the post being active stays idle.
int AuxPostColour(std::uint16_t flags) {
  // The order of the tests is the priority: a post that is active and also asks for release gets
  // the release colour.
  if (flags & kPostReleaseRequested) return Colour::ReleaseRequested;
  if (flags & (kPostActive | kPostWorkDone)) return Colour::LocalPost;
  return Colour::Idle;
}

bool DrawAuxPost(World& world, std::uint16_t n) {
  if (!world.layout.AuxPosts.Has(n)) return false;
  const AuxPost& post = world.layout.AuxPosts[n];
  const int x = post.X, y = post.Y;
  const int colour = AuxPostColour(post.Flags);
  // The call mark is handled before the early return, since a call can begin or end without the
  // post's colour changing.
  TextOutSpec8(world, x + 3, y - 14, (post.Flags & kPostCalled) ? Colour::MessageText : Colour::Background,
               "!");
  // The pixel at the post's foot tells which colour is on the screen. An unchanged colour returns
  // false, so RedrawAuxPost sounds once when a release request appears and not on later redraws.
  if (PixelColourIndex(world, x, y) == colour) return false;
  DrawLine(world, x - 2, y, x + 2, y, colour);
  DrawLine(world, x, y - 6, x, y, colour);
  DrawLine(world, x - 2, y - 13, x - 2, y - 6, colour);
  DrawLine(world, x - 2, y - 6, x + 2, y - 6, colour);
  DrawLine(world, x + 2, y - 15, x + 2, y - 6, colour);
  DrawLine(world, x - 3, y - 14, x + 3, y - 17, colour);
  return colour == Colour::ReleaseRequested;
}

void RedrawAuxPost(World& world, Platform& platform, std::uint16_t n) {
  if (DrawAuxPost(world, n)) PlaySound(world, platform, Sound::PostWhite);
}

void DrawStaticMarks(World& world) {
  const LayoutState& layout = world.layout;
  for (const TickMark& m : layout.TickMarks) DrawLine(world, m.X, m.Y - 2, m.X, m.Y + 2, Colour::Label);
  for (const BoxMark& m : layout.BoxMarks) FilledBox(world, m.X, m.Y, m.X + 9, m.Y + 4, Colour::Mark);
  for (const BarMark& m : layout.BarMarks) DrawLine(world, m.X, m.Y, m.X + 29, m.Y, Colour::Mark);
  for (const Label& l : layout.Labels) TextOutSpec8(world, l.X, l.Y, Colour::Label, l.Text.View());
}

void DrawDecoration(World& world, std::uint16_t n) {
  if (!world.layout.Decorations.Has(n)) return;
  const Decoration& d = world.layout.Decorations[n];
  // The size is the length of the main stroke. In the shapes with end ticks the ticks sit one
  // pixel outside it: a 'D' of size 10 reaches from x - 1 to x + 11.
  const int x = d.X, y = d.Y, w = d.Size;
  constexpr int k = Colour::Mark;
  switch (d.Kind) {
    case 'D':
      DrawLine(world, x, y, x + w, y, k);
      DrawLine(world, x - 1, y - 1, x - 1, y - 3, k);
      DrawLine(world, x + w + 1, y - 1, x + w + 1, y - 3, k);
      break;
    case 'U':
      DrawLine(world, x, y, x + w, y, k);
      DrawLine(world, x - 1, y + 1, x - 1, y + 3, k);
      DrawLine(world, x + w + 1, y + 1, x + w + 1, y + 3, k);
      break;
    case 'K':
    case 'M':
      // The slanted strokes move three pixels vertically for each one across, so a size of 4 ends
      // 4 to the right and 12 down; 'S' and 'T' go up by the same amount.
      DrawLine(world, x, y, x + w, y + 3 * w, k);
      break;
    case 'S':
    case 'T':
      DrawLine(world, x, y, x + w, y - 3 * w, k);
      break;
    case 'L':
      DrawLine(world, x - 2, y, x - 1, y, k);
      DrawLine(world, x, y + 1, x, y + w, k);
      DrawLine(world, x - 1, y + w + 1, x - 2, y + w + 1, k);
      break;
    case 'P':
      DrawLine(world, x + 2, y, x + 1, y, k);
      DrawLine(world, x, y + 1, x, y + w, k);
      DrawLine(world, x + 1, y + w + 1, x + 2, y + w + 1, k);
      break;
    default:
      break;
  }
}

void DrawVehicleGauge(World& world, int spot, std::int32_t value, std::int32_t reference, bool clear) {
  // The test for spots below 1 comes before the cast, which would turn a negative spot into a huge
  // index.
  if (spot < 1 || !world.layout.VehicleSpots.Has(static_cast<std::size_t>(spot))) return;
  const VehicleSpot& s = world.layout.VehicleSpots[static_cast<std::size_t>(spot)];
  const int x = s.X, y = s.Y;
  if (clear) {
    FilledBox(world, x, y, x + 40, y + 6, Colour::Background);
    return;
  }
  std::int64_t blue = 0;
  if (value != 0 && reference != 0) {
    // The product is formed in 64 bits because a large 32-bit value times 40 could overflow. A
    // value of 10 against 40 gives 10 * 40 / 40 = 10 columns in the gauge colour.
    blue = std::int64_t{value} * 40 / reference;
  } else if (value == 0) {
    // A value of zero shows the whole gauge in the gauge colour, while a value with a zero
    // reference keeps 0 and shows it idle throughout.
    blue = 40;
  }
  FilledBox(world, x, y, x + 40, y + 6, Colour::Gauge);
  if (blue < 40) FilledBox(world, x + static_cast<int>(blue), y, x + 40, y + 6, Colour::Idle);
}

void DrawSelectionFrame(World& world, std::uint16_t code, bool on) {
  const LayoutState& layout = world.layout;
  // A code of 2014 is kind 2, signal 14. Unknown kinds and missing signals draw nothing.
  const int kind = code / 1000;
  const std::uint16_t n = code % 1000;
  if ((kind == kRouteStartFrame || kind == kRouteEndFrame) && layout.MainSignals.Has(n)) {
    const MainSignal& signal = layout.MainSignals[n];
    const int colour = !on                        ? Colour::Background
                       : kind == kRouteStartFrame ? Colour::RouteStartFrame
                                                  : Colour::RouteEndFrame;
    const int x = signal.X, y = signal.Y;
    // The frame follows the head: it spans x - 1 to x + 4 for direction 1 and x - 4 to x + 1 for
    // -1, and the inner strokes are mirrored through e.
    const int e = MainSignalDirection(signal);
    if (e == 1) {
      Frame(world, x - 1, y - 4, x + 4, y + 4, colour);
    } else {
      Frame(world, x - 4, y - 4, x + 1, y + 4, colour);
    }
    PutPixel(world, x + 2 * e, y - 3, colour);
    PutPixel(world, x + 2 * e, y + 3, colour);
    DrawLine(world, x + e, y - 3, x + e, y - 2, colour);
    DrawLine(world, x + e, y + 2, x + e, y + 3, colour);
    DrawLine(world, x, y - 3, x, y - 1, colour);
    DrawLine(world, x, y + 1, x, y + 3, colour);
  } else if (kind == kShuntSignalFrame && layout.ShuntSignals.Has(n)) {
    const ShuntSignal& signal = layout.ShuntSignals[n];
    const int colour = on ? Colour::RouteEndFrame : Colour::Background;
    const int x = signal.X, y = signal.Y;
    // The head offset of 2 is reduced to a step of 1. With e = 1 the signal's strokes cover (x,
    // y), (x + 1, y ± 1) and (x + 2, y ± 2), and the frame's pixels fit round them without
    // touching any.
    const int e = ShuntSignalDirection(signal) == 2 ? 1 : -1;
    PutPixel(world, x + e, y - 2, colour);
    PutPixel(world, x + e, y + 2, colour);
    PutPixel(world, x + e, y, colour);
    DrawLine(world, x, y - 2, x, y - 1, colour);
    DrawLine(world, x, y + 1, x, y + 2, colour);
    DrawLine(world, x + 2 * e, y - 1, x + 2 * e, y + 1, colour);
    DrawLine(world, x - e, y - 2, x - e, y + 2, colour);
  }
}

}  // namespace verno
