#include "commands/RouteDialogue.h"

#include <algorithm>
#include <optional>
#include <string>

#include "commands/PanelHits.h"
#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "platform/Input.h"
#include "routes/RouteModel.h"
#include "routes/RouteSearch.h"
#include "routes/RouteSetting.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::string_view kTrainRouteWord = "VL.CESTA ";
constexpr std::string_view kShuntRouteWord = "P.CESTA ";
constexpr std::uint8_t kMaxClicks = 4;     // signals and the end: at most four segments
constexpr int kBlockEndBelowNumber = 150;  // sections numbered below it may end at their line
constexpr std::int32_t kLabelShownFor = 3 * kTenthsPerSecond;  // the finished command's label stays

// What the dialogue reads of a clicked signal: its name without the station letter, its station,
// its direction bit and its second rear link (where a segment to it ends).
struct ClickedSignal {
  std::string name;
  char station = ' ';
  bool facesLeft = false;
  ElementCode secondRear = 0;
};

template <class Signal>
ClickedSignal Read(const Signal& s) {
  return {std::string(s.Name.Copy(2, s.Name.Length())), s.Name.At(1), FacesLeft(s.Flags),
          s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)]};
}

ClickedSignal SignalOf(const LayoutState& g, ElementCode code) {
  const std::uint16_t n = IndexOf(code);
  if (ClassOf(code) == kShuntFromShuntSignal)
    return g.ShuntSignals.Has(n) ? Read(g.ShuntSignals[n]) : ClickedSignal{};
  return g.MainSignals.Has(n) ? Read(g.MainSignals[n]) : ClickedSignal{};
}

bool SameOrLinkedStations(const LayoutState& g, char a, char b) {
  if (a == b) return true;
  const auto linked = [&](char from, char to) {
    const std::uint16_t n = StationIndex(from);
    return g.Stations.Has(n) && g.Stations[n].LinkedStation == to;
  };
  return linked(a, b) || linked(b, a);
}

bool Controllable(const LayoutState& g, char letter) {
  const std::uint16_t n = StationIndex(letter);
  return g.Stations.Has(n) && g.Stations[n].Number >= 0;
}

void AppendToLabel(World& world, std::string_view text) {
  PString<60>& label = world.routes.composing.CommandLabel;
  label = label.Str() + std::string(text) + " ";
}

// The frame of a clicked element: its code names the frame (start, main signal as end, shunt).
// The frame overlaps the signal's drawing, so the signal is drawn again once its frame is erased.
void MarkClicked(World& world, ElementCode code, bool on) {
  DrawSelectionFrame(world, code, on);
  if (on) return;
  const std::uint16_t n = IndexOf(code);
  if (ClassOf(code) == kShuntFromShuntSignal) {
    if (world.layout.ShuntSignals.Has(n)) RedrawShuntSignal(world, n, world.layout.ShuntSignals[n].State);
  } else if (world.layout.MainSignals.Has(n)) {
    RedrawMainSignal(world, n, world.layout.MainSignals[n].State);
  }
}

void UnmarkAllClicked(World& world) {
  const RouteComposing& c = world.routes.composing;
  for (std::size_t i = 1; i <= kCommandSegments; ++i)
    if (c.ClickedCodes[i] != 0) MarkClicked(world, c.ClickedCodes[i], false);
}

bool AnyVia(const RouteComposing& c) {
  return std::ranges::any_of(c.SegmentVia, [](std::uint16_t via) { return via != 0; });
}

// The composing state back to nothing: no clicks, no class, no label, no dividing x.
void ResetComposing(World& world) {
  world.routes.composing = RouteComposing{};
  world.commands.DividingX = kNoDividingX;
}

// Adds the element clicked at the counter's place: its name to the label, its frame, the counter.
void AddClicked(World& world) {
  RouteComposing& c = world.routes.composing;
  if (c.ClickCounter > kMaxClicks) return;
  const ElementCode code = c.ClickedCodes[c.ClickCounter];
  if (code == 0) return;
  const ClickedSignal signal = SignalOf(world.layout, code);
  if (c.ClickCounter > 1 && signal.facesLeft != c.StartFacesLeft) return;
  world.commands.LatestStation = signal.station;
  world.commands.LatestFacesLeft = signal.facesLeft;
  AppendToLabel(world, signal.name);
  MarkClicked(world, code, true);
  ++c.ClickCounter;
  ShowPrompt(world, true);
}

