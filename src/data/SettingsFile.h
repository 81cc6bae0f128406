#pragma once
// The options a user keeps from run to run, in NastQ7.txt of the work folder: eight lines
// "key=digit", CR LF.

#include <cstddef>

namespace verno {

struct World;

// The written file takes 48 bytes; the rest leaves room for lines a user adds by hand. A larger
// file is no settings file and is not read beyond this.
inline constexpr std::size_t kSettingsFileLimit = 4096;

// Overrides the remembered options of world.settings from the file, when it was found at the
// start of the run, and corrects values out of range. A file that is no settings file (larger
// than the limit, unreadable, or without a line of the eight keys) leaves the defaults and is
// set aside as NastQ7.txt.bad; a folder or other non-file of that name is left alone for the
// run. Either is said once, in the journal (Czech) and on stderr (English).
void ReadSettingsFile(World& world);

// Writes the eight lines anew, beside the old file and renamed over it; a file that cannot be
// written, or a settings path the run leaves alone, is not written.
void WriteSettingsFile(World& world);

}  // namespace verno
