#pragma once
// Names of the run files in the work folder. The area code follows the base name.

#include <filesystem>

namespace verno {

struct World;

inline constexpr const char* kAreaCode = "Q7";

std::filesystem::path JournalPath(const World& world);   // denik.txt
std::filesystem::path SplngPath(const World& world);     // splngQ7.txt
std::filesystem::path SettingsPath(const World& world);  // NastQ7.txt

}  // namespace verno
