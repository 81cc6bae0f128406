/*
 * Brings timetable trains from a box's request queue onto its line, with an answer by click in
 * between. BuildOffer turns the first request id into a queued record, OfferStep shows the head of
 * the queue once LineReady agrees, and AnswerClick hands the click to Accept or Refuse. An
 * accepted train enters through EnterFromLine and PlaceOnLine at once or, if the line runs against
 * the box, in a later OfferStep when EnterAfterTurn has turned it. These steps share the box's
 * Flags, RequestTime and Answer and the line's LineFlags; Answer belongs to the entry in slot 1.
 * ReminderStep works apart from this and watches parked sets before their departure.
 */
#include "sim/Offers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "panel/StationAreas.h"
#include "routes/Aspects.h"
#include "screen/Sound.h"
#include "sim/PendingRunning.h"
#include "sim/PendingStops.h"
#include "sim/Running.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr char kUntimedMark = '9';          // column 7 of an extra train ("9999")
constexpr char kOptionalBanker = '?';       // column 22: a banker when the frequency says so
constexpr char kBankerFromLeft = 'L';       // ... what it becomes
constexpr char kRunningBanker = '1';        // column 22: runs with a rear banker
constexpr char kCrewChangeMark = 'o';       // column 38
// '^' comes after 'Z' and before 'a' in the character set, so this range cannot overlap the
// 'a'..'z' marks of the inspection notice.
constexpr char kLastBankerLetter = '^';     // column 22 'A'..'^': a banker is attached there
constexpr std::size_t kFirstAnswerRow = 4;  // rows Y+4 .. Y+10 of a box answer the offer
constexpr std::size_t kLastAnswerRow = 10;
constexpr int kAcceptLeft = 36, kAcceptRight = 42;  // "A"
constexpr int kRefuseLeft = 50, kRefuseRight = 55;  // "N"
constexpr std::int32_t kTicksPerMinute = 600;
constexpr std::int32_t kTicksPerSecond = 10;
constexpr std::int32_t kHaltEntryExtra = 150;  // tenths a train stopping at halts enters later
constexpr int kEntrySpreadSeconds = 6;         // 0..6 s of random spread at the entry
constexpr int kPlacedAhead = 2;                // minutes ahead an offer late or untimed is placed
constexpr std::int32_t kLineTurnAfter = 10;    // tenths after the line's time it may turn
constexpr std::size_t kLineSignalLeftEnd = 1, kLineSignalRightEnd = 4;  // Neighbours slots
// Minutes before departure. The message limit lies between the two reminders, so the one at 15
// gives just an event line and the one at 10 also a message.
constexpr int kFirstReminder = 15, kSecondReminder = 10, kMessageBelow = 12;

// The random draws of an offer: length -random(0..5) +random(0..4); an optional banker when
// random(0..10) > 10 - frequency; a consignment kept when random(0..13) >= 7.
constexpr int kLengthLessUpTo = 5, kLengthMoreUpTo = 4;
constexpr int kBankerDrawTop = 10;
constexpr int kConsignmentDrawTop = 13, kConsignmentKeptFrom = 7;
constexpr std::size_t kLengthWidth = 2;  // and of a minute tag
constexpr std::string_view kNoTimeText = "9999";

// Freight numbers whose length does not vary.
constexpr std::array<std::string_view, 2> kFixedLengthPrefixes{"59", "69"};
constexpr std::string_view kShortestVaried = "10", kLongestVaried = "61";

// An entry counts as blank by its number field alone; text too short to hold a number is blank as
// well.
bool Blank(std::string_view request) {
  return request.substr(0, kNumberWidth) == kFiveBlanks.View().substr(0, kNumberWidth) ||
         request.size() < kNumberWidth;
}

// One character is enough: a clock time starts with 0, 1 or 2, so a '9' here can only belong to
// "9999".
bool Untimed(std::string_view line) {
  return Column(line, kTimeColumn) == kUntimedMark;
}

LineTrack* LineOf(World& world, const RequestBox& box) {
  return world.layout.LineTracks.Has(box.Neighbour) ? &world.layout.LineTracks[box.Neighbour] : nullptr;
}

bool FacesLeft(const RequestBox& box) {
  return (box.Flags & kRequestFacesLeft) != 0;
}

