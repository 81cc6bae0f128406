#pragma once
// Drawing surface, palette and fonts of the panel.

namespace verno {

struct ScreenState {};

}  // namespace verno
