/*
 * Turns a timetable with short lines into one of full-length records, or reports why it will not.
 * The text is read once, split into lines and padded in memory, and the result is checked against
 * the topology before the disk is touched. Only then is the text as read saved beside the file and
 * the padded text put in its place. Each step that fails ends the run with a refusal carrying an
 * English and a Czech reason.
 */
#include "timetable/TimetablePadding.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Cp1250.h"
#include "core/FileReplace.h"
#include "core/Files.h"
#include "data/Topology.h"
#include "timetable/TimetableFaults.h"
#include "timetable/TimetableState.h"
#include "world/World.h"

namespace verno {
namespace {

struct TextLines {
  std::vector<std::string> lines;  // without their line ends
  bool lastEnded = true;           // the last line has its line end
};

// Splits at LF and drops one CR before it, so CR LF and bare LF files give the same lines.
// "A\r\nB" gives "A" and "B" with lastEnded false; "A\r\n" gives just "A", with no empty line
// after it. Empty text gives no lines and leaves lastEnded true.
TextLines LinesOf(const std::string& text) {
  TextLines t;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
      t.lastEnded = false;
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    t.lines.push_back(std::move(line));
    start = end + 1;
  }
  return t;
}

bool HasShortLine(const TextLines& t) {
  return std::ranges::any_of(
      t.lines, [](const std::string& line) { return line.size() < kTimetableRecordCharacters; });
}

// Every line 145 characters long, its last character staying the 145th, and CR LF after it.
std::string Padded(const TextLines& t) {
  std::string padded;
  for (std::string line : t.lines) {
    if (line.size() < kTimetableRecordCharacters) {
      // A line of 140 characters gets 5 blanks at index 139, which moves its last character to
      // index 144, the 145th column. An empty line has no last character to keep and becomes 145
      // blanks. Longer lines skip this and are copied unchanged.
      const std::size_t at = line.empty() ? 0 : line.size() - 1;
      line.insert(at, kTimetableRecordCharacters - line.size(), ' ');
    }
    padded += line + "\r\n";
  }
  return padded;
}

// A path in a Czech message.
std::string Cz(const std::filesystem::path& p) {
  return Utf8ToCp1250(p.string());
}

// The wording promises an untouched file, so return this only while that holds. The result is a
// fresh one: original stays empty and originalWritten false.
TimetablePadding Refused(const std::filesystem::path& file, const std::string& english,
                         const std::string& czech) {
  TimetablePadding r;
  r.outcome = TimetablePadding::Outcome::Refused;
  r.english = file.string() + " is not padded: " + english + "; the file is left as it was";
  r.czech = std::string("Jízdní řád "_cz) + Cz(file) + std::string(" nelze doplnit: "_cz) + czech +
            std::string(". Soubor zůstal beze změny."_cz);
  return r;
}

// Why the run would refuse the padded text; none when it would take it.
std::optional<TimetablePadding> Rejection(World& world, const std::filesystem::path& file,
                                          const std::string& padded) {
  if (!LoadRunnableTopology(world))
    return Refused(file, "the topology it is checked against cannot be loaded",
                   std::string("topologii, podle které se kontroluje, nelze načíst"_cz));
  const std::vector<TimetableFault> faults = FindTimetableFaults(world.layout, padded, true);
  // Freed before the faults are looked at, so accepted and rejected text both leave no topology
  // loaded.
  FreeTopology(world);
  if (faults.empty()) return std::nullopt;
  // Only the first fault is reported, however many were found.
  const TimetableFault& f = faults.front();
  return Refused(
      file,
      "the padded text is no timetable the program takes (record " + std::to_string(f.record) + ": " +
          TimetableFaultText(f) + ")",
      std::string("doplněný text by program nepřijal: "_cz) + TimetableFaultMessage(Cz(file.filename()), f));
}

// Writes the padded text over the file, after keeping the file as it was beside it when no
// earlier repair did.
TimetablePadding Replace(const std::filesystem::path& file, const std::string& before,
                         const std::string& padded) {
  TimetablePadding r;
  r.original = file;
  r.original += ".orig";
  std::error_code ec;
  // symlink_status does not follow links, so even a link with a missing target counts as a kept
  // original and is not written over.
  if (!std::filesystem::exists(std::filesystem::symlink_status(r.original, ec))) {
    if (!ReplaceFile(r.original, before))
      return Refused(file, "the file as it was cannot be kept as " + r.original.string(),
                     std::string("původní soubor nelze uložit jako "_cz) + Cz(r.original));
    r.originalWritten = true;
  }
  std::filesystem::path temporary = file;
  // The extension is replaced here but appended for the original: GVD_Q7.DAT gives GVD_Q7.tmp and
  // GVD_Q7.DAT.orig.
  temporary.replace_extension(".tmp");
  const ReplaceStep step = ReplaceFileVia(file, temporary, padded, ec);
  if (step != ReplaceStep::Done) {
    // Only a copy made by this call is removed; one from an earlier repair stays.
    if (r.originalWritten) std::filesystem::remove(r.original, ec);
    if (step == ReplaceStep::Write)
      return Refused(file, temporary.string() + " cannot be written",
                     Cz(temporary) + std::string(" nelze zapsat"_cz));
    return Refused(file, "it cannot be replaced (" + ec.message() + ")",
                   std::string("nelze jej nahradit ("_cz) + Utf8ToCp1250(ec.message()) + ")");
  }
  r.outcome = TimetablePadding::Outcome::Padded;
  r.english = file.string() + " is padded to records of 145 characters; " +
              (r.originalWritten ? "the file as it was is kept as " + r.original.string()
                                 : r.original.string() + " of an earlier repair is left as it was");
  return r;
}

}  // namespace

TimetablePadding PadTimetable(World& world, const std::filesystem::path& file) {
  const std::optional<std::string> before = ReadWholeFile(file);
  if (!before) return Refused(file, "it cannot be read", std::string("soubor nelze přečíst"_cz));
  const TextLines lines = LinesOf(*before);
  // An empty file ends here too, so the last line read below exists.
  if (!HasShortLine(lines)) return {};
  // Padding a record cut at 60 characters would move its 60th into column 145 as if it were the
  // real last one. An unended last line of full length passes and gains its CR LF.
  if (!lines.lastEnded && lines.lines.back().size() < kTimetableRecordCharacters) {
    const std::string length = std::to_string(lines.lines.back().size());
    return Refused(file, "its last record is cut off (" + length + " of 145 characters and no line end)",
                   std::string("poslední záznam je useknutý ("_cz) + length +
                       std::string(" ze 145 znaků a bez konce řádku)"_cz));
  }
  const std::string padded = Padded(lines);
  if (std::optional<TimetablePadding> rejected = Rejection(world, file, padded)) return std::move(*rejected);
  return Replace(file, *before, padded);
}

}  // namespace verno
