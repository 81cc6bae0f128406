/*
 * Tests the route search against a layout in two ways: each expected route, given by names, is
 * turned into codes and searched, and then every start is paired with every end. Paths found
 * either way go through the same PathFault check, and TrackOfEnd ties an end element to the track
 * the path must finish on. Faults gather in a Result, with the line of the routes file or 0 when a
 * fault belongs to no line. The layout is only read.
 */
#include "routes/RouteProof.h"

#include <algorithm>
#include <optional>

#include "core/Cp1250.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "routes/RouteModel.h"
#include "routes/RouteSearch.h"

namespace verno {
namespace {

constexpr int kSides[] = {0, 2};              // the slot pairs 1-2 and 3-4, as the slot before each
constexpr std::size_t kTrackSectionSlot = 2;  // a station or boundary track's section beside its end signal
constexpr std::size_t kLineTrackSlot = 1;     // a block section's line track

bool EndsOnTrack(ElementCode code) {
  const std::uint8_t kind = SplitCode(code).kind;
  return kind == kStationTrackKind || kind == kLineTrackKind || kind == kBoundaryTrackKind;
}

// Every element that stands on a pair through link with a track on the branch link beside it.
std::vector<ElementCode> EndElements(const LayoutState& g) {
  // Neighbours are read in pairs: slot 1 with 2, and slot 3 with 4. The element in the first slot
  // of a pair is an end when the second slot holds a track.
  std::vector<ElementCode> ends;
  const auto look = [&](const auto& array) {
    for (const auto& record : array) {
      for (const int side : kSides) {
        const ElementCode t = record.Neighbours[side + 1], b = record.Neighbours[side + 2];
        if (t != 0 && EndsOnTrack(b)) ends.push_back(t);
      }
    }
  };
  look(g.MainSignals), look(g.ShuntSignals), look(g.BlockSections), look(g.TrackSections), look(g.ViaPoints);
  // Several records can name the same end. Sorting brings the repeats together, as unique needs,
  // and gives the ascending order in which ends are later tried.
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

// Main signal 5 gives 1005, and 2005 as well if it also serves shunting; shunting signal 5 gives
// 3005. The offset keeps the two shunting starts apart although both carry the index 5.
std::vector<ElementCode> StartCodes(const LayoutState& g) {
  std::vector<ElementCode> starts;
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) starts.push_back(MakeCode(kMainSignalKind, i));
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    if (g.MainSignals[i].Flags & kSignalAlsoShunting) starts.push_back(MakeCode(kShuntSignalKind, i));
  }
  for (std::uint16_t i = 1; i <= g.ShuntSignalCount(); ++i)
    starts.push_back(static_cast<ElementCode>(MakeCode(kShuntSignalKind, i) + kShuntStartOffset));
  return starts;
}

template <class Array, class NameOf>
std::uint16_t IndexByName(const Array& array, std::string_view name, NameOf nameOf) {
  // Records count from 1, so 0 is free to mean "not found". Of several records with one name, the
  // first is taken.
  for (std::uint16_t i = 1; i <= array.Count(); ++i)
    if (nameOf(array[i]) == name) return i;
  return 0;
}

// Station tracks are looked up before line tracks, and those before boundary tracks; a name used
// in two of these groups gives the track of the earlier one.
ElementCode TrackByName(const LayoutState& g, std::string_view name) {
  if (const auto i = IndexByName(g.StationTracks, name, [](const auto& r) { return r.Name.View(); }))
    return MakeCode(kStationTrackKind, i);
  if (const auto i = IndexByName(g.LineTracks, name, [](const auto& r) { return r.TrackCode.View(); }))
    return MakeCode(kLineTrackKind, i);
  if (const auto i = IndexByName(g.BoundaryTracks, name, [](const auto& r) { return r.Name.View(); }))
    return MakeCode(kBoundaryTrackKind, i);
  return 0;
}

// The start code of a signal named for a route of the kind; 0 when it cannot start one.
ElementCode StartByName(const LayoutState& g, std::string_view name, char kind) {
  const auto main = IndexByName(g.MainSignals, name, [](const auto& r) { return r.Name.View(); });
  if (main != 0 && kind == kTrainRouteLetter) return MakeCode(kMainSignalKind, main);
  // Only shunting gets here with a main signal found. A main signal without the flag does not end
  // the lookup: a shunting signal of the same name may still start the route.
  if (main != 0 && (g.MainSignals[main].Flags & kSignalAlsoShunting)) return MakeCode(kShuntSignalKind, main);
  const auto shunt = IndexByName(g.ShuntSignals, name, [](const auto& r) { return r.Name.View(); });
  if (shunt != 0 && kind == kShuntRouteLetter)
    return static_cast<ElementCode>(MakeCode(kShuntSignalKind, shunt) + kShuntStartOffset);
  return 0;
}

std::string Describe(const LayoutState& g, const FoundRoute& r) {
  std::string text = std::string(1, KindOfStart(r.start)) + " " + StartName(g, r.start) + " -> " +
                     TrackName(g, TrackOfEnd(g, r.end)) + " (" + CodeText(r.end) + ")";
  return text;
}

}  // namespace

