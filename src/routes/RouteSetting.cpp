#include "routes/RouteSetting.h"

#include <string>

#include "core/Cp1250.h"
#include "panel/MessageAreas.h"
#include "panel/StationAreas.h"
#include "world/World.h"

namespace verno {
namespace {

// The station whose stack takes a command started at `station`: its linked station when the
// first click lay right of the dividing x (one level only).
char StackStation(const World& world, char station, int firstClickX) {
  const std::uint16_t n = StationIndex(station);
  if (!world.layout.Stations.Has(n)) return station;
  const Station& record = world.layout.Stations[n];
  const char partner = record.LinkedStation;
  if (partner < 'A' || partner > 'Z' || !world.layout.Stations.Has(StationIndex(partner))) return station;
  return firstClickX > record.Number ? partner : station;
}

}  // namespace

std::string_view StackFullText() {
  return ":ZÁSOBNÍK POVELÜ ZAPLNĚN,POVEL NEZAŘAZEN."_cz;
}

void QueueCommand(World& world, char station, const CommandSegments& segments, std::string_view label,
                  std::uint8_t routeClass, int firstClickX) {
  const char letter = StackStation(world, station, firstClickX);
  const std::uint16_t n = StationIndex(letter);
  if (!world.layout.Stations.Has(n)) return;
  Station& record = world.layout.Stations[n];
  CommandStack& stack = record.Stack;
  CommandEntry entry;
  entry.Label = label;
  entry.Segments = segments;
  entry.RouteClass = routeClass;
  if (stack.Mode == 'Z') {
    if (stack.Count >= kCommandStackSize) {
      WriteMessage(world, std::string(record.ShortName.View()) + std::string(StackFullText()));
      return;
    }
    stack.Entries[stack.Count + 1u] = entry;
  } else {
    // In front: the others move one place down, clearing their marks; a sixth is lost.
    for (std::size_t i = kCommandStackSize; i > 1; --i) {
      stack.Entries[i] = stack.Entries[i - 1];
      stack.Entries[i].RouteClass &= kRouteKindBits;
    }
    stack.Entries[1] = entry;
    if (stack.Mode == 'K') stack.Mode = 'Z';
  }
  if (stack.Count < kCommandStackSize) ++stack.Count;
  DrawStationLabel(world, letter);
}

}  // namespace verno
