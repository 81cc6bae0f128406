#pragma once
// A drawing of the settings panel's controls on the surface, for pictures of the panel taken
// on a platform that shows no controls of its own (headless screenshots).

namespace verno {

struct World;

// Draws world.shell.Panel1 as it stands over the surface, at its place (80, 8).
void DrawPanelSketch(World& world);

}  // namespace verno
