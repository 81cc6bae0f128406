#pragma once
// Sound effects: assetDir/sounds/zv<n>.wav, played asynchronously by the platform.

#include <cstdint>
#include <filesystem>

namespace verno {

struct World;
class Platform;

// The sound effects by the moment they are played at.
struct Sound {
  enum Number : std::uint8_t {
    Minute = 2,         // every simulated minute
    Warning = 3,        // penalty and warning messages about trains and routes
    RequestBlinks = 4,  // a request box starts blinking
    PointFailure = 5,   // a point failure is reported
    MessageLine = 6,    // a time-stamped line is added to the message list
    SpecialTrain = 7,   // a banking engine, an en-route inspection, an exceptional consignment
    PostWhite = 8,      // a local control post is drawn in white
  };
};

// True when a file or folder matches the pattern, whose last component may hold '*' (any run
// of characters) and '?' (one character). Lets the window handle its events once.
bool FileFound(World& world, Platform& platform, const std::filesystem::path& pattern);

// Plays sound n unless sound is off or the settings panel is open; a missing file is skipped.
void PlaySound(World& world, Platform& platform, int n);

}  // namespace verno
