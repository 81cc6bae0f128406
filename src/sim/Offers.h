#pragma once
// Trains offered by the neighbouring areas at the request boxes: the queue of offered lines, the
// offer shown and answered with the mouse ("A" accepts, "N" refuses), the accepted train put on
// the first block section of its line, the notices of its special marks, and the departure
// reminders of train sets waiting on a siding.
//
// A box serves the end of one line track (RequestBox::Neighbour); its queue holds timetable
// lines (blank = five blanks at the start), its RequestIds the trains the train entry named for
// it: timed-train index numbers, or timetable record numbers of extra trains.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verno {

struct World;
class Platform;

inline constexpr std::int32_t kNoRequestId = -1;        // a free RequestIds slot, no Answer
inline constexpr std::int32_t kOfferAgainAfter = 1200;  // tenths: a refused offer comes again
inline constexpr std::int32_t kNextOfferAfter = 1200;   // tenths after a train entered from the box
inline constexpr std::uint16_t kMaxConsignments = 1;    // offered with a consignment while at most this many

// The block section where the box's trains appear and the one after it (e and e2); the second
// may be outside the line (0). Zero for a box without a line track.
struct EntryBlocks {
  int first = 0, second = 0;
};
EntryBlocks EntryBlocksOf(const World& world, std::uint16_t box);
// The line's running direction is against trains coming in from this box.
bool LineAgainstBox(const World& world, std::uint16_t box);
// The first two block sections at the box's end are free, or the line is turned when the offer
// is accepted; and no offer is shown yet.
bool LineReady(const World& world, std::uint16_t box);

// Puts timetable record r (an index into the timed trains when below their count) into the box's
// queue, with the random varieties of freight length, optional banking and consignment.
void BuildOffer(World& world, std::uint16_t box, std::int32_t r);

// Every tick, for every box whose RequestTime has come: builds the named offer, shows it when
// the line is ready, lets an accepted train in once the line has been turned, ends a held line.
void OfferStep(World& world, Platform& platform);

// A left click not used otherwise: "A" or "N" of a box showing an offer.
void AnswerClick(World& world, Platform& platform, int x, int y);

// The offered train of the box is created and put on the first block section of the line.
void EnterFromLine(World& world, Platform& platform, std::uint16_t box);

// The two-character tag of a line's list: the minutes of an hhmm text.
std::string MinuteTag(std::string_view hhmm);

// Train k becomes the next row of line track n's list with its two-character minute tag; the
// list is redrawn.
void AddLineTrain(World& world, std::uint16_t n, std::uint16_t k, std::string_view minuteTag);
// Train k is put on block section d of line track n at enteredAt: the section drawn occupied,
// the train listed, its speed and running time set; when the entry signal already shows proceed
// and this is the line's only train, the signal is cleared anew, which recomputes its aspect and
// announces the train at its route's far end. signalSlot is the line track's Neighbours slot of
// the main signal at the entry end.
void PlaceOnLine(World& world, std::uint16_t n, std::uint16_t k, int d, std::int32_t enteredAt,
                 std::string_view minuteTag, std::size_t signalSlot);

// The event-log notices of an entering train's special marks (columns 22 and 38 of its line);
// the crew-change and the running-banker rows only for offered trains. A consignment counts.
enum class EntryWay : std::uint8_t { Offered, Direct };
void AnnounceSpecialMarks(World& world, std::string_view line, EntryWay way);
std::vector<std::string> SpecialMarkNotices(const World& world, std::string_view line, EntryWay way);

// A train with an extraordinary consignment left the area.
void ConsignmentLeft(World& world);

// Once a second: 15 and 10 minutes before the departure of a train set waiting on a track.
void ReminderStep(World& world, Platform& platform);
// The reminder text for m minutes before the departure of train k from the track named name.
std::string ReminderText(const World& world, int m, std::uint16_t k, std::string_view name);

}  // namespace verno
