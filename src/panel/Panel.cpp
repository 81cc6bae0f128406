/*
 * Repaints the whole panel from the layout's stored states and works out the colour of the sky.
 * RedrawPanel blanks the screen and then paints in layers, where a later step covers an earlier
 * one, so the order of its loops is part of the picture. The flags in PanelState tell the called
 * drawing functions that this is a repaint and not a change of state. The sky is computed by a
 * function without side effects, and its result is then put into the palette.
 */
#include "panel/Panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/Cp1250.h"
#include "data/LayoutState.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "panel/RecordFields.h"
#include "panel/StationAreas.h"
#include "panel/TrackDrawing.h"
#include "platform/Platform.h"
#include "screen/Draw.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

// Sky colours in 0..63 per channel: summer clear, summer overcast, winter clear, winter overcast,
// five daylight phases each from night to full day.
struct SkyRgb {
  std::uint8_t r, g, b;
};
constexpr std::array<SkyRgb, 20> kSkyTable = {{
    {6, 6, 18},   {10, 10, 20}, {14, 14, 22}, {19, 19, 26}, {26, 26, 38}, {11, 11, 12}, {13, 13, 13},
    {16, 16, 16}, {20, 20, 20}, {26, 26, 26}, {8, 8, 14},   {11, 11, 16}, {15, 15, 20}, {20, 20, 24},
    {24, 24, 34}, {12, 12, 10}, {14, 14, 12}, {16, 16, 14}, {18, 18, 16}, {22, 22, 20},
}};

// The % operator keeps the sign of the dividend; adding the divisor brings the result into
// 0..divisor-1, so -30 modulo 1440 gives 1410.
int Modulo(int value, int divisor) {
  return (value % divisor + divisor) % divisor;
}

// Every point link of the section shows its point lying towards it; none for a section without
// point links.
bool PointsLieTowards(const LayoutState& layout, const TrackSection& section) {
  // Only EndLinkA decides whether the section has links at all; a zero EndLinkB then counts as
  // fulfilled.
  if (section.EndLinkA == 0) return false;
  const auto liesTowards = [&](std::int32_t link) {
    if (link == 0) return true;
    // The sign holds the position wanted: -7 asks for point 7 in minus, 7 for plus. Widening
    // before the negation keeps the smallest 32-bit value from overflowing.
    const auto p = static_cast<std::size_t>(link < 0 ? -std::int64_t{link} : link);
    if (!layout.Points.Has(p)) return false;
    const int position = layout.Points[p].Position & kPointPositionBits;
    return position == (link > 0 ? kPointPlus : kPointMinus);
  };
  return liesTowards(section.EndLinkA) && liesTowards(section.EndLinkB);
}

void RedrawStationTrack(World& world, std::uint16_t n) {
  const LayoutState& layout = world.layout;
  const StationTrack& track = layout.StationTracks[n];
  const std::uint16_t s = SectionOfStationTrack(layout, track);
  // Without a section the state is -1, which matches none of the colours below, so nothing is
  // drawn.
  const int state = s != 0 ? layout.TrackSections[s].State : -1;
  // An empty track gets its name when its section is free. An occupied one gets its box, in the
  // stored colours, when the section is occupied or in a train route. One with repair wagons gets
  // only the name, on a free section.
  if (track.TrainIndex == 0 && !track.Occupants.Contains(kGroupKindText)) {
    if (state == Colour::FreeTrack) DrawStationTrackName(world, n);
  } else if (!track.Occupants.Contains(kRepairWagonsMark)) {
    if (state == Colour::Occupied || state == Colour::TrainRoute)
      DrawNumberBox(world, n, track.BoxForeground, track.BoxBackground);
  } else if (state == Colour::FreeTrack) {
    DrawStationTrackName(world, n);
  }
}

}  // namespace

void DrawChain(World& world, std::uint16_t n, int colour) {
  LayoutArray<Segment>& segments = world.layout.Segments;
  // The counter ends a chain that loops back on itself, since no chain can have more different
  // segments than the table.
  for (std::size_t drawn = 0; n != 0 && segments.Has(n) && drawn < segments.Count(); ++drawn) {
    Segment& segment = segments[n];
    DrawLine(world, segment.X1, segment.Y1, segment.X2, segment.Y2, colour);
    // RedrawPanel draws the segments from this stored colour.
    segment.Colour = static_cast<std::uint16_t>(colour);
    n = segment.Next;
  }
}

