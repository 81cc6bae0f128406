#include "data/Journal.h"

#include <string>

#include "world/World.h"

namespace verno {

void JournalWrite(World& world, std::string_view text, bool stamped) {
  std::string line;
  if (stamped) {
    line.append(world.shell.SimTimeText.View());
    line.push_back(' ');
  }
  line.append(text);
  world.journal.lines.push_back(std::move(line));
}

}  // namespace verno
