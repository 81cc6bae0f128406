/*
 * Reports what is wrong in an area's timetable and locomotive schedule, and counts their records.
 * CheckTimetableFiles reads both files and hands the timetable's bytes to both text checks,
 * because the schedule's train numbers are looked up there. CheckTimetableText runs
 * FindTimetableFaults first and goes on to its own checks only when the records can be cut at
 * fixed offsets. It then gives each train record to four phases that share a RecordCheck and
 * report through its callback, so one fault does not hide the next. TimetableCounts reads the
 * files again and splits timed from untimed trains by the same rule as the time order check.
 */
#include "timetable/TimetableCheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableFaults.h"
#include "timetable/TimetableLine.h"
#include "timetable/TimetableState.h"

namespace verno {
namespace {

// The blank is one of the codes, so a train or schedule entry with an empty day column passes.
constexpr std::string_view kDayCodes = " 123456789ABCDP";

// The letter test comes first, so StationIndex is only asked about A to Z.
bool HasStation(const LayoutState& g, char letter) {
  return IsStationLetter(letter) && g.Stations.Has(StationIndex(letter));
}

// The entry point of a start station: "L" or "S" and a three-digit block section.
bool IsEntryPoint(const LayoutState& g, std::string_view platforms) {
  // The length test guards the indexing and the substr below. Only the first four characters
  // count; whatever follows them is ignored.
  if (platforms.size() < 4 || (platforms[0] != 'L' && platforms[0] != 'S')) return false;
  // With three digits the parsed number stays within 0 to 999, so the cast cannot wrap a negative
  // value: "L012" asks for block section 12.
  if (!std::all_of(platforms.begin() + 1, platforms.begin() + 4, IsDigit)) return false;
  return g.BlockSections.Has(static_cast<std::size_t>(ParseNumber(platforms.substr(1, 3))));
}

std::vector<std::string> RouteLetters(std::string_view text) {
  std::vector<std::string> letters;
  // Only whole groups are read: they start at columns 44, 49 and so on up to 139, whose group ends
  // exactly at column 143, which makes 20 stations at most.
  for (std::size_t p = kRouteColumn; p + kFileGroupLength - 1 <= kTimetableLineLength;
       p += kFileGroupLength) {
    // A blank or any other non-letter ends the route, so groups behind a gap are not seen.
    if (!IsStationLetter(Column(text, p))) break;
    letters.emplace_back(1, Column(text, p));
  }
  return letters;
}

}  // namespace

namespace {

// One timed record under check: what the phases below report about it.
struct RecordCheck {
  // The layout and the line are borrowed, not copied, so a RecordCheck must not outlive the record
  // it was built for.
  const LayoutState& g;
  std::string_view text;  // the record's line
  std::string train;      // "train NNNNN ", the start of every fault text
  // CheckTimetableText binds this to its loop's record number by reference, so it has to be called
  // within that pass of the loop.
  std::function<void(const std::string&)> report;
};

// Direction and entry point.
void CheckEntry(const RecordCheck& r) {
  const char start = Column(r.text, kStartStationColumn);
  const char direction = Column(r.text, kDirectionColumn);
  if (direction != 'S' && direction != 'L')
    r.report(r.train + "has direction " + Quoted(std::string(1, direction)) + ", not S or L");
  // A blank start has no entry side to compare, and an unknown letter was already reported by
  // FindTimetableFaults. The direction above is checked in either case.
  if (!HasStation(r.g, start)) return;
  const std::string_view platforms = r.g.Stations[StationIndex(start)].Platforms.View();
  if (!IsEntryPoint(r.g, platforms)) {
    r.report(r.train + "starts at " + std::string(1, start) + ", which is no entry point (Platforms " +
             Quoted(platforms) + ")");
  } else if (platforms[0] != direction && (direction == 'S' || direction == 'L')) {
    r.report(r.train + "runs in direction " + std::string(1, direction) + " but enters at " +
             std::string(1, start) + ", whose entry side is " + std::string(1, platforms[0]));
  }
}

// The route, and the turn and end stations on it.
void CheckStations(const RecordCheck& r) {
  const std::vector<std::string> route = RouteLetters(r.text);
  if (route.empty()) r.report(r.train + "has no route (column 44 on)");
  // The index gives back the file column for the message: the third station, i = 2, stands in
  // column 44 + 2 * 5 = 54.
  for (std::size_t i = 0; i < route.size(); ++i) {
    if (!HasStation(r.g, route[i][0]))
      r.report(r.train + "passes station " + route[i] + " (column " +
               std::to_string(kRouteColumn + i * kFileGroupLength) + "), which the topology does not have");
  }
  // Both columns may be blank. A letter must first exist in the topology and is only then looked
  // for on the route, so each column gives one message at most.
  for (std::size_t c : {kTurnStationColumn, kEndStationColumn}) {
    const char letter = Column(r.text, c);
    if (letter == ' ') continue;
    if (!HasStation(r.g, letter)) {
      r.report(r.train + "names station " + std::string(1, letter) + " in column " + std::to_string(c) +
               ", which the topology does not have");
    } else if (std::find(route.begin(), route.end(), std::string(1, letter)) == route.end()) {
      r.report(r.train + "has " + (c == kTurnStationColumn ? "turn" : "end") + " station " +
               std::string(1, letter) + ", which is not on its route");
    }
  }
}

// Traffic days, speed and length.
void CheckFields(const RecordCheck& r) {
  const char day = Column(r.text, kDayCodeColumn);
  if (kDayCodes.find(day) == std::string_view::npos)
    r.report(r.train + "has traffic-day code " + Quoted(std::string(1, day)) + ": it never runs");
  if (ParseNumber(Columns(r.text, kMaxSpeedColumn, 2)) <= 0)
    r.report(r.train + "has no maximum speed (columns 20-21)");
  if (ParseNumber(Columns(r.text, kLengthColumn, 2)) <= 0)
    r.report(r.train + "has no length (columns 25-26)");
}

// The train it continues as: a shunting group at its end station, or a train of the timetable
// whose route begins at the turn station.
void CheckFollowOn(const RecordCheck& r, std::string_view bytes,
                   const std::map<std::string, std::size_t>& firstRecord) {
  // The five columns are kept with their blanks because the map is keyed by the same untrimmed
  // columns: "  123" finds a train, "123  " does not. Trimming serves only the messages and the
  // test for blank.
  const std::string next = Columns(r.text, kNextNumberColumn, kNumberWidth);
  // The word fills all five columns, so it compares equal without trimming. It is handled before
  // the look-up because it is no train number.
  if (next == "POSUN") {
    if (Column(r.text, kTurnStationColumn) != Column(r.text, kEndStationColumn))
      r.report(r.train + "becomes a shunting group, but its turn station is not its end station");
    return;
  }
  if (Trim(next).empty()) return;
  const std::string continues = r.train + "continues as " + std::string(Trim(next));
  const auto found = firstRecord.find(next);
  if (found == firstRecord.end()) {
    r.report(continues + ", which the timetable does not have");
    return;
  }
  const char turn = Column(r.text, kTurnStationColumn);
  // When several records carry the number, only the route of the first one is compared.
  const char first = Column(RecordText(bytes, found->second), kRouteColumn);
  if (turn == ' ') {
    r.report(continues + " but has no turn station (column 17)");
  } else if (first != turn) {
    r.report(continues + " at " + std::string(1, turn) + ", but that train's route begins at " +
             std::string(1, first));
  }
}

}  // namespace

Result CheckTimetableText(const LayoutState& layout, std::string_view fileName, std::string_view bytes) {
  Result problems;
  auto report = [&](std::size_t record, const std::string& text) {
    problems.Add(static_cast<std::uint32_t>(record + 1), "record " + std::to_string(record) + ": " + text,
                 std::string(fileName));
  };
  for (const TimetableFault& f : FindTimetableFaults(layout, bytes)) {
    report(f.record, TimetableFaultText(f));
    // The checks below cut records at fixed offsets, which broken framing makes meaningless. The
    // other kinds spoil only single fields, so checking goes on after them.
    if (f.kind == TimetableFaultKind::Framing || f.kind == TimetableFaultKind::TooManyRecords)
      return problems;
  }

  std::map<std::string, std::size_t> firstRecord;  // train number -> its first record
  // This is filled before the main loop because a train may continue as one that stands further
  // down. emplace leaves an existing key alone, so the first record with a number wins.
  for (std::size_t n = 0; n < Records(bytes); ++n)
    firstRecord.emplace(Columns(RecordText(bytes, n), kNumberColumn, kNumberWidth), n);

  std::string lastTime;
  bool untimedBegun = false;
  for (std::size_t n = 0; n < Records(bytes); ++n) {
    const std::string_view text = RecordText(bytes, n);
    // Numbers are right-aligned in columns 1-5, so a digit in column 5 marks a train. Other
    // records are passed over but still count in the record numbers.
    if (!IsDigit(Column(text, 5))) continue;
    const RecordCheck r{layout, text,
                        "train " + std::string(Trim(Columns(text, kNumberColumn, kNumberWidth))) + " ",
                        [&](const std::string& fault) { report(n, fault); }};

    const std::string time = Columns(text, kTimeColumn, 4);
    // Once a train without a time or start station is met, the order check is over for good;
    // FindTimetableFaults reports timed trains behind it. Four-digit times compare correctly as
    // text: "0959" is less than "1000".
    if (time < "9999" && Column(text, kStartStationColumn) != ' ' && !untimedBegun) {
      // Equal times are in order. The time is remembered even after a fault, so with 1200, 0900,
      // 1000 only 0900 is reported.
      if (!lastTime.empty() && time < lastTime)
        r.report(std::string(r.train)
                     .append("is due at ")
                     .append(time)
                     .append(", before the record above it (")
                     .append(lastTime)
                     .append("): timed trains must be in time order"));
      lastTime = time;
    } else {
      untimedBegun = true;
    }
    CheckEntry(r);
    CheckStations(r);
    CheckFields(r);
    CheckFollowOn(r, bytes, firstRecord);
  }
  return problems;
}

Result CheckLocoScheduleText(const LayoutState& layout, std::string_view fileName, std::string_view text,
                             std::string_view timetableBytes) {
  Result problems;
  std::uint32_t lineNo = 0;
  std::string lastTime;
  auto report = [&](const std::string& what) { problems.Add(lineNo, what, std::string(fileName)); };

  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a line feed is still read; at then moves past the end and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    at = end + 1;
    // Skipped lines are counted too, and report reads this counter by reference, so it must be
    // raised before any check of the line.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only lines of at least four characters that begin with a slash are entries; the rest is
    // ignored without a message. TimetableCounts applies the same test.
    if (line.size() <= 3 || line[0] != '/') continue;

    std::string_view rest = std::string_view(line).substr(1);
    std::string_view fields[6];
    // The fields are taken in file order: time, train number, day code, signal, request box and a
    // last one that only has to be a number.
    for (std::string_view& f : fields) f = NextField(rest);
    const std::string_view time = Trim(fields[0]);
    if (!ValidHhmm(time)) {
      report("time " + Quoted(time) + " is not hhmm");
    } else {
      if (!lastTime.empty() && std::string(time) < lastTime)
        report("time " + std::string(time) + " is before the entry above it (" + lastTime + ")");
      // Only a valid time becomes the one to compare with, so the entry after a malformed time is
      // measured against the last good one.
      lastTime = time;
    }
    const std::string_view number = Trim(fields[1]);
    if (number.empty() || number.size() > kNumberWidth)
      report("number " + Quoted(number) + " is not 1 to 5 characters");
    const char day = fields[2].empty() ? ' ' : fields[2][0];
    if (kDayCodes.find(day) == std::string_view::npos)
      report("traffic-day code " + Quoted(std::string(1, day)) + " never runs");

    const auto signal = TryParseNumber(fields[3]);
    // Only 1 to 65535 is cast to an element code; a missing, negative or larger number is looked
    // up as 0 instead of being cut to some other element's code.
    const auto [kind, index] =
        SplitCode(signal && *signal > 0 && *signal < 65536 ? static_cast<ElementCode>(*signal) : 0);
    const bool main = kind == kMainSignalKind && layout.MainSignals.Has(index);
    const bool shunt = kind == kShuntSignalKind && layout.ShuntSignals.Has(index);
    if (!main && !shunt) {
      report("signal " + Quoted(Trim(fields[3])) + " is no main or shunting signal of the topology");
    } else {
      const Neighbours4& links =
          main ? layout.MainSignals[index].Neighbours : layout.ShuntSignals[index].Neighbours;
      const std::uint16_t flags = main ? layout.MainSignals[index].Flags : layout.ShuntSignals[index].Flags;
      // The signal's flags decide which of its four links belong to each pair. The first pair must
      // lead to a station or boundary track, the second to a track section.
      const auto track = SplitCode(links[NeighbourSlot(flags, kPairFirst)]);
      const auto section = SplitCode(links[NeighbourSlot(flags, kPairSecond)]);
      if (track.kind != kStationTrackKind && track.kind != kBoundaryTrackKind)
        report("signal " + ZeroPadded(*signal, 4) +
               " has no station or boundary track where the locomotive could stand");
      else if (section.kind != kTrackSectionKind)
        report("signal " + ZeroPadded(*signal, 4) + " has no track section beside its track");
    }
    const auto box = TryParseNumber(fields[4]);
    // 0 means that no request box is needed here. A negative number is raised to 0 before the
    // cast, which would otherwise turn it into a huge index.
    if (!box ||
        (*box != 0 && !layout.RequestBoxes.Has(static_cast<std::size_t>(std::max<std::int64_t>(*box, 0)))))
      report("request box " + Quoted(Trim(fields[4])) + " is neither 0 nor a request box of the topology");
    if (!TryParseNumber(fields[5])) report("field 6 " + Quoted(Trim(fields[5])) + " is not a number");

    // Padding gives the form of the timetable's number columns: "123" becomes "  123". Only a
    // number ending in a digit is looked up, matching the test that marks train records, and the
    // length is tested before key[4] is used.
    const std::string key = PadLeft(number, kNumberWidth);
    if (!number.empty() && number.size() <= kNumberWidth && IsDigit(key[4])) {
      bool known = false;
      for (std::size_t n = 0; n < Records(timetableBytes) && !known; ++n)
        known = Columns(RecordText(timetableBytes, n), kNumberColumn, kNumberWidth) == key;
      if (!known)
        report("brings the locomotive of train " + std::string(number) +
               ", which the timetable does not have");
    }
  }
  return problems;
}

