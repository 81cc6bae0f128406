#pragma once
// The controls of the settings panel as plain data: what each shows (caption, items, value),
// where it stands within the panel, whether it is enabled and visible, and its text colour.
// The shell's panel logic works on this model; a platform shows it as real controls (Qt) or
// only keeps it (headless), and reports a user's changes back as panel events.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verno {

// The panel's look, 0xRRGGBB: its face (the ground of the panel and its buttons), the light and
// dark edges of raised and sunk boxes (the light one is also the field of an enabled control).
inline constexpr std::uint32_t kPanelFace = 0xD4D0C8;
inline constexpr std::uint32_t kPanelLight = 0xFFFFFF;
inline constexpr std::uint32_t kPanelShadow = 0x808080;
inline constexpr std::uint32_t kPanelDark = 0x404040;

// Text colours of the labels; grey is also the text of a disabled control.
inline constexpr std::uint32_t kLabelBlack = 0x000000;
inline constexpr std::uint32_t kLabelGrey = 0x808080;
inline constexpr std::uint32_t kLabelNavy = 0x000080;

enum class ControlKind : std::uint8_t { Label, SpinEdit, CheckBox, ComboBox, Button, Image };

struct PanelControl {
  std::string name;  // the component name: "SpinEdit1", "Button2", ...
  ControlKind kind = ControlKind::Label;
  int x = 0, y = 0;                // within the panel, in panel pixels
  int width = 0, height = 0;       // 0 for a label: as wide and high as its text
  std::string caption;             // labels and buttons, Windows-1250
  std::vector<std::string> items;  // combo boxes, Windows-1250
  int value = 0;                   // spin edit: its number; check box: 0 or 1; combo box: the item
  int minValue = 0, maxValue = 0;  // spin edits
  int step = 1;                    // spin edits
  bool enabled = true;
  bool visible = true;
  bool typing = true;        // a spin edit's number may be typed in
  bool bold = false;         // labels
  bool large = false;        // labels: the panel's heading
  bool fixedPitch = false;   // combo boxes: items in a fixed-pitch face
  int dropDownRows = 8;      // combo boxes: rows of the open list
  std::uint32_t colour = 0;  // text colour 0xRRGGBB
};

struct PanelModel {
  static constexpr int kX = 80, kY = 8;              // the panel's place on the 800 x 600 surface
  static constexpr int kWidth = 625, kHeight = 537;  // and its size

  bool shown = false;
  // In the order the Tab key visits them.
  std::vector<PanelControl> controls;

  const PanelControl* Find(std::string_view name) const {
    for (const PanelControl& c : controls) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
};

}  // namespace verno