std::filesystem::path FindRoutesFile(const std::filesystem::path& areaDir) {
  return FindFileNoCase(areaDir, kRoutesFileName);
}

Result ParseExpectedRoutes(std::string_view utf8Text, std::vector<ExpectedRoute>& routes) {
  Result result;
  std::uint32_t number = 0;
  while (!utf8Text.empty()) {
    const std::size_t eol = utf8Text.find('\n');
    std::string_view line = utf8Text.substr(0, eol);
    utf8Text = eol == std::string_view::npos ? std::string_view{} : utf8Text.substr(eol + 1);
    // Counted before blank lines and "#" lines are skipped, so that faults name the line as an
    // editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF lines too
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> words;
    // The bound includes the line's length, so a trailing comma gives one more, empty word:
    // "S1,C5,V," has four words, the last an empty via, which means the same as none. Without that
    // comma, the last word moves at beyond the length and the loop ends.
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      // Layout names are Windows-1250, so the words must be converted before they are compared
      // with them.
      words.push_back(Utf8ToCp1250(Trim(line.substr(at, comma - at))));
      at = comma + 1;
    }
    // The count is tested first, so words[2] is read only when it exists. The kind must be the
    // capital letter.
    const bool kindOk = words.size() >= 3 && (words[2] == "V" || words[2] == "P");
    if (words.size() < 3 || words.size() > 4 || !kindOk) {
      result.Add(number, "expected: SIGNAL,TRACK,V|P[,VIA]");
      // Parsing goes on after a bad line, so one call reports all such lines and still returns the
      // routes that could be read.
      continue;
    }
    routes.push_back({number, words[0], words[1], words.size() == 4 ? words[3] : std::string{}, words[2][0]});
  }
  return result;
}

Result CheckRoutesFile(const LayoutState& layout, const std::filesystem::path& areaDir) {
  std::vector<ExpectedRoute> expected;
  Result result;
  const std::filesystem::path file = FindRoutesFile(areaDir);
  if (!file.empty()) {
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text)
      result.Add(0, "cannot be read");
    else
      result = ParseExpectedRoutes(*text, expected);
  }
  // Runs without a routes file or after a failed read too; the expected list is then empty and
  // only the routes found by the search are checked.
  result.Append(CheckRoutes(layout, expected));
  // Set last, so that the faults of reading, parsing and checking all carry the file name.
  for (Fault& f : result.faults) f.file = std::string(kRoutesFileName);
  return result;
}

char KindOfStart(ElementCode start) {
  // Main signal starts such as 1005 lie below the bound and are train routes; 2005 and 3005 lie
  // above it and are both shunting routes.
  return start > MakeCode(kShuntSignalKind, 0) ? kShuntRouteLetter : kTrainRouteLetter;
}

std::string StartName(const LayoutState& layout, ElementCode start) {
  const auto [kind, index] = SplitCode(start);
  // In a start code the shunting kind holds a main signal's index, so 2005 is named from main
  // signal 5 and only 3005 from shunting signal 5. The index is not checked: the code must come
  // from this layout.
  if (kind == kMainSignalKind || kind == kShuntSignalKind) return layout.MainSignals[index].Name.Str();
  return layout.ShuntSignals[index].Name.Str();
}

std::string TrackName(const LayoutState& layout, ElementCode track) {
  const auto [kind, index] = SplitCode(track);
  switch (kind) {
    case kStationTrackKind:
      return layout.StationTracks[index].Name.Str();
    case kLineTrackKind:
      return layout.LineTracks[index].TrackCode.Str();
    case kBoundaryTrackKind:
      return layout.BoundaryTracks[index].Name.Str();
    default:
      // Any other element is shown by its four digits, which lets PathFault name a path's last
      // code whatever its kind.
      return CodeText(track);
  }
}