// A block number outside the table counts as free, so a line without a second entry block is not
// held up by it. EntryFree therefore tests for a missing first block itself.
bool BlockIsFree(const World& world, int b) {
  return b <= 0 || b > world.layout.BlockSectionCount() ||
         world.layout.BlockSections[static_cast<std::size_t>(b)].State == Colour::FreeTrack;
}

void ClearFlags(std::uint16_t& flags, std::uint16_t bits) {
  flags = static_cast<std::uint16_t>(flags & ~bits);
}
void ClearLineFlags(LineTrack& line, std::uint8_t bits) {
  line.LineFlags = static_cast<std::uint8_t>(line.LineFlags & ~bits);
}

// Entries from `from` move up one place; the last becomes blank.
void DropEntry(RequestBox& box, std::size_t from) {
  // Requests is indexed from 1, so the last slot is items.size(); the loop stops one short of it
  // because it reads slot i + 1.
  for (std::size_t i = from; i < box.Requests.items.size(); ++i) box.Requests[i] = box.Requests[i + 1];
  box.Requests[box.Requests.items.size()] = kFiveBlanks;
}

bool QueueEmpty(const RequestBox& box) {
  return std::all_of(box.Requests.items.begin(), box.Requests.items.end(),
                     [](const auto& r) { return Blank(r.View()); });
}

// Refused: extra trains leave the queue, the others are sorted by number, blanks last.
void TidyQueue(RequestBox& box) {
  // Holds copies, because the slots are overwritten below while the sorted entries are still
  // needed. The array has room for five entries, which the queue must not exceed.
  std::array<std::string, 5> kept;
  std::size_t n = 0;
  for (const auto& r : box.Requests.items)
    if (!Blank(r.View()) && !Untimed(r.View())) kept[n++] = r.Str();
  std::stable_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const std::string& a, const std::string& b) {
                     // Numbers are compared as text of fixed width, and the stable sort keeps
                     // entries with equal numbers in their queue order.
                     return a.substr(0, kNumberWidth) < b.substr(0, kNumberWidth);
                   });
  for (std::size_t i = 1; i <= box.Requests.items.size(); ++i)
    box.Requests[i] = i <= n ? std::string_view(kept[i - 1]) : kFiveBlanks.View();
}

// Length := length - random(0..5) + random(0..4) for freight trains of middle length.
void VaryFreightLength(World& world, std::string& line) {
  // Trains whose number starts with '0' to '3' or '7' keep their length, as do those with a fixed
  // prefix.
  const char first = Column(line, kNumberColumn);
  const std::string prefix = Columns(line, kNumberColumn, kFixedLengthPrefixes[0].size());
  const std::string length = Columns(line, kLengthColumn, kLengthWidth);
  if (first <= '3' || first == '7') return;
  if (std::find(kFixedLengthPrefixes.begin(), kFixedLengthPrefixes.end(), prefix) !=
      kFixedLengthPrefixes.end())
    return;
  // Both sides are two-character texts, so the comparison works like one of numbers: lengths 11 to
  // 60 are varied. From 11 the result can fall to 6, which is why it is padded to "06" below; from
  // 60 it can rise to 64. It thus always fits the two columns.
  if (!(length > kShortestVaried && length < kLongestVaried)) return;
  const int varied =
      ParseNumber(length) - world.random.Range(0, kLengthLessUpTo) + world.random.Range(0, kLengthMoreUpTo);
  SetColumns(line, kLengthColumn, PadLeft(std::to_string(varied), kLengthWidth, '0'));
}

void VarySpecialMark(World& world, std::string& line) {
  // The optional marks are settled once, when the record enters the queue, so an offer that is
  // refused and kept does not draw again.
  const char mark = Column(line, kSpecialMarkColumn);
  if (mark == kOptionalBanker) {
    const int frequency = world.settings.ExtraTrainFrequency;
    // With a frequency of 3 the draw must exceed 7, so 8, 9 and 10 give a banker: 3 of 11 draws. A
    // frequency of 0 never gives one, because no draw exceeds 10.
    SetColumn(line, kSpecialMarkColumn,
              world.random.Range(0, kBankerDrawTop) > kBankerDrawTop - frequency ? kBankerFromLeft : ' ');
  } else if (mark == kConsignmentMark) {
    // Draws 7 to 13 keep the mark, half of the 14 possible values. The count rises in
    // AnnounceSpecialMarks when a train enters, so consignments still waiting in a queue are not
    // in it.
    const bool keep = world.random.Range(0, kConsignmentDrawTop) >= kConsignmentKeptFrom &&
                      world.trains.ConsignmentCount <= kMaxConsignments;
    if (!keep) SetColumn(line, kSpecialMarkColumn, ' ');
  }
}

