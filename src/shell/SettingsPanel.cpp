/*
 * Keeps the settings panel as a model of controls indexed by Control and moves values between that
 * model and world.settings and world.shell. PanelInput takes an event, finds its control by
 * caption or component name, changes the model or runs a button handler, and the result goes to
 * the platform through ShowSettingsPanel. The button handlers all go through PanelAction, which
 * fills the controls before showing them and copies them back on closing unless the panel is
 * cancelled. Spin edits write their setting as soon as their number changes, while check boxes and
 * lists wait for ApplyPanel. A ticked CheckBox9 makes PanelAction call ChooseRecord after the
 * controls are applied.
 */
#include "shell/SettingsPanel.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/SlotFiles.h"
#include "panel/MessageAreas.h"
#include "panel/PendingDrawing.h"
#include "platform/Platform.h"
#include "platform/ScenarioScript.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "shell/PendingSteps.h"
#include "world/World.h"

namespace verno {
namespace {

// The names of the components, in the order of Control.
constexpr std::string_view kNames[] = {
    "Label14",   "Label01",   "SpinEdit1",  "Label02",   "SpinEdit2", "Label03",    "SpinEdit3",
    "Label04",   "SpinEdit4", "Label05",    "SpinEdit5", "Label06",   "CheckBox9",  "Label17",
    "ComboBox1", "Label23",   "ComboBox5",  "Label19",   "ComboBox4", "CheckBox11", "Label21",
    "CheckBox1", "Label08",   "CheckBox2",  "Label09",   "CheckBox3", "Label10",    "CheckBox4",
    "Label11",   "CheckBox5", "Label22",    "Label12",   "ComboBox2", "Label13",    "ComboBox3",
    "CheckBox7", "Label15",   "CheckBox10", "Label18",   "CheckBox6", "CheckBox8",  "Label16",
    "Button1",   "Button3",   "Button5",    "Button4",   "Button2",   "Label20",    "Image1",
};
// Catches a name added or dropped on one side only. It can't see two names swapped, and a swap
// would make Make and ControlNamed address the wrong control, so both lists must be edited in
// step.
static_assert(std::size(kNames) == static_cast<std::size_t>(Control::Count));

// The option check boxes that hide while a saved state is chosen.
constexpr Control kOptionBoxes[] = {Control::CheckBox1, Control::CheckBox2, Control::CheckBox3,
                                    Control::CheckBox4, Control::CheckBox7, Control::CheckBox8,
                                    Control::CheckBox10};

// The labels of the options.
constexpr Control kOptionLabels[] = {Control::Label01, Control::Label02, Control::Label03, Control::Label04,
                                     Control::Label05, Control::Label06, Control::Label08, Control::Label09,
                                     Control::Label10, Control::Label11, Control::Label12, Control::Label13,
                                     Control::Label15, Control::Label16, Control::Label18};

// The labels of the controls that only the start panel enables.
constexpr Control kStartOnlyLabels[] = {Control::Label01, Control::Label04, Control::Label05,
                                        Control::Label06, Control::Label10, Control::Label12,
                                        Control::Label13, Control::Label17, Control::Label18};

// Takes the name from kNames by the control's index, which is what lets Put find the slot again
// from the name alone. Fields not set here keep the defaults of PanelControl.
PanelControl Make(Control id, ControlKind kind, int x, int y, int width, int height,
                  std::string_view caption = {}) {
  PanelControl c;
  c.name = std::string(kNames[static_cast<std::size_t>(id)]);
  c.kind = kind;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.caption = std::string(caption);
  return c;
}

PanelControl LabelAt(Control id, int x, int y, std::string_view caption) {
  return Make(id, ControlKind::Label, x, y, 0, 0, caption);
}

// The value starts at the minimum so that it lies within the range before FillPanel gives it the
// real setting.
PanelControl SpinAt(Control id, int x, int y, int width, int minValue, int maxValue) {
  PanelControl c = Make(id, ControlKind::SpinEdit, x, y, width, 22);
  c.minValue = minValue;
  c.maxValue = maxValue;
  c.value = minValue;
  return c;
}

PanelControl BoxAt(Control id, int x, int y) {
  return Make(id, ControlKind::CheckBox, x, y, 17, 17);
}

PanelControl ComboAt(Control id, int x, int y, int width, std::initializer_list<std::string_view> items) {
  PanelControl c = Make(id, ControlKind::ComboBox, x, y, width, 21);
  for (std::string_view item : items) c.items.emplace_back(item);
  return c;
}

PanelControl ButtonAt(Control id, int x, int y, int width, std::string_view caption) {
  return Make(id, ControlKind::Button, x, y, width, 25, caption);
}

void Trace(World& world, std::string_view what) {
  TraceStep(world, what);
}

// Rebuilds the command as it would be written in a script, so the line on stderr can be matched to
// its source. The button caption is held in Windows-1250 and is converted to UTF-8 for output.
void Ignored(const ScriptEvent& event, std::string_view why) {
  const std::string what = event.kind == ScriptEvent::Kind::PanelButton
                               ? "panel " + Cp1250ToUtf8(event.text)
                               : "panel set " + event.text + " " + std::to_string(event.value);
  // The reason is a string_view, which need not end in a zero byte, so its length is passed along
  // with the pointer.
  std::fprintf(stderr, "%s: %.*s; ignored\n", what.c_str(), static_cast<int>(why.size()), why.data());
}

// Code that changes several controls calls this once at the end, after the model is consistent,
// rather than after each change.
void Sync(World& world, Platform& platform) {
  platform.ShowSettingsPanel(world.shell.Panel1);
}

bool Checked(World& world, Control c) {
  return PanelItem(world, c).value == 1;
}

std::uint8_t Bit(World& world, Control c) {
  return Checked(world, c) ? 1 : 0;
}

// Only 1 counts as ticked: a stored byte of 2 gives an empty box, and Bit would then write it back
// as 0.
void SetChecked(World& world, Control c, std::uint8_t value) {
  PanelItem(world, c).value = value == 1 ? 1 : 0;
}

// Controls other than the five spin edits fall through without effect. The handlers read the
// number from the model, so it must be stored there before this call.
void RunChangeHandler(World& world, Control spin) {
  switch (spin) {
    case Control::SpinEdit1:
      SpinEdit1Change(world);
      break;
    case Control::SpinEdit2:
      SpinEdit2Change(world);
      break;
    case Control::SpinEdit3:
      SpinEdit3Change(world);
      break;
    case Control::SpinEdit4:
      SpinEdit4Change(world);
      break;
    case Control::SpinEdit5:
      SpinEdit5Change(world);
      break;
    default:
      break;
  }
}

// The route-check selector's item for a route-check mode: none, direction, direction and platform.
int RouteCheckItem(std::uint8_t mode) {
  // Counts the bits that are set: mode 0x03 gives 1 + 1 = 2, the third item of ComboBox4, and
  // ApplyPanel turns item 2 back into both bits.
  return ((mode & kCheckDirection) ? 1 : 0) + ((mode & kCheckPlatformFree) ? 1 : 0);
}

// The index in kNames is the enum value, so the cast is valid for each match. A name that is not
// in the list gives no value, which PanelInput reports as an unknown control.
std::optional<Control> ControlNamed(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (kNames[i] == name) return static_cast<Control>(i);
  }
  return std::nullopt;
}

// Puts a control in its place in the panel's list.
void Put(PanelModel& m, PanelControl c) {
  const auto id = ControlNamed(c.name);
  // The result is used unchecked because the name was set by Make from kNames and is therefore
  // found. The list must already have its full size, as this assigns by index and does not append.
  m.controls[static_cast<std::size_t>(*id)] = std::move(c);
}

// The left column: the heading, the day, speed, frequency and start time, the saved state and
// the building of routes.
void PutRunControls(PanelModel& m) {
  using C = Control;
  PanelControl heading = LabelAt(C::Label14, 176, 8, "Nastavení simulace, řízení chodu"_cz);
  heading.bold = true;
  heading.large = true;
  Put(m, heading);

  Put(m, LabelAt(C::Label01, 32, 44, "Den v týdnu (1 - 7)"_cz));
  // The range is one wider than the week at both ends so that stepping can wrap: going up from 7
  // reaches 8, which SpinEdit1Change turns into 1, and going down from 1 reaches 0, which becomes
  // 7.
  PanelControl day = SpinAt(C::SpinEdit1, 152, 40, 33, 0, 8);
  day.typing = false;
  Put(m, day);
  Put(m, LabelAt(C::Label02, 32, 84, "Rychlost simulace"));
  Put(m, SpinAt(C::SpinEdit2, 152, 80, 33, 1, 3));
  Put(m, LabelAt(C::Label03, 32, 124, "Četnost mimoř. vlaků"_cz));
  Put(m, SpinAt(C::SpinEdit3, 152, 120, 33, 0, 8));
  Put(m, LabelAt(C::Label04, 32, 164, "Startovací čas      "_cz));
  PanelControl hour = SpinAt(C::SpinEdit4, 152, 160, 41, 0, 22);
  hour.step = 2;
  Put(m, hour);
  Put(m, LabelAt(C::Label05, 196, 164, "hod."));
  // 60 is allowed only as a wrapping position: SpinEdit5Change turns it into 0.
  Put(m, SpinAt(C::SpinEdit5, 232, 160, 41, 0, 60));
  Put(m, LabelAt(C::Label06, 276, 164, "min."));

  Put(m, BoxAt(C::CheckBox9, 32, 198));
  Put(m, LabelAt(C::Label17, 56, 204, "Nahrát stav ze záznamu, zdroj, uložen:"_cz));
  PanelControl slots = ComboAt(C::ComboBox1, 32, 220, 281, {"Nejnovější"_cz});
  // Item 0 stands for the newest record, so the letters take items 1 to 26. ChooseRecord and
  // CheckBox9Click rely on these positions.
  for (char letter = 'A'; letter <= 'Z'; ++letter) slots.items.emplace_back(1, letter);
  // Equal character widths keep the dates and times in columns, together with the padding done in
  // SlotTimeText.
  slots.fixedPitch = true;
  slots.dropDownRows = 6;
  Put(m, slots);

  Put(m, LabelAt(C::Label23, 32, 252, "Uspořádání nástupišť v řízené oblasti:"_cz));
  Put(m, ComboAt(C::ComboBox5, 32, 268, 281, {}));
  Put(m, LabelAt(C::Label19, 30, 300, "Stavění jízdních cest"_cz));
  // The order of the items is the meaning of the selector's value: RouteCheckItem produces 0, 1 or
  // 2 for them, and ApplyPanel turns the number back into mode bits.
  Put(m, ComboAt(C::ComboBox4, 32, 316, 281,
                 {"bez kontroly", "s kontrolou směru jízdy vlaku"_cz,
                  "s kontrolou směru jízdy vlaku a volnosti nástupiště"_cz}));
  Put(m, BoxAt(C::CheckBox11, 32, 352));
  Put(m, LabelAt(C::Label21, 64, 354, ""));
}

// The right column: the options.
void PutOptionBoxes(PanelModel& m) {
  using C = Control;
  Put(m, BoxAt(C::CheckBox1, 384, 38));
  Put(m, LabelAt(C::Label08, 416, 44, "Doprovodný zvuk"_cz));
  Put(m, BoxAt(C::CheckBox2, 384, 68));
  Put(m, LabelAt(C::Label09, 416, 74, "Zobrazování návěstidel"_cz));
  Put(m, BoxAt(C::CheckBox3, 384, 98));
  Put(m, LabelAt(C::Label10, 416, 104, "Odstavené správkové vozy"_cz));
  Put(m, BoxAt(C::CheckBox4, 384, 128));
  Put(m, LabelAt(C::Label11, 416, 134, "Poruchy výhybek"_cz));
  Put(m, BoxAt(C::CheckBox5, 384, 158));
  Put(m, LabelAt(C::Label22, 416, 164, "Poruchy lokomotiv / jednotek"));
  Put(m, LabelAt(C::Label12, 384, 194, "Výluky staničních kolejí"_cz));
  // The item positions are the stored values themselves: 0 is kClosuresNone, 1 is
  // kClosuresAutomatic and 2 is kClosuresByUser. Reordering the items would change what ApplyPanel
  // stores.
  Put(m, ComboAt(C::ComboBox2, 500, 193, 55, {"žádné"_cz, "auto", "uživ."_cz}));
  Put(m, LabelAt(C::Label13, 384, 224, "Výluky traťových kolejí"_cz));
  Put(m, ComboAt(C::ComboBox3, 500, 223, 55, {"žádné"_cz, "auto", "uživ."_cz}));
  Put(m, BoxAt(C::CheckBox7, 384, 248));
  Put(m, LabelAt(C::Label15, 416, 254, "Výstražná hlášení"_cz));
  Put(m, BoxAt(C::CheckBox10, 384, 278));
  Put(m, LabelAt(C::Label18, 416, 284, "Přejezdy"_cz));
  Put(m, BoxAt(C::CheckBox6, 384, 308));
  Put(m, BoxAt(C::CheckBox8, 384, 368));
  Put(m, LabelAt(C::Label16, 416, 374, "Uložit stav při ukončení / novém startu"_cz));
}

// The bottom row: the buttons, the note and the picture.
void PutButtons(PanelModel& m) {
  using C = Control;
  Put(m, ButtonAt(C::Button1, 32, 416, 121, "Start / Pokračování"_cz));
  Put(m, ButtonAt(C::Button3, 168, 416, 81, "Pauza"));
  Put(m, ButtonAt(C::Button5, 264, 416, 97, "Nový start"_cz));
  Put(m, ButtonAt(C::Button4, 376, 416, 113, "Ukončení programu"_cz));
  Put(m, ButtonAt(C::Button2, 504, 416, 81, "Storno"));
  PanelControl note = LabelAt(C::Label20, 180, 448, "");
  note.bold = true;
  note.colour = kLabelNavy;
  Put(m, note);
  Put(m, Make(C::Image1, ControlKind::Image, 176, 466, 274, 60));
}

}  // namespace

