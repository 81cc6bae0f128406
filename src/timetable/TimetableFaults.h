#pragma once
// Faults that keep a timetable file from being used: they would put the index out of step
// with the file or make a look-up leave its array. The loader stops at the first one;
// areatool reports them all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verno {

struct LayoutState;

enum class TimetableFaultKind {
  Framing,            // not 145 characters followed by CR LF
  TooManyRecords,     // more records than a record number holds
  BadTime,            // columns 7-10 neither hhmm nor "9999"
  BadLetter,          // a station column that is neither blank nor "A".."Z"
  UnknownStation,     // column 16 names a station the topology does not have
  BadRouteNumber,     // a running or stop time of a route group that is not 0..255
  NotTimedTrain,      // a record before the untimed block that is not a timed train
  TimedAfterUntimed,  // a timed train after the untimed block has begun
  TooManyTimed,       // more timed trains than the index holds
};

struct TimetableFault {
  TimetableFaultKind kind;
  std::uint32_t record;  // record number, from 0
  std::size_t column;    // column of the record text, 0 when the whole record is meant
  std::string value;     // the offending text (Windows-1250)
};

// The whole records of a timetable file's bytes, and the 143-character text of record n.
std::size_t Records(std::string_view bytes);
std::string_view RecordText(std::string_view bytes, std::size_t n);

// A time of day as hhmm: four digits, hours 00..23, minutes 00..59.
bool ValidHhmm(std::string_view t);

// Every fault of the file, in record order; stopAtFirst ends the scan at the first one.
std::vector<TimetableFault> FindTimetableFaults(const LayoutState& layout, std::string_view bytes,
                                                bool stopAtFirst = false);

// The loader's message: file, record and what is wrong, in Czech (Windows-1250).
std::string TimetableFaultMessage(std::string_view fileName, const TimetableFault& fault);

// What is wrong with the record, in English, for areatool and stderr ("time "2460" in column 7
// is neither hhmm nor 9999").
std::string TimetableFaultText(const TimetableFault& fault);

}  // namespace verno