// Gives an empty name for a character that is no station letter or has no station in the layout,
// so notice texts can be built without a check of their own.
std::string StationName(const World& world, char letter) {
  if (!IsStationLetter(letter) || !world.layout.Stations.Has(StationIndex(letter))) return {};
  return std::string(Trim(world.layout.Stations[StationIndex(letter)].ShortName.View()));
}

// Both entry blocks of the box free, the box's end of its line. Against the direction the line
// is turned first, so only the blocks count here.
bool EntryFree(const World& world, std::uint16_t b) {
  const EntryBlocks e = EntryBlocksOf(world, b);
  return e.first != 0 && BlockIsFree(world, e.first) && BlockIsFree(world, e.second);
}

// The entry time on the first block, the delay and the minute tag of an offered train.
struct EntryTime {
  std::int32_t enteredAt = 0;
  std::int32_t delay = kNoDelay;
  std::string tag;
};
EntryTime OfferEntryTime(World& world, std::string_view line, std::int32_t answer) {
  const ClockState& clock = world.clock;
  // The index entry's time goes before the time in the record. An answer of kNoRequestId or one
  // outside the index falls back to the record's own columns.
  const std::string t = answer >= 0 && static_cast<std::size_t>(answer) < world.timetable.TimedTrains.size()
                            ? world.timetable.TimedTrains[static_cast<std::size_t>(answer)].Time.Str()
                            : Columns(line, kTimeColumn, 4);
  const bool untimed = t == kNoTimeText;
  const std::string_view now = clock.StartTimeText.View();
  EntryTime r;
  // Negative while the timetable time is still ahead, zero or positive once it has come.
  int h = untimed ? -kPlacedAhead : MinutesBetween(t, now);
  // A train that is due, late or untimed is placed two minutes ahead of now instead of in the
  // past. At 1205 a train timed 1200 gives h = 5, which becomes 2 here, and its tag is "06". A
  // train timed 1210 gives h = -5 and keeps its own minute, "10".
  if (h >= 0 || t[0] == kUntimedMark) {
    h = kPlacedAhead;
    r.tag = MinuteTag(AddMinutes(now, 1));
  } else {
    r.tag = MinuteTag(t);
  }
  // From here on h is minus the minutes until the entry, in both cases.
  if (h >= 1) h = -h;
  // Subtracting a negative h puts the entry in the future: h = -2 gives SimTime + 1200 tenths.
  r.enteredAt = clock.SimTime - kTicksPerMinute * h;
  if (!untimed) {
    // Taking off the seconds already run in this minute counts the entry from the start of the
    // minute; the halt extra and the random spread are then added. Untimed trains get none of
    // this.
    r.enteredAt += -kTicksPerSecond * clock.SimSecond +
                   (Column(line, kHaltColumn) == kHaltMark ? kHaltEntryExtra : 0) +
                   kTicksPerSecond * world.random.Range(0, kEntrySpreadSeconds);
    // The delay is the planned entry minute less the timetable time. In the example above, 1207
    // against 1200 gives 7 for the late train, and 1210 against 1210 gives 0 for the early one.
    // The seconds of spread do not count.
    r.delay = MinutesBetween(t, AddMinutes(now, -h));
  }
  return r;
}

// An offered train turning at the station of the box's end turns as it comes in.
bool TurnsOnEntry(const World& world, const RequestBox& box, const LineTrack& l, std::string_view line) {
  // The track code carries a station letter at each end; a box that faces left looks at the third
  // character, the other at the first.
  const char station = l.TrackCode.At(FacesLeft(box) ? 3 : 1);
  if (!IsStationLetter(station) || !world.layout.Stations.Has(StationIndex(station))) return false;
  if (!(world.layout.Stations[StationIndex(station)].StationFlags & kStationMarkAt)) return false;
  // Category 'M' does not turn here unless the two-character category is "Mn".
  if (Column(line, kCategoryColumn) == 'M' && Columns(line, kCategoryColumn, 2) != "Mn") return false;
  // The record must name a new direction that differs from the present one, and the fifth column
  // of the previous-number field must be blank.
  const char turn = Column(line, kNewDirectionColumn);
  return turn != ' ' && turn != Column(line, kDirectionColumn) &&
         Column(line, kPreviousNumberColumn + 4) == ' ';
}

