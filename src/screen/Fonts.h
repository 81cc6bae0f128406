#pragma once
// Installing and removing the panel's bitmap font files (assetDir/fonts/<fileName>).

#include <string_view>

namespace verno {

struct World;
struct BitmapFont;

// Loads the font file and registers its face under the family name it carries, replacing a
// face of the same name. A missing file is skipped silently; a file that is not a bitmap font
// sets FontInstalled to false and writes "Nezaveden font <path>" to the journal. A file is read
// only the first time (world.screen.fontFiles); later installs take the face read then.
void InstallFont(World& world, std::string_view fileName);

// Forgets the face installed from that file, if any.
void RemoveFont(World& world, std::string_view fileName);

// The panel's three faces: spec8, Fixedsys and Terminal, in this order.
void InstallPanelFonts(World& world);
void RemovePanelFonts(World& world);

// The installed face of that name (case-insensitive), or nullptr.
const BitmapFont* FindFont(const World& world, std::string_view family);

}  // namespace verno
