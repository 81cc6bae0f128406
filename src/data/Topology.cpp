#include "data/Topology.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/ScreenSize.h"
#include "core/TextFields.h"
#include "data/TopologyCheck.h"
#include "data/TopologyIndex.h"
#include "data/TopologyScramble.h"
#include "screen/Palette.h"
#include "world/World.h"

namespace verno {
namespace {

// Thrown inside the loader with the finished message; LoadTopologyText turns it into a result.
struct LoadError {
  std::string message;
  std::uint32_t line;
};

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

[[noreturn]] void Fail(std::string_view file, std::uint32_t line, std::size_t field, std::string_view name,
                       std::string_view what) {
  throw LoadError{Join({"Chyba v souboru "_cz, file, ", řádek "_cz, Decimal(line), ", pole "_cz,
                        Decimal(static_cast<std::int64_t>(field)), " (", name, "): ", what}),
                  line};
}

// The fields of one line of pass 2 and the reading of them with the limits of the model. The
// fields are views into the line's text; fault texts are made only for faults.
class Line {
 public:
  // fields is the loader's list, reused from line to line.
  Line(std::string_view file, std::uint32_t number, std::string_view text,
       std::vector<std::string_view>& fields)
      : file_(file), number_(number), type_(text[0]), fields_(fields) {
    fields_.clear();
    while (!text.empty()) fields_.push_back(NextField(text));
  }

  char Type() const { return type_; }
  std::uint32_t Number() const { return number_; }
  std::size_t FieldCount() const { return fields_.size(); }

  // Field n (1-based) as it stands; empty when the line has fewer fields.
  std::string_view Text(std::size_t n) const { return n >= 1 && n <= fields_.size() ? fields_[n - 1] : ""; }

  [[noreturn]] void Fail(std::size_t field, std::string_view name, std::string_view what) const {
    verno::Fail(file_, number_, field, name, what);
  }

