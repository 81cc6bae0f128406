#pragma once
// The repair the maintenance code makes to a changed timetable: every line made 145 characters
// long by putting blanks in front of its last character. The repair never damages the file: it
// is made only when the padded text is a timetable the run accepts, the file as it was is kept
// beside it once (GVD_Q7.DAT.orig), and the padded file is written beside and renamed over it.

#include <cstdint>
#include <filesystem>
#include <string>

namespace verno {

struct World;

struct TimetablePadding {
  enum class Outcome : std::uint8_t { NotNeeded, Padded, Refused };
  Outcome outcome = Outcome::NotNeeded;
  std::filesystem::path original;  // the file as it was: file name + ".orig"
  bool originalWritten = false;    // Padded: the original was kept now, not by an earlier repair
  std::string english;             // Padded and Refused: what was done, or why not (for stderr)
  std::string czech;               // Refused: why not, for the message box (Windows-1250)
};

// Pads the timetable file when some line is shorter than 145 characters. A last line that ends
// without a line end before its 145th character is a record cut off and is refused. The padded
// text must pass the run's timetable check against the area's topology, which is loaded into
// world.layout for it and freed again. A refusal leaves the file and its folder as they were.
TimetablePadding PadTimetable(World& world, const std::filesystem::path& file);

}  // namespace verno