// Step 3 of the offer step: the line was turned for a train accepted against its direction.
void EnterAfterTurn(World& world, Platform& platform, std::uint16_t b) {
  RequestBox& box = world.layout.RequestBoxes[b];
  LineTrack* l = LineOf(world, box);
  if (l == nullptr || (box.Flags & kRequestAccepted) == 0) return;
  // Accept sets kLineOccupied to ask for the turn. Until kLineFree is set too, the function
  // returns and the accepted entry stays in slot 1 for a later step.
  if ((l->LineFlags & kLineOccupied) == 0 || (l->LineFlags & kLineFree) == 0) return;
  if (world.clock.SimTime < l->LineTime + kLineTurnAfter) return;
  ClearLineFlags(*l, kLineOccupied);
  // The direction has to change before EnterFromLine runs, so that the train comes onto a line
  // that already points its way.
  l->LineFlags ^= kLineDirection;
  ClearLineFlags(*l, kLineOccupied | kLineFree);
  DrawLineTrackArrow(world, box.Neighbour);
  EnterFromLine(world, platform, b);
  ClearFlags(box.Flags, kRequestAccepted | kRequestAcceptedEarly);
  // Set after EnterFromLine on purpose: that call may have put kNever here, and this value
  // replaces it so that the next offer waits. If the entry blocks were occupied, the train is
  // still in slot 1 and can be offered again after this wait.
  box.RequestTime = world.clock.SimTime + kNextOfferAfter;
}

void Accept(World& world, Platform& platform, std::uint16_t b) {
  RequestBox& box = world.layout.RequestBoxes[b];
  LineTrack* l = LineOf(world, box);
  // Without a line nothing is touched yet, so the offer stays as it was.
  if (l == nullptr) return;
  ClearFlags(box.Flags, kRequestOffered);
  ClearRequestBox(world, b);
  // OfferStep does not hold back a box whose time is kNever. The box is visited at every step,
  // which the pending turn needs.
  box.RequestTime = kNever;
  if (LineAgainstBox(world, b)) {
    // The line turns first; the offer step lets the train in then.
    l->LineFlags |= kLineOccupied;
    DrawLineTrackArrow(world, box.Neighbour);
    box.Flags |= kRequestAccepted | kRequestAcceptedEarly;
    return;
  }
  box.Flags |= kRequestAccepted;
  ClearLineFlags(*l, kLineOccupied | kLineFree);
  EnterFromLine(world, platform, b);
  // Cleared whether or not the train got in. If the entry blocks were not free, the entry remains
  // in slot 1 and OfferStep offers it again once LineReady holds.
  ClearFlags(box.Flags, kRequestAccepted);
}

void Refuse(World& world, std::uint16_t b) {
  RequestBox& box = world.layout.RequestBoxes[b];
  box.Flags |= kRequestRefused;
  ClearRequestBox(world, b);
  box.RequestTime = world.clock.SimTime + kOfferAgainAfter;
  // A copy, since the tidying below rewrites slot 1 and the old head is needed for the comparison
  // at the end.
  const std::string offered = box.Requests[1].Str();
  if (Untimed(offered)) DropEntry(box, 1);
  TidyQueue(box);
  // Answer is the index entry of the train in slot 1. When sorting puts another train there,
  // keeping it would give that train the wrong entry time; the new head uses the time in its own
  // record.
  if (box.Requests[1].View() != offered) box.Answer = kNoRequestId;
}

// The train index in a "#" occupant entry; 0 when there is none.
std::uint16_t WaitingSetTrain(std::string_view entry) {
  if (entry.empty() || entry[0] != kParkedKind) return 0;
  const int k = ParseNumber(Trim(EntryNumber(entry, 1)));
  return k > 0 ? static_cast<std::uint16_t>(k) : 0;
}

