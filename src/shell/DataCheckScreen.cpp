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
  bool ok = true;  // the title picture's result does not count

  std::string failures;
  for (int n : {1, 2, 4, 5}) {
    Write(world, 300, 550, Colour::MessageText, check.DataFiles[static_cast<std::size_t>(n - 1)].View());
    ShortPause(world, platform, 5);
    const FileCheck file = CheckFile(world, n, expected);
    if (file.ok) {
      Write(world, 420, 550, Colour::MessageText, "V POŘÁDKU"_cz);
      ShortPause(world, platform, 10);
    } else {
      Write(world, 420, 550, Colour::HighlightText, "CHYBA !");
      ok = false;
      failures += (failures.empty() ? "" : "; ") + Describe(file);
      WaitTenths(world, platform, 20);
    }
    ClearStatusLine(world);
    PumpMessages(world, platform);
  }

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
