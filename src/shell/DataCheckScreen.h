#pragma once
// The data-file check screen before the first run: the title picture, the five data files
// checked one by one with "V POŘÁDKU" or "CHYBA !", and the end of the program when one fails.

#include <cstdint>

namespace verno {

struct World;
class Platform;

// The whole screen and check. True when the program may start; on a failure the program is
// ended here (exit status 1, one line on stderr naming the files).
bool CheckDataFiles(World& world, Platform& platform);

// The only key of the check screen: Space switches its short pauses off. True when the key
// was taken (Space while the screen runs).
bool DataCheckKey(World& world, std::uint16_t key);

}  // namespace verno