void RemindWaitingSets(World& world, std::string_view occupants, std::string_view trackName) {
  // Occupants are fixed-width entries side by side; an empty text gives no round at all.
  for (std::size_t p = 0; p + 1 <= occupants.size(); p += kEntryLength) {
    const std::uint16_t k = WaitingSetTrain(occupants.substr(p, kEntryLength));
    if (k == 0 || !world.trains.TrainTable.Has(k)) continue;
    TrainRecord& r = world.trains.TrainTable[k];
    if (r.Line.Empty() || !IsStationLetter(r.StationLetter)) continue;
    const std::string departure = ScheduledTime(world, k, r.StationLetter, ScheduledAt::Departure);
    // Skips sets without a usable departure time here, such as a blank one.
    if (departure.size() != 4 || !IsDigit(departure[0])) continue;
    const int m = MinutesBetween(world.clock.StartTimeText.View(), departure);
    // The flag stops the reminder from being repeated at every step within the same minute.
    if ((m == kFirstReminder || m == kSecondReminder) && !(r.TrainFlags & kTrainSidingReminded)) {
      r.TrainFlags |= kTrainSidingReminded;
      const std::string text = ReminderText(world, m, k, trackName);
      AddEventLine(world, text);
      if (m < kMessageBelow) WriteMessage(world, text);
    } else if ((m > kSecondReminder && m < kFirstReminder) || m < kSecondReminder) {
      // Between the two reminders, at 14 to 11 minutes, the flag is cleared so that the one at 10
      // can come; below 10 it is cleared for a later departure.
      r.TrainFlags &= ~kTrainSidingReminded;
    }
  }
}

// One row of the notices of an entering train.
struct MarkNotice {
  // Each row pairs a test on the marks with the text it gives. The crew change row looks at column
  // 38 alone, so a train can get that notice in addition to one for its column 22 mark.
  bool (*applies)(char mark22, char mark38, char turnStation);
  std::string (*text)(const World& world, std::string_view number, char mark22, char turnStation);
  bool offeredOnly;
};

constexpr MarkNotice kMarkNotices[] = {
    {[](char c, char, char) { return c >= 'A' && c <= kLastBankerLetter; },
     [](const World& w, std::string_view n, char c, char) {
       return "VL." + std::string(n) + std::string(" POTŘEBUJE POSTRK ZE ST."_cz) + StationName(w, c);
     },
     false},
    {[](char c, char, char) { return c == kRunningBanker; },
     [](const World&, std::string_view n, char, char) {
       return "VL." + std::string(n) + std::string(" JEDE S POSTRKEM"_cz);
     },
     true},
    {[](char c, char, char) { return c >= 'a' && c <= 'z'; },
     [](const World& w, std::string_view n, char c, char) {
       return "VL." + std::string(n) + std::string(" : NÁCESTNÁ TECHNICKÁ PROHLÍDKA VE ST."_cz) +
              UpperCp1250(StationName(w, static_cast<char>(c - 'a' + 'A')));
     },
     false},
    {[](char c, char, char) { return c == kConsignmentMark; },
     [](const World&, std::string_view n, char, char) {
       return "VL." + std::string(n) + std::string(" VEZE MIM. ZÁSILKU, RYCHLOST N/20 KM/H."_cz);
     },
     false},
    {[](char, char o, char s) { return o == kCrewChangeMark && s != ' '; },
     [](const World& w, std::string_view n, char, char s) {
       return "VL." + std::string(n) + std::string(": STŘÍDÁNÍ NA OSE VE ST."_cz) + StationName(w, s);
     },
     true},
};

}  // namespace

// Takes the minutes out of "hhmm", so "1205" gives "05"; shorter text gives two blanks and keeps
// the tag's width.
std::string MinuteTag(std::string_view hhmm) {
  constexpr std::size_t kMinuteAt = 2, kTagLength = 2;
  return hhmm.size() >= kMinuteAt + kTagLength ? std::string(hhmm.substr(kMinuteAt, kTagLength)) : "  ";
}

