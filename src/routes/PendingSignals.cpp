// Stand-ins for the signal clearing and aspects, which are not built yet: a set route's signal
// keeps the state its lock gave it and shows no aspect.
#include "routes/Aspects.h"

namespace verno {

void ClearTrainSignal(World& /*world*/, std::uint16_t /*signal*/) {}
void CloseTrainSignal(World& /*world*/, std::uint16_t /*signal*/) {}
void ClearShuntSignal(World& /*world*/, ElementCode /*signal*/) {}
void CloseShuntSignal(World& /*world*/, ElementCode /*signal*/) {}
void RefreshDependants(World& /*world*/, std::uint16_t /*signal*/) {}

}  // namespace verno
