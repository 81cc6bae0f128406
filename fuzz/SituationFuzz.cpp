// Feeds arbitrary bytes to the initial situation as the situation file of the bundled area (its
// topology and timetable loaded once): the block of a start hour taken from the bytes is placed,
// and the check of areatool runs over the same bytes. Every line the reader refuses must be
// among the check's problems.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/Files.h"
#include "data/Topology.h"
#include "platform/headless/HeadlessPlatform.h"
#include "sim/Trains.h"
#include "timetable/Situation.h"
#include "timetable/SituationCheck.h"
#include "timetable/SituationFile.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace {

struct Area {
  std::unique_ptr<verno::World> world = std::make_unique<verno::World>();
  std::string timetable;  // the bundled timetable's bytes, for the check
  verno::HeadlessPlatform platform{verno::HeadlessOptions{}};
};

Area& BundledArea() {
  static Area* const area = [] {
    auto* a = new Area;
    a->world->paths.areaDir = VERNO_AREA_DIR;
    if (!verno::LoadTopology(*a->world)) std::abort();
    a->world->clock.StartTimeText = "0600";
    verno::HeadlessPlatform platform{verno::HeadlessOptions{}};
    if (!verno::LoadTimetable(*a->world, platform)) std::abort();
    a->timetable = verno::ReadWholeFile(verno::FindTimetableFile(a->world->paths.areaDir)).value_or("");
    return a;
  }();
  return *area;
}

// What an earlier input placed is taken away again.
void ClearPlaced(verno::World& world) {
  verno::AllocateTrainTable(world);
  for (verno::StationTrack& t : world.layout.StationTracks) {
    t.Occupants = "";
    t.TrainIndex = t.ExpectedTrain = 0;
  }
  for (verno::BoundaryTrack& b : world.layout.BoundaryTracks) b.Occupants = "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verno;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Area& area = BundledArea();
  World& world = *area.world;
  ClearPlaced(world);
  constexpr int kHours = 24;
  const int hour = size == 0 ? 0 : data[0] % kHours;
  LoadSituationText(world, area.platform, "fuzz", bytes, hour);
  const Result read = ReadSituationText(bytes, false).faults;
  const Result checked = CheckSituationText(world.layout, bytes, area.timetable);
  for (const Fault& f : read.faults)
    if (std::ranges::find(checked.faults, f) == checked.faults.end()) std::abort();
  return 0;
}