  // A number in lo..hi; text that is not a number reads as 0.
  std::int64_t Ranged(std::size_t n, std::string_view name, std::int64_t lo, std::int64_t hi) const {
    const std::string_view text = Text(n);
    const std::optional<std::int64_t> v = TryParseNumber(text);
    if (!v) {
      if (LooksNumeric(text))
        Fail(n, name, Join({"číslo "_cz, Trim(text), " je mimo rozsah "_cz, Decimal(lo), "..", Decimal(hi)}));
      return 0;
    }
    if (*v < lo || *v > hi)
      Fail(n, name,
           Join({"hodnota "_cz, Decimal(*v), " je mimo rozsah "_cz, Decimal(lo), "..", Decimal(hi)}));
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

  // An element code that must be of the given kind (the element's existence is checked by
  // CheckTopology).
  ElementCode KindCode(std::size_t n, std::string_view name, int kind) const {
    const ElementCode code = Code(n, name);
    if (code / 1000 != kind)
      Fail(n, name,
           Join({"kód "_cz, Decimal(code), " není prvek druhu "_cz, Decimal(kind), " (", Decimal(kind),
                 "001..", Decimal(kind), "999)"}));
    return code;
  }

  // Station code: the last four characters plus 10000 times the number before them.
  std::int32_t LongNumber(std::size_t n, std::string_view name) const {
    const std::string_view text = Text(n);
    if (text.size() > 4) {
      const std::optional<std::int64_t> head = TryParseNumber(text.substr(0, text.size() - 4));
      const std::optional<std::int64_t> tail = TryParseNumber(text.substr(text.size() - 4));
      if (head && tail) {
        // The head is limited before it is multiplied, so that nothing overflows.
        const bool small = *head <= 1000000 && *head >= -1000000;
        const std::int64_t v = small ? *tail + 10000 * *head : 0;
        if (!small || v > INT32_MAX || v < INT32_MIN)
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
    const std::string_view f = Text(1);
    std::int64_t index = 0;
    if (type_ >= '1' && type_ <= '9') {
      const std::optional<std::int64_t> v = TryParseNumber(f);
      if (!v && LooksNumeric(f)) Fail(1, "index", Join({"číslo "_cz, Trim(f), " je příliš velké"_cz}));
      index = v ? *v % 1000 : 0;
    } else {
      index = TryParseNumber(f.size() > 1 ? f.substr(1, 3) : std::string_view()).value_or(0);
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
  char type_;
  std::vector<std::string_view>& fields_;
};

bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
char Upper(char c) {
  return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char CharAt(std::string_view s, std::size_t pos) {
  return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

// ---- Field rules: how the fields of a line fill its record ------------------------------------
//
// Each record type has a table of rules, applied in order (the first broken field stops the
// load, so the order decides which fault a line with several is reported with). A rule reads
// one field into one member of the record; a step does what a table cannot say, such as the
// flag bits that marks in the file stand for.

template <class M>
struct MemberTraits;
template <class R, class T>
struct MemberTraits<T R::*> {
  using Record = R;
  using Type = T;
};
template <auto M>
using RecordOf = typename MemberTraits<decltype(M)>::Record;
template <auto M>
using TypeOf = typename MemberTraits<decltype(M)>::Type;

template <class R>
struct FieldRule {
  std::uint8_t field;           // the field of the line, from 1 (the first of four neighbour links)
  std::string_view name;        // the field's name in fault texts
  std::int64_t lo = 0, hi = 0;  // the limits of a number
  void (*read)(const Line& l, const FieldRule& rule, R& record);
};

// A whole number in lo..hi.
template <auto M>
constexpr FieldRule<RecordOf<M>> Ranged(std::uint8_t field, std::string_view name, std::int64_t lo,
                                        std::int64_t hi) {
  return {field, name, lo, hi, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = static_cast<TypeOf<M>>(l.Ranged(f.field, f.name, f.lo, f.hi));
          }};
}

// A whole number within the range of its member's type.
template <auto M>
constexpr FieldRule<RecordOf<M>> Number(std::uint8_t field, std::string_view name) {
  using T = TypeOf<M>;
  return Ranged<M>(field, name, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// The index part of an element code 0..2147483647.
template <auto M>
constexpr FieldRule<RecordOf<M>> CodeIndex(std::uint8_t field, std::string_view name) {
  return {field, name, 0, INT32_MAX, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = static_cast<TypeOf<M>>(l.Ranged(f.field, f.name, f.lo, f.hi) % 1000);
          }};
}

// An element code of the given kind.
template <auto M, int Kind>
constexpr FieldRule<RecordOf<M>> KindCode(std::uint8_t field, std::string_view name) {
  return {field, name, 0, 0, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = l.KindCode(f.field, f.name, Kind);
          }};
}

// A station code (see Line::LongNumber).
template <auto M>
constexpr FieldRule<RecordOf<M>> LongNumber(std::uint8_t field, std::string_view name) {
  return {field, name, 0, 0, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = l.LongNumber(f.field, f.name);
          }};
}

// The field's text as it stands.
template <auto M>
constexpr FieldRule<RecordOf<M>> Text(std::uint8_t field) {
  return {field, {}, 0, 0, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = l.Text(f.field);
          }};
}

// The field's first character, a blank when it is empty.
template <auto M>
constexpr FieldRule<RecordOf<M>> Character(std::uint8_t field) {
  return {field, {}, 0, 0, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            r.*M = l.Text(f.field).empty() ? ' ' : l.Text(f.field)[0];
          }};
}

// Four neighbour links from field `first` on.
template <auto M>
constexpr FieldRule<RecordOf<M>> Neighbours(std::uint8_t first) {
  return {first, "Neighbours", 0, 0, [](const Line& l, const FieldRule<RecordOf<M>>& f, RecordOf<M>& r) {
            for (std::size_t slot = 1; slot <= 4; ++slot) (r.*M)[slot] = l.Code(f.field + slot - 1, f.name);
          }};
}

template <class F>
struct StepTraits;
template <class R>
struct StepTraits<void (*)(const Line&, R&)> {
  using Record = R;
};

// A step of its own at this place of the rules.
template <auto F>
constexpr FieldRule<typename StepTraits<decltype(F)>::Record> Step() {
  using R = typename StepTraits<decltype(F)>::Record;
  return {0, {}, 0, 0, [](const Line& l, const FieldRule<R>&, R& r) { F(l, r); }};
}

// ---- The record types ---------------------------------------------------------------------------

// "1": the direction mark (field 4) and the three characters of field 5 give flag bits, field
// 11 the others.
void MainSignalFlags(const Line& l, MainSignal& r) {
  const std::string_view mark = l.Text(5);
  if (mark.size() < 3) l.Fail(5, "Flags", Join({"text \"", mark, "\" má méně než 3 znaky"_cz}));
  std::uint16_t flags = 0;
  if (l.Text(4) == "L") flags |= kSignalFacesLeft;
  if (mark[0] == 'S') flags |= kSignalAlsoShunting;
  if (mark[1] == '5') flags |= kSignalPlate5;
  if (mark[2] == 'k') flags |= kSignalGantry;
  r.Flags = static_cast<std::uint16_t>(flags | l.Num<std::uint16_t>(11, "Flags"));
}
constexpr FieldRule<MainSignal> kMainSignalRules[] = {
    Number<&MainSignal::X>(2, "X"), Number<&MainSignal::Y>(3, "Y"),         Step<MainSignalFlags>(),
    Text<&MainSignal::Name>(6),     Neighbours<&MainSignal::Neighbours>(7),
};

// "2": the direction mark (field 4) and the case of the name's second character give flag
// bits; the name gets "Se" after its station letter.
void ShuntSignalFlagsAndName(const Line& l, ShuntSignal& r) {
  const std::string_view dir = l.Text(4);
  std::uint16_t flags = 0;
  if (dir == "L" || dir == "l") flags |= kSignalFacesLeft;
  if (!dir.empty() && IsLower(dir[0])) flags |= kShuntGround;
  std::string name(l.Text(5));
  if (name.size() >= 2) {
    if (IsLower(name[1])) flags |= kShuntMirrored;
    name[1] = Upper(name[1]);
  }
  name.insert(std::min<std::size_t>(1, name.size()), "Se");
  r.Flags = flags;
  r.Name = name;
}
constexpr FieldRule<ShuntSignal> kShuntSignalRules[] = {
    Number<&ShuntSignal::X>(2, "X"),
    Number<&ShuntSignal::Y>(3, "Y"),
    Step<ShuntSignalFlagsAndName>(),
    Neighbours<&ShuntSignal::Neighbours>(6),
};

constexpr FieldRule<BlockSection> kBlockSectionRules[] = {
    Number<&BlockSection::X>(2, "X"),
    Number<&BlockSection::Y>(3, "Y"),
    Number<&BlockSection::Flags>(4, "Flags"),
    Number<&BlockSection::DrawNext>(5, "DrawNext"),
    Number<&BlockSection::SegmentChain>(6, "SegmentChain"),
    Number<&BlockSection::SpeedLimit>(7, "SpeedLimit"),
    Number<&BlockSection::Length>(8, "Length"),
    Number<&BlockSection::Gradient>(9, "Gradient"),
    Neighbours<&BlockSection::Neighbours>(10),
};

constexpr FieldRule<TrackSection> kTrackSectionRules[] = {
    Number<&TrackSection::X>(2, "X"),
    Number<&TrackSection::Y>(3, "Y"),
    Text<&TrackSection::Shape>(4),
    Number<&TrackSection::DrawLength1>(5, "DrawLength1"),
    Number<&TrackSection::DrawLength2>(6, "DrawLength2"),
    Number<&TrackSection::SegmentChain>(7, "SegmentChain"),
    Text<&TrackSection::Code>(8),
    Neighbours<&TrackSection::Neighbours>(9),
    Number<&TrackSection::EndLinkA>(13, "EndLinkA"),
    Number<&TrackSection::EndLinkB>(14, "EndLinkB"),
    Number<&TrackSection::Length>(15, "Length"),
    Number<&TrackSection::Flags>(16, "Flags"),
};

constexpr FieldRule<StationTrack> kStationTrackRules[] = {
    Number<&StationTrack::X>(2, "X"), Number<&StationTrack::Y>(3, "Y"),
    Text<&StationTrack::Name>(4),     Number<&StationTrack::PlatformFlags>(5, "PlatformFlags"),
    Text<&StationTrack::Marks>(6),    Text<&StationTrack::Text1>(7),
    Text<&StationTrack::Text2>(8),
};

// "6": rows and line flags share field 10 (rows x 10 + flags); a track drawn without arrows is free.
void LineTrackRowsAndFlags(const Line& l, LineTrack& r) {
  const auto rowsAndFlags = l.Ranged(10, "ListRows", 0, 255 * 10 + 9);
  r.ListRows = static_cast<std::uint8_t>(rowsAndFlags / 10);
  r.LineFlags = static_cast<std::uint8_t>(rowsAndFlags % 10);
  if ((r.DrawFlags & (kLineArrowLeft | kLineArrowRight)) == 0) r.LineFlags |= kLineFree;
}
constexpr FieldRule<LineTrack> kLineTrackRules[] = {
    Number<&LineTrack::X>(2, "X"),
    Number<&LineTrack::Y>(3, "Y"),
    Number<&LineTrack::DrawFlags>(4, "DrawFlags"),
    Number<&LineTrack::Twin>(5, "Twin"),
    Number<&LineTrack::ListOffsetX>(6, "ListOffsetX"),
    Number<&LineTrack::FirstBlock>(7, "FirstBlock"),
    Number<&LineTrack::LastBlock>(8, "LastBlock"),
    Text<&LineTrack::TrackCode>(9),
    Step<LineTrackRowsAndFlags>(),
};

constexpr FieldRule<BoundaryTrack> kBoundaryTrackRules[] = {
    Number<&BoundaryTrack::X>(2, "X"),
    Number<&BoundaryTrack::Y>(3, "Y"),
    Text<&BoundaryTrack::Name>(4),
};

constexpr FieldRule<ViaPoint> kViaPointRules[] = {
    Number<&ViaPoint::X>(2, "X"), Number<&ViaPoint::Y>(3, "Y"),         Character<&ViaPoint::Kind>(4),
    Text<&ViaPoint::Name>(5),     Neighbours<&ViaPoint::Neighbours>(6),
};

// "9": field 4 is the short name, then marks that give flag bits.
void StationNameAndFlags(const Line& l, Station& r) {
  const std::string_view name = l.Text(4);
  r.ShortName = name.substr(0, 3);
  r.StationFlags = 0;
  if (CharAt(name, 4) == 'v') r.StationFlags |= kStationMarkV;
  if (CharAt(name, 5) == 'x') r.StationFlags |= kStationMarkX;
  if (CharAt(name, 4) == '@') r.StationFlags |= kStationMarkAt;
  if (CharAt(name, 4) == 'N') r.StationFlags |= kStationMarkN;
}
constexpr FieldRule<Station> kStationRules[] = {
    Number<&Station::X>(2, "X"),           Number<&Station::Y>(3, "Y"),
    Step<StationNameAndFlags>(),           LongNumber<&Station::Code>(5, "Code"),
    Number<&Station::Number>(6, "Number"), Text<&Station::Platforms>(7),
};

constexpr FieldRule<TickMark> kTickMarkRules[] = {Number<&TickMark::X>(2, "X"), Number<&TickMark::Y>(3, "Y")};
constexpr FieldRule<BoxMark> kBoxMarkRules[] = {Number<&BoxMark::X>(2, "X"), Number<&BoxMark::Y>(3, "Y")};
constexpr FieldRule<BarMark> kBarMarkRules[] = {Number<&BarMark::X>(2, "X"), Number<&BarMark::Y>(3, "Y")};

// "D": the direction mark in field 6 gives a flag bit.
void RequestBoxFlags(const Line& l, RequestBox& r) {
  r.Flags = l.Text(6) == "L" ? kRequestFacesLeft : 0;
}
constexpr FieldRule<RequestBox> kRequestBoxRules[] = {
    Number<&RequestBox::X>(2, "X"),
    Number<&RequestBox::Y>(3, "Y"),
    Number<&RequestBox::Neighbour>(4, "Neighbour"),
    Number<&RequestBox::Line>(5, "Line"),
    Step<RequestBoxFlags>(),
};

constexpr FieldRule<Decoration> kDecorationRules[] = {
    Number<&Decoration::X>(2, "X"),
    Number<&Decoration::Y>(3, "Y"),
    Number<&Decoration::Size>(4, "Size"),
    Character<&Decoration::Kind>(5),
};

constexpr FieldRule<VehicleSpot> kVehicleSpotRules[] = {
    Number<&VehicleSpot::X>(2, "X"),
    Number<&VehicleSpot::Y>(3, "Y"),
    Number<&VehicleSpot::Size>(4, "Size"),
    CodeIndex<&VehicleSpot::TrackSection>(5, "TrackSection"),
    CodeIndex<&VehicleSpot::BoundaryTrack>(6, "BoundaryTrack"),
};

constexpr FieldRule<AuxPost> kAuxPostRules[] = {
    Number<&AuxPost::X>(2, "X"),
    Number<&AuxPost::Y>(3, "Y"),
    Number<&AuxPost::Spare1>(4, "Spare1"),
    Number<&AuxPost::SpotNumber>(5, "SpotNumber"),
    Text<&AuxPost::Name>(6),
};

constexpr FieldRule<Segment> kSegmentRules[] = {
    Number<&Segment::X1>(2, "X1"), Number<&Segment::Y1>(3, "Y1"),         Number<&Segment::X2>(4, "X2"),
    Number<&Segment::Y2>(5, "Y2"), Number<&Segment::Colour>(6, "Colour"), Number<&Segment::Next>(7, "Next"),
};

constexpr FieldRule<MapLabel> kMapLabelRules[] = {
    Number<&MapLabel::X>(2, "X"),
    Number<&MapLabel::Width>(3, "Width"),
    Text<&MapLabel::Title>(4),
};

// "R": "|" stands for "/" in point names, which the field separators cannot hold.
void PointName(const Line& l, Point& r) {
  std::string name(l.Text(4));
  std::replace(name.begin(), name.end(), '|', '/');
  r.Name = name;
}
constexpr FieldRule<Point> kPointRules[] = {
    Number<&Point::EndA>(2, "EndA"),
    Number<&Point::EndB>(3, "EndB"),
    Step<PointName>(),
};

constexpr FieldRule<Label> kLabelRules[] = {
    Number<&Label::X>(2, "X"),
    Number<&Label::Y>(3, "Y"),
    Text<&Label::Text>(4),
};

constexpr FieldRule<PointEnd> kPointEndRules[] = {
    Number<&PointEnd::Section>(2, "Section"),
    Number<&PointEnd::EndType>(3, "EndType"),
};

constexpr FieldRule<LevelCrossing> kLevelCrossingRules[] = {
    Number<&LevelCrossing::X>(2, "X"),
    Number<&LevelCrossing::Y>(3, "Y"),
    Text<&LevelCrossing::Name>(4),
    Number<&LevelCrossing::Spare1>(5, "Spare1"),
    Number<&LevelCrossing::ClosingTime>(6, "ClosingTime"),
    Number<&LevelCrossing::CrossingType>(7, "CrossingType"),
};

void AreaLocoName(const Line& l, AreaLoco& r) {
  r.Name = l.Text(2);
  if (r.Name.Length() == 0) l.Fail(2, "Name", "chybí jméno lokomotivy"_cz);
}
constexpr FieldRule<AreaLoco> kAreaLocoRules[] = {
    Step<AreaLocoName>(),
    KindCode<&AreaLoco::BoundaryTrack, kBoundaryTrackKind>(3, "BoundaryTrack"),
    KindCode<&AreaLoco::Section, kTrackSectionKind>(4, "Section"),
};

// "Y": the rule by its name, then the letters of the stations where it holds.
struct StationRuleName {
  std::string_view name;
  StationRule rule;
};
constexpr StationRuleName kStationRuleNames[] = {
    {"ROZJEZD", StationRule::SlowStart},
};
void StationRuleKind(const Line& l, StationRuleLine& r) {
  const std::string_view name = l.Text(2);
  const auto* known = std::ranges::find(kStationRuleNames, name, &StationRuleName::name);
  if (known == std::end(kStationRuleNames)) l.Fail(2, "Rule", Join({"neznámé pravidlo \""_cz, name, "\""}));
  r.Rule = known->rule;
}
void StationRuleStations(const Line& l, StationRuleLine& r) {
  const std::string_view letters = l.Text(3);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i];
    if (c < 'A' || c > 'Z') l.Fail(3, "Stations", "stanice se píší písmeny A..Z"_cz);
    if (letters.find(c) != i)
      l.Fail(3, "Stations", Join({"stanice "_cz, letters.substr(i, 1), " je uvedena dvakrát"_cz}));
  }
  r.Stations = letters;
}
constexpr FieldRule<StationRuleLine> kStationRuleRules[] = {
    Step<StationRuleKind>(),
    Step<StationRuleStations>(),
};

// "O": a line, a box or a text of the overview map; a text has its text where the others have
// their second corner.
void OverviewKind(const Line& l, OverviewItem& r) {
  const std::string_view kind = l.Text(2);
  if (kind != "L" && kind != "B" && kind != "T") l.Fail(2, "Kind", "druh musí být L, B nebo T"_cz);
  r.Kind = kind[0];
}
void OverviewEnd(const Line& l, OverviewItem& r) {
  if (r.Kind == 'T') {
    r.Text = l.Text(6);
  } else {
    r.X2 = static_cast<std::uint16_t>(l.Ranged(6, "X2", 0, kScreenWidth - 1));
    r.Y2 = static_cast<std::uint16_t>(l.Ranged(7, "Y2", 0, kScreenHeight - 1));
  }
}
constexpr FieldRule<OverviewItem> kOverviewItemRules[] = {
    Step<OverviewKind>(),
    Ranged<&OverviewItem::Colour>(3, "Colour", 0, kPaletteSize - 1),
    Ranged<&OverviewItem::X1>(4, "X1", 0, kScreenWidth - 1),
    Ranged<&OverviewItem::Y1>(5, "Y1", 0, kScreenHeight - 1),
    Step<OverviewEnd>(),
};

// What pass 2 writes to besides the layout.
struct Target {
  LayoutState& layout;
  TopologySource* source;
};

// The record of line l in array a, after the index check; notes where it came from.
template <class T>
T& Record(Target& t, const Line& l, LayoutArray<T>& a, std::size_t limit) {
  const std::uint16_t index = l.Index(a.Count(), limit);
  if (t.source != nullptr) {
    if (const std::uint32_t before = t.source->Note(l.Type(), index, l.Number()); before != 0)
      t.source->duplicates.push_back({l.Type(), index, l.Number(), before});
  }
  return a[index];
}

template <auto Array, const auto& Rules>
void FillRecord(Target& t, const Line& l, std::size_t limit) {
  auto& record = Record(t, l, t.layout.*Array, limit);
  for (const auto& rule : Rules) rule.read(l, rule, record);
}

// "H" and "S": the whole record is the text of field 2.
template <auto Array>
void FillText(Target& t, const Line& l, std::size_t limit) {
  Record(t, l, t.layout.*Array, limit) = l.Text(2);
}

// "@" + post index, then text appended to the post. The first time the text begins with
// the code of a signal that exists, the post takes that signal's neighbour pair.
void FillAuxPostText(Target& t, const Line& l, std::size_t limit) {
  LayoutState& g = t.layout;
  AuxPost& post = g.AuxPosts[l.Index(g.AuxPostCount(), limit, 'K')];
  for (std::size_t n = 2; n <= l.FieldCount(); ++n) post.Text.Append(l.Text(n));
  if (post.Neighbour2 != 0) return;
  const char kind = post.Text.At(1);
  const auto signal = static_cast<std::size_t>(std::max(0, ParseNumber(post.Text.Copy(2, 3))));
  const Neighbours4* pair = nullptr;
  std::uint16_t flags = 0;
  if (kind == '1' && g.MainSignals.Has(signal)) {
    pair = &g.MainSignals[signal].Neighbours;
    flags = g.MainSignals[signal].Flags;
  } else if (kind == '2' && g.ShuntSignals.Has(signal)) {
    pair = &g.ShuntSignals[signal].Neighbours;
    flags = g.ShuntSignals[signal].Flags;
  }
  if (pair == nullptr) return;
  post.Neighbour1 = (*pair)[NeighbourSlot(flags, kPairFirst)];
  post.Neighbour2 = static_cast<std::uint16_t>((*pair)[NeighbourSlot(flags, kPairSecond)] % 1000);
}

template <auto Array>
void AllocateArray(LayoutState& g, std::size_t count) {
  (g.*Array).Allocate(count);
}
void AllocateVehicleSpots(LayoutState& g, std::size_t /*count*/) {
  g.VehicleSpots.Allocate(kVehicleSpotCount);
}
void AllocateHelpLines(LayoutState& g, std::size_t count) {
  g.HelpLineCount = static_cast<std::uint16_t>(count);
  g.HelpLines.Allocate(g.HelpLineCount > 0 ? kHelpLineRoom : 0);
}

// A line type: pass 1 counts its lines (at most `lines`, 0 for no limit), the array is
// allocated with that count, and pass 2 fills the record of each line (its index at most
// `limit`). Lines of other types are skipped.
struct RecordType {
  char type;
  bool counted;
  std::uint16_t lines;
  std::size_t limit;
  void (*allocate)(LayoutState&, std::size_t count);      // null: nothing to allocate
  void (*fill)(Target&, const Line&, std::size_t limit);  // null: only counted
};

template <auto Array, const auto& Rules>
constexpr RecordType Records(char type, std::uint16_t lines) {
  return {type, true, lines, lines, AllocateArray<Array>, FillRecord<Array, Rules>};
}
template <auto Array>
constexpr RecordType TextRecords(char type, std::uint16_t lines, std::size_t limit) {
  return {type, true, lines, limit, AllocateArray<Array>, FillText<Array>};
}

constexpr RecordType kRecordTypes[] = {
    Records<&LayoutState::MainSignals, kMainSignalRules>('1', 1000),
    Records<&LayoutState::ShuntSignals, kShuntSignalRules>('2', 1000),
    Records<&LayoutState::BlockSections, kBlockSectionRules>('3', 200),
    Records<&LayoutState::TrackSections, kTrackSectionRules>('4', 1000),
    Records<&LayoutState::StationTracks, kStationTrackRules>('5', 100),
    Records<&LayoutState::LineTracks, kLineTrackRules>('6', 200),
    Records<&LayoutState::BoundaryTracks, kBoundaryTrackRules>('7', 200),
    Records<&LayoutState::ViaPoints, kViaPointRules>('8', 1000),
    Records<&LayoutState::Stations, kStationRules>('9', 26),
    Records<&LayoutState::TickMarks, kTickMarkRules>('A', 100),
    Records<&LayoutState::BoxMarks, kBoxMarkRules>('B', 100),
    Records<&LayoutState::BarMarks, kBarMarkRules>('C', 100),
    Records<&LayoutState::RequestBoxes, kRequestBoxRules>('D', 20),
    Records<&LayoutState::Decorations, kDecorationRules>('E', 10),
    {'G', false, 0, kVehicleSpotCount, AllocateVehicleSpots,
     FillRecord<&LayoutState::VehicleSpots, kVehicleSpotRules>},
    {'H', true, 100, kHelpLineRoom, AllocateHelpLines, FillText<&LayoutState::HelpLines>},
    Records<&LayoutState::AuxPosts, kAuxPostRules>('K', 20),
    {'@', false, 0, 20, nullptr, FillAuxPostText},
    Records<&LayoutState::Segments, kSegmentRules>('L', 500),
    Records<&LayoutState::MapLabels, kMapLabelRules>('M', 50),
    {'P', true, 0, 0, nullptr, nullptr},
    Records<&LayoutState::Points, kPointRules>('R', 1000),
    TextRecords<&LayoutState::LegendLines>('S', 6, 6),
    Records<&LayoutState::Labels, kLabelRules>('T', 100),
    Records<&LayoutState::PointEnds, kPointEndRules>('V', 1000),
    Records<&LayoutState::LevelCrossings, kLevelCrossingRules>('X', 20),
    Records<&LayoutState::AreaLocos, kAreaLocoRules>('Z', 10),
    Records<&LayoutState::OverviewItems, kOverviewItemRules>('O', 300),
    Records<&LayoutState::StationRules, kStationRuleRules>('Y', 10),
};

// kRecordTypes by line type: the record type's position + 1; 0 for types that are skipped.
constexpr std::array<std::uint8_t, 256> kRecordTypeIndex = [] {
  std::array<std::uint8_t, 256> index{};
  for (std::size_t i = 0; i < std::size(kRecordTypes); ++i)
    index[static_cast<unsigned char>(kRecordTypes[i].type)] = static_cast<std::uint8_t>(i + 1);
  return index;
}();

const RecordType* RecordTypeOf(char type) {
  const std::size_t position = kRecordTypeIndex[static_cast<unsigned char>(type)];
  return position == 0 ? nullptr : &kRecordTypes[position - 1];
}

// ---- Linking ------------------------------------------------------------------------------------

// Main signals to the station tracks and line tracks behind them; shunting signals to the
// station tracks and boundary tracks behind them.
void LinkSignals(LayoutState& g) {
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    const MainSignal& s = g.MainSignals[i];
    const bool left = FacesLeft(s.Flags);
    const ElementCode a = s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)];
    const ElementCode b = s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)];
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
  for (std::uint16_t i = 1; i <= g.ShuntSignalCount(); ++i) {
    const ShuntSignal& s = g.ShuntSignals[i];
    const bool left = FacesLeft(s.Flags);
    const ElementCode a = s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)];
    const ElementCode b = s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)];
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
}

