/*
 * Looks through a loaded layout for references and links that do not hold together, and words each
 * problem as a fault with its line in the topology file. A Checker runs its groups of tests one
 * after another over the layout arrays and adds to a full list; references to elements the file
 * does not hold also go into a second list. CheckTopology returns the full list, while
 * CheckTopologyUsable refuses a layout only for entries in the second list or for having no
 * diagram element. The TopologySource passed in must come from the load of that same layout, or
 * the line numbers mean nothing.
 */
#include "data/TopologyCheck.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/TextFields.h"

namespace verno {
namespace {

// Indexed by the kind of an element code, so the order must follow the kind numbers. Describe
// reads it for kinds up to 9, and its bound has to change together with the length of this table.
constexpr std::string_view kKindNames[] = {
    "",           "main signal",    "shunting signal", "block section", "track section", "station track",
    "line track", "boundary track", "via point",       "station"};

// The line types of the diagram elements are the digits of their kinds, so kind 4 gives '4'. This
// holds for kinds 0 to 9; beyond that the result is no digit.
char LineTypeOfKind(int kind) {
  return static_cast<char>('0' + kind);
}

std::string CodeText(ElementCode code) {
  return ZeroPadded(code, 4);
}

// "main signal 1003 AL": kind, code and, where the element has one, its name.
std::string Describe(const LayoutState& g, ElementCode code) {
  // The code may name an element that does not exist: the name is looked up behind Has, so such a
  // code still gets its kind and number in the message.
  const auto [kind, index] = SplitCode(code);
  std::string s = kind <= 9 ? std::string(kKindNames[kind]) : "element";
  s += ' ';
  s += CodeText(code);
  std::string name;
  if (kind == kMainSignalKind && g.MainSignals.Has(index)) name = g.MainSignals[index].Name.Str();
  if (kind == kShuntSignalKind && g.ShuntSignals.Has(index)) name = g.ShuntSignals[index].Name.Str();
  if (kind == kStationTrackKind && g.StationTracks.Has(index)) name = g.StationTracks[index].Name.Str();
  if (kind == kBoundaryTrackKind && g.BoundaryTracks.Has(index)) name = g.BoundaryTracks[index].Name.Str();
  if (kind == kViaPointKind && g.ViaPoints.Has(index)) name = g.ViaPoints[index].Name.Str();
  // A station's name here is the letter that follows from its index, so no array is read; the
  // range keeps the result within the 26 letters.
  if (kind == kStationKind && index >= 1 && index <= 26) name = std::string(1, StationLetter(index));
  if (!name.empty()) {
    s += ' ';
    s += name;
  }
  return s;
}

// The pair is the number of slots before the side, 0 or 2, as CheckNeighbours computes it, not a
// side number 0 or 1.
std::string SideText(std::size_t pair) {
  return pair == 0 ? "side A (slots 1-2)" : "side B (slots 3-4)";
}

// Walks step from track section to track section or via point, and from block section to
// block section; signals only start walks, and a walk ends on a block section it reaches
// from a track section.
bool WalkedBothWays(int from, int to) {
  // Both kinds accepted as a target, via points included, must be ones NeighboursOf has a case
  // for, because CheckNeighbours follows its pointer for the target without testing it.
  const auto onTrack = [](int kind) { return kind == kTrackSectionKind || kind == kViaPointKind; };
  return (onTrack(from) && onTrack(to)) || (from == kBlockSectionKind && to == kBlockSectionKind);
}

// Serves for one run: Run moves the collected faults out. It holds references, so the layout and
// the source must outlive it.
class Checker {
 public:
  Checker(const LayoutState& g, const TopologySource& source) : g_(g), source_(source) {}

  // Every problem; missing gets those that are references to elements the file does not hold.
  Result Run(Result* missing = nullptr) {
    CheckNeighbours();
    CheckSignalTracks();
    CheckStations();
    CheckSegments();
    CheckPoints();
    CheckOtherReferences();
    // A repeated record is a fault of the file but not a missing element, so it stays out of the
    // second list and does not stop a run.
    for (const TopologySource::Duplicate& d : source_.duplicates) {
      Report(d.line, std::string(1, d.type) + ZeroPadded(d.index, 3) + " is given again (first on line " +
                         std::to_string(d.firstLine) + "); the earlier line is lost");
    }
    // The tests report by subject, not by line. The sort is stable, so faults on the same line
    // keep the order in which the tests found them.
    InLineOrder(result_);
    if (missing != nullptr) *missing = InLineOrder(missing_);
    return std::move(result_);
  }

