// Feeds arbitrary bytes to the topology loader as a topology file, then runs the area
// check over whatever loaded: the check follows every index and code the file holds.
// A scrambled copy of the input must load to the same result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/Topology.h"
#include "data/TopologyCheck.h"
#include "data/TopologyScramble.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verno;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Worlds are kept between inputs (a World holds the whole panel surface); every load
  // starts by freeing the layout of the one before.
  static World* const world = new World;
  static World* const other = new World;
  TopologySource source;
  const Result plain = LoadTopologyText(*world, "fuzz", bytes, &source);
  if (plain) CheckTopology(world->layout, source);

  const Result scrambled = LoadTopologyText(*other, "fuzz", ScrambleTopologyText(bytes));
  if (plain.ok() != scrambled.ok() || plain.Message() != scrambled.Message()) std::abort();
  FreeTopology(*world);
  return 0;
}