// A station that is part of another gives its letter to the stations of that name.
void LinkStations(LayoutState& g) {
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

// ---- The two passes -------------------------------------------------------------------------------

class Loader {
 public:
  Loader(LayoutState& layout, std::string_view file, TopologySource* source)
      : target_{layout, source}, file_(file) {}

  void Run(std::string_view bytes) {
    // Every line plain, without its marker: the key restarts with each pass, so one decoding
    // serves both passes.
    const std::string plain = UnscrambleTopologyText(bytes);
    std::vector<std::string_view> lines;
    for (const TextLine& line : SplitTopologyLines(plain))
      lines.push_back(line.text.empty() ? line.text : line.text.substr(1));

    CountLines(lines);
    for (const RecordType& t : kRecordTypes)
      if (t.allocate != nullptr) t.allocate(target_.layout, counts_[static_cast<unsigned char>(t.type)]);
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const RecordType* t = RecordTypeOf(lines[i][0]);
      if (t == nullptr || t->fill == nullptr) continue;
      t->fill(target_, Line(file_, static_cast<std::uint32_t>(i + 1), lines[i], fields), t->limit);
    }
    LinkSignals(target_.layout);
    // The train table is cleared by its own subsystem; it needs TrainSlotCount records.
    target_.layout.TrainSlotCount =
        static_cast<std::uint16_t>(target_.layout.StationTrackCount() + target_.layout.BlockSectionCount());
    LinkStations(target_.layout);
  }

 private:
  void CountLines(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const RecordType* t = RecordTypeOf(lines[i][0]);
      if (t == nullptr || !t->counted) continue;
      if (++counts_[static_cast<unsigned char>(t->type)] > t->lines && t->lines != 0) {
        Fail(file_, static_cast<std::uint32_t>(i + 1), 1, "index",
             Join({"řádků typu "_cz, std::string_view(&t->type, 1), " je víc než "_cz, Decimal(t->lines)}));
      }
    }
  }

  Target target_;
  std::string file_;
  std::array<std::size_t, 256> counts_{};
};

}  // namespace