 private:
  static Result& InLineOrder(Result& r) {
    std::stable_sort(r.faults.begin(), r.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    return r;
  }
  void Report(std::uint32_t line, std::string text) { result_.Add(line, std::move(text)); }
  void ReportMissing(std::uint32_t line, std::string text) {
    // The text is copied here and moved in the next step; the other way round, this list would get
    // an emptied string.
    missing_.Add(line, text);
    Report(line, std::move(text));
  }
  std::uint32_t LineOf(char type, std::size_t index) const {
    return source_.LineOf(type, static_cast<std::uint16_t>(index));
  }
  std::uint32_t LineOf(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    return LineOf(LineTypeOfKind(kind), index);
  }

  // Returns a pointer into the layout, or null in two cases: the array does not hold the index, or
  // the kind has no case here, as with station tracks, whose links these tests do not follow.
  const Neighbours4* NeighboursOf(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    switch (kind) {
      case kMainSignalKind:
        return g_.MainSignals.Has(index) ? &g_.MainSignals[index].Neighbours : nullptr;
      case kShuntSignalKind:
        return g_.ShuntSignals.Has(index) ? &g_.ShuntSignals[index].Neighbours : nullptr;
      case kBlockSectionKind:
        return g_.BlockSections.Has(index) ? &g_.BlockSections[index].Neighbours : nullptr;
      case kTrackSectionKind:
        return g_.TrackSections.Has(index) ? &g_.TrackSections[index].Neighbours : nullptr;
      case kViaPointKind:
        return g_.ViaPoints.Has(index) ? &g_.ViaPoints[index].Neighbours : nullptr;
      default:
        return nullptr;
    }
  }

  // A track section that swaps its sides turns a walk round onto the other pair of its slots.
  bool Swaps(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    return kind == kTrackSectionKind && g_.TrackSections.Has(index) &&
           (g_.TrackSections[index].Flags & kSectionSwapsSides) != 0;
  }

  // Every link from the file must name an element. A walk that goes from x to y on one of
  // x's sides enters y from y's other side (the same side when a section that swaps its
  // sides is involved, where either side is accepted), so a walk the other way needs y to
  // link back to x there.
  void CheckNeighbours() {
    // These are the kinds NeighboursOf has a case for. A kind added there must be added here too,
    // or its links go unchecked.
    for (int kind : {1, 2, 3, 4, 8}) {
      for (std::uint16_t i = 1; i < 1000; ++i) {
        const ElementCode x = MakeCode(static_cast<std::uint8_t>(kind), i);
        const Neighbours4* nx = NeighboursOf(x);
        // The arrays are filled from index 1 without gaps in their range, so the first null ends
        // this kind. The bound of 1000 keeps the index within the three digits a code has for it.
        if (nx == nullptr) break;
        for (std::size_t slot = 1; slot <= 4; ++slot) {
          const ElementCode y = (*nx)[slot];
          // An index of 0 means an empty slot, whatever the kind in front of it.
          if (SplitCode(y).index == 0) continue;
          if (!g_.HasElement(y)) {
            ReportMissing(LineOf(x), Describe(g_, x) + ": neighbour " + CodeText(y) + " in slot " +
                                         std::to_string(slot) + " names no element");
            continue;
          }
          // Links between other kinds, such as from a signal to a track section, need only name an
          // existing element; no link back is asked for.
          if (!WalkedBothWays(SplitCode(x).kind, SplitCode(y).kind)) continue;
          const Neighbours4& ny = *NeighboursOf(y);
          const std::size_t pair = slot <= 2 ? 0 : 2;
          const bool anySide = Swaps(x) || Swaps(y);
          // The opposite side of the one x uses. For slot 1, pair is 0 and back is 2, so y must
          // hold x in slot 3 or 4; for slot 4, pair is 2 and back is 0, so it must be in slot 1 or
          // 2.
          const std::size_t back = (pair + 2) % 4;
          const bool returned = anySide ? std::find(ny.begin(), ny.end(), x) != ny.end()
                                        : (ny[back + 1] == x || ny[back + 2] == x);
          if (!returned) {
            // Reported at the element that holds the link. When both elements name each other but
            // on the wrong sides, each of them gets its own fault.
            Report(LineOf(x), Describe(g_, x) + ": slot " + std::to_string(slot) + " links " +
                                  Describe(g_, y) + ", which does not link back " +
                                  (anySide ? std::string("in any slot") : "on its " + SideText(back)));
          }
        }
      }
    }
  }

  // A signal whose first rear link is a station track or boundary track hands that track
  // its second rear link as the section beside it; that must be a track section.
  template <class Signal>
  void CheckSignalTrack(const Signal& s, ElementCode code) {
    // Which slots lie behind the signal depends on its flags, so both are found through
    // NeighbourSlot and not by fixed numbers.
    const ElementCode a = s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)];
    const ElementCode b = s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)];
    const int kind = SplitCode(a).kind;
    // A first link that names no element has already been reported by CheckNeighbours, so it is
    // not reported a second time here.
    if ((kind != kStationTrackKind && kind != kBoundaryTrackKind) || !g_.HasElement(a)) return;
    if (SplitCode(b).kind == kTrackSectionKind && g_.HasElement(b)) return;
    // Goes to the full list only: the elements may all exist, and the layout is still accepted for
    // a run.
    Report(LineOf(code), Describe(g_, code) + ": links " + Describe(g_, a) + " but its slot " +
                             std::to_string(NeighbourSlot(s.Flags, kPairSecond)) + " (" + CodeText(b) +
                             ") is no track section to link the track to");
  }

  void CheckSignalTracks() {
    for (std::uint16_t i = 1; i <= g_.MainSignalCount(); ++i)
      CheckSignalTrack(g_.MainSignals[i], MakeCode(kMainSignalKind, i));
    for (std::uint16_t i = 1; i <= g_.ShuntSignalCount(); ++i)
      CheckSignalTrack(g_.ShuntSignals[i], MakeCode(kShuntSignalKind, i));
  }

  // Parts of another station ("@" + letter) and line entry points ("L"/"S" + block section)
  // have no tracks of their own.
  void CheckStations() {
    for (std::uint16_t j = 1; j <= g_.StationCount(); ++j) {
      const Station& s = g_.Stations[j];
      // The first character of Platforms tells the sort of station. Positions count from 1, so for
      // "@B" the letter of the other station is at position 2.
      const char first = s.Platforms.At(1);
      if (first == '@' || first == 'L' || first == 'S') {
        if (first == '@') {
          const char c = s.Platforms.At(2);
          // The letter range is tested first, so that StationIndex is only asked about real
          // capital letters.
          if (c < 'A' || c > 'Z' || !g_.Stations.Has(StationIndex(c)))
            ReportMissing(LineOf('9', j),
                          Describe(g_, MakeCode(kStationKind, j)) + ": is part of station \"" +
                              std::string(s.Platforms.Copy(2, 1)) + "\", which does not exist");
        }
        continue;
      }
      const char letter = StationLetter(j);
      // Station tracks hold no station number here; they belong to the station whose letter begins
      // their name.
      const bool hasTrack = std::any_of(g_.StationTracks.begin(), g_.StationTracks.end(),
                                        [&](const StationTrack& t) { return t.Name.At(1) == letter; });
      if (!hasTrack)
        Report(LineOf('9', j), Describe(g_, MakeCode(kStationKind, j)) + ": has no station tracks");
    }
  }

  // Chains are followed through Next. With at most 500 segments a chain longer than 500
  // must repeat a segment, so finding every loop also finds every chain that runs past 500.
  void CheckSegments() {
    const std::size_t n = g_.SegmentCount();
    for (std::uint16_t i = 1; i <= n; ++i) {
      // Next is 0 at the end of a chain. A broken link is reported once at the segment that holds
      // it, so the loop search below can pass over chains that end there.
      const std::uint16_t next = g_.Segments[i].Next;
      if (next != 0 && !g_.Segments.Has(next))
        ReportMissing(LineOf('L', i), "segment L" + ZeroPadded(i, 3) + ": next segment " +
                                          std::to_string(next) + " does not exist");
    }
    // Holds the lowest segment of each loop already reported. Many starts run into the same loop,
    // and this set keeps them to one fault.
    std::set<std::uint16_t> reported;
    for (std::uint16_t start = 1; start <= n; ++start) {
      std::vector<std::uint16_t> chain;
      std::set<std::uint16_t> seen;
      std::uint16_t s = start;
      // Stops at the end of the chain, at a segment that does not exist, or at the first segment
      // met twice. In the last case s is the segment where the loop was entered, and chain holds
      // each segment once.
      while (s != 0 && g_.Segments.Has(s) && seen.insert(s).second) {
        chain.push_back(s);
        s = g_.Segments[s].Next;
      }
      if (s == 0 || !g_.Segments.Has(s) || !seen.contains(s)) continue;
      // s closes a loop: report the loop once, at its lowest segment.
      const auto loopStart = std::find(chain.begin(), chain.end(), s);
      // Segments ahead of loopStart only lead into the loop and do not count. With start 5 and the
      // chain 5, 7, 2, 9 and back to 7, the loop starts at 7 and its lowest segment is 2.
      const std::uint16_t lowest = *std::min_element(loopStart, chain.end());
      if (!reported.insert(lowest).second) continue;
      // Appended piece by piece: "L" + text inserts at the front of a temporary, which GCC 12
      // at -O3 takes for an overlapping copy (-Wrestrict).
      std::string path;
      const auto name = [&path](std::uint16_t segment) {
        path += 'L';
        path += ZeroPadded(segment, 3);
      };
      // Turns the loop so that it begins at its lowest segment: from there to the end of chain,
      // then from the entry up to it. The example gives L002 -> L009 -> L007 -> L002; a segment
      // that follows itself gives L003 -> L003.
      const auto from = std::find(loopStart, chain.end(), lowest);
      for (auto it = from; it != chain.end(); ++it) name(*it), path += " -> ";
      for (auto it = loopStart; it != from; ++it) name(*it), path += " -> ";
      name(lowest);
      Report(LineOf('L', lowest), "segment chain loops: " + path);
    }
    // A chain number of 0 means the section has no segments. Only the start is tested here, since
    // the links further along were covered above.
    auto checkStart = [&](ElementCode owner, std::uint16_t chain) {
      if (chain != 0 && !g_.Segments.Has(chain))
        ReportMissing(LineOf(owner), Describe(g_, owner) + ": segment chain starts at segment " +
                                         std::to_string(chain) + ", which does not exist");
    };
    for (std::uint16_t i = 1; i <= g_.BlockSectionCount(); ++i)
      checkStart(MakeCode(kBlockSectionKind, i), g_.BlockSections[i].SegmentChain);
    for (std::uint16_t i = 1; i <= g_.TrackSectionCount(); ++i)
      checkStart(MakeCode(kTrackSectionKind, i), g_.TrackSections[i].SegmentChain);
  }

  void CheckPoints() {
    for (std::uint16_t i = 1; i <= g_.PointEndCount(); ++i) {
      // A point end has to lie in a section, so 0 is not let through first as "none", unlike in
      // the tests below.
      const std::uint16_t section = g_.PointEnds[i].Section;
      if (!g_.TrackSections.Has(section))
        ReportMissing(LineOf('V', i), "point end V" + ZeroPadded(i, 3) + ": track section " +
                                          std::to_string(section) + " does not exist");
    }
    for (std::uint16_t i = 1; i <= g_.PointCount(); ++i) {
      for (std::int32_t end : {g_.Points[i].EndA, g_.Points[i].EndB}) {
        // The sign is no part of the number: 12 and -12 both mean point end V012. The value is
        // widened before abs because the lowest 32-bit number has no positive counterpart in 32
        // bits.
        if (end != 0 && !g_.PointEnds.Has(static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(end)))))
          ReportMissing(LineOf('R', i), "point R" + ZeroPadded(i, 3) + ": point end " + std::to_string(end) +
                                            " does not exist");
      }
    }
    for (std::uint16_t i = 1; i <= g_.TrackSectionCount(); ++i) {
      const TrackSection& t = g_.TrackSections[i];
      const ElementCode code = MakeCode(kTrackSectionKind, i);
      // EndLinkA decides how EndLinkB is read. With 0 and 3, the 3 is a level crossing; with 5 and
      // -3, both are points, numbers 5 and 3. A negative crossing number is raised to 0 before the
      // cast, which would otherwise make it a huge index.
      if (t.EndLinkA == 0) {
        if (t.EndLinkB != 0 && !g_.LevelCrossings.Has(static_cast<std::size_t>(std::max(0, t.EndLinkB))))
          ReportMissing(LineOf(code), Describe(g_, code) + ": level crossing " + std::to_string(t.EndLinkB) +
                                          " does not exist");
        continue;
      }
      for (std::int32_t p : {t.EndLinkA, t.EndLinkB}) {
        if (p != 0 && !g_.Points.Has(static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(p)))))
          ReportMissing(LineOf(code),
                        Describe(g_, code) + ": point " + std::to_string(p) + " does not exist");
      }
    }
  }

  // Indexes that other records hold of block sections, line tracks, sections and signals.
  void CheckOtherReferences() {
    // Takes the line from the caller because these records have line types of their own, such as
    // 'G' or 'K', which no element code leads to.
    auto missing = [&](std::uint32_t line, const std::string& owner, std::string_view what,
                       std::size_t index) {
      ReportMissing(line, owner + ": " + std::string(what) + " " + std::to_string(index) + " does not exist");
    };
    for (std::uint16_t i = 1; i <= g_.BlockSectionCount(); ++i) {
      const std::uint16_t next = g_.BlockSections[i].DrawNext;
      if (next != 0 && !g_.BlockSections.Has(next))
        missing(LineOf('3', i), Describe(g_, MakeCode(kBlockSectionKind, i)), "block section drawn with it",
                next);
    }
    for (std::uint16_t i = 1; i <= g_.LineTrackCount(); ++i) {
      const LineTrack& t = g_.LineTracks[i];
      const std::string owner = Describe(g_, MakeCode(kLineTrackKind, i));
      if (t.Twin != 0 && !g_.LineTracks.Has(t.Twin))
        missing(LineOf('6', i), owner, "twin line track", t.Twin);
      for (std::uint8_t b : {t.FirstBlock, t.LastBlock})
        if (b != 0 && !g_.BlockSections.Has(b)) missing(LineOf('6', i), owner, "block section", b);
    }
    // Vehicle spots have a fixed number of places, not a count from the file. Places whose two
    // references are 0 pass without a fault.
    for (std::uint16_t i = 1; i <= kVehicleSpotCount; ++i) {
      const VehicleSpot& v = g_.VehicleSpots[i];
      const std::string owner = "vehicle spot G" + ZeroPadded(i, 3);
      if (v.TrackSection != 0 && !g_.TrackSections.Has(v.TrackSection))
        missing(LineOf('G', i), owner, "track section", v.TrackSection);
      if (v.BoundaryTrack != 0 && !g_.BoundaryTracks.Has(v.BoundaryTrack))
        missing(LineOf('G', i), owner, "boundary track", v.BoundaryTrack);
    }
    for (std::uint16_t i = 1; i <= g_.AuxPostCount(); ++i) {
      const AuxPost& p = g_.AuxPosts[i];
      const char kind = p.Text.At(1);
      if (kind != '1' && kind != '2') continue;
      // The signal number is read from the three characters after the first: "1003" means main
      // signal 3 and "2014" shunting signal 14. Texts that begin otherwise refer to no signal and
      // were skipped. Negative results are raised to 0 before the cast.
      const auto signal = static_cast<std::size_t>(std::max(0, ParseNumber(p.Text.Copy(2, 3))));
      const bool exists = kind == '1' ? g_.MainSignals.Has(signal) : g_.ShuntSignals.Has(signal);
      if (!exists)
        missing(LineOf('K', i), "auxiliary post K" + ZeroPadded(i, 3) + " (text \"" + p.Text.Str() + "\")",
                kind == '1' ? "main signal" : "shunting signal", signal);
    }
    for (std::uint16_t i = 1; i <= g_.AreaLocoCount(); ++i) {
      const AreaLoco& z = g_.AreaLocos[i];
      const std::string owner = "shunting locomotive Z" + ZeroPadded(i, 3) + " (" + z.Name.Str() + ")";
      // These two fields hold whole element codes, not indexes, so HasElement tests them and the
      // remainder drops the kind for the message: 7002 is shown as 2.
      if (!g_.HasElement(z.BoundaryTrack))
        missing(LineOf('Z', i), owner, "boundary track", z.BoundaryTrack % 1000);
      if (!g_.HasElement(z.Section)) missing(LineOf('Z', i), owner, "track section", z.Section % 1000);
    }
    for (std::uint16_t i = 1; i <= g_.StationRuleCount(); ++i) {
      const std::string_view letters = g_.StationRules[i].Stations.View();
      // Each character stands for one station, and each unknown one gets a fault of its own, so
      // one rule can give several faults on the same line.
      for (std::size_t n = 0; n < letters.size(); ++n) {
        if (g_.Stations.Has(StationIndex(letters[n]))) continue;
        ReportMissing(LineOf('Y', i), "station rule Y" + ZeroPadded(i, 3) + ": station " +
                                          std::string(letters.substr(n, 1)) + " does not exist");
      }
    }
  }

  const LayoutState& g_;
  const TopologySource& source_;
  Result result_;
  Result missing_;
};

}  // namespace