Result CheckTimetableFiles(const LayoutState& layout, const std::filesystem::path& areaDir) {
  Result problems;
  const std::filesystem::path timetable = FindTimetableFile(areaDir);
  // Declared outside the block because the schedule check needs it as well; it stays empty when
  // there is no readable timetable.
  std::string bytes;
  if (!timetable.empty()) {
    const std::string name = timetable.filename().string();
    if (std::optional<std::string> read = ReadWholeFile(timetable)) {
      bytes = std::move(*read);
      problems.Append(CheckTimetableText(layout, name, bytes));
    } else {
      problems.Add(0, "the timetable cannot be read", name);
    }
  }
  const std::filesystem::path schedule = FindFileNoCase(areaDir, kLocoScheduleFileName);
  if (!schedule.empty()) {
    const std::string name = schedule.filename().string();
    if (const std::optional<std::string> text = ReadWholeFile(schedule))
      problems.Append(CheckLocoScheduleText(layout, name, *text, bytes));
    else
      problems.Add(0, "the locomotive schedule cannot be read", name);
  }
  return problems;
}

std::vector<std::pair<std::string, std::size_t>> TimetableCounts(const std::filesystem::path& areaDir) {
  const std::filesystem::path timetable = FindTimetableFile(areaDir);
  // A missing and an unreadable file both count as empty; CheckTimetableFiles is the one that
  // reports a failed read.
  const std::string bytes = timetable.empty() ? std::string() : ReadWholeFile(timetable).value_or("");
  std::size_t trains = 0, timed = 0, untimed = 0, starting = 0;
  bool untimedBegun = false;
  for (std::size_t n = 0; n < Records(bytes); ++n) {
    const std::string_view text = RecordText(bytes, n);
    if (!IsDigit(Column(text, 5))) continue;
    ++trains;
    const bool hasStart = Column(text, kStartStationColumn) != ' ';
    if (!untimedBegun && Columns(text, kTimeColumn, 4) < "9999" && hasStart) {
      ++timed;
    } else {
      // From here on a train with a time counts as untimed too, if it has a start station. Each
      // train falls into exactly one of the three groups, so they add up to the train records.
      untimedBegun = true;
      if (hasStart)
        ++untimed;
      else
        ++starting;
    }
  }
  std::size_t entries = 0;
  const std::filesystem::path schedule = FindFileNoCase(areaDir, kLocoScheduleFileName);
  const std::string text = schedule.empty() ? std::string() : ReadWholeFile(schedule).value_or("");
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > 3 && line[0] == '/') ++entries;
    at = end + 1;
  }
  return {{"timetable records", Records(bytes)},
          {"train records", trains},
          {"timed trains", timed},
          {"untimed trains with an entry station", untimed},
          {"trains that start in the area", starting},
          {"locomotive schedule entries", entries}};
}

}  // namespace verno