std::uint32_t TopologySource::LineOf(char type, std::uint16_t index) const {
  const std::vector<std::uint32_t>& of = lines_[static_cast<unsigned char>(type)];
  return index < of.size() ? of[index] : 0;
}

std::size_t TopologySource::RecordsOf(char type) const {
  const std::vector<std::uint32_t>& of = lines_[static_cast<unsigned char>(type)];
  return static_cast<std::size_t>(
      std::count_if(of.begin(), of.end(), [](std::uint32_t l) { return l != 0; }));
}

void TopologySource::Clear() {
  for (std::vector<std::uint32_t>& of : lines_) of.clear();
  duplicates.clear();
}

bool TopologySource::Empty() const {
  return std::all_of(lines_.begin(), lines_.end(),
                     [](const std::vector<std::uint32_t>& of) { return of.empty(); });
}

std::uint32_t TopologySource::Note(char type, std::uint16_t index, std::uint32_t line) {
  std::vector<std::uint32_t>& of = lines_[static_cast<unsigned char>(type)];
  if (index >= of.size()) of.resize(index + 1u);
  return std::exchange(of[index], line);
}

std::filesystem::path FindTopologyFile(const std::filesystem::path& areaDir) {
  return FindFileNoCase(areaDir, kTopologyFileName);
}

Result LoadTopologyText(World& world, std::string_view fileName, std::string_view bytes,
                        TopologySource* source) {
  FreeTopology(world);
  if (source != nullptr) source->Clear();
  try {
    Loader(world.layout, fileName, source).Run(bytes);
    IndexTopology(world.layout);
  } catch (const LoadError& e) {
    FreeTopology(world);
    if (source != nullptr) source->Clear();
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

Result LoadRunnableTopology(World& world) {
  TopologySource source;
  if (Result loaded = LoadTopology(world, &source); !loaded) return loaded;
  const std::string name = Utf8ToCp1250(FindTopologyFile(world.paths.areaDir).string());
  Result usable = CheckTopologyUsable(world.layout, source, name);
  if (!usable) FreeTopology(world);
  return usable;
}

void FreeTopology(World& world) {
  world.layout = LayoutState{};
}

}  // namespace verno