PanelModel MakePanel1() {
  using C = Control;
  PanelModel m;
  // Must come before the Put calls, which write into existing elements.
  m.controls.resize(static_cast<std::size_t>(Control::Count));
  PutRunControls(m);
  PutOptionBoxes(m);
  PutButtons(m);

  // Hidden and disabled from the start, as the form has them.
  for (C c : {C::Label23, C::ComboBox5, C::Label19, C::ComboBox4, C::CheckBox11, C::Label21, C::CheckBox5,
              C::Label22, C::CheckBox6, C::Label20, C::Image1, C::ComboBox1}) {
    m.controls[static_cast<std::size_t>(c)].visible = false;
  }
  for (C c : {C::ComboBox4, C::CheckBox5, C::ComboBox5, C::SpinEdit5})
    m.controls[static_cast<std::size_t>(c)].enabled = false;
  return m;
}

PanelControl& PanelItem(World& world, Control control) {
  PanelModel& m = world.shell.Panel1;
  // A model of the wrong size is replaced as a whole, so its values and its shown flag start again
  // from MakePanel1. Once it has its full size the list is not rebuilt, and references returned
  // here stay usable across further calls.
  if (m.controls.size() != static_cast<std::size_t>(Control::Count)) m = MakePanel1();
  return m.controls[static_cast<std::size_t>(control)];
}

