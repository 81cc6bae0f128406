#pragma once
// The settings and run-control panel Panel1: its controls as a model (world.shell.Panel1), the
// opening and closing, the copying between the controls and RunSettings, the record choice,
// the buttons and the spin edits' immediate effects. The platform shows the model; a user's or
// a script's input comes back through PanelInput.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/PanelControls.h"

namespace verno {

struct World;
class Platform;
struct ScriptEvent;

// The components of Panel1, in the order the Tab key visits them.
enum class Control : std::uint8_t {
  Label14,
  Label01,
  SpinEdit1,
  Label02,
  SpinEdit2,
  Label03,
  SpinEdit3,
  Label04,
  SpinEdit4,
  Label05,
  SpinEdit5,
  Label06,
  CheckBox9,
  Label17,
  ComboBox1,
  Label23,
  ComboBox5,
  Label19,
  ComboBox4,
  CheckBox11,
  Label21,
  CheckBox1,
  Label08,
  CheckBox2,
  Label09,
  CheckBox3,
  Label10,
  CheckBox4,
  Label11,
  CheckBox5,
  Label22,
  Label12,
  ComboBox2,
  Label13,
  ComboBox3,
  CheckBox7,
  Label15,
  CheckBox10,
  Label18,
  CheckBox6,
  CheckBox8,
  Label16,
  Button1,
  Button3,
  Button5,
  Button4,
  Button2,
  Label20,
  Image1,
  Count
};

// Panel1 as it is made with the main window: captions, items, positions, sizes; hidden.
PanelModel MakePanel1();

// A control of world.shell.Panel1 (made on first use).
PanelControl& PanelItem(World& world, Control control);

// The panel of the start of a run, or the one opened during a run.
enum class PanelKind : std::uint8_t { Start, Run };

// What PanelAction does: open the panel as one of its kinds, or close it applying the controls
// or without applying them ("Storno").
enum class PanelMode : std::uint8_t { OpenStart, OpenRun, Apply, Cancel };
void PanelAction(World& world, Platform& platform, PanelMode mode);

// Copies RunSettings and the start time into the controls and enables them for the kind.
void FillPanel(World& world, PanelKind kind);

// Copies the controls into RunSettings; with fresh (a fresh start not loading a record) also
// the day and the start time.
void ApplyPanel(World& world, bool fresh);

// Enables or hides the options together while a saved state is or is not chosen.
void EnableOptions(World& world, bool enabled, std::uint32_t labelColour);

// What the record list says of one lettered slot: whether its file exists, the file's time
// and the text shown after the letter (" neexistuje", or " uložen " and the file time).
struct SlotDescription {
  bool exists = false;
  std::int64_t stamp = 0;  // seconds
  std::string text;        // Windows-1250
};
SlotDescription DescribeSlot(const World& world, char letter);

// Makes the slot the newest (NewestSlot, RecordChoice) when its file is newer than all seen in
// this scan; equal stamps keep the earlier letter.
void NoteNewestSlot(World& world, char letter, const SlotDescription& slot);

// " 5. 1.2026, 08:03:07": the file time as the slot list shows it.
std::string SlotTimeText(const std::tm& t);

// Turns the record choice into RecordSlot, LoadFromRecord and RecordChoice.
void ChooseRecord(World& world);

// The handlers of the panel's components.
void Button1Click(World& world, Platform& platform);  // "Start / Pokračování"
void Button2Click(World& world, Platform& platform);  // "Storno"
void Button3Click(World& world, Platform& platform);  // "Pauza"
void Button4Click(World& world, Platform& platform);  // "Ukončení programu"
void Button5Click(World& world, Platform& platform);  // "Nový start"
void SpinEdit1Change(World& world);
void SpinEdit2Change(World& world);
void SpinEdit3Change(World& world);
void SpinEdit4Change(World& world);
void SpinEdit5Change(World& world);
void CheckBox9Click(World& world);

// A spin edit's new number, kept within its range; its change handler runs when it changed.
void SetSpinValue(World& world, Control spin, int value);

// Run step 7: the panel opens in start mode.
void OpenStartPanel(World& world, Platform& platform);

// Confirms the start panel for a user who is not there: "Start / Pokračování" with the
// controls as they stand.
void ConfirmStartPanel(World& world, Platform& platform);

// Input on the panel: "panel CAPTION" presses an enabled button by its caption, "panel set
// CONTROL VALUE" gives an enabled control a new value (spin number, 0/1, item). Input the
// panel cannot take (the panel is closed, the control is disabled, hidden or has no such item)
// is ignored with a line on stderr.
void PanelInput(World& world, Platform& platform, const ScriptEvent& event);

// Run step 12: the route-check selector from the route-check mode.
void SetRouteCheckSelector(World& world);

// Pauses the run or continues it: the journal is closed meanwhile, the panel's "Pauza"
// follows, and the panel drawing shows the pause.
void TogglePause(World& world, Platform& platform);

}  // namespace verno