EntryBlocks EntryBlocksOf(const World& world, std::uint16_t b) {
  const RequestBox& box = world.layout.RequestBoxes[b];
  if (!world.layout.LineTracks.Has(box.Neighbour)) return {};
  const LineTrack& l = world.layout.LineTracks[box.Neighbour];
  const int first = l.FirstBlock, last = l.LastBlock;
  // Block numbers may rise or fall from the first to the last block, and s is the step in that
  // direction. With blocks 3 to 5 a box facing left gets 5 and then 4, the other 3 and then 4.
  // With first 5 and last 3, the box facing left gets 3 and then 4. A line of one block has s = 0
  // and no second block.
  const int s = last > first ? 1 : last < first ? -1 : 0;
  EntryBlocks e;
  e.first = FacesLeft(box) ? last : first;
  const int second = FacesLeft(box) ? e.first - s : e.first + s;
  if (s != 0 && second >= std::min(first, last) && second <= std::max(first, last)) e.second = second;
  return e;
}

bool LineAgainstBox(const World& world, std::uint16_t b) {
  const RequestBox& box = world.layout.RequestBoxes[b];
  if (!world.layout.LineTracks.Has(box.Neighbour)) return false;
  const bool direction = (world.layout.LineTracks[box.Neighbour].LineFlags & kLineDirection) != 0;
  // A set kLineDirection suits a box that faces left and runs against one that does not. A box
  // without a line is never against.
  return FacesLeft(box) ? !direction : direction;
}

bool LineReady(const World& world, std::uint16_t b) {
  if (world.layout.RequestBoxes[b].Flags & kRequestOffered) return false;
  // For a line that must turn first, occupied entry blocks do not prevent the offer; EnterFromLine
  // checks them again when the train is to come in.
  return LineAgainstBox(world, b) || EntryFree(world, b);
}

void BuildOffer(World& world, std::uint16_t b, std::int32_t r) {
  RequestBox& box = world.layout.RequestBoxes[b];
  const TimetableState& tt = world.timetable;
  // Ids below TimedTrainCount are places in the timed index and lead to a record through RecordNo;
  // any other id is taken as the record number itself.
  const bool fromIndex =
      r >= 0 && r < tt.TimedTrainCount && static_cast<std::size_t>(r) < tt.TimedTrains.size();
  std::uint32_t record = static_cast<std::uint32_t>(std::max(r, 0));
  if (fromIndex) {
    record = tt.TimedTrains[static_cast<std::size_t>(r)].RecordNo;
    // A timed train pushes waiting extra trains out of the queue. Going from the back means a
    // removal moves only entries already checked. Slot 1 is spared because it may be on offer at
    // this moment.
    for (std::size_t i = box.Requests.items.size(); i >= 2; --i)
      if (Untimed(box.Requests[i].View())) DropEntry(box, i);
  }
  std::string line = ReadTimetableRecord(world, record);
  if (!line.empty()) {
    VaryFreightLength(world, line);
    VarySpecialMark(world, line);
    // The record goes into the first blank slot. With a full queue it is not stored, yet its id is
    // still used up below.
    for (std::size_t i = 1; i <= box.Requests.items.size(); ++i) {
      if (!Blank(box.Requests[i].View())) continue;
      box.Requests[i] = line;
      if (i == 1) {
        // A time just past makes the new head due at once.
        box.RequestTime = world.clock.SimTime - 1;
        // Only the head keeps its index place. An entry stored further back enters later by the
        // time in its record.
        box.Answer = fromIndex ? r : kNoRequestId;
      }
      break;
    }
  }
  // The used id leaves and the rest move up, so OfferStep takes at most one new id for a box in a
  // step.
  for (std::size_t i = 1; i < box.RequestIds.items.size(); ++i) box.RequestIds[i] = box.RequestIds[i + 1];
  box.RequestIds[box.RequestIds.items.size()] = kNoRequestId;
}

