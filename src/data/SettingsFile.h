#pragma once
// The options a user keeps from run to run, in NastQ7.txt of the work folder: eight lines
// "key=digit", CR LF.

namespace verno {

struct World;

// Overrides the remembered options of world.settings from the file, when it was found at the
// start of the run, and corrects values out of range.
void ReadSettingsFile(World& world);

// Writes the eight lines anew; a file that cannot be created is not written.
void WriteSettingsFile(World& world);

}  // namespace verno
