#pragma once
// Sound effects: assetDir/sounds/zv<n>.wav, played asynchronously by the platform.

#include <filesystem>

namespace verno {

struct World;
class Platform;

// True when a file or folder matches the pattern, whose last component may hold '*' (any run
// of characters) and '?' (one character). Lets the window handle its events once.
bool FileFound(World& world, Platform& platform, const std::filesystem::path& pattern);

// Plays sound n unless sound is off or the settings panel is open; a missing file is skipped.
void PlaySound(World& world, Platform& platform, int n);

}  // namespace verno