void OfferStep(World& world, Platform& platform) {
  LayoutState& layout = world.layout;
  for (std::uint16_t b = 1; b <= layout.RequestBoxCount(); ++b) {
    RequestBox& box = layout.RequestBoxes[b];
    // A time still ahead skips the whole box, including a pending turn and the held mark. kNever
    // does not skip it.
    if (box.RequestTime != kNever && world.clock.SimTime < box.RequestTime) continue;
    if (box.RequestIds[1] >= 0) BuildOffer(world, b, box.RequestIds[1]);
    const bool offer = !Blank(box.Requests[1].View());
    // The accepted flag matters too: while the line is being turned the entry is still in slot 1
    // and must not be offered a second time.
    if (offer && !(box.Flags & (kRequestOffered | kRequestAccepted)) && LineReady(world, b)) {
      DrawOffer(world, b);
      PlaySound(world, platform, Sound::RequestBlinks);
      box.Flags |= kRequestOffered;
      box.RequestTime = world.clock.SimTime;
    }
    if (offer) EnterAfterTurn(world, platform, b);
    // The held mark goes as soon as the section in box.Line is no longer occupied.
    if ((box.Flags & kRequestLineHeld) && layout.TrackSections.Has(box.Line) &&
        layout.TrackSections[box.Line].State != Colour::Occupied) {
      ClearFlags(box.Flags, kRequestLineHeld);
      EraseLineHeldMark(world, b);
    }
  }
}

void AnswerClick(World& world, Platform& platform, int x, int y) {
  if (world.shell.RunEnded) return;
  for (std::uint16_t b = 1; b <= world.layout.RequestBoxCount(); ++b) {
    const RequestBox& box = world.layout.RequestBoxes[b];
    if (!(box.Flags & (kRequestOffered | kRequestAccepted))) continue;
    // The click is measured from the box's corner. Rows 4 to 10 count, both ends included; columns
    // 43 to 49 between the two letters do nothing.
    const int dy = y - box.Y, dx = x - box.X;
    if (dy < static_cast<int>(kFirstAnswerRow) || dy > static_cast<int>(kLastAnswerRow)) continue;
    if (dx >= kAcceptLeft && dx <= kAcceptRight) {
      Accept(world, platform, b);
    } else if (dx >= kRefuseLeft && dx <= kRefuseRight) {
      Refuse(world, b);
    }
  }
}

void EnterFromLine(World& world, Platform& platform, std::uint16_t b) {
  RequestBox& box = world.layout.RequestBoxes[b];
  LineTrack* l = LineOf(world, box);
  // A copy, because DropEntry overwrites slot 1 before the function ends.
  const std::string line = box.Requests[1].Str();
  if (l == nullptr || Blank(line)) return;
  // A train is made only when it can be placed; the offer stays queued otherwise.
  if (!EntryFree(world, b)) return;
  const std::uint16_t k = CreateTrain(world, line);
  // When no train could be made, the entry stays in the queue and the line is left unchanged.
  if (k == 0) return;
  // The turn comes before the placing, so PlaceOnLine reads the train's record as the turn has
  // left it.
  if (TurnsOnEntry(world, box, *l, line)) pending::ReverseTrain(world, platform, k);
  ClearLineFlags(*l, kLineFree);
  DrawLineTrackArrow(world, box.Neighbour);
  // Must run before Answer is reset below, since the entry time is looked up through it.
  const EntryTime t = OfferEntryTime(world, line, box.Answer);
  if (t.delay != kNoDelay) {
    TrainRecord& r = world.trains.TrainTable[k];
    // The entry delay is stored apart from the running delay, and both start equal. An untimed
    // train returns kNoDelay and keeps what CreateTrain gave it.
    r.DelayMinutes = r.EntryDelay = t.delay;
  }
  PlaceOnLine(world, box.Neighbour, k, EntryBlocksOf(world, b).first, t.enteredAt, t.tag,
              FacesLeft(box) ? kLineSignalLeftEnd : kLineSignalRightEnd);
  PlaySound(world, platform, Sound::SpecialTrain);
  AnnounceSpecialMarks(world, line, EntryWay::Offered);
  DropEntry(box, 1);
  box.Answer = kNoRequestId;
  if (QueueEmpty(box)) box.RequestTime = kNever;
}

