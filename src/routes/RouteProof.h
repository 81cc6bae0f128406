#pragma once
// Route proofs for area authors: every route the route search finds between a start signal and
// the end of a track, the routes an area expects (its routes file), and what does not agree.
//
// The routes file of an area (kRoutesFileName, UTF-8) lists one expected route a line, its
// fields separated by commas: the start signal's name, the name of the track the route ends on
// (station track, boundary track, or the line track's code), the kind "V" (train route) or "P"
// (shunting route), and optionally the name of the via point clicked between them. Blank lines
// and lines beginning with "#" are skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ElementCode.h"
#include "core/Result.h"
#include "data/CommandStack.h"

namespace verno {

struct LayoutState;

inline constexpr char kTrainRouteLetter = 'V';
inline constexpr char kShuntRouteLetter = 'P';

struct FoundRoute {
  ElementCode start = 0;  // a start code of the search (1000, 2000 or 3000 + index)
  ElementCode end = 0;    // the clicked end element
  ElementCode via = 0;
  RoutePath path;  // as the search returns it
};

struct ExpectedRoute {
  std::uint32_t line = 0;
  std::string signal, track, via;  // names, Windows-1250
  char kind = kTrainRouteLetter;
};

inline constexpr std::string_view kRoutesFileName = "routesQ7.txt";
// The routes file in the area folder, whatever the case of its name; empty when there is none.
std::filesystem::path FindRoutesFile(const std::filesystem::path& areaDir);

// The expected routes of a routes file; a line that cannot be read is a fault.
Result ParseExpectedRoutes(std::string_view utf8Text, std::vector<ExpectedRoute>& routes);

// Every route the search finds without a via, from every start signal to every end element
// that has a track beside it, in the order of the start codes and then the end codes.
std::vector<FoundRoute> FindAllRoutes(const LayoutState& layout);

// The track a route to end finishes on: a block section's line track, or the station or boundary
// track the section belongs to; 0 when there is none.
ElementCode TrackOfEnd(const LayoutState& layout, ElementCode end);

// The expected route searched with the program's rules (every end element of its track is
// tried); the found route, or an empty path.
FoundRoute SearchExpected(const LayoutState& layout, const ExpectedRoute& expected, std::string& fault);

// A found path that makes no sense: it passes an element twice or ends on another track than its
// end element's. Empty when it is sound.
std::string PathFault(const LayoutState& layout, const FoundRoute& route);

// Faults of the routes file: each expected route not found (or not understood), then each found
// route whose path makes no sense. The lines are those of the routes file (0 for found routes).
Result CheckRoutes(const LayoutState& layout, const std::vector<ExpectedRoute>& expected);

// CheckRoutes with the routes file of the area folder (none: only the found routes are checked),
// its faults named by the file.
Result CheckRoutesFile(const LayoutState& layout, const std::filesystem::path& areaDir);

// "V" or "P"; the kind letter of a start code.
char KindOfStart(ElementCode start);
// The display names: a signal's name, an element's track name ("C5", "C1G", "CVÝTAH"), Windows-1250.
std::string StartName(const LayoutState& layout, ElementCode start);
std::string TrackName(const LayoutState& layout, ElementCode track);

}  // namespace verno