void SetSpinValue(World& world, Control spin, int value) {
  PanelControl& c = PanelItem(world, spin);
  // A range is applied only when it is a real one, which also keeps std::clamp from getting a
  // maximum below its minimum, where its behaviour is undefined. A 9 for the day is clamped to 8,
  // and SpinEdit1Change then makes it 1.
  if (c.maxValue > c.minValue) value = std::clamp(value, c.minValue, c.maxValue);
  // The comparison uses the clamped number, so pushing a spin edit against its limit runs no
  // handler.
  if (value == c.value) return;
  // Stored before the handler runs, because the handler reads the number from the control and may
  // replace it when it wraps.
  c.value = value;
  RunChangeHandler(world, spin);
}

// Both ways of opening share the first branch and return there; the rest closes the panel. Cancel
// differs from Apply only in skipping ApplyPanel, so numbers that the spin edits have already
// written to the settings stay as they are.
void PanelAction(World& world, Platform& platform, PanelMode mode) {
  ShellState& s = world.shell;
  for (Control c : {Control::Label19, Control::Label20, Control::Label21}) {
    PanelItem(world, c).caption.clear();
    PanelItem(world, c).visible = false;
  }
  // The hour's range has to be set before FillPanel, which clamps StartHour to it through
  // SetSpinValue. An hour of 23 would become 22.
  PanelItem(world, Control::SpinEdit4).maxValue = 22;
  PanelItem(world, Control::SpinEdit4).step = 2;
  PanelItem(world, Control::SpinEdit5).enabled = false;

  if (mode == PanelMode::OpenStart || mode == PanelMode::OpenRun) {
    // The controls are filled while the panel is still marked as hidden, so the first Sync already
    // carries the finished state.
    FillPanel(world, mode == PanelMode::OpenStart ? PanelKind::Start : PanelKind::Run);
    s.PanelOpen = true;
    s.Panel1.shown = true;
    Sync(world, platform);
    ShowTaskbar(world, true);
    return;
  }

  // The window keeps its place and size: the panel only goes.
  s.Panel1.shown = false;
  Sync(world, platform);
  s.PanelOpen = false;
  // Runs before ChooseRecord, so LoadFromRecord still has its earlier value when ApplyPanel tests
  // it.
  if (mode == PanelMode::Apply) ApplyPanel(world, s.FreshStart);
  if (s.FreshStart && Checked(world, Control::CheckBox9)) {
    ChooseRecord(world);
    s.FreshStart = false;
    // The complement is computed as an int, and the cast brings it back to one byte, 0xFE. Only
    // the hidden option's bit is cleared.
    world.settings.Reserved16 &= static_cast<std::uint8_t>(~kHiddenOptionBit);
  } else {
    SetScreenMode(world, platform, ScreenMode::FullScreen);
  }
  world.routes.composing.CommandLabel = "";
  pending::SelectInfoTab(world, pending::kInfoBoardTab);
  // Closing the panel by whichever button continues a paused run. Button3Click depends on this: it
  // finds the run going again and can pause it with one more toggle.
  if (s.Paused) TogglePause(world, platform);
  DrawInfoPanel(world);
}

