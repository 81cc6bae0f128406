#pragma once
// The local control posts and the boundary tracks, once a second: a post that has its local area
// works off the shunting group standing at its signal step by step, shows the work on its vehicle
// spot's gauge and closes its signal when the work is finished or its call has run out; vehicles
// that went out through a boundary track whose section is marked for it vanish after a while.

namespace verno {

struct World;
class Platform;

// The order of the tick: BoundaryVanishStep, PostTimeoutStep, PostWorkStep.
void BoundaryVanishStep(World& world, Platform& platform);
void PostTimeoutStep(World& world, Platform& platform);
void PostWorkStep(World& world, Platform& platform);

}  // namespace verno