// A further signal under the click as the route class counts it: left clicks take main signals
// as train-route signals; middle clicks take a shunting main signal (where no shunt signal is)
// or a shunt signal. 0 when none is there.
ElementCode FurtherSignalAt(const LayoutState& g, const MouseClick& click) {
  const std::uint16_t main = MainSignalAt(g, click.x, click.y);
  if (click.button == kMouseLeft) return main != 0 ? ClickCode(kTrainRoute, main) : ElementCode{0};
  if (click.button != kMouseMiddle) return 0;
  const std::uint16_t shunt = ShuntSignalAt(g, click.x, click.y);
  if (main != 0 && shunt == 0 && (g.MainSignals[main].Flags & kSignalAlsoShunting))
    return ClickCode(kShuntFromMainSignal, main);
  return shunt != 0 ? ClickCode(kShuntFromShuntSignal, shunt) : ElementCode{0};
}

struct EndElement {
  ElementCode code = 0;
  std::string name;  // what the label gets
};

std::string LineTrackName(const LayoutState& g, std::uint16_t block) {
  const auto [kind, line] = SplitCode(g.BlockSections[block].Neighbours[1]);
  return kind == kLineTrackKind && g.LineTracks.Has(line) ? g.LineTracks[line].TrackCode.Str()
                                                          : std::string{};
}

// The block section of the line track at its end towards the start: the one a train travelling
// the start's way reaches first.
std::uint16_t NearBlockOfLine(const LayoutState& g, std::uint16_t block, bool facesLeft) {
  const auto [kind, line] = SplitCode(g.BlockSections[block].Neighbours[1]);
  if (kind != kLineTrackKind || !g.LineTracks.Has(line)) return block;
  const LineTrack& track = g.LineTracks[line];
  const std::uint16_t first = track.FirstBlock, last = track.LastBlock;
  if (!g.BlockSections.Has(first) || !g.BlockSections.Has(last)) return block;
  const bool firstIsRight = g.BlockSections[first].X >= g.BlockSections[last].X;
  return (firstIsRight == facesLeft) ? first : last;
}

// The end element under the click: a track section (or, for a train route, the block section
// it leads onto), else for a train route a block section of a line.
std::optional<EndElement> EndElementAt(const World& world, int x, int y) {
  const LayoutState& g = world.layout;
  const RouteComposing& c = world.routes.composing;
  const bool trainRoute = c.RouteClass == kTrainRoute;
  if (const std::uint16_t s = ClickableSectionAt(g, x, y); s != 0) {
    const TrackSection& section = g.TrackSections[s];
    if (trainRoute && ParseNumber(section.Shape.Copy(2, 2)) < kBlockEndBelowNumber) {
      std::size_t slot = c.StartFacesLeft ? 1 : 3;
      if (section.Flags & kSectionSwapsSides) slot = slot == 1 ? 3 : 1;
      const auto [kind, block] = SplitCode(section.Neighbours[slot]);
      if (kind == kBlockSectionKind && g.BlockSections.Has(block))
        return EndElement{MakeCode(kBlockSectionKind, block), LineTrackName(g, block)};
    }
    return EndElement{MakeCode(kTrackSectionKind, s), std::string(section.Code.Copy(2, 4)) + "K"};
  }
  if (!trainRoute) return std::nullopt;
  if (const std::uint16_t b = BlockSectionAt(g, x, y); b != 0) {
    const std::uint16_t end = NearBlockOfLine(g, b, c.StartFacesLeft);
    return EndElement{MakeCode(kBlockSectionKind, end), LineTrackName(g, end)};
  }
  return std::nullopt;
}

// The label a stack entry gets: the command label without its route word and station name,
// without "~" and the blanks at its ends.
std::string StackLabel(const RouteComposing& c, std::size_t stationChars) {
  std::string text = c.CommandLabel.Str();
  const std::string_view word = c.RouteClass == kTrainRoute ? kTrainRouteWord : kShuntRouteWord;
  const std::size_t skip = word.size() + stationChars + 1;
  text.erase(0, std::min(skip, text.size()));
  std::erase(text, '~');
  return std::string(Trim(text));
}