void RedrawPanel(World& world, Platform& platform) {
  LayoutState& layout = world.layout;
  PanelState& panel = world.panel;

  FilledBox(world, 0, 0, kScreenWidth - 1, kScreenHeight - 1, Colour::Background);
  ForgetCloseUp(world);
  DrawStaticMarks(world);

  // Must be set before the first element is redrawn and reset after the last, because the section
  // redraw leaves out its bookkeeping while it is on.
  panel.FullRedrawInProgress = true;
  for (std::uint16_t i = 1; i <= layout.MainSignalCount(); ++i)
    RedrawMainSignal(world, i, layout.MainSignals[i].State);
  for (std::uint16_t i = 1; i <= layout.ShuntSignalCount(); ++i)
    RedrawShuntSignal(world, i, layout.ShuntSignals[i].State);
  for (std::uint16_t i = 1; i <= layout.BlockSectionCount(); ++i)
    RedrawBlockSection(world, i, layout.BlockSections[i].State);
  for (std::uint16_t i = 1; i <= layout.TrackSectionCount(); ++i)
    RedrawTrackSection(world, i, layout.TrackSections[i].State);

  // Comes after the block sections because the arrow of a closed or free line recolours them. The
  // lists need no erasing on the blank screen.
  for (std::uint16_t i = 1; i <= layout.LineTrackCount(); ++i) {
    DrawLineTrackArrow(world, i);
    DrawLineTrackTrains(world, i, false);
  }

  for (std::uint16_t i = 1; i <= layout.ViaPointCount(); ++i) RedrawViaPoint(world, i, Colour::Background);
  for (std::uint16_t i = 1; i <= layout.StationCount(); ++i) DrawStationLabel(world, StationLetter(i));
  for (std::uint16_t i = 1; i <= layout.AuxPostCount(); ++i) RedrawAuxPost(world, platform, i);
  for (std::uint16_t i = 1; i <= layout.PointCount(); ++i) RedrawPointIndicator(world, i);

  // Sections that their points lie towards are drawn over the indicators.
  for (std::uint16_t i = 1; i <= layout.TrackSectionCount(); ++i) {
    if (PointsLieTowards(layout, layout.TrackSections[i]))
      RedrawTrackSection(world, i, layout.TrackSections[i].State);
  }

  for (std::uint16_t i = 1; i <= layout.StationTrackCount(); ++i) RedrawStationTrack(world, i);

  for (std::uint16_t i = 1; i <= layout.LevelCrossingCount(); ++i)
    RedrawLevelCrossing(world, i, CrossingColour(layout.LevelCrossings[i]));
  // The second pass puts the posts on top of what was painted since the first one.
  for (std::uint16_t i = 1; i <= layout.AuxPostCount(); ++i) RedrawAuxPost(world, platform, i);
  for (const Segment& s : layout.Segments) DrawLine(world, s.X1, s.Y1, s.X2, s.Y2, s.Colour);

  // The old value is put back, not false, so a restore of saved state that is already running
  // keeps its flag.
  const bool restoring = panel.RestoringState;
  panel.RestoringState = true;
  DrawRequestBoxes(world, platform);
  panel.RestoringState = restoring;
  // Comes after DrawRequestBoxes so that the mark lies on top of its box.
  for (const RequestBox& box : layout.RequestBoxes) {
    if (box.Flags & kRequestLineHeld) TextOutSpec8(world, box.X, box.Y, Colour::RequestMark, "||");
  }
  panel.FullRedrawInProgress = false;

  for (std::uint16_t i = 1; i <= layout.DecorationCount(); ++i) DrawDecoration(world, i);

  // The blanking above also wiped the pause message, so it is written again.
  if (world.shell.Paused) {
    ClearMessageLog(world);
    WriteMessage(world, "PAUZA, F10=POKRAČOVÁNÍ, ENTER=KONEC"_cz);
  }

  DrawInfoPanel(world);
  const std::string_view clock = world.clock.SimTimeText.View();
  // Characters are placed one by one, 8 pixels apart, so the clock keeps its width whatever its
  // digits.
  for (std::size_t i = 0; i < clock.size(); ++i)
    TextOut(world, static_cast<int>(8 * i), 1, Colour::ClockText, clock.substr(i, 1), "fixedsys", false);
  DrawScore(world);
  DrawFrequencyMarks(world);
  DrawSpeedBars(world);
  DrawCornerMarks(world);
  DrawHaltMarks(world);

  MovePointer(world, platform, 400, 300);
  UpdateSkyColour(world);
}

