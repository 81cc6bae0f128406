/*
 * Keeps the journal file of a run, from its start banner to its end banner. The state lives in
 * world.journal: JournalOpen records whether the open at run start succeeded, while the handle
 * itself is also null during a pause. Text passes through WriteLine, which converts it to UTF-8
 * and flushes it.
 */
#include "data/Journal.h"

#include <string>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/RunFiles.h"
#include "shell/Version.h"
#include "world/World.h"

namespace verno {
namespace {

void WriteLine(World& world, std::string_view cp1250) {
  std::FILE* f = world.journal.journal.get();
  // Covers both a failed open and a pause, so the banner code needs no check of its own.
  if (!f) return;
  const std::string line = Cp1250ToUtf8(cp1250) + "\n";
  std::fwrite(line.data(), 1, line.size(), f);  // errors are ignored: the next line tries again
  std::fflush(f);
}

void WriteBanner(World& world, std::string_view what) {
  const std::string stars(40, '*');
  WriteLine(world, stars);
  WriteLine(world, "*       " + std::string(what) + " PROGRAMU " + PadLeft("VERNO-7 ", 9) + "       *");
  WriteLine(world, stars);
}

FileHandle Open(const std::filesystem::path& path, const char* mode) {
  return FileHandle(std::fopen(path.c_str(), mode));
}

}  // namespace

void JournalWrite(World& world, std::string_view text, bool stamped) {
  if (!world.journal.JournalOpen) return;
  std::string line;
  if (stamped) {
    line.append(world.clock.SimTimeText.View());
    line.push_back('>');
  }
  line.append(text.substr(0, kJournalLineLength));
  // The stamp uses up part of the limit: 9 characters of stamp and ">" leave 91 for the text.
  // Cutting before the UTF-8 conversion cannot split a multi-byte character.
  if (line.size() > kJournalLineLength) line.resize(kJournalLineLength);
  WriteLine(world, line);
}

void OpenJournal(World& world) {
  JournalState& j = world.journal;
  j.journal = Open(JournalPath(world), "wb");
  j.JournalOpen = j.journal != nullptr;
  WriteBanner(world, "START");
  // Which program wrote the journal, for whoever reads it later.
  WriteLine(world, "Verze programu " + std::string(kVersionText));
  j.splng = Open(SplngPath(world), "wb");
  std::error_code ec;
  j.SettingsFound = std::filesystem::is_regular_file(SettingsPath(world), ec);
  j.SettingsLeftAlone = false;
}

void CloseJournal(World& world) {
  WriteBanner(world, "KONEC");
  world.journal.journal.reset();
  world.journal.splng.reset();
}

void PauseJournal(World& world) {
  // JournalOpen stays set, which is how ResumeJournal knows to reopen.
  world.journal.journal.reset();
}

void ResumeJournal(World& world) {
  // Append mode keeps the lines written before the pause; "wb" would erase them.
  if (world.journal.JournalOpen && !world.journal.journal)
    world.journal.journal = Open(JournalPath(world), "ab");
}

}  // namespace verno