// The end of a command, found or not: the via points hidden again, the composing state reset,
// and the label line left for three seconds.
void EndCommand(World& world) {
  if (AnyVia(world.routes.composing)) ShowViaPoints(world, false);
  ResetComposing(world);
  world.panel.ViaPointsHideTime = world.clock.SimTime + kLabelShownFor;
}

void FinishCommand(World& world, const EndElement& end) {
  RouteComposing& c = world.routes.composing;
  UnmarkAllClicked(world);
  AppendToLabel(world, end.name);
  ShowPrompt(world, true);
  const std::size_t last = c.ClickCounter - 1u;
  bool found = FindRoute(world, c.ClickedCodes[last], end.code, last, c.SegmentVia[last]);
  if (!found && c.ClickCounter == 2 && c.RouteClass == kTrainRoute &&
      SplitCode(end.code).kind == kBlockSectionKind)
    found = FindRouteViaParallels(world, c.ClickedCodes[1], end.code);
  if (!found) {
    WriteMessage(world, WrongChoiceText());
  } else {
    for (RoutePath& segment : c.PendingSegments) {
      if (segment.Empty()) continue;
      segment = segment.Str() + RouteSpeedCharacter(RouteSpeedKmh(world, segment.View(), c.RouteClass));
    }
    const std::uint16_t station = StationIndex(c.StartStation);
    const std::size_t stationChars =
        world.layout.Stations.Has(station) ? world.layout.Stations[station].ShortName.Length() : 0;
    QueueCommand(world, c.StartStation, c.PendingSegments, StackLabel(c, stationChars), c.RouteClass,
                 world.commands.DividingX);
  }
  EndCommand(world);
}

}  // namespace

std::string_view WrongChoiceText() {
  return "CHYBNÁ VOLBA"_cz;
}

void BeginCommand(World& world, ElementCode start, int x) {
  const LayoutState& g = world.layout;
  ResetComposing(world);
  RouteComposing& c = world.routes.composing;
  const ClickedSignal side = SignalOf(g, start);
  if (!Controllable(g, side.station)) return;
  world.commands.DividingX = x;
  c.ClickedCodes[1] = start;
  c.RouteClass = ClassOf(start);
  c.StartStation = side.station;
  c.StartFacesLeft = side.facesLeft;
  const std::uint16_t n = StationIndex(side.station);
  c.CommandLabel = std::string(c.RouteClass == kTrainRoute ? kTrainRouteWord : kShuntRouteWord) +
                   g.Stations[n].ShortName.Str() + " ";
  AddClicked(world);
}

void ContinueCommand(World& world, const MouseClick& click) {
  const LayoutState& g = world.layout;
  RouteComposing& c = world.routes.composing;
  if (const ElementCode signal = FurtherSignalAt(g, click); signal != 0) {
    // A click on a signal is a signal click, never the end track beside it: a signal the
    // command cannot take (a fifth, the other direction, another station) leaves it as it is.
    const ClickedSignal side = SignalOf(g, signal);
    if (c.ClickCounter > kMaxClicks || side.facesLeft != c.StartFacesLeft ||
        !SameOrLinkedStations(g, side.station, c.StartStation))
      return;
    c.ClickedCodes[c.ClickCounter] = signal;
    AddClicked(world);
    const std::size_t previous = c.ClickCounter - 2u;
    if (!FindRoute(world, c.ClickedCodes[previous], side.secondRear, previous, c.SegmentVia[previous])) {
      WriteMessage(world, WrongChoiceText());
      CancelCommand(world);
    }
    return;
  }
  if (const std::uint16_t via = ViaPointAt(g, click.x, click.y);
      via != 0 && c.ClickCounter >= 2 && (g.ViaPoints[via].Kind == 'S' || c.RouteClass == kTrainRoute)) {
    c.SegmentVia[c.ClickCounter - 1u] = MakeCode(kViaPointKind, via);
    RedrawViaPoint(world, via, c.RouteClass == kTrainRoute ? Colour::TrainRoute : Colour::ShuntingRoute);
    AppendToLabel(world, g.ViaPoints[via].Name.View());
    ShowPrompt(world, true);
    return;
  }
  if (const std::optional<EndElement> end = EndElementAt(world, click.x, click.y)) FinishCommand(world, *end);
}

void CancelCommand(World& world) {
  UnmarkAllClicked(world);
  if (AnyVia(world.routes.composing)) ShowViaPoints(world, false);
  ResetComposing(world);
  ShowPrompt(world, false);
}

}  // namespace verno
