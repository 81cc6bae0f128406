#pragma once
// The element menu's label table: nine rows of ten seven-character labels, one row per kind of
// element. The table is writable: when a menu opens, its row's labels that show the element's
// state are rewritten first (world.panel.MenuLabels).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Cp1250.h"
#include "core/PString.h"
#include "data/LayoutArray.h"

namespace verno {

inline constexpr std::size_t kMenuRows = 9;
inline constexpr std::size_t kMenuLabels = 10;
inline constexpr std::size_t kLabelsPerColumn = 5;

// The rows, by what the menu is for.
enum class MenuRow : std::uint8_t {
  None = 0,
  Signals = 1,
  Points = 2,
  Stations = 3,
  Tracks = 4,
  Trains = 5,
  TrainSpeed = 6,
  Crossings = 7,
  TrainCommands = 8,
  Posts = 9,
};

using MenuLabel = PString<7>;
using MenuLabelRow = SlotArray<MenuLabel, kMenuLabels>;
using MenuLabelTable = SlotArray<MenuLabelRow, kMenuRows>;

// The table as a run starts with it; a blank label is empty.
constexpr MenuLabelTable InitialMenuLabels() {
  constexpr auto L = [](std::string_view text) { return MenuLabel(text); };
  MenuLabelTable t;
  t[1] = {{L("  STŮJ "_cz), L("   RC  "), L("   DN  "), L("  AS   ")}};
  t[2] = {{L("  POL+ "), L("  POL- ")}};
  t[3] = {{L("   RV  "), L("  EOV  ")}};
  t[4] = {{L("   --  "), L(""), L("  VÝL  "_cz), L(""), L(" NOUZ. ")}};
  t[5] = {{L("  VLAK "), L("  KOL. "), L("  POB. "), L("  ČÍS. "_cz), L(""), L("VLAK>PD"), L("PD>VLAK"),
           L(""), L("  ODVĚS"_cz), L(" PŘIVĚS"_cz)}};
  t[6] = {{L(" 100%  "), L("  80%  "), L("  60%  "), L("  40%  "), L("  20%  ")}};
  t[7] = {{L(""), L("   UZ  "), L("  ZUZ  ")}};
  t[8] = {{L("ZKR.VL."), L("LV>POS."), L(""), L(" ODV.PK"), L(" SMĚR<>"_cz)}};
  t[9] = {{L("  PST  "), L(""), L(" VÝZVA "_cz)}};
  return t;
}

constexpr MenuLabelRow& RowOf(MenuLabelTable& table, MenuRow row) {
  return table[static_cast<std::size_t>(row)];
}
constexpr const MenuLabelRow& RowOf(const MenuLabelTable& table, MenuRow row) {
  return table[static_cast<std::size_t>(row)];
}

}  // namespace verno