// Works on the model alone and leaves the Sync to its caller. The order matters in places, since
// later steps override the general enabling and colouring done earlier.
void FillPanel(World& world, PanelKind kind) {
  const RunSettings& r = world.settings;
  const ShellState& s = world.shell;
  const bool start = kind == PanelKind::Start;

  // Going through SetSpinValue means a change also runs the handler, which writes the clamped
  // number back into the setting that r refers to. With the control at 0, an ExtraTrainFrequency
  // of 12 becomes 8 in both places.
  SetSpinValue(world, Control::SpinEdit1, r.DayOfWeek);
  SetSpinValue(world, Control::SpinEdit2, r.Speed);
  SetSpinValue(world, Control::SpinEdit3, r.ExtraTrainFrequency);
  SetSpinValue(world, Control::SpinEdit4, s.StartHour);
  SetSpinValue(world, Control::SpinEdit5, s.StartMinute);

  SetChecked(world, Control::CheckBox1, r.SoundOn);
  SetChecked(world, Control::CheckBox2, r.SignalsShown);
  SetChecked(world, Control::CheckBox3, r.RepairWagons);
  SetChecked(world, Control::CheckBox4, r.PointFailures);
  SetChecked(world, Control::CheckBox7, r.WarningsOn);
  SetChecked(world, Control::CheckBox8, r.SaveAtEnd);
  SetChecked(world, Control::CheckBox10, r.LevelCrossingsOn);
  SetChecked(world, Control::CheckBox9, 0);
  PanelItem(world, Control::CheckBox11).visible = false;

  // A record choice of the last start panel may have hidden the options: they all show again.
  for (Control c : kOptionBoxes) PanelItem(world, c).visible = true;
  for (Control c : kOptionLabels) PanelItem(world, c).colour = kLabelBlack;

  for (Control c : {Control::SpinEdit1, Control::SpinEdit4, Control::CheckBox3, Control::CheckBox10,
                    Control::ComboBox2, Control::ComboBox3}) {
    PanelItem(world, c).enabled = start;
  }
  PanelItem(world, Control::CheckBox9).enabled = start && s.FreshStart;
  for (Control c : {Control::SpinEdit2, Control::SpinEdit3, Control::CheckBox1, Control::CheckBox2,
                    Control::CheckBox4, Control::CheckBox7, Control::CheckBox8, Control::Button4}) {
    PanelItem(world, c).enabled = true;
  }
  PanelItem(world, Control::SpinEdit5).enabled = false;
  // When the minute was not 0, the change handler sets StartMinute to 0 too, so the control and
  // the start time agree.
  SetSpinValue(world, Control::SpinEdit5, 0);  // every fresh start begins on a full hour

  // Must follow the loop over kOptionLabels: several labels are in both lists, and the black set
  // there would otherwise hide the grey of a run panel.
  for (Control c : kStartOnlyLabels) PanelItem(world, c).colour = start ? kLabelBlack : kLabelGrey;

  PanelItem(world, Control::Button2).enabled = !start;
  PanelItem(world, Control::Button5).enabled = !start;
  PanelItem(world, Control::Button3).enabled = !start && !s.Paused;

  PanelItem(world, Control::ComboBox1).visible = false;
  PanelItem(world, Control::ComboBox1).enabled = false;
  // Keeps the value within the list's three items: a stored 5 would select item 2.
  PanelItem(world, Control::ComboBox2).value = std::min(r.StationClosures, kClosuresByUser);
  PanelItem(world, Control::ComboBox3).value = std::min(r.LineClosures, kClosuresByUser);
  PanelItem(world, Control::ComboBox4).value = RouteCheckItem(r.RouteCheckMode);
  for (Control c : {Control::ComboBox4, Control::ComboBox5, Control::Label23}) {
    PanelItem(world, c).enabled = false;
    PanelItem(world, c).visible = false;
  }
}

