// areatool scramble IN OUT and areatool unscramble IN OUT: the topology file IN with its lines
// turned into the scrambled form, or back into plain lines, written to OUT.

#include <optional>
#include <ostream>
#include <string>

#include "Commands.h"
#include "core/Files.h"
#include "data/TopologyScramble.h"

namespace verno::areatool {

int ScrambleCommand(ScrambleDirection direction, const Args& args, std::ostream& err) {
  const std::optional<std::string> bytes = ReadWholeFile(args[0]);
  if (!bytes) {
    err << "areatool: cannot read " << args[0] << '\n';
    return 1;
  }
  const std::string written = direction == ScrambleDirection::Scramble ? ScrambleTopologyText(*bytes)
                                                                       : UnscrambleTopologyText(*bytes);
  if (!ReplaceFile(args[1], written)) {
    err << "areatool: cannot write " << args[1] << '\n';
    return 1;
  }
  return 0;
}

}  // namespace verno::areatool
