#pragma once
// What the data-file check keeps from its start to its end, and for the rest of the process.

#include <array>
#include <string>

#include "core/PString.h"

namespace verno {

inline constexpr int kDataFileCount = 5;

struct DataCheckState {
  // The five data files in check order (timetable, topology, title picture, situation,
  // locomotive schedule); the area code is put into them by the first check of the process.
  std::array<PString<16>, kDataFileCount> DataFiles = {"GVD_.DAT", "TOPO.DAT", "TITL.JPG", "SITU.TXT",
                                                       "HDKV.TXT"};
  std::string ConfiguredCode;  // the installation's maintenance code
  std::string MonthCode;       // the second maintenance code: the current month, "1".."12"
  bool ShortPauses = false;    // the check screen's short pauses last; Space clears it
  bool Running = false;        // the check screen is up
  bool HeadingShown = false;   // the check screen shows its heading (script "check" events)
};

}  // namespace verno