// For a record, the day, the start time and the hidden option are left alone. The remaining
// settings are copied in either case.
void ApplyPanel(World& world, bool fresh) {
  RunSettings& r = world.settings;
  ShellState& s = world.shell;
  if (fresh && !s.LoadFromRecord) {
    r.DayOfWeek = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit1).value);
    s.StartHour = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit4).value);
    s.StartMinute = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit5).value);
    // Called only after both the hour and the minute have been stored.
    SetStartTime(world);
    r.Reserved16 = Bit(world, Control::CheckBox11);
  }
  r.Speed = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit2).value);
  r.ExtraTrainFrequency = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit3).value);
  r.SoundOn = Bit(world, Control::CheckBox1);
  r.SignalsShown = Bit(world, Control::CheckBox2);
  r.PanelDone = 1;
  r.RepairWagons = Bit(world, Control::CheckBox3);
  r.PointFailures = Bit(world, Control::CheckBox4);
  r.StationClosures = static_cast<std::uint8_t>(PanelItem(world, Control::ComboBox2).value);
  r.LineClosures = static_cast<std::uint8_t>(PanelItem(world, Control::ComboBox3).value);
  r.WarningsOn = Bit(world, Control::CheckBox7);
  r.SaveAtEnd = Bit(world, Control::CheckBox8);
  r.LevelCrossingsOn = Bit(world, Control::CheckBox10);
  const int item = PanelItem(world, Control::ComboBox4).value;
  // Item 1 gives the direction check, and item 2 gives that check plus the platform check, 0x01 |
  // 0x02 = 0x03.
  r.RouteCheckMode =
      static_cast<std::uint8_t>((item > 0 ? kCheckDirection : 0) | (item > 1 ? kCheckPlatformFree : 0));
  // The box for this option is hidden and disabled, so the setting is held at 0 and not read from
  // the panel.
  r.VehicleFailures = 0;
}

