/*
 * Builds the paths of three run files in the work folder without touching the disk; the journal's
 * name carries no area code.
 */
#include "data/RunFiles.h"

#include <string>

#include "world/World.h"

namespace verno {

std::filesystem::path JournalPath(const World& world) {
  return world.paths.workDir / "denik.txt";
}

std::filesystem::path SplngPath(const World& world) {
  return world.paths.workDir / ("splng" + std::string(kAreaCode) + ".txt");
}

std::filesystem::path SettingsPath(const World& world) {
  return world.paths.workDir / ("Nast" + std::string(kAreaCode) + ".txt");
}

}  // namespace verno
