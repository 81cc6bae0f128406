/*
 * Compares the entries of a situation file with the area's tracks and timetable and gathers what
 * does not fit as faults. The text is first parsed by ReadSituationText, whose own faults start
 * the list; each entry is then tested alone, and the entries of each hour are tested together for
 * duplicates. The timetable is read once into two look-ups that CheckEntry consults. The file
 * version reads both files, passes their contents to the text version and puts the file name on
 * every fault.
 */
#include "timetable/SituationCheck.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/Files.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "timetable/SituationFile.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableFaults.h"
#include "timetable/TimetableLine.h"

namespace verno {
namespace {

// What the run's look-ups find in the timetable, on any traffic day.
struct TimetableNumbers {
  std::map<std::string, std::string> lastLine;  // number (5) -> its last record's number (columns 1-5)
  std::set<std::int32_t> timed;                 // the numbers of the index of timed trains

  // Goes through the records in file order and lets later ones overwrite earlier ones, so a number
  // leads to the last record that carries it as its own or its next number. A record without a
  // digit in the last number column is passed over.
  explicit TimetableNumbers(std::string_view bytes) {
    bool untimedBegun = false;
    for (std::size_t n = 0; n < Records(bytes); ++n) {
      const std::string_view text = RecordText(bytes, n);
      if (!IsDigit(Column(text, kNumberColumn + kNumberWidth - 1))) continue;
      const std::string own = Columns(text, kNumberColumn, kNumberWidth);
      lastLine[own] = own;
      lastLine[Columns(text, kNextNumberColumn, kNumberWidth)] = own;
      // Once set, the flag stays set: a record with a time that stands after the first untimed one
      // is not taken as timed. Times compare as text, so "0615" is below "9999".
      untimedBegun = untimedBegun || !(Columns(text, kTimeColumn, 4) < "9999") ||
                     Column(text, kStartStationColumn) == ' ';
      if (!untimedBegun) timed.insert(ParseLongNumber(Trim(own)));
    }
  }
  // The result is the record's own number, which differs from the one asked for when that is a
  // next number: if record 5600 has the next number 5601, asking for 5601 gives 5600. The blank
  // test is needed because a record without a next number puts a blank key in the map.
  std::optional<std::string> LineOf(const std::string& number) const {
    const auto it = lastLine.find(number);
    if (it == lastLine.end() || Trim(number).empty()) return std::nullopt;
    return it->second;
  }
};

template <class Track>
bool Named(const LayoutArray<Track>& tracks, std::string_view name) {
  return std::ranges::any_of(tracks, [&](const Track& t) { return t.Name.View() == name; });
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The faults of one entry on its own: its track, its number and how it is written.
void CheckEntry(const LayoutState& layout, const TimetableNumbers& numbers, const SituationEntry& e,
                Result& problems) {
  const bool station = Named(layout.StationTracks, e.track);
  const bool boundary = Named(layout.BoundaryTracks, e.track);
  const std::string number(Trim(e.number));
  auto say = [&](std::string text) { problems.Add(e.line, std::move(text)); };
  // Equal flags mean that the name is in both lists or in neither. Past this return exactly one
  // flag is true, which the branches below rely on.
  if (station == boundary) {
    say(station ? "track " + Quoted(e.track) + " names a station track and a boundary track"
                : "track " + Quoted(e.track) + " is neither a station track nor a boundary track");
    return;
  }
  const std::optional<std::string> line = numbers.LineOf(e.number);
  // A vehicle on a station track matches none of these branches, so its number is not tested.
  if (station && e.kind == SituationEntryKind::Parked) {
    say("a parked train (\"#\") on a station track is never placed: parked trains go on boundary tracks");
  } else if (station && e.kind == SituationEntryKind::Train) {
    // The timed test takes the number of the record found, not that of the entry, so a train given
    // by its next number passes when its record is timed.
    if (!line)
      say("train " + number + " is not in the timetable");
    else if (!numbers.timed.contains(ParseLongNumber(Trim(*line))))
      say("train " + number +
          " is not a timed train of the timetable (its time or start station is missing)");
  } else if (boundary && e.kind == SituationEntryKind::Train) {
    say("a train on a boundary track is written \"#" + number + "\"");
  } else if (boundary && e.kind == SituationEntryKind::Parked && !line) {
    say("train " + number + " is not in the timetable");
  } else if (boundary && e.kind == SituationEntryKind::Vehicle && !line &&
             number.find_first_of("ZDO?") == std::string::npos) {
    say("vehicle " + number +
        " on a boundary track is neither in the timetable nor has Z, D, O or ? in its number");
  }
}

// Within one block: one entry per station track, and each train once.
void CheckBlock(const LayoutState& layout, const std::vector<SituationEntry>& block, Result& problems) {
  // Both maps keep the line of the first entry, as emplace leaves an existing key alone; a third
  // entry on a track therefore names the first line too, not the second.
  std::map<std::string, std::uint32_t> tracks, trains;
  for (const SituationEntry& e : block) {
    const bool station = Named(layout.StationTracks, e.track);
    if (!station && !Named(layout.BoundaryTracks, e.track)) continue;  // said already
    // Several entries may share a boundary track, so only station tracks are tested for a second
    // entry.
    if (station) {
      const auto [it, fresh] = tracks.emplace(e.track, e.line);
      if (!fresh)
        problems.Add(e.line, "track " + Quoted(e.track) + " holds the entry of line " +
                                 std::to_string(it->second) + " already in block @" + e.hour);
    }
    // Vehicles may repeat a number. Trains and parked trains share one map, so 5600 on one track
    // and #5600 on another count as the same train.
    if (e.kind == SituationEntryKind::Vehicle) continue;
    const auto [it, fresh] = trains.emplace(e.number, e.line);
    if (!fresh)
      problems.Add(e.line, "train " + std::string(Trim(e.number)) + " stands on line " +
                               std::to_string(it->second) + " already in block @" + e.hour);
  }
}

}  // namespace

Result CheckSituationText(const LayoutState& layout, std::string_view text, std::string_view timetableBytes) {
  const SituationFile file = ReadSituationText(text, false);
  Result problems = file.faults;
  std::map<std::string, std::uint32_t> firstHeader;
  for (const auto& [line, hour] : file.headers) {
    const auto [it, fresh] = firstHeader.emplace(hour, line);
    if (!fresh)
      problems.Add(line, "block @" + hour + " again (first on line " + std::to_string(it->second) + ")");
  }
  const TimetableNumbers numbers(timetableBytes);
  std::map<std::string, std::vector<SituationEntry>> blocks;
  for (const SituationEntry& e : file.entries) {
    CheckEntry(layout, numbers, e, problems);
    // Entries under a repeated header join the same hour, so duplicates are found across both
    // parts.
    blocks[e.hour].push_back(e);
  }
  for (const auto& [hour, block] : blocks) CheckBlock(layout, block, problems);
  // The faults were added test by test; sorting puts them in file order, and a stable sort keeps
  // the order of the tests within one line.
  std::ranges::stable_sort(problems.faults, {}, &Fault::line);
  return problems;
}

Result CheckSituationFile(const LayoutState& layout, const std::filesystem::path& areaDir) {
  const std::filesystem::path path = FindFileNoCase(areaDir, kSituationFileName);
  if (path.empty()) return {};
  const std::string name = path.filename().string();
  Result problems;
  if (const std::optional<std::string> text = ReadWholeFile(path)) {
    const std::filesystem::path timetable = FindTimetableFile(areaDir);
    // A timetable that is missing or cannot be read counts as empty, so every train entry that
    // needs a record is then reported.
    const std::string bytes = timetable.empty() ? std::string() : ReadWholeFile(timetable).value_or("");
    problems = CheckSituationText(layout, *text, bytes);
  } else {
    problems.Add(0, "the situation file cannot be read");
  }
  for (Fault& f : problems.faults) f.file = name;
  return problems;
}

}  // namespace verno