void EnableOptions(World& world, bool enabled, std::uint32_t labelColour) {
  // The minute stays disabled (every fresh start begins on a full hour) and the hidden
  // vehicle-failure box stays disabled.
  for (Control c :
       {Control::SpinEdit1, Control::SpinEdit2, Control::SpinEdit3, Control::SpinEdit4, Control::CheckBox1,
        Control::CheckBox2, Control::CheckBox3, Control::CheckBox4, Control::CheckBox6, Control::CheckBox7,
        Control::CheckBox8, Control::CheckBox10, Control::ComboBox2, Control::ComboBox3}) {
    PanelItem(world, c).enabled = enabled;
  }
  for (Control c : kOptionBoxes) PanelItem(world, c).visible = enabled;
  // The record list takes the opposite state to the options, so the two are not offered together.
  // A caller that wants the list beside enabled options must show it again afterwards, as
  // CheckBox9Click does.
  PanelItem(world, Control::ComboBox1).visible = !enabled;
  PanelItem(world, Control::ComboBox1).enabled = !enabled;
  for (Control c : kOptionLabels) PanelItem(world, c).colour = labelColour;
  PanelItem(world, Control::Label23).visible = false;
  PanelItem(world, Control::CheckBox5).visible = false;
}

// tm counts months from 0 and years from 1900, so mday 5, mon 0 and year 126 give " 5. 1.2026".
std::string SlotTimeText(const std::tm& t) {
  std::string day = ZeroPadded(t.tm_mday, 2);
  std::string month = ZeroPadded(t.tm_mon + 1, 2);
  // A leading zero becomes a space instead of being dropped, which keeps the text at the same
  // width for one and two digits.
  if (day[0] == '0') day[0] = ' ';
  if (month[0] == '0') month[0] = ' ';
  return day + "." + month + "." + ZeroPadded(t.tm_year + 1900, 4) + ", " + ZeroPadded(t.tm_hour, 2) + ":" +
         ZeroPadded(t.tm_min, 2) + ":" + ZeroPadded(t.tm_sec, 2);
}

// The raw stamp is kept for comparing slots, while the text shows the same moment in local time. A
// missing file gives stamp 0 along with exists set to false.
SlotDescription DescribeSlot(const World& world, char letter) {
  const std::optional<std::int64_t> stamp = FileStamp(LetteredSlotPath(world, letter));
  if (!stamp) return {false, 0, " neexistuje"};
  const std::time_t seconds = static_cast<std::time_t>(*stamp);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {true, *stamp, std::string((" uložen "_cz).View()) + SlotTimeText(local)};
}

void NoteNewestSlot(World& world, char letter, const SlotDescription& slot) {
  ShellState& s = world.shell;
  // Strictly newer files win. With stamps A = 100, B = 100 and C = 200, A is taken first, B is
  // passed over and C replaces A, which leaves RecordChoice at 3.
  if (!slot.exists || slot.stamp <= s.NewestSlotDate) return;
  s.NewestSlotDate = slot.stamp;
  s.NewestSlot = letter;
  world.settings.RecordChoice = static_cast<std::uint8_t>(letter - kNoSlot);
}

