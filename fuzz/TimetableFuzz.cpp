// Feeds arbitrary bytes to the timetable reader as the timetable of the bundled area (its
// topology loaded once), looks trains up in what it built, and runs the timetable check over
// the same bytes: a timetable the reader refuses must show at least one problem in the check.
// The bytes are also checked as the area's locomotive schedule.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/Files.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "platform/headless/HeadlessPlatform.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableCheck.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace {

struct Area {
  std::unique_ptr<verno::World> world = std::make_unique<verno::World>();
  std::string timetable;  // the bundled timetable, for the locomotive schedule's check
};

const Area& BundledArea() {
  static const Area* const area = [] {
    auto* a = new Area;
    a->world->paths.areaDir = VERNO_AREA_DIR;
    if (!verno::LoadTopology(*a->world)) std::abort();
    a->timetable = verno::ReadWholeFile(verno::FindTimetableFile(a->world->paths.areaDir)).value_or("");
    return a;
  }();
  return *area;
}

// The look-ups the run makes, for every train record the reader counted.
void LookUpTrains(const verno::World& world) {
  verno::FindRecordAtTime(world, "08:00:00");
  for (std::uint16_t n = 0; n < world.timetable.TrainRecordCount; ++n) {
    const std::string record = verno::ReadTimetableRecord(world, n);
    const std::string number = verno::Columns(record, verno::kNumberColumn, verno::kNumberWidth);
    verno::FindTimedTrain(world, number);
    verno::FindTrainLine(world, number);
    verno::TrainRouteText(world, number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verno;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Area& area = BundledArea();
  World& world = *area.world;
  HeadlessPlatform platform{HeadlessOptions{}};
  const Result loaded = LoadTimetableBytes(world, platform, "fuzz", std::string(bytes));
  if (loaded) LookUpTrains(world);
  world.timetable = TimetableState{};  // nothing of this input stays allocated
  if (!loaded && CheckTimetableText(world.layout, "fuzz", bytes)) std::abort();
  CheckLocoScheduleText(world.layout, "fuzz", bytes, area.timetable);
  return 0;
}
