#include "data/Topology.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "data/TopologyScramble.h"
#include "world/World.h"

namespace verno {
namespace {

// Thrown inside the loader with the finished message; LoadTopologyText turns it into a result.
struct LoadError {
  std::string message;
  std::uint32_t line;
};

// Line types that pass 1 counts, with the most records the model allows for each (0: no
// limit; "P" lines are only counted).
struct CountedType {
  char type;
  std::uint16_t limit;
};
constexpr CountedType kCountedTypes[] = {
    {'1', 1000}, {'2', 1000}, {'3', 200}, {'4', 1000}, {'5', 100}, {'6', 200},  {'7', 200},
    {'8', 1000}, {'9', 26},   {'A', 100}, {'B', 100},  {'C', 100}, {'D', 20},   {'E', 10},
    {'H', 100},  {'K', 20},   {'L', 500}, {'M', 50},   {'P', 0},   {'R', 1000}, {'S', 6},
    {'T', 100},  {'V', 1000}, {'X', 20},  {'Z', 10},   {'O', 300},
};

std::optional<CountedType> CountedTypeOf(char type) {
  for (const CountedType& t : kCountedTypes)
    if (t.type == type) return t;
  return std::nullopt;
}

std::string Decimal(std::int64_t v) {
  return std::to_string(v);
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// A decimal text that TryParseNumber could not hold: too many digits.
bool LooksNumeric(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The fields of one line of pass 2 and the reading of them with the limits of the model.
class Line {
 public:
  Line(std::string_view file, std::uint32_t number, std::string text) : file_(file), number_(number) {
    type_ = text[0];
    while (!text.empty()) fields_.push_back(NextField(text));
  }

  char Type() const { return type_; }
  std::uint32_t Number() const { return number_; }
  std::size_t FieldCount() const { return fields_.size(); }

  // Field n (1-based) as it stands; empty when the line has fewer fields.
  const std::string& Text(std::size_t n) const {
    static const std::string kNone;
    return n >= 1 && n <= fields_.size() ? fields_[n - 1] : kNone;
  }

  [[noreturn]] void Fail(std::size_t field, std::string_view name, std::string_view what) const {
    throw LoadError{Join({"Chyba v souboru "_cz, file_, ", řádek "_cz, Decimal(number_), ", pole "_cz,
                          Decimal(static_cast<std::int64_t>(field)), " (", name, "): ", what}),
                    number_};
  }

  // A number in lo..hi; text that is not a number reads as 0.
  std::int64_t Ranged(std::size_t n, std::string_view name, std::int64_t lo, std::int64_t hi) const {
    const std::string& text = Text(n);
    const std::optional<std::int64_t> v = TryParseNumber(text);
    const std::string range = Decimal(lo) + ".." + Decimal(hi);
    if (!v) {
      if (LooksNumeric(text)) Fail(n, name, Join({"číslo "_cz, Trim(text), " je mimo rozsah "_cz, range}));
      return 0;
    }
    if (*v < lo || *v > hi) Fail(n, name, Join({"hodnota "_cz, Decimal(*v), " je mimo rozsah "_cz, range}));
    return *v;
  }

  template <class T>
  T Num(std::size_t n, std::string_view name) const {
    return static_cast<T>(Ranged(n, name, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }

  // An element code: 0 (none) or kind 1..9 with its index.
  ElementCode Code(std::size_t n, std::string_view name) const {
    const auto code = Num<std::uint16_t>(n, name);
    const int kind = code / 1000;
    if (code != 0 && (kind < 1 || kind > 9))
      Fail(n, name,
           Join({"kód prvku "_cz, Decimal(code), " je neznámého druhu "_cz, Decimal(kind), " (druhy 1..9)"}));
    return code;
  }

  // Station code: the last four characters plus 10000 times the number before them.
  std::int32_t LongNumber(std::size_t n, std::string_view name) const {
    const std::string_view text = Text(n);
    if (text.size() > 4) {
      const std::optional<std::int64_t> head = TryParseNumber(text.substr(0, text.size() - 4));
      const std::optional<std::int64_t> tail = TryParseNumber(text.substr(text.size() - 4));
      if (head && tail) {
        const std::int64_t v = *tail + 10000 * *head;
        if (*head > 1000000 || *head < -1000000 || v > INT32_MAX || v < INT32_MIN)
          Fail(n, name,
               Join({"hodnota "_cz, text, " je mimo rozsah "_cz, Decimal(INT32_MIN), "..",
                     Decimal(INT32_MAX)}));
      }
      return ParseLongNumber(text);
    }
    return static_cast<std::int32_t>(Ranged(n, name, INT32_MIN, INT32_MAX));
  }

  // The index of the record: for digit types field 1 mod 1000, for letter types
  // characters 2..4 of field 1. It must name a record of an array of `count` records
  // within the model's `limit`; countedType names the lines that set count.
  std::uint16_t Index(std::size_t count, std::size_t limit, char countedType = 0) const {
    const std::string& f = Text(1);
    std::int64_t index = 0;
    if (type_ >= '1' && type_ <= '9') {
      const std::optional<std::int64_t> v = TryParseNumber(f);
      if (!v && LooksNumeric(f)) Fail(1, "index", Join({"číslo "_cz, Trim(f), " je příliš velké"_cz}));
      index = v ? *v % 1000 : 0;
    } else {
      index =
          TryParseNumber(f.size() > 1 ? std::string_view(f).substr(1, 3) : std::string_view()).value_or(0);
    }
    const std::size_t top = std::min(count, limit);
    if (index < 1 || static_cast<std::size_t>(index) > top) {
      const char counted = countedType != 0 ? countedType : type_;
      if (top == 0)
        Fail(1, "index",
             Join({"index ", Decimal(index), " neexistuje, soubor nemá řádky typu "_cz,
                   std::string_view(&counted, 1)}));
      std::string what =
          Join({"index ", Decimal(index), " je mimo rozsah 1.."_cz, Decimal(static_cast<std::int64_t>(top))});
      if (top < limit) what += Join({" (počet řádků typu "_cz, std::string_view(&counted, 1), ")"});
      Fail(1, "index", what);
    }
    return static_cast<std::uint16_t>(index);
  }

 private:
  std::string_view file_;
  std::uint32_t number_;
  char type_ = 0;
  std::vector<std::string> fields_;
};

bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
char Upper(char c) {
  return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char CharAt(const std::string& s, std::size_t pos) {
  return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

void ReadNeighbours(const Line& l, std::size_t first, Neighbours4& n) {
  for (std::size_t slot = 1; slot <= 4; ++slot) n[slot] = l.Code(first + slot - 1, "Neighbours");
}

class Loader {
 public:
  Loader(LayoutState& layout, std::string_view file, TopologySource* source)
      : layout_(layout), file_(file), source_(source) {}

  void Run(std::string_view bytes) {
    const std::vector<TextLine> lines = SplitTopologyLines(bytes);
    // The key restarts with each pass, so one decoding serves both passes.
    std::vector<std::string> decoded;
    decoded.reserve(lines.size());
    TopologyKey key;
    for (const TextLine& line : lines) {
      std::string text(line.text);
      if (!text.empty() && text[0] == kScrambledMarker) {
        text.erase(0, 1);
        key.Unscramble(text);
      } else if (!text.empty()) {
        text.erase(0, 1);
      }
      decoded.push_back(std::move(text));
    }
    CountLines(decoded);
    Allocate();
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      if (decoded[i].empty()) continue;
      const char type = decoded[i][0];
      if (type == 'P' || (type != 'G' && type != '@' && !CountedTypeOf(type))) continue;
      Fill(Line(file_, static_cast<std::uint32_t>(i + 1), std::move(decoded[i])));
    }
    Link();
  }

 private:
  std::size_t& CountOf(char type) { return counts_[static_cast<unsigned char>(type)]; }

  void CountLines(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const std::optional<CountedType> t = CountedTypeOf(lines[i][0]);
      if (!t) continue;
      if (++CountOf(t->type) > t->limit && t->limit != 0) {
        Line(file_, static_cast<std::uint32_t>(i + 1), lines[i])
            .Fail(1, "index",
                  Join({"řádků typu "_cz, std::string_view(&t->type, 1), " je víc než "_cz,
                        Decimal(t->limit)}));
      }
    }
  }

  void Allocate() {
    LayoutState& g = layout_;
    g.MainSignals.Allocate(CountOf('1'));
    g.ShuntSignals.Allocate(CountOf('2'));
    g.BlockSections.Allocate(CountOf('3'));
    g.TrackSections.Allocate(CountOf('4'));
    g.StationTracks.Allocate(CountOf('5'));
    g.LineTracks.Allocate(CountOf('6'));
    g.BoundaryTracks.Allocate(CountOf('7'));
    g.ViaPoints.Allocate(CountOf('8'));
    g.Stations.Allocate(CountOf('9'));
    g.TickMarks.Allocate(CountOf('A'));
    g.BoxMarks.Allocate(CountOf('B'));
    g.BarMarks.Allocate(CountOf('C'));
    g.RequestBoxes.Allocate(CountOf('D'));
    g.Decorations.Allocate(CountOf('E'));
    g.VehicleSpots.Allocate(kVehicleSpotCount);
    g.HelpLineCount = static_cast<std::uint16_t>(CountOf('H'));
    g.HelpLines.Allocate(g.HelpLineCount > 0 ? kHelpLineRoom : 0);
    g.AuxPosts.Allocate(CountOf('K'));
    g.Segments.Allocate(CountOf('L'));
    g.MapLabels.Allocate(CountOf('M'));
    g.Points.Allocate(CountOf('R'));
    g.LegendLines.Allocate(CountOf('S'));
    g.Labels.Allocate(CountOf('T'));
    g.PointEnds.Allocate(CountOf('V'));
    g.LevelCrossings.Allocate(CountOf('X'));
    g.AreaLocos.Allocate(CountOf('Z'));
    g.OverviewItems.Allocate(CountOf('O'));
  }

  // The record of line l in array a, after the index check; notes where it came from.
  template <class T>
  T& Record(const Line& l, LayoutArray<T>& a, std::size_t limit) {
    const std::uint16_t index = l.Index(a.Count(), limit);
    if (source_ != nullptr) {
      const auto [it, fresh] = source_->lines.try_emplace({l.Type(), index}, l.Number());
      if (!fresh) {
        source_->duplicates.push_back({l.Type(), index, l.Number(), it->second});
        it->second = l.Number();
      }
    }
    return a[index];
  }

  void Fill(const Line& l) {
    LayoutState& g = layout_;
    switch (l.Type()) {
      case '1': {
        MainSignal& r = Record(l, g.MainSignals, 1000);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        const std::string& mark = l.Text(5);
        if (mark.size() < 3) l.Fail(5, "Flags", Join({"text \"", mark, "\" má méně než 3 znaky"_cz}));
        std::uint16_t flags = 0;
        if (l.Text(4) == "L") flags |= 0x80;
        if (mark[0] == 'S') flags |= 0x40;
        if (mark[1] == '5') flags |= 0x400;
        if (mark[2] == 'k') flags |= 0x200;
        r.Flags = static_cast<std::uint16_t>(flags | l.Num<std::uint16_t>(11, "Flags"));
        r.Name = l.Text(6);
        ReadNeighbours(l, 7, r.Neighbours);
        break;
      }
      case '2': {
        ShuntSignal& r = Record(l, g.ShuntSignals, 1000);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        const std::string& dir = l.Text(4);
        std::uint16_t flags = 0;
        if (dir == "L" || dir == "l") flags |= 0x80;
        if (!dir.empty() && IsLower(dir[0])) flags |= 0x01;
        std::string name = l.Text(5);
        if (name.size() >= 2) {
          if (IsLower(name[1])) flags |= 0x40;
          name[1] = Upper(name[1]);
        }
        name.insert(std::min<std::size_t>(1, name.size()), "Se");
        r.Flags = flags;
        r.Name = name;
        ReadNeighbours(l, 6, r.Neighbours);
        break;
      }
      case '3': {
        BlockSection& r = Record(l, g.BlockSections, 200);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Flags = l.Num<std::uint16_t>(4, "Flags");
        r.DrawNext = l.Num<std::uint16_t>(5, "DrawNext");
        r.SegmentChain = l.Num<std::uint16_t>(6, "SegmentChain");
        r.SpeedLimit = l.Num<std::uint8_t>(7, "SpeedLimit");
        r.Length = l.Num<std::int32_t>(8, "Length");
        r.Gradient = l.Num<std::int8_t>(9, "Gradient");
        ReadNeighbours(l, 10, r.Neighbours);
        break;
      }
      case '4': {
        TrackSection& r = Record(l, g.TrackSections, 1000);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Shape = l.Text(4);
        r.DrawLength1 = l.Num<std::uint16_t>(5, "DrawLength1");
        r.DrawLength2 = l.Num<std::uint16_t>(6, "DrawLength2");
        r.SegmentChain = l.Num<std::uint16_t>(7, "SegmentChain");
        r.Code = l.Text(8);
        ReadNeighbours(l, 9, r.Neighbours);
        r.EndLinkA = l.Num<std::int32_t>(13, "EndLinkA");
        r.EndLinkB = l.Num<std::int32_t>(14, "EndLinkB");
        r.Length = l.Num<std::uint8_t>(15, "Length");
        r.Flags = l.Num<std::uint16_t>(16, "Flags");
        break;
      }
      case '5': {
        StationTrack& r = Record(l, g.StationTracks, 100);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Name = l.Text(4);
        r.PlatformFlags = l.Num<std::uint16_t>(5, "PlatformFlags");
        r.Marks = l.Text(6);
        r.Text1 = l.Text(7);
        r.Text2 = l.Text(8);
        break;
      }
      case '6': {
        LineTrack& r = Record(l, g.LineTracks, 200);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.DrawFlags = l.Num<std::uint16_t>(4, "DrawFlags");
        r.Twin = l.Num<std::uint8_t>(5, "Twin");
        r.ListOffsetX = l.Num<std::int8_t>(6, "ListOffsetX");
        r.FirstBlock = l.Num<std::uint8_t>(7, "FirstBlock");
        r.LastBlock = l.Num<std::uint8_t>(8, "LastBlock");
        r.TrackCode = l.Text(9);
        // Rows and line flags share field 10: rows x 10 + flags.
        const auto rowsAndFlags = l.Ranged(10, "ListRows", 0, 255 * 10 + 9);
        r.ListRows = static_cast<std::uint8_t>(rowsAndFlags / 10);
        r.LineFlags = static_cast<std::uint8_t>(rowsAndFlags % 10);
        if ((r.DrawFlags & 0x06) == 0) r.LineFlags |= 0x80;
        break;
      }
      case '7': {
        BoundaryTrack& r = Record(l, g.BoundaryTracks, 200);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Name = l.Text(4);
        break;
      }
      case '8': {
        ViaPoint& r = Record(l, g.ViaPoints, 1000);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Kind = l.Text(4).empty() ? ' ' : l.Text(4)[0];
        r.Name = l.Text(5);
        ReadNeighbours(l, 6, r.Neighbours);
        break;
      }
      case '9': {
        Station& r = Record(l, g.Stations, 26);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        const std::string& name = l.Text(4);
        r.ShortName = std::string_view(name).substr(0, 3);
        r.StationFlags = 0;
        if (CharAt(name, 4) == 'v') r.StationFlags |= 0x04;
        if (CharAt(name, 5) == 'x') r.StationFlags |= 0x08;
        if (CharAt(name, 4) == '@') r.StationFlags |= 0x10;
        if (CharAt(name, 4) == 'N') r.StationFlags |= 0x20;
        r.Code = l.LongNumber(5, "Code");
        r.Number = l.Num<std::int32_t>(6, "Number");
        r.Platforms = l.Text(7);
        break;
      }
      case 'A': {
        TickMark& r = Record(l, g.TickMarks, 100);
        r.X = l.Num<std::uint16_t>(2, "X"), r.Y = l.Num<std::uint16_t>(3, "Y");
        break;
      }
      case 'B': {
        BoxMark& r = Record(l, g.BoxMarks, 100);
        r.X = l.Num<std::uint16_t>(2, "X"), r.Y = l.Num<std::uint16_t>(3, "Y");
        break;
      }
      case 'C': {
        BarMark& r = Record(l, g.BarMarks, 100);
        r.X = l.Num<std::uint16_t>(2, "X"), r.Y = l.Num<std::uint16_t>(3, "Y");
        break;
      }
      case 'D': {
        RequestBox& r = Record(l, g.RequestBoxes, 20);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Neighbour = l.Num<std::uint8_t>(4, "Neighbour");
        r.Line = l.Num<std::uint16_t>(5, "Line");
        r.Flags = l.Text(6) == "L" ? 0x80 : 0;
        break;
      }
      case 'E': {
        Decoration& r = Record(l, g.Decorations, 10);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Size = l.Num<std::uint16_t>(4, "Size");
        r.Kind = l.Text(5).empty() ? ' ' : l.Text(5)[0];
        break;
      }
      case 'G': {
        VehicleSpot& r = Record(l, g.VehicleSpots, kVehicleSpotCount);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Size = l.Num<std::uint16_t>(4, "Size");
        r.TrackSection = static_cast<std::uint16_t>(l.Ranged(5, "TrackSection", 0, INT32_MAX) % 1000);
        r.BoundaryTrack = static_cast<std::uint16_t>(l.Ranged(6, "BoundaryTrack", 0, INT32_MAX) % 1000);
        break;
      }
      case 'H':
        Record(l, g.HelpLines, kHelpLineRoom) = l.Text(2);
        break;
      case 'K': {
        AuxPost& r = Record(l, g.AuxPosts, 20);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Spare1 = l.Num<std::uint16_t>(4, "Spare1");
        r.SpotNumber = l.Num<std::uint16_t>(5, "SpotNumber");
        r.Name = l.Text(6);
        break;
      }
      case '@':
        FillAuxPostText(l);
        break;
      case 'L': {
        Segment& r = Record(l, g.Segments, 500);
        r.X1 = l.Num<std::uint16_t>(2, "X1");
        r.Y1 = l.Num<std::uint16_t>(3, "Y1");
        r.X2 = l.Num<std::uint16_t>(4, "X2");
        r.Y2 = l.Num<std::uint16_t>(5, "Y2");
        r.Colour = l.Num<std::uint16_t>(6, "Colour");
        r.Next = l.Num<std::uint16_t>(7, "Next");
        break;
      }
      case 'M': {
        MapLabel& r = Record(l, g.MapLabels, 50);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Width = l.Num<std::uint16_t>(3, "Width");
        r.Title = l.Text(4);
        break;
      }
      case 'R': {
        Point& r = Record(l, g.Points, 1000);
        r.EndA = l.Num<std::int32_t>(2, "EndA");
        r.EndB = l.Num<std::int32_t>(3, "EndB");
        std::string name = l.Text(4);
        std::replace(name.begin(), name.end(), '|', '/');
        r.Name = name;
        break;
      }
      case 'S':
        Record(l, g.LegendLines, 6) = l.Text(2);
        break;
      case 'T': {
        Label& r = Record(l, g.Labels, 100);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Text = l.Text(4);
        break;
      }
      case 'V': {
        PointEnd& r = Record(l, g.PointEnds, 1000);
        r.Section = l.Num<std::uint16_t>(2, "Section");
        r.EndType = l.Num<std::uint8_t>(3, "EndType");
        break;
      }
      case 'X': {
        LevelCrossing& r = Record(l, g.LevelCrossings, 20);
        r.X = l.Num<std::uint16_t>(2, "X");
        r.Y = l.Num<std::uint16_t>(3, "Y");
        r.Name = l.Text(4);
        r.Spare1 = l.Num<std::uint16_t>(5, "Spare1");
        r.ClosingTime = l.Num<std::uint16_t>(6, "ClosingTime");
        r.CrossingType = l.Num<std::uint16_t>(7, "CrossingType");
        break;
      }
      case 'Z': {
        AreaLoco& r = Record(l, g.AreaLocos, 10);
        r.Name = l.Text(2);
        if (r.Name.Length() == 0) l.Fail(2, "Name", "chybí jméno lokomotivy"_cz);
        r.BoundaryTrack = KindCode(l, 3, "BoundaryTrack", 7);
        r.Section = KindCode(l, 4, "Section", 4);
        break;
      }
      case 'O': {
        OverviewItem& r = Record(l, g.OverviewItems, 300);
        const std::string& kind = l.Text(2);
        if (kind != "L" && kind != "B" && kind != "T") l.Fail(2, "Kind", "druh musí být L, B nebo T"_cz);
        r.Kind = kind[0];
        r.Colour = static_cast<std::uint8_t>(l.Ranged(3, "Colour", 0, 21));
        r.X1 = static_cast<std::uint16_t>(l.Ranged(4, "X1", 0, 799));
        r.Y1 = static_cast<std::uint16_t>(l.Ranged(5, "Y1", 0, 599));
        if (r.Kind == 'T') {
          r.Text = l.Text(6);
        } else {
          r.X2 = static_cast<std::uint16_t>(l.Ranged(6, "X2", 0, 799));
          r.Y2 = static_cast<std::uint16_t>(l.Ranged(7, "Y2", 0, 599));
        }
        break;
      }
      default:
        break;
    }
  }

  // An element code that must be of the given kind (the element's existence is checked by
  // areatool check).
  static ElementCode KindCode(const Line& l, std::size_t n, std::string_view name, int kind) {
    const ElementCode code = l.Code(n, name);
    if (code / 1000 != kind)
      l.Fail(n, name,
             Join({"kód "_cz, Decimal(code), " není prvek druhu "_cz, Decimal(kind), " (", Decimal(kind),
                   "001..", Decimal(kind), "999)"}));
    return code;
  }

  // "@" + post index, then text appended to the post. The first time the text begins with
  // the code of a signal that exists, the post takes that signal's neighbour pair.
  void FillAuxPostText(const Line& l) {
    AuxPost& post = layout_.AuxPosts[l.Index(layout_.AuxPostCount(), 20, 'K')];
    for (std::size_t n = 2; n <= l.FieldCount(); ++n) post.Text.Append(l.Text(n));
    if (post.Neighbour2 != 0) return;
    const char kind = post.Text.At(1);
    const auto signal = static_cast<std::size_t>(std::max(0, ParseNumber(post.Text.Copy(2, 3))));
    const Neighbours4* pair = nullptr;
    std::uint16_t flags = 0;
    if (kind == '1' && layout_.MainSignals.Has(signal)) {
      pair = &layout_.MainSignals[signal].Neighbours;
      flags = layout_.MainSignals[signal].Flags;
    } else if (kind == '2' && layout_.ShuntSignals.Has(signal)) {
      pair = &layout_.ShuntSignals[signal].Neighbours;
      flags = layout_.ShuntSignals[signal].Flags;
    }
    if (pair == nullptr) return;
    post.Neighbour1 = (*pair)[NeighbourSlot(flags, 1)];
    post.Neighbour2 = static_cast<std::uint16_t>((*pair)[NeighbourSlot(flags, 2)] % 1000);
  }

  void Link() {
    LayoutState& g = layout_;
    // 1. Main signals to the station tracks and line tracks behind them.
    for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
      const MainSignal& s = g.MainSignals[i];
      const bool left = FacesLeft(s.Flags);
      const ElementCode a = s.Neighbours[NeighbourSlot(s.Flags, 1)];
      const ElementCode b = s.Neighbours[NeighbourSlot(s.Flags, 2)];
      const auto [kind, index] = SplitCode(a);
      const auto code = MakeCode(kMainSignalKind, i);
      if (kind == kStationTrackKind && g.StationTracks.Has(index)) {
        StationTrack& t = g.StationTracks[index];
        t.Neighbours[left ? 1 : 4] = code;
        t.Neighbours[2] = b;
        if (g.TrackSections.Has(b % 1000)) t.ExitSpeed = SpeedClassMs(g.TrackSections[b % 1000].Flags);
      } else if (kind == kLineTrackKind && g.LineTracks.Has(index)) {
        g.LineTracks[index].Neighbours[left ? 1 : 4] = code;
      }
    }
    // 2. Shunting signals to the station tracks and boundary tracks behind them.
    for (std::uint16_t i = 1; i <= g.ShuntSignalCount(); ++i) {
      const ShuntSignal& s = g.ShuntSignals[i];
      const bool left = FacesLeft(s.Flags);
      const ElementCode a = s.Neighbours[NeighbourSlot(s.Flags, 1)];
      const ElementCode b = s.Neighbours[NeighbourSlot(s.Flags, 2)];
      const auto [kind, index] = SplitCode(a);
      const auto code = MakeCode(kShuntSignalKind, i);
      Neighbours4* n = nullptr;
      if (kind == kStationTrackKind && g.StationTracks.Has(index)) n = &g.StationTracks[index].Neighbours;
      if (kind == kBoundaryTrackKind && g.BoundaryTracks.Has(index)) n = &g.BoundaryTracks[index].Neighbours;
      if (n != nullptr) {
        (*n)[left ? 1 : 4] = code;
        (*n)[2] = b;
      }
    }
    // 3. The train table is cleared by its own subsystem; it needs TrainSlotCount records.
    g.TrainSlotCount = static_cast<std::uint16_t>(g.StationTrackCount() + g.BlockSectionCount());
    // 4. A station that is part of another gives its letter to the stations of that name.
    for (std::uint16_t j = 1; j <= g.StationCount(); ++j) {
      const Station& part = g.Stations[j];
      if (part.Platforms.At(1) != '@') continue;
      const char c = part.Platforms.At(2);
      if (c < 'A' || c > 'Z' || !g.Stations.Has(StationIndex(c))) continue;
      const PString<3> name = g.Stations[StationIndex(c)].ShortName;
      for (std::uint16_t k = 1; k <= g.StationCount(); ++k) {
        if (k != j && g.Stations[k].ShortName == name) g.Stations[k].LinkedStation = StationLetter(j);
      }
    }
    g.LastShownStation = '@';
    for (const Station& s : g.Stations) {
      if (s.X != 0 && s.Y != 0 && s.Platforms.At(1) != '@') ++g.LastShownStation;
    }
  }

  LayoutState& layout_;
  std::string file_;
  TopologySource* source_;
  std::array<std::size_t, 256> counts_{};
};

}  // namespace

std::uint32_t TopologySource::LineOf(char type, std::uint16_t index) const {
  const auto it = lines.find({type, index});
  return it == lines.end() ? 0 : it->second;
}

std::filesystem::path FindTopologyFile(const std::filesystem::path& areaDir) {
  return FindFileNoCase(areaDir, kTopologyFileName);
}

Result LoadTopologyText(World& world, std::string_view fileName, std::string_view bytes,
                        TopologySource* source) {
  FreeTopology(world);
  if (source != nullptr) *source = TopologySource{};
  try {
    Loader(world.layout, fileName, source).Run(bytes);
  } catch (const LoadError& e) {
    FreeTopology(world);
    if (source != nullptr) *source = TopologySource{};
    return Result::Failed(e.message, e.line);
  }
  return {};
}

Result LoadTopology(World& world, TopologySource* source) {
  FreeTopology(world);
  const std::filesystem::path file = FindTopologyFile(world.paths.areaDir);
  if (file.empty()) {
    const std::string dir = Utf8ToCp1250(world.paths.areaDir.string());
    return Result::Failed(Join({"Soubor ", kTopologyFileName, " ve složce "_cz, dir, " chybí"_cz}));
  }
  const std::string name = Utf8ToCp1250(file.string());
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return Result::Failed(Join({"Soubor ", name, " nelze přečíst"_cz}));
  return LoadTopologyText(world, name, *bytes, source);
}

void FreeTopology(World& world) {
  world.layout = LayoutState{};
}

}  // namespace verno
