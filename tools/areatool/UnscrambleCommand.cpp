/*
 * Needs two arguments; the input is read whole before args[1] is written, so a failed read returns
 * 1 and leaves the output untouched.
 */
#include <ostream>

#include "Commands.h"
#include "data/TopologyScramble.h"

namespace verno::areatool {

int UnscrambleCommand(const Args& args, std::ostream&, std::ostream& err) {
  std::string bytes;
  if (!ReadWholeFile(args[0], bytes)) {
    err << "areatool: cannot read " << args[0] << '\n';
    return 1;
  }
  if (!ReplaceFile(args[1], UnscrambleTopologyText(bytes))) {
    err << "areatool: cannot write " << args[1] << '\n';
    return 1;
  }
  return 0;
}

}  // namespace verno::areatool