// A block section links to its line track directly. A track section is found the other way round,
// by looking for the track whose slot 2 names it, station tracks first.
ElementCode TrackOfEnd(const LayoutState& layout, ElementCode end) {
  const auto [kind, index] = SplitCode(end);
  if (kind == kBlockSectionKind && layout.BlockSections.Has(index))
    return layout.BlockSections[index].Neighbours[kLineTrackSlot];
  if (kind != kTrackSectionKind) return 0;
  for (std::uint16_t i = 1; i <= layout.StationTrackCount(); ++i)
    if (layout.StationTracks[i].Neighbours[kTrackSectionSlot] == end) return MakeCode(kStationTrackKind, i);
  for (std::uint16_t i = 1; i <= layout.BoundaryTrackCount(); ++i)
    if (layout.BoundaryTracks[i].Neighbours[kTrackSectionSlot] == end) return MakeCode(kBoundaryTrackKind, i);
  return 0;
}

std::vector<FoundRoute> FindAllRoutes(const LayoutState& layout) {
  std::vector<FoundRoute> found;
  // The ends do not depend on the start, so they are gathered once for all starts.
  const std::vector<ElementCode> ends = EndElements(layout);
  for (const ElementCode start : StartCodes(layout)) {
    for (const ElementCode end : ends) {
      if (std::optional<RoutePath> path = SearchRoute(layout, start, end))
        found.push_back({start, end, 0, *path});
    }
  }
  return found;
}

// The fault text must be empty on entry, since any text in it ends the function before the search.
// When it is set on return, the route's path is empty.
FoundRoute SearchExpected(const LayoutState& layout, const ExpectedRoute& expected, std::string& fault) {
  FoundRoute route;
  route.start = StartByName(layout, expected.signal, expected.kind);
  const ElementCode track = TrackByName(layout, expected.track);
  // Via points need not have names of their own ("4K" in two stations): each of the name is tried.
  std::vector<ElementCode> vias;
  for (std::uint16_t i = 1; i <= layout.ViaPointCount(); ++i)
    if (layout.ViaPoints[i].Name.View() == expected.via) vias.push_back(MakeCode(kViaPointKind, i));
  // A single 0 makes the loop below run once without a via. It also replaces any via points
  // without a name, which the empty text has just matched.
  if (expected.via.empty()) vias = {0};
  if (route.start == 0)
    fault = "no signal " + expected.signal + " that starts a route of kind " + expected.kind;
  else if (track == 0)
    fault = "no track " + expected.track;
  else if (vias.empty())
    fault = "no via point " + expected.via;
  if (!fault.empty()) return route;
  for (const ElementCode via : vias) {
    for (const ElementCode end : EndElements(layout)) {
      // One track can have several end elements, for instance one at each end. They are tried in
      // code order, and the first path found is returned.
      if (TrackOfEnd(layout, end) != track) continue;
      if (std::optional<RoutePath> path = SearchRoute(layout, route.start, end, via)) {
        route.end = end, route.via = via, route.path = *path;
        return route;
      }
    }
  }
  fault = "not found by the route search";
  return route;
}

std::string PathFault(const LayoutState& layout, const FoundRoute& route) {
  // The path's last character is the start signal's index, which the count drops: 4 codes and the
  // index make 17 characters, so 4.
  const std::size_t codes = CodeCount(route.path);
  for (std::size_t i = 1; i <= codes; ++i) {
    // Comparing all pairs stays cheap, as the search returns at most 40 codes, or 780 pairs.
    for (std::size_t j = i + 1; j <= codes; ++j)
      if (CodeAt(route.path, i) == CodeAt(route.path, j))
        return "passes " + CodeText(CodeAt(route.path, i)) + " twice";
  }
  const ElementCode last = CodeAt(route.path, codes);
  const ElementCode track = TrackOfEnd(layout, route.end);
  if (track == 0 || last != track)
    return "ends on " + TrackName(layout, last) + ", not on the track of its end (" +
           TrackName(layout, track) + ")";
  return {};
}

Result CheckRoutes(const LayoutState& layout, const std::vector<ExpectedRoute>& expected) {
  Result result;
  for (const ExpectedRoute& e : expected) {
    std::string fault;
    const FoundRoute route = SearchExpected(layout, e, fault);
    const std::string what = std::string(1, e.kind) + " " + e.signal + " -> " + e.track +
                             (e.via.empty() ? "" : " via " + e.via) + ": ";
    // The path is examined only when the search gave one; otherwise the reason from SearchExpected
    // stands.
    if (fault.empty()) fault = PathFault(layout, route);
    if (!fault.empty()) result.Add(e.line, what + fault);
  }
  for (const FoundRoute& route : FindAllRoutes(layout)) {
    const std::string fault = PathFault(layout, route);
    if (!fault.empty()) result.Add(0, Describe(layout, route) + ": " + fault);
  }
  return result;
}

}  // namespace verno