void ChooseRecord(World& world) {
  ShellState& s = world.shell;
  // No saved state was found, so any earlier choice is cleared, even though CheckBox9 may still be
  // ticked.
  if (s.NewestSlot == kNoSlot) {
    s.LoadFromRecord = false;
    world.settings.RecordChoice = 0;
    s.RecordSlot = ' ';
    return;
  }
  const int item = PanelItem(world, Control::ComboBox1).value;
  // Item 3 gives 'A' + 3 - 1 = 'C'. Item 0, or a value outside the list, stands for the newest
  // slot.
  s.RecordSlot = item >= 1 && item <= 26 ? static_cast<char>('A' + item - 1) : s.NewestSlot;
  // The file may have gone since the list was made: then the run starts fresh.
  const SlotDescription chosen = DescribeSlot(world, s.RecordSlot);
  NoteNewestSlot(world, s.RecordSlot, chosen);
  s.LoadFromRecord = chosen.exists;
  world.settings.RecordChoice = static_cast<std::uint8_t>(s.RecordSlot - kNoSlot);
}

void Button1Click(World& world, Platform& platform) {
  if (world.settings.PanelDone == 0) world.settings.PanelDone = 1;
  PanelAction(world, platform, PanelMode::Apply);
}

void Button2Click(World& world, Platform& platform) {
  PanelAction(world, platform, PanelMode::Cancel);
}

// PanelAction resumes a run that was paused, so the toggle after it ends in a pause. Swapping the
// two calls would have PanelAction undo the pause at once.
void Button3Click(World& world, Platform& platform) {
  PanelAction(world, platform, PanelMode::Apply);
  TogglePause(world, platform);
}

// The panel is applied and not cancelled, so the SaveAtEnd box counts as it stands when the
// program ends. Both flags are set before PanelAction and PumpMessages run.
void Button4Click(World& world, Platform& platform) {
  world.shell.RunEnded = true;
  world.shell.ProgramEnded = true;
  PanelAction(world, platform, PanelMode::Apply);
  PumpMessages(world, platform);
}

// Ends only the run and leaves ProgramEnded alone. The controls are still applied, so a choice
// such as SaveAtEnd holds for the run that is ending.
void Button5Click(World& world, Platform& platform) {
  world.shell.RunEnded = true;
  PanelAction(world, platform, PanelMode::Apply);
}

// The wrapped number is written to the control as well as the setting, so the panel never keeps 0
// or 8 as the day: 8 becomes 1 and 0 becomes 7.
void SpinEdit1Change(World& world) {
  PanelControl& c = PanelItem(world, Control::SpinEdit1);
  if (c.value == 8) c.value = 1;
  if (c.value == 0) c.value = 7;
  world.settings.DayOfWeek = static_cast<std::uint8_t>(c.value);
}

void SpinEdit2Change(World& world) {
  world.settings.Speed = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit2).value);
}

void SpinEdit3Change(World& world) {
  world.settings.ExtraTrainFrequency = static_cast<std::uint8_t>(PanelItem(world, Control::SpinEdit3).value);
}

void SpinEdit4Change(World& world) {
  PanelControl& c = PanelItem(world, Control::SpinEdit4);
  if (c.value == 24) c.value = 0;
  world.shell.StartHour = static_cast<std::uint8_t>(c.value);
}

void SpinEdit5Change(World& world) {
  PanelControl& c = PanelItem(world, Control::SpinEdit5);
  if (c.value == 60) c.value = 0;
  world.shell.StartMinute = static_cast<std::uint8_t>(c.value);
}

// Runs after the box has taken its new value, both on ticking and on clearing. It switches the
// options, then reads all 26 slots again so that the list shows the files as they are now.
void CheckBox9Click(World& world) {
  ShellState& s = world.shell;
  const bool checked = Checked(world, Control::CheckBox9);
  EnableOptions(world, !checked, checked ? kLabelGrey : kLabelBlack);

  PanelControl& slots = PanelItem(world, Control::ComboBox1);
  // Stands as the first line until a newest slot is known, and is replaced after the scan if there
  // is one.
  slots.items[0] = "Záznamy chybí"_cz;
  // The scan must start from 0, or slots would be compared with the newest time of an earlier
  // scan.
  s.NewestSlotDate = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const SlotDescription slot = DescribeSlot(world, letter);
    NoteNewestSlot(world, letter, slot);
    // The letter's distance from kNoSlot is its list position, 1 for 'A' to 26 for 'Z', which
    // leaves item 0 for the newest slot.
    slots.items[static_cast<std::size_t>(letter - kNoSlot)] = letter + slot.text;
  }
  if (s.NewestSlot != kNoSlot) slots.items[0] = std::string(("Nejnovější ("_cz).View()) + s.NewestSlot + ")";
  slots.value = 0;

  if (s.NewestSlot == kNoSlot) {
    // No saved state at all: the run starts fresh.
    EnableOptions(world, true, kLabelBlack);
    // EnableOptions has just hidden the list, so it is shown again here to let its lines say that
    // no record exists.
    slots.visible = true;
    slots.enabled = true;
    // The box can't be changed until the panel is filled again. Its tick remains, and on closing
    // ChooseRecord finds no slot and clears LoadFromRecord.
    PanelItem(world, Control::CheckBox9).enabled = false;
  }
}