Result CheckTopology(const LayoutState& layout, const TopologySource& source) {
  return Checker(layout, source).Run();
}

bool HasDiagramElements(const LayoutState& layout) {
  const LayoutState& g = layout;
  return g.MainSignalCount() + g.ShuntSignalCount() + g.BlockSectionCount() + g.TrackSectionCount() +
             g.StationTrackCount() + g.LineTrackCount() + g.BoundaryTrackCount() + g.ViaPointCount() +
             g.StationCount() >
         0;
}

Result CheckTopologyUsable(const LayoutState& layout, const TopologySource& source,
                           std::string_view fileName) {
  std::string m = std::string("Soubor ") + std::string(fileName);
  // Has to be tested separately: a layout with no records at all has no broken references either
  // and would pass the test below.
  if (!HasDiagramElements(layout))
    return Result::Failed(m + std::string(" neobsahuje žádný prvek kolejiště"_cz));
  Result missing;
  // The full list is dropped on purpose: loops, one-sided links or repeated records do not keep a
  // layout from being used.
  Checker(layout, source).Run(&missing);
  if (missing) return {};
  // Run has put the list in line order, so the front is the earliest broken reference in the file.
  // The message names that line and gives the number of all such references.
  const std::uint32_t line = missing.faults.front().line;
  m += " není úplný: řádek "_cz;
  m += std::to_string(line);
  m += " odkazuje na prvek, který v souboru není (takových odkazů: "_cz;
  m += std::to_string(missing.faults.size());
  m += ", vypíše je areatool check)"_cz;
  return Result::Failed(std::move(m), line);
}

