#include "data/SettingsFile.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/TextFields.h"
#include "data/RunFiles.h"
#include "world/World.h"

namespace verno {
namespace {

struct SettingKey {
  const char* key;
  std::uint8_t RunSettings::*field;
};

// In the order the file is written.
constexpr std::array<SettingKey, 8> kKeys = {{
    {"ry=", &RunSettings::Speed},
    {"fr=", &RunSettings::ExtraTrainFrequency},
    {"zv=", &RunSettings::SoundOn},
    {"di=", &RunSettings::SignalsShown},
    {"pv=", &RunSettings::PointFailures},
    {"vh=", &RunSettings::WarningsOn},
    {"pr=", &RunSettings::LevelCrossingsOn},
    {"pj=", &RunSettings::VehicleFailures},
}};

std::uint8_t Digit(char c) {
  return (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(ParseNumber({&c, 1})) : 0;
}

}  // namespace

void ReadSettingsFile(World& world) {
  if (!world.journal.SettingsFound) return;
  std::ifstream in(SettingsPath(world), std::ios::binary);
  RunSettings& s = world.settings;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, 8);
    if (line.size() <= 3) continue;
    for (const SettingKey& k : kKeys) {
      if (line.compare(0, 3, k.key) == 0) s.*k.field = Digit(line[3]);
    }
  }
  if (s.Speed == 0 || s.Speed > 3) s.Speed = 1;
  if (s.ExtraTrainFrequency == 0 || s.ExtraTrainFrequency > 8) s.ExtraTrainFrequency = 3;
  for (std::size_t i = 2; i < kKeys.size(); ++i) {
    if (s.*kKeys[i].field != 1) s.*kKeys[i].field = 0;
  }
}

void WriteSettingsFile(World& world) {
  std::ofstream out(SettingsPath(world), std::ios::binary | std::ios::trunc);
  if (!out) return;
  for (const SettingKey& k : kKeys) out << k.key << static_cast<int>(world.settings.*k.field) << "\r\n";
}

}  // namespace verno