void OpenStartPanel(World& world, Platform& platform) {
  Trace(world, "OpenStartPanel");
  PanelAction(world, platform, PanelMode::OpenStart);
}

void ConfirmStartPanel(World& world, Platform& platform) {
  Trace(world, "ConfirmStartPanel");
  Button1Click(world, platform);
}

// Each refused event leaves the model as it was. An accepted value is followed by one Sync at the
// end, while a button returns early because its handler goes through PanelAction, which does its
// own.
void PanelInput(World& world, Platform& platform, const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::PanelSet) {
    Trace(world, "PanelScriptEvent set " + event.text + " " + std::to_string(event.value));
  } else {
    Trace(world, "PanelScriptEvent " + event.text);
  }
  // Tested before anything is looked up, because the controls keep their enabled flags after the
  // panel has closed.
  if (!world.shell.Panel1.shown) {
    Ignored(event, "the settings panel is not shown");
    return;
  }

  if (event.kind == ScriptEvent::Kind::PanelButton) {
    struct Handler {
      Control button;
      void (*click)(World&, Platform&);
    };
    static constexpr Handler kButtons[] = {{Control::Button1, Button1Click},
                                           {Control::Button2, Button2Click},
                                           {Control::Button3, Button3Click},
                                           {Control::Button4, Button4Click},
                                           {Control::Button5, Button5Click}};
    for (const Handler& h : kButtons) {
      const PanelControl& b = PanelItem(world, h.button);
      // Buttons are matched by their exact caption in Windows-1250, not by component name, so
      // changing a caption also changes the script command that presses it.
      if (b.caption != event.text) continue;
      if (!b.enabled || !b.visible) return Ignored(event, "the button is not enabled now");
      h.click(world, platform);
      return;
    }
    return Ignored(event, "no such button");
  }
  if (event.kind != ScriptEvent::Kind::PanelSet) return;

  const std::optional<Control> id = ControlNamed(event.text);
  if (!id) return Ignored(event, "no such control");
  PanelControl& c = PanelItem(world, *id);
  if (!c.visible || !c.enabled) return Ignored(event, "the control is not enabled now");
  switch (c.kind) {
    case ControlKind::SpinEdit:
      // A number outside the range is clamped here and not refused, unlike the check boxes and
      // lists below.
      SetSpinValue(world, *id, event.value);
      break;
    case ControlKind::CheckBox:
      if (event.value < 0 || event.value > 1) return Ignored(event, "a check box takes 0 or 1");
      // Setting a box to the state it already has does nothing, so CheckBox9Click reads the slot
      // files only on a real change.
      if (c.value == event.value) break;
      c.value = event.value;
      if (*id == Control::CheckBox9) CheckBox9Click(world);
      break;
    case ControlKind::ComboBox:
      // The count is cast to a signed type so that both limits are compared as signed numbers. A
      // list without items refuses each value.
      if (event.value < 0 || event.value >= static_cast<std::int32_t>(c.items.size())) {
        return Ignored(event, "no such item");
      }
      c.value = event.value;
      break;
    default:
      return Ignored(event, "not a control that takes a value");
  }
  Sync(world, platform);
}

void SetRouteCheckSelector(World& world) {
  Trace(world, "SetRouteCheckSelector");
  PanelItem(world, Control::ComboBox4).value = RouteCheckItem(world.settings.RouteCheckMode);
}

void TogglePause(World& world, Platform& platform) {
  Trace(world, "TogglePause");
  ShellState& s = world.shell;
  // Flipped first, so ShowPause and the journal calls below run with the new state already in
  // place.
  s.Paused = !s.Paused;
  // Into the pause the points end their movements before the journal closes; out of it the
  // journal is open again before the panel is redrawn.
  TraceStep(world, "ShowPause");
  if (s.Paused) {
    ShowPause(world, platform);
    PauseJournal(world);
  } else {
    ResumeJournal(world);
    ShowPause(world, platform);
  }
  if (s.Panel1.shown) {
    // The pause button is offered only during a run that is going. When PanelAction calls this,
    // the panel is already marked as hidden and the step is skipped.
    PanelItem(world, Control::Button3).enabled = !s.FreshStart && !s.Paused;
    Sync(world, platform);
  }
}

}  // namespace verno
