#include "routes/PendingCrossingControl.h"

namespace verno {

bool CrossingsReadyForClearing(const World& /*world*/, char /*table*/, std::size_t /*slot*/) {
  return true;
}

}  // namespace verno
