#pragma once
// The level-crossing control: routes ask their crossings to close, the crossings close over their
// closing time, stay closed while routes hold them and open again when none does; the dispatcher
// may close one by hand ("UZ") and give the hand closing back ("ZUZ"). A signal over a crossing is
// cleared once its crossings are ready (routes/CrossingApproach.h has the timing).
//
// Built in verno_interlocking: every state change redraws the crossing.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verno {

struct World;

// SlotCrossingFlags[slot][0] of a route slot.
inline constexpr std::uint8_t kSlotCrossingsCounted = 1;  // the route counts among its crossings' holders
// Written when a route is set anew for the next train (its signal re-armed): the next periodic
// request counts and asks its crossings as at the commit.
inline constexpr std::uint8_t kSlotCrossingsRenewed = 255;

enum class CrossingRequest : std::uint8_t {
  Commit = 1,    // the route has just been committed: it becomes a holder of its crossings
  Periodic = 2,  // once a second for every set route: crossings not asked yet are asked in time
};

// Walks the route of `slot` in `table` ('V', 'H', 'P'), from its train's head on, and asks its crossings to
// close when its train is near enough (or an earlier crossing of the route closes), notes the others as
// waiting, and raises the start signal's lead time. At the commit the route becomes a holder of each, a route
// without crossings takes over the lead time of the signal it ends before, the slot is stepped, and a route
// set on beyond it is asked again.
void RouteCrossings(World& world, char table, std::size_t slot, CrossingRequest mode);

// The crossings the route still waits for: requested ones start closing, closed ones count as
// ready; once all are ready the list empties and the start signal clears.
void SlotCrossingStep(World& world, char table, std::size_t slot);

// Crossing n's state over time: opens when nothing holds it, closes by hand, starts closing on
// request, ends its closing when the timer has run out.
void CrossingStep(World& world, std::uint16_t n);

// Lowers the holders of a closed crossing to the sections that still need it: those not free,
// leaving out the sections of routes whose train is not yet within the closing time.
void RecountHolders(World& world);

// "UZ": crossing n closes by hand (the crossing step then closes it).
void CloseCrossingByHand(World& world, std::uint16_t n);
// "ZUZ": the hand closing of crossing n ends; it opens at once when no route holds it and it is not
// held.
void ReleaseHandClosing(World& world, std::uint16_t n);
// A crossing command of a stack entry, "U" or "Z" followed by the crossing's letter; false (and
// nothing done) for any other segment.
bool CrossingHandCommand(World& world, std::string_view segment);

// The tail of the route's train has left section `section`: the route no longer asks or waits for
// the section's crossing (its holder is counted down by the section redraw).
void ReleaseRouteCrossing(World& world, char table, std::size_t slot, std::uint16_t section);

// When station `station`'s stack is worked: its crossings held for the stack (and those of its
// linked station right of the dividing x) are released once the stack's first label is empty.
void CrossingHousekeeping(World& world, char station);

// The clearing check's question: every level crossing on the route of `slot` in `table` ('V',
// 'H', 'P') that may no longer wait for its train is closed or closing.
bool CrossingsReadyForClearing(const World& world, char table, std::size_t slot);

// The tick's two crossing steps, once a second: the requests of every set route followed by
// every slot's step; then the recount and every crossing's step.
void RouteCrossingRequests(World& world);
void CrossingStateStep(World& world);

}  // namespace verno
