#include "data/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/Cp1250.h"
#include "core/FileReplace.h"
#include "core/TextFields.h"
#include "data/Journal.h"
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

constexpr std::size_t kKeyLength = 3;
constexpr std::size_t kLineRead = 8;  // characters of a line that are read; the rest is skipped

// Why a file is no settings file, in the two languages it is told in.
struct Junk {
  std::string english;
  std::string czech;  // Windows-1250
};

std::uint8_t Digit(char c) {
  return (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(ParseNumber({&c, 1})) : 0;
}

// At most limit + 1 bytes of the file: enough to tell a file that is too large. None when it
// cannot be read.
std::optional<std::string> ReadAtMost(const std::filesystem::path& file, std::size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Sets the fields of the keys the text's lines carry; false when no line carries one.
bool ApplyLines(std::string_view text, RunSettings& s) {
  bool found = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, std::min(end, kLineRead));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.size() <= kKeyLength) continue;
    for (const SettingKey& k : kKeys) {
      if (line.substr(0, kKeyLength) != k.key) continue;
      s.*k.field = Digit(line[kKeyLength]);
      found = true;
    }
  }
  return found;
}

void Correct(RunSettings& s) {
  if (s.Speed == 0 || s.Speed > 3) s.Speed = 1;
  if (s.ExtraTrainFrequency == 0 || s.ExtraTrainFrequency > 8) s.ExtraTrainFrequency = 3;
  for (std::size_t i = 2; i < kKeys.size(); ++i) {
    if (s.*kKeys[i].field != 1) s.*kKeys[i].field = 0;
  }
}

// Applies the file's lines; what makes it junk when it is (nothing was applied then).
std::optional<Junk> ReadLines(const std::filesystem::path& file, RunSettings& s) {
  const std::optional<std::string> text = ReadAtMost(file, kSettingsFileLimit);
  if (!text) return Junk{"cannot be read", std::string("nelze přečíst"_cz)};
  if (text->size() > kSettingsFileLimit) {
    const std::string limit = std::to_string(kSettingsFileLimit);
    return Junk{"is larger than " + limit + " bytes", std::string("je větší než "_cz) + limit + " B"};
  }
  if (!ApplyLines(*text, s)) {
    return Junk{"holds none of the " + std::to_string(kKeys.size()) + " settings",
                std::string("neobsahuje žádné nastavení"_cz)};
  }
  return std::nullopt;
}

// The one word of a fault: a line in the journal and one on stderr.
void Tell(World& world, const std::string& english, std::string_view czech) {
  std::fprintf(stderr, "verno7: settings file %s %s\n", SettingsPath(world).c_str(), english.c_str());
  JournalWrite(world, czech, false);
}

// Junk goes aside as NastQ7.txt.bad, where the player can see what was lost; when it cannot, it
// stays, and the run does not write over it.
void SetAside(World& world, const Junk& junk) {
  const std::filesystem::path file = SettingsPath(world);
  std::filesystem::path bad = file;
  bad += ".bad";
  const std::string name = file.filename().string();
  std::string head =
      "Soubor nastavení "_cz;  // assigned, not constructed: clang-tidy 14 crashes on the other form
  head += name + " " + junk.czech;
  std::error_code ec;
  std::filesystem::rename(file, bad, ec);
  if (!ec) {
    Tell(world, junk.english + ": the defaults are used, and the file is kept as " + bad.string(),
         head + std::string(": platí výchozí, soubor je teď "_cz) + bad.filename().string());
    return;
  }
  world.journal.SettingsLeftAlone = true;
  Tell(world,
       junk.english + ": the defaults are used; it cannot be kept as " + bad.string() + " (" + ec.message() +
           "), so it is left as it is and the settings are not saved",
       head + std::string(": platí výchozí, soubor zůstává a neukládá se"_cz));
}

}  // namespace

void ReadSettingsFile(World& world) {
  const std::filesystem::path file = SettingsPath(world);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    const bool folder = std::filesystem::is_directory(status);
    world.journal.SettingsLeftAlone = true;
    Tell(world,
         std::string(folder ? "is a folder" : "is not a regular file") +
             ": the defaults are used, and the settings are not saved",
         std::string("Nastavení "_cz) + file.filename().string() +
             (folder ? std::string(" je složka"_cz) : std::string(" není obyčejný soubor"_cz)) +
             std::string(": platí výchozí, nastavení se neukládá"_cz));
    return;
  }
  if (!world.journal.SettingsFound) return;
  if (const std::optional<Junk> junk = ReadLines(file, world.settings)) {
    SetAside(world, *junk);
    return;
  }
  Correct(world.settings);
}

void WriteSettingsFile(World& world) {
  if (world.journal.SettingsLeftAlone) return;
  std::string text;
  for (const SettingKey& k : kKeys) text += k.key + std::to_string(world.settings.*k.field) + "\r\n";
  ReplaceFile(SettingsPath(world), text);
}

}  // namespace verno