void PlaceOnLine(World& world, std::uint16_t n, std::uint16_t k, int d, std::int32_t enteredAt,
                 std::string_view minuteTag, std::size_t signalSlot) {
  // A block outside the table ends the call before the train or the line is changed.
  if (d <= 0 || d > world.layout.BlockSectionCount()) return;
  BlockSection& section = world.layout.BlockSections[static_cast<std::size_t>(d)];
  TrainRecord& r = world.trains.TrainTable[k];
  r.Location = MakeCode(kLineTrackKind, n);
  // A train coming in over the line is under way: it runs into the entry route once it is set.
  std::string line = r.Line.Str();
  SetColumn(line, kStandStateColumn, kReadyToDepart);
  r.Line = line;
  RedrawBlockSection(world, static_cast<std::uint16_t>(d), Colour::Occupied);
  section.BlockTrain = k;
  // May lie in the future, as OfferEntryTime plans the entry ahead.
  section.EnteredAt = enteredAt;
  // At least 1, so that the run time is never worked out from a speed of zero.
  const int v = std::max<int>(1, BlockSpeed(world, k, d));
  r.RunSpeed = v;
  section.RunTime = BlockRunTime(section.Length, v);
  AppendLineTrain(world, n, k, minuteTag, true);
  const LineTrack& l = world.layout.LineTracks[n];
  const auto [kind, signal] = SplitCode(l.Neighbours[signalSlot]);
  // A signal that already shows proceed has announced no train yet: it announces this one.
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(signal) &&
      world.layout.MainSignals[signal].State == Colour::Proceed && l.Spare1 == 1)
    ClearTrainSignal(world, signal);
}

std::vector<std::string> SpecialMarkNotices(const World& world, std::string_view line, EntryWay way) {
  const std::string number(Trim(Columns(line, kNumberColumn, kNumberWidth)));
  const char mark22 = Column(line, kSpecialMarkColumn);
  const char mark38 = Column(line, kCrewChangeColumn);
  const char turn = Column(line, kTurnStationColumn);
  std::vector<std::string> notices;
  for (const MarkNotice& row : kMarkNotices) {
    // Rows marked offeredOnly are left out for trains that come in another way than by an offer.
    if (row.offeredOnly && way != EntryWay::Offered) continue;
    if (row.applies(mark22, mark38, turn)) notices.push_back(row.text(world, number, mark22, turn));
  }
  return notices;
}

void AnnounceSpecialMarks(World& world, std::string_view line, EntryWay way) {
  for (const std::string& notice : SpecialMarkNotices(world, line, way)) AddEventLine(world, notice);
  // Counts the consignment at the entry; ConsignmentLeft takes it off again, and VarySpecialMark
  // reads the count to limit new ones.
  if (Column(line, kSpecialMarkColumn) == kConsignmentMark) ++world.trains.ConsignmentCount;
}

void ConsignmentLeft(World& world) {
  // The test keeps the count from going below zero if it is called without a counted consignment.
  if (world.trains.ConsignmentCount > 0) --world.trains.ConsignmentCount;
}

std::string ReminderText(const World& world, int m, std::uint16_t k, std::string_view name) {
  const TrainRecord& r = world.trains.TrainTable[k];
  std::string text = std::to_string(m) + " MIN. DO ODJ.VL." + TrainNumberText(world, k);
  if (IsStationLetter(r.StationLetter)) text += " ZE ST." + StationName(world, r.StationLetter);
  // Leaves out the first character of the track name. The min keeps an empty name from making
  // substr throw.
  return text + ". SV NA KOL." + std::string(name.substr(std::min<std::size_t>(1, name.size())));
}

void ReminderStep(World& world, Platform& /*platform*/) {
  LayoutState& g = world.layout;
  // A track counts as free when the third neighbour is no known section, so sets standing there
  // are still reminded. Tracks with an occupied section are passed over, and their reminder flags
  // stay as they are.
  auto sectionFree = [&](const Neighbours4& n) {
    const auto [kind, s] = SplitCode(n[2]);
    return kind != kTrackSectionKind || !g.TrackSections.Has(s) ||
           g.TrackSections[s].State != Colour::Occupied;
  };
  for (std::uint16_t t = 1; t <= g.StationTrackCount(); ++t)
    if (sectionFree(g.StationTracks[t].Neighbours))
      RemindWaitingSets(world, g.StationTracks[t].Occupants.Str(), g.StationTracks[t].Name.View());
  for (std::uint16_t t = 1; t <= g.BoundaryTrackCount(); ++t)
    if (sectionFree(g.BoundaryTracks[t].Neighbours))
      RemindWaitingSets(world, g.BoundaryTracks[t].Occupants.Str(), g.BoundaryTracks[t].Name.View());
}

}  // namespace verno
