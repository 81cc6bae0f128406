/*
 * Finds the faults that make a timetable unusable and puts them into words. FindTimetableFaults
 * works in stages: the framing of all records, then their number, then their contents, and each
 * stage relies on the one before, so the first two end the scan when they fail. A fault carries
 * its kind, record, column and offending text, from which the two message functions build either a
 * complete Czech message or a short English phrase. The small helpers for cutting records and
 * testing times are shared with the other checks.
 */
#include "timetable/TimetableFaults.h"

#include <algorithm>
#include <initializer_list>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "timetable/TimetableLine.h"
#include "timetable/TimetableState.h"

namespace verno {

bool ValidHhmm(std::string_view t) {
  if (t.size() != 4 || !std::ranges::all_of(t, IsDigit)) return false;
  // Reached only with four digits, so the indexing and the arithmetic hold: "2359" passes, while
  // "1260" fails because 60 is not below 60.
  return (t[0] - '0') * 10 + (t[1] - '0') < 24 && (t[2] - '0') * 10 + (t[3] - '0') < 60;
}

// Rounds down, so an incomplete record at the end is not counted.
std::size_t Records(std::string_view bytes) {
  return bytes.size() / kTimetableRecordBytes;
}

// Column 1 is the second character of the record, hence the 1 added to the offset. n must be below
// Records(bytes); beyond it substr can throw.
std::string_view RecordText(std::string_view bytes, std::size_t n) {
  return bytes.substr(n * kTimetableRecordBytes + 1, kTimetableLineLength);
}

namespace {

bool FramingBroken(std::string_view record) {
  // The size test also protects the indexing below when the last record is cut short.
  if (record.size() != kTimetableRecordBytes) return true;
  if (record[kTimetableRecordCharacters] != '\r' || record[kTimetableRecordCharacters + 1] != '\n')
    return true;
  // A line break further forward means that shorter lines fill the block, even if it happens to
  // end in CR LF.
  return record.substr(0, kTimetableRecordCharacters).find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::vector<TimetableFault> FindTimetableFaults(const LayoutState& layout, std::string_view bytes,
                                                bool stopAtFirst) {
  std::vector<TimetableFault> faults;
  // Returns whether the scan is to end, so each caller can record a fault and leave in one
  // condition.
  auto add = [&](TimetableFaultKind kind, std::uint32_t record, std::size_t column, std::string value) {
    faults.push_back({kind, record, column, std::move(value)});
    return stopAtFirst;
  };

  // Rounds up, unlike Records, so that an incomplete last record is looked at and fails the
  // framing test. Once the loop below has passed, all records are whole and both counts agree.
  const std::size_t records = (bytes.size() + kTimetableRecordBytes - 1) / kTimetableRecordBytes;
  for (std::size_t n = 0; n < records; ++n) {
    // A record out of step makes every later one meaningless: report it and stop.
    if (FramingBroken(bytes.substr(n * kTimetableRecordBytes, kTimetableRecordBytes))) {
      add(TimetableFaultKind::Framing, static_cast<std::uint32_t>(n), 0, {});
      return faults;
    }
  }
  // Exactly kNoTrainRecord records are still allowed: they are numbered from 0 to kNoTrainRecord -
  // 1, so none of them takes that value itself.
  if (records > kNoTrainRecord) {
    add(TimetableFaultKind::TooManyRecords, kNoTrainRecord, 0, {});
    return faults;
  }

  bool untimedBegun = false;
  // The first record without a train is only remembered here. It becomes a fault when a train
  // record follows, so such records at the end of the file pass.
  std::optional<std::uint32_t> nonTrainInTimedBlock;
  std::size_t timed = 0;
  for (std::uint32_t n = 0; n < records; ++n) {
    const std::string_view text = bytes.substr(n * kTimetableRecordBytes + 1, kTimetableLineLength);
    const char start = Column(text, kStartStationColumn);
    // This comes before the train test, so a start station is looked up on records that hold no
    // train as well.
    if (IsStationLetter(start) && !layout.Stations.Has(StationIndex(start))) {
      if (add(TimetableFaultKind::UnknownStation, n, kStartStationColumn, std::string(1, start)))
        return faults;
    }
    if (!IsDigit(Column(text, 5))) {
      if (!untimedBegun && !nonTrainInTimedBlock) nonTrainInTimedBlock = n;
      continue;
    }

    const std::string time = Columns(text, kTimeColumn, 4);
    // "9999" has to be allowed by name, since 99 is no valid hour.
    if (time != "9999" && !ValidHhmm(time)) {
      if (add(TimetableFaultKind::BadTime, n, kTimeColumn, time)) return faults;
    }
    for (std::size_t c : {kStartStationColumn, kTurnStationColumn, kEndStationColumn}) {
      const char letter = Column(text, c);
      if (letter != ' ' && !IsStationLetter(letter)) {
        if (add(TimetableFaultKind::BadLetter, n, c, std::string(1, letter))) return faults;
      }
    }
    for (std::size_t p = kRouteColumn; p + kFileGroupLength - 1 <= kTimetableLineLength;
         p += kFileGroupLength) {
      const char letter = Column(text, p);
      if (letter == ' ') break;
      if (!IsStationLetter(letter)) {
        if (add(TimetableFaultKind::BadLetter, n, p, std::string(1, letter))) return faults;
        // After a bad letter the rest of this route is not judged, so one shifted group does not
        // bring a row of further faults.
        break;
      }
      // The two numbers of a group follow its letter: for the group at column 44 they stand in
      // columns 45-46 and 47-48.
      for (std::size_t q : {p + 1, p + 3}) {
        const std::string field = Columns(text, q, 2);
        const auto value = TryParseNumber(field);
        if (!value || *value < 0 || *value > 255) {
          if (add(TimetableFaultKind::BadRouteNumber, n, q, field)) return faults;
        }
      }
    }

    // This must come before the train itself is judged. With timed, non-train, timed, the middle
    // record is reported here, and the third then counts as a timed train after the untimed block.
    if (nonTrainInTimedBlock && !untimedBegun) {
      if (add(TimetableFaultKind::NotTimedTrain, *nonTrainInTimedBlock, 0, {})) return faults;
      untimedBegun = true;  // reported once; what follows is judged as untimed records
    }
    // A time alone is not enough: a train without a start station opens the untimed block as well.
    const bool timedTrain = time < "9999" && start != ' ';
    if (!timedTrain) {
      untimedBegun = true;
    } else if (untimedBegun) {
      if (add(TimetableFaultKind::TimedAfterUntimed, n, kTimeColumn, time)) return faults;
    } else if (++timed > kTimedTrainCapacity) {
      if (add(TimetableFaultKind::TooManyTimed, n, 0, {})) return faults;
    }
  }
  return faults;
}

// The opening part names the record from 0 and the line from 1; the switch then adds the wording
// for the kind. Kinds that concern a whole record leave out column and value.
std::string TimetableFaultMessage(std::string_view fileName, const TimetableFault& fault) {
  std::string m;
  auto say = [&m](std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) m += part;
  };
  const std::string record = std::to_string(fault.record);
  const std::string line = std::to_string(fault.record + 1);
  const std::string column = std::to_string(fault.column);
  const std::string_view value = fault.value;
  say({"Chyba v souboru "_cz, fileName, ", záznam "_cz, record, " (řádek "_cz, line, "): "});
  switch (fault.kind) {
    case TimetableFaultKind::Framing:
      say({"záznam nemá 145 znaků zakončených CR LF"_cz});
      break;
    case TimetableFaultKind::TooManyRecords:
      say({"soubor má víc než 65535 záznamů"_cz});
      break;
    case TimetableFaultKind::BadTime:
      say({"čas \""_cz, value, "\" ve sloupci "_cz, column, " není ve tvaru hhmm"_cz});
      break;
    case TimetableFaultKind::BadLetter:
      say({"písmeno stanice \""_cz, value, "\" ve sloupci "_cz, column, " není A až Z"_cz});
      break;
    case TimetableFaultKind::UnknownStation:
      say({"stanice "_cz, value, " ve sloupci "_cz, column, " v topologii není"_cz});
      break;
    case TimetableFaultKind::BadRouteNumber:
      say({"doba \""_cz, value, "\" ve sloupci "_cz, column, " není číslo 0 až 255"_cz});
      break;
    case TimetableFaultKind::NotTimedTrain:
      say({"mezi vlaky s časem stojí záznam, který není vlak s časem"_cz});
      break;
    case TimetableFaultKind::TimedAfterUntimed:
      say({"vlak s časem stojí až za vlaky bez času"_cz});
      break;
    case TimetableFaultKind::TooManyTimed:
      say({"víc než 1001 vlaků s časem"_cz});
      break;
  }
  return m;
}

// Most of these phrases have no subject, because CheckTimetableText puts "record N: " in front of
// them.
std::string TimetableFaultText(const TimetableFault& f) {
  const std::string column = "column " + std::to_string(f.column);
  switch (f.kind) {
    case TimetableFaultKind::Framing:
      return "is not 145 characters followed by CR LF (later records are not checked)";
    case TimetableFaultKind::TooManyRecords:
      return "the file has more than 65535 records";
    case TimetableFaultKind::BadTime:
      return "time " + Quoted(f.value) + " in " + column + " is neither hhmm nor 9999";
    case TimetableFaultKind::BadLetter:
      return column + " holds " + Quoted(f.value) + ", not a station letter A..Z";
    case TimetableFaultKind::UnknownStation:
      return column + " names station " + f.value + ", which the topology does not have";
    case TimetableFaultKind::BadRouteNumber:
      return "route time " + Quoted(f.value) + " in " + column + " is not a number 0..255";
    case TimetableFaultKind::NotTimedTrain:
      return "is not a timed train, but timed trains follow it (the timed trains must come first)";
    case TimetableFaultKind::TimedAfterUntimed:
      return "is a timed train after the first record without a time or start station";
    case TimetableFaultKind::TooManyTimed:
      return "is timed train 1002; the index holds 1001";
  }
  // Reached only by a value outside the enumeration, since each kind returns above.
  return "fault";
}

}  // namespace verno