std::vector<std::pair<std::string_view, std::size_t>> LayoutCounts(const LayoutState& layout,
                                                                   const TopologySource& source) {
  // The layout has a fixed number of vehicle spots, so only the source knows how many the file
  // filled; with an empty source this is 0.
  const std::size_t spots = source.RecordsOf('G');
  return {
      {"MainSignals", layout.MainSignalCount()},
      {"ShuntSignals", layout.ShuntSignalCount()},
      {"BlockSections", layout.BlockSectionCount()},
      {"TrackSections", layout.TrackSectionCount()},
      {"StationTracks", layout.StationTrackCount()},
      {"LineTracks", layout.LineTrackCount()},
      {"BoundaryTracks", layout.BoundaryTrackCount()},
      {"ViaPoints", layout.ViaPointCount()},
      {"Stations", layout.StationCount()},
      {"TickMarks", layout.TickMarkCount()},
      {"BoxMarks", layout.BoxMarkCount()},
      {"BarMarks", layout.BarMarkCount()},
      {"RequestBoxes", layout.RequestBoxCount()},
      {"Decorations", layout.DecorationCount()},
      {"VehicleSpots", spots},
      {"HelpLines", layout.HelpLineCount},
      {"AuxPosts", layout.AuxPostCount()},
      {"Segments", layout.SegmentCount()},
      {"MapLabels", layout.MapLabelCount()},
      {"Points", layout.PointCount()},
      {"LegendLines", layout.LegendLineCount()},
      {"Labels", layout.LabelCount()},
      {"PointEnds", layout.PointEndCount()},
      {"LevelCrossings", layout.LevelCrossingCount()},
      {"AreaLocos", layout.AreaLocoCount()},
      {"OverviewItems", layout.OverviewItemCount()},
      {"StationRules", layout.StationRuleCount()},
  };
}

}  // namespace verno
