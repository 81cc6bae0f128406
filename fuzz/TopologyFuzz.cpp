// Feeds arbitrary bytes to the topology loader as a topology file, then runs the topology
// check over whatever loaded: the check follows every index and code the file holds. A
// scrambled copy of the input must read as the same lines, so that it loads to the same
// result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/Topology.h"
#include "data/TopologyCheck.h"
#include "data/TopologyScramble.h"
#include "world/World.h"

namespace {

// The lines as the loader reads them: without their markers, empty lines empty.
bool SameLines(std::string_view a, std::string_view b) {
  const std::vector<verno::TextLine> x = verno::SplitTopologyLines(a), y = verno::SplitTopologyLines(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].text.empty() != y[i].text.empty()) return false;
    if (!x[i].text.empty() && x[i].text.substr(1) != y[i].text.substr(1)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verno;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The world is kept between inputs (it holds the whole panel surface); its layout is freed
  // after each, so that an input leaves nothing allocated behind it.
  static World* const world = new World;
  TopologySource source;
  if (LoadTopologyText(*world, "fuzz", bytes, &source)) CheckTopology(world->layout, source);
  FreeTopology(*world);

  const std::string plain = UnscrambleTopologyText(bytes);
  if (!SameLines(plain, UnscrambleTopologyText(ScrambleTopologyText(plain)))) std::abort();
  return 0;
}