SkyColour ComputeSkyColour(int month, int day, int hour, int minute, int condition) {
  SkyColour sky;
  // Counts 30 days to a month, then corrects for longer months and for February. 4 July: 184, plus
  // 3 for January, March and May, minus 2, gives 185.
  int d = (month - 1) * 30 + day;
  for (const int after : {1, 3, 5, 7, 8, 10}) d += month > after ? 1 : 0;
  if (month >= 3) d -= 2;
  sky.day = d;
  sky.summer = d >= 86 && d <= 299;
  const int summer = sky.summer ? 1 : 0;
  // Adding a day keeps the early hours positive: 00:30 in summer becomes 1410, which is 23:30.
  const int c = Modulo(hour * 60 + minute - 60 * summer + 1440, 1440);
  sky.minutes = c;

  constexpr double pi = std::numbers::pi;
  // A yearly wave of up to 128 minutes, zero at day 80 and highest near day 172, which moves
  // morning and evening apart in summer.
  const int lo = static_cast<int>(std::nearbyint(128.0 * std::sin(Modulo(d + 286, 366) / 183.0 * pi)));
  const int f = Modulo(d + 102, 366);
  // A smaller correction for the morning only: 3 minutes from day 81 to day 263, a sine between -8
  // and 12 in the rest of the year.
  const double g = f >= 183 ? 3.0 : std::sin(f / 91.0 * pi) * 10.0 + 2.0;
  const int w = condition;
  // On day 172 with a clear sky this gives 360 - 128 - 3 - 72 = 157, and evening 1280. Overcast
  // makes it 167 and 1270, so the day is shorter at both ends.
  const int morning = (w * 10 + 350) - lo - static_cast<int>(std::trunc(g)) - 72;
  const int evening = lo + (1090 - w * 10) + 72;

  int p = 0;
  // Each phase lasts 18 minutes and phase 4 is reached after 72: with morning at 157, minute 200
  // gives 43 / 18 = 2. The evening counts down the same way.
  if (morning < c && c < 720) p = c - morning > 71 ? 4 : (c - morning) / 18;
  if (720 <= c && c < evening) p = evening - c > 71 ? 4 : (evening - c) / 18;
  sky.phase = p;
  // Picks one of four blocks of five rows. Winter, overcast, phase 2 gives 10 + 1 + 5 + 2 = 18,
  // which is table index 17.
  sky.row = (1 - summer) * 10 + 1 + (w == kSkyOvercast ? 5 : 0) + p;
  const SkyRgb& rgb = kSkyTable[static_cast<std::size_t>(std::clamp(sky.row, 1, 20) - 1)];
  // Scales 0..63 to 0..252, which still fits in a byte.
  sky.colour = MakeRgb(static_cast<std::uint8_t>(4 * rgb.r), static_cast<std::uint8_t>(4 * rgb.g),
                       static_cast<std::uint8_t>(4 * rgb.b));
  return sky;
}

void UpdateSkyColour(World& world) {
  const ClockState& clock = world.clock;
  // The date comes from the wall clock but the time from the simulation, so the season is that of
  // the real day.
  const SkyColour sky = ComputeSkyColour(clock.wall.WallMonth, clock.wall.WallDay, clock.SimHour,
                                         clock.SimMinute, world.panel.SkyCondition);
  // Nothing is drawn here; only the palette entry and the phase change.
  world.screen.palette[Colour::Sky] = sky.colour;
  world.panel.DaylightPhase = static_cast<std::uint8_t>(sky.phase);
}

void MovePointer(World& world, Platform& platform, int x, int y) {
  // The keys act where the program put the pointer, whether or not the platform could move the
  // real one there.
  world.shell.MouseX = x;
  world.shell.MouseY = y;
  platform.MovePointer(x, y);
}

}  // namespace verno
