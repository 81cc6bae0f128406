#include "shell/DataCheckScreen.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "core/Cp1250.h"
#include "data/DataFileCheck.h"
#include "data/SlotFiles.h"
#include "data/TitlePicture.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "screen/Text.h"
#include "shell/MainLoop.h"
#include "shell/PendingSteps.h"
#include "shell/Version.h"
#include "timetable/TimetablePadding.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr Rgb kDarkBlue = MakeRgb(0, 32, 96);

void Write(World& world, int x, int y, int colour, std::string_view text) {
  TextOut(world, x, y, colour, text, "Fixedsys", false);
}

// A pause that Space switches off.
void ShortPause(World& world, Platform& platform, int tenths) {
  WaitTenths(world, platform, world.shell.dataCheck.ShortPauses ? tenths : 0);
}

// The status line below the picture, cleared for the next file.
void ClearStatusLine(World& world) {
  FilledBoxRgb(world, 100, 538, 797, 579, kDarkBlue);
}

std::string Describe(const FileCheck& check) {
  const std::string file = check.file.string();
  return check.result == FileCheck::Result::Missing ? file + " is missing or cannot be read"
                                                    : file + " has been changed";
}

// With the maintenance code the timetable counts as good once it is padded: what was done goes
// to stderr, why it was not done also into a message box. The failure's text; empty when none.
std::string PadForMaintenance(World& world, Platform& platform, const FileCheck& timetable) {
  const TimetablePadding padding = PadTimetable(world, timetable.file);
  switch (padding.outcome) {
    case TimetablePadding::Outcome::NotNeeded:
      return {};
    case TimetablePadding::Outcome::Padded:
      std::fprintf(stderr, "verno7: %s\n", padding.english.c_str());
      return {};
    case TimetablePadding::Outcome::Refused:
      platform.MessageBox(Cp1250ToUtf8(padding.czech), "Verno-7");
      return padding.english;
  }
  return padding.english;
}

// One file of the list: its name, then "V POŘÁDKU" or "CHYBA !". The failure's text; empty
// when the file is good.
std::string CheckListedFile(World& world, Platform& platform, int n, const DataChecksums& expected) {
  Write(world, 300, 550, Colour::MessageText,
        world.shell.dataCheck.DataFiles[static_cast<std::size_t>(n - 1)].View());
  ShortPause(world, platform, 5);
  const FileCheck file = CheckFile(world, n, expected);
  std::string failure = file.ok ? std::string() : Describe(file);
  if (file.ok && n == kTimetableFileNumber && MaintenanceCodeGiven(world))
    failure = PadForMaintenance(world, platform, file);
  if (failure.empty()) {
    Write(world, 420, 550, Colour::MessageText, "V POŘÁDKU"_cz);
    ShortPause(world, platform, 10);
  } else {
    Write(world, 420, 550, Colour::HighlightText, "CHYBA !");
    WaitTenths(world, platform, 20);
  }
  ClearStatusLine(world);
  PumpMessages(world, platform);
  return failure;
}

}  // namespace

bool DataCheckKey(World& world, std::uint16_t key) {
  DataCheckState& check = world.shell.dataCheck;
  if (!check.Running || key != vk::kSpace) return false;
  check.ShortPauses = false;
  return true;
}

bool CheckDataFiles(World& world, Platform& platform) {
  TraceStep(world, "CheckDataFiles");
  ShellState& s = world.shell;
  DataCheckState& check = s.dataCheck;

  std::error_code ec;
  std::filesystem::create_directories(RecordFolder(world), ec);  // an existing folder is no error

  PrepareMaintenanceCodes(world);
  InsertAreaCode(check);
  // The panel fonts are installed for each run; the check screen writes in Fixedsys before one.
  InstallPanelFonts(world);
  check.Running = true;
  check.ShortPauses = true;

  FilledBox(world, 2, 2, 797, 597, Colour::Background);
  Write(world, 221, 541, Colour::RequestMark, " ");
  PumpMessages(world, platform);
  ShortPause(world, platform, 10);

  FilledBoxRgb(world, 2, 2, 797, 597, kDarkBlue);
  Write(world, 221, 541, Colour::RequestMark, " ");
  PumpMessages(world, platform);

  Write(world, 220, 540, Colour::InfoText, "KONTROLA DATOVÉHO SOUBORU PROGRAMU VERNO-7 ..."_cz);
  Write(world, 20, 580, Colour::InfoText, kVersionText);
  ShortPause(world, platform, 12);

  ClearStatusLine(world);
  const DataChecksums& expected = BundledChecksums();
  const FileCheck title = CheckFile(world, 3, expected);
  if (!title.ok || !DrawTitlePicture(world, title.file)) FilledBoxRgb(world, 2, 2, 797, 579, kDarkBlue);

  TextOut(world, 300, 525, Colour::InfoText, "KONTROLA DATOVÝCH SOUBORŮ"_cz, "fixedsys", false);
  check.HeadingShown = true;
  WaitTenths(world, platform, 12);

  std::string failures;
  for (int n : {1, 2, 4, 5}) {
    const std::string failure = CheckListedFile(world, platform, n, expected);
    if (!failure.empty()) failures += (failures.empty() ? "" : "; ") + failure;
  }
  const bool ok = failures.empty();  // the title picture's result does not count

  if (!ok) {
    Write(world, 310, 570, Colour::Error, "PROGRAM NELZE SPUSTIT");
    WaitTenths(world, platform, 20);
  }
  PumpMessages(world, platform);
  if (!ok) {
    WaitTenths(world, platform, 12);
    std::fprintf(stderr, "verno7: the data-file check failed: %s\n", failures.c_str());
    s.RunEnded = true;
    s.ProgramEnded = true;
    s.ExitStatus = 1;
    // The display mode was never changed: nothing to restore.
    ShowTaskbar(world, true);
    platform.RequestTermination();
    PumpMessages(world, platform);
  }

  check.ShortPauses = false;
  check.HeadingShown = false;
  check.Running = false;
  RemovePanelFonts(world);
  return ok;
}

}  // namespace verno
