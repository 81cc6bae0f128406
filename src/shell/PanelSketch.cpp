/*
 * Paints a still picture of the settings panel straight onto the world's surface from the panel
 * model, which it only reads. The panel's face and raised edge go down first, then each visible
 * control in list order, so a later control covers an earlier one where they overlap. Boxes are
 * built from filled rectangles with inclusive corners, hence the many "- 1" terms. The surface is
 * overwritten, so the screenshot handler copies it beforehand and puts it back afterwards.
 */
#include "shell/PanelSketch.h"

#include <string>
#include <string_view>

#include "screen/Draw.h"
#include "screen/Text.h"
#include "shell/SettingsPanel.h"
#include "world/World.h"

namespace verno {
namespace {

// The palette entries the texts are drawn in.
constexpr int kBlack = Colour::Background;
constexpr int kGrey = Colour::Label;
constexpr int kNavy = Colour::Navy;
constexpr std::string_view kFont = "Terminal";

// A box raised (buttons, the panel) or sunk (fields) by its light and dark edges.
void Bevel(World& world, int x, int y, int w, int h, bool raised) {
  const Rgb topLeft = raised ? kPanelLight : kPanelShadow;
  const Rgb bottomRight = raised ? kPanelDark : kPanelLight;
  FilledBoxRgb(world, x, y, x + w - 1, y, topLeft);
  FilledBoxRgb(world, x, y, x, y + h - 1, topLeft);
  // The bottom and right edges come last and so own the two corners they share with the top and
  // left edges.
  FilledBoxRgb(world, x, y + h - 1, x + w - 1, y + h - 1, bottomRight);
  FilledBoxRgb(world, x + w - 1, y, x + w - 1, y + h - 1, bottomRight);
}

// Maps a label's RGB colour to a palette entry; a colour other than the two known ones becomes
// black.
int TextColour(std::uint32_t colour) {
  if (colour == kLabelGrey) return kGrey;
  if (colour == kLabelNavy) return kNavy;
  return kBlack;
}

int Width(World& world, std::string_view text, std::string_view font) {
  TextOut(world, 0, 0, kPaletteSize, text, font, false);  // measures only: past the palette nothing is drawn
  // Read this straight after the measuring call, before another text is put out.
  return world.screen.LastTextWidth;
}

// A small arrow box at the right end of a spin edit or combo box.
void ArrowBox(World& world, int x, int y, int h, bool spin) {
  // x is the first column past the field: with x = 100 the box fills columns 85 to 98, leaving the
  // field's own right edge at 99 visible.
  const int w = 15;
  FilledBoxRgb(world, x - w, y + 2, x - 2, y + h - 3, kPanelFace);
  Bevel(world, x - w, y + 2, w - 1, h - 4, true);
  const int cx = x - w / 2 - 2;
  if (spin) {
    TextOut(world, cx - 2, y + 1, kBlack, "+", kFont, false);
    TextOut(world, cx - 2, y + h / 2, kBlack, "-", kFont, false);
  } else {
    TextOut(world, cx - 2, y + h / 2 - 5, kBlack, "v", kFont, false);
  }
}

void Sketch(World& world, const PanelControl& c) {
  const int x = PanelModel::kX + c.x, y = PanelModel::kY + c.y;
  // Labels ignore this and keep their own colour even when disabled.
  const int text = c.enabled ? kBlack : kGrey;
  switch (c.kind) {
    case ControlKind::Label:
      if (c.large) {
        TextOut(world, x, y, TextColour(c.colour), c.caption, "Fixedsys", false);
      } else {
        TextOut(world, x, y + 2, TextColour(c.colour), c.caption, kFont, false);
      }
      break;
    case ControlKind::SpinEdit:
      FilledBoxRgb(world, x, y, x + c.width - 1, y + c.height - 1, c.enabled ? kPanelLight : kPanelFace);
      Bevel(world, x, y, c.width, c.height, false);
      TextOut(world, x + 4, y + 7, text, std::to_string(c.value), kFont, false);
      // Drawn after the number, so the arrow box covers digits that reach under it.
      ArrowBox(world, x + c.width, y, c.height, true);
      break;
    case ControlKind::CheckBox:
      FilledBoxRgb(world, x + 2, y + 2, x + 14, y + 14, c.enabled ? kPanelLight : kPanelFace);
      Bevel(world, x + 2, y + 2, 13, 13, false);
      if (c.value == 1) {
        // Three copies of the tick, each one pixel lower, make its stroke three pixels thick.
        for (int i = 0; i < 3; ++i) {
          DrawLine(world, x + 5, y + 7 + i, x + 7, y + 9 + i, text);
          DrawLine(world, x + 7, y + 9 + i, x + 11, y + 5 + i, text);
        }
      }
      break;
    case ControlKind::ComboBox: {
      FilledBoxRgb(world, x, y, x + c.width - 1, y + c.height - 1, c.enabled ? kPanelLight : kPanelFace);
      Bevel(world, x, y, c.width, c.height, false);
      // An index outside the list, such as -1, shows an empty field.
      const std::string_view item =
          c.value >= 0 && c.value < static_cast<int>(c.items.size()) ? c.items[c.value] : std::string_view();
      TextOut(world, x + 4, y + 7, text, item, kFont, false);
      ArrowBox(world, x + c.width, y, c.height, false);
      break;
    }
    case ControlKind::Button: {
      FilledBoxRgb(world, x, y, x + c.width - 1, y + c.height - 1, kPanelFace);
      Bevel(world, x, y, c.width, c.height, true);
      const int w = Width(world, c.caption, kFont);
      // Centres the caption: a width of 80 and a text of 50 give a left margin of 15.
      TextOut(world, x + (c.width - w) / 2, y + 9, text, c.caption, kFont, false);
      break;
    }
    case ControlKind::Image:
      break;
  }
}

}  // namespace

void DrawPanelSketch(World& world) {
  const PanelModel& m = world.shell.Panel1;
  FilledBoxRgb(world, PanelModel::kX, PanelModel::kY, PanelModel::kX + PanelModel::kWidth - 1,
               PanelModel::kY + PanelModel::kHeight - 1, kPanelFace);
  Bevel(world, PanelModel::kX, PanelModel::kY, PanelModel::kWidth, PanelModel::kHeight, true);
  for (const PanelControl& c : m.controls) {
    if (c.visible) Sketch(world, c);
  }
}

}  // namespace verno
